// Conversions of a field value between its kinds, refusing rather than guessing: an integer from
// text must be all digits, a date-time must fall on the calendar.

#include "dfe/pcnValorCampo.h"

#include "platform/FormatSettings.h"
#include "platform/Utf8.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace {

// An integer only when the whole text is one. std::from_chars takes no '+', so one is dropped
// first: "+12" gives 12, while "+", "++12" and "+-12" are refused. `out` counts only on true,
// since "12a" writes 12 before it is refused.
bool lerInteiroTexto(std::string_view t, std::int64_t& out) {
  bool mais = !t.empty() && t[0] == '+';
  if (mais)
    t.remove_prefix(1);
  if (t.empty() || (mais && t[0] == '-'))
    return false;
  // An overflow comes back in `erro`; stopping short of the end shows in `fim`, which refuses
  // "12a" and "12,0".
  auto [fim, erro] = std::from_chars(t.data(), t.data() + t.size(), out);
  return erro == std::errc() && fim == t.data() + t.size();
}

// Whether the number falls on a calendar day of the years 1 to 9999, the only ones a date-time
// can be decoded to.
bool noCalendario(double dt) {
  static const double primeiro = platform::EncodeDate(1, 1, 1);
  // The day after the last one, so that any hour of 31/12/9999 still passes.
  static const double depoisDoUltimo = platform::EncodeDate(9999, 12, 31) + 1;
  // Before 1899-12-30 the number is negative and the time of day moves it away from zero: 18:00 on
  // the first day is primeiro - 0.75, hence the bound one day lower.
  return std::isfinite(dt) && dt > primeiro - 1 && dt < depoisDoUltimo;
}

} // namespace

std::string TextoDeReal(double v) {
  return platform::FloatToStr(v);
}

// As the platform shows a date-time: the date, then the time when there is one.
std::string TextoDeDataHora(platform::TDateTime dt) {
  // A number off the calendar is shown as a plain float; ComoDataHora needs this to name the value
  // it refuses.
  if (!noCalendario(dt))
    return TextoDeReal(dt);
  platform::TimeParts t = platform::DecodeTime(dt);
  bool temHora = t.hour != 0 || t.minute != 0 || t.second != 0;
  const auto& fs = platform::FormatSettings();
  std::string r;
  // The zero date is left out only when there is a time to show: 0.5 gives the time alone, 0 gives
  // the date, so the text is never empty.
  if (!platform::IsZeroDate(dt) || !temHora)
    r = platform::FormatDateTime(fs.ShortDateFormat, dt);
  if (temHora)
    r += (r.empty() ? "" : " ") + platform::FormatDateTime(fs.LongTimeFormat, dt);
  return r;
}

// Takes any number without a range check; one off the calendar is refused later, by ComoDataHora.
TValorCampo TValorCampo::DataHora(platform::TDateTime dt) {
  TValorCampo v;
  v.FTipo = TTipo::vcDataHora;
  v.FReal = dt;
  return v;
}

std::string TValorCampo::ComoTexto() const {
  switch (FTipo) {
  case TTipo::vcTexto:
    return FTexto;
  case TTipo::vcInteiro:
    return std::to_string(FInteiro);
  case TTipo::vcReal:
    return TextoDeReal(FReal);
  case TTipo::vcDataHora:
    return TextoDeDataHora(FReal);
  case TTipo::vcBooleano:
    return FBooleano ? "True" : "False";
  }
  return {};
}

bool TValorCampo::ComoInteiro(std::int64_t& out) const {
  switch (FTipo) {
  case TTipo::vcTexto:
    return lerInteiroTexto(platform::Trim(FTexto), out);
  case TTipo::vcInteiro:
    out = FInteiro;
    return true;
  case TTipo::vcReal:
  case TTipo::vcDataHora: {
    double r = std::round(FReal); // half away from zero
    // The bound stays just under 2^63 (about 9.223e18), so the cast below cannot overflow.
    if (!std::isfinite(r) || r < -9.2e18 || r > 9.2e18)
      return false;
    out = static_cast<std::int64_t>(r);
    return true;
  }
  case TTipo::vcBooleano:
    return false;
  }
  return false;
}

bool TValorCampo::ComoReal(double& out) const {
  switch (FTipo) {
  case TTipo::vcTexto:
    return platform::TryStrToFloatDotOrComma(platform::Trim(FTexto), out);
  case TTipo::vcInteiro:
    out = static_cast<double>(FInteiro);
    return true;
  case TTipo::vcReal:
  case TTipo::vcDataHora:
    out = FReal;
    return std::isfinite(FReal);
  case TTipo::vcBooleano:
    return false;
  }
  return false;
}

bool TValorCampo::ComoBooleano(bool& out) const {
  switch (FTipo) {
  case TTipo::vcTexto: {
    std::string t = platform::Trim(FTexto);
    double n;
    if (platform::SameTextAscii(t, "true") || platform::SameTextAscii(t, "false")) {
      out = platform::SameTextAscii(t, "true");
      return true;
    }
    // Any number but zero is true: "2" gives true, "0,0" false.
    if (platform::TryStrToFloatDotOrComma(t, n)) {
      out = n != 0;
      return true;
    }
    return false;
  }
  case TTipo::vcInteiro:
    out = FInteiro != 0;
    return true;
  case TTipo::vcReal:
  case TTipo::vcDataHora:
    out = FReal != 0;
    return std::isfinite(FReal);
  case TTipo::vcBooleano:
    out = FBooleano;
    return true;
  }
  return false;
}

platform::TDateTime TValorCampo::ComoDataHora() const {
  switch (FTipo) {
  case TTipo::vcTexto: {
    std::string t = platform::Trim(FTexto);
    platform::TDateTime dt = 0;
    // Blank text returns the initial 0, the zero date.
    if (t.empty() || platform::TryStrToDateTime(t, dt))
      return dt;
    break;
  }
  case TTipo::vcInteiro:
    if (noCalendario(static_cast<double>(FInteiro)))
      return static_cast<double>(FInteiro);
    break;
  case TTipo::vcReal:
  case TTipo::vcDataHora:
    if (noCalendario(FReal))
      return FReal;
    break;
  case TTipo::vcBooleano:
    break;
  }
  throw std::invalid_argument("'" + ComoTexto() + "' não é uma data e hora válida");
}
