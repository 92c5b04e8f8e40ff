// The column reader: codes, dates and numbers read the same from number, date or text columns,
// and text that is no value raises naming its column rather than reading as 0.

#include "app/builders/uLeituraColuna.h"

#include "platform/FormatSettings.h"
#include "platform/Utf8.h"

#include <cmath>

using platform::DbfRecord;
using platform::DbfValue;
using platform::TDateTime;

namespace {

// Empty text is refused. ComDigitos relies on this, since with no characters its size() - 1 would
// wrap around.
bool SoDigitos(std::string_view s) {
  return !s.empty() && s.find_first_not_of("0123456789") == std::string_view::npos;
}

bool Numerico(DbfValue::Kind k) {
  return k == DbfValue::Kind::Number || k == DbfValue::Kind::Integer ||
         k == DbfValue::Kind::Currency;
}

// Being noreturn, it can stand as the last statement of CampoData, which has no value to return
// there.
[[noreturn]] void NaoConverte(std::string_view campo, const std::string& texto, const char* oQue) {
  throw platform::EConvertError("\"" + texto + "\" não é " + oQue + " (" + std::string(campo) +
                                ")");
}

// A number written plainly: whole numbers without a point.
std::string NumeroComoTexto(const DbfValue& v) {
  const double n = v.asNumber();
  // A whole value goes through an integer, so 5.0 is written "5". The 1e15 bound keeps the cast in
  // range and within what a double holds exactly.
  if (n == std::floor(n) && std::fabs(n) < 1e15)
    return std::to_string(static_cast<long long>(n));
  return v.kind() == DbfValue::Kind::Currency ? platform::FormatNumber(n, 4) : v.asText();
}

// Digits of a code with at least `digitos` of them: leading zeros are padding, however many
// the column kept.
std::string ComDigitos(std::string digitos, int minimo) {
  // Text made only of zeros gives npos, and the min then keeps its last zero: "000" becomes "0",
  // and "00" for a minimum of 2. "0007" with a minimum of 3 becomes "7", then "007"; "1234" stays
  // whole, as nothing is cut to fit.
  const std::size_t inicio = std::min(digitos.find_first_not_of('0'), digitos.size() - 1);
  digitos.erase(0, inicio);
  if (static_cast<int>(digitos.size()) < minimo)
    digitos.insert(0, static_cast<std::size_t>(minimo) - digitos.size(), '0');
  return digitos;
}

// "yyyy-mm-dd" or "yyyymmdd": the forms a date takes in text columns that other programs filled.
bool DataIso(const std::string& texto, TDateTime& data) {
  std::string digitos;
  if (texto.size() == 10 && texto[4] == '-' && texto[7] == '-')
    digitos = texto.substr(0, 4) + texto.substr(5, 2) + texto.substr(8, 2);
  else if (texto.size() == 8)
    digitos = texto;
  // A text of any other shape left digitos empty and stops here. The digit check also has to come
  // before stoi, which throws on letters.
  if (digitos.size() != 8 || !SoDigitos(digitos))
    return false;
  return platform::TryEncodeDate(std::stoi(digitos.substr(0, 4)), std::stoi(digitos.substr(4, 2)),
                                 std::stoi(digitos.substr(6, 2)), data);
}

} // namespace

std::string CampoTexto(const DbfRecord& r, std::string_view campo) {
  const DbfValue v = r.Get(campo);
  switch (v.kind()) {
  case DbfValue::Kind::Null:
    return "";
  case DbfValue::Kind::Date:
  case DbfValue::Kind::DateTime:
    return platform::IsZeroDate(v.asDate()) ? "" : platform::DateToStr(v.asDate());
  // Money is written with two places here, whereas CampoCodigo writes it through NumeroComoTexto,
  // where a whole amount has none.
  case DbfValue::Kind::Currency:
    return platform::FormatNumber(v.asNumber(), 2);
  case DbfValue::Kind::Number:
  case DbfValue::Kind::Integer:
    return NumeroComoTexto(v);
  default:
    return v.asText();
  }
}

std::string CampoCodigo(const DbfRecord& r, std::string_view campo, int digitos) {
  const DbfValue v = r.Get(campo);
  if (v.isNull())
    return "";
  if (!Numerico(v.kind())) {
    std::string texto = platform::Trim(v.asText());
    // With digitos at 0 the text keeps its own zeros, so "007" stays "007"; with 3, "7" and "0007"
    // both become "007".
    return digitos > 0 && SoDigitos(texto) ? ComDigitos(std::move(texto), digitos) : texto;
  }
  std::string texto = NumeroComoTexto(v);
  // The sign is set aside so that the zeros go after it: -5 with 3 digits is "-005". A number with
  // a fraction is not all digits and is left unpadded.
  const bool negativo = !texto.empty() && texto[0] == '-';
  if (negativo)
    texto.erase(0, 1);
  if (SoDigitos(texto))
    texto = ComDigitos(std::move(texto), digitos);
  return negativo ? "-" + texto : texto;
}

std::string CampoOpcional(const DbfRecord& r, std::string_view campo, int digitos) {
  // The layout is asked first, so a column the table lacks is never read.
  return r.layout().FieldIndex(campo) ? CampoCodigo(r, campo, digitos) : "";
}

bool CampoEmBranco(const DbfRecord& r, std::string_view campo) {
  const DbfValue v = r.Get(campo);
  switch (v.kind()) {
  case DbfValue::Kind::Null:
    return true;
  case DbfValue::Kind::Text:
    return EstaEmBranco(v.textView());
  case DbfValue::Kind::Date:
  case DbfValue::Kind::DateTime:
    return platform::IsZeroDate(v.asDate());
  default:
    return false;
  }
}

TDateTime CampoData(const DbfRecord& r, std::string_view campo) {
  const DbfValue v = r.Get(campo);
  // Any time of day is dropped, so values from D and T columns compare as whole days.
  if (v.kind() == DbfValue::Kind::Date || v.kind() == DbfValue::Kind::DateTime)
    return platform::DateOf(v.asDate());
  if (v.kind() == DbfValue::Kind::Null)
    return 0;
  const std::string texto = platform::Trim(v.asText());
  if (EstaEmBranco(texto))
    return 0;
  TDateTime d = 0;
  // Only text is parsed, day-first form before the ISO ones. 20240131 kept as text can be read by
  // DataIso; the same digits in a number column raise.
  if (v.kind() == DbfValue::Kind::Text && (platform::TryStrToDate(texto, d) || DataIso(texto, d)))
    return d;
  NaoConverte(campo, texto, "uma data válida");
}

TDateTime CampoDataExigida(const DbfRecord& r, std::string_view campo) {
  // CampoData answers 0 to a blank, which would pass for a date, so blanks are turned away before
  // it is called.
  if (CampoEmBranco(r, campo))
    NaoConverte(campo, platform::Trim(CampoTexto(r, campo)), "uma data válida");
  return CampoData(r, campo);
}

int CampoInteiro(const DbfRecord& r, std::string_view campo) {
  const DbfValue v = r.Get(campo);
  if (Numerico(v.kind()))
    return static_cast<int>(v.asInteger());
  const std::string texto = platform::Trim(v.asText());
  int n = 0;
  // Null and date columns raise here as well, not only bad text. Callers that accept a blank go
  // through CampoInteiroOuZero, which filters it out first.
  if (v.kind() != DbfValue::Kind::Text || !platform::TryStrToInt(texto, n))
    NaoConverte(campo, texto, "um número inteiro válido");
  return n;
}

int CampoInteiroOuZero(const DbfRecord& r, std::string_view campo) {
  const DbfValue v = r.Get(campo);
  if (v.isNull() || (v.kind() == DbfValue::Kind::Text && platform::Trim(v.textView()).empty()))
    return 0;
  return CampoInteiro(r, campo);
}

double CampoValor(const DbfRecord& r, std::string_view campo) {
  const DbfValue v = r.Get(campo);
  if (v.kind() != DbfValue::Kind::Text)
    return v.asNumber();
  const std::string texto = platform::Trim(v.asText());
  double d = 0;
  if (texto.empty())
    return 0;
  // "12,5" and "12.5" both read as 12.5.
  if (!platform::TryStrToFloatDotOrComma(texto, d))
    NaoConverte(campo, texto, "um valor válido");
  return d;
}

int64_t CampoDinheiro(const DbfRecord& r, std::string_view campo) {
  const DbfValue v = r.Get(campo);
  if (v.kind() != DbfValue::Kind::Text)
    return v.currencyUnits();
  // Rounding absorbs the binary error of the product: "12.34" gives 123400 even if the
  // multiplication lands just below it. Numeric columns skip the double and take the currency
  // units directly.
  return std::llround(CampoValor(r, campo) * 10000.0);
}

double Reais(int64_t decimosDeMilesimo) {
  return static_cast<double>(decimosDeMilesimo) / 10000.0;
}

tpSimNao CampoSimNao(const DbfRecord& r, std::string_view campo) {
  // Only a capital "S" counts; "s", "1" and a blank are all no.
  return platform::Trim(CampoTexto(r, campo)) == "S" ? tpSimNao::tpSim : tpSimNao::tpNao;
}

std::string CampoCompetencia(const DbfRecord& r, std::string_view campo) {
  const DbfValue v = r.Get(campo);
  if (v.kind() == DbfValue::Kind::Date || v.kind() == DbfValue::Kind::DateTime)
    return platform::FormatDateTime("yyyy-mm", v.asDate());
  // Text is trimmed but not checked or converted, so a month in another shape goes on as it is.
  return platform::Trim(CampoTexto(r, campo));
}

// Whole words are compared, so "1" is not found in "10 11". An empty code matches only if the list
// has a leading or doubled blank.
bool CodigoNaLista(std::string_view codigos, std::string_view codigo) {
  while (!codigos.empty()) {
    const std::size_t fim = std::min(codigos.find(' '), codigos.size());
    if (codigos.substr(0, fim) == codigo)
      return true;
    // The last word has no blank after it; the min keeps the cut within the text and ends the
    // loop.
    codigos.remove_prefix(std::min(fim + 1, codigos.size()));
  }
  return false;
}
