// Parameterised tests print a coded value by its declared name ("ve02_04_01"), not as bytes,
// so that a failure names its case in words. Found by argument-dependent lookup for every
// enumeration declared with PCN_ENUM at global scope.

#pragma once

#include "dfe/pcnConversaoEnum.h"

#include <ostream>
#include <type_traits>

template <class T>
requires std::is_enum_v<T> &&
    (!NomesDoEnum<T>.empty()) void PrintTo(const T& valor, std::ostream* os) {
  const auto nome = NomeDoValor(valor);
  if (nome.empty())
    *os << "ordinal " << pcn_detalhe::Ordinal(valor);
  else
    *os << nome;
}
