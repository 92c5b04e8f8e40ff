// S-1080 event: one port operator and its accident-insurance rates, written and read from INI
// text.

#include "esocial/core/pcesS1080.h"

#include "esocial/core/pcesLeitorIni.h"

// Writes one port operator's event as groups and fields, and reads them back from INI text under
// the same names, so a name changed on one side must change on the other. The identification goes
// through the inherited code helpers, the rates field by field. A null new validity means that
// none was given.
const TIdePeriodo* TEvtTabOperPort::NovaValidadeInformada() const {
  return InfoOperPortuario.novaValidadeInst() ? &InfoOperPortuario.novaValidade() : nullptr;
}

void TEvtTabOperPort::GerarIdentificacao() {
  const auto& ide = InfoOperPortuario.ideOperPortuario;
  GerarIdeCodigo("ideOperPortuario", "cnpjOpPortuario", 14, 14, ide.cnpjOpPortuario, ide.iniValid,
                 ide.fimValid);
}

void TEvtTabOperPort::GerarDados() {
  // Required in inclusion and alteration: asking for it creates it.
  const TDadosOperPortuario& dados = InfoOperPortuario.dadosOperPortuario();
  Grupo("dadosOperPortuario");
  Campo(tcStr, "aliqRat", 1, 1, 1, tpAliqRatToStr(dados.aliqRat));
  Campo(tcDe4, "fap", 1, 5, 1, dados.fap);
  Campo(tcDe4, "aliqRatAjust", 1, 5, 1, dados.aliqRatAjust);
  Grupo("/dadosOperPortuario");
}

void TEvtTabOperPort::LerIdentificacao(const TLeitorIniEvento& Ini) {
  auto& ide = InfoOperPortuario.ideOperPortuario;
  LerIdeCodigo(Ini, "ideOperPortuario", "cnpjOpPortuario", ide.cnpjOpPortuario, ide.iniValid,
               ide.fimValid);
}

void TEvtTabOperPort::LerDados(const TLeitorIniEvento& Ini) {
  const std::string s = "dadosOperPortuario";
  // Bound by reference so the assignments below land in the event; asking for the group also
  // creates it, whatever keys the text holds.
  TDadosOperPortuario& d = InfoOperPortuario.dadosOperPortuario();
  // Turns the code's text back into the enum, undoing the tpAliqRatToStr of GerarDados.
  d.aliqRat = Ini.Codigo(s, "aliqRat", "1", StrTotpAliqRat);
  d.fap = Ini.Decimal(s, "fap");
  d.aliqRatAjust = Ini.Decimal(s, "aliqRatAjust");
}
