// S-2300: the start of a worker without employment bond (trainee, union officer, lent worker
// and the other categories), with the complementary data of each kind of worker.

#pragma once

#include "esocial/events/pcesTrabSemVinculo.h"

namespace pcesS2300 {

// The union officer's bond of origin. A category other than 0 or an admission date marks it as
// given.
class TinfoDirSind {
public:
  int categOrig = 0;
  std::string cnpjOrigem;
  TDateTime dtAdmOrig = 0;
  std::string matricOrig;
};

// The lent worker's bond with the lending company. The date dtAdmCed tells whether the group
// exists; while it is 0 nothing here is written.
class TinfoTrabCedido {
public:
  int categOrig = 0;
  std::string cnpjCednt;
  std::string matricCed;
  TDateTime dtAdmCed = 0;
  tpTpRegTrab tpRegTrab{};
  tpTpRegPrev tpRegPrev{};
  tpInfOnus infOnus{};
};

// One member for each kind of complement. They are plain members and not optional groups, so
// whether one was given is judged from its content.
class TinfoComplementares {
public:
  TcargoFuncao cargoFuncao;
  TRemuneracao Remuneracao;
  TFGTS Fgts;
  TinfoDirSind infoDirSind;
  TinfoTrabCedido infoTrabCedido;
  TinfoEstagiario infoEstagiario;
};

// The end of the service when it is already known at the start; 0 means none.
class TTermino {
public:
  TDateTime dtTerm = 0;
};

// The start of the service with its category, which also steers how the worker and the activity
// are written.
class TinfoTSVInicio {
public:
  std::optional<tpSimNao> cadIni; // empty: not given, and the schema refuses it
  int codCateg = 0;
  TDateTime dtInicio = 0;
  tpNatAtividade natAtividade{};
  TinfoComplementares infoComplementares;
  TAfastamento afastamento;
  TTermino termino;
};

} // namespace pcesS2300

// Fill the groups directly or through LerArqIni, which also builds the XML. The complement writers
// get their data as arguments and skip a group that was not given.
class TEvtTSVInicio : public TEventoTrabSemVinculo {
public:
  explicit TEvtTSVInicio(IZEVeeSocial& AZEVeeSocial) : TEventoTrabSemVinculo(AZEVeeSocial) {}

  TTipoEvento TipoEvento() const override { return TTipoEvento::teS2300; }
  bool LerArqIni(const std::string& AIniString) override;

  TIdeEvento2 IdeEvento;
  TIdeEmpregador IdeEmpregador;
  TTrabalhador Trabalhador;
  pcesS2300::TinfoTSVInicio infoTSVInicio;

protected:
  const TIdeEmpregador& EmpregadorDoEvento() const override { return IdeEmpregador; }
  void GerarConteudo() override;

private:
  void GerarInfoTSVInicio(const pcesS2300::TinfoTSVInicio& info);
  void GerarInfoComplementares(const pcesS2300::TinfoComplementares& compl_);
  void GerarFgtsTSV(const TFGTS& fgts);
  void GerarInfoDirSind(const pcesS2300::TinfoDirSind& dir);
  void GerarInfoTrabCedido(const pcesS2300::TinfoTrabCedido& ced);
  void GerarTermino(const pcesS2300::TTermino& termino);
};

// One entry of the collection; EvtTSVInicio() gives its event by reference, to be filled in place.
class TS2300CollectionItem : public TEventoCollectionItem<TEvtTSVInicio> {
public:
  using TEventoCollectionItem::TEventoCollectionItem;
  TEvtTSVInicio& EvtTSVInicio() { return Evento(); }
};
using TS2300Collection = TEventoCollection<TS2300CollectionItem, TTipoEvento::teS2300>;
