// Dates and numbers as text under the program's own process-wide settings. The C locale machinery
// (setlocale, printf, strtod) is never used, so no environment can change a date or a decimal
// point.

#pragma once

// Date patterns: yyyy yy (year), mm m (month; minutes right after an hour), dd d, hh h, nn n
// (minutes), ss s, zzz z (milliseconds), "/" and ":" (the separators of the settings), text
// in single or double quotes, and blanks, digits and punctuation as they stand. Any other
// letter is refused (std::invalid_argument): quote it.
// Number patterns: "0" (digit always shown), "#" (digit when needed), "." (the decimal
// separator), "," (thousands groups), literal text before and after them.

#include "platform/DateTime.h"

#include <stdexcept>
#include <string>
#include <string_view>

namespace platform {

struct TFormatSettings {
  std::string ShortDateFormat = "dd/mm/yyyy";
  std::string LongTimeFormat = "hh:nn:ss";
  char DateSeparator = '/';
  char TimeSeparator = ':';
  char ThousandSeparator = '.';
  char DecimalSeparator = ',';
  // Two-digit years fall within this many years before the current one, or less than
  // 100 - window years after it.
  int TwoDigitYearCenturyWindow = 50;
};

// The process-wide settings; until changed they are the values above.
const TFormatSettings& FormatSettings();
void SetFormatSettings(const TFormatSettings& settings);

// A text that is not the date or number it should be.
class EConvertError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

std::string FormatDateTime(std::string_view format, TDateTime dt,
                           const TFormatSettings& fs = FormatSettings());
// The date in ShortDateFormat.
std::string DateToStr(TDateTime dt, const TFormatSettings& fs = FormatSettings());

// A date in the day/month/year order of ShortDateFormat, parts split by DateSeparator; a year
// of one or two digits is placed by the two-digit-year window. Blanks around are ignored.
bool TryStrToDate(std::string_view s, TDateTime& out, const TFormatSettings& fs = FormatSettings());
// The same, optionally followed by blanks and a time h:n[:s[.zzz]] (TimeSeparator).
bool TryStrToDateTime(std::string_view s, TDateTime& out,
                      const TFormatSettings& fs = FormatSettings());
// Throw EConvertError on a text that is no valid date.
TDateTime StrToDate(std::string_view s, const TFormatSettings& fs = FormatSettings());
TDateTime StrToDateTime(std::string_view s, const TFormatSettings& fs = FormatSettings());

// Year of a two-digit year yy under a window, seen from currentYear.
int ExpandTwoDigitYear(int yy, int window, int currentYear);

// Rounded half away from zero at the last decimal shown (on the value's 15 significant
// digits, so 1.005 gives "1.01"); a value that rounds to zero has no minus sign.
std::string FormatFloat(std::string_view format, double value,
                        const TFormatSettings& fs = FormatSettings());
// Up to 15 significant digits, no thousands groups; exponent form for very large or small
// values ("1,5E-7").
std::string FloatToStr(double value, const TFormatSettings& fs = FormatSettings());

// Optional sign, digits with at most one DecimalSeparator, optional exponent; blanks around
// are ignored; thousands separators are not accepted.
bool TryStrToFloat(std::string_view s, double& out, const TFormatSettings& fs = FormatSettings());
// Throws EConvertError.
double StrToFloat(std::string_view s, const TFormatSettings& fs = FormatSettings());
// As TryStrToFloat, with both "." and "," taken as the decimal point.
bool TryStrToFloatDotOrComma(std::string_view s, double& out);

// Decimal with optional sign, or hexadecimal after "0x"; 32-bit range; blanks around ignored.
bool TryStrToInt(std::string_view s, int& out);
// Throws EConvertError.
int StrToInt(std::string_view s);
int StrToIntDef(std::string_view s, int def);

} // namespace platform
