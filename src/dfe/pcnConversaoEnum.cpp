// The case-blind code match every coded type's conversions use.

#include "dfe/pcnTabelaCodigos.h"

#include "platform/Utf8.h"

bool pcn_detalhe::CodigoCasa(std::string_view codigo, std::string_view texto) {
  return !codigo.empty() && platform::SameTextAscii(codigo, texto);
}
