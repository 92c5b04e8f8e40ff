// The payroll events (S-1200 to S-1210) filled plain and in full, original and rectifying, as
// the payroll product fills them.

#include "PeriodicEventFixtures.h"

#include "platform/DateTime.h"

#include <string>

namespace {

// Builds the four payroll events in memory with fixed values, so that tests can look for exact
// text in what is written. Each Simples function adds one chain of list items. Each Completa
// function calls its Simples, turns the event into a rectification and then extends what is there
// or appends more. Lists are appended to and never cleared, and some Completa functions go back to
// the first items by index 0, so the caller must pass an empty event. The order of the Add calls
// is part of the contract, because tests address items by position.
const char* const kCnpj = "11222333000181";
const char* const kCpf = "11144477735";

// The arguments run year, month, day, so Data(2018, 7, 5) is 5 July 2018.
TDateTime Data(int ano, int mes, int dia) {
  return platform::EncodeDate(ano, mes, dia);
}

// Takes the two header parts instead of the event, because S-1210 spells them IdeEvento and
// IdeEmpregador while the other three events use a small first letter.
void PreencheCabecalho(TIdeEvento3& ide, TIdeEmpregador& emp) {
  ide.indRetif = tpIndRetificacao::ireOriginal;
  ide.IndApuracao = tpIndApuracao::iapuMensal;
  ide.perApur = "2018-06";
  ide.TpAmb = TpTpAmb::taProducaoRestrita;
  ide.ProcEmi = TpProcEmi::peAplicEmpregador;
  ide.VerProc = "Varnelo 1.0";
  emp.TpInsc = tpTpInsc::tiCNPJ;
  emp.NrInsc = kCnpj;
}

// A rectification of an event already received.
void Retifica(TIdeEvento3& ide) {
  // Must run after PreencheCabecalho, which sets this indicator back to original. The receipt
  // number is filled together with it.
  ide.indRetif = tpIndRetificacao::ireRetificacao;
  ide.NrRecibo = "1.2.0000000000012345678";
}

// Appends n items and keeps those already present; n = 0 adds nothing. With n = 3 the codes are
// 1000, 1001 and 1002 and the amounts 1234.56, 1235.56 and 1236.56. The amount is not worked out
// from the other figures: 30 x 1.5 x 100.25 would be 4511.25.
void PreencheRubricas(TRubricaCollection& itens, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    TRubricaCollectionItem& r = itens.Add();
    r.codRubr = std::to_string(1000 + i);
    r.ideTabRubr = "TAB01";
    r.qtdRubr = 30;
    r.fatorRubr = 1.5;
    r.vrUnit = 100.25;
    r.vrRubr = 1234.56 + i;
  }
}

// Adds one operator with one dependant's plan. The caller's infoSaudeColet() call is what creates
// the group passed in here.
void PreencheSaudeColet(TInfoSaudeColet& saude) {
  TDetOperCollectionItem& op = saude.detOper.Add();
  op.cnpjOper = "33444555000172";
  op.regANS = "123456";
  op.vrPgTit = 250.5;
  TDetPlanoCollectionItem& dep = op.detPlano.Add();
  dep.tpDep = tpTpDep::tdFilhoOuEnteado;
  dep.cpfDep = "22233344405";
  dep.nmDep = "JOAO DA SILVA";
  dep.dtNascto = Data(2010, 5, 3);
  dep.vlrPgDep = 80;
}

} // namespace

// S-1200 --------------------------------------------------------------------------------------

void PreencheRemunSimples(TEvtRemun& e, std::size_t Rubricas) {
  PreencheCabecalho(e.ideEvento, e.ideEmpregador);
  e.ideTrabalhador.cpfTrab = kCpf;
  e.ideTrabalhador.nisTrab = "12345678901";
  pcesS1200::TDMDevCollectionItem& dm = e.dmDev.Add();
  // PreenchePgtosSimples names the same statement in its ideDmDev, and a writer test searches for
  // this text, so change them together.
  dm.ideDmDev = "FOLHA-2018-06";
  dm.codCateg = 101;
  // infoPerApur() creates the group on first use and gives the same one back later, which is how
  // PreencheRemunCompleta finds this establishment again.
  pcesS1200::TIdeEstabLotCollectionItem& est = dm.infoPerApur().ideEstabLot.Add();
  est.tpInsc = tpTpInsc::tiCNPJ;
  est.nrInsc = kCnpj;
  est.codLotacao = "LOT01";
  pcesS1200::TRemunPer1200CollectionItem& rem = est.remunPerApur.Add();
  rem.matricula = "000123";
  PreencheRubricas(rem.itensRemun, Rubricas);
}

// Keeps the three default pay items, widens the first statement and adds a second one. It fills
// groups of both layout versions at once, so what is missing from the XML is the writer's choice
// and not a gap in the data.
void PreencheRemunCompleta(TEvtRemun& e) {
  PreencheRemunSimples(e);
  Retifica(e.ideEvento);
  pcesS1200::TeS1200IdeTrabalhador& trab = e.ideTrabalhador;

  trab.infoMV().indMV = tpIndMV::imvDescontadaoutras;
  TRemunOutrEmprCollectionItem& outra = trab.infoMV().remunOutrEmpr.Add();
  outra.tpInsc = tpTpInsc::tiCNPJ;
  outra.nrInsc = "44555666000130";
  outra.codCateg = 101;
  outra.vlrRemunOE = 3000;

  pcesS1200::TInfoComplem& comp = trab.infoComplem();
  comp.nmTrab = "MARIA DA SILVA";
  // A leap day, valid because 1980 divides by 4 and is not a century year. The writer tests expect
  // it as 1980-02-29.
  comp.dtNascto = Data(1980, 2, 29);
  comp.codCBO = "252105";
  comp.natAtividade = tpNatAtividade::navUrbano;
  comp.qtdDiasTrab = 22;
  pcesS1200::TSucessaoVinc& suc = comp.sucessaoVinc();
  suc.cnpjEmpregAnt = "44555666000130";
  suc.matricAnt = "A-778";
  suc.dtAdm = Data(2010, 3, 1);
  suc.observacao = "Sucessão por incorporação";

  TProcJudTrabCollectionItem& proc = trab.procJudTrab().Add();
  proc.tpTrib = tpTpTributo::tptIRRF;
  proc.nrProcJud = "00012345620184010000";
  proc.codSusp = 1;
  trab.infoInterm().qtdDiasInterm = 12;

  // Index 0 is the statement that PreencheRemunSimples has just added, provided the event came in
  // empty.
  pcesS1200::TDMDevCollectionItem& dm = e.dmDev[0];
  pcesS1200::TIdeEstabLotCollectionItem& est = dm.infoPerApur().ideEstabLot[0];
  est.qtdDiasAv = 3;
  pcesS1200::TRemunPer1200CollectionItem& rem = est.remunPerApur[0];
  rem.indSimples = tpIndSimples::idsIntegralmente;
  PreencheSaudeColet(rem.infoSaudeColet());
  // The degree and the convocation code differ from those of the earlier period below (ge1 and
  // CONV-00), so a test can tell which remuneration was written.
  rem.infoAgNocivo().grauExp = tpGrauExp::ge2;
  rem.infoTrabInterm.Add().codConv = "CONV-01";

  pcesS1200::TIdeADCCollectionItem& adc = dm.infoPerAnt().ideADC.Add();
  adc.dtAcConv = Data(2018, 5, 10);
  adc.tpAcConv = tpTpAcConv::tacConvencaoColTrab;
  adc.compAcConv = "2018-05";
  adc.dtEfAcConv = Data(2018, 1, 1);
  adc.dsc = "Convenção coletiva 2018";
  adc.remunSuc = tpSimNao::tpNao;
  pcesS1200::TIdePeriodoCollectionItem& per = adc.idePeriodo.Add();
  per.perRef = "2018-01";
  // The item type is the one used under infoPerApur, but here the pay goes into remunPerAnt.
  pcesS1200::TIdeEstabLotCollectionItem& estAnt = per.ideEstabLot.Add();
  estAnt.tpInsc = tpTpInsc::tiCNPJ;
  estAnt.nrInsc = kCnpj;
  estAnt.codLotacao = "LOT01";
  pcesS1200::TRemunPer1200CollectionItem& remAnt = estAnt.remunPerAnt.Add();
  remAnt.matricula = "000123";
  remAnt.indSimples = tpIndSimples::idsConcomitante;
  PreencheRubricas(remAnt.itensRemun, 2);
  remAnt.infoAgNocivo().grauExp = tpGrauExp::ge1;
  remAnt.infoTrabInterm.Add().codConv = "CONV-00";

  // The convocation is filled here and in the remuneration as well, because 02_04_01 writes it
  // under the statement and 02_04_02 under the remuneration.
  dm.infoTrabInterm.Add().codConv = "CONV-01";
  pcesS1200::TInfoComplCont& cont = dm.infoComplCont();
  cont.codCBO = "252105";
  // Nature and days differ from those in infoComplem (2 and 20 here, 1 and 22 there), so the text
  // shows which of the two groups was written.
  cont.natAtividade = tpNatAtividade::navRural;
  cont.qtdDiasTrab = 20;

  // A second job of the same worker, in the second establishment.
  pcesS1200::TDMDevCollectionItem& dm2 = e.dmDev.Add();
  // The first statement is not touched again after this Add, so nothing here relies on a reference
  // surviving it.
  dm2.ideDmDev = "FOLHA-2018-06-B";
  dm2.codCateg = 103;
  pcesS1200::TIdeEstabLotCollectionItem& est2 = dm2.infoPerApur().ideEstabLot.Add();
  est2.tpInsc = tpTpInsc::tiCNPJ;
  est2.nrInsc = "11222333000262";
  est2.codLotacao = "LOT02";
  PreencheRubricas(est2.remunPerApur.Add().itensRemun, 1);
}

// S-1202 --------------------------------------------------------------------------------------

void PreencheRemunRPPSSimples(TEvtRemunRPPS& e) {
  PreencheCabecalho(e.ideEvento, e.ideEmpregador);
  e.ideTrabalhador.cpfTrab = kCpf;
  pcesS1202::TDMDevCollectionItem& dm = e.dmDev.Add();
  dm.ideDmDev = "RPPS-2018-06";
  pcesS1202::TIdeEstabCollectionItem& est = dm.infoPerApur().ideEstab.Add();
  est.tpInsc = tpTpInsc::tiCNPJ;
  est.nrInsc = kCnpj;
  pcesS1202::TRemunPer1202CollectionItem& rem = est.remunPerApur.Add();
  rem.matricula = "S-0042";
  // In this event the category belongs to the remuneration, not to the statement as in S-1200.
  rem.codCateg = 301;
  PreencheRubricas(rem.itensRemun, 2);
}

// Extends the single statement of the plain event without adding another, so the lists under
// infoPerApur still hold one establishment and one remuneration.
void PreencheRemunRPPSCompleta(TEvtRemunRPPS& e) {
  PreencheRemunRPPSSimples(e);
  Retifica(e.ideEvento);
  e.ideTrabalhador.nisTrab = "12345678901";
  e.ideTrabalhador.qtdDepFP = 2;
  TProcJudTrabCollectionItem& proc = e.ideTrabalhador.procJudTrab().Add();
  proc.tpTrib = tpTpTributo::tptPrevidenciaria;
  proc.nrProcJud = "00012345620184010000";
  proc.codSusp = 7;

  pcesS1202::TDMDevCollectionItem& dm = e.dmDev[0];
  PreencheSaudeColet(dm.infoPerApur().ideEstab[0].remunPerApur[0].infoSaudeColet());
  pcesS1202::TIdeADCCollectionItem& adc = dm.infoPerAnt().ideADC.Add();
  // Here the earlier period rests on a law, with its date and number, where S-1200 has an
  // agreement.
  adc.DtLei = Data(2018, 3, 15);
  adc.nrLei = "LEI 1234/18";
  adc.DtEf = Data(2018, 1, 1);
  pcesS1202::TIdePeriodoCollectionItem& per = adc.idePeriodo.Add();
  per.perRef = "2018-02";
  pcesS1202::TIdeEstabCollectionItem& est = per.ideEstab.Add();
  est.tpInsc = tpTpInsc::tiCNPJ;
  est.nrInsc = kCnpj;
  pcesS1202::TRemunPer1202CollectionItem& rem = est.remunPerAnt.Add();
  rem.matricula = "S-0042";
  rem.codCateg = 301;
  PreencheRubricas(rem.itensRemun, 1);
}

// S-1207 --------------------------------------------------------------------------------------

void PreencheBenPrRPSimples(TEvtBenPrRP& e) {
  PreencheCabecalho(e.ideEvento, e.ideEmpregador);
  e.ideBenef.cpfBenef = kCpf;
  pcesS1207::TDMDevCollectionItem& dm = e.dmDev.Add();
  dm.tpBenef = 1;
  dm.nrBenefic = "BEN-0001";
  dm.ideDmDev = "APOS-2018-06";
  pcesS1207::TItensCollectionItem& item = dm.itens.Add();
  item.codRubr = "5001";
  item.ideTabRubr = "TAB01";
  item.vrRubr = 4321.09;
}

// Leaves the first statement with its one item and appends a second statement with two, so the
// event holds three items in all.
void PreencheBenPrRPCompleta(TEvtBenPrRP& e) {
  PreencheBenPrRPSimples(e);
  Retifica(e.ideEvento);
  pcesS1207::TDMDevCollectionItem& dm = e.dmDev.Add();
  dm.tpBenef = 12;
  dm.nrBenefic = "PENSAO-0002";
  dm.ideDmDev = "PENS-2018-06";
  for (const char* rubr : {"5002", "5003"}) {
    pcesS1207::TItensCollectionItem& item = dm.itens.Add();
    item.codRubr = rubr;
    item.ideTabRubr = "TAB01";
    item.vrRubr = 100;
  }
}

// S-1210 --------------------------------------------------------------------------------------

namespace {

void PreenchePensao(TPensaoAlimCollection& lista) {
  TPensaoAlimCollectionItem& p = lista.Add();
  p.cpfBenef = "22233344405";
  p.dtNasctoBenef = Data(2012, 8, 20);
  p.nmBenefic = "ANA DA SILVA";
  p.vlrPensao = 450;
}

// Without comPensao, penAlim() is never called, so this function does not create the alimony list.
void PreencheRubricaPensao(pcesS1210::TRubricasComPensaoCollection& lista, bool comPensao) {
  pcesS1210::TRubricasComPensaoItem& r = lista.Add();
  r.codRubr = "9001";
  r.ideTabRubr = "TAB01";
  r.qtdRubr = 1;
  r.fatorRubr = 2;
  r.vrUnit = 450;
  r.vrRubr = 450;
  if (comPensao)
    PreenchePensao(r.penAlim());
}

} // namespace

void PreenchePgtosSimples(TEvtPgtos& e) {
  PreencheCabecalho(e.IdeEvento, e.IdeEmpregador);
  e.IdeBenef.CpfBenef = kCpf;
  pcesS1210::TInfoPgtoItem& pgto = e.IdeBenef.InfoPgto.Add();
  pgto.DtPgto = Data(2018, 7, 5);
  // The payroll type is what lets detPgtoFl be written; a test swaps it for the other types.
  pgto.TpPgto = tpTpPgto::tpPgtoRemun1200;
  pgto.IndResBr = tpSimNao::tpSim;
  pcesS1210::TdetPgtoFlItem& det = pgto.detPgtoFl().Add();
  det.perRef = "2018-06";
  det.ideDmDev = "FOLHA-2018-06";
  det.indPagtoTt = tpSimNao::tpSim;
  det.vrLiq = 3456.78;
}

void PreenchePgtosCompleta(TEvtPgtos& e) {
  PreenchePgtosSimples(e);
  Retifica(e.IdeEvento);
  e.IdeBenef.deps().vrDedDep = 189.59;

  // Payment 0 is payroll; the Add calls below put the benefit at 1, the vacation at 2 and the
  // earlier period at 3. Tests use these indexes, so a new payment should go last.
  pcesS1210::TdetPgtoFlItem& det = e.IdeBenef.InfoPgto[0].detPgtoFl()[0];
  // Turns the full payment of the plain event into a partial one, detailed in infoPgtoParc below.
  det.indPagtoTt = tpSimNao::tpNao;
  det.nrRecArq = "1.2.0000000000012345678";
  PreencheRubricaPensao(det.retPagtoTot(), true);
  TRubricaCollectionItem& parc = det.infoPgtoParc().Add();
  parc.matricula = "000123";
  parc.codRubr = "1000";
  parc.ideTabRubr = "TAB01";
  parc.vrRubr = 1500;

  // An own-regime benefit, a vacation and an earlier period, paid abroad.
  pcesS1210::TInfoPgtoItem& ben = e.IdeBenef.InfoPgto.Add();
  ben.DtPgto = Data(2018, 7, 6);
  ben.TpPgto = tpTpPgto::tpPgtoBenefPrev1207;
  // The payment abroad filled below is written only for a non-resident, so this must stay tpNao.
  ben.IndResBr = tpSimNao::tpNao;
  pcesS1210::TDetPgtoBenPr& bp = ben.detPgtoBenPr();
  bp.perRef = "2018-06";
  bp.ideDmDev = "APOS-2018-06";
  bp.indPgtoTt = tpSimNao::tpNao;
  bp.vrLiq = 4000;
  PreencheRubricas(bp.retPgtoTot(), 1);
  PreencheRubricas(bp.infoPgtoParc(), 1);
  pcesS1210::TPgtoExt& ext = ben.IdePgtoExt();
  ext.idePais.codPais = "105";
  ext.idePais.indNIF = tpIndNIF::infBeneficiaNIF;
  ext.idePais.nifBenef = "PT123456789";
  ext.endExt.dscLograd = "Rua Augusta";
  ext.endExt.nrLograd = "100";
  ext.endExt.complem = "2 Esq";
  ext.endExt.bairro = "Baixa";
  ext.endExt.nmCid = "Lisboa";
  ext.endExt.codPostal = "1100-053";

  pcesS1210::TInfoPgtoItem& fer = e.IdeBenef.InfoPgto.Add();
  fer.DtPgto = Data(2018, 7, 1);
  fer.TpPgto = tpTpPgto::tpPgtoFerias;
  fer.IndResBr = tpSimNao::tpSim;
  pcesS1210::TDetPgtoFerItem& f = fer.detPgtoFer().Add();
  f.codCateg = 101;
  f.matricula = "000123";
  f.dtIniGoz = Data(2018, 7, 2);
  f.qtDias = 30;
  f.vrLiq = 2800;
  PreencheRubricaPensao(f.detRubrFer, true);

  pcesS1210::TInfoPgtoItem& ant = e.IdeBenef.InfoPgto.Add();
  ant.DtPgto = Data(2018, 7, 10);
  ant.TpPgto = tpTpPgto::tpPgtoCompAnt;
  ant.IndResBr = tpSimNao::tpSim;
  pcesS1210::TDetPgtoAntItem& a = ant.detPgtoAnt().Add();
  a.codCateg = 101;
  pcesS1210::TInfoPgtoAntItem& ia = a.infoPgtoAnt.Add();
  ia.tpBcIRRF = tpCodIncIRRF::ciiBasedeCalculoIRRFRemMensal;
  ia.vrBcIRRF = 1200;
}
