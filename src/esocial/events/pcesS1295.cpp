// S-1295 event: the request to totalise a period in contingency, written and read from INI text.

#include "esocial/events/pcesS1295.h"

#include "esocial/events/pcesLeitorIniPeriodicos.h"

void TEvtTotConting::GerarConteudo() {
  GerarIdeEvento3(IdeEvento, false);
  GerarIdeEmpregador(IdeEmpregador);
  GerarIdeRespInf(IdeRespInf);
}

bool TEvtTotConting::LerArqIni(const std::string& AIniString) {
  const TLeitorIniEvento ini(AIniString);
  LerCabecalhoControle(ini, "evtTotConting", *this, IdeEvento, IdeEmpregador,
                       Owner().TipoEmpregador());
  LerIdeRespInf(ini, IdeRespInf);
  GerarXML();
  return true;
}
