// The controller's start-up and closing on the demo company: caption, status bar and company
// page, shortcut codes, the lock against a second copy, the pending protocol, the work files,
// hostile input, the settings and certificates, and the window's state the builders read.
#include "support/ControladorTeste.h"

#include "DemoCompany.h"
#include "app/controller/uInicio.h"
#include "platform/DbfTable.h"
#include "platform/FormatSettings.h"
#include "support/OperadorTeste.h"
#include "support/ProcessoDeTeste.h"
#include "support/TestCertificates.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// The lock test compares this text whole, so a change to the wording the controller shows for a
// busy company, even in spacing or accents, has to be made here too.
const char* const kBloqueio =
    "Outro Usuário Esta no Modulo eSocial, ou esta editando o ES_1000 da empresa.";

// A controller on the demo company, with the user's folders inside the test's folder.
class ControladorDemo : public testing::Test {
protected:
  // Members are destroyed in reverse order, so the controller goes first, while the port and clock
  // it was built on still exist, and the temporary folder goes last. Keep the controller declared
  // after them.
  testenv::TempDir dir;
  TPortaTeste porta;
  // A fixed clock makes dates repeatable: the status bar shows 10/08/2018 from it, while the
  // payroll month, 07/2018, comes from the company's own data and does not follow the clock.
  TRelogioTeste relogio{platform::EncodeDateTime(2018, 8, 10, 9, 30, 0, 0)};
  TPastas pastas;
  std::unique_ptr<TControladorTeste> c;
  std::string firma1;

  void SetUp() override {
    fs::create_directories(dir / "dados");
    fs::create_directories(dir / "config");
    // The order is positional: program folder, schemas, settings file, data folder. The third is a
    // file, and only its folder has been created, so a test starts with no saved settings. The
    // data folder needs its final slash, because file names are joined straight onto it, as in
    // pastas.Dados + "xmlcons.xml".
    pastas = {(dir / "bin").string() + "/", testenv::schemasDir(),
              (dir / "config" / "Varnelo.ini").string(), (dir / "dados").string() + "/"};
    // The data module comes first: the demo's tables are then written with their indexes.
    c = std::make_unique<TControladorTeste>(porta, relogio, pastas);
    firma1 = demo::WriteDemoCompany((dir / "demo").string());
  }

  // Runs the two start-up events in the order the window needs, creation and then showing, and
  // returns whether the window stayed open. The key is passed as a one-element list even when it
  // is empty; tests that need no key at all call FormCreate themselves.
  bool Abre(const std::string& atalho = "0", const std::string& chave = "") {
    c->FormCreate({firma1, "ana", atalho, {chave}});
    return c->FormShow();
  }

  // Appends one row to the company's history. Call it before Abre, since the opening picks its
  // protocol from the rows already there. Event and type are the same for each row, and the
  // pending-protocol message is expected to quote both. DATA is left unset, so a test that needs a
  // date writes it afterwards.
  void AcrescentaHistorico(int codReg, const std::string& protocolo, const std::string& registro) {
    auto hist = platform::DbfTable::Open(firma1 + "/ES_HIST");
    platform::DbfRecord r = hist->NewRecord();
    r.Set("COD_REG", platform::DbfValue::Number(codReg));
    r.Set("EVENTO", platform::DbfValue::Text("S-2200"));
    r.Set("TIPO", platform::DbfValue::Text("Funcionário"));
    r.Set("REGISTRO", platform::DbfValue::Text(registro));
    r.Set("PROTOCOLO", platform::DbfValue::Text(protocolo));
    hist->Append(r);
  }

  // Rewrites one field of the company's record. Records are numbered from 1, so Read(1) is the
  // first. Call it before Abre, which is when the window's fields are filled from this table.
  void AlteraDados(const std::string& campo, const std::string& valor) {
    auto dados = platform::DbfTable::Open(firma1 + "/DADOS");
    platform::DbfRecord r = dados->Read(1);
    r.Set(campo, platform::DbfValue::Text(valor));
    dados->Update(r);
  }
};

TEST_F(ControladorDemo, OpensTheCompanyWithCaptionStatusBarAndCompanyPage) {
  ASSERT_TRUE(Abre());
  // The streamed text is evaluated only when the check fails, so front() is not reached on an
  // empty list. The same form is used wherever a test expects no messages.
  EXPECT_TRUE(porta.Mensagens.empty()) << porta.Mensagens.front();
  EXPECT_EQ(c->Tela().Caption, "Varnelo Empresa:Metalúrgica Ipê Amarelo Ltda Mês:07/2018");
  EXPECT_EQ(c->DM.sNomeCopia, "VN018");
  EXPECT_EQ(c->Tela().StatusBar1[1], "Metalúrgica Ipê Amarelo Ltda");
  EXPECT_EQ(c->Tela().StatusBar1[2], "ana");
  EXPECT_EQ(c->Tela().StatusBar1[3], firma1);
  EXPECT_EQ(c->Tela().StatusBar1[4], "VN-018 v." + c->sVersaoSistema);
  EXPECT_EQ(c->Tela().StatusBar1[5], "10/08/2018");
  EXPECT_EQ(c->Tela().StatusBar1[6], "Ambiente de Testes/Homologação");
  EXPECT_EQ(c->Contexto.TpAmb, TpTpAmb::taProducaoRestrita);
  // The caption writes the month as 07/2018, but the field and sPerApur hold it as 2018-07, year
  // first. Code that takes the period from either must expect this second form.
  EXPECT_EQ(c->Tela().edt_MES_FOLHA.Text, "2018-07");
  EXPECT_EQ(c->DM.sPerApur, "2018-07");
  EXPECT_EQ(c->Tela().edt_INI_VALIDAD_TABELAS.Text, "2018-01");
  EXPECT_EQ(c->dDataInicioPeriodicos, platform::EncodeDate(2018, 4, 1));
  EXPECT_EQ(c->Tela().edt_EMPRESA_CLASSTRIB.Text, "99");
  EXPECT_EQ(c->Tela().edt_EMPRESA_NATJURIDICA.Text, "2062");
  // Fourteen characters is a CNPJ with its punctuation removed; with dots, slash and hyphen it
  // would be eighteen.
  EXPECT_EQ(c->Tela().edt_IDEMPREGADO.Text.size(), 14u);
  EXPECT_EQ(c->Tela().Configuracao.IdTransmissor, c->Tela().edt_IDEMPREGADO.Text);
  EXPECT_EQ(c->Tela().Configuracao.UF, "MG");
  EXPECT_EQ(c->Tela().edCPF.Text, c->Tela().edt_CONTATO_CPF.Text);
  EXPECT_EQ(c->Tela().edt_CONTATO_TELEFONE.Text.find('-'), std::string::npos);
  EXPECT_EQ(c->Tela().LabelSchemas, "Schemas na pasta:" + testenv::schemasDir());
  EXPECT_EQ(c->mPathSalvarArquivos, firma1 + "/DocseSocial");
  EXPECT_EQ(c->sXmlEnvio, pastas.Dados + "xmlcons.xml");
  EXPECT_TRUE(c->Tela().cbS1010.Enabled);
  EXPECT_FALSE(c->Tela().btnProcessaRetorno.Visible);
}

TEST_F(ControladorDemo, BlankTableValidityStartsIn2016AndProductionFollowsTheCompanyFlag) {
  // This is an empty masked date, with separators and no digits. It has to count as no date,
  // giving 2016-01 instead of the 2018-01 that the demo's own value gives in the test above.
  AlteraDados("EDINI_TAB", "  /  -  ");
  AlteraDados("ESOCIAL", "P");
  ASSERT_TRUE(Abre());
  EXPECT_EQ(c->Tela().edt_INI_VALIDAD_TABELAS.Text, "2016-01");
  EXPECT_EQ(c->Tela().StatusBar1[6], "Ambiente Produção/Real");
  EXPECT_EQ(c->Contexto.TpAmb, TpTpAmb::taProducao);
}

TEST_F(ControladorDemo, ABranchEstablishmentCannotSendTheHeadOfficesTables) {
  struct Caso {
    std::string cgc, atalho;
    bool filial, s1000;
  };
  // The four digits after the first eight of a CNPJ number the establishment: 12345678 0001 95 is
  // the head office, 12345678 0002 76 a branch. A CPF has eleven digits and no such part, so it
  // must not be taken for a branch. S-1000 is stricter: a branch loses it under shortcut 1 but
  // keeps it under shortcut 0.
  const Caso casos[] = {{"12345678000195", "0", false, true},
                        {"12345678000276", "0", true, true},
                        {"12345678000276", "1", true, false},
                        {"12345678909", "0", false, true}}; // a CPF
  for (const Caso& k : casos) {
    SCOPED_TRACE(k.cgc + " atalho " + k.atalho);
    c.reset(); // releases the lock of the previous round
    c = std::make_unique<TControladorTeste>(porta, relogio, pastas);
    AlteraDados("CGC", k.cgc);
    ASSERT_TRUE(Abre(k.atalho));
    for (const TCheckBox* caixa :
         {&c->Tela().c_Lote_1000, &c->Tela().c_Lote_1030, &c->Tela().c_Lote_1050,
          &c->Tela().cbS1030, &c->Tela().cbS1050, &c->Tela().cbS1070})
      if (caixa != &c->Tela().cbS1030 &&
          caixa != &c->Tela().cbS1050) { // disabled by the form anyway
        // Of the six boxes listed, four reach this check: the three batch boxes and S-1070. Each
        // must be enabled exactly when the establishment is not a branch.
        EXPECT_EQ(caixa->Enabled, !k.filial);
      }
    EXPECT_EQ(c->Tela().cbS1000.Enabled, k.s1000);
  }
}

TEST_F(ControladorDemo, ShortcutCodesChooseTheStartPage) {
  struct Caso {
    std::string atalho;
    int pagina, grupo;
    std::vector<int> abas; // event pages whose headers show
    bool gerar, operacao, painel;
  };
  // The visible pages are collected by walking this list, and vectors compare in order, so the
  // pages of each case below must be written in this same order.
  const std::vector<int> todas = {peTabelas,          peNaoPeriodicos,     pePeriodicos,
                                  peEventoIndividual, peConsultaProtocolo, peExcluiEvento,
                                  peLoteTabelas};
  // The start page and the visible headers are separate results: shortcut 13 starts on peTabelas
  // although only the header of peConsultaProtocolo shows. The three flags are separate as well:
  // 19 hides the generate button but keeps the operation choice enabled, while 12 turns all three
  // off.
  const Caso casos[] = {
      {"0", peTabelas, 0, todas, true, true, true},
      {"", peTabelas, 0, todas, true, true, true},
      {"1", peTabelas, 0, {peTabelas, peConsultaProtocolo, peLoteTabelas}, true, true, true},
      {"2", peNaoPeriodicos, 1, {peNaoPeriodicos, peConsultaProtocolo}, true, true, true},
      {"3", pePeriodicos, 2, {pePeriodicos, peConsultaProtocolo}, true, true, true},
      {"12", peConsultaProtocolo, 0, {peConsultaProtocolo}, false, false, false},
      {"13", peTabelas, 0, {peConsultaProtocolo}, true, true, true},
      {"19", peLoteTabelas, 0, {peConsultaProtocolo, peLoteTabelas}, false, true, true},
      // The individual mode shows its page for the record.
      {"26", peEventoIndividual, 2, {peEventoIndividual, peConsultaProtocolo}, true, true, true},
      {"22", peEventoIndividual, 1, {peEventoIndividual, peConsultaProtocolo}, true, true, true},
      {"25", peEventoIndividual, 0, {peEventoIndividual, peConsultaProtocolo}, true, true, true},
  };
  for (const Caso& k : casos) {
    SCOPED_TRACE("atalho '" + k.atalho + "'");
    c.reset();
    c = std::make_unique<TControladorTeste>(porta, relogio, pastas);
    ASSERT_TRUE(Abre(k.atalho));
    EXPECT_EQ(c->Tela().PagCont_EventosIndex, k.pagina);
    EXPECT_EQ(c->Tela().rdgGrupo.ItemIndex, k.grupo);
    std::vector<int> visiveis;
    for (int i : todas)
      if (c->Tela().PagCont_Eventos[i].TabVisible)
        visiveis.push_back(i);
    EXPECT_EQ(visiveis, k.abas);
    EXPECT_EQ(c->Tela().PageControl1[pgConferencia].TabVisible,
              k.atalho == "0" || k.atalho.empty());
    EXPECT_EQ(c->Tela().btnGerar.Visible, k.gerar);
    EXPECT_EQ(c->Tela().rdgOperacao.Enabled, k.operacao);
    EXPECT_EQ(c->Tela().panel_DadosAdicionais.Visible, k.painel);
    EXPECT_EQ(c->Tela().cbS1010.Enabled, k.atalho == "0" || k.atalho.empty());
  }
}

TEST_F(ControladorDemo, AHistoryShortcutWithAnUnknownRowSaysSo) {
  // The history has no row 999, yet the window still opens: a missing row is a message, not a
  // reason to close. The generate button also stays visible, unlike a shortcut 11 whose row is
  // found.
  ASSERT_TRUE(Abre("81", "999"));
  ASSERT_EQ(porta.Mensagens.size(), 1u);
  EXPECT_EQ(porta.Mensagens[0], "Registro não encontrado :999");
  EXPECT_TRUE(c->Tela().btnGerar.Visible);
  // A key that is not a number reaches the error box and the window stays.
  c.reset();
  // The port outlives the controllers, so messages of the previous round are still in it and would
  // spoil the count below.
  porta.Mensagens.clear();
  c = std::make_unique<TControladorTeste>(porta, relogio, pastas);
  EXPECT_TRUE(Abre("11", "abc"));
  ASSERT_EQ(porta.Mensagens.size(), 1u);
  EXPECT_FALSE(porta.Fechada);
}

// The clerk reads the history's dates as dates, and its receipts and protocols whole.
TEST_F(ControladorDemo, TheHistoryGridShowsDatesAsDayMonthYear) {
  AcrescentaHistorico(7, "1.2.201807.0000000000000000007", "00012");
  {
    // The inner block drops the test's own handle on the table before the controller opens the
    // company. As records count from 1, RecordCount() is also the number of the row just appended.
    auto hist = platform::DbfTable::Open(firma1 + "/ES_HIST");
    platform::DbfRecord r = hist->Read(hist->RecordCount());
    // A day above 12 makes the check meaningful: with day and month swapped, 17/12/2018 could not
    // come out right by chance.
    r.Set("DATA", platform::DbfValue::Date(platform::EncodeDate(2018, 12, 17)));
    hist->Update(r);
  }
  ASSERT_TRUE(Abre("0"));
  const auto& colunas = c->Tela().DBGrid1.Colunas;
  // Gives a column's position, or the number of columns when the name is absent. That is why the
  // position of DATA is asserted to be below the size before it is used as an index.
  const auto coluna = [&](const std::string& nome) {
    return static_cast<std::size_t>(std::find(colunas.begin(), colunas.end(), nome) -
                                    colunas.begin());
  };
  ASSERT_LT(coluna("DATA"), colunas.size());
  EXPECT_EQ(c->Tela().DBGrid1.Linhas.back()[coluna("DATA")], "17/12/2018");
  EXPECT_EQ(c->Tela().DBGrid1.Linhas.back()[coluna("PROTOCOLO")], "1.2.201807.0000000000000000007");
}

TEST_F(ControladorDemo, TheHistoryGivesTheProtocolOfTheStartAndOfAQueryShortcut) {
  AcrescentaHistorico(7, "1.2.201807.0000000000000000007", "00012");
  AcrescentaHistorico(8, "1.2.201807.0000000000000000008", "00013");
  ASSERT_TRUE(Abre("0"));
  // With no key given, the opening takes the newest row: 8 was appended after 7. Row is then 1,
  // the second of the two rows counting from zero.
  EXPECT_EQ(c->Tela().edProtocolo.Text, "1.2.201807.0000000000000000008");
  EXPECT_EQ(c->Tela().DBGrid1.Linhas.size(), 2u);
  EXPECT_EQ(c->Tela().DBGrid1.Row, 1);

  // Shortcut 11 takes the row of its key, and the window only queries it.
  c.reset();
  c = std::make_unique<TControladorTeste>(porta, relogio, pastas);
  // The key is matched against COD_REG, so 7 selects the older row, which the default choice of
  // the last row would have missed.
  ASSERT_TRUE(Abre("11", "7"));
  EXPECT_EQ(c->Tela().edProtocolo.Text, "1.2.201807.0000000000000000007");
  ASSERT_NE(c->RegistroHistoricoAtual(), nullptr);
  EXPECT_EQ(c->RegistroHistoricoAtual()->GetText("REGISTRO"), "00012");
  EXPECT_FALSE(c->Tela().rdgOperacao.Enabled);
  EXPECT_FALSE(c->Tela().btnGerar.Visible);
  EXPECT_TRUE(porta.Mensagens.empty());
}

TEST_F(ControladorDemo, APendingProtocolIsAnnouncedAtTheFirstActivation) {
  AcrescentaHistorico(8, "1.2.201807.0000000000000000008", "00013");
  ASSERT_TRUE(Abre("0"));
  // The flag is set by hand and the field emptied, so the protocol found after FormActivate must
  // have been fetched again from the history and cannot be left over from the opening.
  c->bConsultaProtocoloPendente = true;
  c->Tela().edProtocolo.Text.clear();
  c->FormActivate();
  EXPECT_EQ(c->Tela().edProtocolo.Text, "1.2.201807.0000000000000000008");
  EXPECT_FALSE(c->Tela().btnGerar.Enabled);
  ASSERT_EQ(porta.Mensagens.size(), 1u);
  EXPECT_EQ(porta.Mensagens[0],
            "Favor Consulta Retorno \r\rProtocolo:1.2.201807.0000000000000000008\r"
            "Registro:S-2200\rFuncionário :00013\r\rPara resolver, pressione \"Consulta "
            "Protocolo Lote\" na aba \"Envio Lote/Tabelas\": ele consulta cada protocolo, "
            "oferece reenviar um lote guardado e, quando o eSocial não puder responder, liberar "
            "os registros depois de conferidos no portal do eSocial.");
}

TEST_F(ControladorDemo, ASecondProcessOnTheSameCompanyIsTurnedAway) {
  ASSERT_TRUE(Abre());
  // The rival runs in a real second process. A failed check there would be recorded only in the
  // child's copy of the test, so the child reports through its exit status, with 0 meaning it was
  // refused as expected.
  const pid_t filho = fork();
  ASSERT_GE(filho, 0);
  if (filho == 0) {
    testenv::CorpoDoFilho([&] {
      TPortaTeste p;
      TControladorTeste outro(p, relogio, pastas);
      outro.FormCreate({firma1, "bia", "0", {}});
      const bool aberta = outro.FormShow();
      // A refusal needs all four signs: the window does not open, the port is told to close, there
      // is exactly one message, and it is the lock text. Any other failure to open therefore does
      // not pass as a refusal.
      const bool recusada =
          !aberta && p.Fechada && p.Mensagens.size() == 1 && p.Mensagens[0] == kBloqueio;
      return recusada ? 0 : 1;
    });
  }
  int status = 0;
  waitpid(filho, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

  // Closing the window releases the company.
  c->FormClose();
  TPortaTeste p;
  TControladorTeste depois(p, relogio, pastas);
  depois.FormCreate({firma1, "bia", "0", {}});
  // The first controller still exists at this point, so it must be FormClose, and not its
  // destructor, that released the company.
  EXPECT_TRUE(depois.AbreEmpresa());
  EXPECT_TRUE(p.Mensagens.empty());
}

TEST_F(ControladorDemo, HistoryShortcutsNeedNoLock) {
  ASSERT_TRUE(Abre());
  TPortaTeste p;
  // The first controller still holds the company here. Shortcut 81 opens it all the same, for
  // another user, and the key that matches no row does not affect AbreEmpresa.
  TControladorTeste consulta(p, relogio, pastas);
  consulta.FormCreate({firma1, "bia", "81", {"999"}});
  EXPECT_TRUE(consulta.AbreEmpresa());
}

TEST_F(ControladorDemo, ACompanyFolderWithoutItsTablesClosesTheWindow) {
  fs::create_directories(dir / "vazia");
  c->FormCreate({(dir / "vazia").string(), "ana", "0", {}});
  // The system root is the folder's parent, which holds no control table.
  EXPECT_EQ(c->mPathSistema, dir.path().string() + "/");
  EXPECT_EQ(c->DM.sNomeCopia, "");
  // Only what FormShow reports is to be counted, so anything FormCreate may have said about the
  // missing tables is discarded first.
  porta.Mensagens.clear();
  EXPECT_FALSE(c->FormShow());
  EXPECT_TRUE(porta.Fechada);
  ASSERT_EQ(porta.Mensagens.size(), 1u);
  // Finding the text at position 0 means the message starts with it; what follows the heading is
  // not checked.
  EXPECT_EQ(porta.Mensagens[0].rfind("Situação Atípica encontrado no Sistema\r\r\r", 0), 0u);
}

TEST_F(ControladorDemo, AShortcutThatIsNotANumberStopsCreationBeforeTheFolder) {
  c->FormCreate({firma1, "ana", "x1", {}});
  ASSERT_EQ(porta.Mensagens.size(), 1u);
  EXPECT_EQ(c->mDiretorio_Empresa, "");
  // The panel still holds its initial label instead of "ana", which shows that creation stopped
  // before it recorded the user as well as before the folder.
  EXPECT_EQ(c->Tela().StatusBar1[2], "Usuário");
}

TEST_F(ControladorDemo, ClosingDeletesTheWorkFilesAndPageFourRenamesTheButton) {
  ASSERT_TRUE(Abre());
  testenv::writeFile(c->sXmlEnvio, "<a/>");
  testenv::writeFile(c->sXmlRetorno, "<b/>");
  // Setting the index does not raise the page's event here, so the test calls PageControl1Change
  // itself after each change. The caption must be checked in both directions, since leaving the
  // query page has to restore it.
  c->Tela().PageControl1Index = pgConsultaStatus;
  c->PageControl1Change();
  EXPECT_EQ(c->Tela().btnGerar.Caption, "Consultar Protocolo");
  c->Tela().PageControl1Index = pgConferencia;
  c->PageControl1Change();
  EXPECT_EQ(c->Tela().btnGerar.Caption, "Gerar Arquivos e Enviar");
  EXPECT_FALSE(c->Tela().DBGrid1.Colunas.empty());
  c->FormClose();
  EXPECT_FALSE(fs::exists(c->sXmlEnvio));
  EXPECT_FALSE(fs::exists(c->sXmlRetorno));
  EXPECT_TRUE(c->FormKeyDown(27));
  EXPECT_FALSE(c->FormKeyDown(13));
}

// Names built from the company table or from an answer stay inside the files folder: a hostile
// CNPJ or protocol deletes or moves nothing outside it, and a punctuated CNPJ names the folder
// of its digits.
TEST_F(ControladorDemo, HostileCnpjOrProtocolTouchesNothingOutsideTheFilesFolder) {
  ASSERT_TRUE(Abre());
  const fs::path docs = c->mPathSalvarArquivos;
  fs::create_directories(docs);
  const fs::path demo = fs::path(firma1).parent_path();
  // These are places where an unchecked name would land. The files folder is DocseSocial inside
  // the company folder, so "../../x" would resolve to x beside the company folder and ".." to the
  // company folder itself; both are listed with an a.xml inside.
  const std::vector<fs::path> fora = {dir / "a.xml", demo / "a.xml", demo / "x" / "a.xml",
                                      fs::path(firma1) / "a.xml", dir / "x" / "a.xml"};
  // The value with a zero byte is given its length, 8, because the constructor would otherwise
  // stop at that byte and keep only "1". The two plain 200-character runs, of dots and of nines,
  // try names of unusual length.
  const std::string valores[] = {"../../x",
                                 "..",
                                 "/",
                                 "../../../x",
                                 std::string("1\0/../..", 8),
                                 std::string(200, '.') + "/x",
                                 [] {
                                   std::string s;
                                   // Sixty-seven steps of three characters give 201 characters.
                                   // Climbing past the root stays at the root, so such a path
                                   // would end at the top of the file system.
                                   for (int i = 0; i < 67; ++i)
                                     s += "../";
                                   return s;
                                 }(),
                                 std::string(200, '9')};
  // The process number ties the text to this run, so a file that was replaced or left by another
  // run is told apart from one that was never touched.
  const std::string sentinela = "<sentinela " + std::to_string(getpid()) + "/>";
  for (const std::string& valor : valores) {
    SCOPED_TRACE(valor);
    for (const fs::path& p : fora) {
      fs::create_directories(p.parent_path());
      testenv::writeFile(p, sentinela);
    }
    testenv::writeFile(docs / "trabalho.xml", "<t/>");
    // The identifier names the subfolder to clean, while files directly in the files folder are
    // cleaned too. Checking that trabalho.xml is gone shows that a bad identifier does not simply
    // stop the cleaning.
    c->Tela().edt_IDEMPREGADO.Text = valor;
    c->ApagaArquivosTrabalho();
    EXPECT_FALSE(fs::exists(docs / "trabalho.xml"));

    testenv::writeFile(docs / "lote.xml", "<l/>");
    c->MoveArquivosLote(valor);
    EXPECT_FALSE(fs::exists(docs / "lote.xml"));
    for (const fs::path& p : fora) {
      ASSERT_TRUE(fs::exists(p)) << p << " was deleted";
      EXPECT_EQ(testenv::readFile(p), sentinela) << p;
      fs::remove(p);
    }
  }
  // Each of the eight values must leave its own lote.xml under Logsxml. If two values were reduced
  // to the same destination, the later file would replace the earlier one and the count would fall
  // below eight.
  std::size_t arquivados = 0;
  for (const auto& e : fs::recursive_directory_iterator(docs / "Logsxml"))
    arquivados += e.path().filename() == "lote.xml";
  EXPECT_EQ(arquivados, std::size(valores));

  fs::create_directories(docs / "11222333000181");
  testenv::writeFile(docs / "11222333000181" / "velho.xml", "<v/>");
  c->Tela().edt_IDEMPREGADO.Text = "11.222.333/0001-81";
  c->ApagaArquivosTrabalho();
  EXPECT_FALSE(fs::exists(docs / "11222333000181" / "velho.xml"));
}

TEST_F(ControladorDemo, FirstActivationHappensOnce) {
  ASSERT_TRUE(Abre());
  c->FormActivate();
  EXPECT_FALSE(c->bPrimeira);
  EXPECT_EQ(c->DM.sNomeTabelaDocumento, "ES_HIST_VN018");
  // Emptied by hand so that a second run of the first-activation work would show: it would put
  // ES_HIST_VN018 back.
  c->DM.sNomeTabelaDocumento.clear();
  c->FormActivate();
  EXPECT_EQ(c->DM.sNomeTabelaDocumento, "");
}

TEST_F(ControladorDemo, SettingsAreSavedOwnerOnlyAndReadBack) {
  ASSERT_TRUE(Abre());
  c->Tela().Configuracao.UF = "SP";
  c->Tela().Configuracao.Senha = "abc123";
  c->Button1Click();
  // The comparison is for equality, so any right for group or others fails it, as does a missing
  // owner right. The mask leaves out the special bits beyond the ordinary permissions.
  EXPECT_EQ((fs::status(pastas.ArquivoIni).permissions() & fs::perms::all),
            fs::perms::owner_read | fs::perms::owner_write);
  TPortaTeste p;
  TControladorTeste outro(p, relogio, pastas);
  // The first controller must go before the second opens the same company, because it still holds
  // the lock.
  c.reset();
  outro.FormCreate({firma1, "ana", "0", {}});
  ASSERT_TRUE(outro.AbreEmpresa());
  EXPECT_EQ(outro.Tela().Configuracao.UF, "SP");
  EXPECT_EQ(outro.Tela().Configuracao.Senha, "abc123");
  // The password reads back whole above although its text is nowhere in the file, so it is stored
  // in a converted form. Saving and loading must keep applying matching conversions.
  EXPECT_EQ(testenv::readFile(pastas.ArquivoIni).find("abc123"), std::string::npos);
}

TEST_F(ControladorDemo, TheCompanysCertificateAndServiceListComeFromItsSettings) {
  const auto& certs = testenv::Certs();
  const fs::path servicos = dir / "servicos.ini";
  // The demo company runs in the restricted test environment, and the sending address expected
  // further down is the one written in this section.
  testenv::writeFile(servicos, "[eSocial_H]\r\nEnviarLoteEventos=https://127.0.0.1:9/envio\r\n"
                               "ConsultarLoteEventos=https://127.0.0.1:9/consulta\r\n");
  ASSERT_TRUE(Abre());
  c->Tela().Configuracao.DiretorioCertificado = certs.companyPfx.string();
  c->Tela().Configuracao.Senha = certs.password;
  c->Tela().Configuracao.ArquivoServicos = servicos.string();
  c->Tela().Configuracao.CABundle = certs.caCertPem.string();
  c->Button1Click();
  EXPECT_EQ(testenv::readFile(pastas.ArquivoIni).find(certs.password), std::string::npos);

  // A later run reads them back and sets the component up with them.
  c.reset();
  c = std::make_unique<TControladorTeste>(porta, relogio, pastas);
  porta.Mensagens.clear();
  ASSERT_TRUE(Abre());
  EXPECT_TRUE(porta.Mensagens.empty()) << porta.Mensagens.front();
  auto& conf = c->ZEVeeSocial1.Configuracoes();
  EXPECT_EQ(conf.Arquivos().IniServicos(), servicos.string());
  EXPECT_EQ(conf.WebServices().CABundle(), certs.caCertPem.string());
  // Both variables are filled in by the call; only the address is checked.
  double versao = 0;
  std::string url;
  c->ZEVeeSocial1.LerServicoDeParams(TLayOut::LayEnvioLoteEventos, versao, url);
  EXPECT_EQ(url, "https://127.0.0.1:9/envio");

  // Reading the certificate reports its CNPJ and makes it the transmitter, replacing the company's
  // own identifier that the opening had put there.
  c->BitBtn2Click();
  ASSERT_EQ(porta.Mensagens.size(), 1u);
  EXPECT_NE(porta.Mensagens[0].find("CNPJ:11222333000181"), std::string::npos);
  EXPECT_EQ(c->Tela().Configuracao.IdTransmissor, "11222333000181");
}

TEST(ControladorAguarde, ShowingClearsTheStopRequestAndFecharSetsIt) {
  TPortaTeste porta;
  TRelogioTeste relogio(0);
  TControladorTeste c(porta, relogio, {});
  // Starts with a stop request left from an earlier run. If showing the window did not clear it,
  // the next query would end before it began.
  c.Tela().frmAguarde.bSairConsulta = true;
  c.MostraJanelaAguarde(false);
  EXPECT_FALSE(c.SairConsulta());
  EXPECT_TRUE(porta.Aguarde.Visible);
  EXPECT_FALSE(porta.Aguarde.btnFechar.Enabled);
  c.AdicionaAguarde("Validando campos");
  // The hook runs while Bombeia processes events, which stands for a user pressing Fechar in the
  // middle of a long run. The request is therefore seen only after a pump, so long loops have to
  // pump and then ask SairConsulta.
  porta.AoBombear = [&] { c.Tela().frmAguarde.btnFecharClick(); };
  c.Bombeia();
  EXPECT_TRUE(c.SairConsulta());
  EXPECT_FALSE(c.Tela().frmAguarde.Visible);
  EXPECT_EQ(porta.LinhasAguarde, std::vector<std::string>{"Validando campos"});
}

TEST(ControladorContexto, BuildersShareTheWindowsRunStateAndComponent) {
  TPortaTeste porta;
  TRelogioTeste relogio(0);
  TControladorTeste c(porta, relogio, {});
  EXPECT_EQ(c.Contexto.Componente, &c.ZEVeeSocial1);
  // These window fields are visible in the context before any synchronisation, so they are shared
  // and not copied. The controls set further down are different: their values reach the context
  // through SincronizaContexto.
  c.i_TIPO_REG = 52;
  c.sTipoTrabalhador = "F";
  c.eMostraMsgAguarde = true;
  EXPECT_EQ(c.Contexto.i_TIPO_REG, 52);
  EXPECT_EQ(c.Contexto.sTipoTrabalhador, "F");
  c.Tela().rdgOperacao.ItemIndex = 2;
  c.Tela().chb_Retificacao.Checked = true;
  c.Tela().edRecibo.Text = "1.2.3";
  c.Tela().check_Somente_Validar.Checked = true;
  c.SincronizaContexto();
  EXPECT_TRUE(c.Contexto.Exclusao());
  EXPECT_TRUE(c.Contexto.Retificacao);
  EXPECT_EQ(c.Contexto.Recibo, "1.2.3");
  // Set after the synchronisation and still present in the waiting line, so the event code is
  // shared in the same way.
  c.sEvento_Codigo = "S-1000";
  c.Contexto.MostraAguarde();
  ASSERT_EQ(porta.LinhasAguarde.size(), 1u);
  EXPECT_EQ(porta.LinhasAguarde[0].rfind("Validando  Evento:S-1000", 0), 0u)
      << porta.LinhasAguarde[0];
}

// Every control and window field a builder reads reaches the builders' context: each is set to
// a value other than its start, and found there after one synchronisation.
TEST(ControladorContexto, EveryControlTheBuildersReadIsCopied) {
  TPortaTeste porta;
  TRelogioTeste relogio(0);
  TControladorTeste c(porta, relogio, {});
  TContextoBuilder& x = c.Contexto;
  c.dDataInicio_eSocial_NaoPeriodicos = platform::EncodeDate(2018, 1, 10);
  c.dDataInicioPeriodicos = platform::EncodeDate(2018, 4, 1);
  c.Tela().rdgOperacao.ItemIndex = 1;
  c.Tela().rdgGrupo.ItemIndex = 2;
  c.Tela().chb_Retificacao.Checked = true;
  c.Tela().edRecibo.Text = "1.2.0000000000000000001";
  c.Tela().check_Somente_Validar.Checked = true;
  c.Tela().edt_IDEMPREGADO.Text = "12345678000195";
  c.Tela().edt_MES_FOLHA.Text = "2018-08";
  c.Tela().edt_EMPRESANOME.Text = "Empresa";
  c.Tela().edt_CONTATO_NOME.Text = "Nome";
  c.Tela().edt_CONTATO_CPF.Text = "52998224725";
  c.Tela().edt_CONTATO_TELEFONE.Text = "3534219000";
  c.Tela().edt_CONTATO_CELULAR.Text = "35999990000";
  c.Tela().edt_CONTATO_EMAIL.Text = "a@b.example";
  c.Tela().edt_INI_VALIDAD_TABELAS.Text = "2018-01";
  // The context receives the text of the chosen item, not its index, as the comparison with
  // Items[0] below shows.
  c.Tela().cbEvento.ItemIndex = 0;
  c.Tela().edRetificador.Text = "1.2.0000000000000000002";
  c.Tela().edCPF.Text = "11144477735";
  c.Tela().edNIS.Text = "12056789017";
  // These two boxes start ticked, so they are cleared here while the others are ticked; a value
  // equal to its start would not prove that it was copied.
  c.Tela().cb_Renum.Checked = false;
  c.Tela().cb_Pgto.Checked = false;
  c.Tela().cb_AqProd.Checked = true;
  c.Tela().cb_ComProd.Checked = true;
  c.Tela().cb_ContratAvNP.Checked = true;
  c.Tela().cb_Deso_Simples.Checked = true;
  c.Tela().cb_Sem_Movim.Checked = true;
  c.Tela().edt_Mes_sem_Movimento.Text = "2018-06";
  c.SincronizaContexto();

  EXPECT_EQ(x.dDataInicio_eSocial_NaoPeriodicos, platform::EncodeDate(2018, 1, 10));
  EXPECT_EQ(x.dDataInicioPeriodicos, platform::EncodeDate(2018, 4, 1));
  EXPECT_EQ(x.IndiceOperacao, 1);
  EXPECT_EQ(x.rdgGrupo, 2);
  EXPECT_TRUE(x.Retificacao);
  EXPECT_EQ(x.Recibo, "1.2.0000000000000000001");
  EXPECT_TRUE(x.SomenteValidar);
  EXPECT_EQ(x.IdEmpregador, "12345678000195");
  EXPECT_EQ(x.MesFolha, "2018-08");
  // The company page is optional in the context, so its presence is asserted before the lines
  // below read through it.
  ASSERT_TRUE(x.AbaEmpresa);
  EXPECT_EQ(x.AbaEmpresa->EMPRESANOME, "Empresa");
  EXPECT_EQ(x.AbaEmpresa->CONTATO_NOME, "Nome");
  EXPECT_EQ(x.AbaEmpresa->CONTATO_CPF, "52998224725");
  EXPECT_EQ(x.AbaEmpresa->CONTATO_TELEFONE, "3534219000");
  EXPECT_EQ(x.AbaEmpresa->CONTATO_CELULAR, "35999990000");
  EXPECT_EQ(x.AbaEmpresa->CONTATO_EMAIL, "a@b.example");
  EXPECT_EQ(x.AbaEmpresa->INI_VALIDAD_TABELAS, "2018-01");
  // The same start date reaches the builders twice, in the context itself and in the company page,
  // and both have to agree.
  EXPECT_EQ(x.AbaEmpresa->DataInicioNaoPeriodicos, platform::EncodeDate(2018, 1, 10));
  EXPECT_EQ(x.cbEvento, c.Tela().cbEvento.Items[0]);
  EXPECT_EQ(x.edRetificador, "1.2.0000000000000000002");
  EXPECT_EQ(x.edCPF, "11144477735");
  EXPECT_EQ(x.edNIS, "12056789017");
  EXPECT_FALSE(x.cb_Renum);
  EXPECT_FALSE(x.cb_Pgto);
  EXPECT_TRUE(x.cb_AqProd);
  EXPECT_TRUE(x.cb_ComProd);
  EXPECT_TRUE(x.cb_ContratAvNP);
  EXPECT_TRUE(x.cb_Deso_Simples);
  EXPECT_TRUE(x.cb_Sem_Movim);
  EXPECT_EQ(x.edt_Mes_sem_Movimento, "2018-06");
  // The exclusion choice offers the intermittent call.
  EXPECT_NE(std::find(c.Tela().cbEvento.Items.begin(), c.Tela().cbEvento.Items.end(), "S2260"),
            c.Tela().cbEvento.Items.end());
}

} // namespace
