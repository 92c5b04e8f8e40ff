// S-5002: the income-tax bases eSocial calculated for one beneficiary and one period, read
// from the totalizer returned with the payment event.

#pragma once

#include "esocial/transmission/pcesTotalizadores.h"

namespace pcesS5002 {

// Holds the S-5002 result: the worker, one deduction amount and a list of tax entries, each with
// its own bases, tax amounts and foreign payment data. TEvtIrrfBenef fills these members when its
// document is read. TS5002 owns that event and gives callers access to it.
class TInfoDep {
public:
  double vrDedDep = 0;
};

class TbasesIrrfCollectionItem {
public:
  int tpValor = 0;
  double valor = 0;
};
using TbasesIrrfCollection = TColecao<TbasesIrrfCollectionItem>;

class TirrfCollectionItem {
public:
  std::string tpCR;
  double vrIrrfDesc = 0;
};
using TirrfCollection = TColecao<TirrfCollectionItem>;

class TidePgtoExt {
public:
  TIdePais idePais;
  TEndExt endExt;
};

class TInfoIrrfCollectionItem {
public:
  int CodCateg = 0;
  std::string indResBr;
  TbasesIrrfCollection basesIrrf;
  TirrfCollection irrf;
  // A plain member, not an optional: it exists for an entry without idePgtoExt too, so only its
  // contents can tell whether there was a payment abroad.
  TidePgtoExt idePgtoExt;
};
using TInfoIrrfCollection = TColecao<TInfoIrrfCollectionItem>;

class TEvtIrrfBenef : public TEventoTotalizador {
public:
  TideTrabalhador3 IdeTrabalhador;
  TInfoDep InfoDep;
  TInfoIrrfCollection InfoIrrf;

protected:
  const char* Raiz() const override { return "evtIrrfBenef"; }
  void LerConteudo(TLeituraTotalizador& L) override;
};

class TS5002 : public TTotalizador<TEvtIrrfBenef, TTipoEvento::teS5002> {
public:
  TEvtIrrfBenef& EvtirrfBenef() { return Evento(); }
};

} // namespace pcesS5002

using pcesS5002::TS5002;
