// Code pages at the edges of the program: settings files are cp1252 (the Windows "ANSI" page
// of the product), the payroll tables hold cp850 (their OEM page). Tables from elsewhere name
// other pages in their language-driver byte; iconv serves those. In memory all text is UTF-8.

#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

enum class TCodePage {
  cp1252,
  cp850,
  // Through iconv.
  cp437,
  cp737,
  cp852,
  cp857,
  cp860,
  cp861,
  cp863,
  cp865,
  cp866,
  cp874,
  cp1250,
  cp1251,
  cp1253,
  cp1254,
  cp1255,
  cp1256,
  cp1257,
  macRoman,
  macCyrillic,
  macLatin2,
  // More than one byte per character.
  cp932,
  cp936,
  cp949,
  cp950,
  utf8,
};

// The page's name for iconv ("CP1252").
const char* CodePageName(TCodePage page);

// The page a DBF language-driver byte names; nothing for a byte we do not know (0, "none
// given", included).
std::optional<TCodePage> CodePageOfLanguageDriver(std::uint8_t driver);
// The byte that names the page in a table we create.
std::uint8_t LanguageDriverOfCodePage(TCodePage page);

// cp1252 and cp850 map every byte to one character (bytes cp1252 leaves undefined map to the
// C1 control of the same number), so decoding never fails; in other pages a byte or sequence
// the page leaves undefined becomes U+FFFD.
std::string CodePageToUtf8(std::string_view bytes, TCodePage page);
// The same, appended to `out` (whose storage a caller decoding many values can reuse).
void AppendCodePageAsUtf8(std::string& out, std::string_view bytes, TCodePage page);

// Pages of one byte per character (every page but the CJK ones and UTF-8).
bool IsSingleBytePage(TCodePage page);
// For readers with storage of their own: the UTF-8 of `bytes` in such a page, written at
// `out`, which must have room for 3 * bytes.size() + 8 bytes; returns the end of the text.
char* WriteSingleBytePageAsUtf8(char* out, std::string_view bytes, TCodePage page);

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
