// Payroll builders: a worker's remuneration of the month (S-1200) and the payments made to a
// beneficiary (S-1210), from the payroll product's tables ES1200 and ES1210 and their details.

#pragma once

// One event per worker: the rows handed over are all statements or payments of that worker's
// month.

#include "app/builders/uBuilder.h"

// S-1200 of a worker: `Linhas` holds the worker query's ES1200 rows (from its current row on;
// only those of the first row's kind of worker are taken), `Chave` the worker code CODTRAB,
// `Registro` (optional) the worker located for it in FUNCIONA or FOCADAUT.
void GeraS1200(TContextoBuilder& ctx, const TEntradaBuilder& entrada);
// S-1200 of a worker without bond paid through FOAUTONO: `Registro` is the FOAUTONO row.
void GeraS1200TSV(TContextoBuilder& ctx, const TEntradaBuilder& entrada);
// S-1210 of a beneficiary: `Linhas` holds the ES1210 rows of the CPF, from the current one on.
void GeraS1210(TContextoBuilder& ctx, const TEntradaBuilder& entrada);
// These events are not produced.
void GeraS1202(TContextoBuilder& ctx, const TEntradaBuilder& entrada);
void GeraS1207(TContextoBuilder& ctx, const TEntradaBuilder& entrada);
