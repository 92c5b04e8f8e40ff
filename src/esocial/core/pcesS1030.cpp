// S-1030 event: one post of the employer's table and the law behind a public post, written and
// read from INI text.

#include "esocial/core/pcesS1030.h"

#include "esocial/core/pcesLeitorIni.h"

const TIdePeriodo* TEvtTabCargo::NovaValidadeInformada() const {
  return InfoCargo.novaValidadeInst() ? &InfoCargo.NovaValidade() : nullptr;
}

void TEvtTabCargo::GerarIdentificacao() {
  const auto& ide = InfoCargo.IdeCargo;
  GerarIdeCodigo("ideCargo", "codCargo", 1, 30, ide.CodCargo, ide.iniValid, ide.fimValid);
}

void TEvtTabCargo::GerarDados() {
  // Required in inclusion and alteration: asking for it creates it.
  const TDadosCargo& dados = InfoCargo.DadosCargo();
  Grupo("dadosCargo");
  Campo(tcStr, "nmCargo", 1, 100, 1, dados.nmCargo);
  Campo(tcStr, "codCBO", 1, 6, 1, dados.codCBO);
  if (dados.cargoPublicInst())
    GerarCargoPublico(dados.cargoPublico());
  Grupo("/dadosCargo");
}

void TEvtTabCargo::GerarCargoPublico(const TCargoPublico& cargo) {
  Grupo("cargoPublico");
  Campo(tcStr, "acumCargo", 1, 1, 1, tpAcumCargoToStr(cargo.acumCargo));
  Campo(tcStr, "contagemEsp", 1, 1, 1, tpContagemEspToStr(cargo.contagemEsp));
  Campo(tcStr, "dedicExcl", 1, 1, 1, tpSimNaoToStr(cargo.dedicExcl));
  Grupo("leiCargo");
  Campo(tcStr, "nrLei", 1, 12, 1, cargo.leiCargo.nrLei);
  Campo(tcDat, "dtLei", 10, 10, 1, cargo.leiCargo.dtLei);
  Campo(tcStr, "sitCargo", 1, 1, 1, tpSitCargoToStr(cargo.leiCargo.sitCargo));
  Grupo("/leiCargo");
  Grupo("/cargoPublico");
}

void TEvtTabCargo::LerIdentificacao(const TLeitorIniEvento& Ini) {
  auto& ide = InfoCargo.IdeCargo;
  LerIdeCodigo(Ini, "ideCargo", "codCargo", ide.CodCargo, ide.iniValid, ide.fimValid);
}

namespace {

void LerCargoPublico(const TLeitorIniEvento& ini, TCargoPublico& cargo) {
  const std::string s = "cargoPublico";
  cargo.acumCargo = ini.Codigo(s, "acumCargo", "1", StrTotpAcumCargo);
  cargo.contagemEsp = ini.Codigo(s, "contagemEsp", "1", StrTotpContagemEsp);
  cargo.dedicExcl = ini.Codigo(s, "dedicExcl", "S", StrTotpSimNao);

  TLeiCargo& lei = cargo.leiCargo;
  lei.nrLei = ini.Texto("leiCargo", "nrLei");
  lei.dtLei = ini.Data("leiCargo", "dtLei");
  lei.sitCargo = ini.Codigo("leiCargo", "sitCargo", "1", StrTotpSitCargo);
}

} // namespace

void TEvtTabCargo::LerDados(const TLeitorIniEvento& Ini) {
  TDadosCargo& d = InfoCargo.DadosCargo();
  d.nmCargo = Ini.Texto("dadosCargo", "nmCargo");
  // No default occupation code: a code nobody gave would be declared as the post's.
  d.codCBO = Ini.Texto("dadosCargo", "codCBO");
  if (Ini.Presente("cargoPublico", "acumCargo"))
    LerCargoPublico(Ini, d.cargoPublico());
}
