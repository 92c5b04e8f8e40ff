// "Envia Lote" pressed in the window on the demo company, with the settings an operator keeps
// on the company page: the batch goes to the local eSocial test service over TLS with the
// company certificate, the history is read back with python3-dbf, and the history grid of the
// window shows the same receipts.

#include "DemoCompany.h"
#include "app/uConfiguracaoEmpresa.h"
#include "app/uControlador.h"
#include "gui/JanelaAguarde.h"
#include "gui/JanelaPrincipal.h"
#include "gui/PortaQt.h"
#include "support/OperadorTeste.h"
#include "support/TestCertificates.h"
#include "support/TestEnv.h"
#include "support/eSocialTestService.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <sstream>

namespace fs = std::filesystem;

namespace {

const char* const kGrupos[] = {"c_Lote_1000", "c_Lote_1005", "c_Lote_1020", "c_Lote_1030",
                               "c_Lote_1050", "c_Lote_1010", "c_Lote_2200", "c_Lote_2300",
                               "c_Lote_2230", "c_Lote_1200", "c_Lote_1210"};

// The history as python3-dbf reads it: COD_REG -> NR_RECIBO, and every COD_RET seen.
struct Historico {
  std::map<std::string, std::string> Recibos;
  std::multiset<std::string> Retornos;
};

Historico LeHistorico(const std::string& firma) {
  const fs::path script = fs::path(firma) / ".." / "le_historico.py";
  testenv::writeFile(script, "import dbf,sys\n"
                             "t=dbf.Table(sys.argv[1]); t.open()\n"
                             "for r in t:\n"
                             "  if dbf.is_deleted(r): continue\n"
                             "  print('%s\\t%s\\t%s' % (r.cod_reg, (r.nr_recibo or '').strip(),"
                             " (r.cod_ret or '').strip()))\n");
  int status = 0;
  const std::string saida = testenv::shellOutput(
      "/usr/bin/python3 '" + script.string() + "' '" + firma + "/ES_HIST.dbf' 2>&1", &status);
  EXPECT_EQ(status, 0) << saida;
  Historico h;
  std::istringstream linhas(saida);
  for (std::string codReg, recibo, retorno; std::getline(linhas, codReg, '\t') &&
                                            std::getline(linhas, recibo, '\t') &&
                                            std::getline(linhas, retorno);) {
    h.Recibos[codReg] = recibo;
    h.Retornos.insert(retorno);
  }
  return h;
}

// The cells of a grid's column, by the value of another column of the same row.
std::map<std::string, std::string> Coluna(QTableWidget* grade, const QString& chave,
                                          const QString& valor) {
  int c = -1, v = -1;
  for (int i = 0; i < grade->columnCount(); ++i) {
    const QString titulo = grade->horizontalHeaderItem(i)->text();
    c = titulo == chave ? i : c;
    v = titulo == valor ? i : v;
  }
  std::map<std::string, std::string> m;
  if (c < 0 || v < 0)
    return m;
  for (int r = 0; r < grade->rowCount(); ++r)
    m[grade->item(r, c)->text().trimmed().toStdString()] =
        grade->item(r, v)->text().trimmed().toStdString();
  return m;
}

class JanelaLote : public testing::Test {
protected:
  const testenv::TestCertificates& certs = testenv::Certs();
  testenv::TempDir dir;
  testenv::ServicoeSocialDeTeste servico;
  PortaQt porta;
  TRelogioTeste relogio{43295.5}; // 13/07/2018 12:00
  std::unique_ptr<TControlador> c;
  std::unique_ptr<JanelaPrincipal> janela;
  std::unique_ptr<JanelaAguarde> aguarde;
  std::string firma1;

  void SetUp() override {
    porta.SemCaixas = true;
    porta.ListaImpressoras = std::vector<std::string>{};
    porta.Atual = "";
    fs::create_directories(dir / "dados");
    const TPastas pastas{(dir / "bin").string() + "/", testenv::schemasDir(),
                         (dir / "Varnelo.ini").string(), (dir / "dados").string() + "/"};
    firma1 = demo::WriteDemoCompany((dir / "demo").string());

    // What the operator keeps on the company page for this company.
    TConfiguracaoEmpresa conf;
    conf.DiretorioCertificado = certs.companyPfx.string();
    conf.Senha = certs.password;
    conf.VersaoWebService = 1;
    conf.ArquivoServicos = servico.ArquivoServicos().string();
    conf.CABundle = certs.caCertPem.string();
    conf.Salva(pastas.ArquivoIni, firma1);

    c = std::make_unique<TControlador>(porta, relogio, pastas);
    janela = std::make_unique<JanelaPrincipal>(*c, porta);
    aguarde = std::make_unique<JanelaAguarde>(c->frmAguarde, janela.get());
    porta.Liga(janela.get(), aguarde.get());
  }

  void TearDown() override {
    janela->close();
    porta.Liga(nullptr, nullptr);
    // The batches and queries as the program filed them, and the service's answers.
    const fs::path trocas = testenv::artifactsDir("exchange") / testenv::NomeDoTeste();
    std::error_code ec;
    fs::remove_all(trocas, ec);
    fs::create_directories(trocas, ec);
    fs::copy(fs::path(firma1) / "DocseSocial", trocas / "DocseSocial", fs::copy_options::recursive,
             ec);
    for (const fs::path& p : servico.Respostas())
      fs::copy(p, trocas / ("servico-" + p.filename().string()), ec);
  }

  template <class T> T* Acha(const char* nome) {
    T* w = janela->findChild<T*>(nome);
    EXPECT_NE(w, nullptr) << nome;
    return w;
  }

  void Grava(QWidget* w, const std::string& nome) {
    const fs::path pasta = testenv::artifactsDir("screens");
    EXPECT_TRUE(w->grab().save(QString::fromStdString((pasta / (nome + ".png")).string())));
  }
};

TEST_F(JanelaLote, EnviaLoteSendsToTheServiceAndTheHistoryPageShowsTheReceipts) {
  c->FormCreate({firma1, "ana", "0", {}});
  janela->AtualizaTela();
  janela->show();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !c->bPrimeira; }, 5000));
  ASSERT_TRUE(porta.Mensagens.empty()) << porta.Mensagens.front();

  auto* abas = Acha<QTabWidget>("PagCont_Eventos");
  abas->setCurrentWidget(Acha<QWidget>("tab_Lote_Tabelas"));
  for (const char* grupo : kGrupos) {
    auto* caixa = Acha<QCheckBox>(grupo);
    QTest::mouseClick(caixa, Qt::LeftButton, {}, QPoint(5, caixa->height() / 2));
    EXPECT_TRUE(caixa->isChecked()) << grupo;
  }
  Grava(janela.get(), "lote-marcado");
  QTest::mouseClick(Acha<QPushButton>("Bnt_Lote_Tabelas"), Qt::LeftButton);

  EXPECT_TRUE(porta.Mensagens.empty()) << porta.Mensagens.front();
  EXPECT_TRUE(c->memo_Validacoes().empty()) << c->memo_Validacoes().front();
  EXPECT_EQ(c->GruposDoLote.size(), std::size(kGrupos));
  ASSERT_FALSE(c->frmAguarde.Memo1.Lines.empty());
  EXPECT_EQ(c->frmAguarde.Memo1.Lines.back(), "Geração Finalizada.");
  Grava(aguarde.get(), "lote-aguarde");

  const Historico hist = LeHistorico(firma1);
  ASSERT_FALSE(hist.Recibos.empty());
  for (const auto& [codReg, recibo] : hist.Recibos)
    EXPECT_FALSE(recibo.empty()) << "history row " << codReg;
  EXPECT_EQ(hist.Retornos.count("201"), hist.Retornos.size());

  // The protocol page's grid follows the history at once; the history page when opened.
  EXPECT_EQ(Coluna(Acha<QTableWidget>("dbGridHistorico"), "COD_REG", "NR_RECIBO"), hist.Recibos);
  Acha<QTabWidget>("PageControl1")->setCurrentIndex(pgConferencia);
  EXPECT_EQ(Coluna(Acha<QTableWidget>("DBGrid1"), "COD_REG", "NR_RECIBO"), hist.Recibos);
  Grava(janela.get(), "lote-historico");
}

} // namespace
