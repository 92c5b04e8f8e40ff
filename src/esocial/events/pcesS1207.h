// S-1207: the benefits paid under an own social-security regime to one beneficiary for one
// period, one statement per benefit with its pay items.

#pragma once

#include "esocial/core/pcesEventoColecao.h"

namespace pcesS1207 {

class TIdeBenef {
public:
  std::string cpfBenef;
};

// One pay item. S-1207 has its own small type with just these three fields in place of the shared
// rubric type that S-1210 uses.
class TItensCollectionItem {
public:
  std::string codRubr;
  std::string ideTabRubr;
  double vrRubr = 0;
};
using TItensCollection = TColecao<TItensCollectionItem>;

// One statement per benefit: nrBenefic tells which benefit, ideDmDev identifies the statement. The
// items are a plain member, so there is no Inst test to make before walking them.
class TDMDevCollectionItem {
public:
  int tpBenef = 0;
  std::string nrBenefic;
  std::string ideDmDev;
  TItensCollection itens;
};
using TDMDevCollection = TColecao<TDMDevCollectionItem>;

} // namespace pcesS1207

// The event keeps its data in public fields that either a caller or LerArqIni fills; GerarConteudo
// then only reads them.
class TEvtBenPrRP : public TeSocialEvento {
public:
  explicit TEvtBenPrRP(IZEVeeSocial& AZEVeeSocial) : TeSocialEvento(AZEVeeSocial) {}

  TTipoEvento TipoEvento() const override { return TTipoEvento::teS1207; }
  bool LerArqIni(const std::string& AIniString) override;

  TIdeEvento3 ideEvento;
  TIdeEmpregador ideEmpregador;
  pcesS1207::TIdeBenef ideBenef;
  pcesS1207::TDMDevCollection dmDev;

protected:
  const TIdeEmpregador& EmpregadorDoEvento() const override { return ideEmpregador; }
  void GerarConteudo() override;

private:
  void GerarDmDev(const pcesS1207::TDMDevCollectionItem& dm);
};

// Gives the stored event its own name, evtBenPrRP, on top of the generic Evento().
class TS1207CollectionItem : public TEventoCollectionItem<TEvtBenPrRP> {
public:
  using TEventoCollectionItem::TEventoCollectionItem;
  TEvtBenPrRP& evtBenPrRP() { return Evento(); }
};
using TS1207Collection = TEventoCollection<TS1207CollectionItem, TTipoEvento::teS1207>;
