// The walks over code tables, and the macros that define a coded type's table and its conversions
// (declared with PCN_CONVERSOES, see dfe/pcnConversaoEnum.h). Include this only from the .cpp that
// holds the tables, so that each table is compiled once.

#pragma once

// The same walks serve the older form of two parallel arrays (texts and values) and rows with
// more than one text column; `campo` picks the text column (by default `codigo`).

#include "dfe/pcnConversaoEnum.h"

#include <cstddef>
#include <iterator>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace pcn_detalhe {

// A code matches a text when it is not empty and equal to it ignoring ASCII case.
bool CodigoCasa(std::string_view codigo, std::string_view texto);

template <class R> std::ptrdiff_t Tamanho(const R& r) {
  return std::distance(std::begin(r), std::end(r));
}

template <class R> using Elemento = std::remove_cvref_t<decltype(*std::begin(std::declval<R&>()))>;

// The rows of a type's table, written where the enumerators need no qualification.
template <class T> struct TLinhas;

template <class Textos, class Valores>
std::ptrdiff_t Pares(const Textos& textos, const Valores& valores) {
  const auto a = Tamanho(textos), b = Tamanho(valores);
  return a < b ? a : b;
}

} // namespace pcn_detalhe

// -- Parallel arrays ------------------------------------------------------------------------

// Index of the first text equal to `texto`; 0 with ok false when none.
template <class Textos>
int TextoParaOrdinal(bool& ok, std::string_view texto, const Textos& textos) {
  int i = 0;
  for (const auto& t : textos) {
    if (pcn_detalhe::CodigoCasa(t, texto)) {
      ok = true;
      return i;
    }
    ++i;
  }
  ok = false;
  return 0;
}

// The text at the value's ordinal; "" when the ordinal lies outside the array.
template <class T, class Textos> std::string OrdinalParaTexto(T valor, const Textos& textos) {
  const long long i = pcn_detalhe::Ordinal(valor);
  if (i < 0 || i >= pcn_detalhe::Tamanho(textos))
    return {};
  return std::string(std::string_view(*std::next(std::begin(textos), i)));
}

// The value paired with the last text equal to `texto`; the first value, ok false, when none.
// Arrays of different lengths are walked as far as both reach.
template <class Textos, class Valores>
pcn_detalhe::Elemento<const Valores> TextoParaValor(bool& ok, std::string_view texto,
                                                    const Textos& textos, const Valores& valores) {
  std::ptrdiff_t achado = -1;
  for (std::ptrdiff_t i = 0, n = pcn_detalhe::Pares(textos, valores); i < n; ++i)
    if (pcn_detalhe::CodigoCasa(std::begin(textos)[i], texto))
      achado = i;
  ok = achado >= 0;
  if (ok)
    return std::begin(valores)[achado];
  return std::size(valores) == 0 ? pcn_detalhe::Elemento<const Valores>{} : *std::begin(valores);
}

// The text paired with the last value equal to `valor`; "" when none.
template <class T, class Textos, class Valores>
std::string ValorParaTexto(const T& valor, const Textos& textos, const Valores& valores) {
  std::ptrdiff_t achado = -1;
  for (std::ptrdiff_t i = 0, n = pcn_detalhe::Pares(textos, valores); i < n; ++i)
    if (std::begin(valores)[i] == valor)
      achado = i;
  return achado < 0 ? std::string() : std::string(std::string_view(std::begin(textos)[achado]));
}

// -- Tables of rows -------------------------------------------------------------------------

// The last row of a value, or nullptr when the table has none.
template <class T, class Tabela>
const pcn_detalhe::Elemento<const Tabela>* LinhaDoValor(const T& valor, const Tabela& tabela) {
  const pcn_detalhe::Elemento<const Tabela>* achada = nullptr;
  for (const auto& l : tabela)
    if (l.valor == valor)
      achada = &l;
  return achada;
}

// The last row whose text column matches `texto`, or nullptr when none does.
template <class Tabela, class Linha>
const Linha* LinhaDoTexto(std::string_view texto, const Tabela& tabela,
                          std::string_view Linha::*campo) {
  const Linha* achada = nullptr;
  for (const Linha& l : tabela)
    if (pcn_detalhe::CodigoCasa(l.*campo, texto))
      achada = &l;
  return achada;
}

template <class Tabela, class Linha>
auto TextoParaValor(bool& ok, std::string_view texto, const Tabela& tabela,
                    std::string_view Linha::*campo) {
  const Linha* l = LinhaDoTexto(texto, tabela, campo);
  ok = l != nullptr;
  if (ok)
    return l->valor;
  return std::size(tabela) == 0 ? decltype(l->valor){} : std::begin(tabela)->valor;
}

template <class Tabela>
auto TextoParaValor(bool& ok, std::string_view texto, const Tabela& tabela) {
  return TextoParaValor(ok, texto, tabela, &pcn_detalhe::Elemento<const Tabela>::codigo);
}

template <class T, class Tabela, class Linha>
std::string ValorParaTexto(const T& valor, const Tabela& tabela, std::string_view Linha::*campo) {
  const Linha* l = LinhaDoValor(valor, tabela);
  return l ? std::string(l->*campo) : std::string();
}

template <class T, class Tabela> std::string ValorParaTexto(const T& valor, const Tabela& tabela) {
  return ValorParaTexto(valor, tabela, &pcn_detalhe::Elemento<const Tabela>::codigo);
}

// A table has one row per declared value, in the order of the ordinals from 0, so that a
// row's position is its value's ordinal.
template <class Tabela> constexpr bool TabelaEmOrdem(const Tabela& tabela) {
  using T = decltype(std::begin(tabela)->valor);
  long long i = 0;
  for (const auto& l : tabela)
    if (pcn_detalhe::Ordinal(l.valor) != i++)
      return false;
  return i >= static_cast<long long>(QuantidadeDeValores<T>);
}

// -- Defining a coded type's table and conversions ------------------------------------------
//
//   PCN_CODIGOS(tpSimNao, {tpSim, "S"}, {tpNao, "N"});
//
// Each matches the type's declaration: PCN_CODIGOS for PCN_CONVERSOES, PCN_CODIGOS_ESCRITA and
// PCN_CODIGOS_LEITURA for their one-way kin, PCN_CODIGOS_COMO for PCN_CONVERSOES_COMO. The
// build fails on a table with a row missing or out of order.

#define PCN_TABELA_(Tipo, ...)                                                                     \
  template <> struct pcn_detalhe::TLinhas<Tipo> {                                                  \
    using enum Tipo;                                                                               \
    static constexpr TCodigoEnum<Tipo> linhas[] = {__VA_ARGS__};                                   \
  };                                                                                               \
  static_assert(TabelaEmOrdem(pcn_detalhe::TLinhas<Tipo>::linhas),                                 \
                #Tipo ": one row per value, in the order of the values");                          \
  constinit const std::span<const TCodigoEnum<Tipo>> TTabelaCodigos<Tipo>::linhas{                 \
      pcn_detalhe::TLinhas<Tipo>::linhas};

#define PCN_PARA_TEXTO_(Tipo, Nome)                                                                \
  std::string Nome##ToStr(Tipo valor) {                                                            \
    return ValorParaTexto(valor, TTabelaCodigos<Tipo>::linhas);                                    \
  }

#define PCN_DE_TEXTO_(Tipo, Nome)                                                                  \
  Tipo StrTo##Nome(bool& ok, std::string_view codigo) {                                            \
    return TextoParaValor(ok, codigo, TTabelaCodigos<Tipo>::linhas);                               \
  }

#define PCN_CODIGOS(Tipo, ...)                                                                     \
  PCN_TABELA_(Tipo, __VA_ARGS__)                                                                   \
  PCN_PARA_TEXTO_(Tipo, Tipo)                                                                      \
  PCN_DE_TEXTO_(Tipo, Tipo)                                                                        \
  static_assert(true)

#define PCN_CODIGOS_ESCRITA(Tipo, ...)                                                             \
  PCN_TABELA_(Tipo, __VA_ARGS__)                                                                   \
  PCN_PARA_TEXTO_(Tipo, Tipo)                                                                      \
  static_assert(true)

#define PCN_CODIGOS_LEITURA(Tipo, ...)                                                             \
  PCN_TABELA_(Tipo, __VA_ARGS__)                                                                   \
  PCN_DE_TEXTO_(Tipo, Tipo)                                                                        \
  static_assert(true)

#define PCN_CODIGOS_COMO(Tipo, Nome)                                                               \
  PCN_PARA_TEXTO_(Tipo, Nome)                                                                      \
  PCN_DE_TEXTO_(Tipo, Nome)                                                                        \
  static_assert(true)
