// S-1295: asks eSocial to totalise a period in contingency and names who answers for it.

#pragma once

#include "esocial/core/pcesEventoColecao.h"

class TEvtTotConting : public TeSocialEvento {
public:
  explicit TEvtTotConting(IZEVeeSocial& AZEVeeSocial) : TeSocialEvento(AZEVeeSocial) {}

  TTipoEvento TipoEvento() const override { return TTipoEvento::teS1295; }
  bool LerArqIni(const std::string& AIniString) override;

  // The rectification fields are kept but not written: the event has none.
  TIdeEvento3 IdeEvento;
  TIdeEmpregador IdeEmpregador;
  TIdeRespInf IdeRespInf;

protected:
  const TIdeEmpregador& EmpregadorDoEvento() const override { return IdeEmpregador; }
  void GerarConteudo() override;
};

class TS1295CollectionItem : public TEventoCollectionItem<TEvtTotConting> {
public:
  using TEventoCollectionItem::TEventoCollectionItem;
  TEvtTotConting& evtTotConting() { return Evento(); }
};
using TS1295Collection = TEventoCollection<TS1295CollectionItem, TTipoEvento::teS1295>;
