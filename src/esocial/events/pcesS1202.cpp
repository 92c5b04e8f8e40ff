// S-1202 event: the remuneration of an own-regime worker - statements by establishment and
// earlier periods by law written, and read from INI text.

#include "esocial/events/pcesS1202.h"

#include "esocial/events/pcesLeitorIniPeriodicos.h"

using namespace pcesS1202;

// Writes the event from the top down: header, employer, worker, then the statements. The calls fix
// the order of the XML groups, which the eSocial schema prescribes, so they can't be swapped
// freely.
void TEvtRemunRPPS::GerarConteudo() {
  GerarIdeEvento3(ideEvento);
  GerarIdeEmpregador(ideEmpregador);
  GerarIdeTrabalhador(ideTrabalhador);
  GerarLista(dmDev, 99, "dmDev", "Lista de Identificação de Demostrativos",
             [this](const TDMDevCollectionItem& dm) { GerarDmDev(dm); });
}

// The CPF and NIS come from the base TideTrabalhador2, while qtdDepFP and the lawsuits are added
// by S-1202. The lawsuits go inside the group, so they must be written before it is closed.
void TEvtRemunRPPS::GerarIdeTrabalhador(const TeS1202IdeTrabalhador& trab) {
  Grupo("ideTrabalhador");
  Campo(tcStr, "cpfTrab", 11, 11, 1, trab.cpfTrab);
  Campo(tcStr, "nisTrab", 1, 11, 0, trab.nisTrab);
  // The 0 before the value marks the field as optional, where the 1 on cpfTrab marks a required
  // one.
  Campo(tcInt, "qtdDepFP", 1, 2, 0, trab.qtdDepFP);
  if (trab.procJudTrabInst())
    GerarProcJudTrab(trab.procJudTrab());
  Grupo("/ideTrabalhador");
}

// One statement can carry the current period, earlier periods or both. Each part is tested on its
// own, so a part that was never created leaves no empty tag.
void TEvtRemunRPPS::GerarDmDev(const TDMDevCollectionItem& dm) {
  Grupo("dmDev");
  Campo(tcStr, "ideDmDev", 1, 30, 1, dm.ideDmDev);
  if (dm.infoPerApurInst()) {
    Grupo("infoPerApur");
    // The group name passed here does two jobs further down: it picks the list to write and
    // becomes the tag of each entry.
    GerarIdeEstab(dm.infoPerApur().ideEstab, "remunPerApur");
    Grupo("/infoPerApur");
  }
  if (dm.infoPerAntInst()) {
    Grupo("infoPerAnt");
    GerarLista(dm.infoPerAnt().ideADC, 8, "ideADC", "Lista de Leis",
               [this](const TIdeADCCollectionItem& adc) { GerarIdeADC(adc); });
    Grupo("/infoPerAnt");
  }
  Grupo("/dmDev");
}

// Shared by the current period and by earlier ones, as both hold the same establishment type.
// GroupName travels on to GerarRemunPer and must be remunPerApur or remunPerAnt; any other text
// would select remunPerAnt and be written as its tag.
void TEvtRemunRPPS::GerarIdeEstab(const TIdeEstabCollection& lista, const std::string& GroupName) {
  GerarLista(lista, 24, "ideEstab", "Lista de " + GroupName,
             [this, &GroupName](const TIdeEstabCollectionItem& est) {
               Grupo("ideEstab");
               Campo(tcInt, "tpInsc", 1, 1, 1, tpTpInscToStr(est.tpInsc));
               Campo(tcStr, "nrInsc", 1, 15, 1, est.nrInsc);
               // Both branches are lists of the same type in the same item, so the choice binds a
               // reference and copies nothing.
               GerarRemunPer(GroupName == "remunPerApur" ? est.remunPerApur : est.remunPerAnt,
                             GroupName);
               Grupo("/ideEstab");
             });
}

// Writes each entry under the tag in GroupName, so the opening and closing tags always agree with
// the list that was chosen by GerarIdeEstab.
void TEvtRemunRPPS::GerarRemunPer(const TRemunPer1202Collection& lista,
                                  const std::string& GroupName) {
  GerarLista(lista, 10, GroupName, "Lista de " + GroupName,
             [this, &GroupName](const TRemunPer1202CollectionItem& rem) {
               Grupo(GroupName);
               Campo(tcStr, "matricula", 1, 30, 0, rem.matricula);
               Campo(tcInt, "codCateg", 1, 3, 1, rem.codCateg);
               GerarRubricas(rem.itensRemun, "itensRemun");
               // Health plans are declared for the period itself only.
               if (GroupName == "remunPerApur" && rem.infoSaudeColetInst())
                 GerarInfoSaudeColet(rem.infoSaudeColet());
               Grupo("/" + GroupName);
             });
}

// One law with the periods it affects. Below each period the establishments are written by the
// same GerarIdeEstab as the current period, this time with remunPerAnt.
void TEvtRemunRPPS::GerarIdeADC(const TIdeADCCollectionItem& adc) {
  Grupo("ideADC");
  Campo(tcDat, "dtLei", 10, 10, 1, adc.DtLei);
  Campo(tcStr, "nrLei", 1, 12, 1, adc.nrLei);
  Campo(tcDat, "dtEf", 10, 10, 0, adc.DtEf);
  GerarLista(adc.idePeriodo, 200, "idePeriodo", "Lista de Periodos",
             [this](const TIdePeriodoCollectionItem& per) {
               Grupo("idePeriodo");
               Campo(tcStr, "perRef", 7, 7, 1, per.perRef);
               GerarIdeEstab(per.ideEstab, "remunPerAnt");
               Grupo("/idePeriodo");
             });
  Grupo("/ideADC");
}

// INI input ---------------------------------------------------------------------------------

namespace {

// Reads the entries of one establishment. The parameter n is the chain of positions of the
// parents: for statement 01 and establishment 02 the sections are remunPerApur0102 plus two
// digits, such as remunPerApur010201.
void LerRemunPer(const TLeitorIniEvento& ini, const std::string& nome, const std::string& n,
                 TRemunPer1202Collection& lista) {
  ini.Lista(nome + n, 2, "matricula", [&](const std::string& s, const std::string& v) {
    TRemunPer1202CollectionItem& rem = lista.Add();
    rem.matricula = v;
    rem.codCateg = ini.Inteiro(s, "codCateg");
    // The entry's own two digits are added to the chain, so the pay items of remunPerApur010201
    // are looked up as itensRemun010201 plus three digits, such as itensRemun010201001.
    const std::string nr = n + Posicao(s, 2);
    LerRubricas(ini, "itensRemun" + nr, 3, [&]() -> TRubricaCollection& { return rem.itensRemun; });
    // Matches the writer, which puts health plans under remunPerApur only.
    if (nome == "remunPerApur")
      LerSaudeColet(ini, nr, rem);
  });
}

// Lista gives the list to fill, so that a group holding it is created with its first item.
template <class Lista>
void LerIdeEstab(const TLeitorIniEvento& ini, const std::string& n, const std::string& remun,
                 Lista&& lista) {
  // Current and earlier establishments share the section name and differ by the length of the
  // number. With statement 01, ideEstab0102 belongs to the current period, while ideEstab01100302
  // belongs to law 1, period 003. Changing the digits of a level can make the two forms meet.
  ini.Lista("ideEstab" + n, 2, "nrInsc", [&](const std::string& s, const std::string& v) {
    // lista() is called here, inside the callback, so that a statement without establishments
    // doesn't gain an empty infoPerApur.
    TIdeEstabCollectionItem& est = lista().Add();
    est.nrInsc = v;
    est.tpInsc = ini.Codigo(s, "tpInsc", "1", StrTotpTpInsc);
    const std::string ne = n + Posicao(s, 2);
    LerRemunPer(ini, remun, ne, remun == "remunPerApur" ? est.remunPerApur : est.remunPerAnt);
  });
}

// Reads the statements and, below each, two separate branches: establishments of the current
// period, and laws with their periods. Every level appends its own digits to the number of its
// parent: two for the statement, one for the law, three for the period, two for the establishment.
void LerDmDev(const TLeitorIniEvento& ini, TDMDevCollection& lista) {
  ini.Lista("dmDev", 2, "ideDmDev", [&](const std::string& s, const std::string& v) {
    TDMDevCollectionItem& dm = lista.Add();
    dm.ideDmDev = v;
    const std::string d = Posicao(s, 2);
    LerIdeEstab(ini, d, "remunPerApur",
                [&]() -> TIdeEstabCollection& { return dm.infoPerApur().ideEstab; });
    ini.Lista("ideADC" + d, 1, "dtLei", [&](const std::string& sa, const std::string&) {
      // The first law found creates infoPerAnt; later ones are added to the same list. A statement
      // without laws keeps infoPerAntInst() false and the group is not written.
      TIdeADCCollectionItem& adc = dm.infoPerAnt().ideADC.Add();
      adc.DtLei = ini.Data(sa, "dtLei");
      adc.nrLei = ini.Texto(sa, "nrLei");
      adc.DtEf = ini.Data(sa, "dtEf");
      // The law has a single digit, enough for the limit of 8 that GerarDmDev passes for this
      // list.
      const std::string a = d + Posicao(sa, 1);
      ini.Lista("idePeriodo" + a, 3, "perRef", [&](const std::string& sp, const std::string& p) {
        TIdePeriodoCollectionItem& per = adc.idePeriodo.Add();
        per.perRef = p;
        LerIdeEstab(ini, a + Posicao(sp, 3), "remunPerAnt",
                    [&]() -> TIdeEstabCollection& { return per.ideEstab; });
      });
    });
  });
}

} // namespace

// Reads the text into the fields and then builds the XML from them. The statements are appended to
// dmDev, which is not emptied here, so the event is expected to be newly created.
bool TEvtRemunRPPS::LerArqIni(const std::string& AIniString) {
  const TLeitorIniEvento ini(AIniString);
  LerCabecalhoPeriodico(ini, "evtRmnRPPS", *this, ideEvento, ideEmpregador,
                        Owner().TipoEmpregador());
  ideTrabalhador.cpfTrab = ini.Texto("ideTrabalhador", "cpfTrab");
  ideTrabalhador.nisTrab = ini.Texto("ideTrabalhador", "nisTrab");
  ideTrabalhador.qtdDepFP = ini.Inteiro("ideTrabalhador", "qtdDepFP");
  // The list is handed over as a function, because calling procJudTrab() creates the group; an INI
  // without lawsuits then leaves it absent.
  LerProcJudTrab(ini, [&]() -> TProcJudTrabCollection& { return ideTrabalhador.procJudTrab(); });
  LerDmDev(ini, dmDev);
  // Has to follow all the reading, as the XML is made from the fields filled above.
  GerarXML();
  return true;
}
