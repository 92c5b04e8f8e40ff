// The one table through which the dispatcher knows the builders: a builder joins the program
// with one line of it.

#pragma once

// For each builder: the event box that asks for it, the record kind its history is kept under,
// the table it walks, how it walks it and how many events of it one batch may hold.

#include "app/builders/uBuilder.h"

#include <span>
#include <string_view>

// How the dispatcher finds the records of a ticked box.
enum class TPercurso {
  Posicionado, // one event for the row the caller positioned (or none: a period event)
  NaoEnviados, // every row of the table, from its first, whose CDES_REG is 0
  SemRecibo,   // every row of the table, from its first, without a receipted history row
  Rubricas,    // payroll rubrics from the current row on, skipping STATUS_EVE "N"
  Funcoes,     // job positions from the current row on, with a code and a name
  Folha        // the month's CPFs of the payroll table, one event per worker
};

struct TLinhaEvento {
  // The event box; "" when only the individual mode builds it; "chkS1000Excluir" for the
  // employer's removal form, built by the S-1000 box while that box is ticked.
  const char* Caixa;
  const char* Evento; // "S-1000"
  TBuilder Builder;   // nullptr while the builder is not part of the program
  int TipoReg;        // record kind (of an employee, for the payroll events)
  int TipoRegTSV;     // payroll events: record kind of a worker without bond
  const char* Tabela; // the table walked (or positioned)
  const char* Pasta;  // the DADOS flag naming the table's folder; "" for the company folder
  const char* Chave;  // its key field, as the history keeps it
  TPercurso Percurso;
  int Limite;        // events per batch; 0: no limit
  bool Encerra;      // the dispatcher ends after this box's block
  int Atalhos[3];    // shortcut codes of the individual mode that build it (0: none)
  int GrupoDoAtalho; // group the individual mode sets first; -1 keeps it
};

// The program's table, in the order the dispatcher examines the boxes.
std::span<const TLinhaEvento> TabelaEventos();

// The line of a box, or of a shortcut code; nullptr when there is none.
const TLinhaEvento* LinhaDaCaixa(std::span<const TLinhaEvento> tabela, std::string_view caixa);
const TLinhaEvento* LinhaDoAtalho(std::span<const TLinhaEvento> tabela, int atalho);

// The eSocial batch group of an event ("S-1000"): 1 employer tables, 2 non-periodic events
// (the exclusion S-3000 among them), 3 periodic events. A batch carries one group only.
int GrupoDoEvento(std::string_view evento);
// The group as the window's "Grupo" choice names it ("Periódicos").
const char* NomeDoGrupo(int grupo);
