// S-1040: one entry of the employer's table of functions (positions of trust and gratified
// functions).

#pragma once

#include "esocial/core/pcesEventoTabela.h"

// Carries one function of the S-1040 table from the INI reader to the writer. TEvtTabFuncao adds
// only its own names, groups and error prefix to TeSocialEventoTabela, and all its hooks share
// InfoFuncao. The data group and the new validity are created on demand by their accessors.
class TIdeFuncao {
public:
  std::string codFuncao;
  std::string iniValid;
  std::string fimValid;
};

class TDadosFuncao {
public:
  std::string dscFuncao;
  std::string codCBO;
};

class TInfoFuncao {
public:
  TIdeFuncao IdeFuncao;

  // Both LerDados and GerarDados ask for this group, so writing without a prior read yields a
  // dadosFuncao group built from empty strings.
  GRUPO_OPCIONAL(TDadosFuncao, DadosFuncao, dadosFuncaoInst);
  GRUPO_OPCIONAL(TIdePeriodo, NovaValidade, novaValidadeInst);
};

class TEvtTabFuncao : public TeSocialEventoTabela {
public:
  using TeSocialEventoTabela::TeSocialEventoTabela;

  TTipoEvento TipoEvento() const override { return TTipoEvento::teS1040; }

  TInfoFuncao InfoFuncao;

protected:
  // This event's errors carry the identifier without the "ID: " label.
  std::string PrefixoErro() const override { return ""; }

  std::string GrupoInformacao() const override { return "infoFuncao"; }
  void GerarIdentificacao() override;
  void GerarDados() override;
  const TIdePeriodo* NovaValidadeInformada() const override;
  void LerIdentificacao(const TLeitorIniEvento& Ini) override;
  void LerDados(const TLeitorIniEvento& Ini) override;
  // Call it only when a new period is to be stored, since the call itself makes novaValidadeInst()
  // true.
  TIdePeriodo& NovaValidadeParaLer() override { return InfoFuncao.NovaValidade(); }
};

class TS1040CollectionItem : public TEventoCollectionItem<TEvtTabFuncao> {
public:
  using TEventoCollectionItem::TEventoCollectionItem;
  TEvtTabFuncao& EvtTabFuncao() { return Evento(); }
};
using TS1040Collection = TEventoCollection<TS1040CollectionItem, TTipoEvento::teS1040>;
