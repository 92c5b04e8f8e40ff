// S-1300: the union contributions the employer paid in a period, one group per union.

#pragma once

#include "esocial/core/pcesEventoColecao.h"

namespace pcesS1300 {

// Holds one contribution to a union and the S-1300 event that lists them. LerArqIni fills
// ContribSind and GerarConteudo writes it back out in the same shape.
class TContribSindItem {
public:
  std::string cnpjSindic;
  // Starts at the enum's zero value and is replaced when the section is read.
  tpTpContribSind tpContribSind{};
  double vlrContribSind = 0;
};
using TContribSindColecao = TColecao<TContribSindItem>;

} // namespace pcesS1300

class TEvtContrSindPatr : public TeSocialEvento {
public:
  explicit TEvtContrSindPatr(IZEVeeSocial& AZEVeeSocial) : TeSocialEvento(AZEVeeSocial) {}

  TTipoEvento TipoEvento() const override { return TTipoEvento::teS1300; }
  bool LerArqIni(const std::string& AIniString) override;

  TIdeEvento3 IdeEvento;
  TIdeEmpregador IdeEmpregador;
  // Writing allows up to 999 entries, in line with the three digits that number the INI sections.
  pcesS1300::TContribSindColecao ContribSind;

protected:
  const TIdeEmpregador& EmpregadorDoEvento() const override { return IdeEmpregador; }
  void GerarConteudo() override;
};

class TS1300CollectionItem : public TEventoCollectionItem<TEvtContrSindPatr> {
public:
  using TEventoCollectionItem::TEventoCollectionItem;
  TEvtContrSindPatr& EvtContrSindPatr() { return Evento(); }
};
using TS1300Collection = TEventoCollection<TS1300CollectionItem, TTipoEvento::teS1300>;
