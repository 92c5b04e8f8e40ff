// The accident, health, leave, exposure, insalubrity, notice and intermittent-call events filled
// as the payroll office fills them, one case per branch.

#include "SaudeAfastamentoFixtures.h"

#include "WorkerEventFixtures.h"

#include "platform/DateTime.h"

using platform::EncodeDate;

namespace {

// Fills worker health, leave, risk exposure, notice and intermittent-call events with fixed
// values, so that the same text can be expected on each run. Each public function writes the
// header through CabecalhoDeTeste, identifies the worker, and then fills the groups of its case,
// leaving the rest at their defaults. Vinculo identifies the worker except in the two CAT events,
// which use IdeTrabalhador. Items are appended and nothing is cleared, so the functions expect a
// new event.
void Vinculo(TIdeVinculo& v) {
  v.cpfTrab = "11144477735";
  v.nisTrab = "12345678901";
  v.matricula = "000123";
}

// Shared by the CAT's medical certificate and the leave's certificates. The state is text here,
// while the ufOC of the exposure's respReg is a tpuf value.
void Emitente(TEmitente& em, const std::string& nome) {
  em.nmEmit = nome;
  em.ideOC = tpIdeOC::idCRM;
  em.nrOc = "CRM45678";
  em.ufOC = "MG";
}

// An environment with the given number of risk factors, none with equipment lists.
TInfoAmbItem& Ambiente(TInfoAmbCollection& lista, const std::string& cod, int fatores) {
  // The reference returned at the end points to this item inside the list, so a caller can go on
  // changing the environment after it has been added.
  TInfoAmbItem& amb = lista.Add();
  amb.codAmb = cod;
  amb.InfoAtiv.dscAtivDes = "OPERACAO DE PRENSA HIDRAULICA";
  for (int i = 1; i <= fatores; ++i) {
    TFatRiscoItem& fat = amb.FatRisco.Add();
    // The counter starts at 1, so two factors give 02001 and 02002. Keep the count at nine or
    // below: a tenth would give 020010, one character longer.
    fat.codFatRis = "0200" + std::to_string(i);
    fat.intConc = "85 dB(A)";
    fat.tecMedicao = "DOSIMETRIA";
    // The epc() and epi() lists are not called here, so a factor has no equipment until the caller
    // adds it.
    fat.epcEpi.utilizEPC = tpUtilizEPC::uEPCNaoAplica;
    fat.epcEpi.utilizEPI = tpUtilizEPI::uEPINaoUtilizado;
  }
  return amb;
}

} // namespace

// The fuller CAT: it fills the registrar, accident place, certificate and CAT of origin.
// PreencheCATInicial sets little more than the accident itself.
void PreencheCATReabertura(TEvtCAT& e) {
  CabecalhoDeTeste(e.IdeEvento, e.IdeEmpregador);
  e.IdeRegistrador.tpRegistrador = tpTpRegistrador::trEmpregador;
  e.IdeRegistrador.tpInsc = tpTpInsc::tiCNPJ;
  e.IdeRegistrador.nrInsc = "11222333000181";
  e.IdeTrabalhador.cpfTrab = "11144477735";
  e.IdeTrabalhador.nisTrab = "12345678901";
  TCat& c = e.Cat;
  c.dtAcid = EncodeDate(2018, 6, 4);
  c.TpAcid = "2.0.01";
  // Times are four digits of text, hours then minutes, with no colon. An accident at 0830 after
  // 0130 of work puts the start of the day at 07:00.
  c.hrAcid = "0830";
  c.hrsTrabAntesAcid = "0130";
  c.tpCat = tpTpCat::tcReabertura;
  c.indCatObito = tpSimNao::tpNao;
  // The zero date goes with indCatObito at no: there is no death to date.
  c.dtOBito = 0;
  c.indComunPolicia = tpSimNao::tpSim;
  c.codSitGeradora = 200004300;
  c.iniciatCAT = tpIniciatCAT::icIniciativaEmpregador;
  c.observacao = "COLISAO NO TRAJETO ENTRE FILIAIS";
  TLocalAcidente& l = c.LocalAcidente;
  l.tpLocal = tpTpLocal::tlViaPublica;
  l.dscLocal = "AVENIDA DO CONTORNO";
  l.dscLograd = "AVENIDA DO CONTORNO";
  l.nrLograd = "5000";
  l.codMunic = 3106200;
  l.uf = tpuf::ufMG;
  l.cnpjLocalAcid = "11222333000181";
  l.pais = "105";
  l.codPostal = "30110090";
  // Two body parts, one with a side and one where the side does not apply, so the repeated group
  // holds both kinds.
  TParteAtingidaItem& braco = c.ParteAtingida.Add();
  braco.codParteAting = 753030000;
  braco.lateralidade = tpLateralidade::laEsquerda;
  TParteAtingidaItem& cabeca = c.ParteAtingida.Add();
  cabeca.codParteAting = 753510200;
  cabeca.lateralidade = tpLateralidade::laNaoAplicavel;
  c.AgenteCausador.Add().codAgntCausador = 302010300;
  TAtestado& a = c.Atestado;
  a.codCNES = "1234567";
  a.dtAtendimento = EncodeDate(2018, 6, 4);
  a.hrAtendimento = "0945";
  a.indInternacao = tpSimNao::tpNao;
  a.durTrat = 15;
  a.indAfast = tpSimNao::tpSim;
  a.dscLesao = 706050000;
  a.dscCompLesao = "FRATURA DO RADIO";
  a.diagProvavel = "FRATURA FECHADA";
  a.codCID = "S525";
  a.observacao = "IMOBILIZACAO GESSADA";
  Emitente(a.Emitente, "CARLOS ALBERTO PEREIRA");
  // A reopening refers back to an earlier CAT. The date is the accident date that
  // PreencheCATInicial uses, 2 May 2018, and comes before this event's 4 June.
  c.CatOrigem.dtCatOrig = EncodeDate(2018, 5, 2);
  c.CatOrigem.nrCatOrig = "2018000123456";
}

// Leaves IdeRegistrador, the certificate, the CAT of origin and the worker's NIS untouched, so
// they reach the writer with their defaults.
void PreencheCATInicial(TEvtCAT& e) {
  CabecalhoDeTeste(e.IdeEvento, e.IdeEmpregador);
  e.IdeTrabalhador.cpfTrab = "11144477735";
  TCat& c = e.Cat;
  c.dtAcid = EncodeDate(2018, 5, 2);
  c.TpAcid = "1.0.01";
  c.hrAcid = "1415";
  c.hrsTrabAntesAcid = "0500";
  c.tpCat = tpTpCat::tcInicial;
  c.iniciatCAT = tpIniciatCAT::icIniciativaEmpregador;
  c.indCatObito = tpSimNao::tpNao;
  c.indComunPolicia = tpSimNao::tpNao;
  c.LocalAcidente.tpLocal = tpTpLocal::tlEstabEmpregador;
  TParteAtingidaItem& parte = c.ParteAtingida.Add();
  parte.codParteAting = 755010000;
  parte.lateralidade = tpLateralidade::laNaoAplicavel;
  c.AgenteCausador.Add().codAgntCausador = 302010300;
}

void PreencheAso(TevtMonit& e) {
  CabecalhoDeTeste(e.IdeEvento, e.IdeEmpregador);
  Vinculo(e.IdeVinculo);
  TAso& a = e.Aso;
  a.DtAso = EncodeDate(2018, 7, 10);
  a.tpAso = tpTpAso::taPeriodico;
  a.ResAso = tpResAso::raApto;
  // The first exam has its result, order, interpretation and both monitoring dates filled; the
  // second shows what happens without them.
  TExameColecaoItem& audio = a.Exame.Add();
  audio.DtExm = EncodeDate(2018, 7, 9);
  audio.ProcRealizado = 281;
  audio.obsProc = "AUDIOMETRIA TONAL";
  audio.interprExm = tpInterprExm::ieEE;
  audio.ordExame = tpOrdExame::oeSequencial;
  audio.dtIniMonit = EncodeDate(2017, 7, 9);
  audio.dtFimMonit = EncodeDate(2018, 7, 9);
  audio.indResult = tpIndResult::irEstavel;
  audio.respMonit.NisResp = "10987654321";
  audio.respMonit.NrConsClasse = "45678";
  audio.respMonit.UfConsClasse = tpuf::ufMG;
  // The procedure, its note, interpretation, order, result, end date and the professional's state
  // keep their defaults, so this item shows how unset optional values are treated.
  TExameColecaoItem& clinico = a.Exame.Add();
  clinico.DtExm = EncodeDate(2018, 7, 10);
  clinico.dtIniMonit = EncodeDate(2018, 7, 10);
  clinico.respMonit.NisResp = "10987654321";
  clinico.respMonit.NrConsClasse = "45678";
  TIdeServSaude& s = a.IdeServSaude;
  s.CodCNES = "7654321";
  s.FrmCtt = "3132221100";
  s.Email = "sesmt@exemplo.com.br";
  s.Medico.NmMed = "HELENA COSTA";
  s.Medico.CRM.NrCRM = "45678";
  s.Medico.CRM.UfCRM = tpuf::ufMG;
}

// Fills the start of a leave alone; the end and the rectification data stay at their defaults.
void PreencheInicioAfastamento(TEvtAfastTemp& e) {
  CabecalhoDeTeste(e.IdeEvento, e.IdeEmpregador);
  Vinculo(e.IdeVinculo);
  e.IdeVinculo.codCateg = 101;
  TiniAfastamento& ini = e.infoAfastamento.iniAfastamento;
  ini.DtIniAfast = EncodeDate(2018, 6, 5);
  ini.codMotAfast = tpMotivosAfastamento::mtvAcidenteDoencaTrabalho;
  ini.infoMesmoMtv = tpSimNao::tpNao;
  ini.tpAcidTransito = tpTpAcidTransito::tpatColisao;
  ini.Observacao = "AFASTAMENTO POR ACIDENTE NO TRAJETO";
  // Two certificates that differ only in the CID. infoAtestado() and Emitente() are called as
  // functions, whereas the neighbouring groups are plain members.
  for (const char* cid : {"S525", "S526"}) {
    TinfoAtestadoItem& at = ini.infoAtestado().Add();
    at.codCID = cid;
    at.qtDiasAfast = 15;
    Emitente(at.Emitente(), "CARLOS ALBERTO PEREIRA");
  }
  // The assignment and union-mandate groups are filled although the reason is an accident, so this
  // one event carries data for them too.
  ini.infoCessao.cnpjCess = "33444555000172";
  ini.infoCessao.infOnus = tpInfOnus::ocCessionario;
  ini.infoMandSind.cnpjSind = "44555666000110";
  ini.infoMandSind.infOnusRemun = tpOnusRemun::orSindicato;
}

// Only the end date is set, so iniAfastamento keeps its unset start date.
void PreencheFimAfastamento(TEvtAfastTemp& e) {
  CabecalhoDeTeste(e.IdeEvento, e.IdeEmpregador);
  Vinculo(e.IdeVinculo);
  e.infoAfastamento.fimAfastamento.dtTermAfast = EncodeDate(2018, 6, 20);
}

// Puts start, rectification and end into one event, where the two functions above send start and
// end separately.
void PreencheRetificacaoAfastamento(TEvtAfastTemp& e) {
  CabecalhoDeTeste(e.IdeEvento, e.IdeEmpregador);
  RetificacaoDeTeste(e.IdeEvento);
  Vinculo(e.IdeVinculo);
  TiniAfastamento& ini = e.infoAfastamento.iniAfastamento;
  ini.DtIniAfast = EncodeDate(2018, 6, 5);
  ini.codMotAfast = tpMotivosAfastamento::mtvLicencaMaternidade120Dias;
  TinfoRetif& r = e.infoAfastamento.infoRetif;
  r.origRetif = 2;
  r.tpProc = tpTpProc::tpJudicial;
  r.nrProc = "00012345620184013800";
  // From 5 June to 2 October, counting both days, is 26 + 31 + 31 + 30 + 2 = 120 days, which
  // agrees with the 120-day reason above. Change the dates together.
  e.infoAfastamento.fimAfastamento.dtTermAfast = EncodeDate(2018, 10, 2);
}

void PreencheInicioExposicao(TEvtExpRisco& e) {
  CabecalhoDeTeste(e.IdeEvento, e.IdeEmpregador);
  Vinculo(e.IdeVinculo);
  TiniExpRisco& ini = e.infoExpRisco.iniExpRisco;
  ini.dtCondicao = EncodeDate(2018, 7, 1);
  TInfoAmbItem& prensa = Ambiente(ini.InfoAmb, "PRENSAS", 2);
  // Just the first of the two factors gets equipment; the second keeps the not-applicable and
  // not-used values from Ambiente, so both cases stand side by side.
  TEpcEpi& equip = prensa.FatRisco[0].epcEpi;
  equip.utilizEPC = tpUtilizEPC::uEPCUtilizado;
  equip.utilizEPI = tpUtilizEPI::uEPIUtilizado;
  TEpcCollectionItem& enclausuramento = equip.epc().Add();
  enclausuramento.dscEpc = "ENCLAUSURAMENTO ACUSTICO";
  enclausuramento.eficEpc = tpSimNao::tpSim;
  // One item has a certificate number and one has it empty, with the remaining answers equal, so
  // any difference in the output comes from caEPI.
  for (const char* ca : {"12345", ""}) {
    TEpiCollectionItem& epi = equip.epi().Add();
    epi.caEPI = ca;
    epi.eficEpi = epi.medProtecao = epi.condFuncto = tpSimNao::tpSim;
    epi.przValid = epi.periodicTroca = epi.higienizacao = tpSimNao::tpSim;
  }
  // Added after the last write through prensa and equip, so neither reference is used once the
  // list has grown.
  Ambiente(ini.InfoAmb, "EXPEDICAO", 1);
  TRespRegItem& resp = e.infoExpRisco.respReg.Add();
  resp.dtIni = EncodeDate(2017, 1, 1);
  resp.dtFim = EncodeDate(2018, 12, 31);
  resp.nisResp = "10987654321";
  resp.nrOc = "CREA1234";
  resp.ufOC = tpuf::ufMG;
}

// Changes one environment and ends another: PRENSAS from 1 August, EXPEDICAO on 30 September.
// iniExpRisco is not touched.
void PreencheAlteracaoEFimExposicao(TEvtExpRisco& e) {
  CabecalhoDeTeste(e.IdeEvento, e.IdeEmpregador);
  Vinculo(e.IdeVinculo);
  TaltExpRisco& alt = e.infoExpRisco.altExpRisco;
  alt.dtCondicao = EncodeDate(2018, 8, 1);
  Ambiente(alt.InfoAmb, "PRENSAS", 1);
  TfimExpRisco& fim = e.infoExpRisco.fimExpRisco;
  fim.dtFimCondicao = EncodeDate(2018, 9, 30);
  // The end needs no more than the environment's code, so Ambiente, with its risk factors, is not
  // used here.
  fim.infoAmb.Add().codAmb = "EXPEDICAO";
  // The end date and the state are left out, unlike in PreencheInicioExposicao, to cover an
  // open-ended responsible person.
  TRespRegItem& resp = e.infoExpRisco.respReg.Add();
  resp.dtIni = EncodeDate(2017, 1, 1);
  resp.nisResp = "10987654321";
  resp.nrOc = "CREA1234";
}

// The insalubrity part goes through start, change and end in date order, while special retirement
// has just a start, so its change and end keep their defaults.
void PreencheInsalubridadeAposentadoria(TEvtInsApo& e) {
  CabecalhoDeTeste(e.IdeEvento, e.IdeEmpregador);
  Vinculo(e.IdeVinculo);
  TInsalPeric& ip = e.InsalPeric;
  ip.iniInsalPeric.DtiniCondicao = EncodeDate(2018, 7, 1);
  Ambiente(ip.iniInsalPeric.InfoAmb, "PRENSAS", 2);
  ip.altInsalPeric.DtaltCondicao = EncodeDate(2018, 8, 1);
  Ambiente(ip.altInsalPeric.InfoAmb, "PRENSAS", 1);
  ip.fimInsalPeric.DtfimCondicao = EncodeDate(2018, 9, 30);
  // Unlike the end of an exposure, this end takes complete environments with their risk factors.
  Ambiente(ip.fimInsalPeric.InfoAmb, "PRENSAS", 1);
  TAposentEsp& ap = e.AposentEsp;
  ap.iniAposentEsp.DtiniCondicao = EncodeDate(2018, 7, 1);
  Ambiente(ap.iniAposentEsp.InfoAmb, "FORNOS", 1);
}

void PreencheAvisoPrevio(TEvtAvPrevio& e) {
  CabecalhoDeTeste(e.IdeEvento, e.IdeEmpregador);
  Vinculo(e.IdeVinculo);
  TDetAvPrevio& d = e.InfoAvPrevio.DetAvPrevio;
  d.dtAvPrv = EncodeDate(2018, 9, 3);
  // Thirty days after the notice of 3 September.
  d.dtPrevDeslig = EncodeDate(2018, 10, 3);
  d.tpAvPrevio = tpTpAvPrevio::tpAvPrevPeloEmpregadoNaoDispensadoDeSeuCumprimento;
  d.observacao = "PEDIDO DE DEMISSAO";
}

// DetAvPrevio is left alone, so the event carries the cancellation and no notice. Its date, 10
// September, falls within the period of the notice filled by PreencheAvisoPrevio.
void PreencheCancelamentoAviso(TEvtAvPrevio& e) {
  CabecalhoDeTeste(e.IdeEvento, e.IdeEmpregador);
  Vinculo(e.IdeVinculo);
  TCancAvPrevio& c = e.InfoAvPrevio.CancAvPrevio;
  c.dtCancAvPrv = EncodeDate(2018, 9, 10);
  c.observacao = "RECONSIDERACAO ACEITA";
  c.mtvCancAvPrevio = tpMtvCancAvPrevio::mcOutros;
}

void PreencheConvocacao(TEvtConvInterm& e) {
  CabecalhoDeTeste(e.IdeEvento, e.IdeEmpregador);
  Vinculo(e.IdeVinculo);
  TInfoConvInterm& c = e.InfoConvInterm;
  c.codConv = "CONV2018-07";
  // The call runs five days, 16 to 20 July, with payment planned after it ends. The working day
  // described below, 8 to 17 less one hour, makes eight hours.
  c.dtInicio = EncodeDate(2018, 7, 16);
  c.dtFim = EncodeDate(2018, 7, 20);
  c.dtPrevPgto = EncodeDate(2018, 8, 5);
  c.jornada.codHorContrat = "H0800";
  c.jornada.dscJornada = "DAS 8H AS 17H COM 1H DE INTERVALO";
  c.localTrab.indLocal = "2";
  EnderecoBrasilDeTeste(c.localTrab.localTrabInterm);
}
