#pragma once

// Conversion between enumeration values and the code texts that documents carry.
//
// A coded type has one table of (value, code) rows, and both directions are walks over that
// one table, so they cannot drift apart. The same walks also serve the older form of two
// parallel arrays (texts and values) and rows with more than one text column.
//
// Matching ignores ASCII case only, so no result depends on the locale. An empty code marks
// a value that has no code: it converts to "" and never matches, not even an empty text.
// Lookups never read past a table: a value outside it converts to "".

#include "platform/Utf8.h"

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <ranges>
#include <string>
#include <string_view>
#include <type_traits>

template <class T> struct TCodigoEnum {
  T valor;
  std::string_view codigo;
};

inline constexpr std::string_view SemCodigo{};

// A value at an ordinal that the enumeration declares no name for (a code list may run one
// past the last named value; a field of the type must keep such an ordinal as it is).
template <class T> constexpr T OrdinalSemNome(int ordinal) {
  return static_cast<T>(ordinal);
}

namespace pcn_detalhe {

template <class T> constexpr long long Ordinal(T valor) {
  if constexpr (std::is_enum_v<T>)
    return static_cast<long long>(static_cast<std::underlying_type_t<T>>(valor));
  else
    return static_cast<long long>(valor);
}

// Position of the first (or the last) text equal to `texto`; -1 when none.
template <class Textos>
std::ptrdiff_t ProcurarTexto(std::string_view texto, const Textos& textos, bool ultimo) {
  std::ptrdiff_t achado = -1;
  std::ptrdiff_t i = 0;
  for (const auto& t : textos) {
    const std::string_view s(t);
    if (!s.empty() && platform::SameTextAscii(s, texto)) {
      achado = i;
      if (!ultimo)
        break;
    }
    ++i;
  }
  return achado;
}

// Position of the last value equal to `valor`; -1 when none.
template <class T, class Valores>
std::ptrdiff_t ProcurarValor(const T& valor, const Valores& valores) {
  std::ptrdiff_t achado = -1;
  std::ptrdiff_t i = 0;
  for (const auto& v : valores) {
    if (v == valor)
      achado = i;
    ++i;
  }
  return achado;
}

template <class R> auto Em(const R& r, std::ptrdiff_t i) {
  return *std::ranges::next(std::ranges::begin(r), i);
}

template <class Tabela> using Linha = std::ranges::range_value_t<const Tabela&>;

template <class Tabela, class Campo> auto Coluna(const Tabela& tabela, Campo campo) {
  return tabela | std::views::transform([campo](const auto& l) -> const auto& { return l.*campo; });
}

template <class Tabela> auto Valores(const Tabela& tabela) {
  return tabela | std::views::transform([](const auto& l) -> const auto& { return l.valor; });
}

template <class Tabela> constexpr bool EmOrdemDeOrdinal(const Tabela& tabela) {
  long long i = 0;
  for (const auto& l : tabela)
    if (Ordinal(l.valor) != i++)
      return false;
  return true;
}

} // namespace pcn_detalhe

template <class Tabela>
concept TabelaDeCodigos = std::ranges::forward_range<const Tabela&> &&
    requires(const pcn_detalhe::Linha<Tabela>& l) {
  l.valor;
};

template <class Campo>
concept CampoDeTexto = std::is_member_object_pointer_v<Campo>;

// -- Parallel arrays ------------------------------------------------------------------------

// Index of the first text equal to `texto`; 0 with ok false when none.
template <std::ranges::forward_range Textos>
int TextoParaOrdinal(bool& ok, std::string_view texto, const Textos& textos) {
  const auto i = pcn_detalhe::ProcurarTexto(texto, textos, false);
  ok = i >= 0;
  return ok ? static_cast<int>(i) : 0;
}

// The text at the value's ordinal; "" when the ordinal lies outside the array.
template <class T, std::ranges::forward_range Textos>
std::string OrdinalParaTexto(T valor, const Textos& textos) {
  const long long i = pcn_detalhe::Ordinal(valor);
  if (i < 0 || i >= static_cast<long long>(std::ranges::distance(textos)))
    return {};
  return std::string(std::string_view(pcn_detalhe::Em(textos, static_cast<std::ptrdiff_t>(i))));
}

// The value paired with the last text equal to `texto`; the first value, ok false, when none.
// Arrays of different lengths are walked as far as both reach.
template <std::ranges::forward_range Textos, std::ranges::forward_range Valores>
std::ranges::range_value_t<const Valores&>
TextoParaValor(bool& ok, std::string_view texto, const Textos& textos, const Valores& valores) {
  using T = std::ranges::range_value_t<const Valores&>;
  const auto n = std::min(std::ranges::distance(textos), std::ranges::distance(valores));
  const auto i = pcn_detalhe::ProcurarTexto(texto, textos | std::views::take(n), true);
  ok = i >= 0;
  if (ok)
    return pcn_detalhe::Em(valores, i);
  return std::ranges::empty(valores) ? T{} : T(*std::ranges::begin(valores));
}

// The text paired with the last value equal to `valor`; "" when none.
template <class T, std::ranges::forward_range Textos, std::ranges::forward_range Valores>
std::string ValorParaTexto(const T& valor, const Textos& textos, const Valores& valores) {
  const auto n = std::min(std::ranges::distance(textos), std::ranges::distance(valores));
  const auto i = pcn_detalhe::ProcurarValor(valor, valores | std::views::take(n));
  return i < 0 ? std::string() : std::string(std::string_view(pcn_detalhe::Em(textos, i)));
}

// -- Tables of rows -------------------------------------------------------------------------
// `campo` picks the text column (by default `codigo`).

template <TabelaDeCodigos Tabela, CampoDeTexto Campo>
auto TextoParaValor(bool& ok, std::string_view texto, const Tabela& tabela, Campo campo) {
  return TextoParaValor(ok, texto, pcn_detalhe::Coluna(tabela, campo),
                        pcn_detalhe::Valores(tabela));
}

template <TabelaDeCodigos Tabela>
auto TextoParaValor(bool& ok, std::string_view texto, const Tabela& tabela) {
  return TextoParaValor(ok, texto, tabela, &pcn_detalhe::Linha<Tabela>::codigo);
}

template <class T, TabelaDeCodigos Tabela, CampoDeTexto Campo>
std::string ValorParaTexto(const T& valor, const Tabela& tabela, Campo campo) {
  return ValorParaTexto(valor, pcn_detalhe::Coluna(tabela, campo), pcn_detalhe::Valores(tabela));
}

template <class T, TabelaDeCodigos Tabela>
std::string ValorParaTexto(const T& valor, const Tabela& tabela) {
  return ValorParaTexto(valor, tabela, &pcn_detalhe::Linha<Tabela>::codigo);
}

// -- Declaring coded enumerations -----------------------------------------------------------
//
//   PCN_ENUM(tpSimNao, tpSim, tpNao);
//   PCN_CODIGOS(tpSimNao, {tpSim, "S"}, {tpNao, "N"});
//
// PCN_ENUM declares the enum class and keeps its value names (for messages and tests).
// PCN_CODIGOS writes the type's one table and its two conversions, named after the type:
// tpSimNaoToStr(value) -> code, and StrTotpSimNao(ok, code) -> value. A type converted one
// way only says so with PCN_CODIGOS_ESCRITA (value to code) or PCN_CODIGOS_LEITURA (code to
// value); PCN_CONVERSOES_COMO gives a type's table a second pair of names.
// Use them at global scope, where the templates they specialise live.

template <class T> inline constexpr std::string_view NomesDoEnum{};

template <class T> struct TTabelaCodigos; // specialised by PCN_CODIGOS for each coded type

namespace pcn_detalhe {

constexpr std::string_view Aparar(std::string_view s) {
  while (!s.empty() && s.front() == ' ')
    s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ')
    s.remove_suffix(1);
  return s;
}

// The name at position `i` of a list "a, b, c"; "" past its end.
constexpr std::string_view NomeNaLista(std::string_view nomes, long long i) {
  if (i < 0)
    return {};
  for (; i > 0; --i) {
    const auto v = nomes.find(',');
    if (v == std::string_view::npos)
      return {};
    nomes.remove_prefix(v + 1);
  }
  return Aparar(nomes.substr(0, nomes.find(',')));
}

constexpr std::size_t ContarNomes(std::string_view nomes) {
  if (Aparar(nomes).empty())
    return 0;
  std::size_t n = 1;
  for (char c : nomes)
    n += c == ',';
  return n;
}

} // namespace pcn_detalhe

template <class T>
inline constexpr std::size_t QuantidadeDeValores = pcn_detalhe::ContarNomes(NomesDoEnum<T>);

// The declared name of a value; "" for an ordinal the type does not name.
template <class T> constexpr std::string_view NomeDoValor(T valor) {
  return pcn_detalhe::NomeNaLista(NomesDoEnum<T>, pcn_detalhe::Ordinal(valor));
}

// A table has one row per declared value, in the order of the ordinals from 0, so that a
// row's position is its value's ordinal. Checked when each table is compiled.
template <TabelaDeCodigos Tabela> constexpr bool TabelaEmOrdem(const Tabela& tabela) {
  using T = decltype(pcn_detalhe::Linha<Tabela>::valor);
  return pcn_detalhe::EmOrdemDeOrdinal(tabela) &&
         std::ranges::size(tabela) >= QuantidadeDeValores<T>;
}

// The last row of a value, or nullptr when the table has none.
template <class T, TabelaDeCodigos Tabela>
const pcn_detalhe::Linha<Tabela>* LinhaDoValor(const T& valor, const Tabela& tabela) {
  const pcn_detalhe::Linha<Tabela>* achada = nullptr;
  for (const auto& l : tabela)
    if (l.valor == valor)
      achada = &l;
  return achada;
}

#define PCN_ENUM(Tipo, ...)                                                                        \
  enum class Tipo { __VA_ARGS__ };                                                                 \
  template <> inline constexpr std::string_view NomesDoEnum<Tipo> = #__VA_ARGS__

#define PCN_TABELA_(Tipo, ...)                                                                     \
  template <> struct TTabelaCodigos<Tipo> {                                                        \
    using enum Tipo;                                                                               \
    static constexpr TCodigoEnum<Tipo> linhas[] = {__VA_ARGS__};                                   \
  };

#define PCN_VERIFICA_(Tipo)                                                                        \
  static_assert(TabelaEmOrdem(TTabelaCodigos<Tipo>::linhas),                                       \
                #Tipo ": one row per value, in the order of the values")

#define PCN_PARA_TEXTO_(Tipo, Nome)                                                                \
  inline std::string Nome##ToStr(Tipo valor) {                                                     \
    return ValorParaTexto(valor, TTabelaCodigos<Tipo>::linhas);                                    \
  }

#define PCN_DE_TEXTO_(Tipo, Nome)                                                                  \
  inline Tipo StrTo##Nome(bool& ok, std::string_view codigo) {                                     \
    return TextoParaValor(ok, codigo, TTabelaCodigos<Tipo>::linhas);                               \
  }

#define PCN_CODIGOS(Tipo, ...)                                                                     \
  PCN_TABELA_(Tipo, __VA_ARGS__)                                                                   \
  PCN_PARA_TEXTO_(Tipo, Tipo)                                                                      \
  PCN_DE_TEXTO_(Tipo, Tipo)                                                                        \
  PCN_VERIFICA_(Tipo)

#define PCN_CODIGOS_ESCRITA(Tipo, ...)                                                             \
  PCN_TABELA_(Tipo, __VA_ARGS__)                                                                   \
  PCN_PARA_TEXTO_(Tipo, Tipo)                                                                      \
  PCN_VERIFICA_(Tipo)

#define PCN_CODIGOS_LEITURA(Tipo, ...)                                                             \
  PCN_TABELA_(Tipo, __VA_ARGS__)                                                                   \
  PCN_DE_TEXTO_(Tipo, Tipo)                                                                        \
  PCN_VERIFICA_(Tipo)

#define PCN_CONVERSOES_COMO(Tipo, Nome)                                                            \
  PCN_PARA_TEXTO_(Tipo, Nome)                                                                      \
  PCN_DE_TEXTO_(Tipo, Nome)                                                                        \
  static_assert(sizeof(TTabelaCodigos<Tipo>) > 0, #Nome ": the table of " #Tipo " comes first")
