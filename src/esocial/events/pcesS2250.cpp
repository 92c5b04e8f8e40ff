// S-2250 event: a prior notice of dismissal or its cancellation, written and read from INI text.

#include "esocial/events/pcesS2250.h"

#include "esocial/events/pcesLeitorIniTrabalhador.h"

// Writes a prior notice, its cancellation, or both, and reads them from INI text. The date of each
// part decides whether it exists: LerArqIni fills a part when its date key is present, and
// GerarInfoAvPrevio writes it when that date is not zero. GerarXML closes the reading, once the
// fields are complete.
void TEvtAvPrevio::GerarConteudo() {
  GerarIdeEvento2(IdeEvento);
  GerarIdeEmpregador(IdeEmpregador);
  GerarIdeVinculo(IdeVinculo);
  GerarInfoAvPrevio(InfoAvPrevio);
}

// The two tests are independent, and with neither date set the group is still written, without
// content.
void TEvtAvPrevio::GerarInfoAvPrevio(const TInfoAvPrevio& info) {
  Grupo("infoAvPrevio");
  if (!platform::IsZeroDate(info.DetAvPrevio.dtAvPrv))
    GerarDetAvPrevio(info.DetAvPrevio);
  if (!platform::IsZeroDate(info.CancAvPrevio.dtCancAvPrv))
    GerarCancAvPrevio(info.CancAvPrevio);
  Grupo("/infoAvPrevio");
}

void TEvtAvPrevio::GerarDetAvPrevio(const TDetAvPrevio& det) {
  Grupo("detAvPrevio");
  Campo(tcDat, "dtAvPrv", 10, 10, 1, det.dtAvPrv);
  Campo(tcDat, "dtPrevDeslig", 10, 10, 1, det.dtPrevDeslig);
  Campo(tcStr, "tpAvPrevio", 1, 1, 1, tpTpAvPrevioToStr(det.tpAvPrevio));
  Campo(tcStr, "observacao", 1, 255, 0, det.observacao);
  Grupo("/detAvPrevio");
}

// Here observacao comes before the reason, while in detAvPrevio it comes last; the calls set the
// order of the elements.
void TEvtAvPrevio::GerarCancAvPrevio(const TCancAvPrevio& canc) {
  Grupo("cancAvPrevio");
  Campo(tcDat, "dtCancAvPrv", 10, 10, 1, canc.dtCancAvPrv);
  Campo(tcStr, "observacao", 1, 255, 0, canc.observacao);
  Campo(tcStr, "mtvCancAvPrevio", 1, 1, 1, tpMtvCancAvPrevioToStr(canc.mtvCancAvPrevio));
  Grupo("/cancAvPrevio");
}

bool TEvtAvPrevio::LerArqIni(const std::string& AIniString) {
  const TLeitorIniEvento ini(AIniString);
  LerCabecalhoEventoRetif(ini, "evtAvPrevio", *this, IdeEvento, IdeEmpregador,
                          Owner().TipoEmpregador());
  LerIdeVinculo(ini, IdeVinculo);
  // Without dtAvPrv the rest of the section is ignored and the fields keep their values.
  if (ini.Presente("detAvPrevio", "dtAvPrv")) {
    TDetAvPrevio& det = InfoAvPrevio.DetAvPrevio;
    det.dtAvPrv = ini.Data("detAvPrevio", "dtAvPrv");
    det.dtPrevDeslig = ini.Data("detAvPrevio", "dtPrevDeslig");
    det.tpAvPrevio = ini.Codigo("detAvPrevio", "tpAvPrevio", "1", StrTotpTpAvPrevio);
    det.observacao = ini.Texto("detAvPrevio", "observacao");
  }
  if (ini.Presente("cancAvPrevio", "dtCancAvPrv")) {
    TCancAvPrevio& canc = InfoAvPrevio.CancAvPrevio;
    canc.dtCancAvPrv = ini.Data("cancAvPrevio", "dtCancAvPrv");
    canc.observacao = ini.Texto("cancAvPrevio", "observacao");
    // A cancellation that gives no reason code gets "1".
    canc.mtvCancAvPrevio =
        ini.Codigo("cancAvPrevio", "mtvCancAvPrevio", "1", StrTotpMtvCancAvPrevio);
  }
  GerarXML();
  return true;
}
