// S-2206: a change of an employment contract from a given date. It writes its regime and
// contract groups itself, without the admission-only fields, and uses the shared bond writer
// only for the social-security regime.

#pragma once

#include "esocial/core/pcesEventoColecao.h"

class TServPubl {
public:
  tpMtvAlt mtvAlter{};
};

class TInfoContratoS2206 : public TInfoContrato {
  GRUPO_OPCIONAL(TServPubl, servPubl, servPublInst);
};

class TAltContratual {
public:
  TDateTime dtALteracao = 0;
  TDateTime dtEf = 0;
  std::string dscAlt;
  TVinculo Vinculo;
  TInfoRegimeTrab infoRegimeTrab;
  TInfoContratoS2206 infoContrato;
};

class TEvtAltContratual : public TeSocialEvento {
public:
  explicit TEvtAltContratual(IZEVeeSocial& AZEVeeSocial) : TeSocialEvento(AZEVeeSocial) {}

  TTipoEvento TipoEvento() const override { return TTipoEvento::teS2206; }
  bool LerArqIni(const std::string& AIniString) override;

  TIdeEvento2 IdeEvento;
  TIdeEmpregador IdeEmpregador;
  TIdeVinculo IdeVinculo;
  TAltContratual AltContratual;

protected:
  const TIdeEmpregador& EmpregadorDoEvento() const override { return IdeEmpregador; }
  void GerarConteudo() override;

private:
  void GerarAltContratual(const TAltContratual& alt);
  void GerarInfoCeletista(const TInfoCeletista& clt);
  void GerarTrabTemp(const TTrabTemporario& temp);
  void GerarInfoEstatutario(const TInfoEstatutario& est);
  void GerarInfoContrato(const TInfoContratoS2206& contrato, const TInfoRegimeTrab& regime);
  void GerarServPubl(const TServPubl& serv);
};

class TS2206CollectionItem : public TEventoCollectionItem<TEvtAltContratual> {
public:
  using TEventoCollectionItem::TEventoCollectionItem;
  TEvtAltContratual& EvtAltContratual() { return Evento(); }
};
using TS2206Collection = TEventoCollection<TS2206CollectionItem, TTipoEvento::teS2206>;
