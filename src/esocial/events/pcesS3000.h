// S-3000: asks for the exclusion of an event sent earlier, named by its type and receipt.

#pragma once

#include "esocial/core/pcesEventoColecao.h"

// Holds an exclusion request and the event that carries it. LerArqIni fills InfoExclusao, and
// GerarConteudo decides from tpEvento and the period which of the worker and payroll groups to
// write, so both are plain members that may stay empty.
class TInfoExclusao {
public:
  TTipoEvento tpEvento{};
  std::string nrRecEvt;
  TideTrabalhador2 IdeTrabalhador;
  TIdeFolhaPagto IdeFolhaPagto;
};

class TEvtExclusao : public TeSocialEvento {
public:
  explicit TEvtExclusao(IZEVeeSocial& AZEVeeSocial) : TeSocialEvento(AZEVeeSocial) {}

  TTipoEvento TipoEvento() const override { return TTipoEvento::teS3000; }
  bool LerArqIni(const std::string& AIniString) override;

  TIdeEvento IdeEvento;
  TIdeEmpregador IdeEmpregador;
  TInfoExclusao InfoExclusao;

protected:
  // Lets the base class reach the employer, which is a field of this class.
  const TIdeEmpregador& EmpregadorDoEvento() const override { return IdeEmpregador; }
  void GerarConteudo() override;
};

class TS3000CollectionItem : public TEventoCollectionItem<TEvtExclusao> {
public:
  using TEventoCollectionItem::TEventoCollectionItem;
  TEvtExclusao& EvtExclusao() { return Evento(); }
};
using TS3000Collection = TEventoCollection<TS3000CollectionItem, TTipoEvento::teS3000>;
