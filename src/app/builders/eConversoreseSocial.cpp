// The converters' table: for each one the payroll codes it knows, the eSocial code each gives,
// and the entry and fallback for a code it does not know.

#include "app/builders/eConversoreseSocial.h"

#include "app/builders/eValidacoes.h"
#include "app/common/eFuncoeseSocial.h"
#include "platform/FormatSettings.h"
#include "platform/Utf8.h"

#include <array>
#include <cstdio>

namespace {

// How a converter reads its input before the lookup.
enum class TEntrada {
  Texto,        // as read
  Aparado,      // trimmed
  BrancoPadrao, // blank gives the fallback without an entry
  Dia,          // blank is an entry without detail; else a number written with two digits
};

// `codigos` lists the recognised payroll codes, blank-separated; "a:b" means payroll code a
// gives eSocial code b, a lone code gives itself. An empty label: no entry.
struct TConversao {
  // Must equal the line's position in the table, because lookups go by the enum's numeric value
  // and never search for the converter.
  TConversor conversor;
  std::string_view nome;
  TEntrada entrada;
  // Exactly one blank goes between items, since Procura cuts at each single blank. Keys are
  // compared character by character, so "1" and "01" are different payroll codes.
  std::string_view codigos;
  std::string_view rotulo;
  // Already an eSocial code: it is returned as it stands and does not pass through `codigos`. For
  // BuscaRacaCor an unknown "7" gives "6", the same result as payroll code 9.
  std::string_view padrao;
  // These two texts go around the unknown key in the entry's detail; when both are empty the
  // detail is the key alone.
  std::string_view antesDoDetalhe = {};
  std::string_view depoisDoDetalhe = {};
};

using C = TConversor;
using E = TEntrada;

// Adjacent literals join into one string, so a list continued on the next line needs its blank
// before the closing quote, or two codes would merge into one. A line too many does not compile; a
// line too few leaves a zeroed last element, which the order check below rejects.
constexpr std::array<TConversao, kQuantidadeConversores> kConversoes{{
    {C::BuscaTpPgto1210, "BuscaTpPgto1210", E::Texto, "1 2 3 5 6 7 9", "BuscaTpPgto1210", "1"},
    {C::BuscaClassTrabEstrang, "BuscaClassTrabEstrang", E::Aparado,
     "1:01 2:02 3:03 4:04 5:05 6:06 7:07 8:08 9:09 10 11 12", "BuscaTipoSalarioFixo", "01"},
    {C::BuscaClassTrib, "BuscaClassTrib", E::Texto,
     "00 01 02 03 04 05:06 07 08 09 10 11 13 14 21 22 60 70 80 85 99", "BuscaClassTrib", "00"},
    {C::BuscaCodIncCP, "BuscaCodIncCP", E::Texto,
     "00 01 11 12 13 14 15 16 21 22 23 24 25 26 31 32 34 35 51 61 91 92 93 94 95 96 97 98",
     "CodIncCp", "00"},
    {C::BuscaCodIncFGTS, "BuscaCodIncFGTS", E::Texto, "00 11 12 21 91", "codIncFGTS", "00"},
    {C::BuscaCodIncIRRF, "BuscaCodIncIRRF", E::Texto,
     "00 01 09 11 12 13 14 15 31 32 33 34 35 41 42 43 44 46 47 51 52 53 54 55 61 62 63 64 "
     "70 71 72 73 74 75 76 77 78 79 81 82 83 91 92 93 94 95",
     "codIncIRRF", "00"},
    {C::BuscaCodIncSIND, "BuscaCodIncSIND", E::Texto, "00 11 31 91", "codIncSIND", "00"},
    {C::BuscacodSupessaoProcessoJudicial, "BuscacodSupessaoProcessoJudicial", E::Texto,
     "01 02 03 04 05 08 09 10 11 12 13 14 90 92", "BuscacodSupessaoProcessoJudicial", "01"},
    {C::BuscaHorarioDia, "BuscaHorarioDia", E::Dia, "01:1 02:2 03:3 04:4 05:5 06:6 07:7 08:8",
     "BuscaHorarioDia", "1"},
    {C::BuscaRacaCor, "BuscaRacaCor", E::Texto, "1:5 2:1 4:2 6:4 8:3 9:6", "", "6"},
    {C::BuscaEstadoCivil, "BuscaEstadoCivil", E::Texto, "1:2 2:1 3:5 4:3 5:4", "BuscaEstadoCivil",
     "2"},
    {C::BuscaGrauExpAgNocivo, "BuscaGrauExpAgNocivo", E::Texto,
     "00:1 01:1 02:2 03:3 04:4 05:1 06:2 07:3 08:4", "BuscaGrauExpAgNocivo", "1"},
    {C::BuscaGrauInstrucao, "BuscaGrauInstrucao", E::Texto,
     "1:01 2:02 3:03 4:04 5:05 6:06 7:07 8:08 9:09 C:10 A:11 B:12", "BuscaGrauInstrucao", ""},
    {C::BuscaTpJornada, "BuscaTpJornada", E::Texto, "1 2 3 9", "", "1"},
    {C::BuscaTipoDependente, "BuscaTipoDependente", E::Texto, "01 02 03 04 06 07 09 10 11 12 99",
     "BuscaTipoDependente", "01"},
    {C::BuscaTipoEventoExclusao, "BuscaTipoEventoExclusao", E::Texto,
     "S1200:S-1200 S1202:S-1202 S1207:S-1207 S1210:S-1210 S1220:S-1220 S1250:S-1250 "
     "S1260:S-1260 S1270:S-1270 S1280:S-1280 S1300:S-1300 S2190:S-2190 S2200:S-2200 "
     "S2205:S-2205 S2206:S-2206 S2230:S-2230 S2240:S-2240 S2241:S-2241 S2250:S-2250 "
     "S2260:S-2260 S2298:S-2298 S2299:S-2299 S2300:S-2300 S2305:S-2305 S2306:S-2306",
     "BuscaTipoEventoExclusao", "S-1200", "", " Não Configurado"},
    {C::BuscaTipoIndicadorCumprimentoAviso, "BuscaTipoIndicadorCumprimentoAviso", E::Texto,
     "0 1 2 3 4", "BuscaTipoIndicadorCumprimentoAviso", "0"},
    {C::BuscaPensAlim, "BuscaPensAlim", E::Texto, "0 1 2 3", "", "0"},
    {C::BuscaTpRegJor, "BuscaTpRegJor", E::Texto, "1 2 3 4", "", "1"},
    {C::BuscaTipoReintegracao, "BuscaTipoReintegracao", E::Texto, "1 2 3 4 5 9",
     "BuscaTipoReintegracao", "1"},
    {C::BuscaTipoSalarioFixo, "BuscaTipoSalarioFixo", E::Texto, "1 2 3 4 5 6 7",
     "BuscaTipoSalarioFixo", "1"},
    {C::BuscaTp1200iaPagAnt, "BuscaTp1200iaPagAnt", E::Texto, "00 11 31 51", "BuscaTp1200iaPagAnt",
     "00"},
    {C::BuscatpIndSimples, "BuscatpIndSimples", E::Texto, "1 2 3", "BuscatpIndSimples", "1"},
    {C::Busca_Categoria_Cnh, "Busca_Categoria_Cnh", E::Aparado, "A B C D E AB AC AD AE",
     "Busca_Categoria_Cnh", "A"},
    {C::Busca_MotivoAfastamento, "Busca_MotivoAfastamento", E::Texto,
     "01 03 05 06 07 08 10 11 12 13 14 15 16 17 18 19 20 21 22 23 24 25 26 27 28 29 30 31 33 "
     "34",
     "Busca_MotivoAfastamento", "01"},
    {C::Busca_TemporarioTipoContrato, "Busca_TemporarioTipoContrato", E::Texto, "1 2 3",
     "Busca_TemporarioTipoContrato", "1"},
    {C::Busca_TipoDesligamento, "Busca_TipoDesligamento", E::Texto, "1 2 4 5",
     "Busca_TipoDesligamento", "1"},
    {C::Busca_Cancela_TipoDesligamento, "Busca_Cancela_TipoDesligamento", E::Texto, "1 2 3 9",
     "Busca_Cancela_TipoDesligamento", "1"},
    {C::Busca_Tipo_Admissao, "Busca_Tipo_Admissao", E::BrancoPadrao, "1 2 3 4 5",
     "Busca_Tipo_Admissao", "1"},
    {C::BuscaTpInsc, "BuscaTpInsc", E::Texto, "1 2 3 4", "", "1"},
    {C::Busca_UF, "Busca_UF", E::Texto, "MG SP RJ ES DF PR", "Busca_UF", "MG",
     "Solicitar ao Desenvolvedor acrecentar a UF:"},
    {C::BuscaINdMultiploVinculos, "BuscaINdMultiploVinculos", E::Texto, "1 2 3",
     "BuscaINdMultiploVinculos", "1"},
}};

// Runs at compile time. Without it, a value inserted in the middle of TConversor would make
// Converte silently use a neighbour's list and fallback.
constexpr bool TabelaNaOrdemDoEnum() {
  for (std::size_t i = 0; i < kConversoes.size(); ++i)
    if (static_cast<std::size_t>(kConversoes[i].conversor) != i)
      return false;
  return true;
}
static_assert(TabelaNaOrdemDoEnum(), "one line per converter, in the order of TConversor");

// The eSocial code of `codigo` in the list, or nothing.
bool Procura(std::string_view codigos, std::string_view codigo, std::string& saida) {
  // `codigos` is a local view that shrinks from the front, and the first match wins. With "1:5
  // 2:1" and code "2", the pair "1:5" is dropped, then "2:1" matches and gives "1".
  while (!codigos.empty()) {
    // The last item has no blank after it: find gives npos, and the minimum turns that into the
    // rest of the list.
    const std::size_t fim = std::min(codigos.find(' '), codigos.size());
    const std::string_view par = codigos.substr(0, fim);
    // Skips the item and its blank. The limit matters on the last item, where fim + 1 would pass
    // the end and remove_prefix would be undefined.
    codigos.remove_prefix(std::min(fim + 1, codigos.size()));
    const std::size_t sep = par.find(':');
    // With no colon, sep is npos and substr takes the whole item, so a lone code is its own key.
    if (par.substr(0, sep) == codigo) {
      saida = sep == std::string_view::npos ? par : par.substr(sep + 1);
      return true;
    }
  }
  // `saida` is left untouched here, so the caller must go by the return value.
  return false;
}

} // namespace

// Prepares the key as the converter's line says, looks it up, and on a miss adds the entry and
// returns the fallback. The result alone does not tell a known code from a fallback; the
// validation list does.
std::string Converte(TConversor conversor, std::string_view codigo, TValidacoes& validacoes) {
  // The index is not checked at run time: `conversor` must be one of the enumerators.
  const TConversao& c = kConversoes[static_cast<std::size_t>(conversor)];
  std::string chave(codigo);
  switch (c.entrada) {
  case E::Texto:
    break;
  case E::Aparado:
    chave = platform::Trim(codigo);
    break;
  case E::BrancoPadrao:
    // Leaves before the lookup, because a blank would miss there and add an entry for this
    // labelled converter.
    if (EstaEmBranco(codigo))
      return std::string(c.padrao);
    break;
  case E::Dia:
    if (EstaEmBranco(codigo)) {
      validacoes.AdicionaValidacao("BuscaHorarioDia, Horario Turno/Dia  ", "", "");
      return std::string(c.padrao);
    }
    // Wide enough for the longest 32-bit int, "-2147483648", and its terminator.
    char dois[16];
    // Two digits make "3" and "03" the same key, "03", which the list turns into "3". A 12 stays
    // "12", is not in the list, and ends as an entry plus the fallback "1".
    std::snprintf(dois, sizeof dois, "%02d", platform::StrToInt(codigo));
    chave = dois;
    break;
  }

  std::string saida;
  if (Procura(c.codigos, chave, saida))
    return saida;
  // The value is passed empty because AdicionaValidacao adds nothing when it holds text. For
  // Busca_UF with "BA" the detail ends in "acrecentar a UF:BA" and the result is "MG".
  if (!c.rotulo.empty())
    validacoes.AdicionaValidacao(
        c.rotulo, "", std::string(c.antesDoDetalhe) + chave + std::string(c.depoisDoDetalhe));
  return std::string(c.padrao);
}

// The number is written without leading zeros, so it can only match lists with unpadded keys: 1
// becomes "1", which BuscaTpPgto1210 knows and a list starting at "01" does not.
std::string Converte(TConversor conversor, int codigo, TValidacoes& validacoes) {
  return Converte(conversor, std::to_string(codigo), validacoes);
}

// The view points to a string literal of the table, so it stays valid for the whole run.
std::string_view NomeDoConversor(TConversor conversor) {
  return kConversoes[static_cast<std::size_t>(conversor)].nome;
}

// The text is not trimmed: "701 " with a trailing blank gives false.
bool Checa_Categoria_TSV(std::string_view sCategoria) {
  return sCategoria == "701" || sCategoria == "711" || sCategoria == "712";
}
