// S-2260 event: a call under an intermittent contract with its hours and place of work, written
// and read from INI text.

#include "esocial/events/pcesS2260.h"

#include "esocial/events/pcesLeitorIniTrabalhador.h"

// Writes a call to work with its period, hours and place, and reads it from INI text. Unlike an
// optional part of an event, the call is taken as present: its sections are read without asking
// whether they exist, and its groups are written without a test. The address of the place of work
// is the exception and depends on its TpLograd.
void TEvtConvInterm::GerarConteudo() {
  GerarIdeEvento2(IdeEvento);
  GerarIdeEmpregador(IdeEmpregador);
  GerarIdeVinculo(IdeVinculo);
  GerarInfoConvInterm(InfoConvInterm);
}

void TEvtConvInterm::GerarInfoConvInterm(const TInfoConvInterm& info) {
  Grupo("infoConvInterm");
  Campo(tcStr, "codConv", 1, 30, 1, info.codConv);
  Campo(tcDat, "dtInicio", 10, 10, 1, info.dtInicio);
  Campo(tcDat, "dtFim", 10, 10, 1, info.dtFim);
  // The expected payment date exists from layout 02_04_02 on.
  if (VersaoDF() == TVersaoeSocial::ve02_04_02)
    Campo(tcDat, "dtPrevPgto", 10, 10, 1, info.dtPrevPgto);
  GerarJornada(info.jornada);
  GerarLocalTrab(info.localTrab);
  Grupo("/infoConvInterm");
}

// The group is written even when both texts are empty.
void TEvtConvInterm::GerarJornada(const Tjornada& jornada) {
  Grupo("jornada");
  Campo(tcStr, "codHorContrat", 1, 30, 0, jornada.codHorContrat);
  Campo(tcStr, "dscJornada", 1, 999, 0, jornada.dscJornada);
  Grupo("/jornada");
}

void TEvtConvInterm::GerarLocalTrab(const TlocalTrab& local) {
  Grupo("localTrab");
  Campo(tcStr, "indLocal", 1, 1, 1, local.indLocal);
  // TpLograd stands for the whole address: if it is empty, the other address fields are not
  // written even when filled.
  if (!local.localTrabInterm.TpLograd.empty())
    GerarLocalTrabInterm(local.localTrabInterm);
  Grupo("/localTrab");
}

bool TEvtConvInterm::LerArqIni(const std::string& AIniString) {
  const TLeitorIniEvento ini(AIniString);
  LerCabecalhoEventoRetif(ini, "evtConvInterm", *this, IdeEvento, IdeEmpregador,
                          Owner().TipoEmpregador());
  LerIdeVinculo(ini, IdeVinculo);
  TInfoConvInterm& info = InfoConvInterm;
  info.codConv = ini.Texto("infoConvInterm", "codConv");
  info.dtInicio = ini.Data("infoConvInterm", "dtInicio");
  info.dtFim = ini.Data("infoConvInterm", "dtFim");
  // Read whatever the layout version; whether it is written is settled in GerarInfoConvInterm.
  info.dtPrevPgto = ini.Data("infoConvInterm", "dtPrevPgto");
  info.jornada.codHorContrat = ini.Texto("jornada", "codHorContrat");
  info.jornada.dscJornada = ini.Texto("jornada", "dscJornada");
  info.localTrab.indLocal = ini.Texto("localTrab", "indLocal");
  LerEnderecoBrasil(ini, "localTrabInterm", "complem", info.localTrab.localTrabInterm);
  // Called after the last field is read, because the XML is made from those fields.
  GerarXML();
  return true;
}
