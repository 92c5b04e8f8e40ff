// S-1080: one port operator in the employer's table, with its accident-insurance rates.

#pragma once

#include "esocial/core/pcesEventoTabela.h"

// Holds one port operator's data and plugs it into the inherited table-event machinery. The event
// keeps everything in InfoOperPortuario, which its overrides write from and read into; the
// collection types at the end wrap the event in items.
class TIdeOperPortuario {
public:
  std::string cnpjOpPortuario;
  std::string iniValid;
  std::string fimValid;
};

class TDadosOperPortuario {
public:
  // The braces start it at the enum's zero value instead of leaving it indeterminate.
  tpAliqRat aliqRat{};
  double fap = 0;
  double aliqRatAjust = 0;
};

class TInfoOperPortuario {
public:
  TIdeOperPortuario ideOperPortuario;

  GRUPO_OPCIONAL(TDadosOperPortuario, dadosOperPortuario, dadosOperPortuarioInst);
  // Test novaValidadeInst() before reading, as NovaValidadeInformada does.
  GRUPO_OPCIONAL(TIdePeriodo, novaValidade, novaValidadeInst);
};

class TEvtTabOperPort : public TeSocialEventoTabela {
public:
  using TeSocialEventoTabela::TeSocialEventoTabela;

  TTipoEvento TipoEvento() const override { return TTipoEvento::teS1080; }

  TInfoOperPortuario InfoOperPortuario;

protected:
  std::string GrupoInformacao() const override { return "infoOperPortuario"; }
  void GerarIdentificacao() override;
  void GerarDados() override;
  const TIdePeriodo* NovaValidadeInformada() const override;
  void LerIdentificacao(const TLeitorIniEvento& Ini) override;
  void LerDados(const TLeitorIniEvento& Ini) override;
  // Asking for the reference creates the group, after which NovaValidadeInformada no longer
  // returns null.
  TIdePeriodo& NovaValidadeParaLer() override { return InfoOperPortuario.novaValidade(); }
};

class TS1080CollectionItem : public TEventoCollectionItem<TEvtTabOperPort> {
public:
  using TEventoCollectionItem::TEventoCollectionItem;
  TEvtTabOperPort& EvtTabOperPortuario() { return Evento(); }
};
using TS1080Collection = TEventoCollection<TS1080CollectionItem, TTipoEvento::teS1080>;
