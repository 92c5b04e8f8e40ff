// Reinstatement, dismissal, worker-without-bond, pension and exclusion events filled as the
// payroll office fills them, one case per branch of each event.

#include "EndOfBondFixtures.h"

#include "platform/DateTime.h"

using platform::EncodeDate;

// The event header type differs between events but has the same three fields, hence the template.
// It leaves the rectification fields alone; fixtures that need them set them afterwards.
template <class IdeEvento> void PreencheCabecalho(IdeEvento& ide, TIdeEmpregador& emp) {
  ide.TpAmb = TpTpAmb::taProducaoRestrita;
  ide.ProcEmi = TpProcEmi::peAplicEmpregador;
  ide.VerProc = "Varnelo 1.0";
  emp.TpInsc = tpTpInsc::tiCNPJ;
  emp.NrInsc = "11222333000181";
}
// The template body lives in this source file while the tests call it from another one, so each
// header type must be instantiated explicitly here. A further header type needs its own line, or
// its callers will not link.
template void PreencheCabecalho(TIdeEvento&, TIdeEmpregador&);
template void PreencheCabecalho(TIdeEvento2&, TIdeEmpregador&);

namespace {

void Vinculo(TIdeVinculo& v) {
  v.cpfTrab = "11144477735";
  v.nisTrab = "12345678901";
  v.matricula = "MAT-0042";
}

// Fills the case number and the amnesty law whatever the kind, and leaves tpReint to the caller.
// The branch test relies on both being present to show that the kind chooses between them.
void Reintegracao(TEvtReintegr& e) {
  PreencheCabecalho(e.IdeEvento, e.IdeEmpregador);
  Vinculo(e.IdeVinculo);
  e.InfoReintegr.nrProcJud = "00012345620195010001";
  e.InfoReintegr.nrLeiAnistia = tpNrLeiAnistia::nrLEI8878_1994;
  e.InfoReintegr.dtEfetRetorno = EncodeDate(2019, 3, 4);
  e.InfoReintegr.dtEfeito = EncodeDate(2019, 2, 1);
  e.InfoReintegr.indPagtoJuizo = tpSimNao::tpNao;
}

// Quantity times unit value gives the total: 3000 over 30 is 100 a unit, and 250.5 over 30 is
// 8.35. The factor of 1.5 takes no part in this sum.
void Rubrica(TRubricaCollection& lista, const char* cod, double valor) {
  TRubricaCollectionItem& r = lista.Add();
  r.codRubr = cod;
  r.ideTabRubr = "TAB01";
  r.qtdRubr = 30;
  r.fatorRubr = 1.5;
  r.vrUnit = valor / 30;
  r.vrRubr = valor;
}

// Identification only. Callers add the pay items, so an establishment can also be used without
// health plan, harmful agent or tax regime groups.
void Estabelecimento(TideEstabLotItem& estab) {
  estab.tpInsc = tpTpInsc::tiCNPJ;
  estab.nrInsc = "11222333000181";
  estab.codLotacao = "LOT01";
}

// The establishment with its optional groups: two pay items, a health plan with one dependant,
// exposure to harmful agents and the simplified tax regime. The dismissal and the end of a worker
// without bond both use it for their current pay.
void EstabelecimentoCompleto(TideEstabLotItem& estab) {
  Estabelecimento(estab);
  Rubrica(estab.detVerbas, "1000", 3000);
  Rubrica(estab.detVerbas, "1010", 250.5);
  TDetOperCollectionItem& op = estab.infoSaudeColet().detOper.Add();
  op.cnpjOper = "44555666000110";
  op.regANS = "123456";
  op.vrPgTit = 180.25;
  TDetPlanoCollectionItem& plano = op.detPlano.Add();
  plano.tpDep = tpTpDep::tdFilhoOuEnteado;
  plano.cpfDep = "52998224725";
  plano.nmDep = "PEDRO DE SOUZA";
  plano.dtNascto = EncodeDate(2012, 7, 8);
  plano.vlrPgDep = 90.1;
  estab.infoAgNocivo().grauExp = tpGrauExp::ge2;
  estab.infoSimples().indSimples = tpIndSimples::idsIntegralmente;
}

// Takes the type that the final pay of S-2299 and S-2399 have in common, so one function serves
// both. The S-2399 test copies the first court case from here, so at least one must be added.
void ProcessosEMultiplosVinculos(TVerbasResc& v) {
  TProcJudTrabCollectionItem& p = v.procJudTrab().Add();
  p.tpTrib = tpTpTributo::tptIRRF;
  p.nrProcJud = "00098765420185020002";
  p.codSusp = 1234;
  v.infoMV().indMV = tpIndMV::imvDescontadaoutras;
  TRemunOutrEmprCollectionItem& r = v.infoMV().remunOutrEmpr.Add();
  r.tpInsc = tpTpInsc::tiCNPJ;
  r.nrInsc = "44555666000110";
  r.codCateg = 101;
  r.vlrRemunOE = 1800;
}

// The plainest valid starting point: no projected notice, no alimony, notice fully served. It does
// not call VerbasResc(), and the test that a death writes no final pay depends on that. Callers
// override fields after this call, not before.
void Desligamento(TEvtDeslig& e, const char* mtv) {
  PreencheCabecalho(e.IdeEvento, e.IdeEmpregador);
  Vinculo(e.IdeVinculo);
  e.InfoDeslig.mtvDeslig = mtv;
  e.InfoDeslig.dtDeslig = EncodeDate(2019, 5, 31);
  e.InfoDeslig.indPagtoAPI = tpSimNao::tpNao;
  e.InfoDeslig.pensAlim = tpPensaoAlim::paNaoExistePensaoAlimenticia;
  e.InfoDeslig.indCumprParc = tpCumprParcialAviso::cpaCumprimentoTotal;
}

// Returned by value, so each intern gets a school of its own that a test may clear without
// touching another event.
TinstEnsino Escola() {
  TinstEnsino i;
  i.cnpjInstEnsino = "33444555000172";
  i.nmRazao = "ESCOLA TECNICA DE MINAS";
  i.dscLograd = "RUA DA BAHIA";
  i.nrLograd = "1000";
  i.bairro = "CENTRO";
  i.Cep = "30160011";
  i.codMunic = 3106200;
  i.Uf = tpuf::ufMG;
  return i;
}

// Shared by the start and the contract change, whose complementary groups use the same intern
// type. The school and the integration agent both get a CNPJ, and the tests clear one at a time to
// see its group disappear.
void Estagiario(TinfoEstagiario& est) {
  est.natEstagio = tpNatEstagio::neObrigatiorio;
  est.nivEstagio = tpNivelEstagio::nvSuperior;
  est.areaAtuacao = "CONTABILIDADE";
  est.nrApol = "APOL-778";
  est.vlrBolsa = 1200;
  est.dtPrevTerm = EncodeDate(2020, 12, 31);
  est.instEnsino = Escola();
  TageIntegracao& a = est.ageIntegracao;
  a.cnpjAgntInteg = "44555666000110";
  a.nmRazao = "AGENTE DE INTEGRACAO";
  a.dscLograd = "AV AFONSO PENA";
  a.nrLograd = "200";
  a.bairro = "FUNCIONARIOS";
  a.Cep = "30130001";
  a.codMunic = 3106200;
  a.Uf = tpuf::ufMG;
  est.supervisorEstagio.cpfSupervisor = "52998224725";
  est.supervisorEstagio.nmSuperv = "CARLOS SUPERVISOR";
}

// Common part of the start events; the category comes from the caller and the complementary group
// is left empty for it to fill. The nature of activity is set for every category, including 901,
// for which it must not be written.
void TrabalhadorSemVinculo(TEvtTSVInicio& e, int categ) {
  PreencheCabecalho(e.IdeEvento, e.IdeEmpregador);
  TTrabalhador& t = e.Trabalhador;
  t.CpfTrab = "11144477735";
  t.NisTrab = "12345678901";
  t.NmTrab = "BEATRIZ LIMA";
  t.Sexo = "F";
  t.RacaCor = 1;
  t.GrauInstr = "07";
  t.Nascimento.dtNascto = EncodeDate(1999, 4, 5);
  t.Nascimento.PaisNascto = "105";
  t.Nascimento.PaisNac = "105";
  t.Endereco.Brasil.TpLograd = "R";
  t.Endereco.Brasil.DscLograd = "RUA DOS GOITACAZES";
  t.Endereco.Brasil.NrLograd = "15";
  t.Endereco.Brasil.Cep = "30190050";
  t.Endereco.Brasil.CodMunic = 3106200;
  t.Endereco.Brasil.UF = tpuf::ufMG;
  e.infoTSVInicio.cadIni = tpSimNao::tpNao;
  e.infoTSVInicio.codCateg = categ;
  e.infoTSVInicio.dtInicio = EncodeDate(2019, 2, 1);
  e.infoTSVInicio.natAtividade = tpNatAtividade::navUrbano;
}

// Leaves out the address and the benefit groups, because which of them appear is what tells the
// two pension fixtures apart.
void Beneficiario(TEvtCdBenPrRP& e) {
  PreencheCabecalho(e.IdeEvento, e.IdeEmpregador);
  e.ideBenef.cpfBenef = "11144477735";
  e.ideBenef.nmBenefic = "HELENA DE CASTRO";
  TNascimento& n = e.ideBenef.dadosBenef.dadosNasc;
  n.dtNascto = EncodeDate(1950, 8, 9);
  n.codMunic = 3106200;
  n.UF = "MG";
  n.PaisNascto = "105";
  n.PaisNac = "105";
  n.NmMae = "ROSA DE CASTRO";
  e.infoBeneficio.tpPlanRP = tpPlanRP::prpPlanoFinanceiro;
}

} // namespace

// The case number from the common part is the one this kind writes; the law is filled too but
// belongs to the amnesty kind.
void PreencheReintegracaoJudicial(TEvtReintegr& e) {
  Reintegracao(e);
  e.InfoReintegr.tpReint = tpTpReint::trReintegracaoDecisaoJudicial;
}

void PreencheReintegracaoAnistia(TEvtReintegr& e) {
  Reintegracao(e);
  // A rectification has to name the receipt of the event it replaces, so the flag and the receipt
  // number go together.
  e.IdeEvento.indRetif = tpIndRetificacao::ireRetificacao;
  e.IdeEvento.NrRecibo = "1.2.0000000000000000001";
  e.InfoReintegr.tpReint = tpTpReint::trReintegracaoAnistiaLegal;
}

// Fills nearly every optional group of the dismissal, so tests can switch off or grow one at a
// time. The tests count on its list sizes: one loan, one observation, two pay statements, and one
// agreement with one period in the first statement.
void PreencheDesligamentoCompleto(TEvtDeslig& e) {
  // Must come first, since it sets the notice, alimony and notice fulfilment fields that are
  // overridden below. Reason 11 is also one that writes the successor given further down.
  Desligamento(e, "11");
  pcesS2299::TInfoDeslig& d = e.InfoDeslig;
  d.indPagtoAPI = tpSimNao::tpSim;
  d.dtProjFimAPI = EncodeDate(2019, 7, 4);
  d.pensAlim = tpPensaoAlim::paPercentualeValordePensaoAlimenticia;
  d.percAliment = 15.5;
  d.vrAlim = 480.75;
  d.indCumprParc = tpCumprParcialAviso::cpaCumprimentoParcialEmpregador;
  // The same text goes into the single field and the list, so the event carries an observation
  // under either layout version.
  d.Observacao = "DESLIGAMENTO POR ENCERRAMENTO DA FILIAL";
  d.observacoes.Add().observacao = "DESLIGAMENTO POR ENCERRAMENTO DA FILIAL";
  d.QtdDiasInterm = 12;
  d.SucessaoVinc.CnpjEmpSucessora = "44555666000110";
  d.Quarentena.dtFimQuar = EncodeDate(2019, 11, 30);
  // Exactly one loan: the loan test adds copies of it or clears it, and the limit test counts up
  // from it.
  pcesS2299::TConsigFGTSItem& c = d.consigFGTS.Add();
  c.idConsig = tpSimNao::tpSim;
  c.insConsig = "00104";
  c.nrContr = "201877";

  // The first call to this accessor in the event, and what makes final pay part of the output.
  pcesS2299::TVerbasRescS2299& v = d.VerbasResc();
  pcesS2299::TDMDevCollectionItem& atual = v.dmDev.Add();
  atual.ideDmDev = "RESC-2019-05";
  EstabelecimentoCompleto(atual.infoPerApur().ideEstabLot.Add());
  atual.infoTrabInterm.Add().codConv = "CONV-01";
  // Back pay from a collective agreement signed in March 2019 and taking effect on 1 January,
  // hence the reference month 2019-01 below. The limit test copies both dates from this item, so
  // they have to stay filled.
  pcesS2299::TIdeADCItem& adc = atual.infoPerAnt().ideADC.Add();
  adc.dtAcConv = EncodeDate(2019, 3, 10);
  adc.tpAcConv = tpTpAcConv::tacConvencaoColTrab;
  adc.compAcConv = "2019-02";
  adc.dtEfAcConv = EncodeDate(2019, 1, 1);
  adc.dsc = "REAJUSTE DA CONVENCAO 2019";
  pcesS2299::TIdePeriodoItem& per = adc.idePeriodo.Add();
  per.perRef = "2019-01";
  TideEstabLotItem& estabAnt = per.ideEstabLot.Add();
  Estabelecimento(estabAnt);
  // The unit value comes to 3.18, since 95.4 is spread over 30 units.
  Rubrica(estabAnt.detVerbas, "1000", 95.4);
  estabAnt.infoAgNocivo().grauExp = tpGrauExp::ge1;
  // Holds current pay only. Giving it intermittent work or back pay would add tags that the limit
  // test attributes to the first statement alone. The first statement is finished before this one
  // is added, so its reference is not needed again.
  pcesS2299::TDMDevCollectionItem& segundo = v.dmDev.Add();
  segundo.ideDmDev = "RESC-2019-05-C";
  Estabelecimento(segundo.infoPerApur().ideEstabLot.Add());
  // Reaches the establishment just added through index 0, which works because infoPerApur() gives
  // back the same group on a second call.
  Rubrica(segundo.infoPerApur().ideEstabLot[0].detVerbas, "2000", 120);
  ProcessosEMultiplosVinculos(v);
  // Written only under ve02_04_02, so the value can stay filled for both versions.
  v.ProcCS.nrProcJud = "00055555520195030003";
}

// Also the base of the reason tests, which keep this certificate number and change only the
// reason. Final pay must stay untouched here.
void PreencheDesligamentoObito(TEvtDeslig& e) {
  Desligamento(e, "10");
  e.InfoDeslig.nrCertObito = "12345601552019100012345678901234";
}

// Reason 17 is the one for which the branch test expects the labour case number to be written.
void PreencheDesligamentoProcTrab(TEvtDeslig& e) {
  Desligamento(e, "17");
  e.InfoDeslig.nrProcTrab = "00012345620195010001";
}

// Reason 34 writes the transfer only when the substitute's CPF is filled, so the birth date alone
// would not bring the group out.
void PreencheDesligamentoTransfTit(TEvtDeslig& e) {
  Desligamento(e, "34");
  e.InfoDeslig.transfTit.cpfSubstituto = "52998224725";
  e.InfoDeslig.transfTit.dtNascto = EncodeDate(1980, 10, 11);
}

// Combines the intern data with position, pay and FGTS, and adds a leave and a termination inside
// the start event. The monthly pay equals the grant of 1200, and the termination falls on the
// planned end date set by Estagiario.
void PreencheTSVInicioEstagiario(TEvtTSVInicio& e) {
  TrabalhadorSemVinculo(e, 901);
  pcesS2300::TinfoComplementares& c = e.infoTSVInicio.infoComplementares;
  c.cargoFuncao.codCargo = "EST01";
  c.cargoFuncao.codFuncao = "F01";
  c.Remuneracao.VrSalFx = 1200;
  c.Remuneracao.UndSalFixo = tpUndSalFixo::sfPorMes;
  c.Remuneracao.DscSalVar = "BOLSA MENSAL";
  c.Fgts.OpcFGTS = tpOpcFGTS::ofOptante;
  c.Fgts.DtOpcFGTS = EncodeDate(2019, 2, 1);
  Estagiario(c.infoEstagiario);
  e.infoTSVInicio.afastamento.DtIniAfast = EncodeDate(2019, 6, 1);
  e.infoTSVInicio.afastamento.codMotAfast = tpMotivosAfastamento::mtvAcidenteDoencaTrabalho;
  e.infoTSVInicio.termino.dtTerm = EncodeDate(2020, 12, 31);
}

// Only the union leader part of the complementary group is filled, beside a dependant and contact
// data. Tests that need another trigger must reset the group first, as this part alone brings it
// out.
void PreencheTSVInicioDirigente(TEvtTSVInicio& e) {
  TrabalhadorSemVinculo(e, 401);
  TDependenteCollectionItem& dep = e.Trabalhador.Dependente.Add();
  dep.tpDep = tpTpDep::tdFilhoOuEnteado;
  dep.nmDep = "PEDRO LIMA";
  dep.dtNascto = EncodeDate(2015, 9, 10);
  dep.cpfDep = "52998224725";
  dep.depIRRF = tpSimNao::tpSim;
  dep.depSF = tpSimNao::tpNao;
  dep.incTrab = tpSimNao::tpNao;
  e.Trabalhador.Contato.FonePrinc = "3133334444";
  e.Trabalhador.Contato.EmailPrinc = "beatriz@exemplo.com.br";
  pcesS2300::TinfoDirSind& d = e.infoTSVInicio.infoComplementares.infoDirSind;
  d.categOrig = 101;
  d.cnpjOrigem = "44555666000110";
  d.dtAdmOrig = EncodeDate(2010, 1, 4);
  d.matricOrig = "ORIG-9";
}

// Fills only the assigned-worker part of the complementary group. The admission date at the
// assigning employer is by itself enough to have it written.
void PreencheTSVInicioCedido(TEvtTSVInicio& e) {
  TrabalhadorSemVinculo(e, 410);
  pcesS2300::TinfoTrabCedido& c = e.infoTSVInicio.infoComplementares.infoTrabCedido;
  c.categOrig = 301;
  c.cnpjCednt = "44555666000110";
  c.matricCed = "CED-12";
  c.dtAdmCed = EncodeDate(2012, 3, 5);
  c.tpRegTrab = tpTpRegTrab::trEstatutario;
  c.tpRegPrev = tpTpRegPrev::rpRPPS;
  c.infOnus = tpInfOnus::ocCessionario;
}

// Category 701 with a rural nature is a pair that gets written. The intern data is complete, so a
// test can remove the school's CNPJ and still find the rest of the intern group.
void PreencheTSVAltContr(TEvtTSVAltContr& e) {
  PreencheCabecalho(e.IdeEvento, e.IdeEmpregador);
  e.IdeTrabSemVinc.cpfTrab = "11144477735";
  e.IdeTrabSemVinc.nisTrab = "12345678901";
  e.IdeTrabSemVinc.codCateg = 701;
  e.infoTSVAlteracao.dtAlteracao = EncodeDate(2019, 8, 1);
  e.infoTSVAlteracao.natAtividade = tpNatAtividade::navRural;
  pcesS2306::TinfoComplementares& c = e.infoTSVAlteracao.infoComplementares;
  c.cargoFuncao.codCargo = "EST02";
  c.cargoFuncao.codFuncao = "F02";
  c.Remuneracao.VrSalFx = 1350.4;
  c.Remuneracao.UndSalFixo = tpUndSalFixo::sfPorMes;
  c.Remuneracao.DscSalVar = "BOLSA REAJUSTADA";
  Estagiario(c.infoEstagiario);
}

// Also serves as a model: a test copies its CPF, end date and court case into an almost empty
// event. Unlike the dismissal, final pay is a plain member here, so its contents and not an
// accessor call decide whether it is written.
void PreencheTSVTermino(TEvtTSVTermino& e) {
  PreencheCabecalho(e.IdeEvento, e.IdeEmpregador);
  e.IdeTrabSemVInc.cpfTrab = "11144477735";
  e.IdeTrabSemVInc.nisTrab = "12345678901";
  e.IdeTrabSemVInc.codCateg = 901;
  e.InfoTSVTermino.dtTerm = EncodeDate(2020, 12, 31);
  e.InfoTSVTermino.mtvDesligTSV = "02";
  pcesS2399::TDmDevCollectionItem& dm = e.InfoTSVTermino.verbasResc.dmDev.Add();
  dm.ideDmDev = "TERM-2020-12";
  EstabelecimentoCompleto(dm.ideEstabLot.Add());
  ProcessosEMultiplosVinculos(e.InfoTSVTermino.verbasResc);
  // Three months after the end date. A test sets this date to zero to see the group disappear.
  e.InfoTSVTermino.quarentena.dtFimQuar = EncodeDate(2021, 3, 31);
}

// A new pension with a Brazilian address. Only the iniBeneficio accessor is called, so the change
// and end groups stay out of the event.
void PreencheBeneficioInicio(TEvtCdBenPrRP& e) {
  Beneficiario(e);
  TBrasil& b = e.ideBenef.dadosBenef.endereco.Brasil;
  b.TpLograd = "R";
  b.DscLograd = "RUA SERGIPE";
  b.NrLograd = "300";
  b.Bairro = "SAVASSI";
  b.Cep = "30130170";
  b.CodMunic = 3106200;
  b.UF = tpuf::ufMG;
  TBeneficio& ini = e.infoBeneficio.iniBeneficio();
  ini.tpBenef = 7;
  ini.nrBenefic = "BEN-2019-0001";
  ini.dtIniBenef = EncodeDate(2019, 4, 1);
  ini.vrBenef = 3250.8;
  // The death pension details are reached through an accessor of the benefit, so calling it here
  // adds that group to the start.
  ini.infoPenMorte().idQuota = "QUOTA-1";
  ini.infoPenMorte().cpfInst = "52998224725";
}

// Changes and ends a benefit in one event, without calling iniBeneficio(), so no start may be
// written. The address is filled only on the foreign side; the test adds a stray Brazilian field
// to it.
void PreencheBeneficioAltFim(TEvtCdBenPrRP& e) {
  Beneficiario(e);
  TExterior& x = e.ideBenef.dadosBenef.endereco.Exterior;
  x.PaisResid = "249";
  x.DscLograd = "MAIN STREET";
  x.NrLograd = "12";
  x.NmCid = "BOSTON";
  x.CodPostal = "02108";
  TBeneficio& alt = e.infoBeneficio.altBeneficio();
  // Type, number and start date match the benefit of PreencheBeneficioInicio, and the value rises
  // from 3250.8 to 3400. The test compares these first three fields literally, so a change here
  // must be repeated there.
  alt.tpBenef = 7;
  alt.nrBenefic = "BEN-2019-0001";
  alt.dtIniBenef = EncodeDate(2019, 4, 1);
  alt.vrBenef = 3400;
  TFimBeneficio& fim = e.infoBeneficio.fimBeneficio();
  fim.tpBenef = 7;
  fim.nrBenefic = "BEN-2019-0001";
  fim.dtFimBenef = EncodeDate(2020, 1, 31);
  fim.mtvFim = 1;
}

// Fills worker and period together, more than some event types may write, so a test can swap the
// type or empty the period and see which group remains.
void PreencheExclusaoFolha(TEvtExclusao& e) {
  PreencheCabecalho(e.IdeEvento, e.IdeEmpregador);
  e.InfoExclusao.tpEvento = TTipoEvento::teS1200;
  e.InfoExclusao.nrRecEvt = "1.1.0000000000000000042";
  e.InfoExclusao.IdeTrabalhador.cpfTrab = "11144477735";
  e.InfoExclusao.IdeTrabalhador.nisTrab = "12345678901";
  e.InfoExclusao.IdeFolhaPagto.indApuracao = tpIndApuracao::iapuMensal;
  e.InfoExclusao.IdeFolhaPagto.perApur = "2019-05";
}

// An admission has no pay period, so only the worker's CPF is given and the period stays empty.
// With an empty period, this type is identified by the worker.
void PreencheExclusaoAdmissao(TEvtExclusao& e) {
  PreencheCabecalho(e.IdeEvento, e.IdeEmpregador);
  e.InfoExclusao.tpEvento = TTipoEvento::teS2200;
  e.InfoExclusao.nrRecEvt = "1.2.0000000000000000043";
  e.InfoExclusao.IdeTrabalhador.cpfTrab = "11144477735";
}
