// What the receipts window does with a list pasted from the portal.
#include "app/controller/uPortaOperador.h"

#include "platform/Utf8.h"

#include <sstream>

std::size_t ColaRecibos(TPedidoRecibos& pedido, std::size_t inicio, const std::string& texto) {
  pedido.recibos.resize(pedido.registros.size());
  std::istringstream linhas(texto);
  std::size_t campo = inicio, sobram = 0;
  for (std::string linha; std::getline(linhas, linha);) {
    linha = platform::Trim(linha);
    if (linha.empty())
      continue;
    if (campo < pedido.recibos.size())
      pedido.recibos[campo++] = linha;
    else
      ++sobram;
  }
  return sobram;
}
