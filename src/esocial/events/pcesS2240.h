// S-2240: the worker's exposure to risk factors, from the start, change or end of a working
// condition, with the environments, factors and protective equipment, and who keeps the
// environmental records.

#pragma once

#include "esocial/core/pcesEventoColecao.h"
#include "esocial/events/pcesAmbienteRisco.h"

// Models the exposure as three periods that can be present together, each with its own date and
// list of environments. A date of 0 marks a period as not given. TEvtExpRisco derives from
// TEventoAmbienteRisco rather than straight from the general event class, and it holds the data
// that is read and written.
class TExpRisco {
public:
  TDateTime dtCondicao = 0;
  TInfoAmbCollection InfoAmb;
};
// Separate types with equal content: the compiler refuses a change where a start is expected.
class TiniExpRisco : public TExpRisco {};
class TaltExpRisco : public TExpRisco {};

// Not a TExpRisco: its members have their own names, so code written for that class does not
// accept an end.
class TfimExpRisco {
public:
  TDateTime dtFimCondicao = 0;
  TInfoAmbCollection infoAmb;
};

class TRespRegItem {
public:
  TDateTime dtIni = 0;
  TDateTime dtFim = 0;
  std::string nisResp;
  std::string nrOc;
  // Empty when not given, which the writer turns into empty text.
  std::optional<tpuf> ufOC;
};
using TRespRegCollection = TColecao<TRespRegItem>;

class TinfoExpRisco {
public:
  TiniExpRisco iniExpRisco;
  TaltExpRisco altExpRisco;
  TfimExpRisco fimExpRisco;
  TRespRegCollection respReg;
};

class TEvtExpRisco : public TEventoAmbienteRisco {
public:
  explicit TEvtExpRisco(IZEVeeSocial& AZEVeeSocial) : TEventoAmbienteRisco(AZEVeeSocial) {}

  TTipoEvento TipoEvento() const override { return TTipoEvento::teS2240; }
  bool LerArqIni(const std::string& AIniString) override;

  TIdeEvento2 IdeEvento;
  TIdeEmpregador IdeEmpregador;
  TIdeVinculo IdeVinculo;
  TinfoExpRisco infoExpRisco;

protected:
  const TIdeEmpregador& EmpregadorDoEvento() const override { return IdeEmpregador; }
  void GerarConteudo() override;

private:
  void GerarInfoExpRisco(const TinfoExpRisco& info);
  void GerarRespReg(const TRespRegCollection& lista);
};

class TS2240CollectionItem : public TEventoCollectionItem<TEvtExpRisco> {
public:
  using TEventoCollectionItem::TEventoCollectionItem;
  TEvtExpRisco& EvtExpRisco() { return Evento(); }
};
using TS2240Collection = TEventoCollection<TS2240CollectionItem, TTipoEvento::teS2240>;
