#pragma once

// S-2299: the end of an employment bond, with its reason, notice, alimony, the final pay
// statements, quarantine and FGTS-backed loans. Several fields depend on the reason and on
// the layout version.

#include "esocial/events/pcesVerbasResc.h"

class TInfoPerApur {
public:
  TideEstabLotCollection ideEstabLot;
};

class TIdePeriodoItem {
public:
  std::string perRef;
  TideEstabLotCollection ideEstabLot;
};
using TIdePeriodoCollection = TColecao<TIdePeriodoItem>;

class TIdeADCItem {
public:
  TDateTime dtAcConv = 0;
  tpTpAcConv tpAcConv{};
  std::string compAcConv;
  TDateTime dtEfAcConv = 0;
  std::string dsc;
  TIdePeriodoCollection idePeriodo;
};
using TIdeADCCollection = TColecao<TIdeADCItem>;

class TInfoPerAnt {
public:
  TIdeADCCollection ideADC;
};

class TInfoTrabIntermItem {
public:
  std::string codConv;
};
using TInfoTrabIntermCollection = TColecao<TInfoTrabIntermItem>;

class TDMDevCollectionItem {
public:
  std::string ideDmDev;
  TInfoTrabIntermCollection infoTrabInterm;
  GRUPO_OPCIONAL(TInfoPerApur, infoPerApur, infoPerApurInst);
  GRUPO_OPCIONAL(TInfoPerAnt, infoPerAnt, infoPerAntInst);
};
using TDmDevCollectionS2299 = TColecao<TDMDevCollectionItem>;

class TProcCS {
public:
  std::string nrProcJud;
};

class TVerbasRescS2299 : public TVerbasResc {
public:
  TDmDevCollectionS2299 dmDev;
  TProcCS ProcCS;
};

class TConsigFGTSItem {
public:
  tpSimNao idConsig{};
  std::string insConsig;
  std::string nrContr;
};
using TConsigFGTSCollection = TColecao<TConsigFGTSItem>;

class TtransfTit {
public:
  std::string cpfSubstituto;
  TDateTime dtNascto = 0;
};

class TInfoDeslig {
public:
  std::string mtvDeslig;
  TDateTime dtDeslig = 0;
  tpSimNao indPagtoAPI{};
  TDateTime dtProjFimAPI = 0;
  double percAliment = 0;
  double vrAlim = 0;
  tpPensaoAlim pensAlim{};
  std::string nrCertObito;
  std::string nrProcTrab;
  tpCumprParcialAviso indCumprParc{};
  std::string Observacao;             // 02_04_01
  TObservacoesCollection observacoes; // 02_04_02
  TSucessaoVinc SucessaoVinc;
  TQuarentena Quarentena;
  TConsigFGTSCollection consigFGTS;
  TInfoASO InfoASO;
  TtransfTit transfTit;
  int QtdDiasInterm = 0;
  GRUPO_OPCIONAL(TVerbasRescS2299, VerbasResc, verbasRescInst);
};

class TEvtDeslig : public TEventoVerbasResc {
public:
  explicit TEvtDeslig(IZEVeeSocial& AZEVeeSocial) : TEventoVerbasResc(AZEVeeSocial) {}

  TTipoEvento TipoEvento() const override { return TTipoEvento::teS2299; }
  bool LerArqIni(const std::string& AIniString) override;

  TIdeEvento2 IdeEvento;
  TIdeEmpregador IdeEmpregador;
  TIdeVinculo IdeVinculo;
  TInfoDeslig InfoDeslig;

protected:
  const TIdeEmpregador& EmpregadorDoEvento() const override { return IdeEmpregador; }
  void GerarConteudo() override;

private:
  bool Versao02() const;
  void GerarInfoDeslig(const TInfoDeslig& info);
  void GerarSucessaoVincS2299(const TInfoDeslig& info);
  void GerarTransfTit(const TInfoDeslig& info);
  void GerarVerbasResc(const TVerbasRescS2299& verbas);
  void GerarDmDev(const TDMDevCollectionItem& dmDev);
  void GerarInfoPerApur(const TInfoPerApur& perApur);
  void GerarInfoPerAnt(const TInfoPerAnt& perAnt);
  void GerarIdeADC(const TIdeADCItem& adc);
  void GerarIdePeriodoADC(const TIdePeriodoItem& periodo);
  void GerarInfoTrabInterm(const TInfoTrabIntermCollection& interm);
  void GerarConsigFGTS(const TConsigFGTSCollection& consig);
  void GerarProcCS(const TProcCS& proc);
};

class TS2299CollectionItem : public TEventoCollectionItem<TEvtDeslig> {
public:
  using TEventoCollectionItem::TEventoCollectionItem;
  TEvtDeslig& EvtDeslig() { return Evento(); }
};
using TS2299Collection = TEventoCollection<TS2299CollectionItem, TTipoEvento::teS2299>;
