// S-1060: one entry of the employer's table of work environments and the risk factors in it.

#pragma once

#include "esocial/core/pcesEventoTabela.h"

// Describes one S-1060 environment together with its risk factors and ties it to the common table
// event. The reader and the writer meet in infoAmbiente, whose data group and new validity are
// created when first accessed. The event object owns the whole tree by value or through those
// groups.
class TIdeAmbiente {
public:
  std::string codAmb;
  std::string iniValid;
  std::string fimValid;
};

class TFatorRiscoCollectionItem {
public:
  std::string codFatRis;
};

class TFatorRiscoCollection : public TColecao<TFatorRiscoCollectionItem> {
public:
  // Forwards to the inherited Add() and returns the new item by reference, which lets LerDados
  // append and set the code in one expression.
  TFatorRiscoCollectionItem& add() { return Add(); }
};

class TDadosAmbiente {
public:
  std::string dscAmb;
  tpLocalAmb localAmb{};
  tpTpInscAmbTab tpInsc{};
  std::string nrInsc;
  TFatorRiscoCollection fatorRisco;
};

class TInfoAmbiente {
public:
  TIdeAmbiente ideAmbiente;

  GRUPO_OPCIONAL(TDadosAmbiente, dadosAmbiente, dadosAmbienteInst);
  // Stays absent until NovaValidadeParaLer or other code asks for it; NovaValidadeInformada relies
  // on that to return null.
  GRUPO_OPCIONAL(TIdePeriodo, novaValidade, novaValidadeInst);
};

class TEvtTabAmbiente : public TeSocialEventoTabela {
public:
  using TeSocialEventoTabela::TeSocialEventoTabela;

  TTipoEvento TipoEvento() const override { return TTipoEvento::teS1060; }

  TInfoAmbiente infoAmbiente;

protected:
  std::string GrupoInformacao() const override { return "infoAmbiente"; }
  void GerarIdentificacao() override;
  void GerarDados() override;
  const TIdePeriodo* NovaValidadeInformada() const override;
  void LerIdentificacao(const TLeitorIniEvento& Ini) override;
  void LerDados(const TLeitorIniEvento& Ini) override;
  TIdePeriodo& NovaValidadeParaLer() override { return infoAmbiente.novaValidade(); }
};

class TS1060CollectionItem : public TEventoCollectionItem<TEvtTabAmbiente> {
public:
  using TEventoCollectionItem::TEventoCollectionItem;
  TEvtTabAmbiente& EvtTabAmbiente() { return Evento(); }
};
using TS1060Collection = TEventoCollection<TS1060CollectionItem, TTipoEvento::teS1060>;
