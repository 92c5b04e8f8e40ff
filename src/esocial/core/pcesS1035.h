// S-1035: one entry of a public employer's table of careers and the law that governs it.

#pragma once

#include "esocial/core/pcesEventoTabela.h"

// Holds one S-1035 career and connects it to the common table event. The protected overrides for
// writing forward to two public methods, GerarIdeCarreira and GerarDadosCarreira, so both groups
// can also be produced one at a time by a caller.
class TIdeCarreira {
public:
  std::string codCarreira;
  std::string iniValid;
  std::string fimValid;
};

class TDadosCarreira {
public:
  std::string dscCarreira;
  std::string leiCarr;
  TDate dtLeiCarr = 0;
  tpSitCargo sitCarr{};
};

class TInfoCarreira {
public:
  // Exists from the start, so there is no Inst query to tell whether career data were given.
  TDadosCarreira dadosCarreira;
  TIdeCarreira ideCarreira;

  // Created on first non-const access; test novaValidadeInst() first where an absent period must
  // stay absent.
  GRUPO_OPCIONAL(TIdePeriodo, NovaValidade, novaValidadeInst);
};

class TEvtTabCarreira : public TeSocialEventoTabela {
public:
  using TeSocialEventoTabela::TeSocialEventoTabela;

  TTipoEvento TipoEvento() const override { return TTipoEvento::teS1035; }

  TInfoCarreira InfoCarreira;

  void GerarIdeCarreira();
  void GerarDadosCarreira();

protected:
  std::string GrupoInformacao() const override { return "infoCarreira"; }
  void GerarIdentificacao() override { GerarIdeCarreira(); }
  void GerarDados() override { GerarDadosCarreira(); }
  const TIdePeriodo* NovaValidadeInformada() const override;
  void LerIdentificacao(const TLeitorIniEvento& Ini) override;
  void LerDados(const TLeitorIniEvento& Ini) override;
  TIdePeriodo& NovaValidadeParaLer() override { return InfoCarreira.NovaValidade(); }
};

class TS1035CollectionItem : public TEventoCollectionItem<TEvtTabCarreira> {
public:
  using TEventoCollectionItem::TEventoCollectionItem;
  TEvtTabCarreira& evtTabCarreira() { return Evento(); }
};
using TS1035Collection = TEventoCollection<TS1035CollectionItem, TTipoEvento::teS1035>;
