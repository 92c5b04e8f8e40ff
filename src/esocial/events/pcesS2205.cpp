// S-2205 event: a change of the worker's registration data, written and read from INI text.

#include "esocial/events/pcesS2205.h"

#include "esocial/events/pcesLeitorIniTrabalhador.h"

void TEvtAltCadastral::GerarConteudo() {
  GerarIdeEvento2(IdeEvento);
  GerarIdeEmpregador(IdeEmpregador);
  GerarIdeTrabalhador(IdeTrabalhador);
  GerarAlteracao();
}

void TEvtAltCadastral::GerarAlteracao() {
  GerarInicioModoLancamento(TModoLancamento::mlAlteracao);
  Campo(tcDat, "dtAlteracao", 10, 10, 1, dtAlteracao);
  GerarTrabalhador(Trabalhador, "dadosTrabalhador", TEventoTrabalhador::etAltCadastral);
  GerarFimModoLancamento(TModoLancamento::mlAlteracao);
}

bool TEvtAltCadastral::LerArqIni(const std::string& AIniString) {
  const TLeitorIniEvento ini(AIniString);
  LerCabecalhoEventoRetif(ini, "evtAltCadastral", *this, IdeEvento, IdeEmpregador,
                          Owner().TipoEmpregador());
  IdeTrabalhador.cpfTrab = ini.Texto("idetrabalhador", "cpfTrab");
  dtAlteracao = ini.Data("alteracao", "dtAlteracao");

  LerDadosPessoais(ini, "dadostrabalhador", Trabalhador);
  // The layout 02_04_02 requires the birth group here as in the admission.
  LerNascimento(ini, Trabalhador.Nascimento);
  LerDadosTrabalhador(ini, Trabalhador);
  GerarXML();
  return true;
}
