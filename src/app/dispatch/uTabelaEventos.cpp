// The program's builders, one line each, in the order the dispatcher examines their boxes, and
// the lookup of a line by its box or by a shortcut code.

#include "app/dispatch/uTabelaEventos.h"

#include "app/builders/uBuilderS2200.h"
#include "app/builders/uBuilderS2299.h"
#include "app/builders/uBuildersAfastamento.h"
#include "app/builders/uBuildersFolha.h"
#include "app/builders/uBuildersPeriodicos.h"
#include "app/builders/uBuildersTabelas.h"
#include "app/builders/uBuildersTrabalhador.h"

#include <algorithm>

namespace {

using P = TPercurso;

// clang-format off
constexpr TLinhaEvento kTabela[] = {
  // box               event     builder           kind TSV  table       folder     key           walk             limit ends shortcuts   group
  {"cbS1000",         "S-1000", GeraS1000,        56,  0,   "ES_1000",  "",        "NO_REG",     P::NaoEnviados,  0,  false, {25},         0},
  // The S-1000 removal form, built instead of the S-1000 while "Excluir S1000" is ticked.
  {"chkS1000Excluir", "S-1000", GeraS1000Remocao, 56,  0,   "ES_1000",  "",        "NO_REG",     P::NaoEnviados,  0,  false, {},           -1},
  {"cbS1005",         "S-1005", GeraS1005,        57,  0,   "ES_1005",  "",        "NO_REG",     P::NaoEnviados,  0,  false, {6},          -1},
  {"cbS1010",         "S-1010", GeraS1010,        49,  0,   "EVENTOS",  "ARQ_EVE", "CODIGO_EVE", P::Rubricas,     48, true,  {7},          -1},
  {"cbS1020",         "S-1020", GeraS1020,        47,  0,   "ES_1020",  "",        "NO_REG",     P::NaoEnviados,  0,  false, {5},          -1},
  {"cbS1030",         "S-1030", GeraS1030,        48,  0,   "FUNCAO",   "ARQ_FUN", "COD_FUNC",   P::Funcoes,      50, true,  {4},          -1},
  {"cbS1050",         "S-1050", GeraS1050,        50,  0,   "FOTABESC", "ARQ_HOR", "COD_ESC",    P::SemRecibo,    0,  true,  {9},          -1},
  {"cbS1070",         "S-1070", GeraS1070,        55,  0,   "ES_PROCJ", "",        "COD_REG",    P::NaoEnviados,  0,  true,  {10},         -1},
  {"cbS1200",         "S-1200", GeraS1200,        52,  65,  "ES1200",   "",        "CODTRAB",    P::Folha,        49, true,  {26, 46},     2},
  {"cbS1210",         "S-1210", GeraS1210,        53,  66,  "ES1210",   "",        "CODTRAB",    P::Folha,        49, true,  {27, 47},     2},
  {"cbS1295",         "S-1295", GeraS1295,        0,   0,   "",         "",        "",           P::Posicionado,  0,  false, {},           -1},
  {"cbS1298",         "S-1298", GeraS1298,        0,   0,   "",         "",        "",           P::Posicionado,  0,  false, {},           -1},
  {"cbS1299",         "S-1299", GeraS1299,        0,   0,   "",         "",        "",           P::Posicionado,  0,  false, {},           -1},
  {"cbS2200",         "S-2200", GeraS2200,        51,  0,   "FUNCIONA", "",        "CODIGO_FUN", P::Posicionado,  0,  true,  {8},          1},
  {"cbS2300",         "S-2300", GeraS2300,        61,  0,   "FOCADAUT", "",        "CODCAD_AUT", P::Posicionado,  0,  true,  {28},         1},
  {"c_Lote_2230",     "S-2230", GeraS2230,        64,  0,   "FUNAFA",   "",        "CODIGO_AFA", P::Posicionado,  0,  true,  {23},         1},
  {"",                "S-2230", GeraS2230TSV,     0,   0,   "AUTAFA",   "",        "",           P::Posicionado,  0,  true,  {36},         1},
  {"",                "S-2205", GeraS2205,        0,   0,   "FUNCIONA", "",        "CODIGO_FUN", P::Posicionado,  0,  true,  {18},         1},
  {"",                "S-2190", GeraS2190,        0,   0,   "FUNCIONA", "",        "CODIGO_FUN", P::Posicionado,  0,  true,  {20},         1},
  {"",                "S-2206", GeraS2206,        0,   0,   "FUNCIONA", "",        "CODIGO_FUN", P::Posicionado,  0,  true,  {21},         1},
  {"",                "S-2250", GeraS2250,        0,   0,   "FO_AVISOP","",        "",           P::Posicionado,  0,  true,  {22},         1},
  {"",                "S-2299", GeraS2299,        0,   0,   "FORECISA", "",        "CODFUN_REC", P::Posicionado,  0,  true,  {24},         1},
  {"",                "S-2260", GeraS2260,        0,   0,   "ES_2260",  "",        "",           P::Posicionado,  0,  true,  {31},         -1},
  {"",                "S-2298", GeraS2298,        0,   0,   "ES_2298",  "",        "",           P::Posicionado,  0,  true,  {32},         -1},
  {"",                "S-1270", GeraS1270,        0,   0,   "ES_1270",  "",        "",           P::Posicionado,  0,  true,  {37},         2},
  {"",                "S-1280", GeraS1280,        0,   0,   "ES_1280",  "",        "",           P::Posicionado,  0,  true,  {38},         2},
  {"",                "S-1300", GeraS1300,        0,   0,   "ES_1300",  "",        "",           P::Posicionado,  0,  true,  {39},         2},
  {"",                "S-1250", GeraS1250,        0,   0,   "ES_1250",  "",        "",           P::Posicionado,  0,  true,  {40},         2},
  {"",                "S-1260", GeraS1260,        0,   0,   "ES_1260",  "",        "",           P::Posicionado,  0,  true,  {41},         2},
  {"",                "S-1200", GeraS1200TSV,     65,  0,   "FOAUTONO", "",        "CODIGO_AUT", P::Posicionado,  0,  true,  {29},         2},
};
// clang-format on

} // namespace

// The span points at the constant array above, which lives as long as the program, so a caller may
// keep it without copying. The order of the lines is part of the behaviour: both lookups below
// return the first match.
std::span<const TLinhaEvento> TabelaEventos() {
  return kTabela;
}

// Finds a line by its box name with a linear scan. Lines that only the individual mode builds have
// no box to be found by and are reached through LinhaDoAtalho.
const TLinhaEvento* LinhaDaCaixa(std::span<const TLinhaEvento> tabela, std::string_view caixa) {
  // The string_view on the left makes this compare characters, not pointers. Case counts:
  // "cbS1010" finds its line, "CBS1010" finds none.
  const auto it = std::find_if(tabela.begin(), tabela.end(),
                               [&](const TLinhaEvento& l) { return caixa == l.Caixa; });
  // The result points into the caller's table and is not a copy, so it stays valid only while that
  // table does.
  return it == tabela.end() ? nullptr : &*it;
}

// Searches by shortcut code and not by event, because two lines may build the same event: 26 and
// 46 both give the S-1200 of the monthly walk, while 29 gives the S-1200 built by GeraS1200TSV.
const TLinhaEvento* LinhaDoAtalho(std::span<const TLinhaEvento> tabela, int atalho) {
  // Zero fills the unused places of Atalhos. Without this test, code 0 would match the first line
  // with a free place, the S-1000, whose {25} is stored as 25, 0, 0.
  if (atalho == 0)
    return nullptr;
  const auto it = std::find_if(tabela.begin(), tabela.end(), [&](const TLinhaEvento& l) {
    // All three places are compared, so a line answers to each of its codes. A code listed on two
    // lines would reach only the earlier one.
    return std::find(std::begin(l.Atalhos), std::end(l.Atalhos), atalho) != std::end(l.Atalhos);
  });
  return it == tabela.end() ? nullptr : &*it;
}

// eSocial numbers its events by group: S-10xx are the employer tables, S-12xx and S-13xx the
// periodic events, the rest (S-2xxx, S-3000) the non-periodic ones.
int GrupoDoEvento(std::string_view evento) {
  // Groups count from 1 here, while GrupoDoAtalho in the table counts from 0: S-1200 is 3 here and
  // 2 there. Mixing the two scales would shift an event to the neighbouring group.
  if (evento.starts_with("S-10"))
    return 1;
  // Both prefixes are needed: S-1299 matches the first and S-1300 the second.
  if (evento.starts_with("S-12") || evento.starts_with("S-13"))
    return 3;
  // S-2200 and S-3000 end here, and so does a text that matches no prefix, since no error is
  // raised for an unknown event.
  return 2;
}

// The returned pointer refers to a string literal, so the caller neither frees it nor needs to
// copy it.
const char* NomeDoGrupo(int grupo) {
  // The order follows the numbers GrupoDoEvento returns, so a change to one requires the same
  // change to the other.
  constexpr const char* kNomes[] = {"Iniciais ou Tabelas", "Não periódicos", "Periódicos"};
  // Clamping keeps the index inside the array: 0 gives the first name and 7 the third. The
  // subtraction turns the group, counted from 1, into an array index.
  return kNomes[std::clamp(grupo, 1, 3) - 1];
}
