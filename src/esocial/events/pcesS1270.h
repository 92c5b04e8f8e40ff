// S-1270: the remuneration bases of non-port casual workers in a period, one group per
// establishment and tax allocation.

#pragma once

#include "esocial/core/pcesEventoColecao.h"

namespace pcesS1270 {

// Holds one remuneration group of S-1270, keyed by registration and codLotacao, and the event that
// lists such groups. The event's LerArqIni fills the list and its GerarConteudo writes it, while
// the collection item at the end gives access to one event.
class TRemunAvNPItem {
public:
  // The braces give the enum a defined zero value until a section is read.
  tpTpInsc tpInsc{};
  std::string nrInsc;
  std::string codLotacao;
  double vrBcCp00 = 0;
  double vrBcCp15 = 0;
  double vrBcCp20 = 0;
  double vrBcCp25 = 0;
  double vrBcCp13 = 0;
  double vrBcFgts = 0;
  double vrDescCP = 0;
};
using TRemunAvNPColecao = TColecao<TRemunAvNPItem>;

} // namespace pcesS1270

class TEvtContratAvNP : public TeSocialEvento {
public:
  explicit TEvtContratAvNP(IZEVeeSocial& AZEVeeSocial) : TeSocialEvento(AZEVeeSocial) {}

  TTipoEvento TipoEvento() const override { return TTipoEvento::teS1270; }
  bool LerArqIni(const std::string& AIniString) override;

  TIdeEvento3 IdeEvento;
  TIdeEmpregador IdeEmpregador;
  // Filled by appending, so LerArqIni expects an event whose list is still empty.
  pcesS1270::TRemunAvNPColecao remunAvNp;

protected:
  const TIdeEmpregador& EmpregadorDoEvento() const override { return IdeEmpregador; }
  void GerarConteudo() override;

private:
  void GerarRemunAvNP(const pcesS1270::TRemunAvNPItem& item);
};

class TS1270CollectionItem : public TEventoCollectionItem<TEvtContratAvNP> {
public:
  using TEventoCollectionItem::TEventoCollectionItem;
  TEvtContratAvNP& EvtContratAvNP() { return Evento(); }
};
using TS1270Collection = TEventoCollection<TS1270CollectionItem, TTipoEvento::teS1270>;
