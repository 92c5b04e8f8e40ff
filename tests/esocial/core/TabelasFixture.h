// Table events filled with every group they have: data, every optional group and list, and a
// new validity. The operation decides what of it is written.

#pragma once

#include "esocial/core/pcesTabelas.h"

#include <string>

void PreencheCabecalho(TIdeEvento& ide, TIdeEmpregador& emp);

void PreencheS1010(TEvtTabRubrica& e);
void PreencheS1020(TevtTabLotacao& e);
void PreencheS1030(TEvtTabCargo& e);
void PreencheS1035(TEvtTabCarreira& e);
void PreencheS1040(TEvtTabFuncao& e);
void PreencheS1050(TEvtTabHorTur& e);
void PreencheS1060(TEvtTabAmbiente& e);
void PreencheS1070(TEvtTabProcesso& e);
void PreencheS1080(TEvtTabOperPort& e);

// Adds an event of the type to its list, filled in full, with the head and the operation.
TeSocialEventoTabela& AdicionaPreenchido(TTabelas& tabelas, TTipoEvento tipo, TModoLancamento modo);

// The group names of a table event ("infoRubrica", "ideRubrica", "dadosRubrica").
struct GruposTabela {
  std::string info;
  std::string ide;
  std::string dados;
};
GruposTabela GruposDe(TTipoEvento tipo);

inline const TTipoEvento kTiposTabela[] = {
    TTipoEvento::teS1010, TTipoEvento::teS1020, TTipoEvento::teS1030,
    TTipoEvento::teS1035, TTipoEvento::teS1040, TTipoEvento::teS1050,
    TTipoEvento::teS1060, TTipoEvento::teS1070, TTipoEvento::teS1080};
