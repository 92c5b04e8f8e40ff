// "Envia Lote" pressed in the window on the demo company, with the settings an operator keeps
// on the company page: the batch goes to the local eSocial test service over TLS with the
// company certificate, the history is read back with python3-dbf, and the history grid of the
// window shows the same receipts.

#include "DemoCompany.h"
#include "app/data/uConfiguracaoEmpresa.h"
#include "gui/JanelaAguarde.h"
#include "gui/JanelaDeTeste.h"
#include "gui/JanelaPrincipal.h"
#include "gui/PortaQt.h"
#include "platform/CdxTableIndex.h"
#include "platform/DbfTable.h"
#include "platform/Utf8.h"
#include "support/ConfiguracaoTeste.h"
#include "support/OperadorTeste.h"
#include "support/TestCertificates.h"
#include "support/TestEnv.h"
#include "support/eSocialTestService.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <thread>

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

// Runs a python3-dbf script (`nome`, beside the company) over the history and gives what it
// printed.
std::string NoHistorico(const std::string& firma, const char* nome, const std::string& corpo) {
  const fs::path script = fs::path(firma) / ".." / nome;
  testenv::writeFile(script, corpo);
  int status = 0;
  const std::string saida = testenv::shellOutput(
      "/usr/bin/python3 '" + script.string() + "' '" + firma + "/ES_HIST.dbf' 2>&1", &status);
  EXPECT_EQ(status, 0) << saida;
  return saida;
}

Historico LeHistorico(const std::string& firma) {
  const std::string saida =
      NoHistorico(firma, "le_historico.py",
                  "import dbf,sys\n"
                  "t=dbf.Table(sys.argv[1]); t.open()\n"
                  "for r in t:\n"
                  "  if dbf.is_deleted(r): continue\n"
                  "  print('%s\\t%s\\t%s' % (r.cod_reg, (r.nr_recibo or '').strip(),"
                  " (r.cod_ret or '').strip()))\n");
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

using Linha = std::map<std::string, std::string>;

// Every history row as python3-dbf reads it.
std::vector<Linha> LinhasHistorico(const std::string& firma) {
  const std::string saida = NoHistorico(
      firma, "le_linhas.py",
      "import dbf,sys\n"
      "t=dbf.Table(sys.argv[1]); t.open()\n"
      "for r in t:\n"
      "  if dbf.is_deleted(r): continue\n"
      "  print('\\t'.join(('' if v is None else str(v)).strip() for v in (r.cod_reg, r.evento,"
      " r.tipo_reg, r.registro, r.protocolo, r.nr_recibo, r.cod_ret)))\n");
  std::vector<Linha> linhas;
  std::istringstream texto(saida);
  for (std::string l; std::getline(texto, l);) {
    std::istringstream campos(l);
    Linha r;
    for (const char* nome :
         {"COD_REG", "EVENTO", "TIPO_REG", "REGISTRO", "PROTOCOLO", "NR_RECIBO", "COD_RET"})
      std::getline(campos, r[nome], '\t');
    linhas.push_back(r);
  }
  return linhas;
}

// Sends the service answered.
std::size_t Envios(const testenv::ServicoeSocialDeTeste& s) {
  const auto r = s.Respostas();
  return static_cast<std::size_t>(std::count_if(r.begin(), r.end(), [](const auto& p) {
    return p.filename().string().ends_with("-retornoEnvio.xml");
  }));
}

// Each event of the company went once, under one protocol, and came back with its receipt
// (unless the run was stopped before its query); the service answered as many sends as the
// history holds protocols.
void CadaEventoUmaVez(const std::vector<Linha>& hist, std::size_t envios, bool recibos = true) {
  std::set<std::string> chaves, protocolos;
  for (const Linha& r : hist) {
    EXPECT_TRUE(
        chaves.insert(r.at("EVENTO") + "/" + r.at("TIPO_REG") + "/" + r.at("REGISTRO")).second)
        << "sent twice: " << r.at("EVENTO") << " " << r.at("REGISTRO");
    EXPECT_FALSE(r.at("PROTOCOLO").empty()) << "row " << r.at("COD_REG");
    if (recibos) {
      EXPECT_FALSE(r.at("NR_RECIBO").empty()) << "row " << r.at("COD_REG");
    }
    protocolos.insert(r.at("PROTOCOLO"));
  }
  EXPECT_EQ(protocolos.size(), envios);
}

// Runs `passo` once, at the first moment `quando` holds while a run pumps the events.
class Durante {
public:
  Durante(std::function<bool()> quando, std::function<void()> passo)
      : FQuando(std::move(quando)), FPasso(std::move(passo)) {
    FTimer.setInterval(0);
    QObject::connect(&FTimer, &QTimer::timeout, [this] {
      if (Feito || !FQuando())
        return;
      Feito = true;
      FPasso();
    });
    FTimer.start();
  }
  bool Feito = false;

private:
  std::function<bool()> FQuando;
  std::function<void()> FPasso;
  QTimer FTimer;
};

// The cells of a grid's column, by the value of another column of the same row.
std::map<std::string, std::string> Coluna(QTableView* grade, const std::string& chave,
                                          const std::string& valor) {
  const int c = ColunaDe(grade, chave), v = ColunaDe(grade, valor);
  std::map<std::string, std::string> m;
  if (c < 0 || v < 0)
    return m;
  for (int r = 0; r < grade->model()->rowCount(); ++r)
    m[platform::Trim(Celula(grade, r, c))] = platform::Trim(Celula(grade, r, v));
  return m;
}

class JanelaLote : public testing::Test, protected JanelaDeTeste {
protected:
  JanelaLote() : JanelaDeTeste(43295.5) {} // 13/07/2018 12:00

  const testenv::TestCertificates& certs = testenv::Certs();
  testenv::ServicoeSocialDeTeste servico;

  void SetUp() override {
    firma1 = demo::WriteDemoCompany((dir / "demo").string());

    // What the operator keeps on the company page for this company.
    ConfiguracaoDeTeste(certs, servico).Salva(Pastas().ArquivoIni, firma1);
    Monta();
  }

  void TearDown() override {
    Desmonta();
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

  // Ticks the groups on the batch page as the operator does.
  void Marca(std::initializer_list<const char*> grupos) {
    Acha<QTabWidget>("PagCont_Eventos")->setCurrentWidget(Acha<QWidget>("tab_Lote_Tabelas"));
    for (const char* grupo : grupos) {
      auto* caixa = Acha<QCheckBox>(grupo);
      QTest::mouseClick(caixa, Qt::LeftButton, {}, QPoint(5, caixa->height() / 2));
    }
  }

  // Whether another copy of the program could open the company now.
  bool OutraCopiaAbre() {
    TPortaTeste outra;
    TControladorTeste depois(outra, relogio, c->Pastas);
    depois.FormCreate({firma1, "bia", "0", {}});
    return depois.AbreEmpresa();
  }
};

TEST_F(JanelaLote, EnviaLoteSendsToTheServiceAndTheHistoryPageShowsTheReceipts) {
  c->FormCreate({firma1, "ana", "0", {}});
  janela->AtualizaTela();
  janela->show();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !c->bPrimeira; }, kEsperaJanelaMs));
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
  ASSERT_FALSE(c->Tela().frmAguarde.Memo1.Lines.empty());
  EXPECT_EQ(c->Tela().frmAguarde.Memo1.Lines.back(), "Geração Finalizada.");
  Grava(aguarde.get(), "lote-aguarde");

  const Historico hist = LeHistorico(firma1);
  ASSERT_FALSE(hist.Recibos.empty());
  for (const auto& [codReg, recibo] : hist.Recibos)
    EXPECT_FALSE(recibo.empty()) << "history row " << codReg;
  EXPECT_EQ(hist.Retornos.count("201"), hist.Retornos.size());

  // The protocol page's grid follows the history at once; the history page when opened.
  EXPECT_EQ(Coluna(Acha<QTableView>("dbGridHistorico"), "COD_REG", "NR_RECIBO"), hist.Recibos);
  Acha<QTabWidget>("PageControl1")->setCurrentIndex(pgConferencia);
  EXPECT_EQ(Coluna(Acha<QTableView>("DBGrid1"), "COD_REG", "NR_RECIBO"), hist.Recibos);
  Grava(janela.get(), "lote-historico");
}

// A batch run pumps the window's events. Clicks, a second "Envia Lote", the other send and
// query buttons and edits of the company page all arrive while it runs; none of them starts
// anything, and closing answered "Não" leaves the run going with the company locked.
TEST_F(JanelaLote, DuringARunTheWindowTakesNoInputAndNothingIsSentTwice) {
  Abre();
  Marca({"c_Lote_1000", "c_Lote_1005", "c_Lote_1020"});
  const std::string nome = c->Tela().edt_EMPRESANOME.Text;
  bool desabilitada = false, aberta = false, bloqueada = false;
  Durante durante([&] { return c->eEnvioueSocial; },
                  [&] {
                    desabilitada = !Acha<QPushButton>("Bnt_Lote_Tabelas")->isEnabled() &&
                                   !Acha<QPushButton>("btnGerar")->isEnabled() &&
                                   !Acha<QLineEdit>("edt_EMPRESANOME")->isEnabled();
                    QTest::mouseClick(Acha<QPushButton>("Bnt_Lote_Tabelas"), Qt::LeftButton);
                    QTest::mouseClick(Acha<QPushButton>("btnGerar"), Qt::LeftButton);
                    QTest::keyClicks(Acha<QLineEdit>("edt_EMPRESANOME"), "XYZ");
                    // Whatever calls them: the window's handlers and the controller's.
                    janela->Bnt_Lote_TabelasClick();
                    janela->btnGerarClick();
                    janela->btn_Consulta_Protocolo_loteClick();
                    janela->Btn2_ConsultaprotocoloClick();
                    c->Bnt_Lote_TabelasClick();
                    c->btnGerarClick();
                    c->btn_Consulta_Protocolo_loteClick();
                    c->BtnConsultaProtocoloClick();
                    porta.Respostas.push_back(false);
                    janela->close();
                    aberta = janela->isVisible();
                    bloqueada = !OutraCopiaAbre();
                  });
  QTest::mouseClick(Acha<QPushButton>("Bnt_Lote_Tabelas"), Qt::LeftButton);
  ASSERT_TRUE(durante.Feito);
  EXPECT_TRUE(desabilitada);
  EXPECT_TRUE(aberta) << "closing answered No";
  EXPECT_TRUE(bloqueada);
  EXPECT_FALSE(c->EmExecucao());
  EXPECT_TRUE(Acha<QPushButton>("Bnt_Lote_Tabelas")->isEnabled());

  EXPECT_EQ(c->GruposDoLote,
            (std::vector<std::string>{"c_Lote_1000", "c_Lote_1005", "c_Lote_1020"}));
  EXPECT_EQ(c->Tela().frmAguarde.Memo1.Lines.back(), "Geração Finalizada.");
  EXPECT_EQ(c->Tela().edt_EMPRESANOME.Text, nome);
  EXPECT_EQ(Acha<QLineEdit>("edt_EMPRESANOME")->text().toStdString(), nome);
  const std::vector<Linha> hist = LinhasHistorico(firma1);
  ASSERT_GE(hist.size(), 3u);
  CadaEventoUmaVez(hist, Envios(servico));
  EXPECT_EQ(Envios(servico), 3u) << "one send per group";
  EXPECT_TRUE(Acha<QPushButton>("btnGerar")->isEnabled()) << "enabled again after the batch";
}

// The window manager's close of the main window, made while a send blocks the event loop,
// waits in the queue (the offscreen platform has no window manager: the request is posted to
// the window from another thread, as the display's would be); Qt would drop it once a box of the
// run opened (a window a modal box blocks gets no close request). With a send that finds no answer
// within its time-out, the run reports the failure in a box: the question comes before that box,
// and the window closes once the run has ended, the company's lock going with it.
TEST_F(JanelaLote, ACloseDuringASendThatTimesOutIsAskedAndDoneWhenTheRunEnds) {
  Abre();
  // The time-out must come well after the close is posted, however late a loaded machine wakes
  // the thread that posts it; the service holds the request longer still.
  servico.Forma("sem-resposta");
  servico.AtrasoMs(9000);
  c->ZEVeeSocial1.Configuracoes().WebServices().SetTimeOut(4000);
  Marca({"c_Lote_1000"});
  QWindow* janelaDoSistema = janela->windowHandle();
  ASSERT_NE(janelaDoSistema, nullptr);
  std::thread gerenciador;
  // The pump just before the send: the batch's identifiers are recorded by then.
  Durante antes(
      [&] { return !c->DM.vt_esENVIO().empty() && !c->DM.vt_esENVIO().front().NR_ID.empty(); },
      [&] {
        gerenciador = std::thread([janelaDoSistema] {
          std::this_thread::sleep_for(std::chrono::milliseconds(300));
          QCoreApplication::postEvent(janelaDoSistema, new QCloseEvent);
        });
      });
  QTest::mouseClick(Acha<QPushButton>("Bnt_Lote_Tabelas"), Qt::LeftButton);
  ASSERT_TRUE(antes.Feito);
  gerenciador.join();
  const bool travadaAteOFim = !OutraCopiaAbre();

  const std::string pergunta = "Há um envio ou consulta em andamento.\r\r"
                               "Deseja interrompê-lo e fechar o programa?";
  const auto perguntou =
      std::find_if(porta.Mensagens.begin(), porta.Mensagens.end(),
                   [&](const std::string& m) { return m.starts_with(pergunta); });
  const auto falhou =
      std::find_if(porta.Mensagens.begin(), porta.Mensagens.end(), [](const std::string& m) {
        return m.find("Erro Interno") != std::string::npos;
      });
  ASSERT_NE(perguntou, porta.Mensagens.end()) << "the close was lost";
  ASSERT_NE(falhou, porta.Mensagens.end()) << "the send did not time out";
  EXPECT_LT(perguntou, falhou) << "asked before the failure's box";
  EXPECT_TRUE(travadaAteOFim) << "the company stays locked until the window closes";
  ASSERT_TRUE(QTest::qWaitFor([&] { return !janela->isVisible(); }, kEsperaJanelaMs));
  EXPECT_TRUE(OutraCopiaAbre()) << "the lock goes with the window";
}

struct CasoParada {
  const char* nome;
  bool fechaJanela; // Escape and "Sim" on the main window; otherwise the wait window's
  bool barraTitulo; // close in its title bar, or its "Fechar"
};

class JanelaParada : public JanelaLote, public testing::WithParamInterface<CasoParada> {};

// Stopping a batch after its first send: that send's answer is recorded, nothing more goes
// out, and the company stays locked until the run has stopped.
TEST_P(JanelaParada, AStopRequestEndsTheRunAtASafePointAndTheLockHoldsUntilThen) {
  Abre();
  Marca({"c_Lote_1000", "c_Lote_1005", "c_Lote_1020"});
  bool visivel = false, bloqueada = false;
  Durante durante([&] { return c->eEnvioueSocial; },
                  [&] {
                    if (GetParam().fechaJanela) {
                      // The operator brings the main window to the front, then presses
                      // Escape there.
                      QApplication::setActiveWindow(janela.get());
                      QTest::keyClick(janela.get(), Qt::Key_Escape);
                      visivel = janela->isVisible();
                    } else if (GetParam().barraTitulo) {
                      // What the window manager sends for the close in the title bar.
                      QCloseEvent fecha;
                      QCoreApplication::sendEvent(aguarde.get(), &fecha);
                      visivel = aguarde->isVisible();
                    } else {
                      auto* fechar = aguarde->findChild<QPushButton*>("btnFechar");
                      EXPECT_TRUE(fechar->isEnabled());
                      QTest::mouseClick(fechar, Qt::LeftButton);
                      visivel = aguarde->isVisible();
                    }
                    bloqueada = !OutraCopiaAbre();
                  });
  QTest::mouseClick(Acha<QPushButton>("Bnt_Lote_Tabelas"), Qt::LeftButton);
  ASSERT_TRUE(durante.Feito);
  EXPECT_TRUE(visivel) << "the window stays while the run stops";
  EXPECT_TRUE(bloqueada) << "the company is still locked";

  const auto& linhas = c->Tela().frmAguarde.Memo1.Lines;
  EXPECT_NE(std::find(linhas.begin(), linhas.end(),
                      "Interrupção solicitada: o processamento para após gravar a resposta em "
                      "andamento."),
            linhas.end());
  // The stop's line closes the run, and the protocol left without answer is named after it.
  ASSERT_GE(linhas.size(), 3u);
  EXPECT_EQ(linhas[linhas.size() - 3], "Lote interrompido pelo operador.");
  EXPECT_EQ(linhas[linhas.size() - 2],
            "Protocolos sem resposta, consultados antes do próximo envio:");
  EXPECT_EQ(std::count(linhas.begin(), linhas.end(), "Lote enviado"), 0)
      << "a stop is not a batch sent";
  EXPECT_EQ(Envios(servico), 1u) << "nothing sent after the stop";
  const std::vector<Linha> hist = LinhasHistorico(firma1);
  ASSERT_FALSE(hist.empty());
  // Stopped during its query, the batch is pending: the next start asks for it.
  CadaEventoUmaVez(hist, 1, false);
  for (const Linha& r : hist)
    EXPECT_EQ(r.at("EVENTO"), "S-1000");

  if (GetParam().fechaJanela) {
    EXPECT_NE(std::find(porta.Mensagens.begin(), porta.Mensagens.end(),
                        "Há um envio ou consulta em andamento.\r\r"
                        "Deseja interrompê-lo e fechar o programa?\r\r"
                        "Sim: o processamento para após gravar a resposta em andamento, e o "
                        "programa fecha em seguida.\r"
                        "Não: o processamento continua."),
              porta.Mensagens.end());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !janela->isVisible(); }, kEsperaJanelaMs));
  } else {
    EXPECT_TRUE(janela->isVisible());
    EXPECT_TRUE(aguarde->isVisible()) << "the run's last lines stay in sight";
    janela->close();
  }
  EXPECT_TRUE(OutraCopiaAbre()) << "the lock goes with the window";
}

INSTANTIATE_TEST_SUITE_P(Modos, JanelaParada,
                         testing::Values(CasoParada{"Escape", true, false},
                                         CasoParada{"Fechar", false, false},
                                         CasoParada{"BarraDeTitulo", false, true}),
                         [](const auto& info) { return std::string(info.param.nome); });

// A query rewrites its attempt line: the window draws each attempt, and a stop asked for during
// the query says the query stopped, the send having gone.
TEST_F(JanelaLote, TheWaitWindowShowsEachAttemptAndAStopDuringTheQueryNamesTheQuery) {
  servico.Pendentes(1000);
  Abre();
  Acha<QTabWidget>("PagCont_Eventos")->setCurrentWidget(Acha<QWidget>("tabs_Tabela_Eventos"));
  auto* caixa = Acha<QCheckBox>("cbS1000");
  QTest::mouseClick(caixa, Qt::LeftButton, {}, QPoint(5, caixa->height() / 2));
  auto* memo = aguarde->findChild<QPlainTextEdit*>("Memo1");
  std::vector<std::string> vistas;
  QTimer olho;
  olho.setInterval(0);
  QObject::connect(&olho, &QTimer::timeout, [&] {
    const QString texto = memo->toPlainText();
    const qsizetype i = texto.lastIndexOf("Consultando Tentativa:");
    if (i >= 0) {
      const std::string linha = texto.mid(i).section('\n', 0, 0).toStdString();
      if (vistas.empty() || vistas.back() != linha)
        vistas.push_back(linha);
    }
  });
  olho.start();
  Durante parada(
      [&] { return !vistas.empty() && vistas.back() == "Consultando Tentativa:  3"; },
      [&] { QTest::mouseClick(aguarde->findChild<QPushButton*>("btnFechar"), Qt::LeftButton); });
  QTest::mouseClick(Acha<QPushButton>("btnGerar"), Qt::LeftButton);
  olho.stop();
  ASSERT_TRUE(parada.Feito) << "the attempt count never moved on screen";
  EXPECT_EQ(std::vector<std::string>(vistas.begin(), vistas.begin() + 4),
            (std::vector<std::string>{"Consultando Tentativa:  0", "Consultando Tentativa:  1",
                                      "Consultando Tentativa:  2", "Consultando Tentativa:  3"}));
  EXPECT_EQ(Envios(servico), 1u);
  const std::string texto = memo->toPlainText().toStdString();
  EXPECT_NE(texto.find("Consulta do protocolo interrompida pelo operador: o envio foi feito"),
            std::string::npos)
      << texto;
  EXPECT_EQ(texto.find("Envio interrompido"), std::string::npos) << texto;
  janela->close();
}

// DADOS written again with DT_INIES kept as text, as some installations keep it.
void InicioComoTexto(const std::string& firma) {
  const std::string caminho = firma + "/DADOS";
  std::vector<platform::DbfRecord> linhas;
  std::vector<platform::DbfFieldSpec> campos;
  {
    auto t = platform::DbfTable::Open(caminho, platform::DbfTable::Mode::ReadOnly);
    linhas = t->ReadAll();
    for (const auto& f : t->fields())
      campos.push_back(f.name == "DT_INIES"
                           ? platform::DbfFieldSpec{f.name, platform::DbfType::Character, 10, 0}
                           : platform::DbfFieldSpec{f.name, f.type, f.length, f.decimals});
  }
  for (const auto& e : fs::directory_iterator(firma))
    if (e.path().stem().string() == "DADOS")
      fs::remove(e.path());
  auto nova = platform::DbfTable::Create(caminho, campos, platform::DbfFlavor::FoxPro);
  for (const platform::DbfRecord& r : linhas) {
    platform::DbfRecord n = nova->NewRecord();
    for (const platform::DbfFieldSpec& f : campos)
      n.Set(f.name, f.name == "DT_INIES" ? platform::DbfValue::Text("10/01/2018") : r.Get(f.name));
    nova->Append(n);
  }
  platform::WriteProductIndexFiles(*nova);
}

// The send goes and its exchange is shown: the XML indented, its tree and the browser panes.
TEST_F(JanelaLote, AStartDateKeptAsTextSendsAndTheExchangePagesShowTheXml) {
  InicioComoTexto(firma1);
  Abre();
  ASSERT_TRUE(porta.Mensagens.empty()) << porta.Mensagens.front();
  auto* s1000 = Acha<QCheckBox>("cbS1000");
  QTest::mouseClick(s1000, Qt::LeftButton, {}, QPoint(5, s1000->height() / 2));
  QTest::mouseClick(Acha<QPushButton>("btnGerar"), Qt::LeftButton);
  EXPECT_TRUE(porta.Mensagens.empty()) << porta.Mensagens.front();
  EXPECT_TRUE(c->memo_Validacoes().empty()) << c->memo_Validacoes().front();
  EXPECT_EQ(c->Tela().frmAguarde.Memo1.Lines.back(), "Geração Finalizada.");
  EXPECT_EQ(c->dDataInicio_eSocial_NaoPeriodicos, platform::EncodeDate(2018, 1, 10));
  const std::vector<Linha> hist = LinhasHistorico(firma1);
  ASSERT_FALSE(hist.empty());
  CadaEventoUmaVez(hist, 1);

  for (const char* pagina : {"Envio", "Retorno"}) {
    SCOPED_TRACE(pagina);
    const std::string sufixo = pagina;
    auto* arvore = Acha<QTreeWidget>(("TreeView_" + sufixo).c_str());
    ASSERT_EQ(arvore->topLevelItemCount(), 1);
    EXPECT_GT(arvore->topLevelItem(0)->childCount(), 0);
    const QString memo = Acha<QPlainTextEdit>(("Memo_" + sufixo).c_str())->toPlainText();
    EXPECT_GT(memo.count('\n'), 5) << "one element per line";
    EXPECT_TRUE(memo.contains(QRegularExpression("\n +<"))) << "indented";
    const QString navegador = Acha<QPlainTextEdit>(("WebBrowser" + sufixo).c_str())->toPlainText();
    EXPECT_FALSE(navegador.isEmpty());
  }
  EXPECT_TRUE(Acha<QTreeWidget>("TreeView_Envio")
                  ->findItems("evento", Qt::MatchStartsWith | Qt::MatchRecursive)
                  .size() > 0);
  Acha<QTabWidget>("PageControl1")->setCurrentIndex(pgXMLEnvio);
  Grava(janela.get(), "xml-envio");
}

// Two grids show the history; the row the operator picked on "Consulta Protocolo" is queried,
// whatever row the grid of "Conferencia" stands on.
TEST_F(JanelaLote, TheHistoryRowTheClerkPickedIsTheOneQueried) {
  for (int i : {7, 8}) {
    auto hist = platform::DbfTable::Open(firma1 + "/ES_HIST");
    platform::DbfRecord r = hist->NewRecord();
    r.Set("COD_REG", platform::DbfValue::Number(i));
    r.Set("EVENTO", platform::DbfValue::Text("S-2200"));
    r.Set("REGISTRO", platform::DbfValue::Text("0001" + std::to_string(i)));
    r.Set("PROTOCOLO",
          platform::DbfValue::Text("1.2.201807.000000000000000000" + std::to_string(i)));
    r.Set("COD_RET", platform::DbfValue::Text("201"));
    hist->Append(r);
  }
  Abre();
  Acha<QTabWidget>("PageControl1")->setCurrentIndex(pgConferencia);
  EXPECT_EQ(Acha<QTableView>("DBGrid1")->currentIndex().row(), 1);
  Acha<QTabWidget>("PageControl1")->setCurrentIndex(pgEventos);
  Acha<QTabWidget>("PagCont_Eventos")->setCurrentWidget(Acha<QWidget>("tabConsultaProtocolo"));
  auto* grade = Acha<QTableView>("dbGridHistorico");
  QTest::mouseClick(grade->viewport(), Qt::LeftButton, {},
                    grade->visualRect(grade->model()->index(0, 0)).center());
  QTest::mouseClick(Acha<QPushButton>("Btn2_Consultaprotocolo"), Qt::LeftButton);
  EXPECT_EQ(c->sProtocoloConsulta, "1.2.201807.0000000000000000007");
  EXPECT_EQ(Acha<QLineEdit>("edProtocolo")->text().toStdString(), "1.2.201807.0000000000000000007");
  Acha<QTabWidget>("PageControl1")->setCurrentIndex(pgConferencia);
  EXPECT_EQ(Acha<QTableView>("DBGrid1")->currentIndex().row(), 0) << "both grids on the picked row";
}

} // namespace
