// S-1040 event: one function of the employer's table, written and read from INI text.

#include "esocial/core/pcesS1040.h"

#include "esocial/core/pcesLeitorIni.h"

const TIdePeriodo* TEvtTabFuncao::NovaValidadeInformada() const {
  return InfoFuncao.novaValidadeInst() ? &InfoFuncao.NovaValidade() : nullptr;
}

void TEvtTabFuncao::GerarIdentificacao() {
  const auto& ide = InfoFuncao.IdeFuncao;
  GerarIdeCodigo("ideFuncao", "codFuncao", 1, 30, ide.codFuncao, ide.iniValid, ide.fimValid);
}

void TEvtTabFuncao::GerarDados() {
  // Required in inclusion and alteration: asking for it creates it.
  const TDadosFuncao& dados = InfoFuncao.DadosFuncao();
  Grupo("dadosFuncao");
  Campo(tcStr, "dscFuncao", 1, 100, 1, dados.dscFuncao);
  Campo(tcStr, "codCBO", 1, 6, 1, dados.codCBO);
  Grupo("/dadosFuncao");
}

void TEvtTabFuncao::LerIdentificacao(const TLeitorIniEvento& Ini) {
  auto& ide = InfoFuncao.IdeFuncao;
  LerIdeCodigo(Ini, "ideFuncao", "codFuncao", ide.codFuncao, ide.iniValid, ide.fimValid);
}

void TEvtTabFuncao::LerDados(const TLeitorIniEvento& Ini) {
  TDadosFuncao& d = InfoFuncao.DadosFuncao();
  d.dscFuncao = Ini.Texto("dadosFuncao", "dscFuncao");
  // No default occupation code: a code nobody gave would be declared as the function's.
  d.codCBO = Ini.Texto("dadosFuncao", "codCBO");
}
