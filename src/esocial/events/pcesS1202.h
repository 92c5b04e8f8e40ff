// S-1202: the remuneration of a worker under an own social-security regime for one period,
// by statement and establishment, with the differences that a law grants for earlier periods.

#pragma once

#include "esocial/core/pcesEventoColecao.h"

namespace pcesS1202 {

// Worker identification with the dependants count of this event. cpfTrab and nisTrab are
// inherited, so a change to them in the base also affects S-1200.
class TeS1202IdeTrabalhador : public TideTrabalhador2 {
public:
  int qtdDepFP = 0;
  GRUPO_OPCIONAL(TProcJudTrabCollection, procJudTrab, procJudTrabInst);
};

// The registration, pay items and health plans come from the shared base. codCateg is added here
// because in S-1202 the category is written with each remuneration, not with the statement as
// TDMDevCollectionItem of S-1200 has it.
class TRemunPer1202CollectionItem : public TRemunPerCollectionItem {
public:
  int codCateg = 0;
};
using TRemunPer1202Collection = TColecao<TRemunPer1202CollectionItem>;

class TIdeEstabCollectionItem {
public:
  tpTpInsc tpInsc{};
  std::string nrInsc;
  // Only remunPerApur is written under infoPerApur, only remunPerAnt under a period.
  TRemunPer1202Collection remunPerApur;
  TRemunPer1202Collection remunPerAnt;
};
using TIdeEstabCollection = TColecao<TIdeEstabCollectionItem>;

class TInfoPerApur {
public:
  TIdeEstabCollection ideEstab;
};

// One earlier period and its establishments, which have the same type as those of the current
// period; that lets one writer and one reader serve both.
class TIdePeriodoCollectionItem {
public:
  std::string perRef;
  TIdeEstabCollection ideEstab;
};
using TIdePeriodoCollection = TColecao<TIdePeriodoCollectionItem>;

// A law and the periods for which it grants differences. Unlike the instrument of S-1200, it has
// no type, description or succession flag.
class TIdeADCCollectionItem {
public:
  TDate DtLei = 0;
  std::string nrLei;
  TDate DtEf = 0;
  TIdePeriodoCollection idePeriodo;
};
using TIdeADCCollection = TColecao<TIdeADCCollectionItem>;

class TInfoPerAnt {
public:
  TIdeADCCollection ideADC;
};

// A statement whose two parts are created on first use. Test infoPerApurInst() or infoPerAntInst()
// before reading a part from a const statement.
class TDMDevCollectionItem {
public:
  std::string ideDmDev;
  GRUPO_OPCIONAL(TInfoPerApur, infoPerApur, infoPerApurInst);
  GRUPO_OPCIONAL(TInfoPerAnt, infoPerAnt, infoPerAntInst);
};
using TDMDevCollection = TColecao<TDMDevCollectionItem>;

} // namespace pcesS1202

class TEvtRemunRPPS : public TeSocialEvento {
public:
  explicit TEvtRemunRPPS(IZEVeeSocial& AZEVeeSocial) : TeSocialEvento(AZEVeeSocial) {}

  TTipoEvento TipoEvento() const override { return TTipoEvento::teS1202; }
  bool LerArqIni(const std::string& AIniString) override;

  TIdeEvento3 ideEvento;
  TIdeEmpregador ideEmpregador;
  pcesS1202::TeS1202IdeTrabalhador ideTrabalhador;
  pcesS1202::TDMDevCollection dmDev;

protected:
  // The event owns ideEmpregador and lends it to the base by reference, so the reference is valid
  // only while the event lives.
  const TIdeEmpregador& EmpregadorDoEvento() const override { return ideEmpregador; }
  void GerarConteudo() override;

private:
  void GerarIdeTrabalhador(const pcesS1202::TeS1202IdeTrabalhador& trab);
  void GerarDmDev(const pcesS1202::TDMDevCollectionItem& dm);
  // GroupName is not free text: it selects the list inside each establishment and names the tags
  // written for it.
  void GerarIdeEstab(const pcesS1202::TIdeEstabCollection& lista, const std::string& GroupName);
  void GerarRemunPer(const pcesS1202::TRemunPer1202Collection& lista, const std::string& GroupName);
  void GerarIdeADC(const pcesS1202::TIdeADCCollectionItem& adc);
};

// Holds one S-1202 event inside the collection. evtRmnRPPS() returns a reference, so changes made
// through it reach the stored event.
class TS1202CollectionItem : public TEventoCollectionItem<TEvtRemunRPPS> {
public:
  using TEventoCollectionItem::TEventoCollectionItem;
  TEvtRemunRPPS& evtRmnRPPS() { return Evento(); }
};
using TS1202Collection = TEventoCollection<TS1202CollectionItem, TTipoEvento::teS1202>;
