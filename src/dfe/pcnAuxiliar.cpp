// Text cleaning for XML (accents, controls, blanks, entities), CNPJ and CPF check digits and the
// number and hex helpers the writer and reader share.

#include "dfe/pcnAuxiliar.h"

#include "platform/Utf8.h"

#include <cstdio>
#include <ctime>
#include <stdexcept>
#include <vector>

namespace {

// ASCII stand-ins for U+00C0 to U+00FF.
constexpr std::string_view kSemAcento =
    "AAAAAAACEEEEIIIIDNOOOOOx0UUUUYbBaaaaaaaceeeeiiiionooooo/0uuuuyby";

// Backspace is left out: XML 1.0 cannot carry it.
bool caractereSimples(char32_t cp) {
  // Tab is left out as well, so retirarAcentos turns it into a blank, while trocarControles keeps
  // it.
  return cp == '\n' || cp == '\r' || (cp >= 32 && cp <= 126);
}

// Gives one ASCII byte per code point read: U+00E7 takes entry 39 of the table, "c", and a
// character outside both the table and the simple set, such as U+20AC, becomes a single blank.
std::string retirarAcentos(std::string_view texto) {
  std::string r;
  r.reserve(texto.size());
  for (std::size_t i = 0; i < texto.size();) {
    char32_t cp = platform::Utf8Next(texto, i);
    if (cp >= 0xC0 && cp <= 0xFF)
      r += kSemAcento[cp - 0xC0];
    else
      r += caractereSimples(cp) ? static_cast<char>(cp) : ' ';
  }
  return r;
}

bool caractereXML(std::uint32_t cp) {
  return cp == 0x9 || cp == 0xA || cp == 0xD || (cp >= 0x20 && cp <= 0xD7FF) ||
         (cp >= 0xE000 && cp <= 0xFFFD) || (cp >= 0x10000 && cp <= 0x10FFFF);
}

// XML 1.0 cannot carry C0 controls other than tab, line feed and carriage return, the
// non-characters U+FFFE and U+FFFF, nor bytes that are no UTF-8: each becomes one blank.
std::string trocarControles(std::string_view texto) {
  std::string r;
  r.reserve(texto.size());
  for (std::size_t i = 0; i < texto.size();) {
    // The start is kept so that an accepted character is copied with its own bytes instead of
    // being encoded again.
    std::size_t inicio = i;
    char32_t cp = 0;
    bool valido = platform::Utf8Decode(texto, i, cp) > 0;
    platform::Utf8Next(texto, i);
    if (valido && caractereXML(cp))
      r.append(texto.substr(inicio, i - inicio));
    else
      r += ' ';
  }
  return r;
}

} // namespace

// A single pass, so the "&" of an escape just written is not escaped again. Text that arrives
// already escaped is escaped once more: "&lt;" becomes "&amp;lt;".
std::string EscaparXML(std::string_view texto) {
  std::string r;
  r.reserve(texto.size());
  for (char c : texto) {
    switch (c) {
    case '&':
      r += "&amp;";
      break;
    case '<':
      r += "&lt;";
      break;
    case '>':
      r += "&gt;";
      break;
    case '"':
      r += "&quot;";
      break;
    case '\'':
      r += "&#39;";
      break;
    default:
      r += c;
    }
  }
  return r;
}

namespace {

// Merges runs of U+0020 only; a line feed or tab between two blanks keeps them apart.
std::string juntarEspacos(std::string_view texto) {
  std::string r;
  r.reserve(texto.size());
  for (char c : texto)
    if (!(c == ' ' && !r.empty() && r.back() == ' '))
      r += c;
  return r;
}

std::string substituirQuebras(std::string_view texto, std::string_view quebra) {
  std::string r;
  for (std::size_t i = 0; i < texto.size(); ++i) {
    char c = texto[i];
    if (c == '\r') {
      // CR LF is one break: skipping the LF here keeps it from adding a second `quebra`.
      if (i + 1 < texto.size() && texto[i + 1] == '\n')
        ++i;
      r += quebra;
    } else if (c == '\n') {
      r += quebra;
    } else {
      r += c;
    }
  }
  return r;
}

// Reads "&#233;" or "&#xE9;" at the start of `texto`; false when it is not a well-formed
// reference to an XML character.
bool lerReferencia(std::string_view texto, std::size_t& tamanho, std::uint32_t& cp) {
  // The shortest reference has four characters, as in "&#9;". The outputs are written only on
  // success.
  if (texto.size() < 4 || texto[0] != '&' || texto[1] != '#')
    return false;
  bool hex = texto[2] == 'x';
  std::size_t i = hex ? 3 : 2;
  std::uint32_t v = 0;
  std::size_t digitos = 0;
  for (; i < texto.size() && texto[i] != ';'; ++i, ++digitos) {
    int d = hex ? platform::HexDigitValue(texto[i])
                : (platform::IsAsciiDigit(texto[i]) ? texto[i] - '0' : -1);
    // Testing `v` before it grows keeps the product within 32 bits, however many digits follow. A
    // value that passes the limit on its last digit is refused by caractereXML below.
    if (d < 0 || v > 0x10FFFF)
      return false;
    v = v * (hex ? 16 : 10) + static_cast<std::uint32_t>(d);
  }
  if (i >= texto.size() || digitos == 0 || !caractereXML(v))
    return false;
  tamanho = i + 1;
  cp = v;
  return true;
}

struct Entidade {
  std::string_view nome;
  char caractere;
};
// Each name ends in ";", so none is a prefix of another and their order does not matter.
constexpr Entidade kEntidades[] = {
    {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};

// Check digit of the national rule: weighted sum mod 11, below 2 gives 0.
int digitoVerificador(std::string_view numero, const std::vector<int>& pesos) {
  // Reads only as many digits as there are weights, so callers can pass the whole number, check
  // digits included; it must be at least that long and all digits.
  int soma = 0;
  for (std::size_t i = 0; i < pesos.size(); ++i)
    soma += (numero[i] - '0') * pesos[i];
  // A sum of 102 leaves 3 and gives 8. Remainders 0 and 1 would give 11 and 10, which are not
  // single digits, hence the 0.
  int resto = soma % 11;
  return resto < 2 ? 0 : 11 - resto;
}

} // namespace

// Printable ASCII without the escaped characters, single blanks between words and none at
// the ends. Most fields are such text.
bool TextoXMLPronto(std::string_view texto) {
  if (texto.empty() || texto.front() == ' ' || texto.back() == ' ')
    return false;
  char anterior = 0;
  for (char c : texto) {
    // Bytes above 0x7F fail one of the first two tests whether `char` is signed or not.
    if (c < ' ' || c > '~' || c == '&' || c == '<' || c == '>' || c == '"' || c == '\'' ||
        (c == ' ' && anterior == ' '))
      return false;
    anterior = c;
  }
  return true;
}

std::string PrepararTextoXML(bool RetirarEspacos, std::string_view Texto, bool RetirarAcentos,
                             bool SubstituirQuebrasLinha, std::string_view QuebraDeLinha) {
  // Such text would pass through all the steps below unchanged.
  if (TextoXMLPronto(Texto))
    return std::string(Texto);
  // Cleaning comes before the blanks are joined, because it can create new ones. Escaping comes
  // before the breaks are replaced, so QuebraDeLinha goes in as given, unescaped.
  std::string r = RetirarAcentos ? retirarAcentos(Texto) : trocarControles(Texto);
  r = EscaparXML(r);
  if (RetirarEspacos)
    r = juntarEspacos(r);
  // Text that trims to nothing is skipped, or a field of line breaks alone would end up holding
  // QuebraDeLinha.
  if (SubstituirQuebrasLinha && !platform::Trim(r).empty())
    r = substituirQuebras(r, QuebraDeLinha);
  return platform::Trim(r);
}

// Decoded characters are not read again, so "&amp;lt;" gives "&lt;" and not "<". EscaparXML writes
// the apostrophe as "&#39;", which is read back through lerReferencia.
std::string DecodificarEntidadesXML(std::string_view Texto) {
  std::string r;
  r.reserve(Texto.size());
  for (std::size_t i = 0; i < Texto.size();) {
    std::string_view resto = Texto.substr(i);
    if (resto[0] != '&') {
      r += resto[0];
      ++i;
      continue;
    }
    bool lido = false;
    for (const Entidade& e : kEntidades) {
      if (resto.starts_with(e.nome)) {
        r += e.caractere;
        i += e.nome.size();
        lido = true;
        break;
      }
    }
    std::size_t tamanho = 0;
    std::uint32_t cp = 0;
    if (!lido && lerReferencia(resto, tamanho, cp)) {
      platform::Utf8Append(r, cp);
      i += tamanho;
      lido = true;
    }
    // An "&" that starts no known reference stays as text, and reading resumes right after it.
    if (!lido) {
      r += '&';
      ++i;
    }
  }
  return platform::Trim(r);
}

// Tamanho counts the minus sign: -5 in 3 gives "-05". At least one digit is kept, so -5 in 1 gives
// "-5". A longer number keeps its rightmost digits: 1234 in 2 gives "34".
std::string InteiroComZeros(std::int64_t Valor, int Tamanho) {
  if (Tamanho <= 0)
    return {};
  std::string texto = std::to_string(Valor);
  std::string sinal;
  if (Valor < 0) {
    sinal = "-";
    // Dropping the sign from the text avoids negating Valor, which would overflow for INT64_MIN.
    texto.erase(0, 1);
    Tamanho = Tamanho > 1 ? Tamanho - 1 : 1;
  }
  std::size_t t = static_cast<std::size_t>(Tamanho);
  if (texto.size() < t)
    return sinal + std::string(t - texto.size(), '0') + texto;
  return sinal + texto.substr(texto.size() - t);
}

std::int64_t HexParaInteiro(std::string_view Hex) {
  std::uint64_t v = 0;
  for (char c : Hex) {
    int d = platform::HexDigitValue(c);
    // The limit is tested before the shift, so the result never exceeds INT64_MAX: sixteen digits
    // starting with 7 fit, starting with 8 they throw.
    if (d < 0 || v > (static_cast<std::uint64_t>(INT64_MAX) >> 4))
      throw std::invalid_argument("'" + std::string(Hex) + "' não é um valor hexadecimal válido");
    v = (v << 4) | static_cast<std::uint64_t>(d);
  }
  if (Hex.empty())
    throw std::invalid_argument("'' não é um valor hexadecimal válido");
  return static_cast<std::int64_t>(v);
}

// Each pair of digits is a code point, not a raw byte: "E9" gives U+00E9, written as two UTF-8
// bytes. An odd last digit is read alone, and a bad digit throws from HexParaInteiro.
std::string HexParaTexto(std::string_view Hex) {
  std::string r;
  for (std::size_t i = 0; i < Hex.size(); i += 2)
    platform::Utf8Append(r, static_cast<char32_t>(HexParaInteiro(Hex.substr(i, 2))));
  return r;
}

bool CNPJValido(std::string_view CNPJ) {
  const std::string numero = platform::RemoveChars(CNPJ, "./-");
  // Fourteen zeros need their own test, since a zero sum gives check digits 0 and 0, which would
  // match.
  if (numero.size() != 14 || !platform::AllAsciiDigits(numero) || numero == std::string(14, '0'))
    return false;
  const std::vector<int> pesos1 = {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
  const std::vector<int> pesos2 = {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
  // The second sum has 13 weights and so takes in the first check digit.
  return digitoVerificador(numero, pesos1) == numero[12] - '0' &&
         digitoVerificador(numero, pesos2) == numero[13] - '0';
}

bool CPFValido(std::string_view CPF) {
  // The length test comes first because CPF[0] needs a character. Repeated digits are refused
  // since they can satisfy the sums: eleven ones give 54 and 65, both leaving 10, thus digit 1
  // twice. Unlike CNPJValido, punctuation is not removed.
  if (CPF.size() != 11 || !platform::AllAsciiDigits(CPF) ||
      CPF.find_first_not_of(CPF[0]) == std::string_view::npos)
    return false;
  const std::vector<int> pesos1 = {10, 9, 8, 7, 6, 5, 4, 3, 2};
  const std::vector<int> pesos2 = {11, 10, 9, 8, 7, 6, 5, 4, 3, 2};
  return digitoVerificador(CPF, pesos1) == CPF[9] - '0' &&
         digitoVerificador(CPF, pesos2) == CPF[10] - '0';
}

bool ApenasDigitos(std::string_view Texto) {
  return !Texto.empty() && platform::AllAsciiDigits(Texto);
}

bool TagNaLista(std::string_view Tag, std::string_view Lista) {
  // The leading bar ties the match to the start of Tag: a listed "inf" matches the tag "infNFe",
  // but a listed "infNFe" does not match "inf".
  std::string alvo = "|" + std::string(Tag);
  std::size_t inicio = 0;
  while (inicio <= Lista.size()) {
    std::size_t fim = Lista.find('|', inicio);
    if (fim == std::string_view::npos)
      fim = Lista.size();
    std::string_view nome = Lista.substr(inicio, fim - inicio);
    // Empty names are skipped, as a bare "|" would match every tag.
    if (!nome.empty() && alvo.find("|" + std::string(nome)) != std::string::npos)
      return true;
    inicio = fim + 1;
  }
  return false;
}

// Positions count from 1 and 0 means not found: "a" in "banana" from 3 gives 4. An Inicio of 0
// acts as 1.
std::size_t PosicaoAPartirDe(std::string_view SubTexto, std::string_view Texto,
                             std::size_t Inicio) {
  if (SubTexto.empty())
    return 0;
  std::size_t de = Inicio > 0 ? Inicio - 1 : 0;
  if (de >= Texto.size())
    return 0;
  std::size_t p = Texto.find(SubTexto, de);
  return p == std::string_view::npos ? 0 : p + 1;
}

std::string TimeZoneDoSistema() {
  std::time_t agora = std::time(nullptr);
  std::tm local{};
  localtime_r(&agora, &local);
  // tm_gmtoff is in seconds east of UTC, as in force at this moment, daylight saving included.
  long minutos = local.tm_gmtoff / 60;
  char sinal = minutos < 0 ? '-' : '+';
  // The sign is taken off before dividing, so that -210 minutes prints "-03:30" and the remainder
  // carries no minus of its own.
  if (minutos < 0)
    minutos = -minutos;
  char buf[32];
  std::snprintf(buf, sizeof buf, "%c%02ld:%02ld", sinal, minutos / 60, minutos % 60);
  return buf;
}
