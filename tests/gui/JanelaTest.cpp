// The main window on the demo company: what it shows at the start and for each shortcut code,
// the wait window, the certificate dialogs, Escape and the company's lock, printing the
// validation list, the boxes' texts and icons, its size, and the handlers reaching the rules.
#include "DemoCompany.h"
#include "gui/JanelaAguarde.h"
#include "gui/JanelaDeTeste.h"
#include "gui/JanelaPrincipal.h"
#include "gui/PortaQt.h"
#include "gui/SeletorCertificado.h"
#include "platform/DbfTable.h"
#include "support/OperadorTeste.h"
#include "support/TestCertificates.h"
#include "support/TestEnv.h"

#include "app/view/uImpressao.h"
#include "platform/DbfTable.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <regex>
#include <set>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// Fixture for every test below. JanelaDeTeste supplies the controller, port, windows and temporary
// directory the tests use. SetUp writes the demo company and builds the window, but the company is
// opened by Abre inside the test. That gap is what lets a test change the company's tables first,
// as the history and pending-protocol tests do.
class Janela : public testing::Test, protected JanelaDeTeste {
protected:
  // The test clock reads 10 August 2018, 09:30. The status bar's "10/08/2018" and the printed
  // "Data: 10/08/2018" checked below come from this value, so changing it means changing those
  // texts too.
  Janela() : JanelaDeTeste(platform::EncodeDateTime(2018, 8, 10, 9, 30, 0, 0)) {}

  void SetUp() override {
    firma1 = demo::WriteDemoCompany((dir / "demo").string());
    Monta();
  }
  void TearDown() override { Desmonta(); }

  // Object names of the event pages whose headers show, and of the current one.
  std::vector<std::string> AbasVisiveis() {
    // A hidden page still counts in a QTabWidget, so the loop asks isTabVisible for each index.
    // Names come out in tab order, which makes the comparison with an expected list sensitive to
    // order.
    auto* abas = Acha<QTabWidget>("PagCont_Eventos");
    std::vector<std::string> nomes;
    for (int i = 0; i < abas->count(); ++i)
      if (abas->isTabVisible(i))
        nomes.push_back(abas->widget(i)->objectName().toStdString());
    return nomes;
  }
  std::string AbaAtual() {
    // currentWidget is null when the tab widget has no current page, so call this where one is
    // expected. The shortcut test skips it when a case leaves its current page empty.
    return Acha<QTabWidget>("PagCont_Eventos")->currentWidget()->objectName().toStdString();
  }
};

TEST_F(Janela, OpensOnTheDemoCompanyWithCaptionStatusBarAndCompanyPage) {
  Abre("0");
  // front() on an empty vector would be undefined, but gtest evaluates what is streamed after the
  // check just when the check fails, and then there is at least one message. The same idiom is
  // used further down.
  EXPECT_TRUE(porta.Mensagens.empty()) << porta.Mensagens.front();
  EXPECT_EQ(janela->windowTitle().toStdString(),
            "Varnelo Empresa:Metalúrgica Ipê Amarelo Ltda Mês:07/2018");
  EXPECT_EQ(Acha<QLabel>("StatusBar1_1")->text().toStdString(), "Metalúrgica Ipê Amarelo Ltda");
  EXPECT_EQ(Acha<QLabel>("StatusBar1_2")->text().toStdString(), "ana");
  EXPECT_EQ(Acha<QLabel>("StatusBar1_3")->text().toStdString(), firma1);
  // The version is taken from the controller instead of written out, so a new release does not
  // break this line.
  EXPECT_EQ(Acha<QLabel>("StatusBar1_4")->text().toStdString(), "VN-018 v." + c->sVersaoSistema);
  EXPECT_EQ(Acha<QLabel>("StatusBar1_5")->text().toStdString(), "10/08/2018");
  EXPECT_EQ(Acha<QLabel>("StatusBar1_6")->text().toStdString(), "Ambiente de Testes/Homologação");
  Grava(janela.get(), "principal-eventos");

  auto* paginas = Acha<QTabWidget>("PageControl1");
  EXPECT_EQ(paginas->count(), 8);
  paginas->setCurrentIndex(pgDadosEmpresa);
  EXPECT_EQ(Acha<QLineEdit>("edt_EMPRESANOME")->text().toStdString(),
            "Metalúrgica Ipê Amarelo Ltda");
  EXPECT_EQ(Acha<QLineEdit>("edt_MES_FOLHA")->text().toStdString(), "2018-07");
  EXPECT_EQ(Acha<QLineEdit>("edt_UF")->text().toStdString(), "MG");
  // Compared with the controller's own state, not a literal: what matters is that the widget shows
  // the same identifier the rules will use.
  EXPECT_EQ(Acha<QLineEdit>("edt_IDTRANSMISSOR")->text().toStdString(),
            c->Tela().edt_IDEMPREGADO.Text);
  EXPECT_EQ(Acha<QComboBox>("cbSSLType")->currentText().toStdString(), "LT_all");
  EXPECT_EQ(Acha<QComboBox>("cVersaoWebService")->currentIndex(), 0);
  Grava(janela.get(), "principal-empresa");

  // Page 4 renames the main button; page 7 shows the staging rows and the history.
  paginas->setCurrentIndex(pgConsultaStatus);
  EXPECT_EQ(Acha<QPushButton>("btnGerar")->text().toStdString(), "Consultar Protocolo");
  paginas->setCurrentIndex(pgConferencia);
  EXPECT_EQ(Acha<QPushButton>("btnGerar")->text().toStdString(), "Gerar Arquivos e Enviar");
  EXPECT_GT(Acha<QTableView>("DBGrid1")->model()->columnCount(), 0);

  // An operator's edit reaches the controller when a handler runs.
  Acha<QLineEdit>("edt_UF")->setText("SP");
  // setText changes the widget alone. Clicking a button runs a handler, which first copies the
  // widgets into the controller's state; the edit is then looked for in that state and in the ini
  // file under the test directory. The field held "MG" before, so "SP" can come from nowhere but
  // the edit.
  QTest::mouseClick(Acha<QPushButton>("Button1"), Qt::LeftButton);
  EXPECT_EQ(c->Tela().Configuracao.UF, "SP");
  EXPECT_NE(testenv::readFile(dir / "Varnelo.ini").find("UF=SP"), std::string::npos);
}

// One shortcut code with what the window must show for it: the visible event pages in tab order,
// the current page, and whether the main button is visible. An empty current page means it is not
// checked.
struct CasoAtalho {
  std::string atalho;
  std::vector<std::string> abas;
  std::string atual;
  bool gerar;
};

// gtest finds this by argument-dependent lookup, so it has to stay in the same namespace as the
// struct. Without it, a failing case would be printed as raw bytes.
void PrintTo(const CasoAtalho& k, std::ostream* os) {
  *os << "atalho " << k.atalho;
}

// Janela already derives from testing::Test, so the parameter comes through WithParamInterface.
// TestWithParam would bring in a second Test base and make the class ambiguous.
class JanelaAtalho : public Janela, public testing::WithParamInterface<CasoAtalho> {};

TEST_P(JanelaAtalho, ShowsThePagesOfTheShortcut) {
  const CasoAtalho& k = GetParam();
  // Each code gets the same key. For "8" it picks the employee shown on the individual page.
  Abre(k.atalho, "00001");
  EXPECT_EQ(AbasVisiveis(), k.abas);
  if (!k.atual.empty()) {
    EXPECT_EQ(AbaAtual(), k.atual);
  }
  EXPECT_EQ(Acha<QPushButton>("btnGerar")->isVisible(), k.gerar);
  // The page with the staging rows and history belongs to the full window: its tab shows for code
  // "0" and must be hidden for "19" and "8".
  EXPECT_EQ(Acha<QTabWidget>("PageControl1")->isTabVisible(pgConferencia), k.atalho == "0");
  Grava(janela.get(), "atalho-" + k.atalho);
}

// The lambda at the end names each case after its code, for example "atalho19". gtest accepts
// letters, digits and underscores there and requires the names to be unique, so two cases with one
// code would clash.
INSTANTIATE_TEST_SUITE_P(
    Codigos, JanelaAtalho,
    testing::Values(
        CasoAtalho{"0",
                   {"tabs_Tabela_Eventos", "tabs_Eventos_Nao_Periodicos", "tab_Periodicos",
                    "tab_Evento_Individual", "tabConsultaProtocolo", "tab_ExcluiEvento",
                    "tab_Lote_Tabelas"},
                   "tabs_Tabela_Eventos",
                   true},
        CasoAtalho{"19", {"tabConsultaProtocolo", "tab_Lote_Tabelas"}, "tab_Lote_Tabelas", false},
        // An employee's admission: the table, batch and other event pages go away; the
        // individual page shows the employee.
        CasoAtalho{
            "8", {"tab_Evento_Individual", "tabConsultaProtocolo"}, "tab_Evento_Individual", true}),
    [](const auto& info) { return "atalho" + info.param.atalho; });

TEST_F(Janela, TheWaitWindowsFecharSetsTheStopRequest) {
  Abre("0");
  // The argument says whether the operator may stop the work: true leaves "Fechar" usable, while
  // false, used further down, disables it.
  c->MostraJanelaAguarde(true);
  c->AdicionaAguarde("Validando campos");
  c->AdicionaAguarde("Consultando protocolo 1.2.201808.0000000000000000001");
  ASSERT_TRUE(aguarde->isVisible());
  EXPECT_EQ(aguarde->windowTitle().toStdString(), "Aguarde...");
  Grava(aguarde.get(), "aguarde");
  EXPECT_FALSE(c->SairConsulta());
  QTest::mouseClick(aguarde->findChild<QPushButton*>("btnFechar"), Qt::LeftButton);
  EXPECT_TRUE(c->SairConsulta());
  // The click does two things: it records the stop request that the controller reads through
  // SairConsulta, and it hides the window.
  EXPECT_FALSE(aguarde->isVisible());

  // Showing again clears the request; a disabled "Fechar" cannot set it.
  c->MostraJanelaAguarde(false);
  EXPECT_FALSE(c->SairConsulta());
  QTest::mouseClick(aguarde->findChild<QPushButton*>("btnFechar"), Qt::LeftButton);
  EXPECT_FALSE(c->SairConsulta());
  // With "Fechar" disabled, closing by the window frame must be refused as well, otherwise the
  // operator could dismiss the window while the work cannot be stopped.
  aguarde->close();
  EXPECT_TRUE(aguarde->isVisible());
}

// A line rewritten in place (a query's attempt count) is drawn again where it stands: what was
// written below it stays.
TEST_F(Janela, TheWaitWindowRedrawsARewrittenLineInItsPlace) {
  Abre("0");
  c->MostraJanelaAguarde(false);
  c->AdicionaAguarde("Consultando Tentativa:  0");
  c->AdicionaAguarde("Lote recusado: 401");
  c->Tela().frmAguarde.Memo1.Troca(0, "Consultando Tentativa:  1");
  aguarde->Atualiza();
  c->AdicionaAguarde("Geração Finalizada.");
  EXPECT_EQ(aguarde->findChild<QPlainTextEdit*>("Memo1")->toPlainText().toStdString(),
            "Consultando Tentativa:  1\nLote recusado: 401\nGeração Finalizada.");

  // A query's lines begin with an empty one: each line keeps its own block all the same.
  c->Tela().frmAguarde.Memo1.Clear();
  // The widget is refreshed right after the list is emptied, so the lines that follow are drawn
  // from a blank start and the old three cannot linger.
  aguarde->Atualiza();
  c->AdicionaAguarde("");
  c->AdicionaAguarde("Consultando protocolo:1");
  c->AdicionaAguarde("Consultando Tentativa:  0");
  // Index 2 is the attempt line because the empty line is 0 and the protocol line is 1. If the
  // empty line took no block in the widget, the blocks would be one short and the rewrite would
  // miss its line.
  c->Tela().frmAguarde.Memo1.Troca(2, "Consultando Tentativa:  1");
  aguarde->Atualiza();
  EXPECT_EQ(aguarde->findChild<QPlainTextEdit*>("Memo1")->toPlainText().toStdString(),
            "\nConsultando protocolo:1\nConsultando Tentativa:  1");
}

// The wait window is a dialog of the main window, kept above it alone: a second copy's refusal
// box must not open behind it, so it never stays on top and a new line does not raise it.
TEST_F(Janela, TheWaitWindowStandsAboveTheMainWindowOnly) {
  Abre("0");
  int elevacoes = 0;
  // Counts how often the window is raised or lowered: Qt sends ZOrderChange to the widget on each
  // raise. Returning false lets the event go on to the window, so watching does not alter its
  // behaviour.
  struct Conta : QObject {
    int& n;
    explicit Conta(int& contador) : n(contador) {}
    bool eventFilter(QObject*, QEvent* e) override {
      n += e->type() == QEvent::ZOrderChange;
      return false;
    }
  } conta(elevacoes);
  aguarde->installEventFilter(&conta);
  c->MostraJanelaAguarde(false);
  ASSERT_TRUE(aguarde->isVisible());
  EXPECT_TRUE(aguarde->isWindow());
  EXPECT_EQ(aguarde->windowType(), Qt::Dialog);
  EXPECT_FALSE(aguarde->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  EXPECT_EQ(aguarde->parentWidget(), janela.get());
  // The native handle exists once the window has been shown, and the next line dereferences it,
  // hence the ASSERT.
  ASSERT_NE(aguarde->windowHandle(), nullptr);
  // The transient parent is what tells the window system to stack this dialog above the main
  // window and nothing else.
  EXPECT_EQ(aguarde->windowHandle()->transientParent(), janela->windowHandle());
  // Showing the window may raise it legitimately, so the count at this point is the baseline and
  // the five lines added next must leave it as it is.
  const int aoMostrar = elevacoes;
  for (int i = 0; i < 5; ++i)
    c->AdicionaAguarde("Linha " + std::to_string(i));
  EXPECT_EQ(elevacoes, aoMostrar) << "raised by its lines";
  // The window belongs to the fixture and outlives this local filter, so it is detached before the
  // filter goes out of scope.
  aguarde->removeEventFilter(&conta);
}

TEST_F(Janela, ThePickerListsOnlyStoreCertificatesWithACnpj) {
  Abre("0");
  // Points the certificate store at a directory made for this test, so the list does not depend on
  // certificates installed on the machine.
  c->ZEVeeSocial1.SSL().SetStoreName(testenv::MakeCertificateStore(dir.path()).string() + "/");
  std::vector<std::string> cnpjs;
  bool feito = false;
  // The handler is set up before the click because a modal dialog keeps the click from returning
  // until something closes it. The same order holds for every dialog test here: register, trigger,
  // then check that the handler ran.
  NoProximoDialogo(
      [&](QWidget* d) {
        auto* grade = d->findChild<QTableWidget*>("StringGrid1");
        for (int r = 0; r < grade->rowCount(); ++r)
          cnpjs.push_back(grade->item(r, 2)->text().toStdString());
        EXPECT_EQ(d->windowTitle().toStdString(), "frSelecionarCertificado");
        EXPECT_EQ(grade->horizontalHeaderItem(0)->text().toStdString(), "Num.Série");
        Grava(d, "seletor-certificado");
        // Which certificate sits in row 1 depends on the store's order, so the checks after the
        // dialog compare the fields with what the controller selected, not with a fixed serial
        // number or CNPJ.
        grade->selectRow(1);
        QTest::mouseClick(d->findChild<QPushButton*>("BitBtn2"), Qt::LeftButton);
      },
      feito);
  QTest::mouseClick(Acha<QPushButton>("SpeedButton1"), Qt::LeftButton);
  ASSERT_TRUE(QTest::qWaitFor([&] { return feito; }, kEsperaJanelaMs));
  // Sorted first because the test does not rely on the order in which the store is read. Equality
  // then also rules out extra rows, such as a certificate without a CNPJ.
  std::sort(cnpjs.begin(), cnpjs.end());
  EXPECT_EQ(cnpjs, (std::vector<std::string>{"11222333000181", "99888777000100"}));
  EXPECT_FALSE(c->Tela().Configuracao.NoSerie.empty());
  EXPECT_TRUE(c->Tela().Configuracao.DiretorioCertificado.empty());
  EXPECT_EQ(Acha<QLineEdit>("eCertificadoNoSerie")->text().toStdString(),
            c->Tela().Configuracao.NoSerie);
  EXPECT_EQ(Acha<QLineEdit>("edt_IDTRANSMISSOR")->text().toStdString(),
            c->ZEVeeSocial1.SSL().CertCNPJ());
}

TEST_F(Janela, ThePfxDialogTakesTheChosenFile) {
  Abre("0");
  const fs::path pfx = dir / "certs" / "empresa.pfx";
  fs::create_directories(pfx.parent_path());
  // The content is no certificate: this test follows the chosen path, not the loading of the file.
  testenv::writeFile(pfx, "x");
  // A serial number is set first so that its clearing can be seen: a certificate is given by
  // serial number or by file, and choosing a file must empty the other. AtualizaTela puts "ABC" in
  // the widget too, since handlers copy the widgets back into the state.
  c->Tela().Configuracao.NoSerie = "ABC";
  janela->AtualizaTela();
  bool feito = false;
  NoProximoDialogo(
      [&](QWidget* d) {
        auto* dialogo = qobject_cast<QFileDialog*>(d);
        // Inside a lambda, ASSERT leaves the lambda and not the test; it is here to keep a null
        // dialog from being dereferenced.
        ASSERT_NE(dialogo, nullptr);
        EXPECT_EQ(dialogo->windowTitle().toStdString(), "Selecione o Certificado");
        EXPECT_EQ(dialogo->nameFilters().front().toStdString(), "Arquivos PFX (*.pfx)");
        EXPECT_EQ(dialogo->directory().absolutePath().toStdString(),
                  fs::path(c->Pastas.Executavel).parent_path().string());
        Grava(d, "dialogo-pfx");
        dialogo->selectFile(QString::fromStdString(pfx.string()));
        // QFileDialog declares accept as protected, so it is called by name through the
        // meta-object.
        QMetaObject::invokeMethod(dialogo, "accept");
      },
      feito);
  // Creates the folder and its parent before the click. The dialog is expected to start in that
  // parent, which it can do just when the directory exists.
  fs::create_directories(c->Pastas.Executavel);
  QTest::mouseClick(Acha<QPushButton>("spPathSchemas"), Qt::LeftButton);
  ASSERT_TRUE(QTest::qWaitFor([&] { return feito; }, kEsperaJanelaMs));
  EXPECT_EQ(c->Tela().Configuracao.DiretorioCertificado, pfx.string());
  EXPECT_EQ(c->Tela().Configuracao.NoSerie, "");
  EXPECT_EQ(Acha<QLineEdit>("edtCertificadoDiretorio")->text().toStdString(), pfx.string());
}

TEST_F(Janela, EscapeClosesTheWindowAndReleasesTheCompany) {
  Abre("0");
  Grava(janela.get(), "antes-do-escape");
  // The key goes to a field inside the window, as when the operator is typing, so Escape has to
  // travel from the child up to the window.
  QTest::keyClick(Acha<QLineEdit>("edProtocolo"), Qt::Key_Escape);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !janela->isVisible(); }, kEsperaJanelaMs));
  TPortaTeste outra;
  TControladorTeste depois(outra, relogio, c->Pastas);
  // A second controller, under another user, opens the same company. This succeeds because closing
  // the window gave up the lock; the test after this one shows the refusal while the lock is held.
  depois.FormCreate({firma1, "bia", "0", {}});
  EXPECT_TRUE(depois.AbreEmpresa());
}

TEST_F(Janela, ASecondWindowOnALockedCompanyClosesAfterItsMessage) {
  Abre("0");
  PortaQt porta2;
  // With SemCaixas on, messages are collected in Mensagens and no real box opens, so nothing has
  // to be answered while the second window closes.
  porta2.SemCaixas = true;
  porta2.ListaImpressoras = std::vector<std::string>{};
  TControladorTeste c2(porta2, relogio, c->Pastas);
  JanelaPrincipal j2(c2, porta2);
  porta2.Liga(&j2, nullptr);
  c2.FormCreate({firma1, "bia", "0", {}});
  j2.show();
  // The window is shown and then closes by itself, so the event loop must run for a while before
  // the result can be checked.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !j2.isVisible(); }, kEsperaJanelaMs));
  Grava(&j2, "segunda-janela-recusada");
  EXPECT_EQ(porta2.Mensagens,
            std::vector<std::string>{
                "Outro Usuário Esta no Modulo eSocial, ou esta editando o ES_1000 da empresa."});
}

// --- printing the validation list into a PDF file, read back with poppler

std::string Saida(const std::string& comando) {
  // A failed command is reported with its output, yet the text is still returned, so the caller's
  // own checks run and add their detail.
  int status = 0;
  std::string texto = testenv::shellOutput(comando, &status);
  EXPECT_EQ(status, 0) << comando << "\n" << texto;
  return texto;
}

// What pdfinfo says of the file, and the page count it gives.
struct TInfoPdf {
  std::string Texto;
  // Left empty when pdfinfo prints no "Pages:" line; callers assert that it has a value before
  // using it.
  std::optional<int> Paginas;
};

TInfoPdf InfoPdf(const fs::path& pdf) {
  TInfoPdf info{Saida("pdfinfo " + pdf.string()), std::nullopt};
  std::smatch m;
  if (std::regex_search(info.Texto, m, std::regex("Pages:\\s+(\\d+)")))
    info.Paginas = std::stoi(m[1]);
  return info;
}

// One page's text as pdftotext lays it out.
std::string TextoDaPagina(const fs::path& pdf, int pagina) {
  // Giving the same page as first and last limits the output to that page, and the final dash
  // sends it to standard output. The -layout option keeps a printed row on one text line, which
  // the entry check relies on.
  return Saida("pdftotext -layout -f " + std::to_string(pagina) + " -l " + std::to_string(pagina) +
               " " + pdf.string() + " -");
}

TEST_F(Janela, TheValidationListPrintsOverPagesInOrderWithNoLineSplit) {
  Abre("0");
  c->Contexto.Validacoes.sEvento_Codigo = "S-2200";
  c->Contexto.Validacoes.sEvento_Descricao = "Admissão";
  // Each entry carries its number at both ends, for example "item-007 cauda-007". If a row were
  // wrapped or cut between pages, the two halves would end up on different lines of text. The 120
  // entries are enough to need more than one page.
  for (int i = 1; i <= 120; ++i) {
    char detalhe[64];
    std::snprintf(detalhe, sizeof detalhe, "item-%03d cauda-%03d", i, i);
    c->Contexto.Validacoes.AdicionaValidacao("Campo obrigatório", "", detalhe);
  }
  const fs::path pdf = dir / "validacoes.pdf";
  porta.ListaImpressoras = std::vector<std::string>{"Escritorio", "PDF"};
  porta.Atual = "Escritorio";
  porta.ArquivoPdf = QString::fromStdString(pdf.string());
  // The printer list was set after the window opened, so the combo box is filled by hand. Index 1
  // picks "PDF" while the current printer is "Escritorio".
  c->Tela().ComboBox1.Items = *porta.ListaImpressoras;
  c->Tela().ComboBox1.ItemIndex = 1;
  janela->AtualizaTela();
  Acha<QTabWidget>("PageControl1")->setCurrentIndex(pgValidacoes);
  Grava(janela.get(), "validacoes");
  QTest::mouseClick(Acha<QPushButton>("Button2"), Qt::LeftButton);
  EXPECT_TRUE(porta.Mensagens.empty()) << porta.Mensagens.front();
  ASSERT_TRUE(fs::exists(pdf));

  const TInfoPdf info = InfoPdf(pdf);
  ASSERT_TRUE(info.Paginas.has_value()) << info.Texto;
  const int paginas = *info.Paginas;
  EXPECT_GE(paginas, 2);
  EXPECT_NE(info.Texto.find("Validações do Varnelo"), std::string::npos) << info.Texto;

  // Every entry on one line of one page, in order, and no page without entries.
  int esperado = 1;
  for (int p = 1; p <= paginas; ++p) {
    std::istringstream texto(TextoDaPagina(pdf, p));
    int naPagina = 0;
    for (std::string linha; std::getline(texto, linha);) {
      std::smatch m;
      // Lines without an entry number, such as headers and page numbers, are skipped.
      if (!std::regex_search(linha, m, std::regex("item-(\\d{3})")))
        continue;
      const int n = std::stoi(m[1]);
      EXPECT_EQ(n, esperado) << "page " << p;
      char fim[16];
      std::snprintf(fim, sizeof fim, "cauda-%03d", n);
      EXPECT_NE(linha.find(fim), std::string::npos) << linha;
      // Set from the number found instead of counting up, so one missing entry gives one failure
      // and not one for every entry after it.
      esperado = n + 1;
      ++naPagina;
    }
    EXPECT_GT(naPagina, 0) << "page " << p;
  }
  // After entry 120 the next expected number is 121. This catches entries missing from the end,
  // which the checks inside the loop cannot notice.
  EXPECT_EQ(esperado, 121);
}

// No printer installed: Qt's print dialog offers a PDF file, and every page of it carries the
// company, its CNPJ, the date and the page number, and an event's header where its entries
// run on.
TEST_F(Janela, WithoutAPrinterThePrintDialogWritesAPdf) {
  Abre("0");
  c->Contexto.Validacoes.sEvento_Codigo = "S-2200";
  c->Contexto.Validacoes.sEvento_Descricao = "Admissão";
  for (int i = 1; i <= 90; ++i)
    c->Contexto.Validacoes.AdicionaValidacao("Campo " + std::to_string(i), "", "");
  janela->AtualizaTela();
  Acha<QTabWidget>("PageControl1")->setCurrentIndex(pgValidacoes);
  const fs::path pdf = dir / "sem-impressora.pdf";
  bool feito = false;
  NoProximoDialogo(
      [&](QWidget* d) {
        auto* dialogo = qobject_cast<QPrintDialog*>(d);
        ASSERT_NE(dialogo, nullptr) << d->metaObject()->className();
        Grava(d, "dialogo-impressao");
        EXPECT_EQ(dialogo->printer()->outputFormat(), QPrinter::PdfFormat);
        // "filename" is the object name inside Qt's own print dialog, not one of this program's,
        // so a Qt that renames the field would stop the test here.
        auto* arquivo = d->findChild<QLineEdit*>("filename");
        ASSERT_NE(arquivo, nullptr);
        arquivo->setText(QString::fromStdString(pdf.string()));
        QMetaObject::invokeMethod(dialogo, "accept");
      },
      feito);
  QTest::mouseClick(Acha<QPushButton>("Button2"), Qt::LeftButton);
  ASSERT_TRUE(QTest::qWaitFor([&] { return feito; }, kEsperaJanelaMs));
  EXPECT_TRUE(porta.Mensagens.empty()) << porta.Mensagens.front();
  ASSERT_TRUE(fs::exists(pdf));

  const TInfoPdf info = InfoPdf(pdf);
  ASSERT_TRUE(info.Paginas.has_value()) << info.Texto;
  const int paginas = *info.Paginas;
  // The continued header is checked from page 2 on, so a single-page PDF would skip that check
  // without a word.
  ASSERT_GE(paginas, 2);
  const std::string empresa =
      "Metalúrgica Ipê Amarelo Ltda - CNPJ: " + CnpjCpfFormatado(c->Tela().edt_IDEMPREGADO.Text);
  for (int p = 1; p <= paginas; ++p) {
    const std::string texto = TextoDaPagina(pdf, p);
    EXPECT_NE(texto.find(empresa), std::string::npos) << "page " << p << "\n" << texto;
    EXPECT_NE(texto.find("Data: 10/08/2018"), std::string::npos) << "page " << p;
    EXPECT_NE(texto.find("Página " + std::to_string(p) + " de " + std::to_string(paginas)),
              std::string::npos)
        << "page " << p;
    // Page 1 opens the event with its ordinary header. All 90 entries belong to that one event, so
    // every later page begins in the middle of it and must carry the "(continuação)" form.
    if (p > 1) {
      EXPECT_NE(texto.find("Evento:S-2200 Admissão (continuação)"), std::string::npos)
          << "page " << p << "\n"
          << texto;
    }
  }
}

// Qt's own dialogs speak Portuguese; questions answer "Sim" or "Não", and a failure shows the
// critical icon, a warning the warning icon.
TEST_F(Janela, BoxesArePortugueseWithTheIconOfTheirKind) {
  // Cancel is a text of Qt itself, so this passes once Qt's Portuguese translation has been
  // installed in the application.
  EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel").toStdString(), "Cancelar");
  porta.SemCaixas = false;
  // Mensagem receives text alone, so the port has to choose the icon from the wording. There is
  // one sample for each kind.
  const struct {
    std::string texto;
    QMessageBox::Icon icone;
  } mensagens[] = {
      {"Situação Atípica encontrado no Sistema\r\r\rTabela não encontrada", QMessageBox::Critical},
      {"Registro não encontrado :12", QMessageBox::Warning},
      {"Validade:10/08/2019\r\rCNPJ:11222333000181", QMessageBox::Information},
  };
  for (const auto& m : mensagens) {
    bool feito = false;
    // Starts as NoIcon, which no sample expects, so a box that was not inspected shows up as a
    // mismatch.
    QMessageBox::Icon visto = QMessageBox::NoIcon;
    NoProximoDialogo(
        [&](QWidget* d) {
          auto* caixa = qobject_cast<QMessageBox*>(d);
          ASSERT_NE(caixa, nullptr);
          visto = caixa->icon();
          caixa->accept();
        },
        feito);
    porta.Mensagem(m.texto);
    ASSERT_TRUE(QTest::qWaitFor([&] { return feito; }, kEsperaJanelaMs));
    EXPECT_EQ(visto, m.icone) << m.texto;
  }

  for (const bool sim : {true, false}) {
    bool feito = false;
    NoProximoDialogo(
        [&](QWidget* d) {
          auto* caixa = qobject_cast<QMessageBox*>(d);
          ASSERT_NE(caixa, nullptr);
          QStringList textos;
          for (QAbstractButton* b : caixa->buttons())
            textos << b->text();
          // The order of the buttons depends on the platform's style, so they are sorted before
          // comparing. The "&" marks the shortcut letter and is part of the text.
          textos.sort();
          EXPECT_EQ(textos.join('|').toStdString(), "&Não|&Sim");
          Grava(d, "pergunta");
          for (QAbstractButton* b : caixa->buttons())
            if (b->text() == (sim ? "&Sim" : "&Não"))
              b->click();
        },
        feito);
    EXPECT_EQ(porta.Confirma("Confirma o envio?"), sim);
    ASSERT_TRUE(QTest::qWaitFor([&] { return feito; }, kEsperaJanelaMs));
  }
  // Back to collected messages before the window is torn down, where a real box would have no one
  // to answer it.
  porta.SemCaixas = true;
}

// The window fits a 1366x768 notebook and scrolls at 1024x768; the history shows receipts and
// protocols whole. The pictures are for people to look at.
TEST_F(Janela, FitsTheScreenAndShowsWholeReceipts) {
  {
    // The rows are written before Abre so the window loads them, and the inner block releases the
    // table before the window opens it. The dates run from 11 to 13 July, as 10 + i.
    auto hist = platform::DbfTable::Open(firma1 + "/ES_HIST");
    for (int i = 1; i <= 3; ++i) {
      platform::DbfRecord r = hist->NewRecord();
      r.Set("COD_REG", platform::DbfValue::Number(i));
      r.Set("EVENTO", platform::DbfValue::Text("S-2200"));
      r.Set("TIPO", platform::DbfValue::Text("Funcionário"));
      r.Set("REGISTRO", platform::DbfValue::Text("0000" + std::to_string(i)));
      r.Set("DATA", platform::DbfValue::Date(platform::EncodeDate(2018, 7, 10 + i)));
      r.Set("PROTOCOLO",
            platform::DbfValue::Text("1.2.201807.000000000000000000" + std::to_string(i)));
      r.Set("NR_RECIBO", platform::DbfValue::Text("1.1.000000000000000000" + std::to_string(i)));
      r.Set("COD_RET", platform::DbfValue::Text("201"));
      r.Set("DESCRICAO", platform::DbfValue::Text("Sucesso."));
      hist->Append(r);
    }
  }
  Abre("0");
  // A window cannot be made smaller than its minimum size, so the minimum itself has to fit the
  // small screen. The height allowed is 768 - 40 = 728.
  const QSize minimo = janela->minimumSizeHint();
  EXPECT_LE(minimo.width(), 1024);
  EXPECT_LE(minimo.height(), 768 - 40);

  auto* paginas = Acha<QTabWidget>("PageControl1");
  auto* eventos = Acha<QTabWidget>("PagCont_Eventos");
  for (const QSize tamanho : {QSize(1366, 768 - 40), QSize(1024, 768 - 40)}) {
    janela->resize(tamanho);
    const std::string medida = std::to_string(tamanho.width());
    for (int i = 0; i < paginas->count(); ++i) {
      paginas->setCurrentIndex(i);
      // Lets the layout and painting catch up with the new page, otherwise the picture could show
      // the previous one.
      QCoreApplication::processEvents();
      Grava(janela.get(), "tela-" + medida + "-pagina" + std::to_string(i));
      if (i != pgEventos)
        continue;
      for (int e = 0; e < eventos->count(); ++e) {
        eventos->setCurrentIndex(e);
        QCoreApplication::processEvents();
        Grava(janela.get(), "tela-" + medida + "-eventos" + std::to_string(e));
      }
    }
  }

  paginas->setCurrentIndex(pgConferencia);
  QCoreApplication::processEvents();
  auto* grade = Acha<QTableView>("DBGrid1");
  ASSERT_EQ(grade->model()->rowCount(), 3);
  const QFontMetrics medidas(grade->font());
  // This c is the column and hides the fixture's controller inside the loop.
  for (int c = 0; c < grade->model()->columnCount(); ++c) {
    const std::string coluna = Cabecalho(grade, c);
    if (coluna != "NR_RECIBO" && coluna != "PROTOCOLO" && coluna != "DATA")
      continue;
    for (int r = 0; r < grade->model()->rowCount(); ++r) {
      const QString texto = QString::fromStdString(Celula(grade, r, c));
      // The column must be at least as wide as the text drawn in the grid's font; a narrower one
      // would cut the receipt short. The empty tooltip checked next is the model's own sign that
      // nothing was cut.
      EXPECT_GE(grade->columnWidth(c), medidas.horizontalAdvance(texto)) << coluna;
      EXPECT_TRUE(grade->model()->index(r, c).data(Qt::ToolTipRole).toString().isEmpty())
          << coluna << " is not cut";
    }
  }
  const int data = ColunaDe(grade, "DATA");
  ASSERT_GE(data, 0);
  // Row 0 is the first record appended, i = 1, dated 10 + 1 = 11 July, and shown as day, month and
  // year.
  EXPECT_EQ(Celula(grade, 0, data), "11/07/2018");
}

} // namespace

TEST_F(Janela, ClickingATableBoxAppliesTheSelectionRule) {
  Abre("0");
  auto* s1000 = Acha<QCheckBox>("cbS1000");
  auto* s1070 = Acha<QCheckBox>("cbS1070");
  ASSERT_TRUE(s1000->isEnabled() && s1070->isEnabled());
  // The first box in the order wins: a later one ticked beside it is unticked at once.
  QTest::mouseClick(s1000, Qt::LeftButton, {}, QPoint(5, s1000->height() / 2));
  // Clicks near the left edge, on the box itself: the default point is the widget's centre, which
  // can fall beyond the label in a wide check box and then toggle nothing.
  QTest::mouseClick(s1070, Qt::LeftButton, {}, QPoint(5, s1070->height() / 2));
  EXPECT_TRUE(c->Tela().cbS1000.Checked);
  // The rule is checked in the controller's state and then in the widget, since the unticking has
  // to reach both.
  EXPECT_FALSE(c->Tela().cbS1070.Checked);
  EXPECT_FALSE(s1070->isChecked());
  EXPECT_EQ(c->Tela().rdgGrupo.ItemIndex, 0);
}

namespace {

// A history row whose batch was sent and never queried, last in the table.
void AcrescentaPendente(const std::string& firma, const std::string& protocolo) {
  // No receipt, return code or date is set, unlike the rows of the screen-size test. A protocol
  // without a return is what makes the batch pending.
  auto hist = platform::DbfTable::Open(firma + "/ES_HIST");
  platform::DbfRecord r = hist->NewRecord();
  r.Set("COD_REG", platform::DbfValue::Number(9));
  r.Set("EVENTO", platform::DbfValue::Text("S-2200"));
  r.Set("TIPO", platform::DbfValue::Text("Funcionário"));
  r.Set("REGISTRO", platform::DbfValue::Text("00013"));
  r.Set("PROTOCOLO", platform::DbfValue::Text(protocolo));
  hist->Append(r);
}

// A shortcut code and the key it is opened with; the key is empty for codes used here without a
// record.
struct CasoPendente {
  std::string atalho, chave;
};

void PrintTo(const CasoPendente& k, std::ostream* os) {
  *os << "atalho " << k.atalho;
}

class JanelaPendente : public Janela, public testing::WithParamInterface<CasoPendente> {};

// Whatever the shortcut code, the last batch not yet queried is announced once and nothing
// new is sent before it is queried.
TEST_P(JanelaPendente, APendingProtocolIsAnnouncedAndTheSendButtonIsOff) {
  const std::string protocolo = "1.2.201807.0000000000000000009";
  // Added before Abre, because the pending batch is looked for while the window opens.
  AcrescentaPendente(firma1, protocolo);
  Abre(GetParam().atalho, GetParam().chave);
  const std::string aviso =
      "Favor Consulta Retorno \r\rProtocolo:" + protocolo + "\rRegistro:S-2200\rFuncionário :00013";
  // Counts the messages that begin with the notice, using rfind at position 0 as a prefix test.
  // The count must be exactly 1, so a repeated notice fails too, while the wording after the blank
  // line is left free.
  EXPECT_EQ(std::count_if(porta.Mensagens.begin(), porta.Mensagens.end(),
                          [&](const std::string& m) { return m.rfind(aviso + "\r\r", 0) == 0; }),
            1)
      << (porta.Mensagens.empty() ? "" : porta.Mensagens.front());
  EXPECT_FALSE(Acha<QPushButton>("btnGerar")->isEnabled());
  // The pending protocol is already in the query field, so the operator can query it without
  // typing it.
  EXPECT_EQ(Acha<QLineEdit>("edProtocolo")->text().toStdString(), protocolo);
}

INSTANTIATE_TEST_SUITE_P(Codigos, JanelaPendente,
                         testing::Values(CasoPendente{"0", ""}, CasoPendente{"2", ""},
                                         CasoPendente{"7", "010"}, CasoPendente{"8", "1"},
                                         CasoPendente{"12", ""}, CasoPendente{"19", ""},
                                         CasoPendente{"25", "1"}, CasoPendente{"26", "00002"}),
                         [](const auto& info) { return "atalho" + info.param.atalho; });

TEST_F(Janela, ARecordNeverSentOffersOnlyInclusion) {
  // No history row is added here, so the record has nothing sent that could be changed or removed:
  // the first operation stays enabled and the other two do not.
  Abre("8", "1");
  EXPECT_TRUE(Acha<QWidget>("rdgOperacao_0")->isEnabled());
  EXPECT_FALSE(Acha<QWidget>("rdgOperacao_1")->isEnabled());
  EXPECT_FALSE(Acha<QWidget>("rdgOperacao_2")->isEnabled());
}

// The NO_REG cells of a grid's rows.
std::set<std::string> NumerosDeRegistro(QTableWidget* grade) {
  // A set, because many rows share one statement number. Cells are trimmed since fixed-width table
  // text may carry padding, and the header is compared without regard to case.
  std::set<std::string> numeros;
  for (int c = 0; c < grade->columnCount(); ++c)
    if (grade->horizontalHeaderItem(c)->text().compare("NO_REG", Qt::CaseInsensitive) == 0)
      for (int r = 0; r < grade->rowCount(); ++r)
        numeros.insert(grade->item(r, c)->text().trimmed().toStdString());
  return numeros;
}

// The rubrics shown are those of the statement picked in the first grid.
TEST_F(Janela, TheRubricGridFollowsThePickedStatement) {
  Abre("26", "00002");
  auto* extratos = Acha<QTableWidget>("dbGridAuxiliar");
  auto* rubricas = Acha<QTableWidget>("dbGridAuxiliar2");
  ASSERT_EQ(extratos->rowCount(), 2);
  int coluna = -1;
  for (int c = 0; c < extratos->columnCount(); ++c)
    if (extratos->horizontalHeaderItem(c)->text().compare("NO_REG", Qt::CaseInsensitive) == 0)
      coluna = c;
  ASSERT_GE(coluna, 0);
  const auto doExtrato = [&](int linha) {
    return std::set<std::string>{extratos->item(linha, coluna)->text().trimmed().toStdString()};
  };
  // If both statements had the same number, the checks below would pass even with a rubric grid
  // that did not react.
  ASSERT_NE(doExtrato(0), doExtrato(1));
  // Equality with a one-number set requires two things: the rubric grid has rows, and none of them
  // belongs to the other statement.
  EXPECT_EQ(NumerosDeRegistro(rubricas), doExtrato(0));
  // visualItemRect gives viewport coordinates, so the click is sent to the viewport and not to the
  // table widget around it.
  const QRect celula = extratos->visualItemRect(extratos->item(1, 0));
  QTest::mouseClick(extratos->viewport(), Qt::LeftButton, {}, celula.center());
  EXPECT_EQ(NumerosDeRegistro(rubricas), doExtrato(1));
  // Moves the current row from 1 back to 0 by keyboard: the rubrics must follow the current row,
  // not just mouse clicks.
  QTest::keyClick(extratos, Qt::Key_Up);
  EXPECT_EQ(NumerosDeRegistro(rubricas), doExtrato(0));
  Grava(janela.get(), "individual-s1200-rubricas");
}

// A payroll table missing at start-up: the operator reads why the window closes.
TEST_F(Janela, AMissingPayrollTableIsReportedBeforeTheWindowCloses) {
  // Matches on the name without its extension, so every file of that table goes, including an
  // index stored beside it under the same name.
  for (const auto& e : fs::directory_iterator(firma1))
    if (e.path().stem().string() == "ES_PROCJ")
      fs::remove(e.path());
  c->FormCreate({firma1, "ana", "0", {}});
  janela->show();
  // The window closes itself after being shown, so the event loop has to run before the messages
  // are read.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !janela->isVisible(); }, kEsperaJanelaMs));
  // One message exactly, and an ASSERT because the next lines index the first element. That
  // message must start with the general failure text and name the missing table.
  ASSERT_EQ(porta.Mensagens.size(), 1u);
  EXPECT_EQ(porta.Mensagens[0].rfind("Situação Atípica encontrado no Sistema", 0), 0u)
      << porta.Mensagens[0];
  EXPECT_NE(porta.Mensagens[0].find("ES_PROCJ"), std::string::npos) << porta.Mensagens[0];
}

} // namespace
