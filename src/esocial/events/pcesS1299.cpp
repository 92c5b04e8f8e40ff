// S-1299 event: the closing of a period with what it held per kind of periodic event, written
// and read from INI text.

#include "esocial/events/pcesS1299.h"

#include "esocial/events/pcesLeitorIniPeriodicos.h"

#include <utility>

using namespace pcesS1299;

// Writes the closing of a period and reads it from INI text: header, person in charge, then one
// yes or no per kind of periodic event. GerarInfoFech also derives from those answers whether the
// period was empty, which decides if compSemMovto may appear.
void TEvtFechaEvPer::GerarConteudo() {
  GerarIdeEvento3(IdeEvento, false);
  GerarIdeEmpregador(IdeEmpregador);
  GerarIdeRespInf(IdeRespInf);
  GerarInfoFech(InfoFech);
}

void TEvtFechaEvPer::GerarInfoFech(const TInfoFech& info) {
  // Pairs each tag with its answer; the order of this table is the order of the elements written.
  const std::pair<const char*, tpSimNao> flags[] = {{"evtRemun", info.evtRemun},
                                                    {"evtPgtos", info.evtPgtos},
                                                    {"evtAqProd", info.evtAqProd},
                                                    {"evtComProd", info.evtComProd},
                                                    {"evtContratAvNP", info.evtContratAvNP},
                                                    {"evtInfoComplPer", info.evtInfoComplPer}};
  Grupo("infoFech");
  bool semMovimento = true;
  for (const auto& [tag, valor] : flags) {
    Campo(tcStr, tag, 1, 1, 1, tpSimNaoToStr(valor));
    // A single answer other than N makes this false for good: five N and one S still count as
    // movement.
    semMovimento = semMovimento && tpSimNaoToStr(valor) == "N";
  }
  // A period without movement may name the first one that had none.
  if (semMovimento)
    Campo(tcStr, "compSemMovto", 1, 7, 0, info.compSemMovto);
  Grupo("/infoFech");
}

bool TEvtFechaEvPer::LerArqIni(const std::string& AIniString) {
  const TLeitorIniEvento ini(AIniString);
  LerCabecalhoControle(ini, "evtFechaEvPer", *this, IdeEvento, IdeEmpregador,
                       Owner().TipoEmpregador());
  LerIdeRespInf(ini, IdeRespInf);
  // A missing key reads as S, matching the defaults of TInfoFech, so an empty period needs an
  // explicit N for every kind.
  const auto flag = [&](const char* chave) {
    return ini.Codigo("infoFech", chave, "S", StrTotpSimNao);
  };
  InfoFech.evtRemun = flag("evtRemun");
  InfoFech.evtPgtos = flag("evtPgtos");
  InfoFech.evtAqProd = flag("evtAqProd");
  InfoFech.evtComProd = flag("evtComProd");
  InfoFech.evtContratAvNP = flag("evtContratAvNP");
  InfoFech.evtInfoComplPer = flag("evtInfoComplPer");
  // Read whatever the flags say; GerarInfoFech decides whether it is written.
  InfoFech.compSemMovto = ini.Texto("infoFech", "compSemMovto");
  GerarXML();
  return true;
}
