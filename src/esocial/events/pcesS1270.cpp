// S-1270 event: the remuneration bases of non-port casual workers, written and read from INI
// text.

#include "esocial/events/pcesS1270.h"

#include "esocial/events/pcesLeitorIniPeriodicos.h"

using namespace pcesS1270;

// Writes and reads a flat S-1270 event: the header, then one remunAvNP group per entry of
// remunAvNp. There is a single level of list, so LerArqIni needs no digits from a parent section
// to find its data. Both directions use the same key names, which means that a new amount has to
// be added to the item, to GerarRemunAvNP and to the reading callback.
void TEvtContratAvNP::GerarConteudo() {
  GerarIdeEvento3(IdeEvento);
  GerarIdeEmpregador(IdeEmpregador);
  GerarLista(remunAvNp, 999, "remunAvNP", "Lista de Remuneração",
             [this](const TRemunAvNPItem& item) { GerarRemunAvNP(item); });
}

void TEvtContratAvNP::GerarRemunAvNP(const TRemunAvNPItem& item) {
  Grupo("remunAvNP");
  Campo(tcInt, "tpInsc", 1, 1, 1, tpTpInscToStr(item.tpInsc));
  Campo(tcStr, "nrInsc", 1, 15, 1, item.nrInsc);
  Campo(tcStr, "codLotacao", 1, 30, 1, item.codLotacao);
  Campo(tcDe2, "vrBcCp00", 1, 14, 1, item.vrBcCp00);
  Campo(tcDe2, "vrBcCp15", 1, 14, 1, item.vrBcCp15);
  Campo(tcDe2, "vrBcCp20", 1, 14, 1, item.vrBcCp20);
  Campo(tcDe2, "vrBcCp25", 1, 14, 1, item.vrBcCp25);
  Campo(tcDe2, "vrBcCp13", 1, 14, 1, item.vrBcCp13);
  Campo(tcDe2, "vrBcFgts", 1, 14, 1, item.vrBcFgts);
  Campo(tcDe2, "vrDescCP", 1, 14, 1, item.vrDescCP);
  Grupo("/remunAvNP");
}

bool TEvtContratAvNP::LerArqIni(const std::string& AIniString) {
  const TLeitorIniEvento ini(AIniString);
  LerCabecalhoPeriodico(ini, "evtContratAvNP", *this, IdeEvento, IdeEmpregador,
                        Owner().TipoEmpregador());
  // Three digits in the section name are enough for the 999 entries allowed when writing. The
  // tpInsc value comes in as v.
  ini.Lista("remunAvNP", 3, "tpInsc", [&](const std::string& s, const std::string& v) {
    TRemunAvNPItem& item = remunAvNp.Add();
    bool ok = false;
    item.tpInsc = StrTotpTpInsc(ok, v);
    item.nrInsc = ini.Texto(s, "nrInsc");
    item.codLotacao = ini.Texto(s, "codLotacao");
    item.vrBcCp00 = ini.Decimal(s, "vrBcCp00");
    item.vrBcCp15 = ini.Decimal(s, "vrBcCp15");
    item.vrBcCp20 = ini.Decimal(s, "vrBcCp20");
    item.vrBcCp25 = ini.Decimal(s, "vrBcCp25");
    item.vrBcCp13 = ini.Decimal(s, "vrBcCp13");
    item.vrBcFgts = ini.Decimal(s, "vrBcFgts");
    item.vrDescCP = ini.Decimal(s, "vrDescCP");
  });
  // The XML is built from the fields, so this has to follow the header and the whole list.
  GerarXML();
  return true;
}
