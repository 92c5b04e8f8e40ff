// S-2205: a change of the worker's registration data from a given date.

#pragma once

#include "esocial/core/pcesEventoColecao.h"

class TEvtAltCadastral : public TeSocialEvento {
public:
  explicit TEvtAltCadastral(IZEVeeSocial& AZEVeeSocial) : TeSocialEvento(AZEVeeSocial) {}

  TTipoEvento TipoEvento() const override { return TTipoEvento::teS2205; }
  bool LerArqIni(const std::string& AIniString) override;

  TDateTime dtAlteracao = 0;
  TIdeEvento2 IdeEvento;
  TIdeEmpregador IdeEmpregador;
  TTrabalhador Trabalhador;
  TVinculo Vinculo; // held for the builders; this event writes no bond
  TideTrabalhador IdeTrabalhador;

protected:
  const TIdeEmpregador& EmpregadorDoEvento() const override { return IdeEmpregador; }
  void GerarConteudo() override;

private:
  void GerarAlteracao();
};

class TS2205CollectionItem : public TEventoCollectionItem<TEvtAltCadastral> {
public:
  using TEventoCollectionItem::TEventoCollectionItem;
  TEvtAltCadastral& EvtAltCadastral() { return Evento(); }
};
using TS2205Collection = TEventoCollection<TS2205CollectionItem, TTipoEvento::teS2205>;
