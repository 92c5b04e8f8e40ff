// S-1300 event: the union contributions paid in a period, written and read from INI text.

#include "esocial/events/pcesS1300.h"

#include "esocial/events/pcesLeitorIniPeriodicos.h"

using namespace pcesS1300;

// Writes the period's union contributions as a flat list and fills that list from INI text. Each
// entry is written in place by the callback, and LerArqIni appends one entry per contribSind
// section before building the XML.
void TEvtContrSindPatr::GerarConteudo() {
  GerarIdeEvento3(IdeEvento);
  GerarIdeEmpregador(IdeEmpregador);
  GerarLista(ContribSind, 999, "contribSind", "Lista de Contribuição Sindical",
             [this](const TContribSindItem& item) {
               Grupo("contribSind");
               Campo(tcStr, "cnpjSindic", 14, 14, 1, item.cnpjSindic);
               Campo(tcStr, "tpContribSind", 1, 1, 1, tpTpContribSindToStr(item.tpContribSind));
               Campo(tcDe2, "vlrContribSind", 1, 14, 1, item.vlrContribSind);
               Grupo("/contribSind");
             });
}

bool TEvtContrSindPatr::LerArqIni(const std::string& AIniString) {
  const TLeitorIniEvento ini(AIniString);
  LerCabecalhoPeriodico(ini, "evtContrSindPatr", *this, IdeEvento, IdeEmpregador,
                        Owner().TipoEmpregador());
  ini.Lista("contribSind", 3, "cnpjSindic", [&](const std::string& s, const std::string& v) {
    TContribSindItem& item = ContribSind.Add();
    item.cnpjSindic = v;
    // Two spellings of the key are accepted; ChaveOuAntiga picks the one to use in this section,
    // and "1" stands in when there is no value.
    item.tpContribSind = ini.Codigo(s, ChaveOuAntiga(ini, s, "tpContribSind", "tpTpContribSind"),
                                    "1", StrTotpTpContribSind);
    item.vlrContribSind = ini.Decimal(s, "vlrContribSind");
  });
  GerarXML();
  return true;
}
