// S-2220: a worker's occupational health certificate (ASO), with the examinations made and
// the health service and physician that issued it.

#pragma once

#include "esocial/core/pcesEventoColecao.h"

#include <optional>

// Holds one certificate as a tree of plain value objects: the event contains the certificate,
// which contains its examinations and the health service. Optional codes start empty and dates at
// 0, which keeps a value not given apart from a real one. The private Gerar methods take their
// part of the tree by const reference, so a new group needs its own class here and its own method.
class TRespMonit {
public:
  std::string NisResp;
  std::string NrConsClasse;
  std::optional<tpuf> UfConsClasse;
};

// interprExm and ordExame start at the enumerator valued 0, so one left unset looks like a chosen
// code; indResult can show that it was not given.
class TExameColecaoItem {
public:
  TDateTime DtExm = 0;
  int ProcRealizado = 0;
  std::string obsProc;
  tpInterprExm interprExm{};
  tpOrdExame ordExame{};
  TDateTime dtIniMonit = 0;
  TDateTime dtFimMonit = 0;
  std::optional<tpIndResult> indResult;
  TRespMonit respMonit;
};
using TExameColecao = TColecao<TExameColecaoItem>;

class TCrm {
public:
  std::string NrCRM;
  std::optional<tpuf> UfCRM;
};

class TMedico {
public:
  std::string NmMed;
  TCrm CRM;
};

class TIdeServSaude {
public:
  std::string CodCNES;
  std::string FrmCtt;
  std::string Email;
  TMedico Medico;
};

class TAso {
public:
  TDateTime DtAso = 0;
  std::optional<tpTpAso> tpAso; // empty: not given, and the schema refuses it
  std::optional<tpResAso> ResAso;
  TExameColecao Exame;
  TIdeServSaude IdeServSaude;
};

class TevtMonit : public TeSocialEvento {
public:
  explicit TevtMonit(IZEVeeSocial& AZEVeeSocial) : TeSocialEvento(AZEVeeSocial) {}

  // The same constant is the argument of TS2220Collection below; change the two together.
  TTipoEvento TipoEvento() const override { return TTipoEvento::teS2220; }
  bool LerArqIni(const std::string& AIniString) override;

  TIdeEvento2 IdeEvento;
  TIdeEmpregador IdeEmpregador;
  TIdeVinculo IdeVinculo;
  TAso Aso;

protected:
  const TIdeEmpregador& EmpregadorDoEvento() const override { return IdeEmpregador; }
  void GerarConteudo() override;

private:
  void GerarAso(const TAso& aso);
  void GerarExame(const TExameColecao& lista);
  void GerarRespMonit(const TRespMonit& resp);
  void GerarIdeServSaude(const TIdeServSaude& serv);
  void GerarMedico(const TMedico& medico);
  void GerarCRM(const TCrm& crm);
};

class TS2220CollectionItem : public TEventoCollectionItem<TevtMonit> {
public:
  using TEventoCollectionItem::TEventoCollectionItem;
  TevtMonit& evtMonit() { return Evento(); }
};
using TS2220Collection = TEventoCollection<TS2220CollectionItem, TTipoEvento::teS2220>;
