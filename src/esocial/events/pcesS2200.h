// S-2200: the admission of an employee, with personal data and the whole bond.

#pragma once

#include "esocial/core/pcesEventoColecao.h"

// Carries one admission: identification, employer, worker and bond as public members, filled by
// the caller or by LerArqIni and written by GerarConteudo. TS2200Collection keeps several of them,
// each inside an item of its own.
class TEvtAdmissao : public TeSocialEvento {
public:
  explicit TEvtAdmissao(IZEVeeSocial& AZEVeeSocial) : TeSocialEvento(AZEVeeSocial) {}

  TTipoEvento TipoEvento() const override { return TTipoEvento::teS2200; }
  bool LerArqIni(const std::string& AIniString) override;

  TIdeEvento2 IdeEvento;
  TIdeEmpregador IdeEmpregador;
  TTrabalhador Trabalhador;
  TVinculo Vinculo;

protected:
  const TIdeEmpregador& EmpregadorDoEvento() const override { return IdeEmpregador; }
  void GerarConteudo() override;
};

class TS2200CollectionItem : public TEventoCollectionItem<TEvtAdmissao> {
public:
  using TEventoCollectionItem::TEventoCollectionItem;
  // Gives the item's own event by reference, so changes made through it stay.
  TEvtAdmissao& EvtAdmissao() { return Evento(); }
};
using TS2200Collection = TEventoCollection<TS2200CollectionItem, TTipoEvento::teS2200>;
