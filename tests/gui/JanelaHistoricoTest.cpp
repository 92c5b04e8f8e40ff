// The history's grids read their rows as the clerk scrolls to them: they show the rows, columns
// and texts the table holds (deleted rows hidden, dates as dates, memo texts), stand on the last
// row at the start, and show a row recorded after the start once they are read again.
#include "DemoCompany.h"
#include "app/view/uTextoExibido.h"
#include "gui/JanelaDeTeste.h"
#include "platform/CdxTableIndex.h"
#include "platform/DbfQuery.h"
#include "platform/DbfTable.h"

#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

using namespace platform;

namespace {

using TTextos = std::vector<std::vector<std::string>>;

// What a grid bound to the table shows: every row not deleted, in the table's order, each
// field's value as a grid cell shows it.
TTextos TextosDaTabela(const std::string& firma1) {
  auto t = DbfTable::Open(firma1 + "/ES_HIST", DbfTable::Mode::ReadOnly);
  TTextos linhas;
  const DbfRowSet todas = DbfRowSet::Read(*t);
  for (const DbfRecord& r : todas.rows()) {
    std::vector<std::string> celulas;
    for (std::size_t c = 0; c < t->fields().size(); ++c)
      celulas.push_back(TextoExibido(r.Get(c)));
    linhas.push_back(std::move(celulas));
  }
  return linhas;
}

std::vector<std::string> LinhaDaGrade(QTableView* grade, int linha) {
  std::vector<std::string> celulas;
  for (int c = 0; c < grade->model()->columnCount(); ++c)
    celulas.push_back(Celula(grade, linha, c));
  return celulas;
}

DbfRecord Linha(DbfTable& t, int codReg) {
  DbfRecord r = t.NewRecord();
  r.SetNumber("COD_REG", codReg);
  r.SetText("EVENTO", codReg % 2 ? "S-1200" : "S-2200");
  r.SetText("TIPO", "Remuneração");
  r.SetNumber("TIPO_REG", 47 + codReg % 5);
  r.SetText("REGISTRO", std::to_string(codReg % 977));
  r.SetDate("DATA", EncodeDate(2018, 7, 1 + codReg % 28));
  char protocolo[40];
  std::snprintf(protocolo, sizeof protocolo, "1.2.201807.%019d", codReg / 50 + 1);
  r.SetText("PROTOCOLO", protocolo);
  r.SetText("NR_RECIBO", "1.2.00000000000" + std::to_string(1000000 + codReg));
  return r;
}

// `linhas` rows written in one go, as years of history leave them, every `apagada`-th deleted,
// and the index files written afresh for them.
void EscreveHistorico(const std::string& firma1, int linhas, int apagada) {
  const std::string caminho = *DbfTable::FindFile(firma1 + "/ES_HIST.dbf");
  std::string bytes;
  {
    auto t = DbfTable::Open(caminho, DbfTable::Mode::ReadOnly);
    bytes = testenv::readFile(caminho).substr(0, t->headerLength());
    for (int i = 1; i <= linhas; ++i) {
      DbfRecord r = Linha(*t, i);
      r.setDeleted(i % apagada == 0);
      bytes += r.raw();
    }
  }
  bytes += '\x1a';
  for (int i = 0; i < 4; ++i)
    bytes[4 + static_cast<std::size_t>(i)] = static_cast<char>((linhas >> (8 * i)) & 0xFF);
  testenv::writeFile(caminho, bytes);
  DbfTable::SetIndexOpener(CdxIndexOpener());
  WriteProductIndexFiles(*DbfTable::Open(caminho));
  DbfTable::SetIndexOpener({});
}

class JanelaHistorico : public testing::Test, protected JanelaDeTeste {
protected:
  JanelaHistorico() : JanelaDeTeste(EncodeDateTime(2018, 8, 10, 9, 30, 0, 0)) {}

  void SetUp() override {
    firma1 = demo::WriteDemoCompany((dir / "demo").string());
    Monta();
  }
  void TearDown() override { Desmonta(); }

  QTableView* Conferencia() {
    Acha<QTabWidget>("PageControl1")->setCurrentIndex(pgConferencia);
    QCoreApplication::processEvents();
    return Acha<QTableView>("DBGrid1");
  }
};

TEST_F(JanelaHistorico, OnTheDemoCompanyTheGridShowsEveryRowAsTheTableHoldsIt) {
  {
    auto t = DbfTable::Open(firma1 + "/ES_HIST");
    for (int cod = 1; cod <= 4; ++cod) {
      DbfRecord r = Linha(*t, cod);
      if (cod == 2)
        r.SetText("DESCRICAO", "Evento recebido com advertências:\r\nCPF divergente");
      t->Append(r);
    }
    DbfRecord apagada = t->Read(3);
    apagada.setDeleted(true);
    t->Update(apagada);
  }
  Abre("0");
  const TTextos tabela = TextosDaTabela(firma1);
  ASSERT_EQ(tabela.size(), 3u);
  for (QTableView* grade : {Acha<QTableView>("dbGridHistorico"), Conferencia()}) {
    SCOPED_TRACE(grade->objectName().toStdString());
    auto t = DbfTable::Open(firma1 + "/ES_HIST", DbfTable::Mode::ReadOnly);
    ASSERT_EQ(grade->model()->columnCount(), static_cast<int>(t->fields().size()));
    for (int c = 0; c < grade->model()->columnCount(); ++c)
      EXPECT_EQ(Cabecalho(grade, c), t->fields()[static_cast<std::size_t>(c)].name);
    ASSERT_EQ(grade->model()->rowCount(), 3);
    for (int r = 0; r < 3; ++r)
      EXPECT_EQ(LinhaDaGrade(grade, r), tabela[static_cast<std::size_t>(r)]);
    EXPECT_EQ(Celula(grade, 1, ColunaDe(grade, "DESCRICAO")),
              "Evento recebido com advertências:\r\nCPF divergente");
    EXPECT_EQ(Celula(grade, 2, ColunaDe(grade, "COD_REG")), "4") << "the deleted row is hidden";
    EXPECT_EQ(grade->currentIndex().row(), 2) << "the start stands on the last row";
  }
  EXPECT_EQ(c->Tela().edProtocolo.Text, tabela.back()[8]);
}

TEST_F(JanelaHistorico, AHistoryOfManyThousandRowsOpensOnItsLastRowAndReadsWhatItShows) {
  constexpr int kLinhas = 30000, kApagada = 97;
  EscreveHistorico(firma1, kLinhas, kApagada);
  Abre("0");
  const TTextos tabela = TextosDaTabela(firma1);
  const int visiveis = kLinhas - kLinhas / kApagada;
  ASSERT_EQ(static_cast<int>(tabela.size()), visiveis);

  QTableView* grade = Conferencia();
  ASSERT_EQ(grade->model()->rowCount(), visiveis);
  EXPECT_EQ(grade->currentIndex().row(), visiveis - 1);
  EXPECT_EQ(c->Tela().edProtocolo.Text, "1.2.201807.0000000000000000601");
  // The first rows, rows either side of the deleted ones, and the last rows.
  for (int r : {0, 1, 2, 95, 96, 97, 98, 15000, visiveis - 2, visiveis - 1})
    EXPECT_EQ(LinhaDaGrade(grade, r), tabela[static_cast<std::size_t>(r)]) << "row " << r;
  grade->scrollToTop();
  QCoreApplication::processEvents();
  EXPECT_EQ(LinhaDaGrade(grade, 0), tabela.front());

  // The row picked is the one the protocol query takes.
  grade->selectRow(1234);
  ASSERT_NE(c->RegistroHistoricoAtual(), nullptr);
  EXPECT_EQ(c->RegistroHistoricoAtual()->GetText("NR_RECIBO"), tabela[1234][11]);
}

TEST_F(JanelaHistorico, ARowRecordedAfterTheStartShowsOnceTheGridIsReadAgain) {
  EscreveHistorico(firma1, 5000, 1000);
  Abre("0");
  QTableView* grade = Conferencia();
  const int antes = grade->model()->rowCount();
  ASSERT_EQ(antes, 4995);

  // As a run records: through the data module's own table.
  DbfTable& historico = c->DM.Tabela("ES_HIST");
  DbfRecord nova = Linha(historico, 5001);
  nova.SetText("NR_RECIBO", "1.2.0000000000099999999");
  historico.Append(nova);
  EXPECT_EQ(grade->model()->rowCount(), antes) << "until the grid is read again";

  Acha<QTabWidget>("PageControl1")->setCurrentIndex(pgEventos);
  grade = Conferencia();
  ASSERT_EQ(grade->model()->rowCount(), antes + 1);
  EXPECT_EQ(Celula(grade, antes, ColunaDe(grade, "NR_RECIBO")), "1.2.0000000000099999999");
  EXPECT_EQ(LinhaDaGrade(grade, antes), TextosDaTabela(firma1).back());
}

} // namespace
