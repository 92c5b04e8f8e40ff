// S-1070: one administrative or judicial proceeding of the employer, with the decisions that
// suspend a contribution. Its data depend on the layout version.

#pragma once

#include "esocial/core/pcesEventoTabela.h"

// Stores one S-1070 proceeding for TEvtTabProcesso, which fills it from INI text and writes it
// through the hooks of TeSocialEventoTabela. InfoProcesso is the shared state, and optional groups
// nest in it on two levels: dadosProc within the event, then the judicial data and the suspension
// list within dadosProc.
class TIdeProcesso {
public:
  // Part of the key, and also the switch for indAutoria, which GerarDados writes only when this is
  // tpJudicial.
  tpTpProc tpProc{};
  std::string nrProc;
  std::string iniValid;
  std::string fimValid;
};

class TDadosProcJud {
public:
  std::string UfVara;
  int codMunic = 0;
  std::string idVara;
};

class TInfoSuspCollectionItem {
public:
  std::string codSusp;
  tpIndSusp indSusp{};
  TDateTime dtDecisao = 0;
  tpSimNao indDeposito{};
};
using TInfoSuspCollection = TColecao<TInfoSuspCollectionItem>;

class TDadosProc {
public:
  tpindAutoria indAutoria{};
  tpIndMatProc indMatProc{};
  std::string observacao; // written from layout 02_04_02 on

  GRUPO_OPCIONAL(TDadosProcJud, DadosProcJud, dadosProcJudInst);
  // The whole list is optional, not just its items: once created it counts as present even while
  // empty, and GerarInfoSusp then writes no groups.
  GRUPO_OPCIONAL(TInfoSuspCollection, infoSusp, infoSuspInst);
};

class TInfoProcesso {
public:
  TIdeProcesso ideProcesso;

  GRUPO_OPCIONAL(TDadosProc, dadosProc, dadosProcsInst);
  GRUPO_OPCIONAL(TIdePeriodo, novaValidade, novaValidadeInst);
};

class TEvtTabProcesso : public TeSocialEventoTabela {
public:
  using TeSocialEventoTabela::TeSocialEventoTabela;

  TTipoEvento TipoEvento() const override { return TTipoEvento::teS1070; }

  TInfoProcesso InfoProcesso;

protected:
  std::string GrupoInformacao() const override { return "infoProcesso"; }
  void GerarIdentificacao() override;
  void GerarDados() override;
  const TIdePeriodo* NovaValidadeInformada() const override;
  void LerIdentificacao(const TLeitorIniEvento& Ini) override;
  void LerDados(const TLeitorIniEvento& Ini) override;
  // Creates the period on first use, so merely calling it changes what NovaValidadeInformada
  // reports.
  TIdePeriodo& NovaValidadeParaLer() override { return InfoProcesso.novaValidade(); }

private:
  void GerarDadosProcJud(const TDadosProcJud& jud);
  void GerarInfoSusp(const TInfoSuspCollection& lista);
};

class TS1070CollectionItem : public TEventoCollectionItem<TEvtTabProcesso> {
public:
  using TEventoCollectionItem::TEventoCollectionItem;
  TEvtTabProcesso& EvtTabProcesso() { return Evento(); }
};
using TS1070Collection = TEventoCollection<TS1070CollectionItem, TTipoEvento::teS1070>;
