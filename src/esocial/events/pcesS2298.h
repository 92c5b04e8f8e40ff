// S-2298: the reinstatement of a dismissed worker, with the return date and the date from
// which it takes effect.

#pragma once

#include "esocial/core/pcesEventoColecao.h"

#include <optional>

class TInfoReintegr {
public:
  tpTpReint tpReint{};
  std::string nrProcJud;
  std::optional<tpNrLeiAnistia> nrLeiAnistia; // empty: not given
  TDateTime dtEfetRetorno = 0;
  TDateTime dtEfeito = 0;
  std::optional<tpSimNao> indPagtoJuizo; // empty: not given, and the schema refuses it
};

class TEvtReintegr : public TeSocialEvento {
public:
  explicit TEvtReintegr(IZEVeeSocial& AZEVeeSocial) : TeSocialEvento(AZEVeeSocial) {}

  TTipoEvento TipoEvento() const override { return TTipoEvento::teS2298; }
  bool LerArqIni(const std::string& AIniString) override;

  TIdeEvento2 IdeEvento;
  TIdeEmpregador IdeEmpregador;
  TIdeVinculo IdeVinculo;
  TInfoReintegr InfoReintegr;

protected:
  const TIdeEmpregador& EmpregadorDoEvento() const override { return IdeEmpregador; }
  void GerarConteudo() override;

private:
  void GerarInfoReintegr(const TInfoReintegr& info);
};

class TS2298CollectionItem : public TEventoCollectionItem<TEvtReintegr> {
public:
  using TEventoCollectionItem::TEventoCollectionItem;
  TEvtReintegr& EvtReintegr() { return Evento(); }
};
using TS2298Collection = TEventoCollection<TS2298CollectionItem, TTipoEvento::teS2298>;
