// The receipts window and the three-answer question as the clerk meets them: the records with
// their identifiers, a list pasted from the portal filling the fields by identifier, a receipt
// pasted alone filling the selected row, and the port's real boxes returning what was clicked or
// typed.
#include "gui/JanelaRecibos.h"
#include "gui/JanelaDeTeste.h"
#include "gui/PortaQt.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

TPedidoRecibos Pedido() {
  TPedidoRecibos p;
  p.titulo = "Protocolo 1.2.201807.0000000000000000007 enviado em 14/07/2018 12:00:00";
  p.registros = {{"S-1005", "Estabelecimento", "000001", "ID1112223330001812018071412000000001"},
                 {"S-1005", "Estabelecimento", "000002", "ID1112223330001812018071412000000002"},
                 {"S-1005", "Estabelecimento", "000003", "ID1112223330001812018071412000000003"}};
  return p;
}

std::string Texto(QTableWidget* grade, int linha, int coluna) {
  return grade->item(linha, coluna)->text().toStdString();
}

TEST(JanelaRecibos, ListsTheRecordsAndPastesALoneReceiptIntoTheSelectedRow) {
  JanelaRecibos janela(Pedido());
  auto* grade = janela.findChild<QTableWidget*>("gradeRecibos");
  ASSERT_NE(grade, nullptr);
  ASSERT_EQ(grade->rowCount(), 3);
  EXPECT_EQ(Texto(grade, 1, 0), "S-1005");
  EXPECT_EQ(Texto(grade, 1, 2), "000002");
  EXPECT_EQ(Texto(grade, 1, 3), "ID1112223330001812018071412000000002");
  EXPECT_FALSE(grade->item(1, 3)->flags() & Qt::ItemIsEditable) << "only the receipt is typed";
  EXPECT_TRUE(grade->item(1, 4)->flags() & Qt::ItemIsEditable);
  auto* titulo = janela.findChild<QLabel*>("lblTitulo");
  ASSERT_NE(titulo, nullptr);
  EXPECT_TRUE(titulo->text().contains("Protocolo 1.2.201807.0000000000000000007"));

  // Pasted alone from the second row, the blanks around it dropped; two receipts without
  // identifiers are refused and change nothing.
  grade->setCurrentCell(1, 4);
  QApplication::clipboard()->setText(" 1.2.0000000000000000011 \r\n");
  QTest::mouseClick(janela.findChild<QPushButton*>("btnColar"), Qt::LeftButton);
  EXPECT_EQ(janela.Recibos(), (std::vector<std::string>{"", "1.2.0000000000000000011", ""}));
  auto* aviso = janela.findChild<QLabel*>("lblAviso");
  EXPECT_TRUE(aviso->text().isEmpty()) << aviso->text().toStdString();
  grade->setCurrentCell(2, 4);
  QApplication::clipboard()->setText("1.2.0000000000000000012\n1.2.0000000000000000013\n");
  QTest::mouseClick(janela.findChild<QPushButton*>("btnColar"), Qt::LeftButton);
  EXPECT_EQ(janela.Recibos(), (std::vector<std::string>{"", "1.2.0000000000000000011", ""}));
  EXPECT_TRUE(aviso->text().contains("linha 1 da lista colada")) << aviso->text().toStdString();

  // Typed into the first field, the rest kept.
  grade->item(0, 4)->setText("1.2.0000000000000000010");
  EXPECT_EQ(janela.Recibos()[0], "1.2.0000000000000000010");
  EXPECT_EQ(janela.Recibos()[1], "1.2.0000000000000000011");
}

// A list copied from the portal with each event's identifier goes by identifier, whatever its
// order and the selected row; one naming an event the window does not list changes nothing.
TEST(JanelaRecibos, APastedListWithIdentifiersFillsEachRecordsRowOrIsRefusedWhole) {
  JanelaRecibos janela(Pedido());
  auto* grade = janela.findChild<QTableWidget*>("gradeRecibos");
  auto* aviso = janela.findChild<QLabel*>("lblAviso");
  grade->setCurrentCell(1, 4);
  QApplication::clipboard()->setText(
      "ID1112223330001812018071412000000003\t1.2.0000000000000000013\n"
      "S-1005; ID1112223330001812018071412000000002; 14/07/2018; 1.2.0000000000000000012\n"
      "\n"
      "ID1112223330001812018071412000000001  Estabelecimento  1.2.0000000000000000011\n");
  QTest::mouseClick(janela.findChild<QPushButton*>("btnColar"), Qt::LeftButton);
  EXPECT_EQ(janela.Recibos(),
            (std::vector<std::string>{"1.2.0000000000000000011", "1.2.0000000000000000012",
                                      "1.2.0000000000000000013"}));
  EXPECT_TRUE(aviso->text().isEmpty()) << aviso->text().toStdString();

  QApplication::clipboard()->setText(
      "ID1112223330001812018071412000000001\t1.2.0000000000000000021\n"
      "ID1112223330001812018071412000000009\t1.2.0000000000000000029\n");
  QTest::mouseClick(janela.findChild<QPushButton*>("btnColar"), Qt::LeftButton);
  EXPECT_EQ(janela.Recibos()[0], "1.2.0000000000000000011") << "nothing changed";
  EXPECT_TRUE(aviso->text().contains("ID1112223330001812018071412000000009"))
      << aviso->text().toStdString();
  EXPECT_TRUE(aviso->text().contains("Nada foi colado")) << aviso->text().toStdString();

  // A receipt not on its event's line is refused, with how to paste it.
  QApplication::clipboard()->setText("ID1112223330001812018071412000000003\n"
                                     "1.2.0000000000000000031\n"
                                     "ID1112223330001812018071412000000001\n");
  QTest::mouseClick(janela.findChild<QPushButton*>("btnColar"), Qt::LeftButton);
  EXPECT_EQ(janela.Recibos()[2], "1.2.0000000000000000013") << "nothing changed";
  EXPECT_TRUE(aviso->text().contains("linha 2 da lista colada")) << aviso->text().toStdString();
  EXPECT_TRUE(aviso->text().contains("Copie do portal")) << aviso->text().toStdString();

  // Something close to a receipt beside an identifier is named; the rest goes.
  QApplication::clipboard()->setText(
      "ID1112223330001812018071412000000003\t1.2.00000000000000000033\n"
      "ID1112223330001812018071412000000002\t1.2.0000000000000000032\n");
  QTest::mouseClick(janela.findChild<QPushButton*>("btnColar"), Qt::LeftButton);
  EXPECT_EQ(janela.Recibos()[1], "1.2.0000000000000000032");
  EXPECT_TRUE(aviso->text().startsWith("A linha 1 da lista colada tem 1.2.00000000000000000033"))
      << aviso->text().toStdString();

  // A list without any receipt changes nothing, and says so.
  for (const char* lista : {"ID11122233300018120180714120000000011.2.0000000000000000021", ""}) {
    aviso->clear();
    QApplication::clipboard()->setText(lista);
    QTest::mouseClick(janela.findChild<QPushButton*>("btnColar"), Qt::LeftButton);
    EXPECT_EQ(janela.Recibos()[0], "1.2.0000000000000000011") << lista;
    EXPECT_TRUE(aviso->text().startsWith("Nada foi colado: a lista não tem nenhum recibo"))
        << aviso->text().toStdString();
  }
}

// A period-control event has no key: the record's column shows its month.
TEST(JanelaRecibos, AClosingIsListedWithItsMonth) {
  TPedidoRecibos p;
  p.registros = {
      {"S-1299", "Fechamento S-1299", "", "ID1112223330001812018071412000000001", "2018-07"}};
  JanelaRecibos janela(p);
  EXPECT_EQ(Texto(janela.findChild<QTableWidget*>("gradeRecibos"), 0, 2), "2018-07");
}

TEST(JanelaRecibos, ThePortsRealBoxesReturnWhatTheClerkClickedAndTyped) {
  PortaQt porta;
  struct Caso {
    const char* botao; // nullptr: Escape
    TRespostaLiberacao resposta;
  };
  for (const Caso& caso : {Caso{"btnChegaram", TRespostaLiberacao::Chegaram},
                           Caso{"btnNaoChegaram", TRespostaLiberacao::NaoChegaram},
                           Caso{"btnAguardar", TRespostaLiberacao::Aguardar},
                           Caso{nullptr, TRespostaLiberacao::Aguardar}}) {
    SCOPED_TRACE(caso.botao ? caso.botao : "Escape");
    bool feito = false;
    std::vector<std::string> botoes;
    NoProximoDialogo(
        [&](QWidget* caixa) {
          for (QAbstractButton* b : caixa->findChildren<QAbstractButton*>())
            botoes.push_back(b->text().toStdString());
          if (caso.botao)
            QTest::mouseClick(caixa->findChild<QPushButton*>(caso.botao), Qt::LeftButton);
          else
            QTest::keyClick(caixa, Qt::Key_Escape);
        },
        feito);
    EXPECT_EQ(porta.PerguntaLiberacao("O protocolo 1 ficou sem resposta do eSocial."),
              caso.resposta);
    EXPECT_TRUE(feito);
    EXPECT_EQ(botoes.size(), 3u);
  }

  // The receipts window: OK gives what the fields hold; Cancelar gives nothing.
  for (const bool ok : {true, false}) {
    bool feito = false;
    NoProximoDialogo(
        [&](QWidget* dialogo) {
          auto* grade = dialogo->findChild<QTableWidget*>("gradeRecibos");
          grade->item(2, 4)->setText("1.2.0000000000000000013");
          QTest::mouseClick(dialogo->findChild<QPushButton*>(ok ? "btnOK" : "btnCancelar"),
                            Qt::LeftButton);
        },
        feito);
    TPedidoRecibos pedido = Pedido();
    EXPECT_EQ(porta.InformaRecibos(pedido), ok);
    EXPECT_TRUE(feito);
    if (ok) {
      EXPECT_EQ(pedido.recibos, (std::vector<std::string>{"", "", "1.2.0000000000000000013"}));
    }
  }
}

} // namespace
