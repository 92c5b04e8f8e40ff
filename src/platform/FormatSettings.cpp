// Our own date and number formatting and parsing under the program's settings, so no locale of the
// environment can move a decimal point or swap day and month.

#include "platform/FormatSettings.h"

#include "platform/Utf8.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>

namespace platform {

namespace {

// One object for the whole process. FormatSettings hands out a reference to it, so a later
// SetFormatSettings shows through references already held.
TFormatSettings& settings() {
  static TFormatSettings s;
  return s;
}

// The sign is put on after the padding and does not count in the width: -5 with width 2 gives
// "-05". Longer numbers are not cut.
std::string padded(long long v, int width) {
  std::string digits = std::to_string(v < 0 ? -v : v);
  if (static_cast<int>(digits.size()) < width)
    digits.insert(0, static_cast<std::size_t>(width) - digits.size(), '0');
  return v < 0 ? "-" + digits : digits;
}

bool isAsciiLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// ---- dates ----

struct DateTimeFields {
  DateParts d;
  TimeParts t;
};

// The text of one run of a pattern letter ("yyyy", "mm", ...).
std::string dateToken(char letter, std::size_t count, bool minuteContext, const DateTimeFields& f,
                      std::string_view format) {
  auto refuse = [&] {
    throw std::invalid_argument("Formato de data e hora não suportado: " + std::string(format));
  };
  // Expects the letter already in lower case. One or two y's give two digits and three or four
  // give the full year: 2024 is "24" for "yy" and "2024" for "yyy".
  switch (letter) {
  case 'y':
    if (count > 4)
      refuse();
    return count <= 2 ? padded(f.d.year % 100, 2) : padded(f.d.year, 4);
  case 'm':
    if (count > 2)
      refuse();
    // FormatDateTime decides whether this is a minute or a month, by the letter run that came
    // before.
    return padded(minuteContext ? f.t.minute : f.d.month, static_cast<int>(count));
  case 'd':
    if (count > 2)
      refuse();
    return padded(f.d.day, static_cast<int>(count));
  case 'h':
    if (count > 2)
      refuse();
    return padded(f.t.hour, static_cast<int>(count));
  case 'n':
    if (count > 2)
      refuse();
    return padded(f.t.minute, static_cast<int>(count));
  case 's':
    if (count > 2)
      refuse();
    return padded(f.t.second, static_cast<int>(count));
  case 'z':
    // Either unpadded or three digits wide: 7 ms is "7" for "z" and "007" for "zzz".
    if (count != 1 && count != 3)
      refuse();
    return padded(f.t.msec, static_cast<int>(count));
  default:
    refuse();
  }
  // Not reached, since refuse() throws, but the lambda's signature does not tell the compiler so.
  return {};
}

// Reads an unsigned run of 1..maxDigits digits at s[i].
bool readNumber(std::string_view s, std::size_t& i, int maxDigits, int& value, int& digits) {
  value = 0;
  digits = 0;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9' && digits < maxDigits) {
    value = value * 10 + (s[i] - '0');
    ++i;
    ++digits;
  }
  // A digit left over after maxDigits is a failure, not the start of the next field: "123" read
  // with a limit of 2 is refused. `i` has moved by then, so callers must give up rather than try
  // again.
  return digits > 0 && !(i < s.size() && s[i] >= '0' && s[i] <= '9');
}

// Order of day, month and year in the short date format, as "dmy", "mdy" or "ymd".
std::string dateOrder(const TFormatSettings& fs) {
  // Letters are taken by first appearance, so "dd/mm/yyyy" gives "dmy". A format that lacks one of
  // the three falls back to day, month, year.
  std::string order;
  for (char c : AsciiLower(fs.ShortDateFormat))
    if ((c == 'd' || c == 'm' || c == 'y') && order.find(c) == std::string::npos)
      order += c;
  return order.size() == 3 ? order : "dmy";
}

int currentYear() {
  return DecodeDate(Now()).year;
}

bool parseDate(std::string_view s, std::size_t& i, TDateTime& out, const TFormatSettings& fs) {
  std::string order = dateOrder(fs);
  // Filled in the order of the text; the meaning of each slot comes from `order` afterwards.
  int parts[3] = {0, 0, 0}, lengths[3] = {0, 0, 0};
  for (int k = 0; k < 3; ++k) {
    if (k > 0) {
      if (i >= s.size() || s[i] != fs.DateSeparator)
        return false;
      ++i;
    }
    // Day and month take one or two digits, so "1/2/2024" reads as well as "01/02/2024".
    if (!readNumber(s, i, order[k] == 'y' ? 4 : 2, parts[k], lengths[k]))
      return false;
  }
  int day = 0, month = 0, year = 0, yearLength = 0;
  for (int k = 0; k < 3; ++k) {
    if (order[k] == 'd')
      day = parts[k];
    else if (order[k] == 'm')
      month = parts[k];
    else {
      year = parts[k];
      yearLength = lengths[k];
    }
  }
  if (yearLength == 3)
    return false; // a typing slip, not the year 201
  // The count of digits typed decides, not the value: "24" is expanded to a full year, while
  // "0024" stays the year 24.
  if (yearLength <= 2)
    year = ExpandTwoDigitYear(year, fs.TwoDigitYearCenturyWindow, currentYear());
  return TryEncodeDate(year, month, day, out);
}

bool parseTime(std::string_view s, std::size_t& i, TDateTime& out, const TFormatSettings& fs) {
  int fields[3] = {0, 0, 0}, msec = 0, digits = 0;
  int count = 0;
  // `count` ends as the number of fields read: "10:30" stops with 2 and leaves the seconds at 0,
  // while "10" stops with 1 and is refused below. A separator with no digits after it, as in
  // "10:30:", fails at once.
  for (; count < 3; ++count) {
    if (count > 0) {
      if (i >= s.size() || s[i] != fs.TimeSeparator)
        break;
      ++i;
    }
    if (!readNumber(s, i, 2, fields[count], digits))
      return false;
  }
  if (count < 2)
    return false;
  if (count == 3 && i < s.size() && s[i] == '.') {
    ++i;
    if (!readNumber(s, i, 3, msec, digits))
      return false;
    // The digits are a decimal fraction of a second, so they are scaled to thousandths: ".5" is
    // 500 ms and ".25" is 250 ms.
    for (; digits < 3; ++digits)
      msec *= 10;
  }
  return TryEncodeTime(fields[0], fields[1], fields[2], msec, out);
}

// ---- numbers ----

struct NumberPattern {
  std::string prefix, suffix;
  int intMin = 0;  // digits always shown before the point
  int fracMin = 0; // decimals always shown
  int fracMax = 0; // decimals shown at most
  bool thousands = false;
};

NumberPattern parseNumberPattern(std::string_view format) {
  auto refuse = [&] {
    throw std::invalid_argument("Formato numérico não suportado: " + std::string(format));
  };
  // The text passes through three stages: literals before the digits, the digits, literals after
  // them. "R$ #,##0.00" gives the prefix "R$ ", thousands on, intMin 1, and fracMin and fracMax
  // both 2.
  NumberPattern p;
  enum { Before, Digits, After } stage = Before;
  bool point = false, zeroSeen = false;
  int fracPos = 0;
  for (std::size_t i = 0; i < format.size(); ++i) {
    char c = format[i];
    bool placeholder = c == '0' || c == '#' || c == '.' || c == ',';
    if (placeholder) {
      // A second group of digits after the suffix has begun, as in "0 0", has no meaning here.
      if (stage == After)
        refuse();
      stage = Digits;
      if (c == '.') {
        if (point)
          refuse();
        point = true;
      } else if (c == ',') {
        // The comma only switches grouping on, wherever it stands before the point; after the
        // point it has no effect.
        p.thousands = p.thousands || !point;
      } else if (point) {
        // "0.0#" gives fracMin 1 and fracMax 2. A zero also fixes the places before it, so "0.#0"
        // always shows two decimals.
        ++fracPos;
        p.fracMax = fracPos;
        if (c == '0')
          p.fracMin = fracPos;
      } else {
        // From the first zero on, each placeholder is a fixed digit: "#,##0" needs one, "0##"
        // needs three.
        zeroSeen = zeroSeen || c == '0';
        if (zeroSeen)
          ++p.intMin;
      }
      continue;
    }
    // Sections and exponents are refused rather than printed as plain characters; within quotes
    // these characters are accepted as literals.
    if (c == ';' || c == 'E' || c == 'e')
      refuse();
    std::string literal;
    if (c == '\'' || c == '"') {
      std::size_t close = format.find(c, i + 1);
      if (close == std::string_view::npos)
        refuse();
      literal = std::string(format.substr(i + 1, close - i - 1));
      i = close;
    } else {
      literal = std::string(1, c);
    }
    if (stage == Before) {
      p.prefix += literal;
    } else {
      stage = After;
      p.suffix += literal;
    }
  }
  if (stage == Before)
    refuse(); // no digit at all
  return p;
}

// The value's 15 significant digits and the number of them before the point.
struct Decimal {
  // Held without a point: 1234.5 is "123450000000000" with pointPos 4. For values below 0.1
  // pointPos is negative.
  std::string digits;
  int pointPos = 0;
};

Decimal toDecimal(double absValue) {
  char buf[64];
  // Fourteen decimals after the leading digit make the 15 significant ones. 1234.5 comes out as
  // "1.23450000000000e+03": the point at index 1 is skipped, and exponent 3 gives pointPos 4. The
  // value must be finite and not negative, which both callers see to.
  auto r = std::to_chars(buf, buf + sizeof buf, absValue, std::chars_format::scientific, 14);
  std::string_view text(buf, static_cast<std::size_t>(r.ptr - buf));
  std::size_t e = text.find('e');
  Decimal d;
  d.digits = std::string(text.substr(0, 1)) + std::string(text.substr(2, e - 2));
  int exponent = 0;
  std::string_view exp = text.substr(e + 1);
  // from_chars does not accept a leading plus.
  if (!exp.empty() && exp[0] == '+')
    exp.remove_prefix(1);
  std::from_chars(exp.data(), exp.data() + exp.size(), exponent);
  d.pointPos = exponent + 1;
  return d;
}

// Keeps `decimals` digits after the point, rounding half away from zero.
void roundDecimal(Decimal& d, int decimals) {
  // Leading zeros bring the point back to the start of the digits: 0.05 has pointPos -1 and
  // becomes "0500..." with pointPos 0, so `keep` below cannot be negative.
  if (d.pointPos < 0) {
    d.digits.insert(0, static_cast<std::size_t>(-d.pointPos), '0');
    d.pointPos = 0;
  }
  std::size_t keep = static_cast<std::size_t>(d.pointPos + decimals);
  if (keep >= d.digits.size()) {
    // Padding keeps the promise FormatFloat relies on: exactly `decimals` digits follow the point.
    d.digits.append(keep - d.digits.size(), '0');
    return;
  }
  // The decision is made on the 15 decimal digits, not on the binary value. 1.005 to two decimals
  // sees the digit 5 and gives 1.01, although the stored double is slightly less than 1.005.
  bool up = d.digits[keep] >= '5';
  d.digits.resize(keep);
  if (!up)
    return;
  std::size_t i = keep;
  // The carry runs left through the nines. 9.99 to one decimal keeps "99", which turns to "00"; a
  // new leading 1 then makes "100" with pointPos 2, that is 10.0.
  while (i > 0 && d.digits[i - 1] == '9')
    d.digits[--i] = '0';
  if (i > 0) {
    ++d.digits[i - 1];
  } else {
    d.digits.insert(0, 1, '1');
    ++d.pointPos;
  }
}

std::string groupThousands(const std::string& intDigits, char separator) {
  std::string out;
  for (std::size_t i = 0; i < intDigits.size(); ++i) {
    // A separator goes in wherever the digits still to come are a multiple of three: in "1234567",
    // before the 2 and before the 5.
    if (i > 0 && (intDigits.size() - i) % 3 == 0)
      out += separator;
    out += intDigits[i];
  }
  return out;
}

std::string nonFinite(double v) {
  return std::isnan(v) ? "NAN" : v < 0 ? "-INF" : "INF";
}

// Checks the shape of a number text and returns it with "." as the decimal point.
bool normalizeFloatText(std::string_view s, bool (*isPoint)(char, char), char point,
                        std::string& out) {
  std::string t = Trim(s);
  std::size_t i = 0;
  out.clear();
  // A plus is dropped because from_chars would refuse it.
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) {
    if (t[i] == '-')
      out += '-';
    ++i;
  }
  // Digits on both sides of the point are counted together, so ",5" and "5," pass where the comma
  // is the point, but a lone point does not.
  int mantissaDigits = 0;
  bool seenPoint = false;
  for (; i < t.size(); ++i) {
    char c = t[i];
    if (c >= '0' && c <= '9') {
      out += c;
      ++mantissaDigits;
    } else if (!seenPoint && isPoint(c, point)) {
      out += '.';
      seenPoint = true;
    } else {
      // A second point or a thousands separator stops here and fails the final test: with "," as
      // the point, "1.234,5" is refused, not read as 1234.5.
      break;
    }
  }
  if (mantissaDigits == 0)
    return false;
  if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
    out += 'e';
    ++i;
    if (i < t.size() && (t[i] == '+' || t[i] == '-'))
      out += t[i++];
    int expDigits = 0;
    for (; i < t.size() && t[i] >= '0' && t[i] <= '9'; ++i, ++expDigits)
      out += t[i];
    if (expDigits == 0)
      return false;
  }
  return i == t.size();
}

bool parseFloat(std::string_view s, bool (*isPoint)(char, char), char point, double& out) {
  std::string text;
  if (!normalizeFloatText(s, isPoint, point, text))
    return false;
  double v = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  // A number outside the range of a double, such as "1e999", is an error rather than infinity.
  // `out` is written only on success.
  if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(v))
    return false;
  out = v;
  return true;
}

} // namespace

const TFormatSettings& FormatSettings() {
  return settings();
}

void SetFormatSettings(const TFormatSettings& s) {
  settings() = s;
}

// ---- dates ----

std::string FormatDateTime(std::string_view format, TDateTime dt, const TFormatSettings& fs) {
  DateTimeFields f{DecodeDate(dt), DecodeTime(dt)};
  std::string out;
  // Survives separators and quoted text, so in "hh:mm" the m's follow an h and mean minutes, while
  // in "hh:mm dd/mm" the second pair follows a d and means the month.
  char lastLetter = 0;
  for (std::size_t i = 0; i < format.size();) {
    char c = format[i];
    if (c == '\'' || c == '"') {
      std::size_t close = format.find(c, i + 1);
      if (close == std::string_view::npos)
        throw std::invalid_argument("Formato de data e hora não suportado: " + std::string(format));
      out.append(format.substr(i + 1, close - i - 1));
      i = close + 1;
    } else if (isAsciiLetter(c)) {
      char letter = AsciiLower(c);
      std::size_t n = 1;
      // Runs ignore case, so "DD" and "dD" are both a run of two.
      while (i + n < format.size() && AsciiLower(format[i + n]) == letter)
        ++n;
      out += dateToken(letter, n, letter == 'm' && lastLetter == 'h', f, format);
      lastLetter = letter;
      i += n;
    } else {
      out += c == '/' ? fs.DateSeparator : c == ':' ? fs.TimeSeparator : c;
      ++i;
    }
  }
  return out;
}

std::string DateToStr(TDateTime dt, const TFormatSettings& fs) {
  return FormatDateTime(fs.ShortDateFormat, dt, fs);
}

int ExpandTwoDigitYear(int yy, int window, int current) {
  // The first year of the window. With current 2024 and window 50 it is 1974: 80 becomes 1980,
  // while 30 gives 1930, which lies before it and moves to 2030. With window 0 the year stays in
  // the current year's century.
  int century = current - window;
  int year = yy + century / 100 * 100;
  if (window > 0 && year < century)
    year += 100;
  return year;
}

bool TryStrToDate(std::string_view s, TDateTime& out, const TFormatSettings& fs) {
  std::string t = Trim(s);
  std::size_t i = 0;
  TDateTime d;
  // Anything left after the date is refused, a time included. `out` is not touched on failure.
  if (!parseDate(t, i, d, fs) || i != t.size())
    return false;
  out = d;
  return true;
}

bool TryStrToDateTime(std::string_view s, TDateTime& out, const TFormatSettings& fs) {
  std::string t = Trim(s);
  std::size_t i = 0;
  TDateTime d, time = 0;
  if (!parseDate(t, i, d, fs))
    return false;
  // A date alone is accepted and means midnight, since `time` stays 0.
  if (i < t.size()) {
    if (t[i] != ' ')
      return false;
    while (i < t.size() && t[i] == ' ')
      ++i;
    if (!parseTime(t, i, time, fs) || i != t.size())
      return false;
  }
  // Before day 0 the time of day counts away from zero, as the fraction of such a date does.
  out = d < 0 ? d - time : d + time;
  return true;
}

TDateTime StrToDate(std::string_view s, const TFormatSettings& fs) {
  TDateTime d;
  if (!TryStrToDate(s, d, fs))
    throw EConvertError("'" + std::string(s) + "' não é uma data válida");
  return d;
}

TDateTime StrToDateTime(std::string_view s, const TFormatSettings& fs) {
  TDateTime d;
  if (!TryStrToDateTime(s, d, fs))
    throw EConvertError("'" + std::string(s) + "' não é uma data e hora válida");
  return d;
}

// ---- numbers ----

std::string FormatFloat(std::string_view format, double value, const TFormatSettings& fs) {
  // The pattern is checked before the value, so a bad format throws even for NAN or infinity.
  NumberPattern p = parseNumberPattern(format);
  if (!std::isfinite(value))
    return nonFinite(value);
  Decimal d = toDecimal(std::fabs(value));
  // Rounding must come before the split, as a carry can lengthen the integer part: 9.99 with "0.0"
  // is "10.0".
  roundDecimal(d, p.fracMax);
  std::string intPart = d.digits.substr(0, static_cast<std::size_t>(d.pointPos));
  std::string fracPart = d.digits.substr(static_cast<std::size_t>(d.pointPos));
  // Tested on the rounded digits, so -0.001 with "0.00" shows "0.00" and not "-0.00".
  bool zero = d.digits.find_first_not_of('0') == std::string::npos;
  // All leading zeros go, and intMin puts back those the pattern asks for: 0.5 is "0.5" with
  // "0.##" but ".5" with "#.##".
  intPart.erase(0, std::min(intPart.find_first_not_of('0'), intPart.size()));
  if (static_cast<int>(intPart.size()) < p.intMin)
    intPart.insert(0, static_cast<std::size_t>(p.intMin) - intPart.size(), '0');
  while (static_cast<int>(fracPart.size()) > p.fracMin && fracPart.back() == '0')
    fracPart.pop_back();
  if (p.thousands)
    intPart = groupThousands(intPart, fs.ThousandSeparator);
  // The minus stands before the prefix: -5 with "R$ 0" gives "-R$ 5".
  std::string out = (value < 0 && !zero ? "-" : "") + p.prefix + intPart;
  if (!fracPart.empty())
    out += fs.DecimalSeparator + fracPart;
  return out + p.suffix;
}

std::string FloatToStr(double value, const TFormatSettings& fs) {
  if (!std::isfinite(value))
    return nonFinite(value);
  // Also covers negative zero. The trimming below would otherwise leave a zero with no digits at
  // all.
  if (value == 0)
    return "0";
  Decimal d = toDecimal(std::fabs(value));
  // With 15 digits and no trailing zeros, 0.1 + 0.2 comes out as "0.3" rather than with its binary
  // residue.
  d.digits.erase(d.digits.find_last_not_of('0') + 1);
  std::string sign = value < 0 ? "-" : "";
  int exponent = d.pointPos - 1;
  // Plain notation from 0.0001 up to 15 integer digits; beyond that an exponent: 0.00001 is "1E-5"
  // and 1e15 is "1E15".
  if (exponent >= -4 && exponent < 15) {
    if (d.pointPos < 0) {
      d.digits.insert(0, static_cast<std::size_t>(-d.pointPos), '0');
      d.pointPos = 0;
    }
    // Puts back the integer zeros trimmed above: 1200 is held as "12" with pointPos 4.
    if (d.digits.size() < static_cast<std::size_t>(d.pointPos))
      d.digits.append(static_cast<std::size_t>(d.pointPos) - d.digits.size(), '0');
    std::string intPart =
        d.pointPos > 0 ? d.digits.substr(0, static_cast<std::size_t>(d.pointPos)) : "0";
    std::string fracPart = d.digits.substr(static_cast<std::size_t>(d.pointPos));
    return sign + intPart + (fracPart.empty() ? "" : fs.DecimalSeparator + fracPart);
  }
  std::string mantissa = d.digits.substr(0, 1);
  if (d.digits.size() > 1)
    mantissa += fs.DecimalSeparator + d.digits.substr(1);
  return sign + mantissa + "E" + std::to_string(exponent);
}

bool TryStrToFloat(std::string_view s, double& out, const TFormatSettings& fs) {
  return parseFloat(
      s, [](char c, char point) { return c == point; }, fs.DecimalSeparator, out);
}

double StrToFloat(std::string_view s, const TFormatSettings& fs) {
  double v;
  if (!TryStrToFloat(s, v, fs))
    throw EConvertError("'" + std::string(s) + "' não é um valor de ponto flutuante válido");
  return v;
}

// Either character is a decimal point, never a thousands separator: "1,234" reads as 1.234, and
// "1.234,5" is refused for its second point.
bool TryStrToFloatDotOrComma(std::string_view s, double& out) {
  return parseFloat(
      s, [](char c, char) { return c == '.' || c == ','; }, '.', out);
}

bool TryStrToInt(std::string_view s, int& out) {
  std::string t = Trim(s);
  std::string_view v = t;
  int base = 10;
  bool negative = false;
  // "0x1F" gives 31. The prefix is looked for before any sign, so "-0x1F" goes on as decimal and
  // is refused at the x.
  if (v.size() > 2 && v[0] == '0' && (v[1] == 'x' || v[1] == 'X')) {
    base = 16;
    v.remove_prefix(2);
  } else if (!v.empty() && (v[0] == '+' || v[0] == '-')) {
    negative = v[0] == '-';
    v.remove_prefix(1);
  }
  // from_chars takes a minus of its own, so without this test "--5" and "0x-5" would pass.
  if (v.empty() || v[0] == '+' || v[0] == '-')
    return false;
  long long n = 0;
  auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), n, base);
  if (ec != std::errc() || end != v.data() + v.size())
    return false;
  if (negative)
    n = -n;
  // The wider type lets "-2147483648" be negated after parsing and still fit. Hexadecimal does not
  // wrap: "0xFFFFFFFF" is 4294967295 and is refused, not read as -1.
  if (n < INT_MIN || n > INT_MAX)
    return false;
  out = static_cast<int>(n);
  return true;
}

int StrToInt(std::string_view s) {
  int v;
  if (!TryStrToInt(s, v))
    throw EConvertError("'" + std::string(s) + "' não é um valor inteiro válido");
  return v;
}

int StrToIntDef(std::string_view s, int def) {
  int v;
  // `def` stands in for a number out of range as well as for text that is no number.
  return TryStrToInt(s, v) ? v : def;
}

} // namespace platform
