// Which messages only inform, warn or report a failure, by how their text starts; an unknown
// text is at least a warning.

#include "app/view/uTipoMensagem.h"

#include <string_view>

namespace {

bool ComecaCom(const std::string& texto, std::string_view inicio) {
  return texto.compare(0, inicio.size(), inicio) == 0;
}

// Texts that only inform; anything unknown (an error's own text) is at least a warning.
constexpr std::string_view kInformacoes[] = {
    "Validade:",        // a certificate's data
    "Tempo de Retorno", // the service's answer time
    "Lote enviado",
};

constexpr std::string_view kErros[] = {
    "Situação Atípica",
    "Erro",
    "Falha",
    "Outro Usuário Esta no Modulo",
};

} // namespace

TTipoMensagem TipoMensagem(const std::string& texto) {
  for (std::string_view e : kErros)
    if (ComecaCom(texto, e))
      return TTipoMensagem::Erro;
  for (std::string_view i : kInformacoes)
    if (ComecaCom(texto, i))
      return TTipoMensagem::Informacao;
  return TTipoMensagem::Aviso;
}
