// Coded enumerations: each type's values and value names, and the declarations of its conversions
// to and from the code texts that documents carry.

#pragma once

// A coded type has one table of (value, code) rows, and both directions are walks over that
// one table, so they cannot drift apart. The table and the walks live in a .cpp (see
// dfe/pcnTabelaCodigos.h): this header only declares, so that a unit including hundreds of
// coded types compiles none of their tables.
//
//   header:  PCN_ENUM(tpSimNao, tpSim, tpNao);
//            PCN_CONVERSOES(tpSimNao);
//   .cpp:    PCN_CODIGOS(tpSimNao, {tpSim, "S"}, {tpNao, "N"});
//
// PCN_ENUM declares the enum class and keeps its value names (for messages and tests).
// PCN_CONVERSOES declares the type's table and its two conversions, named after the type:
// tpSimNaoToStr(value) -> code, and StrTotpSimNao(ok, code) -> value. A type converted one
// way only says so with PCN_CONVERSOES_ESCRITA (value to code) or PCN_CONVERSOES_LEITURA
// (code to value); PCN_CONVERSOES_COMO declares a second pair of names for a type's table.
// Use them at global scope, where the templates they specialise live.
//
// Matching ignores ASCII case only, so no result depends on the locale. An empty code marks
// a value that has no code: it converts to "" and never matches, not even an empty text.
// Lookups never read past a table: a value outside it converts to "".

#include <cstddef>
#include <span>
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

template <class T> inline constexpr std::string_view NomesDoEnum{};

// Specialised by PCN_CONVERSOES for each coded type: `linhas` is the type's one table.
template <class T> struct TTabelaCodigos;

namespace pcn_detalhe {

template <class T> constexpr long long Ordinal(T valor) {
  if constexpr (std::is_enum_v<T>)
    return static_cast<long long>(static_cast<std::underlying_type_t<T>>(valor));
  else
    return static_cast<long long>(valor);
}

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

#define PCN_ENUM(Tipo, ...)                                                                        \
  enum class Tipo { __VA_ARGS__ };                                                                 \
  template <> inline constexpr std::string_view NomesDoEnum<Tipo> = #__VA_ARGS__

#define PCN_TABELA_DECLARADA_(Tipo)                                                                \
  template <> struct TTabelaCodigos<Tipo> {                                                        \
    static const std::span<const TCodigoEnum<Tipo>> linhas;                                        \
  }

#define PCN_DECLARA_PARA_TEXTO_(Tipo, Nome) std::string Nome##ToStr(Tipo valor)
#define PCN_DECLARA_DE_TEXTO_(Tipo, Nome) Tipo StrTo##Nome(bool& ok, std::string_view codigo)

#define PCN_CONVERSOES(Tipo)                                                                       \
  PCN_TABELA_DECLARADA_(Tipo);                                                                     \
  PCN_DECLARA_PARA_TEXTO_(Tipo, Tipo);                                                             \
  PCN_DECLARA_DE_TEXTO_(Tipo, Tipo)

#define PCN_CONVERSOES_ESCRITA(Tipo)                                                               \
  PCN_TABELA_DECLARADA_(Tipo);                                                                     \
  PCN_DECLARA_PARA_TEXTO_(Tipo, Tipo)

#define PCN_CONVERSOES_LEITURA(Tipo)                                                               \
  PCN_TABELA_DECLARADA_(Tipo);                                                                     \
  PCN_DECLARA_DE_TEXTO_(Tipo, Tipo)

#define PCN_CONVERSOES_COMO(Tipo, Nome)                                                            \
  PCN_DECLARA_PARA_TEXTO_(Tipo, Nome);                                                             \
  PCN_DECLARA_DE_TEXTO_(Tipo, Nome)
