// S-1298: reopens a closed period; it carries only the period and the employer.

#pragma once

#include "esocial/core/pcesEventoColecao.h"

// Carries the S-1298 header alone, with no content groups, and offers each event through a typed
// collection item.
class TEvtReabreEvPer : public TeSocialEvento {
public:
  explicit TEvtReabreEvPer(IZEVeeSocial& AZEVeeSocial) : TeSocialEvento(AZEVeeSocial) {}

  TTipoEvento TipoEvento() const override { return TTipoEvento::teS1298; }
  bool LerArqIni(const std::string& AIniString) override;

  // LerArqIni reads into a temporary TIdeEvento3 and copies five fields across; any further field
  // wanted here must be copied there too.
  TIdeEvento4 IdeEvento;
  TIdeEmpregador IdeEmpregador;

protected:
  const TIdeEmpregador& EmpregadorDoEvento() const override { return IdeEmpregador; }
  void GerarConteudo() override;
};

class TS1298CollectionItem : public TEventoCollectionItem<TEvtReabreEvPer> {
public:
  using TEventoCollectionItem::TEventoCollectionItem;
  TEvtReabreEvPer& EvtReabreEvPer() { return Evento(); }
};
using TS1298Collection = TEventoCollection<TS1298CollectionItem, TTipoEvento::teS1298>;
