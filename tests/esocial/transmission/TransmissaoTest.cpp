// Sending a batch of signed events and querying it, end to end over TLS with the client
// certificate, against the local eSocial test service. Every document sent is left under the
// artifacts' "exchange" folder and checked with xmllint; so is every answer the service wrote.

#include "esocial/transmission/ZEVeeSocial.h"
#include "platform/DateTime.h"
#include "platform/FormatSettings.h"
#include "platform/HttpClient.h"
#include "support/ComponenteeSocial.h"
#include "support/XmlOracles.h"
#include "support/eSocialTestService.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <filesystem>
#include <functional>
#include <map>
#include <regex>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string FixtureEvento(const std::string& nome) {
  return (fs::path(VARNELO_SOURCE_DIR) / "tests/fixtures/events" / nome).string();
}

// The schema an answer document of the service must pass, by the end of its file name.
std::string SchemaDaResposta(const fs::path& arquivo) {
  const std::string n = arquivo.filename().string();
  if (n.ends_with("-retornoEnvio.xml"))
    return "RetornoEnvioLoteEventos-v1_1_0.xsd";
  if (n.ends_with("-retornoProcessamento.xml"))
    return "RetornoProcessamentoLote-v1_3_0.xsd";
  return "RetornoEvento-v1_2_0.xsd";
}

// The schema a saved request document must pass; empty for the other saved files.
std::string SchemaDoPedido(const fs::path& arquivo) {
  const std::string n = arquivo.filename().string();
  if (n.ends_with("-env-lot.xml"))
    return "EnvioLoteEventos-v1_1_1.xsd";
  if (n.ends_with("-ped-sit.xml"))
    return "ConsultaLoteEventos-v1_0_0.xsd";
  return {};
}

// The component as the application sets it up, pointed at the local service, saving the
// exchanged documents in this test's own artifacts folder (a temporary one for a test that
// sends a wrong batch on purpose).
class Transmissao {
public:
  explicit Transmissao(bool trocasValidas = true)
      : pasta(trocasValidas ? testenv::artifactsDir("exchange") / testenv::NomeDoTeste()
                            : temporaria.path()) {
    fs::remove_all(pasta);
    fs::create_directories(pasta);
    TConfiguracoeseSocial& conf = comp.Configuracoes();
    conf.Geral().SetSSLLib(TSSLLib::libWinCrypt); // the transport too
    conf.Geral().SetSSLXmlSignLib(TSSLXmlSignLib::xsLibXml2);
    conf.Geral().SetIdTransmissor(testenv::kCnpjEmpregador);
    conf.Geral().SetSalvar(true);
    conf.Arquivos().SetPathSalvar(pasta.string());
    conf.Arquivos().SetPatheSocial((pasta / "eventos").string());
    conf.Arquivos().SetIniServicos(servico.ArquivoServicos().string());
    conf.Arquivos().SetSalvar(true);
    conf.WebServices().SetAmbiente(TpcnTipoAmbiente::taHomologacao);
    conf.WebServices().SetCABundle(certs.caCertPem.string());
    conf.WebServices().SetTimeOut(10000);
    comp.OnTransmissaoEventos = [this](const std::string& xml, TeSocialEventos tipo) {
      mensagens.emplace_back(tipo, xml);
    };
    comp.OnStatusChange = [this](TZEVeDFe&) { estados.push_back(comp.Status()); };
    comp.OnGerarLog = [this](const std::string& linha, bool&) { log.push_back(linha); };
  }

  // S-1000 and S-1005 read from their INI files, written and signed.
  void CarregaEventos() {
    for (const char* nome : {"S1000-alteracao.ini", "S1005-inclusao.ini"})
      ASSERT_TRUE(comp.Eventos().LoadFromIni(FixtureEvento(nome))) << nome;
  }

  std::string Envia() {
    EXPECT_TRUE(comp.Enviar(1));
    return comp.WebServices().EnvioLote().RetEnvioLote().DadosRecLote().Protocolo;
  }

  // Queries until the batch leaves processing, as the application does: the first query at
  // once, then every 2 seconds, every 4 from the 21st, at most 50. The waits go to `esperas`.
  TRetConsultaLote& ConsultaAteProcessar(const std::string& protocolo) {
    for (int tentativa = 1; tentativa <= 50; ++tentativa) {
      if (tentativa > 1)
        esperas.push_back(tentativa > 20 ? 4000 : 2000);
      EXPECT_TRUE(comp.Consultar(protocolo));
      const int cd = comp.WebServices().ConsultaLote().RetConsultaLote().Status().cdResposta;
      if (cd != 101 && cd != 0)
        break;
    }
    return comp.WebServices().ConsultaLote().RetConsultaLote();
  }

  // Every request saved passes its official schema; so does every answer the service wrote.
  void VerificaDocumentos() {
    int pedidos = 0;
    for (const auto& e : fs::directory_iterator(pasta)) {
      const std::string xsd = SchemaDoPedido(e.path());
      if (xsd.empty())
        continue;
      ++pedidos;
      const auto r = testenv::ValidarComXmllint(e.path(), testenv::schemasDir() + xsd);
      EXPECT_TRUE(r.ok) << e.path() << "\n" << r.saida;
    }
    EXPECT_GT(pedidos, 0);
    for (const fs::path& p : servico.Respostas()) {
      const auto r = testenv::ValidarComXmllint(p, testenv::schemasDir() + SchemaDaResposta(p));
      EXPECT_TRUE(r.ok) << p << "\n" << r.saida;
    }
  }

  const testenv::TestCertificates& certs = testenv::Certs();
  testenv::ServicoeSocialDeTeste servico;
  testenv::TempDir temporaria;
  fs::path pasta;
  testenv::ComponenteeSocial base{TVersaoeSocial::ve02_04_02};
  TZEVeeSocial& comp = base.comp;
  std::vector<std::pair<TeSocialEventos, std::string>> mensagens;
  std::vector<TStatusZEVeeSocial> estados;
  std::vector<std::string> log;
  std::vector<int> esperas;
};

} // namespace

TEST(Transmissao, SendsTheBatchAndQueriesItUntilTheReceiptsArrive) {
  Transmissao t;
  t.servico.Pendentes(2);
  t.CarregaEventos();
  const std::string protocolo = t.Envia();

  TRetEnvioLote& envio = t.comp.WebServices().EnvioLote().RetEnvioLote();
  EXPECT_EQ(envio.Status().cdResposta, 201);
  EXPECT_EQ(envio.IdeEmpregador().NrInsc, "11222333");
  EXPECT_TRUE(std::regex_match(protocolo, std::regex(R"(1\.2\.\d{6}\.\d{19})"))) << protocolo;
  EXPECT_EQ(t.comp.WebServices().EnvioLote().VersaoServico(), "2.04");
  ASSERT_GE(t.log.size(), 2u);
  EXPECT_EQ(t.log[0], "Inicio TEnvioLote");
  EXPECT_TRUE(std::regex_match(
      t.log[1], std::regex("Versão Layout: 02_04_02 \r\nAmbiente: 2 \r\nVersão Aplicativo: "
                           "SVC-TESTE-1.0 \r\nStatus Código: 201 \r\nStatus Descrição: Lote "
                           "Recebido com Sucesso. \r\nRecebimento: \\d\\d/\\d\\d/\\d{4} "
                           "\\d\\d:\\d\\d:\\d\\d \r\n")))
      << t.log[1];

  TRetConsultaLote& r = t.ConsultaAteProcessar(protocolo);
  EXPECT_EQ(t.esperas, (std::vector<int>{2000, 2000})) << "two answers 101, then the result";
  EXPECT_EQ(r.Status().cdResposta, 201);
  EXPECT_EQ(r.DadosRecLote().Protocolo, protocolo);
  ASSERT_EQ(r.RetEventos().Count(), 2u);
  const TGeradosCollection& gerados = t.comp.Eventos().Gerados();
  ASSERT_EQ(gerados.Count(), 2u);
  for (std::size_t i = 0; i < 2; ++i) {
    const TRetEventosCollectionItem& e = r.RetEventos()[i];
    SCOPED_TRACE(e.Id);
    EXPECT_NE(gerados[i].XML.find("Id=\"" + e.Id + "\""), std::string::npos)
        << "results come in the order of the batch, by the events' identifiers";
    EXPECT_EQ(e.Processamento.cdResposta, 201);
    EXPECT_EQ(e.Processamento.Ocorrencias.Count(), 0u);
    EXPECT_TRUE(std::regex_match(e.Recibo.nrRecibo, std::regex(R"(1\.2\.\d{19})")));
    EXPECT_EQ(e.Recepcao.Protocolo, protocolo);
    EXPECT_TRUE(e.ErroLeitura.empty()) << e.ErroLeitura;
  }

  // The hook saw every message once per call, in order; the status came back to idle.
  ASSERT_EQ(t.mensagens.size(), 2u + 2u * 3u);
  EXPECT_EQ(t.mensagens[0].first, TeSocialEventos::eseEnvioLote);
  EXPECT_NE(t.mensagens[0].second.find("<envioLoteEventos grupo=\"1\">"), std::string::npos);
  EXPECT_EQ(t.mensagens[1].first, TeSocialEventos::eseRetornoLote);
  EXPECT_EQ(t.mensagens[2].first, TeSocialEventos::eseEnvioConsulta);
  EXPECT_NE(t.mensagens[2].second.find("<protocoloEnvio>" + protocolo + "</protocoloEnvio>"),
            std::string::npos);
  EXPECT_EQ(t.mensagens.back().first, TeSocialEventos::eseRetornoConsulta);
  EXPECT_EQ(t.estados.front(), TStatusZEVeeSocial::stEnvLoteEventos);
  EXPECT_EQ(t.estados[2], TStatusZEVeeSocial::stConsultaLote);
  EXPECT_EQ(t.comp.Status(), TStatusZEVeeSocial::stIdle);
  // Each of the three queries kept its own answer, named by the protocol and the time.
  std::vector<std::string> respostas;
  for (const auto& f : fs::directory_iterator(t.pasta)) {
    const std::string n = f.path().filename().string();
    if (n.starts_with(protocolo + "-") && n.ends_with("-sit.xml") && !n.ends_with("-ped-sit.xml"))
      respostas.push_back(testenv::readFile(f.path()));
  }
  ASSERT_EQ(respostas.size(), 3u);
  EXPECT_EQ(std::count_if(respostas.begin(), respostas.end(),
                          [](const std::string& r) {
                            return r.find("<cdResposta>101</cdResposta>") != std::string::npos;
                          }),
            2);
  t.VerificaDocumentos();

  // SOAP 1.1 envelopes without header; only the unsigned query gets a declaration.
  const std::string abertura = "<soap:Envelope  xmlns:soap=\"http://schemas.xmlsoap.org/soap/"
                               "envelope/\"  xmlns:v1=\"http://www.esocial.gov.br/schema/lote/"
                               "eventos/envio/v1_1_1\"><soap:Body><v1:";
  EXPECT_EQ(t.comp.WebServices().EnvioLote().EnvelopeSoap().rfind(
                abertura + "EnviarLoteEventos><v1:loteEventos><eSocial", 0),
            0u);
  EXPECT_EQ(t.comp.WebServices().ConsultaLote().EnvelopeSoap().rfind(
                std::string(kDeclaracaoUTF8) + abertura + "ConsultarLoteEventos>", 0),
            0u);
  EXPECT_EQ(t.comp.WebServices().ConsultaLote().SoapAction(),
            t.comp.WebServices().ConsultaLote().Servico());
  EXPECT_EQ(" " + t.comp.WebServices().EnvioLote().SoapAction(),
            t.comp.WebServices().EnvioLote().Servico());
}

TEST(Transmissao, AResultMixesAcceptedAndRejectedEvents) {
  Transmissao t;
  t.servico.Pendentes(0);
  t.CarregaEventos();
  // A copy of the signed S-1000 under another identifier and with another name: its own
  // schema still holds, its signature no longer does.
  std::string adulterado = t.comp.Eventos().Gerados()[0].XML;
  adulterado = std::regex_replace(adulterado, std::regex("Id=\"ID1"), "Id=\"ID2",
                                  std::regex_constants::format_first_only);
  adulterado = std::regex_replace(adulterado, std::regex("SOFTWARE HOUSE"), "SOFTWARE TROCADA");
  ASSERT_TRUE(t.comp.Eventos().LoadFromString(adulterado));
  // A well signed S-1000 whose legal nature is one digit too long: its signature holds, its schema
  // not.
  const std::string semCodigo =
      std::regex_replace(testenv::readFile(fs::path(VARNELO_SOURCE_DIR) /
                                           "tests/fixtures/S1000-evtInfoEmpregador.xml"),
                         std::regex("<natJurid>2062</natJurid>"), "<natJurid>20621</natJurid>");
  ASSERT_TRUE(t.comp.Eventos().LoadFromString(
      t.comp.SSL().Assinar(semCodigo, "eSocial", "evtInfoEmpregador", "", "", "", "ID")));

  TRetConsultaLote& r = t.ConsultaAteProcessar(t.Envia());
  ASSERT_EQ(r.RetEventos().Count(), 4u);
  std::map<std::string, std::string> rejeitados; // Id -> first occurrence
  for (const TRetEventosCollectionItem& e : r.RetEventos()) {
    if (e.Processamento.cdResposta == 201) {
      EXPECT_FALSE(e.Recibo.nrRecibo.empty());
      continue;
    }
    EXPECT_EQ(e.Processamento.cdResposta, 401);
    EXPECT_TRUE(e.Recibo.nrRecibo.empty());
    ASSERT_GE(e.Processamento.Ocorrencias.Count(), 1u);
    EXPECT_EQ(e.Processamento.Ocorrencias[0].Tipo, 1);
    rejeitados[e.Id] = e.Processamento.Ocorrencias[0].Descricao;
  }
  ASSERT_EQ(rejeitados.size(), 2u) << "the two events of the INI files are accepted";
  for (const auto& [id, descricao] : rejeitados) {
    const bool adulterado = id.starts_with("ID2");
    EXPECT_NE(descricao.find(adulterado ? "Assinatura" : "evtInfoEmpregador-v02_04_02"),
              std::string::npos)
        << id << ": " << descricao;
  }
  t.VerificaDocumentos();
}

TEST(Transmissao, ABatchTheServiceFindsWrongIsAnswered401WithoutProtocol) {
  Transmissao t(false);
  t.CarregaEventos();
  // Without the schema errors shown, a batch that fails its schema still goes out.
  t.comp.Configuracoes().Geral().SetExibirErroSchema(false);
  t.comp.Configuracoes().Geral().SetIdTransmissor("123");
  t.Envia();
  TRetEnvioLote& r = t.comp.WebServices().EnvioLote().RetEnvioLote();
  EXPECT_EQ(r.Status().cdResposta, 401);
  ASSERT_GE(r.Status().Ocorrencias.Count(), 1u);
  EXPECT_NE(r.Status().Ocorrencias[0].Descricao.find("EnvioLoteEventos"), std::string::npos);
  EXPECT_TRUE(r.DadosRecLote().Protocolo.empty());
  for (const fs::path& p : t.servico.Respostas()) {
    const auto v = testenv::ValidarComXmllint(p, testenv::schemasDir() + SchemaDaResposta(p));
    EXPECT_TRUE(v.ok) << v.saida;
  }
}

TEST(Transmissao, ABatchThatFailsItsSchemaIsNotSent) {
  Transmissao t(false);
  t.CarregaEventos();
  t.comp.Configuracoes().Geral().SetIdTransmissor("123");
  try {
    t.comp.Enviar(1);
    FAIL() << "no error";
  } catch (const EZEVeeSocialException& e) {
    EXPECT_EQ(std::string(e.what()).rfind("Houve erro na validação do Lote: ", 0), 0u);
  }
  EXPECT_TRUE(t.servico.Respostas().empty());
  EXPECT_EQ(t.comp.Status(), TStatusZEVeeSocial::stIdle);
}

// The answer forms the real service is known to send read as the plain one does.
TEST(Transmissao, EscapedAndPrefixedResultsReadAsThePlainOne) {
  for (const char* forma : {"escapada", "ns2"}) {
    SCOPED_TRACE(forma);
    Transmissao t;
    t.servico.Pendentes(0);
    t.servico.Forma(forma);
    t.CarregaEventos();
    const std::string protocolo = t.Envia();
    EXPECT_FALSE(protocolo.empty());
    TRetConsultaLote& r = t.ConsultaAteProcessar(protocolo);
    ASSERT_EQ(r.RetEventos().Count(), 2u);
    EXPECT_FALSE(r.RetEventos()[1].Recibo.nrRecibo.empty());
    t.VerificaDocumentos();
  }
}

TEST(Transmissao, AnAnswerWithoutItsResultIsNoError) {
  Transmissao t;
  t.servico.Forma("sem-resultado");
  t.CarregaEventos();
  EXPECT_EQ(t.Envia(), "");
  EXPECT_EQ(t.comp.WebServices().EnvioLote().RetEnvioLote().Status().cdResposta, 0);
  ASSERT_EQ(t.mensagens.size(), 2u);
  EXPECT_EQ(t.mensagens[1].second, "") << "the hook receives the empty result";
  EXPECT_TRUE(t.comp.Consultar("1.2.201807.0000000000000000001"));
  EXPECT_EQ(t.comp.WebServices().ConsultaLote().RetConsultaLote().Status().cdResposta, 0);
}

// Sends the service leaves unanswered: the time-out also bounds the handshake, which a sanitizer
// build on a loaded machine has taken over 4 s for, so the batch leaves before it fires; the
// service holds the request far longer still, so no answer comes first.
constexpr int kSemRespostaMs = 9000;
constexpr int kAtrasoMs = 20000;

// A failure after the batch went out may hide a batch eSocial received: the clerk is told not
// to send it again before checking, and the service says the send is uncertain. Only a
// failure before anything went out keeps the advice to try again.
TEST(Transmissao, AFaultOrNoAnswerInTimeRaisesTheServiceError) {
  const std::string servico = "WebService:  http://www.esocial.gov.br/servicos/empregador/lote/"
                              "eventos/envio/v1_1_0/ServicoEnviarLoteEventos/EnviarLoteEventos\r\n";
  const std::string incerto = "- Sem resposta do eSocial: o lote pode ter sido recebido. Não o "
                              "envie de novo antes de conferi-lo.";
  const std::string inativo = "- Inativo ou Inoperante tente novamente.";
  struct Caso {
    const char* forma;  // of the answer; empty: the address of the service refuses connections
    const char* trecho; // in the message of the send
    int timeOutMs;      // generous where an answer comes, so a loaded machine still gets it
    bool incerto;
  };
  for (const Caso& c : {Caso{"falha-500", "Erro HTTP: 500\r\nURL: https://127.0.0.1:", 20000, true},
                        Caso{"sem-resposta", "Erro Interno: ", kSemRespostaMs, true},
                        Caso{"", "Não foi possível conectar ao servidor", 20000, false}}) {
    SCOPED_TRACE(c.forma);
    Transmissao t;
    if (*c.forma) {
      t.servico.Forma(c.forma);
    } else {
      testenv::writeFile(t.pasta / "fechado.ini",
                         "[eSocial_H]\r\nEnviarLoteEventos=https://127.0.0.1:1/envio\r\n"
                         "ConsultarLoteEventos=https://127.0.0.1:1/consulta\r\n");
      t.comp.Configuracoes().Arquivos().SetIniServicos((t.pasta / "fechado.ini").string());
    }
    t.servico.AtrasoMs(kAtrasoMs);
    t.comp.Configuracoes().WebServices().SetTimeOut(c.timeOutMs);
    t.CarregaEventos();
    try {
      t.comp.Enviar(1);
      FAIL() << "no error";
    } catch (const EZEVeDFeException& e) {
      const std::string msg = e.what();
      EXPECT_NE(msg.find(servico + (c.incerto ? incerto : inativo)), std::string::npos) << msg;
      EXPECT_EQ(msg.find(c.incerto ? inativo : incerto), std::string::npos) << msg;
      EXPECT_NE(msg.find(c.trecho), std::string::npos) << msg;
      // The service's own fault text, when it sent one; never the transport library's words.
      if (std::string_view(c.forma) == "falha-500") {
        EXPECT_NE(msg.find("\r\nMensagem do serviço: O serviço está temporariamente "
                           "indisponível."),
                  std::string::npos)
            << msg;
      }
      for (const char* ingles : {"Failed", "Couldn't", "Connection refused"})
        EXPECT_EQ(msg.find(ingles), std::string::npos) << msg;
    }
    EXPECT_EQ(t.comp.WebServices().EnvioLote().EnvioIncerto(), c.incerto);
    EXPECT_EQ(t.comp.Status(), TStatusZEVeeSocial::stIdle);
    EXPECT_THROW(t.comp.Consultar("1.2.3"), EZEVeDFeException);
    // A batch that fails its own checks never left: the next send starts certain again.
    t.comp.Configuracoes().Geral().SetIdTransmissor("123");
    EXPECT_THROW(t.comp.Enviar(1), EZEVeeSocialException);
    EXPECT_FALSE(t.comp.WebServices().EnvioLote().EnvioIncerto());
  }
}

namespace {

// The receipt of each event in the processing result of the batch, by the event's identifier.
std::map<std::string, std::string> Recibos(TRetConsultaLote& r) {
  std::map<std::string, std::string> recibos;
  for (const TRetEventosCollectionItem& e : r.RetEventos()) {
    EXPECT_EQ(e.Processamento.cdResposta, 201) << e.Id;
    recibos[e.Id] = e.Recibo.nrRecibo;
  }
  return recibos;
}

} // namespace

// As eSocial does, the service refuses an event sent in a batch of another group, naming both
// groups, and records the events of the batch's own group: a program that mixes groups fails
// its own tests.
TEST(Transmissao, TheServiceRefusesAnEventOutsideItsBatchsGroup) {
  Transmissao t;
  t.servico.Pendentes(0);
  t.CarregaEventos();
  ASSERT_TRUE(t.comp.Eventos().LoadFromIni(
      (fs::path(VARNELO_SOURCE_DIR) / "tests/fixtures/esocial/S1200-completo.ini").string()));
  EXPECT_TRUE(t.comp.Enviar(1));
  const std::string protocolo =
      t.comp.WebServices().EnvioLote().RetEnvioLote().DadosRecLote().Protocolo;
  TRetConsultaLote& r = t.ConsultaAteProcessar(protocolo);
  ASSERT_EQ(r.RetEventos().Count(), 3u);
  int aceitos = 0;
  for (const TRetEventosCollectionItem& e : r.RetEventos()) {
    if (e.Processamento.cdResposta == 201) {
      ++aceitos;
      continue;
    }
    EXPECT_EQ(e.Processamento.cdResposta, 401);
    ASSERT_EQ(e.Processamento.Ocorrencias.Count(), 1u);
    const std::string d = e.Processamento.Ocorrencias[0].Descricao;
    EXPECT_NE(d.find("evtRemun é do grupo 3 (Eventos Periódicos)"), std::string::npos) << d;
    EXPECT_NE(d.find("lote é do grupo 1 (Eventos de Tabelas)"), std::string::npos) << d;
  }
  EXPECT_EQ(aceitos, 2) << "the employer and the establishment are group 1";
  EXPECT_EQ(t.servico.EventosRecebidos().registrados, 2);
  t.VerificaDocumentos();
}

// As eSocial does, the service records an event once: the same events sent again come back
// with the receipts of their first arrival.
TEST(Transmissao, TheServiceAnswersAnEventItHoldsWithItsOriginalReceipt) {
  Transmissao t;
  t.servico.Pendentes(0);
  t.CarregaEventos();
  const auto primeiros = Recibos(t.ConsultaAteProcessar(t.Envia()));
  ASSERT_EQ(primeiros.size(), 2u);
  const auto segundos = Recibos(t.ConsultaAteProcessar(t.Envia()));
  EXPECT_EQ(segundos, primeiros);

  const auto recebidos = t.servico.EventosRecebidos();
  EXPECT_EQ(recebidos.registrados, 2);
  ASSERT_EQ(recebidos.vezesPorId.size(), 2u);
  for (const auto& [id, recibo] : primeiros)
    EXPECT_EQ(recebidos.vezesPorId.at(id), 2) << id;
  t.VerificaDocumentos();
}

// A batch whose answer did not come in time was received all the same. Sent again as it was
// saved, it is posted unchanged, gets the receipts it was given, and nothing is recorded twice.
TEST(Transmissao, ABatchSentAgainAsItWasIsPostedUnchanged) {
  Transmissao t;
  t.servico.Pendentes(0);
  t.servico.Forma("sem-resposta");
  t.servico.AtrasoMs(kAtrasoMs);
  t.comp.Configuracoes().WebServices().SetTimeOut(kSemRespostaMs);
  t.CarregaEventos();
  EXPECT_THROW(t.comp.Enviar(1), EZEVeDFeException);
  ASSERT_TRUE(t.comp.WebServices().EnvioLote().EnvioIncerto());
  ASSERT_EQ(t.mensagens.size(), 1u);
  ASSERT_EQ(t.mensagens[0].first, TeSocialEventos::eseEnvioLote);
  const std::string lote = t.mensagens[0].second;
  const std::string envelope = t.comp.WebServices().EnvioLote().EnvelopeSoap();

  // Only the saved text is at hand, as after the program started again.
  t.comp.Eventos().Clear();
  t.servico.Forma("normal");
  t.comp.Configuracoes().WebServices().SetTimeOut(20000);
  std::map<std::string, std::string> recibos;
  for (int vez = 1; vez <= 2; ++vez) {
    SCOPED_TRACE(vez);
    t.mensagens.clear();
    ASSERT_TRUE(t.comp.ReenviarLote(lote));
    TEnvioLote& envio = t.comp.WebServices().EnvioLote();
    EXPECT_FALSE(envio.EnvioIncerto());
    EXPECT_EQ(envio.EnvelopeSoap(), envelope);
    ASSERT_EQ(t.mensagens.size(), 2u);
    EXPECT_EQ(t.mensagens[0], std::make_pair(TeSocialEventos::eseEnvioLote, lote));
    EXPECT_EQ(t.mensagens[1].first, TeSocialEventos::eseRetornoLote);
    const std::string protocolo = envio.RetEnvioLote().DadosRecLote().Protocolo;
    ASSERT_FALSE(protocolo.empty());
    const auto estes = Recibos(t.ConsultaAteProcessar(protocolo));
    ASSERT_EQ(estes.size(), 2u);
    if (recibos.empty())
      recibos = estes;
    EXPECT_EQ(estes, recibos);
  }
  for (const auto& f : fs::directory_iterator(t.pasta))
    if (f.path().filename().string().ends_with("-env-lot.xml")) {
      EXPECT_EQ(testenv::readFile(f.path()), kDeclaracaoUTF8 + lote) << f.path();
    }

  const auto recebidos = t.servico.EventosRecebidos();
  EXPECT_EQ(recebidos.registrados, 2);
  ASSERT_EQ(recebidos.vezesPorId.size(), 2u);
  for (const auto& [id, recibo] : recibos)
    EXPECT_EQ(recebidos.vezesPorId.at(id), 3) << id;
  t.VerificaDocumentos();

  // The next send builds its batch from the events again (none here: an empty batch fails).
  try {
    t.comp.Enviar(1);
    ADD_FAILURE() << "the saved batch was posted again";
  } catch (const EZEVeeSocialException& e) {
    EXPECT_EQ(std::string(e.what()).rfind("Houve erro na validação do Lote: ", 0), 0u) << e.what();
  }
  EXPECT_THROW(t.comp.ReenviarLote(" "), EZEVeeSocialException);
}

TEST(Transmissao, TheServiceRefusesAClientWithoutCertificate) {
  testenv::ServicoeSocialDeTeste servico;
  platform::HttpRequest pedido;
  pedido.url = servico.Url("/servicos/empregador/enviarloteeventos/WsEnviarLoteEventos.svc");
  pedido.body = "<a/>";
  pedido.extraCaBundle = testenv::Certs().caCertPem.string();
  platform::HttpClient cliente;
  EXPECT_THROW(cliente.Post(pedido), platform::HttpTransportError);
  EXPECT_TRUE(servico.Respostas().empty());
}

// A replayed answer: its totalizer keeps its escaped "&amp;" when saved (only the escaped
// result is decoded), and a received identifier cannot lead the file out of the save folder.
TEST(Transmissao, TotalizersAreSavedAsReceivedUnderASafeName) {
  Transmissao t;
  const std::string tot = "<eSocial><evtBasesTrab Id=\"ID5001\"><nmTrab>A &amp; B</nmTrab>"
                          "</evtBasesTrab></eSocial>";
  const std::string resultado =
      "<eSocial xmlns=\"http://www.esocial.gov.br/schema/lote/eventos/envio/retornoProcessamento/"
      "v1_3_0\"><retornoProcessamentoLoteEventos><status><cdResposta>201</cdResposta>"
      "<descResposta>ok</descResposta></status><retornoEventos>"
      "<evento Id=\"../../fora\"><tot tipo=\"S5001\">" +
      tot + "</tot></evento><evento Id=\"ID1\"><tot tipo=\"S5001\">" + tot +
      "</tot></evento></retornoEventos></retornoProcessamentoLoteEventos></eSocial>";
  const auto resposta = [&](bool escapar) {
    std::string r = resultado;
    if (escapar)
      for (auto [de, para] : {std::pair{"&", "&amp;"}, {"<", "&lt;"}, {">", "&gt;"}})
        r = std::regex_replace(r, std::regex(de), para);
    return "<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Body>"
           "<ConsultarLoteEventosResponse><ConsultarLoteEventosResult>" +
           r + "</ConsultarLoteEventosResult></ConsultarLoteEventosResponse></s:Body></s:Envelope>";
  };
  for (bool escapar : {false, true}) {
    SCOPED_TRACE(escapar ? "escaped" : "plain");
    testenv::writeFile(t.pasta / "resposta.bin", resposta(escapar));
    t.servico.Arquivo(t.pasta / "resposta.bin");
    ASSERT_TRUE(t.comp.Consultar("1.2.3"));
    TRetConsultaLote& r = t.comp.WebServices().ConsultaLote().RetConsultaLote();
    ASSERT_EQ(r.RetEventos().Count(), 2u);
    EXPECT_EQ(r.RetEventos()[0].Id, "../../fora");
    EXPECT_EQ(r.RetEventos()[1].tot[0].XML, tot);
    EXPECT_EQ(testenv::readFile(t.pasta / "ID1-S5001.xml"), std::string(kDeclaracaoUTF8) + tot);
    EXPECT_TRUE(fs::exists(t.pasta / ".._.._fora-S5001.xml"));
    EXPECT_FALSE(fs::exists(t.pasta.parent_path().parent_path() / "fora-S5001.xml"));
  }
  // Without the file setting the totalizers are still read, but not saved.
  fs::remove(t.pasta / "ID1-S5001.xml");
  t.comp.Configuracoes().Arquivos().SetSalvar(false);
  t.servico.Arquivo(t.pasta / "resposta.bin");
  ASSERT_TRUE(t.comp.Consultar("1.2.3"));
  EXPECT_EQ(t.comp.WebServices().ConsultaLote().RetConsultaLote().RetEventos()[1].tot[0].XML, tot);
  EXPECT_FALSE(fs::exists(t.pasta / "ID1-S5001.xml"));
}

TEST(Transmissao, TheProtocolIsEscapedInTheQuery) {
  Transmissao t;
  const std::string protocolo = "1.2.3</protocoloEnvio><x>&";
  ASSERT_TRUE(t.comp.Consultar(protocolo));
  TRetConsultaLote& r = t.comp.WebServices().ConsultaLote().RetConsultaLote();
  EXPECT_EQ(r.Status().cdResposta, 501) << "the service found the request valid, the batch unknown";
  ASSERT_EQ(r.Status().Ocorrencias.Count(), 1u);
  EXPECT_NE(r.Status().Ocorrencias[0].Descricao.find(protocolo), std::string::npos);
  t.VerificaDocumentos();
}

// A query never takes the name of an answer saved before it, in this run or in an earlier one.
TEST(Transmissao, EachQueryKeepsItsOwnAnswerFile) {
  Transmissao t(false);
  const std::string protocolo = "1.2.3";
  std::vector<fs::path> antigos;
  const platform::TDateTime agora = platform::Now();
  for (int s = 0; s < 5; ++s) {
    const std::string hora = platform::FormatDateTime("yyyymmddhhnnss", agora + s / 86400.0);
    antigos.push_back(t.pasta / (protocolo + "-" + hora + "-sit.xml"));
    testenv::writeFile(antigos.back(), "antigo");
  }
  ASSERT_TRUE(t.comp.Consultar(protocolo));
  for (const fs::path& p : antigos)
    EXPECT_EQ(testenv::readFile(p), "antigo") << p;
  int novos = 0;
  for (const auto& f : fs::directory_iterator(t.pasta)) {
    const std::string n = f.path().filename().string();
    if (n.starts_with(protocolo + "-") && n.ends_with("-sit.xml") && !n.ends_with("-ped-sit.xml") &&
        testenv::readFile(f.path()) != "antigo")
      ++novos;
  }
  EXPECT_EQ(novos, 1);
}
