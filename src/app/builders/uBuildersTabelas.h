// Builders of the employer-table events: each turns the row located for it (entrada.Registro)
// into one event of the component, with the operation chosen on the window (inclusion,
// alteration, exclusion of the table entry) and the validity the row gives.

#pragma once

#include "app/builders/uBuilder.h"

// S-1000 from an ES_1000 row; the batch keeps only the last one built.
void GeraS1000(TContextoBuilder& ctx, const TEntradaBuilder& entrada);
// S-1000 in its removal form ("Excluir S1000"): in restricted production it asks the service
// to remove the employer from that environment's base, and the operation goes back to
// inclusion for the events built after it.
void GeraS1000Remocao(TContextoBuilder& ctx, const TEntradaBuilder& entrada);
// S-1005 from an ES_1005 row.
void GeraS1005(TContextoBuilder& ctx, const TEntradaBuilder& entrada);
// S-1010 from an EVENTOS row.
void GeraS1010(TContextoBuilder& ctx, const TEntradaBuilder& entrada);
// S-1020 from an ES_1020 row.
void GeraS1020(TContextoBuilder& ctx, const TEntradaBuilder& entrada);
// S-1030 from a FUNCAO row.
void GeraS1030(TContextoBuilder& ctx, const TEntradaBuilder& entrada);
// S-1050 from a FOTABESC row.
void GeraS1050(TContextoBuilder& ctx, const TEntradaBuilder& entrada);
// S-1070 from an ES_PROCJ row.
void GeraS1070(TContextoBuilder& ctx, const TEntradaBuilder& entrada);
