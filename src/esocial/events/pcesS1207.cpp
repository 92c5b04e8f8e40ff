// S-1207 event: own-regime benefits paid to one beneficiary, one statement per benefit, written
// and read from INI text.

#include "esocial/events/pcesS1207.h"

#include "esocial/events/pcesLeitorIniPeriodicos.h"

using namespace pcesS1207;

// Nothing is optional as a group here: the beneficiary is always written, and only the number of
// statements and items varies. The limit for statements is 99.
void TEvtBenPrRP::GerarConteudo() {
  GerarIdeEvento3(ideEvento);
  GerarIdeEmpregador(ideEmpregador);
  Grupo("ideBenef");
  Campo(tcStr, "cpfBenef", 11, 11, 1, ideBenef.cpfBenef);
  Grupo("/ideBenef");
  GerarLista(dmDev, 99, "dmDev", "Lista de Demostrativos",
             [this](const TDMDevCollectionItem& dm) { GerarDmDev(dm); });
}

// The three identifying fields are required and come before the items, as the schema fixes their
// order.
void TEvtBenPrRP::GerarDmDev(const TDMDevCollectionItem& dm) {
  Grupo("dmDev");
  Campo(tcInt, "tpBenef", 2, 2, 1, dm.tpBenef);
  Campo(tcStr, "nrBenefic", 1, 200, 1, dm.nrBenefic);
  Campo(tcStr, "ideDmDev", 1, 30, 1, dm.ideDmDev);
  GerarLista(dm.itens, 99, "itens", "Lista de Detalhamento de Valores",
             [this](const TItensCollectionItem& item) {
               Grupo("itens");
               Campo(tcStr, "codRubr", 1, 30, 1, item.codRubr);
               Campo(tcStr, "ideTabRubr", 1, 8, 1, item.ideTabRubr);
               Campo(tcDe2, "vrRubr", 1, 14, 1, item.vrRubr);
               Grupo("/itens");
             });
  Grupo("/dmDev");
}

// Reads header, beneficiary and statements in turn, appending to dmDev, and builds the XML at the
// end from what was read.
bool TEvtBenPrRP::LerArqIni(const std::string& AIniString) {
  const TLeitorIniEvento ini(AIniString);
  LerCabecalhoPeriodico(ini, "evtBenPrRP", *this, ideEvento, ideEmpregador,
                        Owner().TipoEmpregador());
  ideBenef.cpfBenef = ini.Texto("ideBenef", "cpfBenef");
  // A statement is found by its nrBenefic, whereas S-1202 finds it by ideDmDev. The latter is read
  // here as an ordinary field.
  ini.Lista("dmDev", 2, "nrBenefic", [&](const std::string& s, const std::string& v) {
    TDMDevCollectionItem& dm = dmDev.Add();
    dm.nrBenefic = v;
    dm.tpBenef = ini.Inteiro(s, "tpBenef");
    dm.ideDmDev = ini.Texto(s, "ideDmDev");
    // Items carry the statement's two digits followed by their own two: the third item of dmDev02
    // is in itens0203.
    ini.Lista("itens" + Posicao(s, 2), 2, "codRubr",
              [&](const std::string& si, const std::string& c) {
                TItensCollectionItem& item = dm.itens.Add();
                item.codRubr = c;
                item.ideTabRubr = ini.Texto(si, "ideTabRubr");
                item.vrRubr = ini.Decimal(si, "vrRubr");
              });
  });
  GerarXML();
  return true;
}
