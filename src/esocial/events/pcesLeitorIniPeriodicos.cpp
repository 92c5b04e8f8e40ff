#include "esocial/events/pcesLeitorIniPeriodicos.h"

void LerCabecalhoPeriodico(const TLeitorIniEvento& Ini, const std::string& SecaoEvento,
                           TeSocial& Evento, TIdeEvento3& IdeEvento, TIdeEmpregador& IdeEmpregador,
                           TEmpregador TipoEmpregador) {
  LerCabecalhoEventoRetif(Ini, SecaoEvento, Evento, IdeEvento, IdeEmpregador, TipoEmpregador);
  IdeEvento.IndApuracao = Ini.Codigo("ideEvento", "indApuracao", "1", StrTotpIndApuracao);
  IdeEvento.perApur = Ini.Texto("ideEvento", "perApur");
}
