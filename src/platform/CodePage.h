#pragma once

// Single-byte code pages at the edges of the program: settings files are cp1252 (the Windows
// "ANSI" page of the product), the payroll tables hold cp850 (their OEM page). In memory all
// text is UTF-8.

#include <string>
#include <string_view>

namespace platform {

enum class TCodePage { cp1252, cp850 };

// Every byte maps to one character (bytes the page leaves undefined map to the C1 control of
// the same number), so decoding never fails.
std::string CodePageToUtf8(std::string_view bytes, TCodePage page);
// The same, appended to `out` (whose storage a caller decoding many values can reuse).
void AppendCodePageAsUtf8(std::string& out, std::string_view bytes, TCodePage page);

// A character the page cannot hold, or a malformed UTF-8 byte, becomes "?".
std::string Utf8ToCodePage(std::string_view utf8, TCodePage page);

inline std::string Cp1252ToUtf8(std::string_view bytes) {
  return CodePageToUtf8(bytes, TCodePage::cp1252);
}
inline std::string Utf8ToCp1252(std::string_view utf8) {
  return Utf8ToCodePage(utf8, TCodePage::cp1252);
}
inline std::string Cp850ToUtf8(std::string_view bytes) {
  return CodePageToUtf8(bytes, TCodePage::cp850);
}
inline std::string Utf8ToCp850(std::string_view utf8) {
  return Utf8ToCodePage(utf8, TCodePage::cp850);
}

// Text from a file that may have been written as cp1252 or as UTF-8: a UTF-8 byte-order mark
// is dropped and the rest taken as UTF-8; otherwise well-formed UTF-8 is kept as it is and
// anything else is read as cp1252. (cp1252 text with accents is practically never well-formed
// UTF-8, so both kinds of file are read right.)
std::string AnsiOrUtf8ToUtf8(std::string_view bytes);

} // namespace platform
