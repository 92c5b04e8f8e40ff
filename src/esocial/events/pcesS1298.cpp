// S-1298 event: the reopening of a closed period, written and read from INI text.

#include "esocial/events/pcesS1298.h"

#include "esocial/events/pcesLeitorIniPeriodicos.h"

void TEvtReabreEvPer::GerarConteudo() {
  GerarIdeEvento4(IdeEvento);
  GerarIdeEmpregador(IdeEmpregador);
}

bool TEvtReabreEvPer::LerArqIni(const std::string& AIniString) {
  const TLeitorIniEvento ini(AIniString);
  TIdeEvento3 ide;
  LerCabecalhoControle(ini, "evtReabreEvPer", *this, ide, IdeEmpregador, Owner().TipoEmpregador());
  IdeEvento.IndApuracao = ide.IndApuracao;
  IdeEvento.perApur = ide.perApur;
  IdeEvento.TpAmb = ide.TpAmb;
  IdeEvento.ProcEmi = ide.ProcEmi;
  IdeEvento.VerProc = ide.VerProc;
  GerarXML();
  return true;
}
