// S-1210 event: the payments of income to one beneficiary - payroll, benefits, vacations, earlier
// periods and payments abroad written, and read from INI text.

#include "esocial/events/pcesS1210.h"

#include "esocial/events/pcesLeitorIniPeriodicos.h"

#include <functional>

using namespace pcesS1210;

namespace {

// An exact comparison, not a minimum: a version added to the enum later gives false until it is
// named here, and the fields that depend on it would then be left out.
bool Layout0102(TVersaoeSocial v) {
  return v == TVersaoeSocial::ve02_04_02;
}

// Payroll payments detail the statements of S-1200, S-2299, S-2399 and S-1202; the other
// types have groups of their own.
bool DetalhaFolha(tpTpPgto tipo) {
  return tipo == tpTpPgto::tpPgtoRemun1200 || tipo == tpTpPgto::tpPgtoResc2299 ||
         tipo == tpTpPgto::tpPgtoResc2399 || tipo == tpTpPgto::tpPgtoRemun1202;
}

} // namespace

// All payments hang on the beneficiary, so after the header and the employer a single call writes
// the rest of the event.
void TEvtPgtos::GerarConteudo() {
  GerarIdeEvento3(IdeEvento);
  GerarIdeEmpregador(IdeEmpregador);
  GerarIdeBenef(IdeBenef);
}

// The deduction for dependants goes before the payments although deps is declared last in
// TIdeBenef: the order of the calls counts, not that of the members.
void TEvtPgtos::GerarIdeBenef(const TIdeBenef& benef) {
  Grupo("ideBenef");
  Campo(tcStr, "cpfBenef", 11, 11, 1, benef.CpfBenef);
  if (benef.depsInst()) {
    Grupo("deps");
    Campo(tcDe2, "vrDedDep", 1, 14, 1, benef.deps().vrDedDep);
    Grupo("/deps");
  }
  GerarLista(benef.InfoPgto, 60, "infoPgto", "Lista de Informações de Pagamento",
             [this](const TInfoPgtoItem& pgto) { GerarInfoPgto(pgto); });
  Grupo("/ideBenef");
}

// Writes the three common fields and then whichever detail groups exist. Only the payroll details
// and the group for payments abroad depend on a further condition; the others need just their Inst
// test.
void TEvtPgtos::GerarInfoPgto(const TInfoPgtoItem& pgto) {
  Grupo("infoPgto");
  Campo(tcDat, "dtPgto", 10, 10, 1, pgto.DtPgto);
  Campo(tcStr, "tpPgto", 1, 2, 1, tpTpPgtoToStr(pgto.TpPgto));
  Campo(tcStr, "indResBr", 1, 1, 1, tpSimNaoToStr(pgto.IndResBr));
  // Reading doesn't look at tpPgto, so payroll details may be present in a payment of another
  // type. This test keeps them out of the XML.
  if (DetalhaFolha(pgto.TpPgto) && pgto.detPgtoFlInst())
    GerarLista(pgto.detPgtoFl(), 200, "detPgtoFl", "Lista de Detalhamento de Pagamento",
               [this](const TdetPgtoFlItem& det) { GerarDetPgtoFl(det); });
  if (pgto.detPgtoBenPrInst())
    GerarDetPgtoBenPr(pgto.detPgtoBenPr());
  if (pgto.detPgtoFerInst())
    GerarLista(pgto.detPgtoFer(), 5, "detPgtoFer", "Lista de Detalhamento de Pagamento",
               [this](const TDetPgtoFerItem& fer) { GerarDetPgtoFer(fer); });
  if (pgto.detPgtoAntInst())
    GerarLista(pgto.detPgtoAnt(), 99, "detPgtoAnt", "Lista de Detalhamento de Pagamento Anterior",
               [this](const TDetPgtoAntItem& ant) { GerarDetPgtoAnt(ant); });
  // Data from abroad is written only for a non-resident. LerArqIni takes a missing indResBr as S,
  // so an idePgtoExt section without indResBr = N is read but not written.
  if (pgto.IndResBr == tpSimNao::tpNao && pgto.detidePgtoExtInst())
    GerarIdePgtoExt(pgto.IdePgtoExt());
  Grupo("/infoPgto");
}

// One paid statement with its rubrics, which can be given in two lists: retPgtoTot, with alimony
// below each rubric, and infoPgtoParc, with plain rubrics.
void TEvtPgtos::GerarDetPgtoFl(const TdetPgtoFlItem& det) {
  Grupo("detPgtoFl");
  // Optional here, while the same field is required in detPgtoBenPr.
  Campo(tcStr, "perRef", 7, 7, 0, det.perRef);
  Campo(tcStr, "ideDmDev", 1, 30, 1, det.ideDmDev);
  Campo(tcStr, "indPgtoTt", 1, 1, 1, tpSimNaoToStr(det.indPagtoTt));
  Campo(tcDe2, "vrLiq", 1, 14, 1, det.vrLiq);
  Campo(tcStr, "nrRecArq", 1, 40, 0, det.nrRecArq);
  // The C++ names and the tag differ in spelling: retPagtoTot is the member and retPgtoTot the tag
  // that reaches the XML.
  if (det.retPagtoToInst())
    GerarRubricasComPensao(det.retPagtoTot(), "retPgtoTot");
  // In this class infoPgtoFlInst() is the test that belongs to infoPgtoParc().
  if (det.infoPgtoFlInst())
    GerarInfoPgtoParcFl(det.infoPgtoParc());
  Grupo("/detPgtoFl");
}

// The schema of 02_04_02 identifies the contract of a partial payment of a statement by its
// matricula; 02_04_01 has no such field.
void TEvtPgtos::GerarInfoPgtoParcFl(const TRubricaCollection& lista) {
  GerarLista(lista, 200, "infoPgtoParc", "Lista de infoPgtoParc",
             [this](const TRubricaCollectionItem& rubr) {
               Grupo("infoPgtoParc");
               // The reader fills matricula whatever the version, so the decision to write it is
               // made here, when the version of the XML is known.
               if (Layout0102(VersaoDF()))
                 Campo(tcStr, "matricula", 1, 30, 0, rubr.matricula);
               GerarCamposRubrica(rubr);
               Grupo("/infoPgtoParc");
             });
}

void TEvtPgtos::GerarRubricasComPensao(const TRubricasComPensaoCollection& lista,
                                       const std::string& GroupName) {
  // Serves retPgtoTot of payroll and detRubrFer of vacations. GroupName is both the tag and part
  // of the list's description, so the two uses differ in nothing else.
  GerarLista(lista, 99, GroupName, "Lista de " + GroupName,
             [this, &GroupName](const TRubricasComPensaoItem& rubr) {
               Grupo(GroupName);
               GerarCamposRubrica(rubr);
               // Alimony belongs to its rubric and is written before the rubric's group closes; a
               // rubric without it gets no penAlim tag.
               if (rubr.pensaoAlimInst())
                 GerarPensaoAlim(rubr.penAlim(), "penAlim");
               Grupo("/" + GroupName);
             });
}

void TEvtPgtos::GerarDetPgtoBenPr(const TDetPgtoBenPr& det) {
  Grupo("detPgtoBenPr");
  Campo(tcStr, "perRef", 7, 7, 1, det.perRef);
  Campo(tcStr, "ideDmDev", 1, 30, 1, det.ideDmDev);
  Campo(tcStr, "indPgtoTt", 1, 1, 1, tpSimNaoToStr(det.indPgtoTt));
  Campo(tcDe2, "vrLiq", 1, 14, 1, det.vrLiq);
  // Benefits use the same two tags as payroll, but both lists hold plain rubrics without alimony
  // or matricula, which is why the common GerarRubricas is enough.
  if (det.retPgtoTotInst())
    GerarRubricas(det.retPgtoTot(), "retPgtoTot");
  if (det.infoPgtoParcInst())
    GerarRubricas(det.infoPgtoParc(), "infoPgtoParc");
  Grupo("/detPgtoBenPr");
}

// One vacation payment. Its rubrics are a plain member, so they are passed on without an Inst
// test, unlike the optional lists of the payroll details.
void TEvtPgtos::GerarDetPgtoFer(const TDetPgtoFerItem& fer) {
  Grupo("detPgtoFer");
  Campo(tcInt, "codCateg", 1, 3, 1, fer.codCateg);
  // Same version rule as for partial payments: the value is kept in the item and written only
  // under 02_04_02.
  if (Layout0102(VersaoDF()))
    Campo(tcStr, "matricula", 1, 30, 0, fer.matricula);
  Campo(tcDat, "dtIniGoz", 10, 10, 1, fer.dtIniGoz);
  Campo(tcInt, "qtDias", 1, 2, 1, fer.qtDias);
  Campo(tcDe2, "vrLiq", 1, 14, 1, fer.vrLiq);
  GerarRubricasComPensao(fer.detRubrFer, "detRubrFer");
  Grupo("/detPgtoFer");
}

// Groups the amounts of earlier periods by worker category; each amount is a pair of tax base code
// and value.
void TEvtPgtos::GerarDetPgtoAnt(const TDetPgtoAntItem& ant) {
  Grupo("detPgtoAnt");
  Campo(tcInt, "codCateg", 1, 3, 1, ant.codCateg);
  GerarLista(ant.infoPgtoAnt, 99, "infoPgtoAnt", "Lista de Detalhamento de Pagamento",
             [this](const TInfoPgtoAntItem& item) {
               Grupo("infoPgtoAnt");
               Campo(tcStr, "tpBcIRRF", 2, 2, 1, tpCodIncIRRFToStr(item.tpBcIRRF));
               Campo(tcDe2, "vrBcIRRF", 1, 14, 1, item.vrBcIRRF);
               Grupo("/infoPgtoAnt");
             });
  Grupo("/detPgtoAnt");
}

void TEvtPgtos::GerarIdePgtoExt(const TPgtoExt& ext) {
  Grupo("idePgtoExt");
  GerarIdePais(ext.idePais);
  GerarEndExt(ext.endExt);
  Grupo("/idePgtoExt");
}

// INI input ---------------------------------------------------------------------------------

namespace {

// The alimony of a rubric is numbered by payment, detail (three digits), rubric and item.
void LerRubricasComPensao(const TLeitorIniEvento& ini, const std::string& nome,
                          const std::string& numeroPensao,
                          std::function<TRubricasComPensaoCollection&()> lista) {
  // Reads rubrics whose alimony is numbered apart from them. The caller passes numeroPensao
  // because the section name of the rubrics and that of the alimony don't always share the same
  // digits, as with vacations.
  ini.Lista(nome, 2, "codRubr", [&](const std::string& s, const std::string& v) {
    TRubricasComPensaoItem& r = lista().Add();
    LerCamposRubrica(ini, s, v, r);
    // Appends the rubric's two digits. For payment 01, detail 002, rubric 03, the first alimony is
    // read from penAlim010020301.
    ini.Lista("penAlim" + numeroPensao + Posicao(s, 2), 2, "cpfBenef",
              [&](const std::string& sp, const std::string& cpf) {
                // penAlim() creates the group, so it is called only once an alimony section has
                // been found.
                TPensaoAlimCollectionItem& p = r.penAlim().Add();
                p.cpfBenef = cpf;
                p.dtNasctoBenef = ini.Data(sp, "dtNasctoBenef");
                p.nmBenefic = ini.Texto(sp, "nmBenefic");
                p.vlrPensao = ini.Decimal(sp, "vlrPensao");
              });
  });
}

// The parameter ii is the two-digit position of the payment. Details have three digits, in line
// with the limit of 200 used when writing: detPgtoFl01002 is detail 2 of payment 1.
void LerDetPgtoFl(const TLeitorIniEvento& ini, const std::string& ii, TInfoPgtoItem& pgto) {
  ini.Lista("detPgtoFl" + ii, 3, "perRef", [&](const std::string& s, const std::string& v) {
    TdetPgtoFlItem& det = pgto.detPgtoFl().Add();
    det.perRef = v;
    det.ideDmDev = ini.Texto(s, "ideDmDev");
    // The key is accepted under either of two spellings, and a missing value counts as S.
    det.indPagtoTt =
        ini.Codigo(s, ChaveOuAntiga(ini, s, "indPgtoTt", "indPagtoTt"), "S", StrTotpSimNao);
    det.vrLiq = ini.Decimal(s, "vrLiq");
    det.nrRecArq = ini.Texto(s, "nrRecArq");
    // Payment and detail together, five digits, prefix both the rubrics and their alimony. Rubric
    // 1 of detPgtoFl01002 is therefore retPgtoTot0100201.
    const std::string n = ii + Posicao(s, 3);
    LerRubricasComPensao(ini, "retPgtoTot" + n, n,
                         [&]() -> TRubricasComPensaoCollection& { return det.retPagtoTot(); });
    ini.Lista("infoPgtoParc" + n, 2, "codRubr", [&](const std::string& sp, const std::string& c) {
      TRubricaCollectionItem& r = det.infoPgtoParc().Add();
      LerCamposRubrica(ini, sp, c, r);
      r.matricula = ini.Texto(sp, "matricula");
    });
  });
}

// Reads the single benefit group of a payment. There is one at most, so its section has just the
// payment's digits, for example detPgtoBenPr01.
void LerDetPgtoBenPr(const TLeitorIniEvento& ini, const std::string& ii, TInfoPgtoItem& pgto) {
  const std::string s = "detPgtoBenPr" + ii;
  // Merely calling detPgtoBenPr() would create the group, and GerarInfoPgto would then write it;
  // the key is checked first for that reason.
  if (ini.Presente(s, "perRef")) {
    TDetPgtoBenPr& det = pgto.detPgtoBenPr();
    det.perRef = ini.Texto(s, "perRef");
    det.ideDmDev = ini.Texto(s, "ideDmDev");
    det.indPgtoTt = ini.Codigo(s, "indPgtoTt", "S", StrTotpSimNao);
    det.vrLiq = ini.Decimal(s, "vrLiq");
  }
  // The section names are those of payroll, but with four digits in place of seven: retPgtoTot0101
  // is a benefit rubric, retPgtoTot0100101 a payroll one. The lists are read whether or not perRef
  // is present, and a rubric found creates the group.
  LerRubricas(ini, "retPgtoTot" + ii, 2,
              [&]() -> TRubricaCollection& { return pgto.detPgtoBenPr().retPgtoTot(); });
  LerRubricas(ini, "infoPgtoParc" + ii, 2,
              [&]() -> TRubricaCollection& { return pgto.detPgtoBenPr().infoPgtoParc(); });
}

// Vacations have a single digit, enough for the limit of 5 used when writing: detPgtoFer012 is
// vacation 2 of payment 01.
void LerDetPgtoFer(const TLeitorIniEvento& ini, const std::string& ii, TInfoPgtoItem& pgto) {
  ini.Lista("detPgtoFer" + ii, 1, "codCateg", [&](const std::string& s, const std::string&) {
    TDetPgtoFerItem& fer = pgto.detPgtoFer().Add();
    fer.codCateg = ini.Inteiro(s, "codCateg");
    fer.matricula = ini.Texto(s, "matricula");
    fer.dtIniGoz = ini.Data(s, "dtIniGoz");
    fer.qtDias = ini.Inteiro(s, "qtDias");
    fer.vrLiq = ini.Decimal(s, "vrLiq");
    const std::string j = Posicao(s, 1);
    // The rubrics use the digit as it is, but alimony needs a three-digit detail, hence the two
    // zeros. For payment 01 and vacation 2 the rubrics start with detRubrFer012 and the alimony
    // with penAlim01002.
    LerRubricasComPensao(ini, "detRubrFer" + ii + j, ii + "00" + j,
                         [&]() -> TRubricasComPensaoCollection& { return fer.detRubrFer; });
  });
}

// Two levels of two digits each below the payment: category 02 of payment 01 is detPgtoAnt0102,
// and its first amount infoPgtoAnt010201.
void LerDetPgtoAnt(const TLeitorIniEvento& ini, const std::string& ii, TInfoPgtoItem& pgto) {
  ini.Lista("detPgtoAnt" + ii, 2, "codCateg", [&](const std::string& s, const std::string&) {
    TDetPgtoAntItem& ant = pgto.detPgtoAnt().Add();
    ant.codCateg = ini.Inteiro(s, "codCateg");
    ini.Lista("infoPgtoAnt" + ii + Posicao(s, 2), 2, "tpBcIRRF",
              [&](const std::string& sa, const std::string& tp) {
                TInfoPgtoAntItem& item = ant.infoPgtoAnt.Add();
                bool ok = false;
                item.tpBcIRRF = StrTotpCodIncIRRF(ok, tp);
                item.vrBcIRRF = ini.Decimal(sa, "vrBcIRRF");
              });
  });
}

void LerIdePgtoExt(const TLeitorIniEvento& ini, const std::string& ii, TInfoPgtoItem& pgto) {
  const std::string s = "idePgtoExt" + ii;
  // The country code decides whether the group exists. Without it the address keys of the section
  // are ignored, and leaving before IdePgtoExt() is called keeps the group absent.
  if (!ini.Presente(s, "codPais"))
    return;
  TPgtoExt& ext = pgto.IdePgtoExt();
  ext.idePais.codPais = ini.Texto(s, "codPais");
  // A missing indNIF is read as code 1.
  ext.idePais.indNIF = ini.Codigo(s, "indNIF", "1", StrTotpIndNIF);
  ext.idePais.nifBenef = ini.Texto(s, "nifBenef");
  ext.endExt.dscLograd = ini.Texto(s, "dscLograd");
  ext.endExt.nrLograd = ini.Texto(s, "nrLograd");
  ext.endExt.complem = ini.Texto(s, "complem");
  ext.endExt.bairro = ini.Texto(s, "bairro");
  ext.endExt.nmCid = ini.Texto(s, "nmCid");
  ext.endExt.codPostal = ini.Texto(s, "codPostal");
}

} // namespace

// Fills the event from INI text in the order beneficiary, dependants, payments, then builds the
// XML. Payments are appended to InfoPgto, which is not emptied here, so a second reading into the
// same event would add to the first.
bool TEvtPgtos::LerArqIni(const std::string& AIniString) {
  const TLeitorIniEvento ini(AIniString);
  LerCabecalhoPeriodico(ini, "evtPgtos", *this, IdeEvento, IdeEmpregador, Owner().TipoEmpregador());
  IdeBenef.CpfBenef = ini.Texto("ideBenef", "cpfBenef");
  // Tested first so that an INI without the deduction doesn't create deps and cause a group with a
  // zero value to be written.
  if (ini.Presente("deps", "vrDedDep"))
    IdeBenef.deps().vrDedDep = ini.Decimal("deps", "vrDedDep");

  ini.Lista("infoPgto", 2, "dtPgto", [&](const std::string& s, const std::string&) {
    TInfoPgtoItem& pgto = IdeBenef.InfoPgto.Add();
    pgto.DtPgto = ini.Data(s, "dtPgto");
    pgto.TpPgto = ini.Codigo(s, "tpPgto", "1", StrTotpTpPgto);
    pgto.IndResBr = ini.Codigo(s, "indResBr", "S", StrTotpSimNao);
    // The two digits of the payment are the root of every section number below it; all five
    // readers receive them and add their own.
    const std::string ii = Posicao(s, 2);
    // The readers run for every payment whatever its tpPgto, and each creates its group only if it
    // finds data. What reaches the XML is settled later, in GerarInfoPgto.
    LerDetPgtoFl(ini, ii, pgto);
    LerDetPgtoBenPr(ini, ii, pgto);
    LerDetPgtoFer(ini, ii, pgto);
    LerDetPgtoAnt(ini, ii, pgto);
    LerIdePgtoExt(ini, ii, pgto);
  });
  // Comes last because it writes from the fields filled above.
  GerarXML();
  return true;
}
