// Every wait ends: a batch refused whole is an answer, and what the service cannot answer about
// (a protocol not found, a kept batch of unknown outcome, a re-sent event answered with an
// error) is released by the operator through the window, after which its records go once more.
// Each case counts what the local service received and reads the history back with python3-dbf.

#include "app/controller/ReinicioFixture.h"
#include "app/controller/RespostaProcessamento.h"

#include "app/data/LoteGuardadoTeste.h"
#include "app/data/uConfiguracaoEmpresa.h"
#include "platform/DbfChangeHook.h"
#include "platform/DbfField.h"
#include "support/Linhas.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <map>
#include <regex>
#include <set>

namespace fs = std::filesystem;

namespace {

constexpr const char* kEstabelecimentos = "c_Lote_1005";

// The receipt written otherwise, with the same numbers and the service's last group of 19
// digits: each group before it with one more leading zero, or only the first.
std::vector<std::string> Grafias(const std::string& recibo) {
  const std::size_t ultimo = recibo.rfind('.');
  std::string comZero = "0";
  for (std::size_t i = 0; i < recibo.size(); ++i)
    comZero += recibo[i] == '.' && i < ultimo ? std::string(".0") : std::string(1, recibo[i]);
  return {"0" + recibo, comZero};
}

class Liberacao : public testing::Test, public ReinicioFixture {
protected:
  // The disk fills up as the send's answer arrives.
  void AntesDaTransmissao(TeSocialEventos tipo) override {
    if (tipo == TeSocialEventos::eseRetornoLote && discoCheio)
      platform::SetDbfChangeHook([] { throw platform::EDbfError("No space left on device"); });
  }

  void LimpaPorta() override {
    ReinicioFixture::LimpaPorta();
    porta.Perguntas.clear();
  }

  // The first post is answered after the client's time-out: the batch stays kept without a
  // protocol, though the service recorded its events.
  void EnviaSemResposta() {
    SemResposta([this] { EnviaLote({kEstabelecimentos}); });
    ASSERT_EQ(Lotes.size(), 1u);
    ASSERT_EQ(c->DM.LotesGuardados().size(), 1u);
  }

  // Per record: its rows' return codes, in file order.
  std::map<std::string, std::vector<std::string>> CodigosPorRegistro() {
    std::map<std::string, std::vector<std::string>> r;
    for (const auto& h : LeTabela("ES_HIST", {"REGISTRO", "COD_RET"}))
      r[h.at("REGISTRO")].push_back(h.at("COD_RET"));
    return r;
  }

  // Every record has `antes` (the rows the wait ended with) and then one receipted row, and
  // the last send posted each of its events once; a further send posts nothing.
  void EsperaEnviadosUmaVez(const std::string& antes) {
    const auto codigos = CodigosPorRegistro();
    ASSERT_FALSE(codigos.empty());
    for (const auto& [registro, cods] : codigos) {
      ASSERT_EQ(cods.size(), 2u) << registro;
      EXPECT_EQ(cods[0], antes) << registro;
      EXPECT_EQ(cods[1], "201") << registro;
    }
    const auto recebidos = servico.EventosRecebidos();
    for (const std::string& id : Ids(Lotes.back()))
      EXPECT_EQ(recebidos.vezesPorId.at(id), 1) << id;
    EXPECT_EQ(Ids(Lotes.back()).size(), codigos.size());
    const std::size_t lotes = Lotes.size();
    EnviaLote({kEstabelecimentos});
    EXPECT_EQ(Lotes.size(), lotes) << "nothing goes a third time";
  }

  // Each S-1005 record's history rows as (COD_RET, NR_RECIBO, DESCRICAO), and its event
  // identifier (the one the first post carried).
  struct TLinha {
    std::string codRet, recibo, descricao, id;
  };
  std::map<std::string, std::vector<TLinha>> LinhasPorRegistro() {
    std::map<std::string, std::string> idDoCodigo;
    for (const auto& r : LeTabela("VNHISTID", {"COD_REG", "NR_ID"}))
      idDoCodigo[r.at("COD_REG")] = r.at("NR_ID");
    std::map<std::string, std::vector<TLinha>> linhas;
    for (const auto& h :
         LeTabela("ES_HIST", {"COD_REG", "REGISTRO", "COD_RET", "NR_RECIBO", "DESCRICAO"}))
      linhas[h.at("REGISTRO")].push_back(
          {h.at("COD_RET"), h.at("NR_RECIBO"), h.at("DESCRICAO"), idDoCodigo[h.at("COD_REG")]});
    return linhas;
  }

  // The batch of 501: the service recorded its events, then lost the batch.
  void PerdeProtocolo() {
    servico.Pendentes(1000);
    EnviaLote({kEstabelecimentos});
    servico.Pendentes(0);
    ASSERT_EQ(Lotes.size(), 1u);
    servico.PerdeLotes();
  }

  bool discoCheio = false;
};

// Refused whole at query: the code and description go on the rows, nothing waits, and the
// records go again at the next send, once.
TEST_F(Liberacao, ABatchRefusedWholeIsRecordedAndItsRecordsGoAgainOnce) {
  servico.RecusaLotes(401);
  EnviaLote({kEstabelecimentos});
  servico.RecusaLotes(0);
  ASSERT_EQ(Lotes.size(), 1u);
  for (const auto& h : LeTabela("ES_HIST", {"COD_RET", "DESCRICAO", "NR_RECIBO"})) {
    EXPECT_EQ(h.at("COD_RET"), "401");
    EXPECT_TRUE(Contem(h.at("DESCRICAO"), "recusado por inteiro")) << h.at("DESCRICAO");
    EXPECT_TRUE(h.at("NR_RECIBO").empty());
  }
  EXPECT_TRUE(c->DM.Pendentes().empty());
  EXPECT_TRUE(TemTrecho(c->Tela().mConsultaRetorno.Lines, "corrija-os e envie de novo"));

  Reinicia();
  EXPECT_TRUE(porta.Mensagens.empty()) << "nothing holds the start";
  EXPECT_TRUE(c->Tela().Bnt_Lote_Tabelas.Enabled);
  EnviaLote({kEstabelecimentos});
  ASSERT_EQ(Lotes.size(), 2u);
  EsperaEnviadosUmaVez("401");
  EXPECT_EQ(servico.EventosRecebidos().registrados, static_cast<int>(Ids(Lotes[1]).size()));
}

// A protocol the service no longer knows (501): the query leaves it pending, the operator is
// asked (its records, the portal), "Não" keeps the hold, "Sim" releases it; in the batch window
// and in the individual mode's query button. The records then go once.
struct CasoNaoEncontrado {
  const char* nome;
  bool individual;
};

class LiberacaoNaoEncontrado : public Liberacao,
                               public testing::WithParamInterface<CasoNaoEncontrado> {};

TEST_P(LiberacaoNaoEncontrado, ANotFoundProtocolIsReleasedByTheOperatorThenSentOnce) {
  const bool individual = GetParam().individual;
  servico.Pendentes(1000);
  EnviaLote({kEstabelecimentos});
  servico.Pendentes(0);
  ASSERT_EQ(Lotes.size(), 1u);
  const auto hist = LeTabela("ES_HIST", {"PROTOCOLO", "REGISTRO"});
  ASSERT_FALSE(hist.empty());
  const std::string protocolo = hist[0].at("PROTOCOLO");
  servico.PerdeLotes();

  const auto consulta = [&] {
    individual ? c->BtnConsultaProtocoloClick() : c->btn_Consulta_Protocolo_loteClick();
  };
  Reinicia(individual ? "6" : "0", individual ? hist[0].at("REGISTRO") : "");
  ASSERT_EQ(porta.Mensagens.size(), 1u);
  EXPECT_TRUE(Contem(porta.Mensagens[0], individual ? "pressione \"Consulta Protocolo\" ("
                                                    : "pressione \"Consulta Protocolo Lote\""))
      << porta.Mensagens[0];
  const std::string empresa = c->Tela().StatusBar1[1];
  EXPECT_EQ(empresa.rfind(std::string("Envios suspensos: use \"Consulta Protocolo") +
                              (individual ? "\" | " : " Lote\" | "),
                          0),
            0u)
      << empresa;

  porta.Respostas = {false};
  consulta();
  ASSERT_EQ(porta.Perguntas.size(), 1u);
  const std::string& pergunta = porta.Perguntas[0];
  EXPECT_TRUE(Contem(pergunta, "O protocolo " + protocolo)) << pergunta;
  EXPECT_TRUE(Contem(pergunta, "protocolo não encontrado no eSocial (501")) << pergunta;
  EXPECT_TRUE(Contem(pergunta, "S-1005")) << pergunta;
  EXPECT_TRUE(Contem(pergunta, "portal do eSocial")) << pergunta;
  EXPECT_TRUE(Contem(pergunta, "enviado em ")) << pergunta;
  EXPECT_FALSE(c->DM.Pendentes().empty()) << "\"Não\" keeps the hold";
  EXPECT_FALSE(c->Tela().btnGerar.Enabled);

  porta.Respostas = {true};
  consulta();
  ASSERT_EQ(porta.Perguntas.size(), 2u);
  EXPECT_TRUE(c->DM.Pendentes().empty());
  EXPECT_FALSE(c->bConsultaProtocoloPendente) << "released: the hold ends";
  // The individual mode prepares its record again at its next call.
  EXPECT_EQ(c->Tela().btnGerar.Enabled, !individual);
  EXPECT_EQ(c->Tela().StatusBar1[1], empresa.substr(empresa.find(" | ") + 3))
      << "the company's name alone again";
  for (const auto& h : LeTabela("ES_HIST", {"COD_RET", "DESCRICAO", "PROTOCOLO"})) {
    EXPECT_EQ(h.at("COD_RET"), "LIB");
    EXPECT_TRUE(std::regex_search(h.at("DESCRICAO"),
                                  std::regex("^Liberado pelo operador em [0-9]{2}/[0-9]{2}/"
                                             "[0-9]{4} [0-9]{2}:[0-9]{2}: protocolo não "
                                             "encontrado no eSocial \\(501")))
        << h.at("DESCRICAO");
    EXPECT_EQ(h.at("PROTOCOLO"), protocolo);
  }

  if (individual) {
    // The record prepared again by the next call of the payroll product goes alone.
    Reinicia("6", hist[0].at("REGISTRO"));
    EXPECT_TRUE(porta.Mensagens.empty());
    c->btnGerarClick();
    ASSERT_EQ(Lotes.size(), 2u);
    EXPECT_EQ(Ids(Lotes[1]).size(), 1u);
    const auto codigos = CodigosPorRegistro().at(hist[0].at("REGISTRO"));
    EXPECT_EQ(codigos, (std::vector<std::string>{"LIB", "201"}));
    return;
  }
  EnviaLote({kEstabelecimentos});
  ASSERT_EQ(Lotes.size(), 2u);
  EsperaEnviadosUmaVez("LIB");
}

INSTANTIATE_TEST_SUITE_P(Modos, LiberacaoNaoEncontrado,
                         testing::Values(CasoNaoEncontrado{"JanelaDoLote", false},
                                         CasoNaoEncontrado{"ModoIndividual", true}),
                         [](const auto& i) { return std::string(i.param.nome); });

// A kept batch of unknown outcome: "Não" to sending it again, then "Sim" to its release. Each
// record gets one released row without protocol, the kept file goes, and the records go once.
TEST_F(Liberacao, AKeptBatchIsReleasedAfterNoToTheResendAndItsRecordsGoOnce) {
  ASSERT_NO_FATAL_FAILURE(EnviaSemResposta());
  Reinicia();
  ASSERT_EQ(porta.Mensagens.size(), 1u);
  EXPECT_TRUE(Contem(porta.Mensagens[0], "Consulta Protocolo Lote")) << porta.Mensagens[0];

  porta.Respostas = {false, false};
  c->btn_Consulta_Protocolo_loteClick();
  ASSERT_EQ(porta.Perguntas.size(), 2u);
  EXPECT_TRUE(Contem(porta.Perguntas[0], "Deseja reenviá-lo")) << porta.Perguntas[0];
  EXPECT_TRUE(Contem(porta.Perguntas[0], "responder a algum evento com erro"))
      << "the question says what happens either way";
  EXPECT_TRUE(Contem(porta.Perguntas[1], "O lote guardado em ")) << porta.Perguntas[1];
  EXPECT_TRUE(Contem(porta.Perguntas[1], "portal do eSocial"));
  EXPECT_EQ(c->DM.LotesGuardados().size(), 1u) << "\"Não\" keeps it";
  EXPECT_FALSE(c->Tela().Bnt_Lote_Tabelas.Enabled);

  porta.Respostas = {false, true};
  c->btn_Consulta_Protocolo_loteClick();
  EXPECT_EQ(Lotes.size(), 1u) << "nothing sent by the release";
  EXPECT_TRUE(c->DM.LotesGuardados().empty());
  EXPECT_TRUE(c->Tela().Bnt_Lote_Tabelas.Enabled);
  const auto hist = LeTabela("ES_HIST", {"COD_REG", "PROTOCOLO", "COD_RET", "DESCRICAO"});
  ASSERT_EQ(hist.size(), Ids(Lotes[0]).size());
  for (const auto& h : hist) {
    EXPECT_EQ(h.at("COD_RET"), "LIB");
    EXPECT_TRUE(h.at("PROTOCOLO").empty());
    EXPECT_TRUE(Contem(h.at("DESCRICAO"), "lote sem resposta do eSocial")) << h.at("DESCRICAO");
  }
  std::set<std::string> ids;
  for (const auto& r : LeTabela("VNHISTID", {"NR_ID"}))
    ids.insert(r.at("NR_ID"));
  EXPECT_EQ(ids, Ids(Lotes[0])) << "each released row keeps its event's identifier";

  EnviaLote({kEstabelecimentos});
  ASSERT_EQ(Lotes.size(), 2u);
  EsperaEnviadosUmaVez("LIB");
}

// The kept batch in the individual mode: "Consulta Protocolo" settles it instead of saying
// "Protocolo não informado". The release names what follows for the window's record: held by
// the batch, it was not prepared and goes at the next call; held by nothing but the wait, it
// goes from the window now.
struct CasoJanelaDoGuardado {
  const char* nome;
  bool doLote; // the window opened on a record of the kept batch
  const char* linha;
};

class LiberacaoNaJanela : public Liberacao,
                          public testing::WithParamInterface<CasoJanelaDoGuardado> {};

TEST_P(LiberacaoNaJanela, TheIndividualModesQueryButtonSettlesAKeptBatch) {
  const CasoJanelaDoGuardado& caso = GetParam();
  ASSERT_NO_FATAL_FAILURE(EnviaSemResposta());
  if (caso.doLote)
    Reinicia("6", c->DM.LotesGuardados()[0].linhas[0].REGISTRO);
  else
    Reinicia("46", "1");
  ASSERT_EQ(porta.Mensagens.size(), 1u);
  EXPECT_TRUE(Contem(porta.Mensagens[0], "pressione \"Consulta Protocolo\" ("))
      << porta.Mensagens[0];
  porta.Mensagens.clear();
  porta.Respostas = {false, true};
  c->BtnConsultaProtocoloClick();
  EXPECT_FALSE(TemTrecho(porta.Mensagens, "Protocolo não informado"));
  ASSERT_EQ(porta.Perguntas.size(), 2u);
  EXPECT_TRUE(c->DM.LotesGuardados().empty());
  EXPECT_TRUE(c->DM.Pendentes().empty());
  EXPECT_EQ(Lotes.size(), 1u);
  EXPECT_TRUE(TemTrecho(c->Tela().mmoStatus.Lines, caso.linha))
      << testing::PrintToString(c->Tela().mmoStatus.Lines);
  EXPECT_EQ(c->Tela().btnGerar.Enabled, !caso.doLote);
}

INSTANTIATE_TEST_SUITE_P(
    Registros, LiberacaoNaJanela,
    testing::Values(CasoJanelaDoGuardado{"DoLote", true,
                                         "; o registro desta janela vai de novo quando o "
                                         "programa for chamado outra vez por ele."},
                    CasoJanelaDoGuardado{"OutroRegistro", false,
                                         "; o registro desta janela já pode ser enviado em "
                                         "\"Gerar Arquivos e Enviar\"."}),
    [](const auto& i) { return std::string(i.param.nome); });

// A closing has no key in the history: the start's message, the release question and the
// receipts window name it by its month.
TEST_F(Liberacao, AKeptClosingIsNamedWithItsMonth) {
  Reinicia();
  c->Tela().cbS1299.Checked = true;
  SemResposta([this] { c->btnGerarClick(); });
  ASSERT_EQ(c->DM.LotesGuardados().size(), 1u);
  Reinicia();
  ASSERT_EQ(porta.Mensagens.size(), 1u);
  EXPECT_TRUE(Contem(porta.Mensagens[0], "Fechamento S-1299 de 2018-07")) << porta.Mensagens[0];
  porta.Respostas = {false};
  porta.RespostasLiberacao = {TRespostaLiberacao::Chegaram};
  c->btn_Consulta_Protocolo_loteClick();
  ASSERT_EQ(porta.Perguntas.size(), 2u);
  EXPECT_TRUE(Contem(porta.Perguntas[1], "S-1299 Fechamento S-1299 de 2018-07"))
      << porta.Perguntas[1];
  ASSERT_EQ(porta.PedidosRecibos.size(), 1u);
  ASSERT_EQ(porta.PedidosRecibos[0].registros.size(), 1u);
  EXPECT_EQ(porta.PedidosRecibos[0].registros[0].periodo, "2018-07");
}

// A kept file that does not read as a batch: it is never sent again; the query button offers to
// delete it, and "Sim" removes it with nothing recorded or posted.
TEST_F(Liberacao, AnUnreadableKeptFileIsOnlyOfferedForReleaseAndGoesWithNothingRecorded) {
  const fs::path pasta = fs::path(PathSalvarArquivos(firma1)) / "Pendentes";
  fs::create_directories(pasta);
  const fs::path arquivo = pasta / "envio-20180714115900-1-1.ini";
  testenv::writeFile(arquivo, "\x01\x02 nada de lote\n");
  Reinicia();
  porta.Respostas = {false};
  c->btn_Consulta_Protocolo_loteClick();
  ASSERT_EQ(porta.Perguntas.size(), 1u);
  EXPECT_TRUE(Contem(porta.Perguntas[0], "não pode ser lido nem reenviado")) << porta.Perguntas[0];
  EXPECT_TRUE(Contem(porta.Perguntas[0], arquivo.string()));
  EXPECT_TRUE(Contem(porta.Perguntas[0], "gravado em 14/07/2018 11:59:00")) << porta.Perguntas[0];
  EXPECT_TRUE(Contem(porta.Perguntas[0], "será gerado e enviado de novo")) << porta.Perguntas[0];
  EXPECT_TRUE(fs::exists(arquivo)) << "\"Não\" keeps it";
  porta.Respostas = {true};
  c->btn_Consulta_Protocolo_loteClick();
  EXPECT_FALSE(fs::exists(arquivo));
  EXPECT_TRUE(Lotes.empty());
  EXPECT_TRUE(LeTabela("ES_HIST", {"COD_REG"}).empty());
}

// A damaged kept file whose rows still read (it names a company folder that is gone): it is
// never sent again; the question names its records and when they were sent, and "Não chegaram"
// releases exactly those records, which then go once.
TEST_F(Liberacao, ADamagedKeptFileWhoseRowsReadNamesThemAndReleasesExactlyThem) {
  ASSERT_NO_FATAL_FAILURE(EnviaSemResposta());
  const TLoteGuardado lote = c->DM.LotesGuardados()[0];
  std::string texto = testenv::readFile(lote.arquivo);
  const std::size_t empresa = texto.find("EMPRESA=") + 8;
  texto.replace(empresa, texto.find("\r\n", empresa) - empresa, "/pasta/que/nao/existe");
  testenv::writeFile(lote.arquivo, loteguardadoteste::Refecha(texto));
  Reinicia();
  porta.RespostasLiberacao = {TRespostaLiberacao::NaoChegaram};
  c->btn_Consulta_Protocolo_loteClick();
  ASSERT_EQ(porta.Perguntas.size(), 1u) << "a damaged file is not offered to go again";
  const std::string& pergunta = porta.Perguntas[0];
  EXPECT_TRUE(Contem(pergunta, "danificado (guardado pela pasta de empresa")) << pergunta;
  EXPECT_TRUE(Contem(pergunta, "foi enviado em ")) << pergunta;
  for (const TvtEnvio& l : lote.linhas)
    EXPECT_TRUE(Contem(pergunta, "S-1005 " + l.TIPO + " :" + l.REGISTRO)) << pergunta;
  EXPECT_TRUE(Contem(pergunta, "\"Chegaram\"")) << pergunta;
  EXPECT_FALSE(fs::exists(lote.arquivo));
  EXPECT_EQ(Lotes.size(), 1u);
  const auto linhas = LinhasPorRegistro();
  ASSERT_EQ(linhas.size(), lote.linhas.size());
  for (const TvtEnvio& l : lote.linhas) {
    ASSERT_EQ(linhas.at(l.REGISTRO).size(), 1u) << l.REGISTRO;
    EXPECT_EQ(linhas.at(l.REGISTRO)[0].codRet, "LIB");
    EXPECT_TRUE(Contem(linhas.at(l.REGISTRO)[0].descricao, "lote guardado danificado"));
  }
  EnviaLote({kEstabelecimentos});
  ASSERT_EQ(Lotes.size(), 2u);
  EsperaEnviadosUmaVez("LIB");
}

// A kept batch sent again to a service that answers a repeated identifier with an error: the
// errors are shown, not recorded, and the records stay held (no send builds them again) until
// the operator releases them; then they go once.
TEST_F(Liberacao, AResendAnsweredWithErrorsStaysHeldUntilReleased) {
  ASSERT_NO_FATAL_FAILURE(EnviaSemResposta());
  servico.RepetidoComErro(true);
  Reinicia();
  porta.Respostas = {true, false};
  c->btn_Consulta_Protocolo_loteClick();
  ASSERT_EQ(Lotes.size(), 2u);
  EXPECT_EQ(Lotes[1], Lotes[0]) << "the same signed batch";
  EXPECT_TRUE(TemTrecho(c->Tela().mConsultaRetorno.Lines, "pode já estar no eSocial"));
  ASSERT_EQ(porta.Perguntas.size(), 2u);
  EXPECT_TRUE(Contem(porta.Perguntas[1], "evento do lote reenviado respondido com erro"))
      << porta.Perguntas[1];
  for (const auto& h : LeTabela("ES_HIST", {"COD_RET", "NR_RECIBO", "PROTOCOLO"})) {
    EXPECT_TRUE(h.at("COD_RET").empty()) << "an error of a re-send is not recorded";
    EXPECT_FALSE(h.at("PROTOCOLO").empty());
  }
  EXPECT_FALSE(c->DM.Pendentes().empty());

  // Held: no send builds the records again, and the start names them.
  EnviaLote({kEstabelecimentos});
  EXPECT_EQ(Lotes.size(), 2u);
  Reinicia();
  ASSERT_EQ(porta.Mensagens.size(), 1u);

  porta.Respostas = {true};
  c->btn_Consulta_Protocolo_loteClick();
  EXPECT_TRUE(c->DM.Pendentes().empty());
  EXPECT_EQ(Lotes.size(), 2u);
  servico.RepetidoComErro(false);
  EnviaLote({kEstabelecimentos});
  ASSERT_EQ(Lotes.size(), 3u);
  EsperaEnviadosUmaVez("LIB");
}

// A kept batch sent again and refused whole at query: the first post may be at eSocial, so the
// refusal frees nothing; the records stay held and are offered for release.
TEST_F(Liberacao, AResendRefusedWholeAtQueryStaysHeld) {
  ASSERT_NO_FATAL_FAILURE(EnviaSemResposta());
  servico.RecusaLotes(401);
  Reinicia();
  porta.Respostas = {true, false};
  c->btn_Consulta_Protocolo_loteClick();
  ASSERT_EQ(Lotes.size(), 2u);
  ASSERT_EQ(porta.Perguntas.size(), 2u);
  EXPECT_TRUE(Contem(porta.Perguntas[1], "lote reenviado recusado por inteiro (401"))
      << porta.Perguntas[1];
  for (const auto& h : LeTabela("ES_HIST", {"COD_RET"}))
    EXPECT_TRUE(h.at("COD_RET").empty());
  EXPECT_FALSE(c->DM.Pendentes().empty());
  EXPECT_FALSE(c->Tela().Bnt_Lote_Tabelas.Enabled);
}

// "They arrived": the operator gives each record's receipt as the portal shows it, for a
// protocol the service lost, a re-sent batch answered with errors, and a kept batch after "Não"
// to sending it again. Nothing is posted, each row carries its receipt and the operator's code,
// nothing is built again, and the individual mode finds the receipt to rectify.
enum class EsperaChegaram { ProtocoloPerdido, ReenvioComErro, GuardadoAposNao };

class LiberacaoChegaram : public Liberacao, public testing::WithParamInterface<EsperaChegaram> {};

TEST_P(LiberacaoChegaram, RecordsThePortalShowsKeepItsReceiptsAndAreNeverSentAgain) {
  const EsperaChegaram espera = GetParam();
  if (espera == EsperaChegaram::ProtocoloPerdido) {
    ASSERT_NO_FATAL_FAILURE(PerdeProtocolo());
    Reinicia();
  } else {
    ASSERT_NO_FATAL_FAILURE(EnviaSemResposta());
    servico.RepetidoComErro(espera == EsperaChegaram::ReenvioComErro);
    Reinicia();
    // Sent again exactly as signed, or "Não" to that.
    porta.Respostas = {espera == EsperaChegaram::ReenvioComErro};
  }
  const std::map<std::string, std::string> portal = servico.Recibos();
  const std::set<std::string> ids = Ids(Lotes[0]);
  ASSERT_EQ(portal.size(), ids.size());
  porta.RespostasLiberacao = {TRespostaLiberacao::Chegaram};
  porta.RecibosPorId = portal;
  c->btn_Consulta_Protocolo_loteClick();
  const std::size_t lotes = espera == EsperaChegaram::ReenvioComErro ? 2 : 1;
  ASSERT_EQ(Lotes.size(), lotes) << "the answer posts nothing";
  ASSERT_FALSE(porta.Perguntas.empty());
  const std::string& pergunta = porta.Perguntas.back();
  EXPECT_TRUE(Contem(pergunta, "\"Chegaram\"")) << pergunta;
  EXPECT_TRUE(Contem(pergunta, "\"Não chegaram\"")) << pergunta;
  EXPECT_TRUE(Contem(pergunta, "\"Continuar aguardando\"")) << pergunta;
  EXPECT_EQ(Contem(pergunta, "reenviar o lote exatamente igual"),
            espera == EsperaChegaram::GuardadoAposNao)
      << "an intact kept batch points back to sending it again: " << pergunta;
  // What the service said of each re-sent record is beside it: here, that it holds it already.
  EXPECT_EQ(Contem(pergunta, "o eSocial respondeu: ") &&
                Contem(pergunta, "ocorrência 1005: Evento com identificador já recebido"),
            espera == EsperaChegaram::ReenvioComErro)
      << pergunta;
  ASSERT_EQ(porta.PedidosRecibos.size(), 1u);
  std::set<std::string> naJanela;
  for (const TRegistroRecibo& r : porta.PedidosRecibos[0].registros) {
    EXPECT_EQ(r.evento, "S-1005");
    naJanela.insert(r.identificador);
  }
  EXPECT_EQ(naJanela, ids) << "the window names each record's event identifier";

  const auto linhas = LinhasPorRegistro();
  ASSERT_EQ(linhas.size(), ids.size());
  for (const auto& [registro, doRegistro] : linhas) {
    ASSERT_EQ(doRegistro.size(), 1u) << registro;
    const TLinha& l = doRegistro[0];
    EXPECT_EQ(l.codRet, "CNF") << registro;
    EXPECT_EQ(l.recibo, portal.at(l.id)) << registro;
    EXPECT_TRUE(std::regex_search(l.descricao,
                                  std::regex("^Confirmado pelo operador no portal do eSocial em "
                                             "[0-9]{2}/[0-9]{2}/[0-9]{4} [0-9]{2}:[0-9]{2}")))
        << l.descricao;
  }
  EXPECT_TRUE(c->DM.Pendentes().empty());
  EXPECT_TRUE(c->DM.LotesGuardados().empty());
  EXPECT_TRUE(c->Tela().Bnt_Lote_Tabelas.Enabled);
  EXPECT_TRUE(
      TemTrecho(c->Tela().mmoStatus.Lines, std::to_string(ids.size()) +
                                               " registro(s) gravado(s) com o recibo informado "
                                               "pelo operador (CNF)"));

  // Counted as sent: a later run builds none of them again.
  EnviaLote({kEstabelecimentos});
  EXPECT_EQ(Lotes.size(), lotes);
  for (const auto& [id, vezes] : servico.EventosRecebidos().vezesPorId)
    EXPECT_EQ(vezes, espera == EsperaChegaram::ReenvioComErro ? 2 : 1) << id;

  // The individual mode finds the receipt, as for a receipt from the service.
  const std::string registro = linhas.begin()->first;
  Reinicia("6", registro);
  EXPECT_TRUE(porta.Mensagens.empty());
  EXPECT_EQ(c->Tela().edRecibo.Text, portal.at(linhas.begin()->second[0].id));
  EXPECT_EQ(c->Tela().rdgOperacao.ItemIndex, 1) << "an alteration of what was sent";
}

INSTANTIATE_TEST_SUITE_P(Esperas, LiberacaoChegaram,
                         testing::Values(EsperaChegaram::ProtocoloPerdido,
                                         EsperaChegaram::ReenvioComErro,
                                         EsperaChegaram::GuardadoAposNao),
                         [](const auto& i) {
                           switch (i.param) {
                           case EsperaChegaram::ProtocoloPerdido:
                             return std::string("ProtocoloPerdido");
                           case EsperaChegaram::ReenvioComErro:
                             return std::string("ReenvioComErro");
                           case EsperaChegaram::GuardadoAposNao:
                             break;
                           }
                           return std::string("GuardadoAposNao");
                         });

// A receipt of the wrong shape, given twice, or already in the history is refused with a
// message naming it, and nothing is written; a record left blank keeps waiting and may then be
// released on its own, and only it goes again.
TEST_F(Liberacao, RefusedReceiptsWriteNothingAndARecordLeftBlankKeepsWaiting) {
  ASSERT_NO_FATAL_FAILURE(PerdeProtocolo());
  Reinicia();
  const std::map<std::string, std::string> portal = servico.Recibos();
  ASSERT_GE(portal.size(), 2u);
  const auto consulta = [&](std::vector<std::string> recibos) {
    porta.Mensagens.clear();
    porta.RespostasLiberacao = {TRespostaLiberacao::Chegaram};
    porta.Recibos = {std::move(recibos)};
    c->btn_Consulta_Protocolo_loteClick();
  };
  const auto nadaGravado = [&] {
    for (const auto& [registro, linhas] : LinhasPorRegistro()) {
      for (const TLinha& l : linhas) {
        if (l.recibo.empty()) {
          EXPECT_TRUE(l.codRet.empty()) << registro;
        }
      }
    }
  };
  const std::string r0 = portal.begin()->second;
  const std::vector<std::string> grafias = Grafias(r0);

  struct Recusa {
    std::vector<std::string> recibos;
    std::string nomeado, motivo;
  };
  const std::string vinteETres = "1.2." + std::string(22, '0') + "1";
  for (const Recusa& caso : {Recusa{{"12345"}, "12345", "forma de um recibo"},
                             Recusa{{"1.2.1"}, "1.2.1", "o último de 19"},
                             Recusa{{vinteETres}, vinteETres, "o último de 19"},
                             Recusa{{"1.2.00A"}, "1.2.00A", "fora do formato"},
                             Recusa{{r0, r0}, r0, "informado também para"},
                             Recusa{{r0, grafias[0]}, grafias[0], "informado também para"},
                             Recusa{{grafias[1], r0}, r0, "informado também para"}}) {
    consulta(caso.recibos);
    ASSERT_EQ(porta.Mensagens.size(), 1u) << caso.nomeado;
    EXPECT_TRUE(Contem(porta.Mensagens[0], "\"" + caso.nomeado + "\"")) << porta.Mensagens[0];
    EXPECT_TRUE(Contem(porta.Mensagens[0], caso.motivo)) << porta.Mensagens[0];
    EXPECT_TRUE(Contem(porta.Mensagens[0], "Nada foi gravado")) << porta.Mensagens[0];
    nadaGravado();
    EXPECT_EQ(LinhasPorRegistro().size(), portal.size());
  }
  for (const auto& [registro, linhas] : LinhasPorRegistro())
    EXPECT_TRUE(linhas[0].codRet.empty()) << registro;

  // One receipt: its record is confirmed, the others keep waiting and keep the hold.
  consulta({r0});
  EXPECT_TRUE(porta.Mensagens.empty());
  EXPECT_TRUE(TemTrecho(c->Tela().mmoStatus.Lines, "continua(m) aguardando"));
  EXPECT_EQ(c->DM.Pendentes().size(), portal.size() - 1);
  EXPECT_FALSE(c->Tela().Bnt_Lote_Tabelas.Enabled);

  // The same receipt for another record, however it is written: it is in the history now.
  for (const std::string& grafia : {r0, grafias[0], grafias[1]}) {
    consulta({grafia});
    ASSERT_EQ(porta.Mensagens.size(), 1u) << grafia;
    EXPECT_TRUE(Contem(porta.Mensagens[0], "\"" + grafia + "\"")) << porta.Mensagens[0];
    EXPECT_TRUE(Contem(porta.Mensagens[0], "já está no histórico")) << porta.Mensagens[0];
    EXPECT_EQ(c->DM.Pendentes().size(), portal.size() - 1);
  }

  // The rest did not arrive (as the portal would show a refused event): released, they go
  // again, and the confirmed one does not.
  porta.RespostasLiberacao = {TRespostaLiberacao::NaoChegaram};
  c->btn_Consulta_Protocolo_loteClick();
  EXPECT_TRUE(c->DM.Pendentes().empty());
  EXPECT_TRUE(TemTrecho(c->Tela().mmoStatus.Lines, "gravado(s) como liberados (LIB)"));
  EnviaLote({kEstabelecimentos});
  ASSERT_EQ(Lotes.size(), 2u);
  EXPECT_EQ(Ids(Lotes[1]).size(), portal.size() - 1);
  std::size_t confirmados = 0;
  for (const auto& [registro, linhas] : LinhasPorRegistro()) {
    if (linhas[0].codRet == "CNF") {
      ++confirmados;
      EXPECT_EQ(linhas.size(), 1u) << registro;
      EXPECT_EQ(linhas[0].recibo, r0);
    } else {
      ASSERT_EQ(linhas.size(), 2u) << registro;
      EXPECT_EQ(linhas[0].codRet, "LIB");
      EXPECT_EQ(linhas[1].codRet, "201");
    }
  }
  EXPECT_EQ(confirmados, 1u);
}

// A list copied from the portal with each event's identifier, in another order than the
// window's: each record gets its own receipt. A list naming an event the window does not list
// is refused whole and nothing is written.
TEST_F(Liberacao, APastedListGoesByIdentifierAndAnUnknownIdentifierWritesNothing) {
  ASSERT_NO_FATAL_FAILURE(PerdeProtocolo());
  Reinicia();
  const std::map<std::string, std::string> portal = servico.Recibos();
  ASSERT_GE(portal.size(), 2u);
  std::string lista, estranha = "ID" + std::string(34, '9') + "\t1.2.0000000000000000999\n";
  for (auto it = portal.rbegin(); it != portal.rend(); ++it)
    lista += "S-1005;" + it->first + "; 13/07/2018 ;" + it->second + "\r\n";

  porta.RespostasLiberacao = {TRespostaLiberacao::Chegaram};
  porta.Colagens = {lista + estranha};
  c->btn_Consulta_Protocolo_loteClick();
  ASSERT_EQ(porta.Colados.size(), 1u);
  EXPECT_TRUE(Contem(porta.Colados[0].recusa, "ID" + std::string(34, '9')))
      << porta.Colados[0].recusa;
  for (const auto& [registro, linhas] : LinhasPorRegistro())
    EXPECT_TRUE(linhas[0].codRet.empty() && linhas[0].recibo.empty()) << registro;
  EXPECT_EQ(c->DM.Pendentes().size(), portal.size());

  porta.RespostasLiberacao = {TRespostaLiberacao::Chegaram};
  porta.Colagens = {lista};
  c->btn_Consulta_Protocolo_loteClick();
  ASSERT_EQ(porta.Colados.size(), 2u);
  EXPECT_TRUE(porta.Colados[1].recusa.empty()) << porta.Colados[1].recusa;
  EXPECT_NE(porta.PedidosRecibos.back().registros.front().identificador, portal.rbegin()->first)
      << "the list's order is not the window's";
  for (const auto& [registro, linhas] : LinhasPorRegistro()) {
    ASSERT_EQ(linhas.size(), 1u) << registro;
    EXPECT_EQ(linhas[0].codRet, "CNF") << registro;
    EXPECT_EQ(linhas[0].recibo, portal.at(linhas[0].id)) << registro;
  }
  EXPECT_TRUE(c->DM.Pendentes().empty());
  EXPECT_EQ(Lotes.size(), 1u);
}

// The operator confirmed record A with the receipt the portal shows for record B; the service
// then gives B that receipt. The service stands: B gets it (and its link), A loses it and its
// link and waits for the operator, held even after a restart, nothing sent, until the operator
// answers the three-answer question, each of which does what it says.
class LiberacaoReciboTomado : public Liberacao,
                              public testing::WithParamInterface<TRespostaLiberacao> {};

TEST_P(LiberacaoReciboTomado, TheServicesReceiptStandsAndTheOperatorsRecordWaitsForTheOperator) {
  ASSERT_NO_FATAL_FAILURE(PerdeProtocolo());
  Reinicia();
  const std::map<std::string, std::string> portal = servico.Recibos();
  ASSERT_GE(portal.size(), 2u);
  const std::string idB = portal.begin()->first, idA = std::next(portal.begin())->first;
  const std::string rA = portal.at(idA), rB = portal.at(idB);
  std::map<std::string, std::string> lido = portal;
  lido.erase(idB);
  lido[idA] = rB;
  porta.RespostasLiberacao = {TRespostaLiberacao::Chegaram};
  porta.RecibosPorId = lido;
  c->btn_Consulta_Protocolo_loteClick();
  porta.RecibosPorId.clear();
  const auto registroDo = [&](const std::string& id) {
    for (const auto& [registro, linhas] : LinhasPorRegistro())
      if (linhas[0].id == id)
        return registro;
    return std::string();
  };
  const std::string A = registroDo(idA), B = registroDo(idB);
  ASSERT_EQ(LinhasPorRegistro().at(A)[0].codRet, "CNF");
  ASSERT_EQ(c->DM.Pendentes().size(), 1u) << "B waits";
  const std::string protocolo = LeTabela("ES_HIST", {"PROTOCOLO"})[0].at("PROTOCOLO");

  const fs::path resposta = dados / "resposta.xml";
  testenv::writeFile(resposta,
                     Processamento(protocolo, c->Tela().edt_IDEMPREGADO.Text, {{idB, "201", rB}}));
  servico.Arquivo(resposta);
  porta.Perguntas.clear();
  porta.LinhasAguarde.clear();
  porta.RespostasLiberacao = {TRespostaLiberacao::Aguardar};
  c->btn_Consulta_Protocolo_loteClick();
  auto linhas = LinhasPorRegistro();
  EXPECT_EQ(linhas.at(B)[0].codRet, "201");
  EXPECT_EQ(linhas.at(B)[0].recibo, rB);
  EXPECT_EQ(linhas.at(A)[0].codRet, "AGU");
  EXPECT_TRUE(linhas.at(A)[0].recibo.empty());
  EXPECT_TRUE(Contem(linhas.at(A)[0].descricao, rB)) << linhas.at(A)[0].descricao;
  std::map<std::string, std::string> vinculos;
  for (const auto& r : LeTabela("ES_1005", {"NO_REG", "CDES_REG"}))
    vinculos[r.at("NO_REG")] = r.at("CDES_REG");
  EXPECT_EQ(vinculos[A], "0") << "A's link no longer points at the receipt it lost";
  EXPECT_NE(vinculos[B], "0");
  EXPECT_FALSE(c->DM.BuscaUltimoCD_Es_Hist(57, A)) << "nothing for A to rectify";
  ASSERT_TRUE(c->DM.BuscaUltimoCD_Es_Hist(57, B));
  EXPECT_EQ(platform::Trim(c->DM.BuscaUltimoCD_Es_Hist(57, B)->GetText("NR_RECIBO")), rB);
  // Offered at once, naming both records and the receipt.
  ASSERT_EQ(porta.Perguntas.size(), 1u);
  EXPECT_TRUE(Contem(porta.Perguntas[0], "S-1005")) << porta.Perguntas[0];
  EXPECT_TRUE(Contem(porta.Perguntas[0], " :" + A)) << porta.Perguntas[0];
  EXPECT_TRUE(Contem(porta.Perguntas[0], "\"Continuar aguardando\"")) << porta.Perguntas[0];
  for (const std::string& trecho : {rB, ":" + A, ":" + B})
    EXPECT_TRUE(TemTrecho(porta.LinhasAguarde, trecho) &&
                TemTrecho(c->Tela().mmoStatus.Lines, trecho))
        << trecho;

  // Held after a restart, and by a send.
  Reinicia();
  ASSERT_EQ(porta.Mensagens.size(), 1u);
  EXPECT_TRUE(Contem(porta.Mensagens[0], "Recibo dado pelo eSocial a outro registro"))
      << porta.Mensagens[0];
  EXPECT_TRUE(Contem(porta.Mensagens[0], A)) << porta.Mensagens[0];
  c->Tela().Bnt_Lote_Tabelas.Enabled = true;
  EnviaLote({kEstabelecimentos});
  EXPECT_EQ(Lotes.size(), 1u);
  EXPECT_EQ(servico.EventosRecebidos().vezesPorId.size(), portal.size());

  // The protocol, lost by the service, answers "not found" now: A is still asked about on its
  // own words (the receipt given to another record), in the individual mode too, whose start
  // says it waits for the operator.
  Reinicia("6", A);
  EXPECT_TRUE(TemTrecho(porta.Mensagens, "aguarda a sua resposta no botão de consulta"))
      << testing::PrintToString(porta.Mensagens);
  porta.Perguntas.clear();
  porta.RespostasLiberacao = {TRespostaLiberacao::Aguardar};
  c->BtnConsultaProtocoloClick();
  ASSERT_EQ(porta.Perguntas.size(), 1u);
  EXPECT_TRUE(Contem(porta.Perguntas[0], "foi dado pelo eSocial a outro registro"))
      << porta.Perguntas[0];
  EXPECT_FALSE(Contem(porta.Perguntas[0], "não encontrado")) << porta.Perguntas[0];
  Reinicia();

  const TRespostaLiberacao r = GetParam();
  porta.Perguntas.clear();
  porta.RespostasLiberacao = {r};
  porta.RecibosPorId = {{idA, rA}};
  c->btn_Consulta_Protocolo_loteClick();
  ASSERT_EQ(porta.Perguntas.size(), 1u) << "asked again at the next press";
  EXPECT_TRUE(Contem(porta.Perguntas[0], "foi dado pelo eSocial a outro registro"))
      << porta.Perguntas[0];
  linhas = LinhasPorRegistro();
  const std::string esperado = r == TRespostaLiberacao::Chegaram      ? "CNF"
                               : r == TRespostaLiberacao::NaoChegaram ? "LIB"
                                                                      : "AGU";
  EXPECT_EQ(linhas.at(A)[0].codRet, esperado);
  EXPECT_EQ(linhas.at(A)[0].recibo, r == TRespostaLiberacao::Chegaram ? rA : "");
  EXPECT_EQ(linhas.at(B)[0].recibo, rB);
  EXPECT_EQ(c->DM.Pendentes().empty(), r != TRespostaLiberacao::Aguardar);
  EnviaLote({kEstabelecimentos});
  ASSERT_EQ(Lotes.size(), r == TRespostaLiberacao::NaoChegaram ? 2u : 1u);
  if (r == TRespostaLiberacao::NaoChegaram) {
    EXPECT_EQ(Ids(Lotes[1]).size(), 1u) << "A alone goes again";
    EXPECT_EQ(LinhasPorRegistro().at(A).size(), 2u);
  }
}

// The same with the operator's receipt given for a kept batch's record (a row without
// protocol): that row alone waits, is offered, and "Não chegaram" releases it alone.
TEST_F(Liberacao, AKeptBatchsRecordWhoseReceiptTheServiceGaveAnotherWaitsAndIsReleasedAlone) {
  ASSERT_NO_FATAL_FAILURE(EnviaSemResposta());
  Reinicia();
  const std::map<std::string, std::string> portal = servico.Recibos();
  ASSERT_GE(portal.size(), 2u);
  const std::string idB = portal.begin()->first, idA = std::next(portal.begin())->first;
  const std::string rB = portal.at(idB);
  // "Não" to sending it again; A confirmed with B's receipt; then B released and sent again.
  porta.Respostas = {false};
  porta.RespostasLiberacao = {TRespostaLiberacao::Chegaram, TRespostaLiberacao::NaoChegaram};
  porta.RecibosPorId = {{idA, rB}};
  c->btn_Consulta_Protocolo_loteClick();
  porta.RecibosPorId.clear();
  c->btn_Consulta_Protocolo_loteClick();
  ASSERT_TRUE(c->DM.LotesGuardados().empty());
  servico.Pendentes(1000000);
  EnviaLote({kEstabelecimentos});
  servico.Pendentes(0);
  ASSERT_EQ(Lotes.size(), 2u);
  ASSERT_EQ(Ids(Lotes[1]).size(), portal.size() - 1) << "all but A";
  std::string protocolo, idB2;
  for (const auto& h : LeTabela("ES_HIST", {"COD_REG", "PROTOCOLO"}))
    if (!h.at("PROTOCOLO").empty())
      protocolo = h.at("PROTOCOLO");
  for (const auto& [registro, linhas] : LinhasPorRegistro())
    if (linhas[0].id == idB)
      idB2 = linhas.back().id;
  ASSERT_FALSE(protocolo.empty());
  ASSERT_NE(idB2, idB);

  const fs::path resposta = dados / "resposta.xml";
  std::vector<TEventoRespondido> eventos = {{idB2, "201", rB}};
  for (const std::string& id : Ids(Lotes[1]))
    if (id != idB2)
      eventos.push_back({id, "201", "1.2.0000000000000009" + id.substr(id.size() - 3)});
  testenv::writeFile(resposta, Processamento(protocolo, c->Tela().edt_IDEMPREGADO.Text, eventos));
  servico.Arquivo(resposta);
  porta.Perguntas.clear();
  porta.RespostasLiberacao = {TRespostaLiberacao::NaoChegaram};
  c->btn_Consulta_Protocolo_loteClick();
  ASSERT_EQ(porta.Perguntas.size(), 1u);
  EXPECT_TRUE(Contem(porta.Perguntas[0], "foi dado pelo eSocial a outro registro"))
      << porta.Perguntas[0];
  EXPECT_TRUE(c->DM.Pendentes().empty());
  std::size_t liberadas = 0;
  for (const auto& h : LeTabela("ES_HIST", {"PROTOCOLO", "COD_RET", "NR_RECIBO", "DESCRICAO"}))
    if (h.at("COD_RET") == "LIB" && Contem(h.at("DESCRICAO"), "recibo dado pelo eSocial")) {
      ++liberadas;
      EXPECT_TRUE(h.at("PROTOCOLO").empty());
    }
  EXPECT_EQ(liberadas, 1u);
  EnviaLote({kEstabelecimentos});
  ASSERT_EQ(Lotes.size(), 3u);
  EXPECT_EQ(Ids(Lotes[2]).size(), 1u) << "A alone goes again";
}

INSTANTIATE_TEST_SUITE_P(Respostas, LiberacaoReciboTomado,
                         testing::Values(TRespostaLiberacao::Chegaram,
                                         TRespostaLiberacao::NaoChegaram,
                                         TRespostaLiberacao::Aguardar),
                         [](const auto& i) {
                           switch (i.param) {
                           case TRespostaLiberacao::Chegaram:
                             return std::string("Chegaram");
                           case TRespostaLiberacao::NaoChegaram:
                             return std::string("NaoChegaram");
                           case TRespostaLiberacao::Aguardar:
                             break;
                           }
                           return std::string("Aguardar");
                         });

// "Continuar aguardando" writes nothing and says so on "Consulta Status"; the hold stays.
TEST_F(Liberacao, KeepWaitingWritesNothingAndSaysSo) {
  ASSERT_NO_FATAL_FAILURE(PerdeProtocolo());
  Reinicia();
  porta.RespostasLiberacao = {TRespostaLiberacao::Aguardar};
  c->btn_Consulta_Protocolo_loteClick();
  EXPECT_TRUE(TemTrecho(c->Tela().mmoStatus.Lines, "mantido: nada foi gravado"));
  for (const auto& [registro, linhas] : LinhasPorRegistro())
    EXPECT_TRUE(linhas[0].codRet.empty()) << registro;
  EXPECT_FALSE(c->DM.Pendentes().empty());
  EXPECT_FALSE(c->Tela().Bnt_Lote_Tabelas.Enabled);
}

// A full disk as the answer arrives: the batch stays kept (without its protocol) and the
// message says the next run finds it, which it does; sent again, each event is recorded once.
TEST_F(Liberacao, AFullDiskAfterTheAnswerSaysTheBatchIsKeptAndTheNextRunFindsIt) {
  discoCheio = true;
  EnviaLote({kEstabelecimentos});
  platform::SetDbfChangeHook(nullptr);
  discoCheio = false;
  ASSERT_EQ(Lotes.size(), 1u);
  EXPECT_TRUE(
      TemTrecho(porta.Mensagens, "Ele ficou guardado e será encontrado antes do próximo envio"));
  EXPECT_FALSE(TemTrecho(porta.Mensagens, "Anote o protocolo"));
  ASSERT_EQ(c->DM.LotesGuardados().size(), 1u);

  Reinicia();
  ASSERT_EQ(porta.Mensagens.size(), 1u);
  porta.Respostas = {true};
  c->btn_Consulta_Protocolo_loteClick();
  ASSERT_EQ(Lotes.size(), 2u);
  EXPECT_EQ(Lotes[1], Lotes[0]);
  EXPECT_TRUE(c->DM.Pendentes().empty());
  for (const auto& h : LeTabela("ES_HIST", {"COD_RET", "NR_RECIBO"})) {
    EXPECT_EQ(h.at("COD_RET"), "201");
    EXPECT_FALSE(h.at("NR_RECIBO").empty());
  }
  EXPECT_EQ(LeTabela("ES_HIST", {"COD_REG"}).size(), Ids(Lotes[0]).size());
}

// Several protocols unanswered before a send: one message names them all, the waits are
// bounded over all of them, and a "Fechar" during the query raises no box.
TEST_F(Liberacao, OneMessageNamesEveryProtocolStillUnansweredBeforeASend) {
  if (!TemBuilder("cbS2200"))
    GTEST_SKIP();
  // The admissions go one per batch; the program is closed (Escape, "Sim") after the third.
  servico.Pendentes(1000000);
  porta.AoBombear = [&] {
    if (Lotes.size() >= 3 && !porta.Fechada && c->FormKeyDown(27)) {
    }
  };
  porta.Respostas = {true};
  EnviaLote({"c_Lote_2200"});
  porta.AoBombear = nullptr;
  ASSERT_TRUE(porta.Fechada);
  std::set<std::string> protocolos;
  for (const auto& h : LeTabela("ES_HIST", {"PROTOCOLO"}))
    protocolos.insert(h.at("PROTOCOLO"));
  ASSERT_EQ(protocolos.size(), 3u);
  Reinicia();
  // Past the start's hold, as a send later in the day would be.
  c->Tela().Bnt_Lote_Tabelas.Enabled = true;

  porta.Mensagens.clear();
  relogio.Pausas.clear();
  EnviaLote({kEstabelecimentos});
  EXPECT_EQ(Lotes.size(), 3u);
  ASSERT_EQ(porta.Mensagens.size(), 1u) << "one message, not one per protocol";
  for (const std::string& p : protocolos)
    EXPECT_TRUE(Contem(porta.Mensagens[0], "Protocolo:" + p)) << porta.Mensagens[0];
  EXPECT_TRUE(Contem(porta.Mensagens[0], "Consulta Protocolo Lote"));
  int esperado = 0;
  for (const int ms : relogio.Pausas)
    esperado += ms;
  EXPECT_LE(esperado, 40000 + 3 * 200 + 2000)
      << "the waits are bounded over all the protocols " << testing::PrintToString(relogio.Pausas);

  // "Fechar" while it queries: the wait window says what waits, no box.
  porta.Mensagens.clear();
  porta.LinhasAguarde.clear();
  porta.AoBombear = [&] {
    if (TemTrecho(porta.LinhasAguarde, "Consultando os protocolos enviados antes"))
      c->Tela().frmAguarde.btnFecharClick();
  };
  EnviaLote({kEstabelecimentos});
  porta.AoBombear = nullptr;
  EXPECT_TRUE(porta.Mensagens.empty()) << porta.Mensagens.front();
  EXPECT_TRUE(TemTrecho(porta.LinhasAguarde, "Lote interrompido pelo operador."));
  EXPECT_EQ(Lotes.size(), 3u);
}

} // namespace
