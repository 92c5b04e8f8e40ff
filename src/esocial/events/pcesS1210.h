// S-1210: every payment of income made to one beneficiary in one period: payroll
// statements, own-regime benefits, vacations, earlier periods and data of a beneficiary
// abroad. Groups below a payment exist only once they are read.

#pragma once

#include "esocial/core/pcesEventoColecao.h"

namespace pcesS1210 {

class TDeps {
public:
  double vrDedDep = 0;
};

// A common rubric that can also carry alimony. The class has no access label, yet a free function
// calls penAlim(), so the macro itself must open public access.
class TRubricasComPensaoItem : public TRubricaCollectionItem {
  GRUPO_OPCIONAL(TPensaoAlimCollection, penAlim, pensaoAlimInst);
};
using TRubricasComPensaoCollection = TColecao<TRubricasComPensaoItem>;

// One paid payroll statement. Member names don't all match their tags: indPagtoTt is written as
// indPgtoTt and retPagtoTot as retPgtoTot, so search for both spellings before renaming.
class TdetPgtoFlItem {
public:
  std::string perRef;
  std::string ideDmDev;
  tpSimNao indPagtoTt{};
  double vrLiq = 0;
  std::string nrRecArq;
  GRUPO_OPCIONAL(TRubricasComPensaoCollection, retPagtoTot, retPagtoToInst);
  // infoPgtoFlInst() reports on infoPgtoParc; the names differ, but the macro ties them together.
  GRUPO_OPCIONAL(TRubricaCollection, infoPgtoParc, infoPgtoFlInst);
};
using TdetPgtoFlCollection = TColecao<TdetPgtoFlItem>;

// Counterpart of TdetPgtoFlItem for own-regime benefits. It uses plain rubrics in both lists and
// occurs at most once per payment, so it has no collection type.
class TDetPgtoBenPr {
public:
  std::string perRef;
  std::string ideDmDev;
  tpSimNao indPgtoTt{};
  double vrLiq = 0;
  GRUPO_OPCIONAL(TRubricaCollection, retPgtoTot, retPgtoTotInst);
  GRUPO_OPCIONAL(TRubricaCollection, infoPgtoParc, infoPgtoParcInst);
};

class TDetPgtoFerItem {
public:
  int codCateg = 0;
  // Kept for both schema versions, but written only under 02_04_02.
  std::string matricula;
  TDate dtIniGoz = 0;
  int qtDias = 0;
  double vrLiq = 0;
  TRubricasComPensaoCollection detRubrFer;
};
using TDetPgtoFerCollection = TColecao<TDetPgtoFerItem>;

class TInfoPgtoAntItem {
public:
  tpCodIncIRRF tpBcIRRF{};
  double vrBcIRRF = 0;
};
using TInfoPgtoAntCollection = TColecao<TInfoPgtoAntItem>;

// Amounts of earlier periods for one category. The inner list is a plain member and so exists even
// when it is empty.
class TDetPgtoAntItem {
public:
  int codCateg = 0;
  TInfoPgtoAntCollection infoPgtoAnt;
};
using TDetPgtoAntCollection = TColecao<TDetPgtoAntItem>;

// Country and address of a beneficiary abroad. Its presence alone doesn't get it written: the
// payment must also have IndResBr equal to tpNao.
class TPgtoExt {
public:
  TIdePais idePais;
  TEndExt endExt;
};

// One payment with its possible detail groups. TpPgto and the groups are independent data, and
// nothing in this type keeps them consistent; the writer checks the type only for detPgtoFl.
class TInfoPgtoItem {
public:
  TDate DtPgto = 0;
  tpSimNao IndResBr{};
  tpTpPgto TpPgto{};
  GRUPO_OPCIONAL(TdetPgtoFlCollection, detPgtoFl, detPgtoFlInst);
  GRUPO_OPCIONAL(TDetPgtoBenPr, detPgtoBenPr, detPgtoBenPrInst);
  GRUPO_OPCIONAL(TDetPgtoFerCollection, detPgtoFer, detPgtoFerInst);
  GRUPO_OPCIONAL(TDetPgtoAntCollection, detPgtoAnt, detPgtoAntInst);
  // The Inst test is named detidePgtoExtInst, unlike the accessor IdePgtoExt that it belongs to.
  GRUPO_OPCIONAL(TPgtoExt, IdePgtoExt, detidePgtoExtInst);
};
using TInfoPgtoCollection = TColecao<TInfoPgtoItem>;

// Root of the event's data. The payments are a plain list that may be empty, whereas deps exists
// only after its first use.
class TIdeBenef {
public:
  std::string CpfBenef;
  TInfoPgtoCollection InfoPgto;
  GRUPO_OPCIONAL(TDeps, deps, depsInst);
};

} // namespace pcesS1210

class TEvtPgtos : public TeSocialEvento {
public:
  explicit TEvtPgtos(IZEVeeSocial& AZEVeeSocial) : TeSocialEvento(AZEVeeSocial) {}

  TTipoEvento TipoEvento() const override { return TTipoEvento::teS1210; }
  bool LerArqIni(const std::string& AIniString) override;

  TIdeEvento3 IdeEvento;
  TIdeEmpregador IdeEmpregador;
  pcesS1210::TIdeBenef IdeBenef;

protected:
  // Here the field is spelled IdeEmpregador, with a capital; the override hides that difference
  // from the base.
  const TIdeEmpregador& EmpregadorDoEvento() const override { return IdeEmpregador; }
  void GerarConteudo() override;

private:
  void GerarIdeBenef(const pcesS1210::TIdeBenef& benef);
  void GerarInfoPgto(const pcesS1210::TInfoPgtoItem& pgto);
  void GerarDetPgtoFl(const pcesS1210::TdetPgtoFlItem& det);
  // Separate from the common GerarRubricas because the matricula of a partial payment depends on
  // the schema version.
  void GerarInfoPgtoParcFl(const TRubricaCollection& lista);
  void GerarRubricasComPensao(const pcesS1210::TRubricasComPensaoCollection& lista,
                              const std::string& GroupName);
  void GerarDetPgtoBenPr(const pcesS1210::TDetPgtoBenPr& det);
  void GerarDetPgtoFer(const pcesS1210::TDetPgtoFerItem& fer);
  void GerarDetPgtoAnt(const pcesS1210::TDetPgtoAntItem& ant);
  void GerarIdePgtoExt(const pcesS1210::TPgtoExt& ext);
};

// Ties one S-1210 event to its collection; the type given to the collection below must stay the
// one that TipoEvento() returns.
class TS1210CollectionItem : public TEventoCollectionItem<TEvtPgtos> {
public:
  using TEventoCollectionItem::TEventoCollectionItem;
  TEvtPgtos& evtPgtos() { return Evento(); }
};
using TS1210Collection = TEventoCollection<TS1210CollectionItem, TTipoEvento::teS1210>;
