// What the receipts window does with a list pasted from the portal.
#include "app/controller/uPortaOperador.h"

#include "platform/Utf8.h"

#include <algorithm>
#include <map>
#include <regex>
#include <sstream>

namespace {

const std::regex kIdentificador("ID[0-9]{34}(?![0-9])");
// Each token of a line as the portal's columns come (tabs, blanks, semicolons...).
const std::regex kToken("[^\\s;,|]+");
const std::regex kRecibo("[0-9]+(\\.[0-9]+)+");

// The line's token with a receipt's form: three groups as the service writes them, else any
// dotted digits; "" when there is none.
std::string ReciboDaLinha(const std::string& linha) {
  std::string qualquer;
  for (auto it = std::sregex_iterator(linha.begin(), linha.end(), kToken);
       it != std::sregex_iterator(); ++it) {
    const std::string token = it->str();
    if (!std::regex_match(token, kRecibo))
      continue;
    if (std::count(token.begin(), token.end(), '.') == 2)
      return token;
    if (qualquer.empty())
      qualquer = token;
  }
  return qualquer;
}

} // namespace

TColagem ColaRecibos(TPedidoRecibos& pedido, std::size_t inicio, const std::string& texto) {
  std::vector<std::string> recibos = pedido.recibos;
  recibos.resize(pedido.registros.size());
  std::map<std::string, std::size_t> linhaDoId;
  for (std::size_t r = 0; r < pedido.registros.size(); ++r)
    linhaDoId.emplace(platform::Trim(pedido.registros[r].identificador), r);
  std::istringstream linhas(texto);
  std::map<std::string, std::size_t> colados;
  std::size_t campo = inicio, numero = 0;
  TColagem colagem;
  for (std::string linha; std::getline(linhas, linha);) {
    ++numero;
    linha = platform::Trim(linha);
    if (linha.empty())
      continue;
    std::smatch id;
    if (!std::regex_search(linha, id, kIdentificador)) {
      if (campo < recibos.size())
        recibos[campo++] = linha;
      else
        ++colagem.sobram;
      continue;
    }
    const auto registro = linhaDoId.find(id.str());
    if (registro == linhaDoId.end())
      colagem.recusa = "A linha " + std::to_string(numero) + " da lista colada é do evento " +
                       id.str() + ", que não está entre os registros desta janela.";
    else if (const auto [antes, novo] = colados.emplace(id.str(), numero); !novo)
      colagem.recusa = "O evento " + id.str() + " está nas linhas " +
                       std::to_string(antes->second) + " e " + std::to_string(numero) +
                       " da lista colada.";
    if (!colagem.recusa.empty()) {
      colagem.recusa += " Nada foi colado.";
      colagem.sobram = 0;
      return colagem;
    }
    // A line of the portal without a receipt (an event refused) leaves the field as it is.
    if (const std::string recibo = ReciboDaLinha(linha); !recibo.empty())
      recibos[registro->second] = recibo;
  }
  pedido.recibos = std::move(recibos);
  return colagem;
}
