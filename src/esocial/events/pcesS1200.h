// S-1200: the remuneration of one worker for one period, by statement (dmDev), establishment
// and allocation unit, with the differences owed for earlier periods by collective
// instrument. The payroll sends one per worker per month.

#pragma once

#include "esocial/core/pcesEventoColecao.h"

// Names shared with other payroll events (dmDev, ideADC, idePeriodo...) hold other fields
// there: each event keeps its own.
namespace pcesS1200 {

// Details of an earlier employment link, held by TInfoComplem as an optional group. The texts
// start empty and dtAdm at 0, so an unfilled item has determinate values.
class TSucessaoVinc {
public:
  std::string cnpjEmpregAnt;
  std::string matricAnt;
  TDateTime dtAdm = 0;
  std::string observacao;
};

// Extra worker data that hangs on TeS1200IdeTrabalhador as an optional group and can itself hold a
// TSucessaoVinc. Check sucessaoVincInst() before using sucessaoVinc(), since the Inst test is what
// tells an absent group from an empty one.
class TInfoComplem {
public:
  std::string nmTrab;
  TDate dtNascto = 0;
  std::string codCBO;
  // The empty braces set the enum to its zero value; without them a new item would hold an
  // indeterminate one.
  tpNatAtividade natAtividade{};
  int qtdDiasTrab = 0;
  GRUPO_OPCIONAL(TSucessaoVinc, sucessaoVinc, sucessaoVincInst);
};

class TinfoInterm {
public:
  int qtdDiasInterm = 0;
};

// Adds to the shared worker identification the groups that this event treats as optional. Each has
// its own Inst test, so one can be present without the others.
class TeS1200IdeTrabalhador : public TideTrabalhador2 {
  GRUPO_OPCIONAL(TInfoMV, infoMV, infoMVInst);
  GRUPO_OPCIONAL(TInfoComplem, infoComplem, infoComplemInst);
  GRUPO_OPCIONAL(TProcJudTrabCollection, procJudTrab, procJudTrabInst);
  GRUPO_OPCIONAL(TinfoInterm, infoInterm, infoIntermInst);
};

class TInfoTrabIntermCollectionItem {
public:
  std::string codConv;
};
using TInfoTrabIntermCollection = TColecao<TInfoTrabIntermCollectionItem>;

// One remuneration entry, used for the period itself and for earlier periods. S-1202 derives its
// own entry from the same base but adds codCateg instead, so a field moved into the base would
// reach both events.
class TRemunPer1200CollectionItem : public TRemunPerCollectionItem {
public:
  tpIndSimples indSimples{};
  TInfoTrabIntermCollection infoTrabInterm;
  GRUPO_OPCIONAL(TInfoAgNocivo, infoAgNocivo, infoAgNocivoInst);
};
using TRemunPer1200Collection = TColecao<TRemunPer1200CollectionItem>;

// Both infoPerApur and idePeriodo hold lists of this type, which is why it carries two
// remuneration lists. Code that fills an item must choose the list that matches the place where
// the item hangs.
class TIdeEstabLotCollectionItem {
public:
  tpTpInsc tpInsc{};
  std::string nrInsc;
  std::string codLotacao;
  int qtdDiasAv = 0;
  // Only remunPerApur is written under infoPerApur, only remunPerAnt under a period.
  TRemunPer1200Collection remunPerApur;
  TRemunPer1200Collection remunPerAnt;
};
using TIdeEstabLotCollection = TColecao<TIdeEstabLotCollectionItem>;

class TInfoPerApur {
public:
  TIdeEstabLotCollection ideEstabLot;
};

class TIdePeriodoCollectionItem {
public:
  std::string perRef;
  TIdeEstabLotCollection ideEstabLot;
};
using TIdePeriodoCollection = TColecao<TIdePeriodoCollectionItem>;

// The levels run infoPerAnt, ideADC, idePeriodo, ideEstabLot, remunPerAnt, so one instrument can
// owe differences for several periods, and each period for several establishments.
class TIdeADCCollectionItem {
public:
  TDate dtAcConv = 0;
  tpTpAcConv tpAcConv{};
  std::string compAcConv;
  TDate dtEfAcConv = 0;
  std::string dsc;
  // Nobody states a succession that was not given.
  tpSimNao remunSuc = tpSimNao::tpNao;
  TIdePeriodoCollection idePeriodo;
};
using TIdeADCCollection = TColecao<TIdeADCCollectionItem>;

class TInfoPerAnt {
public:
  TIdeADCCollection ideADC;
};

class TInfoComplCont {
public:
  std::string codCBO;
  tpNatAtividade natAtividade{};
  int qtdDiasTrab = 0;
};

class TDMDevCollectionItem {
public:
  std::string ideDmDev;
  int codCateg = 0;
  TInfoTrabIntermCollection infoTrabInterm;
  // The list is a plain member and not an optional group, so it exists in every statement. A true
  // result therefore does not mean that it holds items.
  bool infoTrabIntermInst() const { return true; }
  GRUPO_OPCIONAL(TInfoPerApur, infoPerApur, infoPerApurInst);
  GRUPO_OPCIONAL(TInfoPerAnt, infoPerAnt, infoPerAntInst);
  GRUPO_OPCIONAL(TInfoComplCont, infoComplCont, infoComplContInst);
};
using TDMDevCollection = TColecao<TDMDevCollectionItem>;

} // namespace pcesS1200

class TEvtRemun : public TeSocialEvento {
public:
  explicit TEvtRemun(IZEVeeSocial& AZEVeeSocial) : TeSocialEvento(AZEVeeSocial) {}

  TTipoEvento TipoEvento() const override { return TTipoEvento::teS1200; }
  bool LerArqIni(const std::string& AIniString) override;

  TIdeEvento3 ideEvento;
  TIdeEmpregador ideEmpregador;
  pcesS1200::TeS1200IdeTrabalhador ideTrabalhador;
  pcesS1200::TDMDevCollection dmDev;

protected:
  // The base class reaches the employer through this override, because the field is declared by
  // each event and not by the base.
  const TIdeEmpregador& EmpregadorDoEvento() const override { return ideEmpregador; }
  void GerarConteudo() override;

private:
  void GerarIdeTrabalhador(const pcesS1200::TeS1200IdeTrabalhador& trab);
  void GerarInfoComplem(const pcesS1200::TInfoComplem& info);
  void GerarSucessaoVinc(const pcesS1200::TSucessaoVinc& suc);
  void GerarDmDev(const pcesS1200::TDMDevCollectionItem& dm);
  void GerarIdeEstabLot(const pcesS1200::TIdeEstabLotCollection& lista, bool PeriodoAnterior);
  void GerarRemunPer(const pcesS1200::TRemunPer1200Collection& lista, const std::string& GroupName);
  void GerarIdeADC(const pcesS1200::TIdeADCCollectionItem& adc);
  void GerarInfoTrabInterm(const pcesS1200::TInfoTrabIntermCollection& lista);
  void GerarInfoComplCont(const pcesS1200::TInfoComplCont& info);
};

// Wraps one event for the collection and gives it a typed name. The collection below is fixed to
// teS1200, the same value that TipoEvento() returns, and the two must stay equal.
class TS1200CollectionItem : public TEventoCollectionItem<TEvtRemun> {
public:
  using TEventoCollectionItem::TEventoCollectionItem;
  TEvtRemun& evtRemun() { return Evento(); }
};
using TS1200Collection = TEventoCollection<TS1200CollectionItem, TTipoEvento::teS1200>;
