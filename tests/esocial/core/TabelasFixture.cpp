// Every table event filled with all its groups and a new validity, and the events of a container
// by type, for the table tests.

#include "TabelasFixture.h"

#include "platform/DateTime.h"

#include <stdexcept>

// Supplies complete sample events for the table tests, all under the same employer and the
// restricted production environment. AdicionaPreenchido is the way in: it picks the filler for a
// type, appends an event to the matching list, lets the filler set its data, then sets the
// operation and calls this header function. The fillers know nothing of the operation and set data
// and new validity alike, so leaving out what an inclusion or exclusion must not carry is left to
// the writers. GruposDe gives the XML group names that go with each type.
void PreencheCabecalho(TIdeEvento& ide, TIdeEmpregador& emp) {
  ide.TpAmb = TpTpAmb::taProducaoRestrita;
  ide.ProcEmi = TpProcEmi::peAplicEmpregador;
  ide.VerProc = "Varnelo 1.0";
  emp.TpInsc = tpTpInsc::tiCNPJ;
  emp.NrInsc = "11222333000181";
}

namespace {

// Its 20 characters are the most that 02_04_01 takes and lie within the 3 to 21 of 02_04_02, so
// one number serves both layouts.
const char* const kProcesso = "00012345620184013800";

// Gives an end as well as a start, so the optional end element is exercised too. The period begins
// after the 2018-01 start used by the fillers.
void NovaValidade(TIdePeriodo& p) {
  p.IniValid = "2019-01";
  p.FimValid = "2019-12";
}

} // namespace

// Fills all four process lists of a rubric.
void PreencheS1010(TEvtTabRubrica& e) {
  TInfoRubrica& info = e.InfoRubrica;
  info.ideRubrica.CodRubr = "SAL001";
  info.ideRubrica.ideTabRubr = "TAB1";
  info.ideRubrica.iniValid = "2018-01";
  TDadosRubrica& d = info.DadosRubrica();
  d.dscRubr = "Salário base";
  d.natRubr = 1000;
  d.tpRubr = tpTpRubr::tpVencimento;
  d.codIncCP = tpCodIncCP::cicBasedeCalculodoSalariodeContribuicaoMensal;
  d.codIncIRRF = tpCodIncIRRF::ciiBasedeCalculoIRRFRemMensal;
  d.codIncFGTS = tpCodIncFGTS::cdfBasedeCalculoFGTS;
  d.codIncSIND = tpCodIncSIND::cisBasedecalculo;
  d.observacao = "Rubrica de teste";
  // This list has an item type of its own, which adds the kind of process and the scope of the
  // decision to the number and suspension code.
  TIdeProcessoCPCollectionItem& cp = d.IdeProcessoCP().Add();
  cp.tpProc = tpTpProc::tpJudicial;
  cp.nrProc = kProcesso;
  cp.ExtDecisao = tpExtDecisao::edContribPatronaisSegurados;
  cp.codSusp = "12";
  TProcesso& irrf = d.IdeProcessoIRRF().Add();
  irrf.nrProc = kProcesso;
  irrf.codSusp = "3";
  // The FGTS and SIND items get no suspension code, so the case of a process with its number alone
  // is covered beside the IRRF one.
  d.IdeProcessoFGTS().Add().nrProc = kProcesso;
  d.IdeProcessoSIND().Add().nrProc = kProcesso;
  NovaValidade(info.novaValidade());
}

void PreencheS1020(TevtTabLotacao& e) {
  TInfoLotacao& info = e.infoLotacao;
  info.ideLotacao.codLotacao = "LOT01";
  info.ideLotacao.iniValid = "2018-01";
  TDadosLotacao& d = info.dadosLotacao();
  // The branch tests overwrite this code to reach the other forms of the registration.
  d.tpLotacao = "03";
  d.tpInsc = tpTpInsc::tiCNPJ;
  d.nrInsc = "11222333000181";
  d.fPasLotacao.Fpas = "515";
  d.fPasLotacao.codTercs = "0115";
  d.fPasLotacao.codTercsSusp = "0003";
  TProcJudTerceiroCollectionItem& proc = d.fPasLotacao.infoProcJudTerceiros().procJudTerceiro.Add();
  // Same code as codTercsSusp above: the process accounts for the suspended third party, so change
  // both together.
  proc.codTerc = "0003";
  proc.nrProcJud() = kProcesso;
  proc.codSusp = "0012";
  // Contractor and owner use different kinds of registration, a 14-digit CNPJ and an 11-digit CPF,
  // so both kinds pass through the writer.
  d.infoEmprParcial.tpInscContrat = TptpInscContratante::icCNPJ;
  d.infoEmprParcial.NrInscContrat = "11222333000181";
  d.infoEmprParcial.tpInscProp = TpTpInscProp::tpCPF;
  d.infoEmprParcial.nrInscProp = "11144477735";
  NovaValidade(info.novaValidade());
}

void PreencheS1030(TEvtTabCargo& e) {
  TInfoCargo& info = e.InfoCargo;
  info.IdeCargo.CodCargo = "CG01";
  info.IdeCargo.iniValid = "2018-01";
  TDadosCargo& d = info.DadosCargo();
  // Accented on purpose for the tests' sake: the text has to survive encoding, signing and the
  // check of the saved file.
  d.nmCargo = "Médico do trabalho";
  d.codCBO = "225125";
  // Optional group for public posts, filled here so that its elements and the nested law are
  // written too.
  TCargoPublico& pub = d.cargoPublico();
  pub.acumCargo = tpAcumCargo::acProfSaude;
  pub.contagemEsp = tpContagemEsp::ceAtividadedeRisco;
  pub.dedicExcl = tpSimNao::tpNao;
  pub.leiCargo.nrLei = "1234/2010";
  pub.leiCargo.dtLei = platform::EncodeDate(2010, 3, 15);
  pub.leiCargo.sitCargo = tpSitCargo::scReestruturacao;
  NovaValidade(info.NovaValidade());
}

void PreencheS1035(TEvtTabCarreira& e) {
  TInfoCarreira& info = e.InfoCarreira;
  info.ideCarreira.codCarreira = "CARR01";
  info.ideCarreira.iniValid = "2018-01";
  // The data group is a plain member here, not reached through an accessor as in the other
  // fillers, so its presence cannot tell the writer whether data was given.
  info.dadosCarreira.dscCarreira = "Carreira de auditor";
  info.dadosCarreira.leiCarr = "LEI 123";
  info.dadosCarreira.dtLeiCarr = platform::EncodeDate(2009, 12, 1);
  info.dadosCarreira.sitCarr = tpSitCargo::scExtincao;
  NovaValidade(info.NovaValidade());
}

void PreencheS1040(TEvtTabFuncao& e) {
  TInfoFuncao& info = e.InfoFuncao;
  info.IdeFuncao.codFuncao = "FG01";
  info.IdeFuncao.iniValid = "2018-01";
  // The accessor must return the same object on each call, or the description set here would be
  // lost when the code is set.
  info.DadosFuncao().dscFuncao = "Chefe de seção";
  info.DadosFuncao().codCBO = "411010";
  NovaValidade(info.NovaValidade());
}

void PreencheS1050(TEvtTabHorTur& e) {
  TInfoHorContratual& info = e.InfoHorContratual;
  info.ideHorContratual.codHorContrat = "H0800";
  info.ideHorContratual.iniValid = "2018-01";
  TDadosHorContratual& d = info.dadosHorContratual();
  d.hrEntr = "0800";
  d.hrSaida = "1700";
  // In minutes, and in step with the times around it: 0800 to 1700 is 540, less the fixed interval
  // of 60 gives 480. The variable interval of 15 is not deducted.
  d.durJornada = 480;
  d.perHorFlexivel = tpSimNao::tpNao;
  THorarioIntervaloCollectionItem& fixo = d.horarioIntervalo.Add();
  fixo.tpInterv = tpTpIntervalo::tinHorarioFixo;
  fixo.durInterv = 60;
  fixo.iniInterv = "1200";
  fixo.termInterv = "1300";
  // Gets no start or end, since only a fixed interval has set times.
  THorarioIntervaloCollectionItem& variavel = d.horarioIntervalo.Add();
  variavel.tpInterv = tpTpIntervalo::tinHorarioVariavel;
  variavel.durInterv = 15;
  NovaValidade(info.novaValidade());
}

void PreencheS1060(TEvtTabAmbiente& e) {
  TInfoAmbiente& info = e.infoAmbiente;
  info.ideAmbiente.codAmb = "AMB01";
  info.ideAmbiente.iniValid = "2018-01";
  TDadosAmbiente& d = info.dadosAmbiente();
  d.dscAmb = "Galpão de usinagem";
  d.localAmb = tpLocalAmb::laEstabTerceiro;
  d.tpInsc = tpTpInscAmbTab::atCNPJ;
  d.nrInsc = "11222333000181";
  // Two risk factors, so that the repeated element is written more than once.
  d.fatorRisco.add().codFatRis = "02.01.001";
  d.fatorRisco.add().codFatRis = "09.01.001";
  NovaValidade(info.novaValidade());
}

void PreencheS1070(TEvtTabProcesso& e) {
  TInfoProcesso& info = e.InfoProcesso;
  // Judicial, to go with the court data below; the branch tests switch this field to
  // administrative while that data stays.
  info.ideProcesso.tpProc = tpTpProc::tpJudicial;
  info.ideProcesso.nrProc = kProcesso;
  info.ideProcesso.iniValid = "2018-01";
  TDadosProc& d = info.dadosProc();
  d.indAutoria = tpindAutoria::iaOutraEntidade;
  d.indMatProc = tpIndMatProc::impOutros;
  d.observacao = "Decisão liminar";
  d.DadosProcJud().UfVara = "MG";
  d.DadosProcJud().codMunic = 3106200;
  d.DadosProcJud().idVara = "12";
  // One suspension entry, with its own decision date and deposit flag.
  TInfoSuspCollectionItem& susp = d.infoSusp().Add();
  susp.codSusp = "1";
  susp.indSusp = tpIndSusp::siSemSuspensaoDaExigibilidade;
  susp.dtDecisao = platform::EncodeDate(2018, 2, 28);
  susp.indDeposito = tpSimNao::tpNao;
  NovaValidade(info.novaValidade());
}

void PreencheS1080(TEvtTabOperPort& e) {
  TInfoOperPortuario& info = e.InfoOperPortuario;
  info.ideOperPortuario.cnpjOpPortuario = "11222333000181";
  info.ideOperPortuario.iniValid = "2018-01";
  info.dadosOperPortuario().aliqRat = tpAliqRat::arat2;
  info.dadosOperPortuario().fap = 1.05;
  // Consistent with the lines above: rate 2 times fap 1.05 gives 2.1.
  info.dadosOperPortuario().aliqRatAjust = 2.1;
  NovaValidade(info.novaValidade());
}

namespace {

// Appends an item to the list and fills its event. The filler takes the concrete event type, so
// the variable keeps that type through auto, and only the return value is narrowed to the common
// base.
template <class Lista, class Preenche>
TeSocialEventoTabela& Adiciona(Lista& lista, Preenche preenche) {
  auto& e = lista.Add().Evento();
  preenche(e);
  return e;
}

} // namespace

// Appends one filled event to the container at each call and returns it for further changes. A
// type with no table filler throws std::invalid_argument before anything is added.
TeSocialEventoTabela& AdicionaPreenchido(TTabelas& t, TTipoEvento tipo, TModoLancamento modo) {
  TeSocialEventoTabela* e = nullptr;
  switch (tipo) {
  case TTipoEvento::teS1010:
    e = &Adiciona(t.S1010, PreencheS1010);
    break;
  case TTipoEvento::teS1020:
    e = &Adiciona(t.S1020, PreencheS1020);
    break;
  case TTipoEvento::teS1030:
    e = &Adiciona(t.S1030, PreencheS1030);
    break;
  case TTipoEvento::teS1035:
    e = &Adiciona(t.S1035, PreencheS1035);
    break;
  case TTipoEvento::teS1040:
    e = &Adiciona(t.S1040, PreencheS1040);
    break;
  case TTipoEvento::teS1050:
    e = &Adiciona(t.S1050, PreencheS1050);
    break;
  case TTipoEvento::teS1060:
    e = &Adiciona(t.S1060, PreencheS1060);
    break;
  case TTipoEvento::teS1070:
    e = &Adiciona(t.S1070, PreencheS1070);
    break;
  case TTipoEvento::teS1080:
    e = &Adiciona(t.S1080, PreencheS1080);
    break;
  default:
    throw std::invalid_argument("no table event: " + TTipoEventoToStr(tipo));
  }
  // These fields belong to the common base, so they are set once here rather than in each filler.
  // An exclusion therefore still carries its data group and new validity in memory.
  e->ModoLancamento = modo;
  PreencheCabecalho(e->ideEvento, e->ideEmpregador);
  return *e;
}

// Returns the names in a fixed order: outer group, identification, data. They are listed in full
// because they cannot all be built from one stem: S1070 has infoProcesso and ideProcesso, but
// dadosProc. An unknown type throws, as in AdicionaPreenchido, so a new table event needs a case
// in both switches.
GruposTabela GruposDe(TTipoEvento tipo) {
  switch (tipo) {
  case TTipoEvento::teS1010:
    return {"infoRubrica", "ideRubrica", "dadosRubrica"};
  case TTipoEvento::teS1020:
    return {"infoLotacao", "ideLotacao", "dadosLotacao"};
  case TTipoEvento::teS1030:
    return {"infoCargo", "ideCargo", "dadosCargo"};
  case TTipoEvento::teS1035:
    return {"infoCarreira", "ideCarreira", "dadosCarreira"};
  case TTipoEvento::teS1040:
    return {"infoFuncao", "ideFuncao", "dadosFuncao"};
  case TTipoEvento::teS1050:
    return {"infoHorContratual", "ideHorContratual", "dadosHorContratual"};
  case TTipoEvento::teS1060:
    return {"infoAmbiente", "ideAmbiente", "dadosAmbiente"};
  case TTipoEvento::teS1070:
    return {"infoProcesso", "ideProcesso", "dadosProc"};
  case TTipoEvento::teS1080:
    return {"infoOperPortuario", "ideOperPortuario", "dadosOperPortuario"};
  default:
    throw std::invalid_argument("no table event: " + TTipoEventoToStr(tipo));
  }
}
