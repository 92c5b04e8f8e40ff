// S-2190 event: the preliminary registration of an admission, written and read from INI text.

#include "esocial/events/pcesS2190.h"

#include "esocial/core/pcesLeitorIni.h"

// Writes and reads the worker's CPF, birth date and admission date as one fixed group after the
// header. The event belongs to no period, so it uses the plain header routines instead of the
// periodic ones.
void TEvtAdmPrelim::GerarConteudo() {
  GerarIdeEvento(IdeEvento);
  GerarIdeEmpregador(IdeEmpregador);
  GerarInfoRegPrelim(InfoRegPrelim);
}

void TEvtAdmPrelim::GerarInfoRegPrelim(const TInfoRegPrelim& info) {
  Grupo("infoRegPrelim");
  Campo(tcStr, "cpfTrab", 11, 11, 1, info.cpfTrab);
  Campo(tcDat, "dtNascto", 10, 10, 1, info.dtNascto);
  Campo(tcDat, "dtAdm", 10, 10, 1, info.dtAdm);
  Grupo("/infoRegPrelim");
}

bool TEvtAdmPrelim::LerArqIni(const std::string& AIniString) {
  const TLeitorIniEvento ini(AIniString);
  LerCabecalhoEvento(ini, "evtAdmPrelim", *this, IdeEvento, IdeEmpregador,
                     Owner().TipoEmpregador());
  InfoRegPrelim.cpfTrab = ini.Texto("infoRegPrelim", "cpfTrab");
  InfoRegPrelim.dtNascto = ini.Data("infoRegPrelim", "dtNascto");
  InfoRegPrelim.dtAdm = ini.Data("infoRegPrelim", "dtAdm");
  // Comes after the three fields are set, since the XML is built from them.
  GerarXML();
  return true;
}
