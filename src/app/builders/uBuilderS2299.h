// Builder of the dismissal (S-2299) from the payroll's termination record: the dismissal data,
// and for dismissals from the start of the periodic events on, the final pay's rubrics and the
// health plan they hold.

#pragma once

// The final pay's rubrics: the fixed value columns, the columns whose rubric stands in the row,
// and the movement rows.

#include "app/builders/uBuilder.h"

// Entrada.Registro: the termination (FORECISA).
void GeraS2299(TContextoBuilder& ctx, const TEntradaBuilder& entrada);
