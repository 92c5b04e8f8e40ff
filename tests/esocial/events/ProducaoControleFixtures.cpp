// The rural-production, casual-work, complement, union and period-control events filled plain
// and in full, as the payroll product fills them.

#include "ProducaoControleFixtures.h"

#include "platform/DateTime.h"

namespace {

// Fills periodic eSocial events with fixed values, so that the writer tests can compare the XML
// piece by piece. Each event is filled through references into its own groups, starting with the
// shared header helpers. Where an event has a full form, that form calls the plain one first and
// then adds to it, so items made by the plain form sit at index 0. The functions append to lists
// and clear nothing, so they expect a newly created event.
const char* const kCnpj = "11222333000181";

// A template, because the events have different identification types; a type fits if it has these
// five fields. The rectification flag is left alone here, so an event that has one keeps its
// default until Retifica runs.
template <class TIde> void PreencheIde(TIde& ide) {
  ide.IndApuracao = tpIndApuracao::iapuMensal;
  ide.perApur = "2018-06";
  ide.TpAmb = TpTpAmb::taProducaoRestrita;
  ide.ProcEmi = TpProcEmi::peAplicEmpregador;
  ide.VerProc = "Varnelo 1.0";
}

// The employer gets the full 14-digit number. The reopening test shows the writer putting out just
// the first eight digits, 11222333, so the shortening belongs to the writer and not to this data.
template <class TIde> void PreencheCabecalho(TIde& ide, TIdeEmpregador& emp) {
  PreencheIde(ide);
  emp.TpInsc = tpTpInsc::tiCNPJ;
  emp.NrInsc = kCnpj;
}

// Sets the flag and the receipt number together, since a rectification has to name the receipt it
// replaces. The full forms of S-1250, S-1260, S-1270, S-1280 and S-1300 call it after their plain
// form.
void Retifica(TIdeEvento3& ide) {
  ide.indRetif = tpIndRetificacao::ireRetificacao;
  ide.NrRecibo = "1.2.0000000000012345678";
}

// Series and number vary while the amounts stay fixed: 18, 1.5 and 3.75 are 1.2%, 0.1% and 0.25%
// of the gross 1500.
void PreencheNota(TNfsItem& nf, const char* serie, const char* numero) {
  nf.serie = serie;
  nf.nrDocto = numero;
  nf.dtEmisNF = platform::EncodeDate(2018, 6, 12);
  nf.vlrBruto = 1500;
  nf.vrCPDescPR = 18;
  nf.vrRatDescPR = 1.5;
  nf.vrSenarDesc = 3.75;
}

// Leaves the e-mail unset, which the full forms of S-1295 and S-1299 add. The accented letters in
// the name also put non-ASCII text through the writer.
void PreencheResponsavel(TIdeRespInf& r) {
  r.nmResp = "MARIA DA CONCEIÇÃO";
  r.cpfResp = "11144477735";
  r.telefone = "1133334444";
}

} // namespace

// S-1250 --------------------------------------------------------------------------------------

void PreencheAqProdSimples(TEvtAqProd& e) {
  PreencheCabecalho(e.IdeEvento, e.IdeEmpregador);
  pcesS1250::TIdeEstabAdquir& estab = e.InfoAquisProd.IdeEstabAdquir;
  estab.tpInscAdq = tpTpInsc::tiCNPJ;
  estab.nrInscAdq = kCnpj;
  pcesS1250::TTpAquisItem& aq = estab.TpAquis.Add();
  aq.indAquis = tpIdAquis::iaAquiProducaoProdutorRuralPessoaFisSegEspGeral;
  aq.vlrTotAquis = 1500;
  pcesS1250::TIdeProdutorItem& p = aq.IdeProdutor.Add();
  p.tpInscProd = tpTpInsc::tiCPF;
  p.nrInscProd = "11144477735";
  p.vlrBruto = 1500;
  p.vrCPDescPR = 18;
  p.vrRatDescPR = 1.5;
  p.vrSenarDesc = 3.75;
}

void PreencheAqProdCompleta(TEvtAqProd& e) {
  PreencheAqProdSimples(e);
  Retifica(e.IdeEvento);
  pcesS1250::TIdeEstabAdquir& estab = e.InfoAquisProd.IdeEstabAdquir;
  // Relies on the plain form having added exactly this first acquisition with its first producer.
  pcesS1250::TIdeProdutorItem& p = estab.TpAquis[0].IdeProdutor[0];
  // Two invoices of the same series, so a test can see one nfs group close and the next one open.
  PreencheNota(p.Nfs.Add(), "A1", "000123");
  PreencheNota(p.Nfs.Add(), "A1", "000124");
  // tpProc is not set, because S-1250 writes its court case starting at nrProcJud; S-1260 does
  // write the type. The zeros in codSusp and vrRatNRet are expected in the XML as 0 and 0.00.
  TInfoProcJudItem& j = p.InfoProcJud.Add();
  j.nrProcJud = "00012345620184036100";
  j.codSusp = 0;
  j.vrCPNRet = 10;
  j.vrRatNRet = 0;
  j.vrSenarNRet = 2.5;
  // Added once the writes through p are finished, so nothing here depends on a reference staying
  // valid while the list grows.
  pcesS1250::TTpAquisItem& isenta = estab.TpAquis.Add();
  isenta.indAquis = tpIdAquis::iaAquiProducaoProdutorRuralPessoaJurEntPAAProdIsenta;
  isenta.vlrTotAquis = 0;
  pcesS1250::TIdeProdutorItem& pj = isenta.IdeProdutor.Add();
  pj.tpInscProd = tpTpInsc::tiCNPJ;
  pj.nrInscProd = "33444555000172";
}

// S-1260 --------------------------------------------------------------------------------------

void PreencheComProdSimples(TEvtComProd& e) {
  PreencheCabecalho(e.IdeEvento, e.IdeEmpregador);
  pcesS1260::TIdeEstabel& estab = e.InfoComProd.IdeEstabel;
  estab.nrInscEstabRural = "123456789012";
  pcesS1260::TTpComercItem& com = estab.TpComerc.Add();
  com.indComerc = tpIndComerc::icComProdPorProdRuralPFInclusiveSegEspEfetuadaDirVarejoConsFinal;
  com.vrTotCom = 2500.5;
}

void PreencheComProdCompleta(TEvtComProd& e) {
  PreencheComProdSimples(e);
  Retifica(e.IdeEvento);
  // This becomes TpComerc[1], the index the tests use to change the sale with acquirers; the plain
  // sale at index 0 has none.
  pcesS1260::TTpComercItem& com = e.InfoComProd.IdeEstabel.TpComerc.Add();
  com.indComerc = tpIndComerc::icComProdPorProdRuralPFSegEspVendasPJOuIntermPF;
  com.vrTotCom = 9000;
  pcesS1260::TIdeAdquirItem& a = com.IdeAdquir.Add();
  a.tpInsc = tpTpInsc::tiCNPJ;
  a.nrInsc = "33444555000172";
  a.vrComerc = 9000;
  // The empty series must leave the serie element out, while the number is still written.
  PreencheNota(a.nfs().Add(), "", "000777");
  // nfs() is not called for this acquirer, so it has no invoices; its zero vrComerc is still
  // written as 0.00.
  pcesS1260::TIdeAdquirItem& semNota = com.IdeAdquir.Add();
  semNota.tpInsc = tpTpInsc::tiCPF;
  semNota.nrInsc = "11144477735";
  semNota.vrComerc = 0;
  TInfoProcJudItem& j = com.InfoProcJud.Add();
  j.tpProc = tpTpProc::tpJudicial;
  j.nrProcJud = "00012345620184036100";
  j.codSusp = 12;
  j.vrCPSusp = 100;
  j.vrRatSusp = 8.25;
  j.vrSenarSusp = 2;
}

// S-1270 --------------------------------------------------------------------------------------

void PreencheContratAvNPSimples(TEvtContratAvNP& e) {
  PreencheCabecalho(e.IdeEvento, e.IdeEmpregador);
  pcesS1270::TRemunAvNPItem& r = e.remunAvNp.Add();
  r.tpInsc = tpTpInsc::tiCNPJ;
  r.nrInsc = kCnpj;
  r.codLotacao = "LOT01";
  r.vrBcCp00 = 1200;
}

void PreencheContratAvNPCompleta(TEvtContratAvNP& e) {
  PreencheContratAvNPSimples(e);
  Retifica(e.IdeEvento);
  // Each amount is different, so a value written under the wrong element would show.
  pcesS1270::TRemunAvNPItem& r = e.remunAvNp.Add();
  r.tpInsc = tpTpInsc::tiCAEPF;
  r.nrInsc = "12345678901234";
  r.codLotacao = "LOT-RURAL";
  r.vrBcCp00 = 100.1;
  r.vrBcCp15 = 200.2;
  r.vrBcCp20 = 300.3;
  r.vrBcCp25 = 400.4;
  r.vrBcCp13 = 500.5;
  r.vrBcFgts = 600.6;
  r.vrDescCP = 70.07;
}

// S-1280 --------------------------------------------------------------------------------------

void PreencheInfoComplPerSimples(TEvtInfoComplPer& e) {
  // Touches none of the optional blocks: calling InfoSubstPatr() is by itself enough to have that
  // block written.
  PreencheCabecalho(e.IdeEvento, e.IdeEmpregador);
}

void PreencheInfoComplPerCompleta(TEvtInfoComplPer& e) {
  PreencheInfoComplPerSimples(e);
  Retifica(e.IdeEvento);
  e.InfoSubstPatr().indSubstPatr = tpIndSubstPatrOpPort::spParcialmenteSubstituida;
  e.InfoSubstPatr().percRedContrib = 42.5;
  e.InfoSubstPatrOpPort().Add().cnpjOpPortuario = "33444555000172";
  e.InfoSubstPatrOpPort().Add().cnpjOpPortuario = "44555666000130";
  e.InfoAtivConcom().fatorMes = 100;
  e.InfoAtivConcom().fator13 = 0.75;
}

// S-1295, S-1298, S-1299 ---------------------------------------------------------------------

void PreencheTotContingSimples(TEvtTotConting& e) {
  PreencheCabecalho(e.IdeEvento, e.IdeEmpregador);
  PreencheResponsavel(e.IdeRespInf);
}

void PreencheTotContingCompleta(TEvtTotConting& e) {
  PreencheTotContingSimples(e);
  e.IdeRespInf.email = "maria@example.com.br";
}

void PreencheReabreEvPer(TEvtReabreEvPer& e) {
  PreencheCabecalho(e.IdeEvento, e.IdeEmpregador);
}

void PreencheFechaEvPerSimples(TEvtFechaEvPer& e) {
  PreencheCabecalho(e.IdeEvento, e.IdeEmpregador);
  PreencheResponsavel(e.IdeRespInf);
  // A new TInfoFech has its six flags at yes, so after these two lines the other four still report
  // movement.
  e.InfoFech.evtAqProd = tpSimNao::tpNao;
  e.InfoFech.evtComProd = tpSimNao::tpNao;
}

void PreencheFechaEvPerCompleta(TEvtFechaEvPer& e) {
  PreencheFechaEvPerSimples(e);
  e.IdeRespInf.email = "maria@example.com.br";
  pcesS1299::TInfoFech& f = e.InfoFech;
  // With the two flags set by the plain form, all six are now no, the state in which the tests
  // expect compSemMovto to be written.
  f.evtRemun = f.evtPgtos = f.evtContratAvNP = f.evtInfoComplPer = tpSimNao::tpNao;
  f.compSemMovto = "2018-01";
}

// S-1300 --------------------------------------------------------------------------------------

void PreencheContrSindPatrSimples(TEvtContrSindPatr& e) {
  PreencheCabecalho(e.IdeEvento, e.IdeEmpregador);
  pcesS1300::TContribSindItem& c = e.ContribSind.Add();
  c.cnpjSindic = "33444555000172";
  c.tpContribSind = tpTpContribSind::csContribSindical;
  c.vlrContribSind = 350.25;
}

void PreencheContrSindPatrCompleta(TEvtContrSindPatr& e) {
  PreencheContrSindPatrSimples(e);
  Retifica(e.IdeEvento);
  // These come after the plain form's item, giving four in total, and their zero amounts must
  // still appear as 0.00.
  for (tpTpContribSind tipo :
       {tpTpContribSind::csContribAssociativa, tpTpContribSind::csContribAssistencial,
        tpTpContribSind::csContribConfederativa}) {
    pcesS1300::TContribSindItem& c = e.ContribSind.Add();
    c.cnpjSindic = "44555666000130";
    c.tpContribSind = tipo;
    c.vlrContribSind = 0;
  }
}
