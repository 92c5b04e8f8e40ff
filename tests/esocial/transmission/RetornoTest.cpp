// Reading the answers of the send and query services into their records.

#include "esocial/transmission/pcesRetConsultaLote.h"
#include "esocial/transmission/pcesRetEnvioLote.h"
#include "esocial/transmission/pcesS5002.h"
#include "platform/DateTime.h"
#include "support/CpuClock.h"
#include "support/TestEnv.h"
#include "support/XmlOracles.h"

#include <gtest/gtest.h>

#include <chrono>
#include <map>

namespace {

// The body goes inside retornoEnvioLoteEventos exactly as given, so a caller supplies complete
// elements, <status> included.
std::string RetornoEnvio(const std::string& corpo) {
  return "<eSocial xmlns=\"http://www.esocial.gov.br/schema/lote/eventos/envio/retornoEnvio/"
         "v1_1_0\"><retornoEnvioLoteEventos>" +
         corpo + "</retornoEnvioLoteEventos></eSocial>";
}

// The three occurrences differ in code (1, 2, 3) so that their order can be checked. The first
// alone has a localizacao, and its description holds an entity that must come out decoded.
const char* const kStatus401 =
    "<status><cdResposta>401</cdResposta><descResposta>Lote Incorreto</descResposta>"
    "<ocorrencias>"
    "<ocorrencia><codigo>1</codigo><descricao>um &amp; dois</descricao><tipo>1</tipo>"
    "<localizacao>a</localizacao></ocorrencia>"
    "<ocorrencia><codigo>2</codigo><descricao>b</descricao><tipo>2</tipo></ocorrencia>"
    "<ocorrencia><codigo>3</codigo><descricao>c</descricao><tipo>1</tipo></ocorrencia>"
    "</ocorrencias></status>";

// The text has to be in the reader before LerXml runs. The result is false as soon as one value
// could not be read, even when the other fields were filled, so a test can go on checking the
// record after a false.
bool LerEnvio(TRetEnvioLote& r, const std::string& xml) {
  r.Leitor().Arquivo(xml);
  return r.LerXml();
}

} // namespace

TEST(TRetEnvioLote, ReadsTheReceivedBatch) {
  TRetEnvioLote r;
  // The transmitter's code 9 is none of the table: reported, and everything else still read.
  EXPECT_FALSE(LerEnvio(
      r, RetornoEnvio("<ideEmpregador><tpInsc>2</tpInsc><nrInsc>11144477735</nrInsc>"
                      "</ideEmpregador><ideTransmissor><tpInsc>9</tpInsc><nrInsc>11222333000181"
                      "</nrInsc></ideTransmissor><status><cdResposta>201</cdResposta>"
                      "<descResposta>Lote Recebido com Sucesso.</descResposta></status>"
                      "<dadosRecepcaoLote><dhRecepcao>2018-07-05T10:11:12.85</dhRecepcao>"
                      "<versaoAplicativoRecepcao>1.4.1</versaoAplicativoRecepcao>"
                      "<protocoloEnvio>1.2.201807.0000000000000000001</protocoloEnvio>"
                      "</dadosRecepcaoLote>")));
  EXPECT_EQ(r.IdeEmpregador().TpInsc, tpTpInsc::tiCPF);
  EXPECT_EQ(r.IdeEmpregador().NrInsc, "11144477735");
  EXPECT_EQ(r.IdeTransmissor().TpInsc, tpTpInsc::tiCNPJ) << "an unknown code changes nothing";
  // The whole message is compared, not a part of it, so this also proves that the unknown code was
  // the one error reported. The message names the tag, the group it stands in and the text found.
  EXPECT_EQ(r.MsgErroLeitura(), "<tpInsc> em <ideTransmissor>: '9' não é um código válido");
  EXPECT_EQ(r.IdeTransmissor().NrInsc, "11222333000181");
  EXPECT_EQ(r.Status().cdResposta, 201);
  EXPECT_EQ(r.Status().Ocorrencias.Count(), 0u);
  EXPECT_EQ(r.DadosRecLote().Protocolo, "1.2.201807.0000000000000000001");
  EXPECT_EQ(r.DadosRecLote().versaoAplicRecepcao, "1.4.1");
  // The answer carries 10:11:12.85; the fraction of a second is dropped, not rounded up to 13.
  EXPECT_DOUBLE_EQ(r.DadosRecLote().dhRecepcao, platform::EncodeDateTime(2018, 7, 5, 10, 11, 12));
}

TEST(TRetEnvioLote, ReadsTheOccurrencesOfARejectedBatchInOrder) {
  TRetEnvioLote r;
  ASSERT_TRUE(LerEnvio(r, RetornoEnvio(kStatus401)));
  EXPECT_EQ(r.Status().cdResposta, 401);
  ASSERT_EQ(r.Status().Ocorrencias.Count(), 3u);
  EXPECT_EQ(r.Status().Ocorrencias[0].Descricao, "um & dois");
  EXPECT_EQ(r.Status().Ocorrencias[0].Localizacao, "a");
  EXPECT_EQ(r.Status().Ocorrencias[1].Tipo, 2);
  EXPECT_EQ(r.Status().Ocorrencias[2].Codigo, 3);
  // This answer has no dadosRecepcaoLote. That is no error, as LerXml returned true: the protocol
  // stays empty and the date stays 0.
  EXPECT_TRUE(r.DadosRecLote().Protocolo.empty());
  EXPECT_EQ(r.DadosRecLote().dhRecepcao, 0);
}

TEST(TRetEnvioLote, AnswerWithoutTheRootOrWithAnImpossibleDateIsFalse) {
  TRetEnvioLote vazio;
  // An empty text has no root to read, so the result is false and the response code keeps its
  // initial 0.
  EXPECT_FALSE(LerEnvio(vazio, ""));
  EXPECT_EQ(vazio.Status().cdResposta, 0);

  TRetEnvioLote r;
  // The status stands before the reception data in the text. 30 February has the form of a date
  // but names no day, so the reading reports it after the status has already been stored.
  EXPECT_FALSE(LerEnvio(r, RetornoEnvio(std::string(kStatus401) +
                                        "<dadosRecepcaoLote><dhRecepcao>2018-02-30T10:00:00"
                                        "</dhRecepcao></dadosRecepcaoLote>")));
  EXPECT_EQ(r.Status().cdResposta, 401) << "what was read before the error stays";
  EXPECT_EQ(r.Status().Ocorrencias.Count(), 3u);
}

// ----------------------------------------------------------------------- processing result

namespace {

// The name retornoEvento occurs twice: the outer element belongs to the batch, and the inner one,
// inside an eSocial with its own name space, carries the result. The id given here goes on the
// inner one and is not the Id of the surrounding <evento>. An empty recibo leaves the receipt out
// altogether.
std::string RetornoEvento(const std::string& id, const std::string& processamento,
                          const std::string& recibo) {
  return "<retornoEvento><eSocial xmlns=\"http://www.esocial.gov.br/schema/evt/retornoEvento/"
         "v1_2_0\"><retornoEvento Id=\"" +
         id +
         "\"><ideEmpregador><tpInsc>1</tpInsc><nrInsc>11222333</nrInsc></ideEmpregador>"
         "<recepcao><tpAmb>2</tpAmb><dhRecepcao>2018-07-05T10:11:12</dhRecepcao>"
         "<versaoAppRecepcao>1.4</versaoAppRecepcao><protocoloEnvioLote>1.2.3"
         "</protocoloEnvioLote></recepcao><processamento>" +
         processamento + "</processamento>" + recibo + "</retornoEvento></eSocial></retornoEvento>";
}

// The description is derived from the code, so 401 gives "d401". The date goes in unchecked, which
// lets a test pass an impossible one, and the occurrences come after it, so they show whether the
// reading went on past a bad date.
std::string Processamento(int cd, const std::string& dh = "2018-07-05T10:12:00",
                          const std::string& ocorrencias = "") {
  return "<cdResposta>" + std::to_string(cd) + "</cdResposta><descResposta>d" + std::to_string(cd) +
         "</descResposta><versaoAppProcessamento>2.0</versaoAppProcessamento>"
         "<dhProcessamento>" +
         dh + "</dhProcessamento>" + ocorrencias;
}

// The contract summary, when there is one, is nested inside the receipt, after the hash; by
// default there is none.
std::string Recibo(const std::string& nr, const std::string& contrato = "") {
  return "<recibo><nrRecibo>" + nr + "</nrRecibo><hash>h=</hash>" + contrato + "</recibo>";
}

// The status parameter is what goes inside <status>, unlike RetornoEnvio, whose callers pass the
// element itself. When eventos is empty, the retornoEventos element is left out rather than
// written empty.
std::string Lote(const std::string& status, const std::string& eventos) {
  return "<eSocial xmlns=\"http://www.esocial.gov.br/schema/lote/eventos/envio/"
         "retornoProcessamento/v1_3_0\"><retornoProcessamentoLoteEventos>"
         "<ideEmpregador><tpInsc>1</tpInsc><nrInsc>11222333</nrInsc></ideEmpregador>"
         "<status>" +
         status +
         "</status><dadosRecepcaoLote><dhRecepcao>2018-07-05T10:11:12</dhRecepcao>"
         "<versaoAplicativoRecepcao>1.4</versaoAplicativoRecepcao><protocoloEnvio>1.2.3"
         "</protocoloEnvio></dadosRecepcaoLote><dadosProcessamentoLote>"
         "<versaoAplicativoProcessamentoLote>9.9</versaoAplicativoProcessamentoLote>"
         "</dadosProcessamentoLote>" +
         (eventos.empty() ? "" : "<retornoEventos>" + eventos + "</retornoEventos>") +
         "</retornoProcessamentoLoteEventos></eSocial>";
}

// Here tipo comes before codigo, the reverse of kStatus401, so a reader that relied on the
// position of the fields would mix up 1 and 609.
const std::string kOcorrencias =
    "<ocorrencias><ocorrencia><tipo>1</tipo><codigo>609</codigo><descricao>Campo x &lt; y"
    "</descricao><localizacao>/eSocial/evt</localizacao></ocorrencia></ocorrencias>";

// As with LerEnvio, the text is set before LerXml, and false means that something went wrong, not
// that nothing was read.
bool LerConsulta(TRetConsultaLote& r, const std::string& xml) {
  r.Leitor().Arquivo(xml);
  return r.LerXml();
}

} // namespace

TEST(TRetConsultaLote, BatchStillInProcessingHasNoEvents) {
  TRetConsultaLote r;
  // Code 101 is a normal answer for a batch that is still waiting: the reading succeeds and the
  // estimated time is filled, but there are no events yet.
  ASSERT_TRUE(LerConsulta(r, Lote("<cdResposta>101</cdResposta><descResposta>Aguardando"
                                  "</descResposta><tempoEstimadoConclusao>30"
                                  "</tempoEstimadoConclusao>",
                                  "")));
  EXPECT_EQ(r.Status().cdResposta, 101);
  EXPECT_EQ(r.Status().tempoEstimadoConclusao, 30);
  EXPECT_EQ(r.DadosProcLote().versaoAplicProcLote, "9.9");
  EXPECT_EQ(r.RetEventos().Count(), 0u);

  TRetConsultaLote vazio;
  // This page is well-formed XML but lacks the expected root, so it counts as a failed reading and
  // not as an empty batch.
  EXPECT_FALSE(LerConsulta(vazio, "<html>Service Unavailable</html>"));
  EXPECT_EQ(vazio.Status().cdResposta, 0);
}

TEST(TRetConsultaLote, ReadsAcceptedAndRejectedEventsWithTheirTotalizers) {
  // The event has Id ID1 while its inner result has R1, so the check of a.Id shows which of the
  // two is kept. evtDupl is written in capitals, and the two totalizers differ in the letter case
  // of their kind.
  const std::string aceito =
      "<evento Id=\"ID1\" evtDupl=\"TRUE\">" +
      RetornoEvento("R1", Processamento(201), Recibo("1.2.0000000000000000001")) +
      "<tot tipo=\"S5001\"><eSocial><evtBasesTrab Id=\"ID5001\">a &amp; "
      "b</evtBasesTrab></eSocial></tot>"
      "<tot tipo=\"s5011\"><eSocial><evtCS Id=\"ID5011\"/></eSocial></tot></evento>";
  // The Id is in single quotes, which XML allows as well, and the event has no receipt because it
  // was rejected.
  const std::string rejeitado =
      "<evento Id='ID2'>" +
      RetornoEvento("R2", Processamento(401, "2018-07-05T10:12:00", kOcorrencias), "") +
      "</evento>";
  TRetConsultaLote r;
  ASSERT_TRUE(LerConsulta(
      r, Lote("<cdResposta>201</cdResposta><descResposta>ok</descResposta>", aceito + rejeitado)));
  ASSERT_EQ(r.RetEventos().Count(), 2u);

  const TRetEventosCollectionItem& a = r.RetEventos()[0];
  EXPECT_EQ(a.Id, "ID1");
  EXPECT_TRUE(a.evtDupl);
  EXPECT_EQ(a.IdeEmpregador.NrInsc, "11222333");
  EXPECT_EQ(a.Recepcao.tpAmb, TpTpAmb::taProducaoRestrita);
  EXPECT_EQ(a.Recepcao.Protocolo, "1.2.3");
  EXPECT_EQ(a.Processamento.cdResposta, 201);
  EXPECT_EQ(a.Recibo.nrRecibo, "1.2.0000000000000000001");
  EXPECT_EQ(a.Recibo.Hash, "h=");
  // A receipt without a contract leaves the contract record at its empty values and is not an
  // error.
  EXPECT_TRUE(a.Recibo.Contrato.Trabalhador.CpfTrab.empty());
  ASSERT_EQ(a.tot.Count(), 2u);
  EXPECT_EQ(a.tot[0].tipo, "S5001");
  // The description fields are decoded, but a totalizer is kept as a piece of XML: its &amp; must
  // stay escaped, or the text could no longer be parsed on its own.
  EXPECT_EQ(a.tot[0].XML, "<eSocial><evtBasesTrab Id=\"ID5001\">a &amp; b</evtBasesTrab></eSocial>")
      << "a totalizer keeps its text as received";
  EXPECT_EQ(a.tot[1].tipo, "s5011");
  // The kind s5011 in lower case still gives an entry with its type and text; what is missing is
  // the event object, so Evento has to be tested for null before it is used.
  EXPECT_EQ(a.tot[1].Evento, nullptr) << "the kind is matched in its exact letter case";

  const TRetEventosCollectionItem& b = r.RetEventos()[1];
  EXPECT_EQ(b.Id, "ID2");
  // Without the evtDupl attribute the event is not a duplicate.
  EXPECT_FALSE(b.evtDupl);
  EXPECT_EQ(b.Processamento.cdResposta, 401);
  ASSERT_EQ(b.Processamento.Ocorrencias.Count(), 1u);
  EXPECT_EQ(b.Processamento.Ocorrencias[0].Codigo, 609);
  EXPECT_EQ(b.Processamento.Ocorrencias[0].Descricao, "Campo x < y");
  EXPECT_EQ(b.Processamento.Ocorrencias[0].Localizacao, "/eSocial/evt");
  EXPECT_TRUE(b.Recibo.nrRecibo.empty());
  EXPECT_EQ(b.tot.Count(), 0u);
}

// One bad value in one event is reported with that event and loses nothing of the others.
TEST(TRetConsultaLote, ABadValueInOneEventKeepsTheReceiptsOfTheOthers) {
  // Each case gives the middle event of a batch of three, with one bad value in it.
  struct Caso {
    const char* nome;
    std::string evento;
  };
  const Caso casos[] = {
      {"impossible date",
       "<evento Id=\"ID2\">" +
           RetornoEvento("R2", Processamento(201, "2018-02-30T10:00:00"), Recibo("1.2.2")) +
           "</evento>"},
      {"evtDupl not a Boolean", "<evento Id=\"ID2\" evtDupl=\"talvez\">" +
                                    RetornoEvento("R2", Processamento(201), Recibo("1.2.2")) +
                                    "</evento>"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    // The sound events stand before and after the bad one, so the test sees both whether earlier
    // results survive and whether the reading goes on.
    const auto bom = [](const char* id, const char* recibo) {
      return "<evento Id=\"" + std::string(id) + "\">" +
             RetornoEvento(id, Processamento(201), Recibo(recibo)) + "</evento>";
    };
    TRetConsultaLote r;
    // The batch as a whole answers false although all three events are in the list. A caller tells
    // them apart by ErroLeitura, which is empty for an event read without error.
    EXPECT_FALSE(LerConsulta(r, Lote("<cdResposta>201</cdResposta><descResposta>ok</descResposta>",
                                     bom("ID1", "1.2.1") + c.evento + bom("ID3", "1.2.3"))));
    ASSERT_EQ(r.RetEventos().Count(), 3u);
    EXPECT_EQ(r.RetEventos()[0].Recibo.nrRecibo, "1.2.1");
    EXPECT_TRUE(r.RetEventos()[0].ErroLeitura.empty());
    EXPECT_FALSE(r.RetEventos()[1].ErroLeitura.empty());
    EXPECT_EQ(r.RetEventos()[1].Id, "ID2");
    EXPECT_EQ(r.RetEventos()[2].Recibo.nrRecibo, "1.2.3");
    // The message of the batch names the event by its Id, so the fault can be traced without going
    // through the list.
    EXPECT_NE(r.MsgErroLeitura().find("ID2"), std::string::npos) << r.MsgErroLeitura();
  }
}

TEST(TRetConsultaLote, ReadsTheContractSummaryOfAnAdmission) {
  // Several tags occur in more than one group: nrInsc in the employer and the workplace, codCBO in
  // the position and the function. Their values differ, so a lookup that left its own group would
  // be noticed.
  const std::string contrato =
      "<contrato><ideEmpregador><tpInsc>1</tpInsc><nrInsc>11222333</nrInsc></ideEmpregador>"
      "<trabalhador><cpfTrab>11144477735</cpfTrab><nisTrab>12345678901</nisTrab>"
      "<nmTrab>JOSÉ &amp; FILHOS</nmTrab></trabalhador><vinculo><matricula>M1</matricula>"
      "</vinculo><infoCeletista><dtAdm>2018-03-01</dtAdm><tpRegJor>1</tpRegJor>"
      "<dtBase>2018-05-01</dtBase><cnpjSindCategProf>11222333000181</cnpjSindCategProf>"
      "</infoCeletista><infoContrato><cargo><codCargo>C1</codCargo><nmCargo>Auxiliar</nmCargo>"
      "<codCBO>411005</codCBO></cargo><funcao><codFuncao>F1</codFuncao><dscFuncao>Apoio"
      "</dscFuncao><codCBO>411010</codCBO></funcao><codCateg>101</codCateg></infoContrato>"
      "<remuneracao><vrSalFx>1500.50</vrSalFx><undSalFixo>5</undSalFixo></remuneracao>"
      "<duracao><tpContr>2</tpContr><dtTerm>2018-12-31</dtTerm><clauAsseg>S</clauAsseg>"
      "</duracao><localTrabGeral><tpInsc>1</tpInsc><nrInsc>11222333000181</nrInsc>"
      "<cnae>4711302</cnae></localTrabGeral><horContratual><qtdHrsSem>44.5</qtdHrsSem>"
      "<tpJornada>2</tpJornada><tmpParc>0</tmpParc><horario><dia>3</dia><codHorContrat>H1"
      "</codHorContrat><hrEntr>0800</hrEntr><hrSaida>1700</hrSaida><durJornada>480</durJornada>"
      "<perHorFlexivel>N</perHorFlexivel><horarioIntervalo><tpInterv>1</tpInterv>"
      "<durInterv>60</durInterv><iniInterv>1200</iniInterv><termInterv>1300</termInterv>"
      "</horarioIntervalo></horario></horContratual></contrato>";
  TRetConsultaLote r;
  ASSERT_TRUE(
      LerConsulta(r, Lote("<cdResposta>201</cdResposta><descResposta>ok</descResposta>",
                          "<evento Id=\"ID1\">" +
                              RetornoEvento("R1", Processamento(201), Recibo("1.2.1", contrato)) +
                              "</evento>")))
      << r.MsgErroLeitura();
  // The ASSERT_TRUE above ends the test on a failed reading, so position 0 is reached after a
  // successful one.
  const TContrato& c = r.RetEventos()[0].Recibo.Contrato;
  EXPECT_EQ(c.Trabalhador.NmTrab, "JOSÉ & FILHOS");
  EXPECT_EQ(c.Vinculo.Matricula, "M1");
  EXPECT_DOUBLE_EQ(c.InfoCeletista.DtAdm, platform::EncodeDate(2018, 3, 1));
  // The answer gives the base date as 2018-05-01, but the field keeps the month alone, hence 5.
  EXPECT_EQ(c.InfoCeletista.dtBase, 5);
  EXPECT_EQ(c.InfoContrato.Cargo.nmCargo, "Auxiliar");
  // The tag in the answer is dscFuncao, and its text lands in nmFuncao.
  EXPECT_EQ(c.InfoContrato.Funcao.nmFuncao, "Apoio");
  EXPECT_EQ(c.InfoContrato.Funcao.codCBO, "411010");
  EXPECT_DOUBLE_EQ(c.Remuneracao.VrSalFx, 1500.50);
  // The coded fields are turned into enumeration values: undSalFixo 5 becomes sfPorMes here, and
  // further down tpJornada 2 becomes tjJornada12x36 and dia 3 becomes diQuartaFeira.
  EXPECT_EQ(c.Remuneracao.UndSalFixo, tpUndSalFixo::sfPorMes);
  EXPECT_EQ(c.Duracao.TpContr, tpTpContr::PrazoDeterminado);
  // The tag is spelled clauAsseg and the field clauAssec; both spellings are accepted as tags, as
  // AbsentOptionalCodesStayEmpty checks.
  EXPECT_EQ(c.Duracao.clauAssec, tpSimNao::tpSim);
  EXPECT_EQ(c.LocalTrabGeral.Cnae, "4711302");
  EXPECT_DOUBLE_EQ(c.HorContratual.QtdHrsSem, 44.5);
  EXPECT_EQ(c.HorContratual.TpJornada, tpTpJornada::tjJornada12x36);
  ASSERT_EQ(c.HorContratual.horario.Count(), 1u);
  EXPECT_EQ(c.HorContratual.horario[0].dia, tpTpDia::diQuartaFeira);
  EXPECT_EQ(c.HorContratual.horario[0].durJornada, 480);
  ASSERT_EQ(c.HorContratual.horario[0].horarioIntervalo.Count(), 1u);
  // Times of day stay as text in the form received, "1300", while a duration such as durJornada
  // becomes a number, 480.
  EXPECT_EQ(c.HorContratual.horario[0].horarioIntervalo[0].termInterv, "1300");
}

// ------------------------------------------------------------------- answers from the field

namespace {

// Each "{p}" becomes the name-space prefix of the batch document and each "{q}" that of an
// event's own result; "{dp}" and "{dq}" their declarations. Pretty-printed, as the service does.
const char* const kResultadoDoEvento =
    R"(<{q}eSocial xmlns{dq}="http://www.esocial.gov.br/schema/evt/retornoEvento/v1_2_0">
  <{q}retornoEvento Id="R{id}">
    <{q}ideEmpregador>
      <{q}tpInsc>1</{q}tpInsc>
      <{q}nrInsc>11222333</{q}nrInsc>
    </{q}ideEmpregador>
    <{q}recepcao>
      <{q}tpAmb>2</{q}tpAmb>
      <{q}dhRecepcao>2026-03-05T10:11:12.853-03:00</{q}dhRecepcao>
      <{q}versaoAppRecepcao>1.5.0</{q}versaoAppRecepcao>
      <{q}protocoloEnvioLote>1.2.202603.0000000000000000077</{q}protocoloEnvioLote>
    </{q}recepcao>
    <{q}processamento>
      <{q}cdResposta>201</{q}cdResposta>
      <{q}descResposta>Sucesso.</{q}descResposta>
      <{q}versaoAppProcessamento>13.0.0</{q}versaoAppProcessamento>
      <{q}dhProcessamento>2026-03-05T10:12:00Z</{q}dhProcessamento>
      <{q}ocorrencias>
        <{q}ocorrencia>
          <{q}tipo>2</{q}tipo>
          <{q}codigo>1078</{q}codigo>
          <{q}descricao>Alerta &amp; aviso</{q}descricao>
        </{q}ocorrencia>
        <{q}ocorrencia>
          <{q}tipo>2</{q}tipo>
          <{q}codigo>1079</{q}codigo>
          <{q}descricao>Outro</{q}descricao>
          <{q}localizacao>/eSocial/evtRemun</{q}localizacao>
        </{q}ocorrencia>
      </{q}ocorrencias>
    </{q}processamento>
    <{q}recibo>
      <{q}nrRecibo>{recibo}</{q}nrRecibo>
      <{q}hash>aGFzaA==</{q}hash>
    </{q}recibo>
  </{q}retornoEvento>
</{q}eSocial>)";

// A totalizer keeps the prefix its own document was written with.
const char* const kTotalizadores = R"(
      <{p}tot tipo="S5001">
        <{q}eSocial xmlns{dq}="http://www.esocial.gov.br/schema/evt/evtBasesTrab/v02_04_02"><{q}evtBasesTrab Id="ID1"></{q}evtBasesTrab></{q}eSocial>
      </{p}tot>
      <{p}tot tipo="S5002">
        <{q}eSocial xmlns{dq}="http://www.esocial.gov.br/schema/evt/evtIrrfBenef/v02_04_02"><{q}evtIrrfBenef Id="ID1"></{q}evtIrrfBenef></{q}eSocial>
      </{p}tot>)";

// The start tag is broken over two lines, with the Id on the second, as pretty-printed answers may
// have it. {dupl} follows the closing quote directly, so its value has to bring its own leading
// blank.
const char* const kEvento = R"(
    <{p}evento
        Id="ID{id}"{dupl}>
      <{p}retornoEvento>
{resultado}
      </{p}retornoEvento>{tot}
    </{p}evento>)";

// The XML declaration has to be the very first thing in a document, so the text begins right after
// the opening of the raw string, without the line break that kEvento starts with.
const char* const kLoteDoCampo = R"(<?xml version="1.0" encoding="UTF-8"?>
<{p}eSocial xmlns{dp}="http://www.esocial.gov.br/schema/lote/eventos/envio/retornoProcessamento/v1_3_0">
<{p}retornoProcessamentoLoteEventos>
  <{p}ideEmpregador>
    <{p}tpInsc>1</{p}tpInsc>
    <{p}nrInsc>11222333</{p}nrInsc>
  </{p}ideEmpregador>
  <{p}ideTransmissor>
    <{p}tpInsc>2</{p}tpInsc>
    <{p}nrInsc>11144477735</{p}nrInsc>
  </{p}ideTransmissor>
  <{p}status>
    <{p}cdResposta>201</{p}cdResposta>
    <{p}descResposta>Lote processado com sucesso.</{p}descResposta>
  </{p}status>
  <{p}dadosRecepcaoLote>
    <{p}dhRecepcao>2026-03-05T10:11:12.4-03:00</{p}dhRecepcao>
    <{p}versaoAplicativoRecepcao>1.5.0</{p}versaoAplicativoRecepcao>
    <{p}protocoloEnvio>1.2.202603.0000000000000000077</{p}protocoloEnvio>
  </{p}dadosRecepcaoLote>
  <{p}dadosProcessamentoLote>
    <{p}versaoAplicativoProcessamentoLote>13.0.0</{p}versaoAplicativoProcessamentoLote>
  </{p}dadosProcessamentoLote>
  <{p}retornoEventos>{eventos}
  </{p}retornoEventos>
</{p}retornoProcessamentoLoteEventos>
</{p}eSocial>
)";

// The search goes on after the inserted value, so a value that contained its own key would not be
// expanded without end. Keys are applied in the order of the map, and a later key is also replaced
// inside values inserted before it. With {p} as "ns2:", "<{p}status>" becomes "<ns2:status>"; with
// an empty prefix it becomes "<status>". A placeholder that has no entry stays in the text.
std::string Preenche(std::string texto, const std::map<std::string, std::string>& valores) {
  for (const auto& [chave, valor] : valores)
    for (std::size_t p = texto.find(chave); p != std::string::npos;
         p = texto.find(chave, p + valor.size()))
      texto.replace(p, chave.size(), valor);
  return texto;
}

// "ns2:" gives the declaration ":ns2"; no prefix, the default name space.
std::string Declaracao(const std::string& prefixo) {
  // The prefix must come with its colon, because the last character is cut off whatever it is: a
  // bare "ns2" would declare ":ns".
  return prefixo.empty() ? "" : ":" + prefixo.substr(0, prefixo.size() - 1);
}

// The result is a complete document with its own name-space declaration, so it can be placed
// inside a batch and also be validated alone against the schema of a single event.
std::string ResultadoDoEvento(const std::string& q, const std::string& id,
                              const std::string& recibo) {
  return Preenche(kResultadoDoEvento,
                  {{"{q}", q}, {"{dq}", Declaracao(q)}, {"{id}", id}, {"{recibo}", recibo}});
}

// Two events of one batch: the first with two totalizers, the second a duplicate.
std::string LoteDoCampo(const std::string& p, const std::string& q) {
  const std::map<std::string, std::string> prefixos = {
      {"{p}", p}, {"{q}", q}, {"{dp}", Declaracao(p)}, {"{dq}", Declaracao(q)}};
  std::string eventos;
  for (int i = 1; i <= 2; ++i) {
    // The counter is the last digit of both the Id and the receipt number, so event 1 ends in
    // 000001 and its receipt in 1. This lets the test tell the two otherwise equal events apart.
    const std::string id = "112233300000002026030510111200000" + std::to_string(i);
    // The inner call puts in the field values and the outer one the prefixes. The totalizers bring
    // {p}, {q} and {dq} of their own, which are filled because the prefixes come last.
    eventos += Preenche(
        Preenche(kEvento, {{"{resultado}",
                            ResultadoDoEvento(q, id, "1.1.000000000000000000" + std::to_string(i))},
                           {"{tot}", i == 1 ? kTotalizadores : ""},
                           {"{dupl}", i == 2 ? " evtDupl=\"1\"" : ""},
                           {"{id}", id}}),
        prefixos);
  }
  // The same order holds for the batch: first the events, then the prefixes of the surrounding
  // document. The events arrive with theirs already filled, so the second pass changes nothing in
  // them.
  return Preenche(Preenche(kLoteDoCampo, {{"{eventos}", eventos}}), prefixos);
}

// The sample answers are checked against the schema before the reader sees them, so a reading test
// cannot rest on a document the schema would refuse. The validator takes a path, hence the
// temporary file. EXPECT_TRUE lets the test go on and shows the validator's own output.
void ValidaContra(const std::string& xml, const std::string& xsd) {
  testenv::TempDir dir;
  const auto arquivo = dir / "retorno.xml";
  testenv::writeFile(arquivo, xml);
  const auto r = testenv::ValidarComXmllint(arquivo, testenv::schemasDir() + xsd);
  EXPECT_TRUE(r.ok) << r.saida;
}

} // namespace

TEST(TRetConsultaLote, ReadsFieldAnswersWithOrWithoutNameSpacePrefixes) {
  struct Forma {
    const char* nome;
    const char* lote;
    const char* evento;
  };
  // The second form uses different prefixes for the batch and for the event results, ns2 and ns3,
  // so the reader cannot get by with one prefix learned at the root.
  for (const Forma& f : {Forma{"plain", "", ""}, Forma{"prefixed", "ns2:", "ns3:"}}) {
    SCOPED_TRACE(f.nome);
    const std::string xml = LoteDoCampo(f.lote, f.evento);
    ValidaContra(xml, "RetornoProcessamentoLote-v1_3_0.xsd");
    // The event result has a schema of its own, so it is validated a second time outside the
    // batch.
    ValidaContra(ResultadoDoEvento(f.evento, "1", "1.1.1"), "RetornoEvento-v1_2_0.xsd");

    TRetConsultaLote r;
    EXPECT_TRUE(LerConsulta(r, xml)) << r.MsgErroLeitura();
    EXPECT_EQ(r.IdeEmpregador().NrInsc, "11222333");
    EXPECT_EQ(r.IdeTransmissor().TpInsc, tpTpInsc::tiCPF);
    EXPECT_EQ(r.Status().cdResposta, 201);
    EXPECT_EQ(r.DadosRecLote().Protocolo, "1.2.202603.0000000000000000077");
    // The text is 10:11:12.4-03:00. The fraction and the offset are both dropped, and the clock
    // time is kept as written, not converted to UTC or to the zone of the machine.
    EXPECT_DOUBLE_EQ(r.DadosRecLote().dhRecepcao, platform::EncodeDateTime(2026, 3, 5, 10, 11, 12));
    EXPECT_EQ(r.DadosProcLote().versaoAplicProcLote, "13.0.0");
    ASSERT_EQ(r.RetEventos().Count(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
      const TRetEventosCollectionItem& e = r.RetEventos()[i];
      // The second event has evtDupl="1", the numeric form of true in XML Schema, and the first
      // has no such attribute.
      EXPECT_EQ(e.evtDupl, i == 1);
      EXPECT_EQ(e.Recepcao.tpAmb, TpTpAmb::taProducaoRestrita);
      EXPECT_EQ(e.Recepcao.versaoAplicRecepcao, "1.5.0");
      EXPECT_DOUBLE_EQ(e.Recepcao.dhRecepcao, platform::EncodeDateTime(2026, 3, 5, 10, 11, 12));
      // A time ending in Z is treated in the same way: 10:12:00Z stays 10:12:00, without a shift
      // of three hours against the reception time.
      EXPECT_DOUBLE_EQ(e.Processamento.dhProcessamento,
                       platform::EncodeDateTime(2026, 3, 5, 10, 12, 0));
      EXPECT_EQ(e.Processamento.cdResposta, 201);
      EXPECT_EQ(e.Processamento.versaoAplicProcLote, "13.0.0");
      ASSERT_EQ(e.Processamento.Ocorrencias.Count(), 2u);
      EXPECT_EQ(e.Processamento.Ocorrencias[0].Descricao, "Alerta & aviso");
      EXPECT_EQ(e.Processamento.Ocorrencias[1].Codigo, 1079);
      EXPECT_EQ(e.Processamento.Ocorrencias[1].Localizacao, "/eSocial/evtRemun");
      EXPECT_EQ(e.Recibo.Hash, "aGFzaA==");
    }
    EXPECT_EQ(r.RetEventos()[0].Id, "ID1122333000000020260305101112000001");
    EXPECT_EQ(r.RetEventos()[0].Recibo.nrRecibo, "1.1.0000000000000000001");
    EXPECT_EQ(r.RetEventos()[1].Recibo.nrRecibo, "1.1.0000000000000000002");
    ASSERT_EQ(r.RetEventos()[0].tot.Count(), 2u);
    EXPECT_EQ(r.RetEventos()[0].tot[1].tipo, "S5002");
    // With the ns3 form the stored text has to contain "<ns3:evtIrrfBenef", so the prefix is not
    // stripped from what is kept, although the reading itself ignores it.
    const TtotCollectionItem& tot = r.RetEventos()[0].tot[1];
    EXPECT_NE(tot.XML.find("<" + std::string(f.evento) + "evtIrrfBenef Id=\"ID1\">"),
              std::string::npos)
        << "kept as received: " << tot.XML;
    // Evento is held through a base type. The cast gives null for another kind of event, so the
    // assertion has to come before the Id is read from the typed object.
    const auto s5002 = std::dynamic_pointer_cast<TS5002>(tot.Evento);
    ASSERT_TRUE(s5002);
    EXPECT_EQ(s5002->EvtirrfBenef().Id(), "ID1");
    // The totalizers of the first event must not spill over into the second.
    EXPECT_EQ(r.RetEventos()[1].tot.Count(), 0u);
  }
}

TEST(TRetEnvioLote, ReadsFieldAnswersWithOrWithoutNameSpacePrefixes) {
  // As in kLoteDoCampo, the declaration follows the opening of the raw string directly. The
  // reception time has seven fraction digits, more than in the other samples.
  const char* const modelo = R"(<?xml version="1.0" encoding="utf-8"?>
<{p}eSocial xmlns{dp}="http://www.esocial.gov.br/schema/lote/eventos/envio/retornoEnvio/v1_1_0">
  <{p}retornoEnvioLoteEventos>
    <{p}ideEmpregador>
      <{p}tpInsc>1</{p}tpInsc>
      <{p}nrInsc>11222333</{p}nrInsc>
    </{p}ideEmpregador>
    <{p}ideTransmissor>
      <{p}tpInsc>1</{p}tpInsc>
      <{p}nrInsc>11222333000181</{p}nrInsc>
    </{p}ideTransmissor>
    <{p}status>
      <{p}cdResposta>201</{p}cdResposta>
      <{p}descResposta>Lote Recebido com Sucesso.</{p}descResposta>
    </{p}status>
    <{p}dadosRecepcaoLote>
      <{p}dhRecepcao>2026-03-05T10:11:12.4930472-03:00</{p}dhRecepcao>
      <{p}versaoAplicativoRecepcao>1.5.0</{p}versaoAplicativoRecepcao>
      <{p}protocoloEnvio>1.2.202603.0000000000000000077</{p}protocoloEnvio>
    </{p}dadosRecepcaoLote>
  </{p}retornoEnvioLoteEventos>
</{p}eSocial>)";
  for (const std::string p : {"", "ns2:"}) {
    SCOPED_TRACE(p);
    // The same prefix fills {p} and its declaration {dp}. For "ns2:" the root becomes
    // "<ns2:eSocial xmlns:ns2=...>", and for the empty prefix "<eSocial xmlns=...>".
    const std::string xml = Preenche(modelo, {{"{p}", p}, {"{dp}", Declaracao(p)}});
    ValidaContra(xml, "RetornoEnvioLoteEventos-v1_1_0.xsd");
    TRetEnvioLote r;
    EXPECT_TRUE(LerEnvio(r, xml));
    EXPECT_EQ(r.IdeTransmissor().NrInsc, "11222333000181");
    EXPECT_EQ(r.Status().cdResposta, 201);
    EXPECT_EQ(r.DadosRecLote().Protocolo, "1.2.202603.0000000000000000077");
    EXPECT_DOUBLE_EQ(r.DadosRecLote().dhRecepcao, platform::EncodeDateTime(2026, 3, 5, 10, 11, 12));
    // Reading does not alter the text in the reader, so a caller can still store the answer
    // exactly as it came.
    EXPECT_EQ(r.Leitor().Arquivo(), xml) << "the answer stays as received";
  }
}

// The schema types these codes as numbers, so any lexical form of the number is the code.
TEST(TRetEnvioLote, ReadsACodeInEveryFormItsNumberMayTake) {
  struct Caso {
    const char* texto;
    tpTpInsc esperado;
  };
  // Comparing the text with the code would fail for "02", "+2" and "003"; as numbers they are 2, 2
  // and 3, which give tiCPF, tiCPF and tiCAEPF.
  for (const Caso& c : {Caso{"2", tpTpInsc::tiCPF}, Caso{"02", tpTpInsc::tiCPF},
                        Caso{"+2", tpTpInsc::tiCPF}, Caso{"003", tpTpInsc::tiCAEPF}}) {
    SCOPED_TRACE(c.texto);
    const std::string xml =
        RetornoEnvio("<ideEmpregador><tpInsc>" + std::string(c.texto) +
                     "</tpInsc><nrInsc>11144477735</nrInsc></ideEmpregador><status><cdResposta>"
                     "201</cdResposta><descResposta>ok</descResposta></status>");
    // The schema check shows that these unusual forms really are valid in an answer, so reading
    // them is not mere leniency.
    ValidaContra(xml, "RetornoEnvioLoteEventos-v1_1_0.xsd");
    TRetEnvioLote r;
    ASSERT_TRUE(LerEnvio(r, xml));
    EXPECT_EQ(r.IdeEmpregador().TpInsc, c.esperado);
  }
}

// ----------------------------------------------------------------- answers from outside

namespace {

// The inner result gets the Id with an R in front, ID1 giving RID1, so the two stay distinct. The
// atributos text goes straight after the closing quote of the Id and must therefore start with a
// blank.
std::string Evento(const std::string& id, const std::string& processamento,
                   const std::string& recibo = "", const std::string& atributos = "") {
  return "<evento Id=\"" + id + "\"" + atributos + ">" +
         RetornoEvento("R" + id, processamento, recibo) + "</evento>";
}

// This is the content of <status>, not the element, as Lote expects it.
const std::string kStatus201 = "<cdResposta>201</cdResposta><descResposta>ok</descResposta>";

} // namespace

// A value that is no number of its type is an error of its event only; the event keeps every
// other field, its receipt above all, and the next event is read whole.
TEST(TRetConsultaLote, AMalformedValueIsReportedAndLosesNothingElse) {
  // erro is the piece of the message that must be found in the event's ErroLeitura, not the whole
  // message.
  struct Caso {
    const char* nome;
    std::string processamento;
    std::string erro;
  };
  // Processamento(0) begins with this tag followed by a single digit. Replacing cd.size() + 1 = 13
  // characters therefore swaps "<cdResposta>0" for the tag with the bad text and leaves the
  // closing tag in place. A code of two digits would leave one behind.
  const std::string cd = "<cdResposta>";
  for (const Caso& c : {
           Caso{"letra no número", Processamento(0).replace(0, cd.size() + 1, cd + "2O1"),
                "<cdResposta> em <processamento>: '2O1'"},
           Caso{"hífen", Processamento(0).replace(0, cd.size() + 1, cd + "20-1"), "'20-1'"},
           Caso{"sufixo", Processamento(0).replace(0, cd.size() + 1, cd + "12abc"), "'12abc'"},
           Caso{"decimal", Processamento(0).replace(0, cd.size() + 1, cd + "1.5"), "'1.5'"},
           Caso{"data", Processamento(201, "2018-02-30T10:12:00"),
                "<dhProcessamento> em <processamento>"},
       }) {
    SCOPED_TRACE(c.nome);
    TRetConsultaLote r;
    // The batch status is 201 and still the reading answers false: the result speaks of the
    // reading, not of what the service decided.
    EXPECT_FALSE(
        LerConsulta(r, Lote(kStatus201, Evento("ID1", c.processamento, Recibo("1.1.1")) +
                                            Evento("ID2", Processamento(201), Recibo("1.1.2")))));
    ASSERT_EQ(r.RetEventos().Count(), 2u);
    const TRetEventosCollectionItem& a = r.RetEventos()[0];
    EXPECT_NE(a.ErroLeitura.find(c.erro), std::string::npos) << a.ErroLeitura;
    // The message counts events from 1, while RetEventos counts from 0, so "Evento 1" is the one
    // at position 0.
    EXPECT_NE(r.MsgErroLeitura().find("Evento 1 (ID1)"), std::string::npos) << r.MsgErroLeitura();
    EXPECT_EQ(a.Recibo.nrRecibo, "1.1.1") << "the receipt is kept";
    // The version stands after the response code in the text, so finding it shows that the reading
    // went on past the bad code within the same group.
    EXPECT_EQ(a.Processamento.versaoAplicProcLote, "2.0");
    EXPECT_DOUBLE_EQ(a.Recepcao.dhRecepcao, platform::EncodeDateTime(2018, 7, 5, 10, 11, 12));
    const TRetEventosCollectionItem& b = r.RetEventos()[1];
    EXPECT_TRUE(b.ErroLeitura.empty()) << b.ErroLeitura;
    EXPECT_EQ(b.Processamento.cdResposta, 201);
    EXPECT_EQ(b.Recibo.nrRecibo, "1.1.2");
  }
  // The date that failed leaves the code read before it and the occurrences after it.
  TRetConsultaLote r;
  // 05/07/2018 is not in the year-first form that XML dates have. The return value is not looked
  // at here, since the loop above already covers it; what counts is what remains on either side of
  // the date.
  LerConsulta(r, Lote(kStatus201, Evento("ID1", Processamento(202, "05/07/2018", kOcorrencias))));
  EXPECT_EQ(r.RetEventos()[0].Processamento.cdResposta, 202);
  EXPECT_EQ(r.RetEventos()[0].Processamento.Ocorrencias.Count(), 1u);
}

// Comments, instructions and CDATA are no data; every entity is decoded once; a tag with
// attributes or broken over lines is found; blanks around evtDupl are no error.
TEST(TRetConsultaLote, ReadsOnlyTheDataOfTheDocument) {
  // The real code is 301. The 201 in the comment and the 202 in the processing instruction stand
  // before it, so a plain search for the tag would return one of them.
  const std::string processamento =
      "<!-- <cdResposta>201</cdResposta> --><?x <cdResposta>202</cdResposta>?>"
      "<cdResposta\r\n>301</cdResposta><descResposta xml:lang=\"pt\">Rejeitado: o &apos;x&apos;"
      " &amp;amp; <![CDATA[<y> & z]]></descResposta><versaoAppProcessamento>2.0"
      "</versaoAppProcessamento><dhProcessamento>2018-07-05T10:12:00</dhProcessamento>";
  TRetConsultaLote r;
  // The blanks around the equals sign are allowed by XML, and those inside the quotes have to be
  // trimmed before the value is compared with true.
  ASSERT_TRUE(
      LerConsulta(r, Lote(kStatus201, Evento("ID1", processamento, "", " evtDupl = ' true '"))))
      << r.MsgErroLeitura();
  const TRetEventosCollectionItem& a = r.RetEventos()[0];
  EXPECT_EQ(a.Processamento.cdResposta, 301);
  // &amp;amp; is decoded once and gives &amp;, where a second pass would leave a bare ampersand.
  // Inside CDATA nothing is decoded, so <y> & z comes through literally and is joined to the text
  // before it.
  EXPECT_EQ(a.Processamento.descResposta, "Rejeitado: o 'x' &amp; <y> & z");
  EXPECT_TRUE(a.evtDupl);
}

TEST(TRetConsultaLote, AnAnswerThatIsNoDocumentIsAnError) {
  TRetConsultaLote r;
  // The batch itself is complete, and the stray <x> comes after its end.
  EXPECT_FALSE(LerConsulta(r, Lote(kStatus201, Evento("ID1", Processamento(201))) + "<x>"));
  EXPECT_NE(r.MsgErroLeitura().find("XML mal formado"), std::string::npos) << r.MsgErroLeitura();
  // Unlike a bad value, which costs one field, a document that is not well-formed yields no events
  // at all, not even those standing before the error.
  EXPECT_EQ(r.RetEventos().Count(), 0u);
}

// An optional coded field that is absent stays empty; a given one is read.
TEST(TRetConsultaLote, AbsentOptionalCodesStayEmpty) {
  // The lambda makes a contract with nothing but its duration, to which a test adds the clause
  // under either spelling or leaves it out.
  const auto contrato = [](const std::string& duracao) {
    return "<contrato><duracao><tpContr>2</tpContr><dtTerm>2018-12-31</dtTerm>" + duracao +
           "</duracao></contrato>";
  };
  TRetConsultaLote r;
  ASSERT_TRUE(LerConsulta(
      r, Lote(kStatus201, Evento("ID1", Processamento(201), Recibo("1", contrato(""))) +
                              Evento("ID2", Processamento(201),
                                     Recibo("2", contrato("<clauAsseg>N</clauAsseg>"))) +
                              Evento("ID3", Processamento(201),
                                     Recibo("3", contrato("<clauAssec>S</clauAssec>"))))))
      << r.MsgErroLeitura();
  // The field is an optional, so a clause that was not given can be told from one given as no, and
  // its absence does not make the reading fail.
  EXPECT_FALSE(r.RetEventos()[0].Recibo.Contrato.Duracao.clauAssec.has_value());
  EXPECT_EQ(r.RetEventos()[1].Recibo.Contrato.Duracao.clauAssec, tpSimNao::tpNao);
  // The third event uses the tag clauAssec, the second clauAsseg; both end up in the same field.
  EXPECT_EQ(r.RetEventos()[2].Recibo.Contrato.Duracao.clauAssec, tpSimNao::tpSim);
}

// A large answer reads in one pass: its time grows with its size, not with its square.
TEST(TRetConsultaLote, ALargeAnswerReadsInOnePass) {
  const int n = 30000;
  std::string eventos;
  // Each event carries occurrences and a receipt of its own, so the work measured includes nested
  // lists and not merely empty elements.
  for (int i = 1; i <= n; ++i)
    eventos +=
        Evento("ID" + std::to_string(i), Processamento(201, "2018-07-05T10:12:00", kOcorrencias),
               Recibo("1.1." + std::to_string(i)));
  const std::string xml = Lote(kStatus201, eventos);
  TRetConsultaLote r;
  // Processor time, not the wall clock: the bound is on the work, however busy the machine.
  const auto inicio = testenv::ThreadCpuTime();
  ASSERT_TRUE(LerConsulta(r, xml)) << r.MsgErroLeitura();
  const auto gasto = testenv::ThreadCpuTime() - inicio;
  // The count has to be asserted first, because the next line reads position n - 1.
  ASSERT_EQ(r.RetEventos().Count(), static_cast<std::size_t>(n));
  // The receipt number of the last event, 1.1.30000, shows that the reading reached the end of the
  // text with its results still in order.
  EXPECT_EQ(r.RetEventos()[n - 1].Recibo.nrRecibo, "1.1." + std::to_string(n));
  // A few seconds of processor time for these 30,000 events (26 MB), more under the sanitizers;
  // copying the rest of the text per event, as the reading once did, takes hours at this size.
  EXPECT_LT(gasto, std::chrono::seconds(60)) << xml.size() << " bytes";
}
