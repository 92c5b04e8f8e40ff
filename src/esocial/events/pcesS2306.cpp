// S-2306 event: a change in the contract of a worker without bond, written and read from INI
// text.

#include "esocial/events/pcesS2306.h"

using namespace pcesS2306;

// Identifies the worker through IdeTrabSemVinc instead of repeating the personal data, then writes
// the change.
void TEvtTSVAltContr::GerarConteudo() {
  GerarIdeEvento2(IdeEvento);
  GerarIdeEmpregador(IdeEmpregador);
  GerarIdeTrabSemVinculo(IdeTrabSemVinc);
  GerarInfoTSVAlteracao(infoTSVAlteracao);
}

void TEvtTSVAltContr::GerarInfoTSVAlteracao(const TinfoTSVAlteracao& info) {
  Grupo("infoTSVAlteracao");
  Campo(tcDat, "dtAlteracao", 10, 10, 1, info.dtAlteracao);
  // The category comes from the worker's identification, because the change itself does not hold
  // one.
  GerarNatAtividade(IdeTrabSemVinc.codCateg, info.natAtividade);
  GerarInfoComplementares(info.infoComplementares);
  Grupo("/infoTSVAlteracao");
}

// The three tests mirror those of the writers below, so the outer group is never opened for
// nothing. The false given to TemRemuneracao must match the one given to GerarRemuneracaoTSV.
void TEvtTSVAltContr::GerarInfoComplementares(const TinfoComplementares& c) {
  // A change writes the pay only when it has a fixed amount.
  if (!TemCargo(c.cargoFuncao) && !TemRemuneracao(c.Remuneracao, false) &&
      !TemEstagio(c.infoEstagiario))
    return;
  Grupo("infoComplementares");
  GerarCargoFuncao(c.cargoFuncao);
  GerarRemuneracaoTSV(c.Remuneracao, false);
  GerarInfoEstagiario(c.infoEstagiario, false);
  Grupo("/infoComplementares");
}

// Reads the header, the worker and the change, then builds the XML, which needs all of them in
// place.
bool TEvtTSVAltContr::LerArqIni(const std::string& AIniString) {
  const TLeitorIniEvento ini(AIniString);
  LerCabecalhoEventoRetif(ini, "evtTSVAltContr", *this, IdeEvento, IdeEmpregador,
                          Owner().TipoEmpregador());
  LerIdeTrabSemVinculo(ini, IdeTrabSemVinc);
  infoTSVAlteracao.dtAlteracao = ini.Data("infoTSVAlteracao", "dtAlteracao");
  infoTSVAlteracao.natAtividade =
      ini.Codigo("infoTSVAlteracao", "natAtividade", "1", StrTotpNatAtividade);
  TinfoComplementares& c = infoTSVAlteracao.infoComplementares;
  // The job is read from the section infoComplementares, while S-2300 reads the same type from
  // cargoFuncao.
  LerCargoFuncao(ini, "infoComplementares", c.cargoFuncao);
  LerRemuneracaoTSV(ini, c.Remuneracao);
  LerInfoEstagiario(ini, c.infoEstagiario);
  GerarXML();
  return true;
}
