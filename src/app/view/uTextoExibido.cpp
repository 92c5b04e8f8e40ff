// Table values as the grids show them: dates as dd/mm/yyyy whether kept as dates or as text.

#include "app/view/uTextoExibido.h"

#include "platform/DateTime.h"
#include "platform/DbfRecord.h"
#include "platform/FormatSettings.h"
#include "platform/Utf8.h"

#include <cctype>

namespace {

std::string Data(platform::TDateTime d) {
  // A blank date column must give an empty cell, not a formatted zero date.
  if (platform::IsZeroDate(d))
    return {};
  return platform::FormatDateTime("dd/mm/yyyy", d);
}

bool SoDigitos(std::string_view s) {
  for (char c : s)
    if (!std::isdigit(static_cast<unsigned char>(c)))
      return false;
  // The loop finds nothing wrong in an empty text, so that case is refused here.
  return !s.empty();
}

} // namespace

std::string TextoExibido(const platform::DbfValue& valor) {
  using Kind = platform::DbfValue::Kind;
  if (valor.kind() == Kind::Date)
    return Data(valor.asDate());
  if (valor.kind() == Kind::DateTime) {
    const platform::TDateTime dt = valor.asDate();
    if (platform::IsZeroDate(dt))
      return {};
    // Midnight counts as having no time, so a value at 00:00 shows the day alone. In the pattern
    // "nn" is the minutes and "mm" the month.
    return platform::FormatDateTime(platform::TimeOf(dt) == 0 ? "dd/mm/yyyy" : "dd/mm/yyyy hh:nn",
                                    dt);
  }
  return valor.asText();
}

std::string DataExibida(const platform::DbfRecord& linha, std::string_view campo) {
  const platform::DbfValue v = linha.Get(campo);
  if (v.kind() != platform::DbfValue::Kind::Text)
    return TextoExibido(v);
  const std::string texto = platform::Trim(v.asText());
  platform::TDateTime d = 0;
  // The digit test comes before std::stoi, which throws on letters. "20181217" splits into 2018,
  // 12 and 17 and shows as 17/12/2018; "20181399" is all digits but no date, so it falls through
  // and is shown as text.
  if (texto.size() == 8 && SoDigitos(texto) &&
      platform::TryEncodeDate(std::stoi(texto.substr(0, 4)), std::stoi(texto.substr(4, 2)),
                              std::stoi(texto.substr(6, 2)), d))
    return Data(d);
  return texto;
}
