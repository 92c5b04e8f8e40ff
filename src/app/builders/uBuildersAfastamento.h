// Builders of the leave (S-2230, of an employee and of a worker without bond), prior notice
// (S-2250), intermittent call (S-2260), reinstatement (S-2298) and start of a worker without
// bond (S-2300) events.

#pragma once

#include "app/builders/uBuilder.h"

// Entrada.Registro: the leave (FUNAFA).
void GeraS2230(TContextoBuilder& ctx, const TEntradaBuilder& entrada);
// Entrada.Registro: the leave of a worker without bond (AUTAFA).
void GeraS2230TSV(TContextoBuilder& ctx, const TEntradaBuilder& entrada);
// Entrada.Registro: the notice or its cancellation (FO_AVISOP).
void GeraS2250(TContextoBuilder& ctx, const TEntradaBuilder& entrada);
// Entrada.Registro: the call (ES_2260).
void GeraS2260(TContextoBuilder& ctx, const TEntradaBuilder& entrada);
// Entrada.Registro: the reinstatement (ES_2298).
void GeraS2298(TContextoBuilder& ctx, const TEntradaBuilder& entrada);
// Entrada.Registro: the worker without bond (FOCADAUT).
void GeraS2300(TContextoBuilder& ctx, const TEntradaBuilder& entrada);
