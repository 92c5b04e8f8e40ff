// The one shape of every builder, and where each event is built: a builder fills one event
// from the payroll row located for it and adds it to the component through the context.

#pragma once

// Where each event is built: event, builder function, unit (a .h/.cpp pair in this folder).
//   S-1000  GeraS1000; GeraS1000Remocao (the removal form)     uBuildersTabelas
//   S-1005  GeraS1005                                          uBuildersTabelas
//   S-1010  GeraS1010                                          uBuildersTabelas
//   S-1020  GeraS1020                                          uBuildersTabelas
//   S-1030  GeraS1030                                          uBuildersTabelas
//   S-1050  GeraS1050                                          uBuildersTabelas
//   S-1070  GeraS1070                                          uBuildersTabelas
//   S-1200  GeraS1200; GeraS1200TSV (a payment of FOAUTONO)    uBuildersFolha
//   S-1202  GeraS1202 (builds nothing; no line of the table)   uBuildersFolha
//   S-1207  GeraS1207 (builds nothing; no line of the table)   uBuildersFolha
//   S-1210  GeraS1210                                          uBuildersFolha
//   S-1250  GeraS1250                                          uBuildersPeriodicos
//   S-1260  GeraS1260                                          uBuildersPeriodicos
//   S-1270  GeraS1270                                          uBuildersPeriodicos
//   S-1280  GeraS1280                                          uBuildersPeriodicos
//   S-1295  GeraS1295                                          uBuildersPeriodicos
//   S-1298  GeraS1298                                          uBuildersPeriodicos
//   S-1299  GeraS1299                                          uBuildersPeriodicos
//   S-1300  GeraS1300                                          uBuildersPeriodicos
//   S-2190  GeraS2190                                          uBuildersTrabalhador
//   S-2200  GeraS2200                                          uBuilderS2200
//   S-2205  GeraS2205                                          uBuildersTrabalhador
//   S-2206  GeraS2206                                          uBuildersTrabalhador
//   S-2230  GeraS2230 (FUNAFA); GeraS2230TSV (AUTAFA)          uBuildersAfastamento
//   S-2250  GeraS2250                                          uBuildersAfastamento
//   S-2260  GeraS2260                                          uBuildersAfastamento
//   S-2298  GeraS2298                                          uBuildersAfastamento
//   S-2299  GeraS2299                                          uBuilderS2299
//   S-2300  GeraS2300                                          uBuildersAfastamento
//   S-3000  GeraS3000 (sent instead under "Exclusão")          uBuildersTrabalhador
// The dispatcher reaches them through its one table (app/dispatch/uTabelaEventos.cpp).

// The row is located by the dispatcher, the batch mode or the individual mode. The builder
// registers its staging row; data problems become validation entries of the context, and a
// value that cannot be converted raises.

#include "platform/DbfQuery.h"
#include "platform/DbfRecord.h"

#include <string>

class TContextoBuilder;

struct TEntradaBuilder {
  // The located row: the employee, rubric, section, leave... the builder sends.
  const platform::DbfRecord* Registro = nullptr;
  // The rows a builder consumes after it (the payroll rows of one CPF), when there are any.
  const platform::DbfRowSet* Linhas = nullptr;
  // A key the caller passes besides the row (the CODTRAB of an S-1200).
  std::string Chave;
};

using TBuilder = void (*)(TContextoBuilder& ctx, const TEntradaBuilder& entrada);
