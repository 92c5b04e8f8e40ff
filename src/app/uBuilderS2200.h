#pragma once

// Builder of the S-2200 admission: one employee row (FUNCIONA) with the rows it points to
// (union, union entity, position, working hours, schedule days, dependants). Under
// "Exclusão" it hands the row to the exclusion builder instead.

#include "app/uBuilder.h"

void GeraS2200(TContextoBuilder& ctx, const TEntradaBuilder& entrada);

// Weekly hours of the contract: the weekly count, else a fifth of the monthly count (halves
// to even), never below 1.
int HorasSemanais(int horasSemana, int horasMes);
