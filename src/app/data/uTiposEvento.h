// The kinds of event the program sends, by the record kind (TIPO_REG) their staging and history
// rows carry, with what identifies one event of a kind at eSocial beyond its record. A receipt
// is rectified only by the same event: the same kind, record and key. The send records each
// event's key as the event says it, and the look-ups ask for the key of the event about to be
// built, through the same table, so that a kind is never looked up one way and recorded another.

#pragma once

#include "platform/DbfRecord.h"

#include <string>
#include <string_view>

// What tells one event of a kind from another of the same record.
enum class TChaveEvento {
  Registro,    // the record alone (a rubric's code, a periodic record's row)
  Periodo,     // the period with its indicator (the history's PERAPUR)
  Alteracao,   // the date of the change (S-2205, S-2206)
  Aviso,       // the notice or its cancellation, by its date (S-2250)
  Afastamento, // the leave's start or its end (S-2230)
  Contrato,    // the contract: its matrícula and admission date (S-2200), its matrícula (S-2299)
  Termo,       // the term's start (S-2300)
  Validade,    // the period of validity eSocial holds (the table events)
};

struct TTipoDeEvento {
  int tipoReg;
  const char* evento; // "S-2205"
  TChaveEvento chave;
  bool retificavel; // the layout has a rectification of it
};

// The kind of a record kind; null for a kind the table does not know.
const TTipoDeEvento* TipoEvento(int tipoReg);

// The key of an event as it was posted (its signed XML), for a history row of `tipoReg`;
// "" for a kind keyed by its record or its period alone.
std::string ChaveDoEnviado(int tipoReg, std::string_view xml);

// The period an event as posted carries in its ideEvento ("yyyy-mm", or "yyyy" for an annual
// one); "" for an event without one.
std::string PeriodoDoEnviado(std::string_view xml);

// Whether a history row recorded with `gravada` is the event whose key is `procurada`. A row
// an earlier version wrote has no key: a leave's was its start, a change's was made the day it
// went (`dataDaLinha`, "yyyy-mm-dd"), and any other's is taken as the record's event, as that
// version took it.
bool MesmaChave(int tipoReg, const std::string& gravada, const std::string& procurada,
                const std::string& dataDaLinha = "");

// The keys a window and a batch ask for, written as ChaveDoEnviado writes them.
std::string ChaveDeAlteracao(const std::string& data); // "yyyy-mm-dd"
std::string ChaveDeAviso(bool cancelamento, const std::string& data);
std::string ChaveDeInicioDeAfastamento(const std::string& inicio);
std::string ChaveDeFimDeAfastamento(const std::string& fim);
std::string ChaveDeContrato(const std::string& matricula, const std::string& admissao);
std::string ChaveDeTermo(const std::string& inicio);

// The keys of the event a payroll row is about to be built into, as the builders fill it.
std::string DataDaColuna(const platform::DbfRecord& r, std::string_view campo); // "yyyy-mm-dd"
std::string ChaveDoContratoDe(const platform::DbfRecord& funcionario);          // S-2200
std::string ChaveDaDemissaoDe(const platform::DbfRecord& funcionario);          // S-2299
std::string ChaveDoTermoDe(const platform::DbfRecord& semVinculo);              // S-2300
std::string ChaveDoAvisoDe(const platform::DbfRecord& aviso);                   // S-2250

// A leave's key: whether it holds the start (and which), and whether it holds the end.
bool ChaveTemInicio(const std::string& chave, const std::string& inicio);
bool ChaveTemFim(const std::string& chave, const std::string& fim);

// The period of validity a table event's key holds: "yyyy-mm" and "" (open) or "yyyy-mm".
struct TValidade {
  std::string ini, fim;
  bool operator==(const TValidade&) const = default;
};
TValidade ValidadeDaChave(const std::string& chave);
std::string ChaveDeValidade(const TValidade& v);
