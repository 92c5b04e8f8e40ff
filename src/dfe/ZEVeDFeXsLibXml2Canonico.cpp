// A single-pass reader of the plain XML our own writer produces, so the usual event skips the
// parse-and-canonicalise path; anything it is not sure of is refused.

#include "dfe/ZEVeDFeXsLibXml2Canonico.h"

#include "platform/Utf8.h"

#include <array>
#include <vector>

namespace {

constexpr std::string_view kDeclaracao = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";

bool InicioDeNome(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

// No colon: a prefixed name would need the name spaces worked out.
constexpr bool LetraDeNomeCalculada(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || (c >= '0' && c <= '9') ||
         c == '-' || c == '.';
}

// Character data that needs no closer look: printable ASCII but the markup characters, tab
// and line feed.
constexpr bool TextoSimplesCalculado(char c) {
  const auto b = static_cast<unsigned char>(c);
  return ((b >= 0x20 && b < 0x80) || c == '\t' || c == '\n') && c != '<' && c != '&' && c != '>';
}

// One look-up a byte instead of a chain of comparisons: the texts are read whole.
template <bool (*Classe)(char)> constexpr std::array<bool, 256> Tabela() {
  std::array<bool, 256> t{};
  for (int c = 0; c < 256; ++c)
    t[static_cast<std::size_t>(c)] = Classe(static_cast<char>(c));
  return t;
}
constexpr std::array<bool, 256> kLetraDeNome = Tabela<LetraDeNomeCalculada>();
constexpr std::array<bool, 256> kTextoSimples = Tabela<TextoSimplesCalculado>();

bool LetraDeNome(char c) {
  return kLetraDeNome[static_cast<unsigned char>(c)];
}

bool Branco(char c) {
  return c == ' ' || c == '\n' || c == '\t' || c == '\r';
}

// Length of the UTF-8 sequence of one XML character at p (a byte above 0x7F), 0 when it is
// none: malformed or overlong, a surrogate, past U+10FFFF, or U+FFFE / U+FFFF.
std::size_t CaractereUtf8(std::string_view s, std::size_t p) {
  const auto c = static_cast<unsigned char>(s[p]);
  std::size_t n = 0;
  unsigned cp = 0;
  if (c >= 0xC2 && c <= 0xDF) {
    n = 2;
    cp = c & 0x1Fu;
  } else if (c >= 0xE0 && c <= 0xEF) {
    n = 3;
    cp = c & 0x0Fu;
  } else if (c >= 0xF0 && c <= 0xF4) {
    n = 4;
    cp = c & 0x07u;
  } else {
    return 0;
  }
  if (p + n > s.size())
    return 0;
  for (std::size_t i = 1; i < n; ++i) {
    const auto d = static_cast<unsigned char>(s[p + i]);
    if ((d & 0xC0u) != 0x80u)
      return 0;
    cp = (cp << 6) | (d & 0x3Fu);
  }
  if ((n == 3 && cp < 0x800) || (n == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
      (cp >= 0xD800 && cp <= 0xDFFF) || cp == 0xFFFE || cp == 0xFFFF)
    return 0;
  return n;
}

// As XmlContemAssinatura finds a signature: a name that starts "signature", in any case.
bool ComecaComSignature(std::string_view nome) {
  constexpr std::string_view kSignature = "signature";
  return platform::SameTextAscii(nome.substr(0, kSignature.size()), kSignature);
}

bool IdSimples(std::string_view v) {
  if (v.empty())
    return false;
  for (char c : v)
    if (!LetraDeNome(c))
      return false;
  return true;
}

class TLeitura {
public:
  TLeitura(std::string_view xml, std::string_view alvo, std::string_view atributoId,
           TTextoCanonico& t)
      : x(xml), alvo(alvo), atributoId(atributoId), t(t) {}

  bool Ler() {
    if (x.substr(0, 2) == "<?") {
      if (x.substr(0, kDeclaracao.size()) != kDeclaracao)
        return false;
      t.comDeclaracao = true;
      p = kDeclaracao.size();
    }
    while (p < x.size() && Branco(x[p]))
      ++p;
    if (p >= x.size() || x[p] != '<')
      return false;
    t.inicioRaiz = p;
    if (!Elementos())
      return false;
    t.fimRaiz = p;
    while (p < x.size() && Branco(x[p]))
      ++p;
    return p == x.size() && achou && t.fimAlvo != 0;
  }

private:
  // From the root's start tag to past its end tag.
  bool Elementos() {
    do {
      if (!Texto())
        return false;
      if (p + 1 >= x.size())
        return false;
      if (x[p + 1] == '/') {
        if (!Fim())
          return false;
      } else if (!Inicio()) {
        return false;
      }
    } while (!pilha.empty());
    return true;
  }

  // Character data up to the next "<": canonical escapes only, no CR, no ">".
  bool Texto() {
    while (p < x.size() && x[p] != '<') {
      if (kTextoSimples[static_cast<unsigned char>(x[p])]) {
        ++p;
        continue;
      }
      const char c = x[p];
      if (static_cast<unsigned char>(c) >= 0x80) {
        const std::size_t n = CaractereUtf8(x, p);
        if (n == 0)
          return false;
        p += n;
      } else if (c == '&') {
        if (!Referencia({"&amp;", "&lt;", "&gt;"}))
          return false;
      } else if ((c < 0x20 && c != '\t' && c != '\n') || c == '>') {
        return false;
      } else {
        ++p;
      }
    }
    return p < x.size();
  }

  bool Referencia(std::initializer_list<std::string_view> aceitas) {
    for (std::string_view r : aceitas)
      if (x.substr(p, r.size()) == r) {
        p += r.size();
        return true;
      }
    return false;
  }

  std::string_view Nome() {
    const std::size_t inicio = p;
    if (p >= x.size() || !InicioDeNome(x[p]))
      return {};
    while (p < x.size() && LetraDeNome(x[p]))
      ++p;
    return x.substr(inicio, p - inicio);
  }

  // An attribute value between double quotes; the canonical escapes only, ASCII, no blanks
  // that the parser would normalise.
  bool Valor(std::string_view& valor) {
    if (x.substr(p, 2) != "=\"")
      return false;
    p += 2;
    const std::size_t inicio = p;
    while (p < x.size() && x[p] != '"') {
      const char c = x[p];
      if (c == '&') {
        if (!Referencia({"&amp;", "&lt;", "&quot;"}))
          return false;
      } else if (c < 0x20 || c == '<' || c == '>' || static_cast<unsigned char>(c) >= 0x80) {
        return false;
      } else {
        ++p;
      }
    }
    if (p >= x.size())
      return false;
    valor = x.substr(inicio, p - inicio);
    ++p;
    return true;
  }

  bool Inicio() {
    const std::size_t inicio = p++;
    const std::string_view nome = Nome();
    if (nome.empty())
      return false;
    const std::size_t fimNome = p;
    if (ComecaComSignature(nome))
      t.comAssinatura = true;
    const bool raiz = pilha.empty();
    const bool ehAlvo = !achou && (alvo.empty() ? raiz : nome == alvo);
    std::string_view anterior;
    bool primeiro = true;
    while (p < x.size() && x[p] == ' ') {
      ++p;
      const std::string_view atributo = Nome();
      std::string_view valor;
      if (atributo.empty() || !Valor(valor))
        return false;
      if (atributo == "xmlns") {
        // Only on the root, first: a declaration further in could be left out by C14N.
        if (!raiz || !primeiro || valor.empty() || valor.find('&') != std::string_view::npos)
          return false;
        nameSpace = valor;
      } else {
        if (!anterior.empty() && !(anterior < atributo))
          return false; // C14N sorts attributes, and a name given twice is no XML
        anterior = atributo;
        if (ehAlvo && atributo == atributoId) {
          if (!IdSimples(valor))
            return false;
          t.id = std::string(valor);
        }
      }
      primeiro = false;
    }
    if (p >= x.size() || x[p] != '>')
      return false;
    ++p;
    if (ehAlvo) {
      achou = true;
      profundidadeAlvo = pilha.size();
      t.inicioAlvo = inicio;
      t.fimNomeAlvo = fimNome;
      if (!raiz && !nameSpace.empty())
        t.nameSpaceHerdado = " xmlns=\"" + std::string(nameSpace) + "\"";
    }
    pilha.push_back(nome);
    return true;
  }

  bool Fim() {
    if (pilha.empty())
      return false;
    if (pilha.size() == 1)
      t.fechamentoRaiz = p;
    p += 2;
    const std::string_view nome = Nome();
    if (nome != pilha.back() || p >= x.size() || x[p] != '>')
      return false;
    ++p;
    pilha.pop_back();
    if (achou && t.fimAlvo == 0 && pilha.size() == profundidadeAlvo)
      t.fimAlvo = p;
    return true;
  }

  std::string_view x;
  std::string_view alvo;
  std::string_view atributoId;
  TTextoCanonico& t;
  std::size_t p = 0;
  std::vector<std::string_view> pilha;
  std::string_view nameSpace;
  bool achou = false;
  std::size_t profundidadeAlvo = 0;
};

} // namespace

bool LerTextoCanonico(std::string_view xml, std::string_view alvo, std::string_view atributoId,
                      TTextoCanonico& t) {
  t = TTextoCanonico{};
  return TLeitura(xml, alvo, atributoId, t).Ler();
}
