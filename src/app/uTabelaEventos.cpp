/*
 * Maps what the operator picks, a check box or a shortcut number, to one row of a constant table
 * that says which event it stands for and which table, key and walk go with it. LinhaDaCaixa and
 * LinhaDoAtalho search the span they are given from the top and return a pointer to the first
 * match, or null; TabelaEventos supplies the built-in rows. The event code is no key: S-1000 and
 * S-2230 each fill two rows, told apart by box and shortcut. Rows without a box are reached by
 * shortcut only.
 */
#include "app/uTabelaEventos.h"

#include <algorithm>

namespace {

using P = TPercurso;

// clang-format off
constexpr TLinhaEvento kTabela[] = {
  // box               event     builder           kind TSV  table       folder     key           walk             limit ends shortcuts   group
  {"cbS1000",         "S-1000", nullptr,          56,  0,   "ES_1000",  "",        "NO_REG",     P::NaoEnviados,  0,  false, {25},         0},
  // The S-1000 removal form, built instead of the S-1000 while "Excluir S1000" is ticked.
  {"chkS1000Excluir", "S-1000", nullptr,          56,  0,   "ES_1000",  "",        "NO_REG",     P::NaoEnviados,  0,  false, {},           -1},
  {"cbS1005",         "S-1005", nullptr,          57,  0,   "ES_1005",  "",        "NO_REG",     P::NaoEnviados,  0,  false, {6},          -1},
  {"cbS1010",         "S-1010", nullptr,          49,  0,   "EVENTOS",  "ARQ_EVE", "CODIGO_EVE", P::Rubricas,     48, true,  {7},          -1},
  {"cbS1020",         "S-1020", nullptr,          47,  0,   "ES_1020",  "",        "NO_REG",     P::NaoEnviados,  0,  false, {5},          -1},
  {"cbS1030",         "S-1030", nullptr,          48,  0,   "FUNCAO",   "ARQ_FUN", "COD_FUNC",   P::Funcoes,      50, true,  {4},          -1},
  {"cbS1050",         "S-1050", nullptr,          50,  0,   "FOTABESC", "ARQ_HOR", "COD_ESC",    P::SemRecibo,    0,  true,  {9},          -1},
  {"cbS1070",         "S-1070", nullptr,          55,  0,   "ES_PROCJ", "",        "COD_REG",    P::NaoEnviados,  0,  true,  {10},         -1},
  {"cbS1200",         "S-1200", nullptr,          52,  65,  "ES1200",   "",        "CODTRAB",    P::Folha,        49, true,  {26, 46, 29}, 2},
  {"cbS1210",         "S-1210", nullptr,          53,  66,  "ES1210",   "",        "CODTRAB",    P::Folha,        49, true,  {27, 47},     2},
  {"cbS1295",         "S-1295", nullptr,          0,   0,   "",         "",        "",           P::Posicionado,  0,  false, {},           -1},
  {"cbS1298",         "S-1298", nullptr,          0,   0,   "",         "",        "",           P::Posicionado,  0,  false, {},           -1},
  {"cbS1299",         "S-1299", nullptr,          0,   0,   "",         "",        "",           P::Posicionado,  0,  false, {},           -1},
  {"cbS2200",         "S-2200", nullptr,          51,  0,   "FUNCIONA", "",        "CODIGO_FUN", P::Posicionado,  0,  true,  {8},          1},
  {"cbS2300",         "S-2300", nullptr,          61,  0,   "FOCADAUT", "",        "CODCAD_AUT", P::Posicionado,  0,  true,  {28},         1},
  {"c_Lote_2230",     "S-2230", nullptr,          64,  0,   "FUNAFA",   "",        "CODIGO_AFA", P::Posicionado,  0,  true,  {23},         1},
  {"",                "S-2230", nullptr,          0,   0,   "AUTAFA",   "",        "",           P::Posicionado,  0,  true,  {36},         1},
  {"",                "S-2205", nullptr,          0,   0,   "FUNCIONA", "",        "CODIGO_FUN", P::Posicionado,  0,  true,  {18},         1},
  {"",                "S-2190", nullptr,          0,   0,   "FUNCIONA", "",        "CODIGO_FUN", P::Posicionado,  0,  true,  {20},         1},
  {"",                "S-2206", nullptr,          0,   0,   "FUNCIONA", "",        "CODIGO_FUN", P::Posicionado,  0,  true,  {21},         1},
  {"",                "S-2250", nullptr,          0,   0,   "FO_AVISOP","",        "",           P::Posicionado,  0,  true,  {22},         1},
  {"",                "S-2299", nullptr,          0,   0,   "FORECISA", "",        "CODFUN_REC", P::Posicionado,  0,  true,  {24},         1},
  {"",                "S-2260", nullptr,          0,   0,   "ES_2260",  "",        "",           P::Posicionado,  0,  true,  {31},         -1},
  {"",                "S-2298", nullptr,          0,   0,   "ES_2298",  "",        "",           P::Posicionado,  0,  true,  {32},         -1},
  {"",                "S-1270", nullptr,          0,   0,   "ES_1270",  "",        "",           P::Posicionado,  0,  true,  {37},         2},
  {"",                "S-1280", nullptr,          0,   0,   "ES_1280",  "",        "",           P::Posicionado,  0,  true,  {38},         2},
  {"",                "S-1300", nullptr,          0,   0,   "ES_1300",  "",        "",           P::Posicionado,  0,  true,  {39},         2},
  {"",                "S-1250", nullptr,          0,   0,   "ES_1250",  "",        "",           P::Posicionado,  0,  true,  {40},         2},
  {"",                "S-1260", nullptr,          0,   0,   "ES_1260",  "",        "",           P::Posicionado,  0,  true,  {41},         2},
};
// clang-format on

} // namespace

// The span is a view of static storage and copies nothing, so pointers into it stay valid for the
// whole run.
std::span<const TLinhaEvento> TabelaEventos() {
  return kTabela;
}

// The whole name is compared, case included: "cbS1010" finds the S-1010 row, "cbs1010" gives null.
// Callers need a non-empty name, since rows without a box hold "" and the first of them, S-2230 on
// AUTAFA, would match.
const TLinhaEvento* LinhaDaCaixa(std::span<const TLinhaEvento> tabela, std::string_view caixa) {
  const auto it = std::find_if(tabela.begin(), tabela.end(),
                               [&](const TLinhaEvento& l) { return caixa == l.Caixa; });
  // The pointer refers to the caller's table, not to a copy, so it lasts only as long as the array
  // behind the span.
  return it == tabela.end() ? nullptr : &*it;
}

const TLinhaEvento* LinhaDoAtalho(std::span<const TLinhaEvento> tabela, int atalho) {
  // Rows with fewer shortcuts than the array holds are padded with zeros, so 0 marks an unused
  // slot. Without this test a search for 0 would stop at the first row, whose list {25} leaves
  // slots unused.
  if (atalho == 0)
    return nullptr;
  // A row's slots are all tried before the next row. For 46 the rows from S-1000 to S-1070 fail,
  // then {26, 46, 29} matches in its second slot and the S-1200 row is returned. No number stands
  // in two rows here; if one did, the upper row would win.
  const auto it = std::find_if(tabela.begin(), tabela.end(), [&](const TLinhaEvento& l) {
    return std::find(std::begin(l.Atalhos), std::end(l.Atalhos), atalho) != std::end(l.Atalhos);
  });
  return it == tabela.end() ? nullptr : &*it;
}
