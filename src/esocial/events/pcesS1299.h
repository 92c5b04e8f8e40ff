// S-1299: closes a period, names who answers for it and says, per kind of periodic event,
// whether the period had any.

#pragma once

#include "esocial/core/pcesEventoColecao.h"

namespace pcesS1299 {

// Every kind starts as "had movement": closing a period as empty is a statement someone must
// make.
class TInfoFech {
public:
  tpSimNao evtRemun = tpSimNao::tpSim;
  tpSimNao evtPgtos = tpSimNao::tpSim;
  tpSimNao evtAqProd = tpSimNao::tpSim;
  tpSimNao evtComProd = tpSimNao::tpSim;
  tpSimNao evtContratAvNP = tpSimNao::tpSim;
  tpSimNao evtInfoComplPer = tpSimNao::tpSim;
  std::string compSemMovto;
};

} // namespace pcesS1299

class TEvtFechaEvPer : public TeSocialEvento {
public:
  explicit TEvtFechaEvPer(IZEVeeSocial& AZEVeeSocial) : TeSocialEvento(AZEVeeSocial) {}

  TTipoEvento TipoEvento() const override { return TTipoEvento::teS1299; }
  bool LerArqIni(const std::string& AIniString) override;

  // The rectification fields are kept but not written: the event has none.
  TIdeEvento3 IdeEvento;
  TIdeEmpregador IdeEmpregador;
  TIdeRespInf IdeRespInf;
  pcesS1299::TInfoFech InfoFech;

protected:
  const TIdeEmpregador& EmpregadorDoEvento() const override { return IdeEmpregador; }
  void GerarConteudo() override;

private:
  void GerarInfoFech(const pcesS1299::TInfoFech& info);
};

class TS1299CollectionItem : public TEventoCollectionItem<TEvtFechaEvPer> {
public:
  using TEventoCollectionItem::TEventoCollectionItem;
  TEvtFechaEvPer& EvtFechaEvPer() { return Evento(); }
};
using TS1299Collection = TEventoCollection<TS1299CollectionItem, TTipoEvento::teS1299>;
