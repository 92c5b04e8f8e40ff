// S-5012: the income tax the employer withheld in one period, consolidated by eSocial and
// returned with the event that closed the period.

#pragma once

#include "esocial/transmission/pcesTotalizadores.h"

namespace pcesS5012 {

class TInfoCRContribCollectionItem {
public:
  std::string tpCR;
  double vrCR = 0;
};
using TInfoCRContribCollection = TColecao<TInfoCRContribCollectionItem>;

class TInfoIRRF {
public:
  std::string nrRecArqBase;
  int indExistInfo = 0;
  TInfoCRContribCollection InfoCRContrib;
};

class TEvtIrrf : public TEventoTotalizador {
public:
  TInfoIRRF InfoIRRF;

protected:
  const char* Raiz() const override { return "evtIrrf"; }
  void LerConteudo(TLeituraTotalizador& L) override;
};

class TS5012 : public TTotalizador<TEvtIrrf, TTipoEvento::teS5012> {
public:
  TEvtIrrf& EvtIrrf() { return Evento(); }
};

} // namespace pcesS5012

using pcesS5012::TS5012;
