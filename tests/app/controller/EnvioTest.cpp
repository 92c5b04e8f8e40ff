// "Gerar Arquivos e Enviar" end to end on the demo company: the events are built, signed and
// validated, sent over TLS with the company certificate to the local eSocial test service,
// queried until processed, and recorded in the history, which python3-dbf reads back.

#include "app/controller/EnvioFixture.h"

#include "platform/DbfQuery.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

namespace fs = std::filesystem;

namespace {

std::vector<std::string> Arquivos(const fs::path& pasta) {
  std::vector<std::string> nomes;
  if (fs::is_directory(pasta))
    for (const auto& e : fs::directory_iterator(pasta))
      if (e.is_regular_file())
        nomes.push_back(e.path().filename().string());
  std::sort(nomes.begin(), nomes.end());
  return nomes;
}

bool Algum(const std::vector<std::string>& nomes, const std::string& padrao) {
  const std::regex r(padrao);
  return std::any_of(nomes.begin(), nomes.end(),
                     [&](const std::string& n) { return std::regex_match(n, r); });
}

class Envio : public testing::Test, public EnvioFixture {
protected:
  // Ticks the one box and presses the button.
  void Gera(TCheckBox TTelaPrincipal::*caixa) {
    (c->Tela().*caixa).Checked = true;
    porta.LinhasAguarde.clear();
    c->btnGerarClick();
    (c->Tela().*caixa).Checked = false;
  }
  std::string UltimaLinha() const { return porta.LinhasAguarde.back(); }
};

TEST_F(Envio, EmployerTablesSentQueriedAndRecordedInTheHistory) {
  c->Tela().edt_EMPRESANOME.Text = "NOME DA ABA EMPRESA";
  Gera(&TTelaPrincipal::cbS1000);
  ASSERT_TRUE(porta.Mensagens.empty()) << porta.Mensagens.front();
  EXPECT_NE(testenv::readFile(Trocas() / "mensagens" / "0001-eseEnvioLote.xml")
                .find("<nmRazao>NOME DA ABA EMPRESA</nmRazao>"),
            std::string::npos)
      << "the employer's name is the company tab's";
  EXPECT_EQ(UltimaLinha(), "Geração Finalizada.");
  EXPECT_EQ(c->sCodRetorno_ConsultaProtocolo, 201);
  EXPECT_EQ(c->Tela().mmoRet.Lines.front(), "Código Retorno: 201");
  EXPECT_EQ(c->Tela().mmoRet.Lines[3], " - TpInsc: tiCNPJ");
  // One second before generating, then one answer 101 and the result two seconds later.
  EXPECT_EQ(relogio.Pausas, (std::vector<int>{1000, 2000}));
  EXPECT_NE(testenv::readFile(Trocas() / "mensagens" / "0001-eseEnvioLote.xml")
                .find("<envioLoteEventos grupo=\"1\">"),
            std::string::npos)
      << "employer tables go as group 1";
  const std::string protocolo1 = c->Tela().edProtocolo.Text;
  ASSERT_GE(protocolo1.size(), 15u);

  Gera(&TTelaPrincipal::cbS1005);
  EXPECT_EQ(UltimaLinha(), "Geração Finalizada.");
  const std::string protocolo2 = c->Tela().edProtocolo.Text;
  Gera(&TTelaPrincipal::cbS1020);
  EXPECT_EQ(UltimaLinha(), "Geração Finalizada.");

  // The employer again (its removal box builds it even when it is linked already): its
  // back-link moves to the newest row.
  c->Tela().chkS1000Excluir.Checked = true;
  Gera(&TTelaPrincipal::cbS1000);
  EXPECT_EQ(UltimaLinha(), "Geração Finalizada.");
  ASSERT_TRUE(porta.Mensagens.empty()) << porta.Mensagens.front();

  const auto hist = LeTabela("ES_HIST", {"COD_REG", "EVENTO", "TIPO_REG", "REGISTRO", "OPCAO",
                                         "PROTOCOLO", "NR_RECIBO", "COD_RET", "DESCRICAO", "HORA"});
  ASSERT_EQ(hist.size(), 6u);
  const std::vector<std::tuple<std::string, std::string, std::string, std::string>> esperado = {
      {"S-1000", "56", "1", "1"}, {"S-1005", "57", "1", "1"}, {"S-1005", "57", "2", "1"},
      {"S-1020", "47", "1", "1"}, {"S-1020", "47", "2", "1"}, {"S-1000", "56", "1", "1"}};
  std::set<std::string> recibos;
  for (std::size_t i = 0; i < hist.size(); ++i) {
    SCOPED_TRACE(i);
    const auto& h = hist[i];
    EXPECT_EQ(h.at("COD_REG"), std::to_string(i + 1));
    EXPECT_EQ(std::make_tuple(h.at("EVENTO"), h.at("TIPO_REG"), h.at("REGISTRO"), h.at("OPCAO")),
              esperado[i]);
    EXPECT_EQ(h.at("COD_RET"), "201");
    EXPECT_EQ(h.at("DESCRICAO"), "Sucesso.");
    EXPECT_TRUE(std::regex_match(h.at("HORA"), std::regex(R"(\d\d:\d\d:\d\d)"))) << h.at("HORA");
    EXPECT_TRUE(std::regex_match(h.at("NR_RECIBO"), std::regex(R"(1\.2\.\d{19})")))
        << h.at("NR_RECIBO");
    recibos.insert(h.at("NR_RECIBO"));
  }
  EXPECT_EQ(recibos.size(), 6u) << "each row holds its own event's receipt";
  EXPECT_EQ(hist[0].at("PROTOCOLO"), protocolo1);
  EXPECT_EQ(hist[1].at("PROTOCOLO"), protocolo2);
  EXPECT_EQ(hist[2].at("PROTOCOLO"), protocolo2);

  // Each history row keeps its event's identifier beside it.
  const auto ids = LeTabela(TDMeSocial::kTabelaIds, {"COD_REG", "NR_ID"});
  ASSERT_EQ(ids.size(), 6u);
  for (const auto& id : ids)
    EXPECT_TRUE(std::regex_match(id.at("NR_ID"), std::regex(R"(ID1\d{33})"))) << id.at("NR_ID");

  // Back-links: each record on its newest row.
  EXPECT_EQ(LeTabela("ES_1000", {"CDES_REG"})[0].at("CDES_REG"), "6");
  const auto estab = LeTabela("ES_1005", {"CDES_REG"});
  EXPECT_EQ(estab[0].at("CDES_REG"), "2");
  EXPECT_EQ(estab[1].at("CDES_REG"), "3");
  const auto lot = LeTabela("ES_1020", {"CDES_REG"});
  EXPECT_EQ(lot[0].at("CDES_REG"), "4");
  EXPECT_EQ(lot[1].at("CDES_REG"), "5");

  // The batch's files are filed under the last 15 characters of its protocol; the query
  // requests are not kept, and nothing is left in the save folder.
  const auto filed = Arquivos(Pasta("Logsxml/" + protocolo2.substr(protocolo2.size() - 15)));
  EXPECT_TRUE(Algum(filed, R"(\d{14}-env-lot(-\d+)?\.xml)")) << testing::PrintToString(filed);
  EXPECT_TRUE(Algum(filed, R"(\d{14}-rec(-\d+)?\.xml)"));
  EXPECT_TRUE(Algum(filed, R"(.+-\d{14}-sit(-\d+)?\.xml)"));
  EXPECT_TRUE(Algum(filed, R"(\d+-S-1005-\d+\.xml)"));
  EXPECT_FALSE(Algum(filed, R"(.*-ped-sit.*)"));
  EXPECT_TRUE(Arquivos(Pasta()).empty());
  EXPECT_TRUE(Arquivos(Pasta(c->Tela().edt_IDEMPREGADO.Text)).empty());

  // The display: the query answer's tree, the work files owner-only.
  ASSERT_FALSE(c->Tela().TreeView_Retorno.Items.empty());
  EXPECT_EQ(c->Tela().TreeView_Retorno.Items[0].Texto, "eSocial");
  EXPECT_EQ(c->Tela().TreeView_Retorno.Items[0].Filhos[0].Texto,
            "[xmlns = \"http://www.esocial.gov.br/schema/lote/eventos/envio/retornoProcessamento/"
            "v1_3_0\"]");
  EXPECT_EQ(fs::status(c->sXmlRetorno).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_TRUE(fs::exists(c->ArquivoTroca("envio.xml")));
}

TEST_F(Envio, AValidationMessageStopsTheSendBeforeAnythingIsGenerated) {
  c->Tela().edt_EMPRESA_CNAE.Text = " ";
  c->Tela().edt_IDEMPREGADO.Text.clear();
  Gera(&TTelaPrincipal::cbS1000);
  EXPECT_EQ(c->memo_Validacoes(), (std::vector<std::string>{"", "CNAE não informado", "",
                                                            "Inscrição(CNPJ) não informado"}))
      << "the employer number is checked once";
  EXPECT_TRUE(c->DM.vt_esENVIO().empty());
  EXPECT_EQ(porta.LinhasAguarde.back(), "Não enviado, favor verificar o motivo");
  EXPECT_EQ(porta.LinhasAguarde[porta.LinhasAguarde.size() - 2], "Favor verificar as Validações.");
  EXPECT_EQ(porta.Paginas.back(), pgValidacoes);
  EXPECT_TRUE(servico.Respostas().empty());
  EXPECT_TRUE(c->Tela().btnGerar.Enabled);
}

TEST_F(Envio, ValidatingOnlyBuildsSignsAndValidatesButSendsNothing) {
  c->Tela().check_Somente_Validar.Checked = true;
  Gera(&TTelaPrincipal::cbS1005);
  EXPECT_EQ(porta.LinhasAguarde.back(), "Simulação sem enviar selecionado.");
  EXPECT_TRUE(porta.Mensagens.empty());
  EXPECT_TRUE(servico.Respostas().empty());
  // Both events were saved, then dropped: what was validated is on disk, not in memory.
  std::vector<std::string> salvos;
  for (const auto& e : fs::recursive_directory_iterator(Pasta()))
    if (e.is_regular_file() &&
        std::regex_match(e.path().filename().string(), std::regex(R"(\d+-S-1005-\d+\.xml)")))
      salvos.push_back(e.path().filename().string());
  EXPECT_EQ(salvos.size(), 2u) << testing::PrintToString(salvos);
  EXPECT_EQ(c->ZEVeeSocial1.Eventos().Count(), 0u);
  EXPECT_TRUE(c->Despachante.EventosDoEnvio().empty());
  for (const TvtEnvio& v : c->DM.vt_esENVIO())
    EXPECT_EQ(v.NR_ID.size(), 36u);
  EXPECT_TRUE(LeTabela("ES_HIST", {"COD_REG"}).empty());
  EXPECT_EQ(std::count_if(
                porta.LinhasAguarde.begin(), porta.LinhasAguarde.end(),
                [](const std::string& l) { return l.starts_with("Validando  Evento:S-1005 "); }),
            2)
      << "every establishment writes its progress line";
}

TEST_F(Envio, NoEventToSend) {
  platform::DbfTable& empregador = c->DM.Tabela("ES_1000");
  platform::DbfRecord r = empregador.Read(1);
  r.SetInteger("CDES_REG", 9);
  empregador.Update(r);
  Gera(&TTelaPrincipal::cbS1000);
  EXPECT_NE(std::find(porta.LinhasAguarde.begin(), porta.LinhasAguarde.end(),
                      "Evento 1000 sem registros informados"),
            porta.LinhasAguarde.end());
  EXPECT_NE(std::find(porta.LinhasAguarde.begin(), porta.LinhasAguarde.end(),
                      ">>> Sem Eventos para Enviar <<<"),
            porta.LinhasAguarde.end());
  EXPECT_EQ(porta.LinhasAguarde.back(), "Não enviado, favor verificar o motivo");
}

// The service failed after the batch was posted: it may hold it, so nothing is recorded as
// sent, but the batch stays kept and its record pending, named as such, never "try again".
TEST_F(Envio, AServiceFailureAfterThePostLeavesTheBatchKeptAndItsRecordPending) {
  servico.Forma("falha-500");
  Gera(&TTelaPrincipal::cbS1000);
  ASSERT_EQ(porta.Mensagens.size(), 1u);
  EXPECT_NE(porta.Mensagens[0].find("WebService"), std::string::npos) << porta.Mensagens[0];
  EXPECT_NE(porta.Mensagens[0].find("o lote pode ter sido recebido"), std::string::npos)
      << porta.Mensagens[0];
  const auto& l = porta.LinhasAguarde;
  ASSERT_GE(l.size(), 3u);
  EXPECT_EQ(l[l.size() - 3], "Enviado sem resposta do eSocial: o lote fica guardado.");
  EXPECT_EQ(l.back(), "   (lote sem resposta do eSocial)");
  EXPECT_TRUE(LeTabela("ES_HIST", {"COD_REG"}).empty());
  EXPECT_EQ(LeTabela("ES_1000", {"CDES_REG"})[0].at("CDES_REG"), "") << "not linked";
  ASSERT_EQ(c->DM.LotesGuardados().size(), 1u);
  EXPECT_TRUE(c->DM.RegistroPendente(56, "1", "2018-07"));
  // Held at once, as a restart would hold them, until the kept batch is settled.
  EXPECT_FALSE(c->Tela().btnGerar.Enabled);
  EXPECT_FALSE(c->Tela().Bnt_Lote_Tabelas.Enabled);
  EXPECT_EQ(c->Tela().StatusBar1[1].rfind("Envios suspensos: use ", 0), 0u)
      << c->Tela().StatusBar1[1];
}

// A batch that cannot be signed ends the run before anything is sent, as the service's
// failure does; the next send starts from nothing of it.
TEST_F(Envio, ASigningFailureEndsTheRunAndTheNextSendStartsClean) {
  c->ZEVeeSocial1.Configuracoes().Certificados().SetSenha("nao-e-a-senha");
  Gera(&TTelaPrincipal::cbS1005);
  ASSERT_EQ(porta.Mensagens.size(), 1u);
  EXPECT_NE(porta.Mensagens[0].find("Senha informada"), std::string::npos) << porta.Mensagens[0];
  EXPECT_EQ(porta.LinhasAguarde.back(), "Não enviado, favor verificar o motivo");
  EXPECT_TRUE(servico.Respostas().empty());
  EXPECT_TRUE(LeTabela("ES_HIST", {"COD_REG"}).empty());
  EXPECT_TRUE(c->Tela().btnGerar.Enabled);

  porta.Mensagens.clear();
  c->ZEVeeSocial1.Configuracoes().Certificados().SetSenha(certs.password);
  Gera(&TTelaPrincipal::cbS1005);
  ASSERT_TRUE(porta.Mensagens.empty()) << porta.Mensagens.front();
  EXPECT_EQ(UltimaLinha(), "Geração Finalizada.");
  EXPECT_EQ(c->ZEVeeSocial1.Eventos().Count(), 0u);
  const auto hist = LeTabela("ES_HIST", {"EVENTO", "NR_RECIBO"});
  ASSERT_EQ(hist.size(), 2u) << "the failed part is not sent again with the next";
  for (const auto& h : hist) {
    EXPECT_EQ(h.at("EVENTO"), "S-1005");
    EXPECT_FALSE(h.at("NR_RECIBO").empty());
  }
}

} // namespace

namespace {

// A click the window queued while the run waited on the service (a double click on a query's
// button) is taken before the run lets go: the last pump comes after the run's last line, the
// run still holding.
TEST_F(Envio, AClickQueuedDuringTheLastWaitStartsNoSecondRun) {
  std::size_t linhas = 0;
  bool segura = false;
  porta.AoBombear = [&] {
    linhas = c->Tela().frmAguarde.Memo1.Lines.size();
    segura = c->EmExecucao();
    c->BtnConsultaProtocoloClick();
  };
  Gera(&TTelaPrincipal::cbS1000);
  porta.AoBombear = nullptr;
  EXPECT_TRUE(segura);
  EXPECT_EQ(linhas, c->Tela().frmAguarde.Memo1.Lines.size());
  EXPECT_EQ(UltimaLinha(), "Geração Finalizada.") << "no second run wrote after it";
}

// The send pumps the window's events: whatever arrives then starts nothing, and a close
// confirmed there waits for the run to stop after the send's answer is recorded.
TEST_F(Envio, DuringASendNothingStartsAgainAndClosingWaitsForASafePoint) {
  bool feito = false;
  porta.AoBombear = [&] {
    if (feito || c->Tela().edProtocolo.Text.empty())
      return;
    feito = true;
    EXPECT_TRUE(c->EmExecucao());
    c->btnGerarClick();
    c->Bnt_Lote_TabelasClick();
    c->btn_Consulta_Protocolo_loteClick();
    c->BtnConsultaProtocoloClick();
    c->Btn2_ConsultaprotocoloClick();
    porta.Respostas.push_back(true);
    EXPECT_TRUE(c->FormKeyDown(27));
    EXPECT_FALSE(porta.Fechada) << "not while the run goes on";
  };
  Gera(&TTelaPrincipal::cbS1000);
  porta.AoBombear = nullptr;
  ASSERT_TRUE(feito);
  EXPECT_FALSE(c->EmExecucao());
  EXPECT_TRUE(porta.Fechada);
  EXPECT_EQ(porta.Perguntas.size(), 1u);
  const auto respostas = servico.Respostas();
  ASSERT_EQ(respostas.size(), 1u) << "one send, and no query after the stop";
  EXPECT_TRUE(respostas[0].filename().string().ends_with("-retornoEnvio.xml"));
  // The run names the protocol it leaves without answer.
  EXPECT_EQ(UltimaLinha(), "   " + c->Tela().edProtocolo.Text);
  // The send is recorded under its protocol, to be queried at the next start.
  const auto hist = LeTabela("ES_HIST", {"PROTOCOLO", "NR_RECIBO"});
  ASSERT_FALSE(hist.empty());
  for (const auto& h : hist) {
    EXPECT_EQ(h.at("PROTOCOLO"), c->Tela().edProtocolo.Text);
    EXPECT_EQ(h.at("NR_RECIBO"), "");
  }
}

} // namespace
