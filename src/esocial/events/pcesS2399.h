// S-2399: the end of the service of a worker without employment bond, with its final pay and
// quarantine. Its pay statements carry the establishments directly.

#pragma once

#include "esocial/events/pcesVerbasResc.h"

namespace pcesS2399 {

// A simpler statement than the one of S-2299: the establishments hang from it directly, and there
// are no earlier periods.
class TDmDevCollectionItem {
public:
  std::string ideDmDev;
  TideEstabLotCollection ideEstabLot;
};
using TDmDevCollection = TColecao<TDmDevCollectionItem>;

// Adds the statements to the shared final pay data; lawsuits and multiple bonds come from the
// base.
class TVerbasRescS2399 : public TVerbasResc {
public:
  TDmDevCollection dmDev;
};

// The end of service. Date, reason, pay and quarantine are all plain members, so an absent part is
// recognised by its empty content.
class TInfoTSVTermino {
public:
  TDateTime dtTerm = 0;
  std::string mtvDesligTSV;
  TVerbasRescS2399 verbasResc;
  TQuarentena quarentena;
};

} // namespace pcesS2399

// Shares its base with S-2299, which supplies the writers for statements, lawsuits, establishments
// and quarantine; only the parts that differ are written here.
class TEvtTSVTermino : public TEventoVerbasResc {
public:
  explicit TEvtTSVTermino(IZEVeeSocial& AZEVeeSocial) : TEventoVerbasResc(AZEVeeSocial) {}

  TTipoEvento TipoEvento() const override { return TTipoEvento::teS2399; }
  bool LerArqIni(const std::string& AIniString) override;

  TIdeEvento2 IdeEvento;
  TIdeEmpregador IdeEmpregador;
  TideTrabSemVinc IdeTrabSemVInc;
  pcesS2399::TInfoTSVTermino InfoTSVTermino;

protected:
  const TIdeEmpregador& EmpregadorDoEvento() const override { return IdeEmpregador; }
  void GerarConteudo() override;

private:
  void GerarInfoTSVTermino(const pcesS2399::TInfoTSVTermino& info);
  void GerarVerbasResc(const pcesS2399::TVerbasRescS2399& verbas);
  void GerarDmDev(const pcesS2399::TDmDevCollectionItem& dmDev);
};

// One entry of the collection; the reference it returns is the stored event itself.
class TS2399CollectionItem : public TEventoCollectionItem<TEvtTSVTermino> {
public:
  using TEventoCollectionItem::TEventoCollectionItem;
  TEvtTSVTermino& EvtTSVTermino() { return Evento(); }
};
using TS2399Collection = TEventoCollection<TS2399CollectionItem, TTipoEvento::teS2399>;
