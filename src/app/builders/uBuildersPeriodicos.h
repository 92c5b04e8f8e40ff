// The periodic events other than remuneration and payments: those sent from a record of their
// own (S-1250, S-1260, S-1270, S-1280, S-1300), and the period's S-1295, S-1298 and S-1299.

#pragma once

// From their record: rural production bought (S-1250) and sold (S-1260), non-port casual
// workers (S-1270), complementary information (S-1280) and union contributions (S-1300). From
// the payroll month: the contingency totals (S-1295), reopening (S-1298) and closing (S-1299).

#include "app/builders/uBuilder.h"

// `Registro` is the row of ES_1250, ES_1260, ES_1270, ES_1280 or ES_1300 to send.
void GeraS1250(TContextoBuilder& ctx, const TEntradaBuilder& entrada);
void GeraS1260(TContextoBuilder& ctx, const TEntradaBuilder& entrada);
void GeraS1270(TContextoBuilder& ctx, const TEntradaBuilder& entrada);
void GeraS1280(TContextoBuilder& ctx, const TEntradaBuilder& entrada);
void GeraS1300(TContextoBuilder& ctx, const TEntradaBuilder& entrada);
// No record: the payroll month, the company (DADOS) and the closing boxes of the context.
void GeraS1295(TContextoBuilder& ctx, const TEntradaBuilder& entrada);
void GeraS1298(TContextoBuilder& ctx, const TEntradaBuilder& entrada);
void GeraS1299(TContextoBuilder& ctx, const TEntradaBuilder& entrada);
