// S-1035 event: one career of a public employer, written and read from INI text.

#include "esocial/core/pcesS1035.h"

#include "esocial/core/pcesLeitorIni.h"

// Moves one career between INI text and the ideCarreira and dadosCarreira groups, with
// InfoCarreira as the shared state. The reading methods fill the fields that the two Gerar methods
// later write, while code and validity dates go through inherited helpers. The new validity is
// handed over as a pointer, null when the group was never created.
const TIdePeriodo* TEvtTabCarreira::NovaValidadeInformada() const {
  return InfoCarreira.novaValidadeInst() ? &InfoCarreira.NovaValidade() : nullptr;
}

void TEvtTabCarreira::GerarIdeCarreira() {
  const TIdeCarreira& ide = InfoCarreira.ideCarreira;
  GerarIdeCodigo("ideCarreira", "codCarreira", 1, 30, ide.codCarreira, ide.iniValid, ide.fimValid);
}

void TEvtTabCarreira::GerarDadosCarreira() {
  // A plain member, so nothing is created here: unread data are written from their initial values.
  const TDadosCarreira& dados = InfoCarreira.dadosCarreira;
  Grupo("dadosCarreira");
  Campo(tcStr, "dscCarreira", 1, 100, 1, dados.dscCarreira);
  Campo(tcStr, "leiCarr", 1, 12, 0, dados.leiCarr);
  Campo(tcDat, "dtLeiCarr", 10, 10, 1, dados.dtLeiCarr);
  Campo(tcInt, "sitCarr", 1, 1, 1, SitCarrToStr(dados.sitCarr));
  Grupo("/dadosCarreira");
}

void TEvtTabCarreira::LerIdentificacao(const TLeitorIniEvento& Ini) {
  TIdeCarreira& ide = InfoCarreira.ideCarreira;
  LerIdeCodigo(Ini, "ideCarreira", "codCarreira", ide.codCarreira, ide.iniValid, ide.fimValid);
}

void TEvtTabCarreira::LerDados(const TLeitorIniEvento& Ini) {
  const std::string s = "dadosCarreira";
  TDadosCarreira& d = InfoCarreira.dadosCarreira;
  d.dscCarreira = Ini.Texto(s, "dscCarreira");
  d.leiCarr = Ini.Texto(s, "leiCarr");
  d.dtLeiCarr = Ini.Data(s, "dtleiCarr");
  d.sitCarr = Ini.Codigo(s, "sitCarr", "1", StrToSitCarr);
}
