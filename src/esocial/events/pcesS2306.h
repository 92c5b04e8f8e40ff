// S-2306: a change in the contract data of a worker without employment bond.

#pragma once

#include "esocial/events/pcesTrabSemVinculo.h"

namespace pcesS2306 {

// The part of the S-2300 complements that a change can carry: job, pay and trainee data, without
// FGTS, union officer or lent worker.
class TinfoComplementares {
public:
  TcargoFuncao cargoFuncao;
  TRemuneracao Remuneracao;
  TinfoEstagiario infoEstagiario;
};

// The change and the date it takes effect. The worker's category is not here but in the event's
// IdeTrabSemVinc.
class TinfoTSVAlteracao {
public:
  TDateTime dtAlteracao = 0;
  tpNatAtividade natAtividade{};
  TinfoComplementares infoComplementares;
};

} // namespace pcesS2306

// The identification and the change are filled separately, yet the writer combines them: the
// category of the first decides with natAtividade what is written for the activity.
class TEvtTSVAltContr : public TEventoTrabSemVinculo {
public:
  explicit TEvtTSVAltContr(IZEVeeSocial& AZEVeeSocial) : TEventoTrabSemVinculo(AZEVeeSocial) {}

  TTipoEvento TipoEvento() const override { return TTipoEvento::teS2306; }
  bool LerArqIni(const std::string& AIniString) override;

  TIdeEvento2 IdeEvento;
  TIdeEmpregador IdeEmpregador;
  TideTrabSemVinc IdeTrabSemVinc;
  pcesS2306::TinfoTSVAlteracao infoTSVAlteracao;

protected:
  const TIdeEmpregador& EmpregadorDoEvento() const override { return IdeEmpregador; }
  void GerarConteudo() override;

private:
  void GerarInfoTSVAlteracao(const pcesS2306::TinfoTSVAlteracao& info);
  void GerarInfoComplementares(const pcesS2306::TinfoComplementares& c);
};

// One entry of the collection, giving its event by reference under the event's own name.
class TS2306CollectionItem : public TEventoCollectionItem<TEvtTSVAltContr> {
public:
  using TEventoCollectionItem::TEventoCollectionItem;
  TEvtTSVAltContr& EvtTSVAltContr() { return Evento(); }
};
using TS2306Collection = TEventoCollection<TS2306CollectionItem, TTipoEvento::teS2306>;
