#include "dfe/pcnLeitor.h"
#include "platform/Files.h"

#include "dfe/ZEVeDFeException.h"
#include "dfe/pcnAuxiliar.h"
#include "platform/CodePage.h"
#include "platform/FormatSettings.h"
#include "platform/Utf8.h"

#include <charconv>
#include <sstream>
#include <stdexcept>

using platform::Trim;

namespace {

constexpr auto npos = std::string::npos;

bool parseInteger(std::string_view s, std::int64_t& out) {
  if (!s.empty() && s.front() == '+')
    s.remove_prefix(1);
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size() && !s.empty();
}

// Characters `from` to `from` + len - 1 (1-based) as a number; a pair that is no number is a
// conversion error, never a silent zero.
int digitsAt(const std::string& s, std::size_t from, std::size_t len) {
  std::string part = from - 1 < s.size() ? s.substr(from - 1, len) : std::string();
  std::int64_t v = 0;
  if (!platform::AllAsciiDigits(part) || !parseInteger(part, v))
    throw platform::EConvertError("'" + part + "' não é um número válido");
  return static_cast<int>(v);
}

platform::TDateTime dateAt(const std::string& s, std::size_t y, std::size_t m, std::size_t d) {
  platform::TDateTime r = 0;
  if (!platform::TryEncodeDate(digitsAt(s, y, 4), digitsAt(s, m, 2), digitsAt(s, d, 2), r))
    throw platform::EConvertError("'" + s + "' não é uma data válida");
  return r;
}

platform::TDateTime timeAt(const std::string& s, std::size_t h, std::size_t n, std::size_t sec) {
  platform::TDateTime r = 0;
  if (!platform::TryEncodeTime(digitsAt(s, h, 2), digitsAt(s, n, 2), digitsAt(s, sec, 2), 0, r))
    throw platform::EConvertError("'" + s + "' não é uma hora válida");
  return r;
}

// The digits of the text; a minus sign in front of the number keeps it negative. A text
// without any digit is no number, not a zero.
TValorCampo integerOf(const std::string& content) {
  std::string digits = platform::OnlyDigits(content);
  std::int64_t v = 0;
  if (!parseInteger(digits, v))
    throw platform::EConvertError("'" + content + "' não é um inteiro válido");
  return TValorCampo(std::int64_t(Trim(content).starts_with('-') ? -v : v));
}

TValorCampo convert(TpcnTipoCampo tipo, const std::string& tag, const std::string& c) {
  switch (tipo) {
  case TpcnTipoCampo::tcStr:
    return TValorCampo(std::string(DecodificarEntidadesXML(c)));
  case TpcnTipoCampo::tcEsp:
    return TValorCampo(std::string(c));
  case TpcnTipoCampo::tcBoolStr:
  case TpcnTipoCampo::tcStrOrig:
  case TpcnTipoCampo::tcNumStr:
    throw std::runtime_error("Tag <" + tag + "> com conteúdo inválido. " + c);
  default:
    break;
  }
  if (c.empty())
    return TValorCampo(std::int64_t(0));
  switch (tipo) {
  case TpcnTipoCampo::tcInt:
    return integerOf(c);
  case TpcnTipoCampo::tcDat:
    return TValorCampo::DataHora(dateAt(c, 1, 6, 9));
  case TpcnTipoCampo::tcDatHor:
    return TValorCampo::DataHora(dateAt(c, 1, 6, 9) + timeAt(c, 12, 15, 18));
  case TpcnTipoCampo::tcHor:
    return TValorCampo::DataHora(timeAt(c, 1, 4, 7));
  case TpcnTipoCampo::tcDatCFe:
    return TValorCampo::DataHora(dateAt(c, 1, 5, 7));
  case TpcnTipoCampo::tcHorCFe:
    return TValorCampo::DataHora(timeAt(c, 1, 3, 5));
  case TpcnTipoCampo::tcDatVcto:
    return TValorCampo::DataHora(dateAt(c, 7, 4, 1));
  case TpcnTipoCampo::tcDatHorCFe:
    return TValorCampo::DataHora(dateAt(c, 1, 5, 7) + timeAt(c, 9, 11, 13));
  default: {
    // "." and "," are both taken as the decimal point; anything else is no number, not a zero.
    double d = 0;
    if (!platform::TryStrToFloatDotOrComma(c, d))
      throw platform::EConvertError("'" + c + "' não é um valor de ponto flutuante válido");
    return TValorCampo(d);
  }
  }
}

// Position of the first end tag of `tag` in `s`, either "</tag>" or "</tag:"; `len` gets the
// length up to and including its ">" or ":".
std::size_t findEndTag(const std::string& s, const std::string& tag, std::size_t& len) {
  len = tag.size() + 3;
  std::size_t p = s.find("</" + tag + ">");
  if (p == npos)
    p = s.find("</" + tag + ":");
  return p;
}

std::size_t findStartTag(const std::string& s, const std::string& tag) {
  for (const char* after : {">", " ", ":"}) {
    std::size_t p = s.find("<" + tag + after);
    if (p != npos)
      return p;
  }
  return npos;
}

// UTF-16 text after its byte-order mark, as UTF-8; an unpaired surrogate becomes U+FFFD.
std::string utf16ToUtf8(std::string_view b, bool bigEndian) {
  auto unit = [&](std::size_t i) {
    const auto hi = static_cast<unsigned char>(b[bigEndian ? i : i + 1]);
    const auto lo = static_cast<unsigned char>(b[bigEndian ? i + 1 : i]);
    return static_cast<char32_t>(hi << 8 | lo);
  };
  std::string out;
  for (std::size_t i = 2; i + 1 < b.size(); i += 2) {
    char32_t u = unit(i);
    if (u >= 0xD800 && u <= 0xDBFF && i + 3 < b.size()) {
      const char32_t v = unit(i + 2);
      if (v >= 0xDC00 && v <= 0xDFFF) {
        platform::Utf8Append(out, 0x10000 + ((u - 0xD800) << 10) + (v - 0xDC00));
        i += 2;
        continue;
      }
    }
    platform::Utf8Append(out, u >= 0xD800 && u <= 0xDFFF ? 0xFFFD : u);
  }
  return out;
}

// A byte-order mark selects the encoding; without one, UTF-8 or else cp1252.
std::string textOfFile(const std::string& bytes) {
  if (bytes.starts_with("\xFF\xFE"))
    return utf16ToUtf8(bytes, false);
  if (bytes.starts_with("\xFE\xFF"))
    return utf16ToUtf8(bytes, true);
  return platform::AnsiOrUtf8ToUtf8(bytes);
}

} // namespace

// ---------------------------------------------------------------------------------------------

TLeitor::TLeitor() = default;

bool TLeitor::CarregarArquivo(const std::string& CaminhoArquivo) {
  std::optional<std::string> bytes = platform::ReadFile(CaminhoArquivo);
  if (!bytes)
    throw std::runtime_error("Não foi possível abrir o arquivo " + CaminhoArquivo);
  // Every line is kept with CR LF, whatever break the file used.
  FArquivo = platform::JoinLines(platform::SplitLines(textOfFile(*bytes)));
  return true;
}

bool TLeitor::CarregarArquivo(std::istream& stream) {
  std::ostringstream ss;
  ss << stream.rdbuf();
  FArquivo = ss.str();
  return true;
}

std::string TLeitor::rExtrai(int nivel, const std::string& TagInicio, const std::string& TagFim,
                             int item) {
  if (nivel < 1 || nivel > NivelMaximo)
    throw EZEVeDFeException("Nível de leitura inválido: " + std::to_string(nivel) +
                            " (deve estar entre 1 e " + std::to_string(NivelMaximo) + ")");
  FNivel[0] = FArquivo;
  const std::string inicio = Trim(TagInicio);
  std::string fim = Trim(TagFim);
  if (fim.empty())
    fim = inicio;
  std::string texto = FNivel[nivel - 1];
  FGrupo.clear();

  for (int i = 1; i < item; ++i) {
    std::size_t p = texto.find("</" + fim + ">");
    texto = p == npos ? std::string() : texto.substr(p + fim.size() + 3);
  }

  std::size_t len = 0;
  std::size_t p = findEndTag(texto, fim, len);
  if (p == npos)
    return {}; // an element without its end tag is no group
  texto.resize(p + len);

  std::size_t ini = findStartTag(texto, inicio);
  if (ini == npos)
    return {};
  texto.erase(0, ini);
  p = findEndTag(texto, fim, len);
  if (p == npos)
    return {};
  texto = platform::TrimRight(texto.substr(0, p + len));

  FNivel[nivel] = texto;
  FGrupo = texto;
  return texto;
}

TValorCampo TLeitor::rCampo(TpcnTipoCampo Tipo, const std::string& TAG,
                            const std::string& TAGparada) {
  const std::string tag = platform::AsciiUpper(Trim(TAG));
  const std::string grupo = platform::AsciiUpper(FGrupo);
  const std::string abre = "<" + tag + ">";
  std::size_t inicio = grupo.find(abre);
  bool presente = inicio != npos;
  const std::string parada = platform::AsciiUpper(Trim(TAGparada));
  if (presente && !parada.empty()) {
    std::size_t stop = grupo.find("<" + parada + ">");
    presente = stop == npos || stop >= inicio;
  }
  std::string conteudo;
  if (presente) {
    const std::size_t de = inicio + abre.size();
    const std::size_t ate = grupo.find("</" + tag + ">", de);
    if (ate != npos)
      conteudo = Trim(std::string_view(FGrupo).substr(de, ate - de));
  }
  return convert(Tipo, tag, conteudo);
}

std::string TLeitor::rCampoCNPJCPF(const std::string& TAGparada) {
  std::string v = rCampo(TpcnTipoCampo::tcStr, "CNPJ", TAGparada).ComoTexto();
  if (Trim(v).empty())
    v = rCampo(TpcnTipoCampo::tcStr, "CPF", TAGparada).ComoTexto();
  return v;
}

std::string TLeitor::rAtributo(const std::string& Atributo, const std::string& Tag) {
  const std::string attr = Trim(Atributo);
  const std::string tag = Trim(Tag);
  if (attr.empty())
    return {};
  std::size_t at = FGrupo.find(attr);
  if (!tag.empty()) {
    std::size_t t = FGrupo.find(tag);
    if (t != npos && (at == npos || t > at))
      at = FGrupo.find(attr, t);
  }
  if (at == npos)
    return {};
  const std::string resto = Trim(std::string_view(FGrupo).substr(at + attr.size()));
  const std::size_t q = resto.find_first_of("\"'");
  if (q == npos)
    return {};
  const std::size_t fecha = resto.find(resto[q], q + 1);
  if (fecha == npos)
    return {};
  const std::string valor = Trim(std::string_view(resto).substr(q + 1, fecha - q - 1));
  return valor.empty() ? std::string() : DecodificarEntidadesXML(valor);
}

std::size_t TLeitor::PosLast(std::string_view SubStr, std::string_view S) {
  if (SubStr.empty())
    return 0;
  std::size_t last = 0;
  for (std::size_t p = S.find(SubStr); p != npos; p = S.find(SubStr, p + 1))
    last = p + 1;
  return last;
}
