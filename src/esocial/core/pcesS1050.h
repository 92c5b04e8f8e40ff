// S-1050: one entry of the employer's table of contractual working hours and shifts, with its
// breaks.

#pragma once

#include "esocial/core/pcesEventoTabela.h"

// Models one S-1050 entry: its code and validity, the hours of the working day and a list of
// breaks. TEvtTabHorTur owns it all through InfoHorContratual and lets TeSocialEventoTabela reach
// it through the overridden hooks, for reading as well as writing.
class TideHorContratual {
public:
  std::string codHorContrat;
  std::string iniValid;
  std::string fimValid;
};

class TDadosHorContratual {
public:
  std::string hrEntr;  // hhmm
  std::string hrSaida; // hhmm
  int durJornada = 0;
  tpSimNao perHorFlexivel{};
  // Held by value, so the breaks live and die with the data group; an empty list simply means a
  // day without breaks.
  THorarioIntervaloCollection horarioIntervalo;
};

class TInfoHorContratual {
public:
  TideHorContratual ideHorContratual;

  GRUPO_OPCIONAL(TDadosHorContratual, dadosHorContratual, dadosHorContratualInst);
  GRUPO_OPCIONAL(TIdePeriodo, novaValidade, novaValidadeInst);
};

class TEvtTabHorTur : public TeSocialEventoTabela {
public:
  using TeSocialEventoTabela::TeSocialEventoTabela;

  TTipoEvento TipoEvento() const override { return TTipoEvento::teS1050; }

  TInfoHorContratual InfoHorContratual;

protected:
  std::string GrupoInformacao() const override { return "infoHorContratual"; }
  void GerarIdentificacao() override;
  void GerarDados() override;
  const TIdePeriodo* NovaValidadeInformada() const override;
  void LerIdentificacao(const TLeitorIniEvento& Ini) override;
  void LerDados(const TLeitorIniEvento& Ini) override;
  // Returns a live reference into InfoHorContratual and creates the period if needed, so the
  // caller fills it in place.
  TIdePeriodo& NovaValidadeParaLer() override { return InfoHorContratual.novaValidade(); }

private:
  // Must run while dadosHorContratual is open, because the breaks are nested in it.
  void GerarHorarioIntervalo(const THorarioIntervaloCollection& lista);
};

class TS1050CollectionItem : public TEventoCollectionItem<TEvtTabHorTur> {
public:
  using TEventoCollectionItem::TEventoCollectionItem;
  TEvtTabHorTur& EvtTabHorContratual() { return Evento(); }
};
using TS1050Collection = TEventoCollection<TS1050CollectionItem, TTipoEvento::teS1050>;
