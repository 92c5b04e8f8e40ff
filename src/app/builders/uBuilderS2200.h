// Builder of the S-2200 admission: one employee row (FUNCIONA) with the rows it points to
// (union, union entity, position, working hours, schedule days, dependants). Under
// "Exclusão" it hands the row to the exclusion builder instead.

#pragma once

#include "app/builders/uBuilder.h"
#include "esocial/core/pcesCodigosTrabalhador.h"
#include "platform/DbfRecord.h"

class TValidacoes;

void GeraS2200(TContextoBuilder& ctx, const TEntradaBuilder& entrada);

// Weekly hours of the contract: the weekly count, else a fifth of the monthly count (halves
// to even), never below 1.
int HorasSemanais(int horasSemana, int horasMes);

// The working regime (TPREGJOR) and the kind of working day (TPJORNADA) of an employee row, as
// the admission and the change of contract both send them: a blank or absent column is the
// first kind, a code the layout does not know an entry naming the column.
tpTpRegJor RegimeDeJornada(TValidacoes& v, const platform::DbfRecord& funcionario);
tpTpJornada TipoDeJornada(TValidacoes& v, const platform::DbfRecord& funcionario);

// The country of birth (PAIS_NASC, three digits) is Brazil, or none is given: only then is the
// town of birth owed.
bool NoBrasil(const std::string& pais);
