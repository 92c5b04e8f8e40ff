// S-1060 event: one work environment of the employer's table, written and read from INI text.

#include "esocial/core/pcesS1060.h"

#include "esocial/core/pcesLeitorIni.h"

// Reads one work environment from INI text into infoAmbiente and writes it back out as ideAmbiente
// and dadosAmbiente, the latter with one nested group per risk factor. The inherited helpers
// handle the code with its validity dates. This method only reports a new validity that already
// exists and otherwise returns null.
const TIdePeriodo* TEvtTabAmbiente::NovaValidadeInformada() const {
  return infoAmbiente.novaValidadeInst() ? &infoAmbiente.novaValidade() : nullptr;
}

void TEvtTabAmbiente::GerarIdentificacao() {
  const auto& ide = infoAmbiente.ideAmbiente;
  GerarIdeCodigo("ideAmbiente", "codAmb", 1, 30, ide.codAmb, ide.iniValid, ide.fimValid);
}

void TEvtTabAmbiente::GerarDados() {
  // Required in inclusion and alteration: asking for it creates it.
  const TDadosAmbiente& dados = infoAmbiente.dadosAmbiente();
  Grupo("dadosAmbiente");
  Campo(tcStr, "dscAmb", 1, 999, 1, dados.dscAmb);
  Campo(tcStr, "localAmb", 1, 1, 1, tpLocalAmbToStr(dados.localAmb));
  Campo(tcStr, "tpInsc", 1, 1, 1, tpTpInscAmbTabToStr(dados.tpInsc));
  Campo(tcStr, "nrInsc", 1, 15, 1, dados.nrInsc);
  // Two factors give two sibling fatorRisco groups, in list order; with none, no such group
  // appears.
  for (const TFatorRiscoCollectionItem& fator : dados.fatorRisco) {
    Grupo("fatorRisco");
    Campo(tcStr, "codFatRis", 1, 10, 1, fator.codFatRis);
    Grupo("/fatorRisco");
  }
  // The limit is compared after the loop, so it does not shorten the list: 1000 factors are all
  // written first.
  AlertaLimiteLista(dados.fatorRisco.Count(), 999, "fatorRisco", "Lista de Fator de Risco");
  Grupo("/dadosAmbiente");
}

void TEvtTabAmbiente::LerIdentificacao(const TLeitorIniEvento& Ini) {
  auto& ide = infoAmbiente.ideAmbiente;
  LerIdeCodigo(Ini, "ideAmbiente", "codAmb", ide.codAmb, ide.iniValid, ide.fimValid);
}

void TEvtTabAmbiente::LerDados(const TLeitorIniEvento& Ini) {
  const std::string s = "dadosAmbiente";
  TDadosAmbiente& d = infoAmbiente.dadosAmbiente();
  d.dscAmb = Ini.Texto(s, "dscAmb");
  d.localAmb = Ini.Codigo(s, "localAmb", "1", StrTotpLocalAmb);
  d.tpInsc = Ini.Codigo(s, "tpInsc", "1", StrTotpTpInscAmbTab);
  d.nrInsc = Ini.Texto(s, "nrInsc");
  // The code is the only datum of a factor, so the section name is ignored and the callback needs
  // just d.
  Ini.Lista("fatorRisco", 3, "codFatRis", [&d](const std::string&, const std::string& cod) {
    d.fatorRisco.add().codFatRis = cod;
  });
}
