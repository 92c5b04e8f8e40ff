// The program as scripts/demo.sh starts it, with an operator played by this code: on the
// opened company it ticks every group of the batch page, presses "Envia Lote", waits for the
// run to end, opens the history page and reports what that page shows. Message boxes are not
// opened: their texts are reported instead.
//
//   envia_lote_demo <company folder> [user] [shortcut code]   (as the program)
//
// Prints each message as "mensagem <text>", each row of the history grid as
// "historico <COD_REG> <EVENTO> <NR_RECIBO> <COD_RET>" and each row of ES_HIST as python3-dbf
// reads it as "dbf <COD_REG> <EVENTO> <NR_RECIBO> <COD_RET>" (tab-separated), and leaves a
// picture of the history page in $VARNELO_ARTIFACTS_DIR/screens when that is set. Ends with 0
// when the run showed no message and left no validation.

#include "app/controller/uInicio.h"
#include "gui/Programa.h"

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace {

template <class T> T* Acha(QWidget* janela, const char* nome) {
  T* w = janela->findChild<T*>(nome);
  if (!w) {
    std::fprintf(stderr, "envia_lote_demo: %s não encontrado\n", nome);
    std::exit(3);
  }
  return w;
}

void Clica(QWidget* w) {
  QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(5, w->height() / 2));
}

std::string Celula(QTableView* grade, int linha, const char* coluna) {
  const QAbstractItemModel* m = grade->model();
  for (int c = 0; c < m->columnCount(); ++c)
    if (m->headerData(c, Qt::Horizontal).toString() == coluna)
      return m->index(linha, c).data().toString().trimmed().toStdString();
  return "";
}

} // namespace

int main(int argc, char* argv[]) {
  const auto linha = LeLinhaComando({argv + 1, argv + argc});
  if (!linha) {
    std::fprintf(stderr, "%s\n", UsoLinhaComando("envia_lote_demo").c_str());
    return 2;
  }
  QApplication app(argc, argv);
  QApplication::setApplicationName("Varnelo");

  // The program's own folder: the schemas beside it are the ones the program reads.
  Programa programa(*linha, VARNELO_PASTA_PROGRAMA);
  programa.Porta.SemCaixas = true;
  programa.Mostra();
  QWidget* janela = &programa.Janela;
  // Limits for a loaded machine: each wait ends as soon as the window is there.
  if (!QTest::qWaitForWindowExposed(janela, 60000) ||
      !QTest::qWaitFor([&] { return programa.Controlador.Ativada(); }, 60000)) {
    std::fprintf(stderr, "envia_lote_demo: a janela não abriu\n");
    return 3;
  }

  Acha<QTabWidget>(janela, "PagCont_Eventos")
      ->setCurrentWidget(Acha<QWidget>(janela, "tab_Lote_Tabelas"));
  for (const char* grupo :
       {"c_Lote_1000", "c_Lote_1005", "c_Lote_1020", "c_Lote_1030", "c_Lote_1050", "c_Lote_1010",
        "c_Lote_2200", "c_Lote_2300", "c_Lote_2230", "c_Lote_1200", "c_Lote_1210"})
    Clica(Acha<QCheckBox>(janela, grupo));
  QTest::mouseClick(Acha<QPushButton>(janela, "Bnt_Lote_Tabelas"), Qt::LeftButton);

  Acha<QTabWidget>(janela, "PageControl1")->setCurrentIndex(pgConferencia);
  QApplication::processEvents();
  if (const char* artefatos = std::getenv("VARNELO_ARTIFACTS_DIR"); artefatos && *artefatos) {
    const std::filesystem::path pasta = std::filesystem::path(artefatos) / "screens";
    std::filesystem::create_directories(pasta);
    janela->grab().save(QString::fromStdString((pasta / "demo-envia-lote.png").string()));
  }

  for (std::string m : programa.Porta.Mensagens) {
    for (char& c : m)
      c = c == '\r' || c == '\n' ? '|' : c;
    std::printf("mensagem %s\n", m.c_str());
  }
  auto* grade = Acha<QTableView>(janela, "DBGrid1");
  for (int r = 0; r < grade->model()->rowCount(); ++r)
    std::printf("historico\t%s\t%s\t%s\t%s\n", Celula(grade, r, "COD_REG").c_str(),
                Celula(grade, r, "EVENTO").c_str(), Celula(grade, r, "NR_RECIBO").c_str(),
                Celula(grade, r, "COD_RET").c_str());
  std::fflush(stdout);
  const std::string dbf = "/usr/bin/python3 -c 'import dbf,sys\n"
                          "t=dbf.Table(sys.argv[1]); t.open(dbf.READ_ONLY)\n"
                          "for r in t:\n"
                          "  if not dbf.is_deleted(r):\n"
                          "    print(\"dbf\\t%s\\t%s\\t%s\\t%s\" % (r.cod_reg, r.evento.strip(),"
                          " (r.nr_recibo or \"\").strip(), (r.cod_ret or \"\").strip()))' '" +
                          linha->DiretorioEmpresa + "/ES_HIST.dbf'";
  const bool lido = std::system(dbf.c_str()) == 0;
  const bool limpo =
      lido && programa.Porta.Mensagens.empty() && programa.Controlador.memo_Validacoes().empty();
  janela->close();
  return limpo ? 0 : 1;
}
