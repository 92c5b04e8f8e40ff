// What the receipts window does with a list pasted from the portal.
#include "app/controller/uPortaOperador.h"

#include "app/common/uFormaRecibo.h"
#include "platform/Utf8.h"

#include <map>
#include <string_view>

namespace {

// What a line of the list names.
struct TLinhaColada {
  std::size_t numero = 0;
  std::string_view id, recibo;
  std::string_view quase; // close to a receipt, not one (PareceRecibo)
  bool vazia = true;   // only separators: a blank line
  bool sozinho = true; // nothing but the receipt and separators
  std::string defeito; // why the line alone refuses the list
};

bool Algarismo(char c) {
  return c >= '0' && c <= '9';
}

// The bytes that separate the portal's columns at `i` (blanks, tabs, semicolons...; a browser's
// table may give a no-break space): how many, 0 when none.
std::size_t Separador(std::string_view linha, std::size_t i) {
  switch (linha[i]) {
  case ' ':
  case '\t':
  case '\v':
  case '\f':
  case ';':
  case ',':
  case '|':
    return 1;
  default:
    return linha[i] == '\xC2' && i + 1 < linha.size() && linha[i + 1] == '\xA0' ? 2 : 0;
  }
}

// A token fit for a message: a pasted one may be of any length.
std::string Curto(std::string_view token) {
  constexpr std::size_t kMaximo = 60;
  return token.size() <= kMaximo ? std::string(token)
                                 : std::string(token.substr(0, kMaximo)) + "...";
}

std::string Linha(std::size_t numero) {
  return "A linha " + std::to_string(numero) + " da lista colada";
}

// One pass over the line's bytes: the clipboard may hold anything, of any length.
TLinhaColada LeLinha(std::string_view linha, std::size_t numero) {
  constexpr std::size_t kAlgarismosId = 34;
  TLinhaColada lida;
  lida.numero = numero;
  // An identifier is "ID" and 34 digits wherever it is, though glued to another column.
  for (std::size_t i = 0; i + 1 < linha.size();) {
    if (linha[i] != 'I' || linha[i + 1] != 'D') {
      ++i;
      continue;
    }
    std::size_t fim = i + 2;
    while (fim < linha.size() && Algarismo(linha[fim]))
      ++fim;
    if (fim - i - 2 == kAlgarismosId) {
      const std::string_view id = linha.substr(i, fim - i);
      if (lida.id.empty())
        lida.id = id;
      else if (id != lida.id && lida.defeito.empty())
        lida.defeito = Linha(numero) + " tem dois eventos, " + std::string(lida.id) + " e " +
                       std::string(id) + ": cada linha deve ter um só.";
    }
    i = fim;
  }
  // The receipt is a whole column with its form; another such column leaves it unknown.
  for (std::size_t i = 0; i < linha.size();) {
    if (const std::size_t n = Separador(linha, i)) {
      i += n;
      continue;
    }
    std::size_t fim = i;
    while (fim < linha.size() && !Separador(linha, fim))
      ++fim;
    const std::string_view token = linha.substr(i, fim - i);
    lida.vazia = false;
    if (TemFormaDeRecibo(token)) {
      if (lida.recibo.empty())
        lida.recibo = token;
      else if (token != lida.recibo && lida.defeito.empty())
        lida.defeito = Linha(numero) + " tem dois recibos, " + Curto(lida.recibo) + " e " +
                       Curto(token) + ": não se sabe qual é o do evento.";
    } else {
      lida.sozinho = false;
      if (lida.quase.empty() && PareceRecibo(token))
        lida.quase = token;
      if (lida.defeito.empty() && TemFormaDeProtocolo(token))
        lida.defeito =
            Linha(numero) + " tem " + std::string(token) + ", que é um protocolo, não um recibo.";
    }
    i = fim;
  }
  return lida;
}

// The lines that are not blank. CR, LF and CRLF each end a line, as the clipboards of the systems
// the portal is opened on write them.
std::vector<TLinhaColada> LeLista(std::string_view texto) {
  std::vector<TLinhaColada> linhas;
  std::size_t numero = 0, comeco = 0;
  for (std::size_t i = 0; i <= texto.size(); ++i) {
    if (i < texto.size() && texto[i] != '\r' && texto[i] != '\n')
      continue;
    TLinhaColada lida = LeLinha(texto.substr(comeco, i - comeco), ++numero);
    if (!lida.vazia)
      linhas.push_back(std::move(lida));
    if (i + 1 < texto.size() && texto[i] == '\r' && texto[i + 1] == '\n')
      ++i;
    comeco = i + 1;
  }
  return linhas;
}

TColagem Recusa(const std::string& motivo, const char* complemento = "") {
  TColagem colagem;
  colagem.recusa = motivo + " Nada foi colado." + complemento;
  return colagem;
}

// A receipt the list does not give with its event: the operator is told how to paste it.
constexpr const char* kComoColar =
    " Copie do portal as linhas dos eventos, de modo que cada recibo fique na linha do "
    "identificador do seu evento, ou cole um recibo de cada vez no campo do seu registro.";

// Just one receipt, as if typed into the selected field (the lines' faults already refused).
bool SoUmRecibo(const std::vector<TLinhaColada>& linhas) {
  return linhas.size() == 1 && linhas[0].id.empty() && !linhas[0].recibo.empty() &&
         linhas[0].sozinho;
}

} // namespace

// A receipt is never read from another line or by position: a cut selection of a portal table
// (the receipt column left of the identifier column, a refused event's row without one) reads
// exactly like an honest list, and would cross receipts.
TColagem ColaRecibos(TPedidoRecibos& pedido, std::size_t inicio, const std::string& texto) {
  const std::vector<TLinhaColada> linhas = LeLista(texto);
  // A protocol is named wherever it is, before any receipt out of place.
  for (const TLinhaColada& l : linhas)
    if (!l.defeito.empty())
      return Recusa(l.defeito);
  std::vector<std::string> recibos = pedido.recibos;
  recibos.resize(pedido.registros.size());
  TColagem colagem;
  if (SoUmRecibo(linhas)) {
    if (inicio < recibos.size()) {
      recibos[inicio] = linhas[0].recibo;
      colagem.colados = 1;
    }
    pedido.recibos = std::move(recibos);
    return colagem;
  }

  std::map<std::string, std::size_t, std::less<>> registroDoId;
  for (std::size_t r = 0; r < pedido.registros.size(); ++r)
    registroDoId.emplace(platform::Trim(pedido.registros[r].identificador), r);
  std::map<std::string_view, std::size_t> linhaDoId;
  for (const TLinhaColada& l : linhas) {
    if (l.id.empty()) {
      if (l.recibo.empty())
        continue;
      return Recusa(Linha(l.numero) + " tem o recibo " + Curto(l.recibo) +
                        (l.sozinho ? " sozinho, sem o identificador do seu evento (ID seguido de "
                                     "34 algarismos) na mesma linha."
                                   : " junto de outro texto, sem o identificador de um evento (ID "
                                     "seguido de 34 algarismos)."),
                    kComoColar);
    }
    const auto registro = registroDoId.find(l.id);
    if (registro == registroDoId.end())
      return Recusa(Linha(l.numero) + " é do evento " + std::string(l.id) +
                    ", que não está entre os registros desta janela.");
    if (const auto [antes, novo] = linhaDoId.emplace(l.id, l.numero); !novo)
      return Recusa("O evento " + std::string(l.id) + " está nas linhas " +
                    std::to_string(antes->second) + " e " + std::to_string(l.numero) +
                    " da lista colada.");
    if (!l.recibo.empty()) {
      recibos[registro->second] = l.recibo;
      ++colagem.colados;
    } else if (!l.quase.empty()) {
      colagem.aviso += (colagem.aviso.empty() ? "" : " ") + Linha(l.numero) + " tem " +
                       Curto(l.quase) + " ao lado do evento " + std::string(l.id) +
                       ", sem a forma de um recibo do eSocial: o campo do seu registro ficou "
                       "como estava.";
    }
  }
  pedido.recibos = std::move(recibos);
  return colagem;
}
