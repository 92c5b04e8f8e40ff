// S-2241: the periods in which a worker's work is unhealthy or dangerous, and those that count
// towards special retirement. Both subjects have the same start, change and end periods.

#pragma once

#include "esocial/core/pcesEventoColecao.h"
#include "esocial/events/pcesAmbienteRisco.h"

class TInsPerApo {
public:
  TInfoAmbCollection InfoAmb;
};

class TiniInsalPeric : public TInsPerApo {
public:
  TDateTime DtiniCondicao = 0;
};
class TaltInsalPeric : public TInsPerApo {
public:
  TDateTime DtaltCondicao = 0;
};
class TfimInsalPeric : public TInsPerApo {
public:
  TDateTime DtfimCondicao = 0;
};
using TiniAposentEsp = TiniInsalPeric;
using TaltAposentEsp = TaltInsalPeric;
using TfimAposentEsp = TfimInsalPeric;

class TInsalPeric {
public:
  TiniInsalPeric iniInsalPeric;
  TaltInsalPeric altInsalPeric;
  TfimInsalPeric fimInsalPeric;
};

class TAposentEsp {
public:
  TiniAposentEsp iniAposentEsp;
  TaltAposentEsp altAposentEsp;
  TfimAposentEsp fimAposentEsp;
};

class TEvtInsApo : public TEventoAmbienteRisco {
public:
  explicit TEvtInsApo(IZEVeeSocial& AZEVeeSocial) : TEventoAmbienteRisco(AZEVeeSocial) {}

  TTipoEvento TipoEvento() const override { return TTipoEvento::teS2241; }
  bool LerArqIni(const std::string& AIniString) override;

  TIdeEvento2 IdeEvento;
  TIdeEmpregador IdeEmpregador;
  TIdeVinculo IdeVinculo;
  TInsalPeric InsalPeric;
  TAposentEsp AposentEsp;

protected:
  const TIdeEmpregador& EmpregadorDoEvento() const override { return IdeEmpregador; }
  void GerarConteudo() override;

private:
  // The periods of one subject: their tags are "ini", "alt" and "fim" followed by Assunto.
  void GerarPeriodos(const std::string& Tag, const std::string& Assunto, const TiniInsalPeric& ini,
                     const TaltInsalPeric& alt, const TfimInsalPeric& fim);
};

class TS2241CollectionItem : public TEventoCollectionItem<TEvtInsApo> {
public:
  using TEventoCollectionItem::TEventoCollectionItem;
  TEvtInsApo& EvtInsApo() { return Evento(); }
};
using TS2241Collection = TEventoCollection<TS2241CollectionItem, TTipoEvento::teS2241>;
