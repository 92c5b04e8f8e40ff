// Builders of an employee's preliminary registration (S-2190), registration change (S-2205)
// and contract change (S-2206), of the exclusion (S-3000), and the steps worker builders share.

#pragma once

// The S-3000 is what every worker builder sends instead of its own event when "Exclusão" is
// chosen.

#include "app/builders/uBuilder.h"
#include "platform/DbfRecord.h"

#include <string>
#include <string_view>

class TContextoBuilder;
class TIdeVinculo;
class TInfoDeficiencia;

// Entrada.Registro: the employee (FUNCIONA).
void GeraS2190(TContextoBuilder& ctx, const TEntradaBuilder& entrada);
void GeraS2205(TContextoBuilder& ctx, const TEntradaBuilder& entrada);
void GeraS2206(TContextoBuilder& ctx, const TEntradaBuilder& entrada);
// The exclusion of the event type chosen in ctx.cbEvento, whose receipt is ctx.edRetificador.
// Entrada.Chave: the key of the staging row the calling builder registered (its sequence);
// without one, CODIGO_FUN of Entrada.Registro when that row has the column.
void GeraS3000(TContextoBuilder& ctx, const TEntradaBuilder& entrada);

// --- steps the worker builders share

// Record kind, header of the entries, progress line and staging row.
void RegistraEventoTrabalhador(TContextoBuilder& ctx, int tipoReg, const std::string& codigo,
                               const std::string& descricao, const std::string& tipo,
                               const std::string& registro);
// Under "Exclusão": the S-3000 for the record whose staging key is `registro`, and true (the
// builder then ends).
bool ConstroiExclusaoSeEscolhida(TContextoBuilder& ctx, const TEntradaBuilder& entrada,
                                 const std::string& registro);
// The employee of a payroll row, located by its code; a blank row of FUNCIONA and the entry
// "Funcionário não Cadastrado" when there is none, so nothing of another worker is sent.
platform::DbfRecord LocalizaFuncionario(TContextoBuilder& ctx, const std::string& codigo);
// cpfTrab, nisTrab and matricula of the employee; each one missing is an entry (an employee
// not found has its own).
// The worker's disability flags and remark, as admission and registration change read them.
void PreencheDeficiencia(TInfoDeficiencia& def, const platform::DbfRecord& f);
void PreencheIdeVinculo(TContextoBuilder& ctx, TIdeVinculo& ide,
                        const platform::DbfRecord& funcionario);
// The text without ".", ":", ",", "/", "-" and blanks.
std::string SemSeparadores(std::string_view texto);
// The event's sequence number from a record key; 0 for a key that is no number.
int SequencialDaChave(const std::string& chave);
