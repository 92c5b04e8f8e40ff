#pragma once

// S-2399: the end of the service of a worker without employment bond, with its final pay and
// quarantine. Its pay statements carry the establishments directly.

#include "esocial/events/pcesVerbasResc.h"

class TDmDevCollectionItem {
public:
  std::string ideDmDev;
  TideEstabLotCollection ideEstabLot;
};
using TDmDevCollectionS2399 = TColecao<TDmDevCollectionItem>;

class TVerbasRescS2399 : public TVerbasResc {
public:
  TDmDevCollectionS2399 dmDev;
};

class TInfoTSVTermino {
public:
  TDateTime dtTerm = 0;
  std::string mtvDesligTSV;
  TVerbasRescS2399 verbasResc;
  TQuarentena quarentena;
};

class TEvtTSVTermino : public TEventoVerbasResc {
public:
  explicit TEvtTSVTermino(IZEVeeSocial& AZEVeeSocial) : TEventoVerbasResc(AZEVeeSocial) {}

  TTipoEvento TipoEvento() const override { return TTipoEvento::teS2399; }
  bool LerArqIni(const std::string& AIniString) override;

  TIdeEvento2 IdeEvento;
  TIdeEmpregador IdeEmpregador;
  TideTrabSemVinc IdeTrabSemVInc;
  TInfoTSVTermino InfoTSVTermino;

protected:
  const TIdeEmpregador& EmpregadorDoEvento() const override { return IdeEmpregador; }
  void GerarConteudo() override;

private:
  void GerarInfoTSVTermino(const TInfoTSVTermino& info);
  void GerarVerbasResc(const TVerbasRescS2399& verbas);
  void GerarDmDev(const TDmDevCollectionItem& dmDev);
};

class TS2399CollectionItem : public TEventoCollectionItem<TEvtTSVTermino> {
public:
  using TEventoCollectionItem::TEventoCollectionItem;
  TEvtTSVTermino& EvtTSVTermino() { return Evento(); }
};
using TS2399Collection = TEventoCollection<TS2399CollectionItem, TTipoEvento::teS2399>;
