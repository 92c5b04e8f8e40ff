// S-2260: a call of a worker under an intermittent contract: its period, expected payment,
// hours and place of work.

#pragma once

#include "esocial/core/pcesEventoColecao.h"

// Holds one call as nested values, with the hours and the place of work as parts of it. These
// parts are plain members and so exist in each call, with empty texts until they are filled.
// TEvtConvInterm adds the identification of event, employer and worker, and turns the whole from
// INI text into XML.
class Tjornada {
public:
  std::string codHorContrat;
  std::string dscJornada;
};

// localTrabInterm is always there as a member; an empty TpLograd is what marks the address as not
// given.
class TlocalTrab {
public:
  std::string indLocal;
  TBrasil localTrabInterm;
};

class TInfoConvInterm {
public:
  std::string codConv;
  TDateTime dtInicio = 0;
  TDateTime dtFim = 0;
  TDateTime dtPrevPgto = 0;
  Tjornada jornada;
  TlocalTrab localTrab;
};

class TEvtConvInterm : public TeSocialEvento {
public:
  explicit TEvtConvInterm(IZEVeeSocial& AZEVeeSocial) : TeSocialEvento(AZEVeeSocial) {}

  TTipoEvento TipoEvento() const override { return TTipoEvento::teS2260; }
  bool LerArqIni(const std::string& AIniString) override;

  TIdeEvento2 IdeEvento;
  TIdeEmpregador IdeEmpregador;
  TIdeVinculo IdeVinculo;
  TInfoConvInterm InfoConvInterm;

protected:
  const TIdeEmpregador& EmpregadorDoEvento() const override { return IdeEmpregador; }
  void GerarConteudo() override;

private:
  void GerarInfoConvInterm(const TInfoConvInterm& info);
  void GerarJornada(const Tjornada& jornada);
  void GerarLocalTrab(const TlocalTrab& local);
};

class TS2260CollectionItem : public TEventoCollectionItem<TEvtConvInterm> {
public:
  using TEventoCollectionItem::TEventoCollectionItem;
  TEvtConvInterm& EvtConvInterm() { return Evento(); }
};
using TS2260Collection = TEventoCollection<TS2260CollectionItem, TTipoEvento::teS2260>;
