#include "platform/CodePage.h"

#include "platform/Utf8.h"

#include <array>
#include <cstring>

namespace platform {

namespace {

using HighHalf = std::array<char16_t, 128>;

// Characters of the bytes 0x80 to 0xFF.
constexpr HighHalf kCp1252 = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, //
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, //
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, //
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178, //
    0x00A0, 0x00A1, 0x00A2, 0x00A3, 0x00A4, 0x00A5, 0x00A6, 0x00A7, //
    0x00A8, 0x00A9, 0x00AA, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x00AF, //
    0x00B0, 0x00B1, 0x00B2, 0x00B3, 0x00B4, 0x00B5, 0x00B6, 0x00B7, //
    0x00B8, 0x00B9, 0x00BA, 0x00BB, 0x00BC, 0x00BD, 0x00BE, 0x00BF, //
    0x00C0, 0x00C1, 0x00C2, 0x00C3, 0x00C4, 0x00C5, 0x00C6, 0x00C7, //
    0x00C8, 0x00C9, 0x00CA, 0x00CB, 0x00CC, 0x00CD, 0x00CE, 0x00CF, //
    0x00D0, 0x00D1, 0x00D2, 0x00D3, 0x00D4, 0x00D5, 0x00D6, 0x00D7, //
    0x00D8, 0x00D9, 0x00DA, 0x00DB, 0x00DC, 0x00DD, 0x00DE, 0x00DF, //
    0x00E0, 0x00E1, 0x00E2, 0x00E3, 0x00E4, 0x00E5, 0x00E6, 0x00E7, //
    0x00E8, 0x00E9, 0x00EA, 0x00EB, 0x00EC, 0x00ED, 0x00EE, 0x00EF, //
    0x00F0, 0x00F1, 0x00F2, 0x00F3, 0x00F4, 0x00F5, 0x00F6, 0x00F7, //
    0x00F8, 0x00F9, 0x00FA, 0x00FB, 0x00FC, 0x00FD, 0x00FE, 0x00FF, //
};

constexpr HighHalf kCp850 = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, //
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5, //
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, //
    0x00FF, 0x00D6, 0x00DC, 0x00F8, 0x00A3, 0x00D8, 0x00D7, 0x0192, //
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA, //
    0x00BF, 0x00AE, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, //
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x00C1, 0x00C2, 0x00C0, //
    0x00A9, 0x2563, 0x2551, 0x2557, 0x255D, 0x00A2, 0x00A5, 0x2510, //
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x00E3, 0x00C3, //
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x00A4, //
    0x00F0, 0x00D0, 0x00CA, 0x00CB, 0x00C8, 0x0131, 0x00CD, 0x00CE, //
    0x00CF, 0x2518, 0x250C, 0x2588, 0x2584, 0x00A6, 0x00CC, 0x2580, //
    0x00D3, 0x00DF, 0x00D4, 0x00D2, 0x00F5, 0x00D5, 0x00B5, 0x00FE, //
    0x00DE, 0x00DA, 0x00DB, 0x00D9, 0x00FD, 0x00DD, 0x00AF, 0x00B4, //
    0x00AD, 0x00B1, 0x2017, 0x00BE, 0x00B6, 0x00A7, 0x00F7, 0x00B8, //
    0x00B0, 0x00A8, 0x00B7, 0x00B9, 0x00B3, 0x00B2, 0x25A0, 0x00A0, //
};

const HighHalf& tableOf(TCodePage page) {
  return page == TCodePage::cp850 ? kCp850 : kCp1252;
}

// The UTF-8 bytes of each of the 256 bytes of a page, worked out once: decoding is then one
// lookup per byte, which matters when whole tables are read.
struct Utf8Char {
  char bytes[3];
  unsigned char length; // last, so that one 4-byte copy writes a character
};
using Utf8Table = std::array<Utf8Char, 256>;

Utf8Table buildUtf8Table(const HighHalf& high) {
  Utf8Table t{};
  for (unsigned b = 0; b < 256; ++b) {
    std::string s;
    Utf8Append(s, b < 0x80 ? char32_t(b) : char32_t(high[b - 0x80]));
    t[b].length = static_cast<unsigned char>(s.size());
    s.copy(t[b].bytes, s.size());
  }
  return t;
}

const Utf8Table& utf8TableOf(TCodePage page) {
  static const Utf8Table cp850 = buildUtf8Table(kCp850);
  static const Utf8Table cp1252 = buildUtf8Table(kCp1252);
  return page == TCodePage::cp850 ? cp850 : cp1252;
}

constexpr char32_t kInvalid = 0xFFFFFFFF;

// The code point that starts at s[i]; advances i past it. A malformed byte gives kInvalid and
// advances by that one byte, so each such byte becomes its own "?".
char32_t nextCodePoint(std::string_view s, std::size_t& i) {
  char32_t cp;
  std::size_t len = Utf8Decode(s, i, cp);
  i += len ? len : 1;
  return len ? cp : kInvalid;
}

char encodeChar(char32_t cp, const HighHalf& table) {
  if (cp < 0x80)
    return static_cast<char>(cp);
  for (std::size_t k = 0; k < table.size(); ++k)
    if (table[k] == cp)
      return static_cast<char>(0x80 + k);
  return '?';
}

} // namespace

std::string CodePageToUtf8(std::string_view bytes, TCodePage page) {
  std::string out;
  AppendCodePageAsUtf8(out, bytes, page);
  return out;
}

void AppendCodePageAsUtf8(std::string& out, std::string_view bytes, TCodePage page) {
  const Utf8Table& table = utf8TableOf(page);
  std::size_t at = out.size();
  out.resize(at + 3 * bytes.size() + 1); // no character of these pages takes more than 3
  char* p = out.data() + at;
  for (char ch : bytes) {
    const Utf8Char& c = table[static_cast<unsigned char>(ch)];
    std::memcpy(p, &c, 4);
    p += c.length;
  }
  out.resize(static_cast<std::size_t>(p - out.data()));
}

std::string Utf8ToCodePage(std::string_view utf8, TCodePage page) {
  const HighHalf& table = tableOf(page);
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();)
    out += encodeChar(nextCodePoint(utf8, i), table);
  return out;
}

std::string AnsiOrUtf8ToUtf8(std::string_view bytes) {
  constexpr std::string_view kBom = "\xEF\xBB\xBF";
  if (bytes.starts_with(kBom))
    bytes.remove_prefix(kBom.size());
  return Utf8Valid(bytes) ? std::string(bytes) : Cp1252ToUtf8(bytes);
}

} // namespace platform
