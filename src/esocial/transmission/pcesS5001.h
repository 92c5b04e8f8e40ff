// S-5001: the contribution bases eSocial calculated for one worker and one period, read from
// the totalizer returned with the worker's payroll event.

#pragma once

#include "esocial/transmission/pcesTotalizadores.h"

namespace pcesS5001 {

// Holds the S-5001 figures as a tree of plain objects, from the event down through establishments
// and categories to single amounts. Each level owns the collection below it, and the numbers start
// at zero until TEvtBasesTrab reads a document. TS5001 owns the event, and setting its XML is what
// starts the reading.
class TInfoCpCalcCollectionItem {
public:
  std::string tpCR;
  double vrCpSeg = 0;
  double vrDescSeg = 0;
};
using TInfoCpCalcCollection = TColecao<TInfoCpCalcCollectionItem>;

class TInfoBaseCSCollectionItem {
public:
  int ind13 = 0;
  int tpValor = 0;
  double valor = 0;
};
using TInfoBaseCSCollection = TColecao<TInfoBaseCSCollectionItem>;

class TCalcTercCollectionItem {
public:
  int tpCR = 0;
  double vrCsSegTerc = 0;
  double vrDescTerc = 0;
};
using TCalcTercCollection = TColecao<TCalcTercCollectionItem>;

class TInfoCategIncidCollectionItem {
public:
  std::string matricula;
  int codCateg = 0;
  std::optional<tpIndSimples> indSimples; // empty: not in the totalizer
  TInfoBaseCSCollection InfoBaseCS;
  TCalcTercCollection CalcTerc;
};
using TInfoCategIncidCollection = TColecao<TInfoCategIncidCollectionItem>;

class TIdeEstabLotCollectionItem {
public:
  // Starts at the type's zero value, so unlike indSimples it cannot show that no code was read.
  tpTpInsc tpInsc{};
  std::string nrInsc;
  std::string codLotacao;
  TInfoCategIncidCollection InfoCategIncid;
};
using TIdeEstabLotCollection = TColecao<TIdeEstabLotCollectionItem>;

class TInfoCp {
public:
  TIdeEstabLotCollection IdeEstabLot;
};

class TEvtBasesTrab : public TEventoTotalizador {
public:
  TideTrabalhador3 IdeTrabalhador;
  TInfoCpCalcCollection InfoCpCalc;
  TInfoCp InfoCp;

protected:
  // LerXML looks for this element at level 1 and stops before LerConteudo when it is missing.
  const char* Raiz() const override { return "evtBasesTrab"; }
  void LerConteudo(TLeituraTotalizador& L) override;

private:
  void LerIdeEstabLot(TLeituraTotalizador& L, TIdeEstabLotCollectionItem& Item);
};

class TS5001 : public TTotalizador<TEvtBasesTrab, TTipoEvento::teS5001> {
public:
  // The reference points into this wrapper and is valid only while the wrapper lives.
  TEvtBasesTrab& EvtBasesTrab() { return Evento(); }
};

} // namespace pcesS5001

using pcesS5001::TS5001;
