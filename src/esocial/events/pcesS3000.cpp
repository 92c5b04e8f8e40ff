// S-3000 event: the exclusion of an event sent earlier, written and read from INI text.

#include "esocial/events/pcesS3000.h"

#include "esocial/core/pcesLeitorIni.h"

namespace {

// Payroll events are identified by the worker and the period together.
bool ExclusaoDeFolha(TTipoEvento tipo) {
  return tipo == TTipoEvento::teS1200 || tipo == TTipoEvento::teS1202 ||
         tipo == TTipoEvento::teS1210;
}

} // namespace

// Writes the type and receipt of the event to exclude, then the worker, the period or both,
// depending on that type.
void TEvtExclusao::GerarConteudo() {
  GerarIdeEvento(IdeEvento);
  GerarIdeEmpregador(IdeEmpregador);

  const TInfoExclusao& info = InfoExclusao;
  Grupo("infoExclusao");
  Campo(tcStr, "tpEvento", 1, 6, 1, TTipoEventoToStr(info.tpEvento));
  Campo(tcStr, "nrRecEvt", 1, 40, 1, info.nrRecEvt);
  // An S-1200 exclusion gets worker and period even if the period is empty. For other types a
  // filled perApur selects the period alone, so worker data given beside it is not written.
  if (ExclusaoDeFolha(info.tpEvento)) {
    GerarIdeTrabalhador2(info.IdeTrabalhador);
    GerarIdeFolhaPagto(info.IdeFolhaPagto);
  } else if (!info.IdeFolhaPagto.perApur.empty()) {
    GerarIdeFolhaPagto(info.IdeFolhaPagto);
  } else {
    // Also reached when neither a worker nor a period was given.
    GerarIdeTrabalhador2(info.IdeTrabalhador);
  }
  Grupo("/infoExclusao");
}

bool TEvtExclusao::LerArqIni(const std::string& AIniString) {
  const TLeitorIniEvento ini(AIniString);
  LerCabecalhoEvento(ini, "evtExclusao", *this, IdeEvento, IdeEmpregador, Owner().TipoEmpregador());
  TInfoExclusao& info = InfoExclusao;
  info.tpEvento = ini.Codigo("infoExclusao", "tpEvento", "", StrToTTipoEvento);
  info.nrRecEvt = ini.Texto("infoExclusao", "nrRecEvt");
  // cpfTrab decides for the whole section: nisTrab without it is not read.
  if (ini.Presente("ideTrabalhador", "cpfTrab")) {
    info.IdeTrabalhador.cpfTrab = ini.Texto("ideTrabalhador", "cpfTrab");
    info.IdeTrabalhador.nisTrab = ini.Texto("ideTrabalhador", "nisTrab");
  }
  // Presence hangs on indApuracao, while the writer looks at perApur. A section without
  // indApuracao leaves perApur unread, and a type outside payroll then gets the worker group.
  if (ini.Presente("ideFolhaPagto", "indApuracao")) {
    info.IdeFolhaPagto.indApuracao =
        ini.Codigo("ideFolhaPagto", "indApuracao", "1", StrTotpIndApuracao);
    info.IdeFolhaPagto.perApur = ini.Texto("ideFolhaPagto", "perApur");
  }
  GerarXML();
  return true;
}
