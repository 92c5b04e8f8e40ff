// The tag-search reader and the typed reading of field text: numbers and dates refuse what is not
// one, and files in UTF-16 or cp1252 are read as UTF-8.

#include "dfe/pcnLeitor.h"
#include "platform/Files.h"

#include "dfe/ZEVeDFeException.h"
#include "dfe/pcnAuxiliar.h"
#include "platform/CodePage.h"
#include "platform/FormatSettings.h"
#include "platform/Utf8.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <algorithm>
#include <charconv>
#include <memory>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <vector>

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

// A whole number as written, an optional sign and digits only: "2O1", "20-1" or "1.5" are no
// integer, never read as another one.
TValorCampo integerOf(const std::string& content) {
  const std::string t = Trim(content);
  std::string_view digits(t);
  const bool negativo = digits.starts_with('-');
  if (negativo || digits.starts_with('+'))
    digits.remove_prefix(1);
  std::int64_t v = 0;
  if (!platform::AllAsciiDigits(digits) || !parseInteger(digits, v))
    throw platform::EConvertError("'" + content + "' não é um inteiro válido");
  return TValorCampo(std::int64_t(negativo ? -v : v));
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
std::size_t findEndTag(std::string_view s, const std::string& tag, std::size_t& len) {
  len = tag.size() + 3;
  std::size_t p = s.find("</" + tag + ">");
  if (p == npos)
    p = s.find("</" + tag + ":");
  return p;
}

// Earliest start tag of `tag` in `s`: "<tag>", "<tag" followed by a blank (attributes or a line
// break inside the tag), "<tag/" or "<tag:" (a prefixed name whose prefix is `tag`).
std::size_t findStartTag(std::string_view s, const std::string& tag) {
  const std::string abre = "<" + tag;
  for (std::size_t p = s.find(abre); p != npos; p = s.find(abre, p + 1)) {
    const std::size_t q = p + abre.size();
    if (q < s.size() && std::string_view(">/: \t\r\n").find(s[q]) != npos)
      return p;
  }
  return npos;
}

// Case-insensitive search (ASCII letters) of `what` in `s` from `from`.
std::size_t findNoCase(std::string_view s, std::string_view what, std::size_t from = 0) {
  if (from > s.size())
    return npos;
  auto it = std::search(
      s.begin() + static_cast<std::ptrdiff_t>(from), s.end(), what.begin(), what.end(),
      [](char a, char b) { return platform::AsciiUpper(a) == platform::AsciiUpper(b); });
  return it == s.end() ? npos : static_cast<std::size_t>(it - s.begin());
}

// A field's start tag, letter case ignored: "<tag>", or "<tag" with attributes or a line break
// before its ">". Sets `conteudo` to where the content starts, or npos for an empty "<tag/>".
std::size_t findFieldStart(std::string_view s, const std::string& tag, std::size_t& conteudo) {
  const std::string abre = "<" + tag;
  for (std::size_t p = findNoCase(s, abre); p != npos; p = findNoCase(s, abre, p + 1)) {
    const std::size_t q = p + abre.size();
    if (q >= s.size())
      return npos;
    if (s[q] == '>') {
      conteudo = q + 1;
      return p;
    }
    if (s[q] != '/' && std::string_view(" \t\r\n").find(s[q]) == npos)
      continue;
    const std::size_t gt = s.find('>', q);
    if (gt == npos)
      return npos;
    conteudo = s[gt - 1] == '/' ? npos : gt + 1;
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

// ------------------------------------------------------------------ the parsed document

const char* Texto(const xmlChar* s) {
  return s ? reinterpret_cast<const char*>(s) : "";
}

void Escapar(std::string& out, std::string_view s, bool atributo) {
  for (char c : s) {
    switch (c) {
    case '&':
      out += "&amp;";
      break;
    case '<':
      out += "&lt;";
      break;
    case '>':
      out += "&gt;";
      break;
    case '"':
      if (atributo) {
        out += "&quot;";
        break;
      }
      [[fallthrough]];
    default:
      out += c;
    }
  }
}

// Writes the document back in the reader's shape (see TextoXmlParaLeitura) as the parser reads
// it, without building a tree: one pass, whatever the size.
class TEscritaParaLeitura {
public:
  TEscritaParaLeitura(xmlParserCtxt* Contexto, std::string& Saida, std::string_view Intacto)
      : FContexto(Contexto), FSaida(Saida), FIntacto(Intacto) {}

  static xmlSAXHandler Manipulador() {
    xmlSAXHandler h{};
    h.initialized = XML_SAX2_MAGIC;
    h.startElementNs = &Inicio;
    h.endElementNs = &Fim;
    h.characters = &Caracteres;
    h.cdataBlock = &Caracteres;
    h.internalSubset = &Dtd;
    // Comments, processing instructions and blanks outside the root have no handler: no data.
    return h;
  }

  bool TemDtd() const { return FDtd; }

private:
  static TEscritaParaLeitura& Eu(void* ctx) { return *static_cast<TEscritaParaLeitura*>(ctx); }

  static void Inicio(void* ctx, const xmlChar* local, const xmlChar* prefixo, const xmlChar*,
                     int nNs, const xmlChar** ns, int nAtributos, int, const xmlChar** atributos) {
    Eu(ctx).Elemento(Texto(local), Texto(prefixo), nNs, ns, nAtributos, atributos);
  }

  static void Fim(void* ctx, const xmlChar*, const xmlChar*, const xmlChar*) {
    TEscritaParaLeitura& e = Eu(ctx);
    e.FSaida += "</";
    e.FSaida += e.FAbertos.back().Nome;
    e.FSaida += '>';
    if (e.FAbertos.back().AbreIntacto)
      --e.FIntactos;
    e.FAbertos.pop_back();
  }

  static void Caracteres(void* ctx, const xmlChar* ch, int len) {
    Escapar(Eu(ctx).FSaida, std::string_view(Texto(ch), static_cast<std::size_t>(len)), false);
  }

  static void Dtd(void* ctx, const xmlChar*, const xmlChar*, const xmlChar*) {
    Eu(ctx).FDtd = true;
    xmlStopParser(Eu(ctx).FContexto);
  }

  // A name keeps its prefix only inside an element kept as received. A prefix nobody declared
  // comes in the local name from some parsers; it is cut like a declared one.
  void Elemento(std::string_view local, std::string_view prefixo, int nNs, const xmlChar** ns,
                int nAtributos, const xmlChar** atributos) {
    const std::size_t doisPontos = local.rfind(':');
    const std::string_view semPrefixo = doisPontos == npos ? local : local.substr(doisPontos + 1);
    TAberto aberto;
    if (FIntactos > 0)
      aberto.Nome =
          prefixo.empty() ? std::string(local) : std::string(prefixo) + ":" + std::string(local);
    else
      aberto.Nome = semPrefixo;
    aberto.AbreIntacto = FIntactos == 0 && !FIntacto.empty() && semPrefixo == FIntacto;
    FSaida += '<';
    FSaida += aberto.Nome;
    for (int i = 0; i < nNs; ++i) {
      FSaida += ns[2 * i] ? " xmlns:" + std::string(Texto(ns[2 * i])) : std::string(" xmlns");
      FSaida += "=\"";
      Escapar(FSaida, Texto(ns[2 * i + 1]), true);
      FSaida += '"';
    }
    for (int i = 0; i < nAtributos; ++i) {
      const xmlChar** a = atributos + 5 * i; // local name, prefix, URI, value, end of value
      FSaida += ' ';
      if (a[1])
        FSaida += std::string(Texto(a[1])) + ":";
      FSaida += Texto(a[0]);
      FSaida += "=\"";
      Escapar(FSaida, std::string_view(Texto(a[3]), static_cast<std::size_t>(a[4] - a[3])), true);
      FSaida += '"';
    }
    FSaida += '>';
    if (aberto.AbreIntacto)
      ++FIntactos;
    FAbertos.push_back(std::move(aberto));
  }

  struct TAberto {
    std::string Nome;
    bool AbreIntacto = false;
  };

  xmlParserCtxt* FContexto;
  std::string& FSaida;
  std::string_view FIntacto;
  std::vector<TAberto> FAbertos;
  int FIntactos = 0;
  bool FDtd = false;
};

void IniciarParser() {
  static std::once_flag once;
  std::call_once(once, [] { xmlInitParser(); });
}

struct LiberaContexto {
  void operator()(xmlParserCtxt* c) const { xmlFreeParserCtxt(c); }
};
struct LiberaDocumento {
  void operator()(xmlDoc* d) const { xmlFreeDoc(d); }
};

} // namespace

std::string TextoXmlParaLeitura(const std::string& Xml, std::string_view Intacto) {
  IniciarParser();
  std::unique_ptr<xmlParserCtxt, LiberaContexto> ctxt(xmlNewParserCtxt());
  if (!ctxt)
    throw EZEVeDFeException("Sem memória para ler o XML");
  std::string r;
  r.reserve(Xml.size());
  TEscritaParaLeitura escrita(ctxt.get(), r, Intacto);
  *ctxt->sax = TEscritaParaLeitura::Manipulador();
  ctxt->userData = &escrita;
  // In memory every text is UTF-8, whatever its declaration says.
  const char* codificacao = platform::Utf8Valid(Xml) ? "UTF-8" : nullptr;
  // Nothing is built: the handler writes as the parser reads.
  std::unique_ptr<xmlDoc, LiberaDocumento> doc(
      xmlCtxtReadMemory(ctxt.get(), Xml.data(), static_cast<int>(Xml.size()), nullptr, codificacao,
                        XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING));
  if (escrita.TemDtd())
    throw EZEVeDFeException("XML com declaração de tipo de documento (DOCTYPE) não é aceito");
  if (!ctxt->wellFormed || Xml.empty()) {
    const xmlError* erro = xmlCtxtGetLastError(ctxt.get());
    std::string motivo = erro && erro->message ? platform::Trim(erro->message) : std::string();
    if (erro && erro->line > 0)
      motivo += " (linha " + std::to_string(erro->line) + ")";
    throw EZEVeDFeException("XML mal formado: " + motivo);
  }
  return r;
}

// ---------------------------------------------------------------------------------------------

TLeitor::TLeitor() = default;

bool TLeitor::CarregarArquivo(const std::string& CaminhoArquivo) {
  std::optional<std::string> bytes = platform::ReadFile(CaminhoArquivo);
  if (!bytes)
    throw std::runtime_error("Não foi possível abrir o arquivo " + CaminhoArquivo);
  // Every line is kept with CR LF, whatever break the file used.
  Arquivo(platform::JoinLines(platform::SplitLines(textOfFile(*bytes))));
  return true;
}

bool TLeitor::CarregarArquivo(std::istream& stream) {
  std::ostringstream ss;
  ss << stream.rdbuf();
  Arquivo(ss.str());
  return true;
}

std::string TLeitor::TrocarArquivo(std::string Novo) {
  std::swap(FArquivo, Novo);
  ++FGeracao[0];
  return Novo;
}

void TLeitor::Arquivo(std::string value) {
  FArquivo = std::move(value);
  ++FGeracao[0];
}

std::string TLeitor::rExtrai(int nivel, const std::string& TagInicio, const std::string& TagFim,
                             int item) {
  return Localizar(nivel, TagInicio, TagFim, item) ? Grupo() : std::string();
}

bool TLeitor::Localizar(int nivel, const std::string& TagInicio, const std::string& TagFim,
                        int item) {
  if (nivel < 1 || nivel > NivelMaximo)
    throw EZEVeDFeException("Nível de leitura inválido: " + std::to_string(nivel) +
                            " (deve estar entre 1 e " + std::to_string(NivelMaximo) + ")");
  const std::string inicio = Trim(TagInicio);
  std::string fim = Trim(TagFim);
  if (fim.empty())
    fim = inicio;
  const std::string_view pai = nivel == 1 ? std::string_view(FArquivo) : FNivel[nivel - 1];
  FGrupo.clear();
  FGrupoNivel = 0;

  // The item-th group starts its search after the (item - 1)-th end tag. Walking the items in
  // order continues from the previous one, so reading every group of a long answer is one pass.
  TCursor& c = FCursor[nivel];
  if (c.Geracao != FGeracao[nivel - 1] || c.Fim != fim || c.Pulados >= item) {
    c = TCursor{FGeracao[nivel - 1], fim, 0, 0};
  }
  const std::string fecha = "</" + fim + ">";
  while (c.Pulados < item - 1 && c.Posicao != npos) {
    const std::size_t p = pai.find(fecha, c.Posicao);
    c.Posicao = p == npos ? npos : p + fecha.size();
    ++c.Pulados;
  }
  if (c.Posicao == npos)
    return false;
  std::string_view texto = pai.substr(c.Posicao);

  std::size_t len = 0;
  std::size_t p = findEndTag(texto, fim, len);
  if (p == npos)
    return false; // an element without its end tag is no group
  texto = texto.substr(0, p + len);

  const std::size_t ini = findStartTag(texto, inicio);
  if (ini == npos)
    return false;
  texto.remove_prefix(ini);
  p = findEndTag(texto, fim, len);
  if (p == npos)
    return false;

  FNivel[nivel] = platform::TrimRight(texto.substr(0, p + len));
  ++FGeracao[nivel];
  FGrupoNivel = nivel;
  return true;
}

TValorCampo TLeitor::rCampo(TpcnTipoCampo Tipo, const std::string& TAG,
                            const std::string& TAGparada) {
  const std::string tag = Trim(TAG);
  const std::string_view grupo(Grupo());
  std::size_t de = npos;
  const std::size_t inicio = findFieldStart(grupo, tag, de);
  bool presente = inicio != npos;
  const std::string parada = Trim(TAGparada);
  if (presente && !parada.empty()) {
    std::size_t ignorado = 0;
    const std::size_t stop = findFieldStart(grupo, parada, ignorado);
    presente = stop == npos || stop >= inicio;
  }
  std::string conteudo;
  if (presente && de != npos) {
    const std::size_t ate = findNoCase(grupo, "</" + tag + ">", de);
    if (ate != npos)
      conteudo = Trim(grupo.substr(de, ate - de));
  }
  return convert(Tipo, platform::AsciiUpper(tag), conteudo);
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
  const std::string& grupo = Grupo();
  std::size_t at = grupo.find(attr);
  if (!tag.empty()) {
    std::size_t t = grupo.find(tag);
    if (t != npos && (at == npos || t > at))
      at = grupo.find(attr, t);
  }
  if (at == npos)
    return {};
  const std::string resto = Trim(std::string_view(grupo).substr(at + attr.size()));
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
