// The totalizers of a payroll event, sent through the component to the local eSocial test
// service and read back from the processing result: their bases are the event's rubrics
// summed by the incidences of the rubric table the service received before.

#include "esocial/transmission/ZEVeeSocial.h"
#include "esocial/transmission/pcesS5001.h"
#include "esocial/transmission/pcesS5002.h"
#include "esocial/transmission/pcesS5011.h"
#include "esocial/transmission/pcesS5012.h"
#include "platform/HttpClient.h"
#include "support/ComponenteAssinador.h"
#include "support/ComponenteeSocial.h"
#include "support/XmlOracles.h"
#include "support/eSocialTestService.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

namespace fs = std::filesystem;

namespace {

// Runs two full exchanges with a local test service and checks the sums that come back. Envio
// wires the component to the service, and its EnviaEConsulta sends a loaded batch, asks for the
// result and hands it over. The first test sends a rubric table and then a payroll; the second
// sends a payroll and then a closing event, which EnviaFechamento posts itself and whose result
// the component fetches by protocol. What was sent before decides the sums: a rubric the service
// knows from a table is counted differently from an undeclared one. Returned totalizers go through
// VerificaTotalizador before their fields are compared.
fs::path Fixture(const std::string& nome) {
  return fs::path(VARNELO_SOURCE_DIR) / "tests/fixtures/esocial" / nome;
}

// Replaces the first occurrence of de and leaves later ones alone. When de is absent the test is
// marked as failed and the text comes back unchanged; the check is not fatal because ASSERT macros
// need a function returning void.
std::string Trocar(std::string s, const std::string& de, const std::string& para) {
  const std::size_t p = s.find(de);
  EXPECT_NE(p, std::string::npos) << de;
  return p == std::string::npos ? s : s.replace(p, de.size(), para);
}

// Members are built in declaration order, so the service and the folder exist before the component
// and are destroyed after it. Moving base above them would let the component outlive the folder it
// saves to and the service it calls.
struct Envio {
  explicit Envio(TVersaoeSocial v) : base(v) {
    // The reference comp is already bound here, since member initializers run before the
    // constructor body.
    TConfiguracoeseSocial& conf = comp.Configuracoes();
    conf.Geral().SetSSLLib(TSSLLib::libWinCrypt);
    conf.Geral().SetSSLXmlSignLib(TSSLXmlSignLib::xsLibXml2);
    conf.Geral().SetIdTransmissor(testenv::kCnpjEmpregador);
    // Saved files go below the temporary folder, so a run leaves the source tree untouched and
    // does not meet the files of another run.
    conf.Arquivos().SetPathSalvar(pasta.path().string());
    conf.Arquivos().SetPatheSocial((pasta / "eventos").string());
    // The list of services comes from the test service itself, which is how the component's
    // requests end up there.
    conf.Arquivos().SetIniServicos(servico.ArquivoServicos().string());
    conf.WebServices().SetAmbiente(TpcnTipoAmbiente::taHomologacao);
    // The test certificates have their own authority, unknown to the system, so it has to be named
    // for the TLS connection to be accepted.
    conf.WebServices().SetCABundle(testenv::Certs().caCertPem.string());
    conf.WebServices().SetTimeOut(10000);
    servico.Pendentes(0);
  }

  // Sends the events loaded as a batch of their group and returns its processing result.
  TRetConsultaLote& EnviaEConsulta(std::uint8_t grupo) {
    // The checks in this method are not fatal because it returns a value; after a failed one it
    // goes on and still returns the result object.
    EXPECT_TRUE(comp.Enviar(grupo));
    // The protocol is copied out of the send result and is the one link between the sending and
    // the query.
    const std::string protocolo =
        comp.WebServices().EnvioLote().RetEnvioLote().DadosRecLote().Protocolo;
    EXPECT_TRUE(comp.Consultar(protocolo));
    TRetConsultaLote& r = comp.WebServices().ConsultaLote().RetConsultaLote();
    EXPECT_EQ(r.Status().cdResposta, 201);
    EXPECT_EQ(r.MsgErroLeitura(), "");
    // The status above is that of the batch. An event has a status of its own, so the loop reports
    // the Id of any that was not processed with 201.
    for (const auto& e : r.RetEventos())
      EXPECT_EQ(e.Processamento.cdResposta, 201) << e.Id;
    // Empties the component, so that the next LoadFromIni does not add to a batch that was already
    // sent. The first test depends on this between its table and its payroll.
    comp.Eventos().Clear();
    // The reference leads to the component's own result object, so a caller should finish with it
    // before the next query.
    return r;
  }

  testenv::ServicoeSocialDeTeste servico;
  testenv::TempDir pasta;
  testenv::ComponenteeSocial base;
  // A shorthand for base.comp. It refers to a member of this same object, so base has to be
  // declared first.
  TZEVeeSocial& comp = base.comp;
};

// Each totalizer of the result passes its official schema and its signature check.
void VerificaTotalizador(const TtotCollectionItem& t, const std::string& esquema) {
  testenv::TempDir dir;
  const fs::path arquivo = dir / (t.tipo + ".xml");
  // Both external tools read a file, so the totalizer's text is written out just as it was
  // received; any reformatting could break its signature.
  testenv::writeFile(arquivo, t.XML);
  const auto r = testenv::ValidarComXmllint(arquivo, testenv::schemasDir() + esquema);
  EXPECT_TRUE(r.ok) << r.saida;
  const auto a = testenv::VerificarComXmlsec1(arquivo, testenv::Certs().caCertPem);
  EXPECT_TRUE(a.ok) << a.saida;
}

// Both layouts: the totalizers follow the layout of the event they come from.
class TotalizadoresDoServico : public ::testing::TestWithParam<TVersaoeSocial> {
protected:
  // Builds names such as evtCS-v02_04_01.xsd from the version under test.
  std::string Esquema(const std::string& evento) const {
    return evento + "-v" + TVersaoeSocialToStr(GetParam()) + ".xsd";
  }
};

// Sends the table first, because the service sums the payroll with the rubrics it already holds.
// The 99.90 of rubric 1001 then counts for income tax but not for the contribution, which leaves
// 1234.56 as the first contract's contribution base.
TEST_P(TotalizadoresDoServico, APayrollEventYieldsTheBasesItsRubricsImply) {
  Envio t(GetParam());
  // The table declares rubric 1001 no contribution base but an income-tax base; rubric 1000,
  // never declared, counts as a monthly contribution base.
  std::string tabela = testenv::readFile(Fixture("S1010-inclusao.ini"));
  // Turns the rubric of the shared fixture into the one the payroll uses. Trocar fails the test if
  // the fixture no longer has the expected text, so a changed file cannot pass unnoticed.
  tabela = Trocar(tabela, "codRubr=SAL001", "codRubr=1001");
  tabela = Trocar(tabela, "ideTabRubr=TAB1", "ideTabRubr=TAB01");
  // Just the contribution incidence changes. The income-tax incidence of the fixture stays at 11
  // and comes back below as the tpValor of the S5002 base.
  tabela = Trocar(tabela, "codIncCP=11", "codIncCP=00");
  // Both files number their event 1: made in the same second, the two would share an
  // identifier, and the service, as eSocial, would answer the payroll with the table's result.
  tabela = Trocar(tabela, "Sequencial=1", "Sequencial=2");
  const fs::path ini = t.pasta / "S1010.ini";
  testenv::writeFile(ini, tabela);
  ASSERT_TRUE(t.comp.Eventos().LoadFromIni(ini.string()));
  // A table event is processed without yielding totalizers.
  EXPECT_EQ(t.EnviaEConsulta(1).RetEventos()[0].tot.Count(), 0u);

  ASSERT_TRUE(t.comp.Eventos().LoadFromIni(Fixture("S1200-completo.ini").string()));
  TRetConsultaLote& r = t.EnviaEConsulta(3);
  ASSERT_EQ(r.RetEventos().Count(), 1u);
  const TRetEventosCollectionItem& evento = r.RetEventos()[0];
  // Fatal, as the following lines index both totalizers and rely on their order, S5001 before
  // S5002.
  ASSERT_EQ(evento.tot.Count(), 2u);
  ASSERT_EQ(evento.tot[0].tipo, "S5001");
  ASSERT_EQ(evento.tot[1].tipo, "S5002");
  VerificaTotalizador(evento.tot[0], Esquema("evtBasesTrab"));
  VerificaTotalizador(evento.tot[1], Esquema("evtIrrfBenef"));

  // June's rubrics of each contract; the earlier period's rubric (infoPerAnt) is not June's.
  auto& s5001 = dynamic_cast<TS5001&>(*evento.tot[0].Evento).EvtBasesTrab();
  EXPECT_EQ(s5001.MsgErroLeitura(), "");
  // The totalizer names the receipt of the event it was computed from, which ties it to this
  // payroll.
  EXPECT_EQ(s5001.IdeEvento.nrRecArqBase, evento.Recibo.nrRecibo);
  EXPECT_EQ(s5001.IdeEvento.perApur, "2018-06");
  EXPECT_EQ(s5001.IdeEvento.IndApuracao, tpIndApuracao::iapuMensal);
  EXPECT_EQ(s5001.IdeTrabalhador.cpfTrab, "11144477735");
  const auto& estabs = s5001.InfoCp.IdeEstabLot;
  ASSERT_EQ(estabs.Count(), 2u);
  struct Esperado {
    const char* nrInsc;
    const char* codLotacao;
    const char* matricula;
    int codCateg;
    double base;
  };
  // Two contracts in two establishments. The rows follow the order in which the service returns
  // them, as the loop compares by index.
  const Esperado esperados[] = {{"11222333000181", "LOT01", "000123", 101, 1234.56},
                                {"11222333000262", "LOT02", "000124", 103, 500}};
  for (std::size_t i = 0; i < 2; ++i) {
    const Esperado& e = esperados[i];
    EXPECT_EQ(estabs[i].nrInsc, e.nrInsc);
    EXPECT_EQ(estabs[i].codLotacao, e.codLotacao);
    ASSERT_EQ(estabs[i].InfoCategIncid.Count(), 1u);
    const auto& c = estabs[i].InfoCategIncid[0];
    EXPECT_EQ(c.matricula, e.matricula);
    EXPECT_EQ(c.codCateg, e.codCateg);
    ASSERT_EQ(c.InfoBaseCS.Count(), 1u) << i;
    EXPECT_EQ(c.InfoBaseCS[0].ind13, 0);
    EXPECT_EQ(c.InfoBaseCS[0].tpValor, 11);
    EXPECT_DOUBLE_EQ(c.InfoBaseCS[0].valor, e.base);
  }
  ASSERT_EQ(s5001.InfoCpCalc.Count(), 1u);
  // 0.11 times (1234.56 + 500) is 190.8016, kept to two decimals.
  EXPECT_DOUBLE_EQ(s5001.InfoCpCalc[0].vrDescSeg, 190.80); // 11% of 1734.56

  auto& s5002 = dynamic_cast<TS5002&>(*evento.tot[1].Evento).EvtirrfBenef();
  EXPECT_EQ(s5002.IdeEvento.nrRecArqBase, evento.Recibo.nrRecibo);
  // One category only: the second contract, category 103, has no rubric with an income-tax base
  // here.
  ASSERT_EQ(s5002.InfoIrrf.Count(), 1u);
  EXPECT_EQ(s5002.InfoIrrf[0].CodCateg, 101);
  ASSERT_EQ(s5002.InfoIrrf[0].basesIrrf.Count(), 1u);
  EXPECT_EQ(s5002.InfoIrrf[0].basesIrrf[0].tpValor, 11);
  // The value of rubric 1001, the one the table declared for income tax.
  EXPECT_DOUBLE_EQ(s5002.InfoIrrf[0].basesIrrf[0].valor, 99.90);
}

// The period 2018-06 and the employer match those of the payroll, so the closing applies to it.
// The Id is repeated on the batch's evento element in EnviaFechamento, and both places must change
// together.
const char* const kS1299 =
    "<eSocial xmlns=\"http://www.esocial.gov.br/schema/evt/evtFechaEvPer/v{versao}\">"
    "<evtFechaEvPer Id=\"ID1112223330000002026010112000000001\"><ideEvento>"
    "<indApuracao>1</indApuracao><perApur>2018-06</perApur><tpAmb>2</tpAmb><procEmi>1</procEmi>"
    "<verProc>teste</verProc></ideEvento>"
    "<ideEmpregador><tpInsc>1</tpInsc><nrInsc>11222333</nrInsc></ideEmpregador><infoFech>"
    "<evtRemun>S</evtRemun><evtPgtos>N</evtPgtos><evtAqProd>N</evtAqProd><evtComProd>N"
    "</evtComProd><evtContratAvNP>N</evtContratAvNP><evtInfoComplPer>N</evtInfoComplPer>"
    "</infoFech></evtFechaEvPer></eSocial>";

// The closing event, signed and sent as a batch of its own straight over HTTPS; returns the
// protocol of the batch.
std::string EnviaFechamento(const testenv::ServicoeSocialDeTeste& servico, TVersaoeSocial v) {
  const testenv::TestCertificates& certs = testenv::Certs();
  testenv::ComponenteAssinador assinador(TVersaoeSocial::ve02_04_02);
  // The version is put in before signing, because a later change to the text would invalidate the
  // signature.
  std::string evento = assinador.ssl.Assinar(Trocar(kS1299, "{versao}", TVersaoeSocialToStr(v)),
                                             "eSocial", "evtFechaEvPer", "", "", "", "ID");
  // An XML declaration may stand only at the start of a document, so it is cut off before the
  // event is placed inside the batch.
  if (evento.starts_with("<?xml"))
    evento.erase(0, evento.find("?>") + 2);
  const std::string lote =
      "<eSocial xmlns=\"http://www.esocial.gov.br/schema/lote/eventos/envio/v1_1_1\">"
      "<envioLoteEventos grupo=\"3\"><ideEmpregador><tpInsc>1</tpInsc><nrInsc>11222333</nrInsc>"
      "</ideEmpregador><ideTransmissor><tpInsc>1</tpInsc><nrInsc>11222333000181</nrInsc>"
      "</ideTransmissor><eventos><evento Id=\"ID1112223330000002026010112000000001\">" +
      evento + "</evento></eventos></envioLoteEventos></eSocial>";
  // The request keeps just a pointer to this identity, so it must live until Post returns.
  const platform::TlsClientIdentity identidade(testenv::readFile(certs.companyCertPem),
                                               testenv::readFile(certs.companyKeyPem));
  platform::HttpRequest pedido;
  pedido.url = servico.Url("/servicos/empregador/enviarloteeventos/WsEnviarLoteEventos.svc");
  pedido.headers = {"Content-Type: text/xml; charset=utf-8",
                    "SOAPAction: \"http://www.esocial.gov.br/servicos/empregador/lote/eventos/"
                    "envio/v1_1_0/ServicoEnviarLoteEventos/EnviarLoteEventos\""};
  pedido.body = "<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Body>"
                "<EnviarLoteEventos xmlns=\"http://www.esocial.gov.br/servicos/empregador/lote/"
                "eventos/envio/v1_1_0\"><loteEventos>" +
                lote + "</loteEventos></EnviarLoteEventos></s:Body></s:Envelope>";
  pedido.identity = &identidade;
  // Lets the client accept the certificate of the local service, as SetCABundle does for the
  // component.
  pedido.extraCaBundle = certs.caCertPem.string();
  platform::HttpClient cliente;
  const std::string resposta = cliente.Post(pedido).body;
  std::smatch m;
  // The match refers into resposta, so the reply is kept in a named string rather than passed as a
  // temporary.
  EXPECT_TRUE(std::regex_search(resposta, m, std::regex("<protocoloEnvio>([^<]+)<"))) << resposta;
  // Without a match m is empty, and the caller gets an empty protocol along with the failure
  // recorded above.
  return m.size() > 1 ? m[1].str() : std::string();
}

// No table is sent this time, so both rubrics of the first contract count as contribution base and
// no income tax arises. This is why its base here is 99.90 higher than in the test above.
TEST_P(TotalizadoresDoServico, AClosingYieldsThePeriodsTotals) {
  Envio t(GetParam());
  ASSERT_TRUE(t.comp.Eventos().LoadFromIni(Fixture("S1200-completo.ini").string()));
  TRetConsultaLote& remuneracao = t.EnviaEConsulta(3);
  ASSERT_EQ(remuneracao.RetEventos().Count(), 1u);
  ASSERT_EQ(remuneracao.RetEventos()[0].tot.Count(), 1u); // no income tax declared

  const std::string protocolo = EnviaFechamento(t.servico, GetParam());
  // The component did not send this batch; the protocol alone is enough for it to fetch and read
  // the result.
  ASSERT_TRUE(t.comp.Consultar(protocolo));
  TRetConsultaLote& r = t.comp.WebServices().ConsultaLote().RetConsultaLote();
  EXPECT_EQ(r.MsgErroLeitura(), "");
  ASSERT_EQ(r.RetEventos().Count(), 1u);
  const TRetEventosCollectionItem& evento = r.RetEventos()[0];
  ASSERT_EQ(evento.Processamento.cdResposta, 201);
  ASSERT_EQ(evento.tot.Count(), 2u);
  ASSERT_EQ(evento.tot[0].tipo, "S5011");
  ASSERT_EQ(evento.tot[1].tipo, "S5012");
  VerificaTotalizador(evento.tot[0], Esquema("evtCS"));
  VerificaTotalizador(evento.tot[1], Esquema("evtIrrf"));

  // Both contracts' June rubrics, by establishment, workplace and category.
  const auto& cs = dynamic_cast<TS5011&>(*evento.tot[0].Evento).EvtCS().InfoCS;
  EXPECT_EQ(cs.nrRecArqBase, evento.Recibo.nrRecibo);
  EXPECT_EQ(cs.indExistInfo, 1);
  // 1334.46 + 500 is 1834.46, and 0.11 times that is 201.7906, kept to two decimals.
  EXPECT_DOUBLE_EQ(cs.InfoCpSeg.vrDescCP, 201.79); // 11% of 1834.46
  ASSERT_EQ(cs.ideEstab.Count(), 2u);
  EXPECT_EQ(cs.ideEstab[0].NrInsc, "11222333000181");
  ASSERT_EQ(cs.ideEstab[0].ideLotacao.Count(), 1u);
  EXPECT_EQ(cs.ideEstab[0].ideLotacao[0].codLotacao, "LOT01");
  ASSERT_EQ(cs.ideEstab[0].ideLotacao[0].basesremun.Count(), 1u);
  EXPECT_EQ(cs.ideEstab[0].ideLotacao[0].basesremun[0].codCateg, 101);
  // 1234.56 + 99.90, the two June rubrics of this contract.
  EXPECT_DOUBLE_EQ(cs.ideEstab[0].ideLotacao[0].basesremun[0].basesCp.vrBcCp00, 1334.46);
  EXPECT_EQ(cs.ideEstab[1].NrInsc, "11222333000262");
  ASSERT_EQ(cs.ideEstab[1].ideLotacao.Count(), 1u);
  EXPECT_EQ(cs.ideEstab[1].ideLotacao[0].basesremun[0].codCateg, 103);
  EXPECT_DOUBLE_EQ(cs.ideEstab[1].ideLotacao[0].basesremun[0].basesCp.vrBcCp00, 500);
  ASSERT_EQ(cs.infoCRContrib.Count(), 1u);
  // The whole contribution falls under one revenue code, so it equals the insured total above.
  EXPECT_DOUBLE_EQ(cs.infoCRContrib[0].vrCR, 201.79);

  const auto& irrf = dynamic_cast<TS5012&>(*evento.tot[1].Evento).EvtIrrf();
  EXPECT_EQ(irrf.IdeEvento.perApur, "2018-06");
  EXPECT_EQ(irrf.InfoIRRF.nrRecArqBase, evento.Recibo.nrRecibo);
  EXPECT_EQ(irrf.InfoIRRF.indExistInfo, 3);
  // The income-tax totalizer is still returned when there is nothing to total, with an empty list.
  EXPECT_EQ(irrf.InfoIRRF.InfoCRContrib.Count(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Leiautes, TotalizadoresDoServico,
                         ::testing::Values(TVersaoeSocial::ve02_04_01, TVersaoeSocial::ve02_04_02),
                         [](const auto& info) { return "v" + TVersaoeSocialToStr(info.param); });

} // namespace
