// S-2299: the end of an employment bond, with its reason, notice, alimony, the final pay
// statements, quarantine and FGTS-backed loans. Several fields depend on the reason and on
// the layout version.

#pragma once

#include "esocial/events/pcesVerbasResc.h"

#include <optional>

namespace pcesS2299 {

// Establishments of the period the statement refers to, each with its rubrics.
class TInfoPerApur {
public:
  TideEstabLotCollection ideEstabLot;
};

// One earlier period for which pay is owed, with its own establishments.
class TIdePeriodoItem {
public:
  std::string perRef;
  TideEstabLotCollection ideEstabLot;
};
using TIdePeriodoCollection = TColecao<TIdePeriodoItem>;

// The agreement or other act that gave rise to pay for earlier periods, with the periods it
// reaches. Dates start at 0, which stands for not given.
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

// Gathers the agreements of the whole statement, whichever establishment they were listed under in
// the INI text.
class TInfoPerAnt {
public:
  TIdeADCCollection ideADC;
};

class TInfoTrabIntermItem {
public:
  std::string codConv;
};
using TInfoTrabIntermCollection = TColecao<TInfoTrabIntermItem>;

// One pay statement. The current and the earlier periods are optional groups, so a statement may
// hold either one alone.
class TDMDevCollectionItem {
public:
  std::string ideDmDev;
  TInfoTrabIntermCollection infoTrabInterm;
  // The first name reaches the group and the second tells whether it exists; ask the second before
  // reading, as GerarDmDev does.
  GRUPO_OPCIONAL(TInfoPerApur, infoPerApur, infoPerApurInst);
  GRUPO_OPCIONAL(TInfoPerAnt, infoPerAnt, infoPerAntInst);
};
using TDmDevCollection = TColecao<TDMDevCollectionItem>;

class TProcCS {
public:
  std::string nrProcJud;
};

// Adds the statements and procCS to the final pay data shared with S-2399. The lawsuits are read
// through a reference to the base, so the same reader serves both events.
class TVerbasRescS2299 : public TVerbasResc {
public:
  TDmDevCollection dmDev;
  TProcCS ProcCS;
};

// One loan. In 02_04_02 the flag only filters, as an item marked "N" is skipped; in the older
// layout it is written out.
class TConsigFGTSItem {
public:
  tpSimNao idConsig{};
  std::string insConsig;
  std::string nrContr;
};
using TConsigFGTSCollection = TColecao<TConsigFGTSItem>;

// The person who takes the bond over, written for reason "34" only.
class TtransfTit {
public:
  std::string cpfSubstituto;
  TDateTime dtNascto = 0;
};

// Holds what was given, even where it does not fit the reason or the layout; the filtering is done
// when the XML is written. Reading and writing must therefore be changed together when a field is
// added.
class TInfoDeslig {
public:
  // Kept as text with its leading zero, since most tests on it compare strings such as "09".
  std::string mtvDeslig;
  TDateTime dtDeslig = 0;
  std::optional<tpSimNao> indPagtoAPI; // empty: not given, and the schema refuses it
  TDateTime dtProjFimAPI = 0;
  double percAliment = 0;
  double vrAlim = 0;
  std::optional<tpPensaoAlim> pensAlim; // empty: not given, and the schema refuses it
  std::string nrCertObito;
  std::string nrProcTrab;
  std::optional<tpCumprParcialAviso> indCumprParc; // empty: not given, and the schema refuses it
  std::string Observacao;                          // 02_04_01
  TObservacoesCollection observacoes;              // 02_04_02
  TSucessaoVinc SucessaoVinc;
  TQuarentena Quarentena;
  TConsigFGTSCollection consigFGTS;
  TInfoASO InfoASO;
  TtransfTit transfTit;
  // Written only above zero and only in 02_04_02.
  int QtdDiasInterm = 0;
  // Stays absent until the reader finds a statement, a lawsuit or a procCS number, and only then
  // is verbasResc written.
  GRUPO_OPCIONAL(TVerbasRescS2299, VerbasResc, verbasRescInst);
};

} // namespace pcesS2299

// The public groups can be filled directly or by LerArqIni, which ends by building the XML. The
// private methods each write one group from the data passed to them, and look at the event itself
// only for the layout version.
class TEvtDeslig : public TEventoVerbasResc {
public:
  explicit TEvtDeslig(IZEVeeSocial& AZEVeeSocial) : TEventoVerbasResc(AZEVeeSocial) {}

  TTipoEvento TipoEvento() const override { return TTipoEvento::teS2299; }
  bool LerArqIni(const std::string& AIniString) override;

  TIdeEvento2 IdeEvento;
  TIdeEmpregador IdeEmpregador;
  TIdeVinculo IdeVinculo;
  pcesS2299::TInfoDeslig InfoDeslig;

protected:
  const TIdeEmpregador& EmpregadorDoEvento() const override { return IdeEmpregador; }
  void GerarConteudo() override;

private:
  bool Versao02() const;
  void GerarInfoDeslig(const pcesS2299::TInfoDeslig& info);
  void GerarSucessaoVincS2299(const pcesS2299::TInfoDeslig& info);
  void GerarTransfTit(const pcesS2299::TInfoDeslig& info);
  void GerarVerbasResc(const pcesS2299::TVerbasRescS2299& verbas);
  void GerarDmDev(const pcesS2299::TDMDevCollectionItem& dmDev);
  void GerarInfoPerApur(const pcesS2299::TInfoPerApur& perApur);
  void GerarInfoPerAnt(const pcesS2299::TInfoPerAnt& perAnt);
  void GerarIdeADC(const pcesS2299::TIdeADCItem& adc);
  void GerarIdePeriodoADC(const pcesS2299::TIdePeriodoItem& periodo);
  void GerarInfoTrabInterm(const pcesS2299::TInfoTrabIntermCollection& interm);
  void GerarConsigFGTS(const pcesS2299::TConsigFGTSCollection& consig);
  void GerarProcCS(const pcesS2299::TProcCS& proc);
};

// Holds one event in a collection; EvtDeslig() returns a reference, so changes made through it
// reach the stored event.
class TS2299CollectionItem : public TEventoCollectionItem<TEvtDeslig> {
public:
  using TEventoCollectionItem::TEventoCollectionItem;
  TEvtDeslig& EvtDeslig() { return Evento(); }
};
using TS2299Collection = TEventoCollection<TS2299CollectionItem, TTipoEvento::teS2299>;
