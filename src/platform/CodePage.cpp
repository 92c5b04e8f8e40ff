// Conversion between UTF-8 and the code pages tables and settings files use: cp1252 and cp850 from
// tables of our own (one lookup per byte), other pages through iconv, unmappable text as "?".

#include "platform/CodePage.h"

#include "platform/Utf8.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <iconv.h>
#include <memory>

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

struct PageInfo {
  TCodePage page;
  const char* iconvName;
  bool multiByte;
};

constexpr PageInfo kPages[] = {
    {TCodePage::cp1252, "CP1252", false},
    {TCodePage::cp850, "CP850", false},
    {TCodePage::cp437, "CP437", false},
    {TCodePage::cp737, "CP737", false},
    {TCodePage::cp852, "CP852", false},
    {TCodePage::cp857, "CP857", false},
    {TCodePage::cp860, "CP860", false},
    {TCodePage::cp861, "CP861", false},
    {TCodePage::cp863, "CP863", false},
    {TCodePage::cp865, "CP865", false},
    {TCodePage::cp866, "CP866", false},
    {TCodePage::cp874, "CP874", false},
    {TCodePage::cp1250, "CP1250", false},
    {TCodePage::cp1251, "CP1251", false},
    {TCodePage::cp1253, "CP1253", false},
    {TCodePage::cp1254, "CP1254", false},
    {TCodePage::cp1255, "CP1255", false},
    {TCodePage::cp1256, "CP1256", false},
    {TCodePage::cp1257, "CP1257", false},
    {TCodePage::macRoman, "MACINTOSH", false},
    {TCodePage::macCyrillic, "MAC-CYRILLIC", false},
    {TCodePage::macLatin2, "MAC-CENTRALEUROPE", false},
    {TCodePage::cp932, "CP932", true},
    {TCodePage::cp936, "CP936", true},
    {TCodePage::cp949, "CP949", true},
    {TCodePage::cp950, "CP950", true},
    {TCodePage::utf8, "UTF-8", true},
};
constexpr std::size_t kPageCount = std::size(kPages);

const PageInfo& infoOf(TCodePage page) {
  return kPages[static_cast<std::size_t>(page)];
}

// Language-driver bytes of dBase, FoxPro and Visual FoxPro, with the page each names.
constexpr std::pair<std::uint8_t, TCodePage> kDrivers[] = {
    {0x01, TCodePage::cp437},       {0x02, TCodePage::cp850},     {0x03, TCodePage::cp1252},
    {0x04, TCodePage::macRoman},    {0x08, TCodePage::cp865},     {0x09, TCodePage::cp437},
    {0x0A, TCodePage::cp850},       {0x0B, TCodePage::cp437},     {0x0D, TCodePage::cp437},
    {0x0E, TCodePage::cp850},       {0x0F, TCodePage::cp437},     {0x10, TCodePage::cp850},
    {0x11, TCodePage::cp437},       {0x12, TCodePage::cp850},     {0x13, TCodePage::cp932},
    {0x14, TCodePage::cp850},       {0x15, TCodePage::cp437},     {0x16, TCodePage::cp850},
    {0x17, TCodePage::cp865},       {0x18, TCodePage::cp437},     {0x19, TCodePage::cp437},
    {0x1A, TCodePage::cp850},       {0x1B, TCodePage::cp437},     {0x1C, TCodePage::cp863},
    {0x1D, TCodePage::cp850},       {0x1F, TCodePage::cp852},     {0x22, TCodePage::cp852},
    {0x23, TCodePage::cp852},       {0x24, TCodePage::cp860},     {0x25, TCodePage::cp850},
    {0x26, TCodePage::cp866},       {0x37, TCodePage::cp850},     {0x40, TCodePage::cp852},
    {0x4D, TCodePage::cp936},       {0x4E, TCodePage::cp949},     {0x4F, TCodePage::cp950},
    {0x50, TCodePage::cp874},       {0x57, TCodePage::cp1252},    {0x58, TCodePage::cp1252},
    {0x59, TCodePage::cp1252},      {0x64, TCodePage::cp852},     {0x65, TCodePage::cp866},
    {0x66, TCodePage::cp865},       {0x67, TCodePage::cp861},     {0x6A, TCodePage::cp737},
    {0x6B, TCodePage::cp857},       {0x6C, TCodePage::cp863},     {0x78, TCodePage::cp950},
    {0x79, TCodePage::cp949},       {0x7A, TCodePage::cp936},     {0x7B, TCodePage::cp932},
    {0x7C, TCodePage::cp874},       {0x7D, TCodePage::cp1255},    {0x7E, TCodePage::cp1256},
    {0x86, TCodePage::cp737},       {0x87, TCodePage::cp852},     {0x88, TCodePage::cp857},
    {0x96, TCodePage::macCyrillic}, {0x97, TCodePage::macLatin2}, {0xC8, TCodePage::cp1250},
    {0xC9, TCodePage::cp1251},      {0xCA, TCodePage::cp1254},    {0xCB, TCodePage::cp1253},
    {0xCC, TCodePage::cp1257},      {0xF0, TCodePage::utf8},
};

class Iconv {
public:
  Iconv(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Iconv() {
    if (ok())
      iconv_close(cd_);
  }
  Iconv(const Iconv&) = delete;
  Iconv& operator=(const Iconv&) = delete;
  bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

  // Converts `in`; each byte that starts no character of the page is handed to `bad` and
  // skipped.
  template <class Bad> void convert(std::string_view in, std::string& out, Bad bad) {
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    char* src = const_cast<char*>(in.data());
    std::size_t left = in.size();
    char buffer[256];
    while (left > 0) {
      char* dst = buffer;
      std::size_t room = sizeof buffer;
      std::size_t r = iconv(cd_, &src, &left, &dst, &room);
      out.append(buffer, static_cast<std::size_t>(dst - buffer));
      if (r == static_cast<std::size_t>(-1) && errno != E2BIG) {
        bad(out, src, left);
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
      }
    }
    // Pages that combine characters (cp1255) hold the last one back until told the text ended.
    char* dst = buffer;
    std::size_t room = sizeof buffer;
    iconv(cd_, nullptr, nullptr, &dst, &room);
    out.append(buffer, static_cast<std::size_t>(dst - buffer));
  }

private:
  iconv_t cd_;
};

constexpr std::string_view kReplacement = "\xEF\xBF\xBD"; // U+FFFD

// A single-byte page from iconv, one byte at a time; what iconv lacks becomes U+FFFD.
HighHalf highHalfFromIconv(const char* name) {
  HighHalf high{};
  Iconv cv("UTF-8", name);
  for (unsigned b = 0x80; b < 0x100; ++b) {
    high[b - 0x80] = 0xFFFD;
    if (!cv.ok())
      continue;
    const char byte = static_cast<char>(b);
    std::string utf8;
    bool bad = false;
    cv.convert(std::string_view(&byte, 1), utf8, [&](std::string&, char*&, std::size_t& left) {
      bad = true;
      left = 0;
    });
    std::size_t at = 0;
    char32_t cp = 0;
    if (!bad && Utf8Decode(utf8, at, cp) == utf8.size() && cp <= 0xFFFF)
      high[b - 0x80] = static_cast<char16_t>(cp);
  }
  return high;
}

// Where iconv keeps an older mapping than the page's maker publishes now.
constexpr struct {
  TCodePage page;
  unsigned char byte;
  char16_t now;
} kRemapped[] = {
    {TCodePage::macRoman, 0xC6, 0x2206},    // increment, not the Greek capital delta
    {TCodePage::macRoman, 0xF0, 0xF8FF},    // the maker's logo
    {TCodePage::macCyrillic, 0xFF, 0x20AC}, // the euro took the currency sign's place
};

struct SingleBytePage {
  HighHalf high;
  Utf8Table utf8;
};

// Every single-byte page, worked out once.
const SingleBytePage& singleByte(TCodePage page) {
  static const auto pages = [] {
    auto all = std::make_unique<std::array<SingleBytePage, kPageCount>>();
    for (const PageInfo& info : kPages) {
      if (info.multiByte)
        continue;
      SingleBytePage& p = (*all)[static_cast<std::size_t>(info.page)];
      p.high = info.page == TCodePage::cp850    ? kCp850
               : info.page == TCodePage::cp1252 ? kCp1252
                                                : highHalfFromIconv(info.iconvName);
      for (const auto& r : kRemapped)
        if (r.page == info.page)
          p.high[r.byte - 0x80] = r.now;
      p.utf8 = buildUtf8Table(p.high);
    }
    return all;
  }();
  return (*pages)[static_cast<std::size_t>(page)];
}

// A table of such a page decodes every field through one converter per thread.
Iconv& decoderOf(TCodePage page) {
  thread_local std::array<std::unique_ptr<Iconv>, kPageCount> decoders;
  auto& cv = decoders[static_cast<std::size_t>(page)];
  if (!cv)
    cv = std::make_unique<Iconv>("UTF-8", infoOf(page).iconvName);
  return *cv;
}

void appendMultiByteAsUtf8(std::string& out, std::string_view bytes, TCodePage page) {
  Iconv& cv = decoderOf(page);
  if (!cv.ok()) {
    out.append(bytes.size(), '?');
    return;
  }
  cv.convert(bytes, out, [](std::string& o, char*& src, std::size_t& left) {
    o += kReplacement;
    ++src;
    --left;
  });
}

std::string utf8ToMultiByte(std::string_view utf8, TCodePage page) {
  std::string out;
  Iconv cv(infoOf(page).iconvName, "UTF-8");
  if (!cv.ok())
    return std::string(utf8.size(), '?');
  cv.convert(utf8, out, [&](std::string& o, char*& src, std::size_t& left) {
    // Past the whole character the page cannot hold (or the one malformed byte).
    std::size_t at = static_cast<std::size_t>(src - utf8.data());
    char32_t cp;
    std::size_t len = Utf8Decode(utf8, at, cp);
    len = std::max<std::size_t>(len, 1);
    o += '?';
    src += len;
    left -= len;
  });
  return out;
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
  if (cp == 0xFFFD) // stands for the bytes a page leaves undefined: none of them
    return '?';
  for (std::size_t k = 0; k < table.size(); ++k)
    if (table[k] == cp)
      return static_cast<char>(0x80 + k);
  return '?';
}

} // namespace

const char* CodePageName(TCodePage page) {
  return infoOf(page).iconvName;
}

std::optional<TCodePage> CodePageOfLanguageDriver(std::uint8_t driver) {
  for (const auto& [byte, page] : kDrivers)
    if (byte == driver)
      return page;
  return std::nullopt;
}

std::uint8_t LanguageDriverOfCodePage(TCodePage page) {
  for (const auto& [byte, p] : kDrivers)
    if (p == page)
      return byte;
  return 0;
}

std::string CodePageToUtf8(std::string_view bytes, TCodePage page) {
  std::string out;
  AppendCodePageAsUtf8(out, bytes, page);
  return out;
}

bool IsSingleBytePage(TCodePage page) {
  return !infoOf(page).multiByte;
}

char* WriteSingleBytePageAsUtf8(char* out, std::string_view bytes, TCodePage page) {
  const Utf8Table& table = singleByte(page).utf8;
  const char* s = bytes.data();
  const char* const end = s + bytes.size();
  while (s < end) {
    // Eight bytes at a time, as most of any text is plain ASCII: the word is copied whole and
    // kept up to its first byte that is not.
    if (end - s >= 8) {
      std::uint64_t word;
      std::memcpy(&word, s, 8);
      std::memcpy(out, &word, 8);
      const std::uint64_t high = word & 0x8080808080808080;
      if (high == 0) {
        out += 8;
        s += 8;
        continue;
      }
      const int ascii = __builtin_ctzll(high) / 8;
      out += ascii;
      s += ascii;
    }
    // No character of these pages takes more than 3 bytes, and one 4-byte copy writes each.
    const Utf8Char& c = table[static_cast<unsigned char>(*s++)];
    std::memcpy(out, &c, 4);
    out += c.length;
  }
  return out;
}

void AppendCodePageAsUtf8(std::string& out, std::string_view bytes, TCodePage page) {
  if (infoOf(page).multiByte) {
    appendMultiByteAsUtf8(out, bytes, page);
    return;
  }
  // Text of a field fits on the stack: one append, without first widening the string.
  constexpr std::size_t kShort = 256;
  if (bytes.size() <= kShort) {
    char buffer[3 * kShort + 8];
    const char* end = WriteSingleBytePageAsUtf8(buffer, bytes, page);
    out.append(buffer, static_cast<std::size_t>(end - buffer));
    return;
  }
  std::size_t at = out.size();
  out.resize(at + 3 * bytes.size() + 8);
  char* end = WriteSingleBytePageAsUtf8(out.data() + at, bytes, page);
  out.resize(static_cast<std::size_t>(end - out.data()));
}

std::string Utf8ToCodePage(std::string_view utf8, TCodePage page) {
  if (infoOf(page).multiByte)
    return utf8ToMultiByte(utf8, page);
  const HighHalf& table = singleByte(page).high;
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
