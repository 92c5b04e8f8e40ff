// Code-point counting, cutting and case folding of UTF-8 text without the C locale, and the small
// text helpers every layer uses.

#include "platform/Utf8.h"

namespace platform {

namespace {

bool isContinuation(unsigned char c) {
  return (c & 0xC0) == 0x80;
}

// Bytes of the character that starts at i: a lead byte and the continuations that follow it.
std::size_t charBytes(std::string_view s, std::size_t i) {
  unsigned char c = static_cast<unsigned char>(s[i]);
  // A stray continuation byte (0x80 to 0xBF) counts as a character of one byte. The loop below
  // stops early on a broken sequence: E2 82 41 asks for 3 bytes but gives 2, and 41 starts the
  // next character. The result is at least 1, so callers stepping by it always advance.
  std::size_t len = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
  std::size_t j = i + 1;
  while (j < s.size() && j < i + len && isContinuation(static_cast<unsigned char>(s[j])))
    ++j;
  return j - i;
}
} // namespace

std::size_t Utf8Length(std::string_view s) {
  // Plain ASCII, most text here, counts by bytes.
  std::size_t i = 0;
  while (i < s.size() && static_cast<unsigned char>(s[i]) < 0x80)
    ++i;
  std::size_t n = i;
  for (; i < s.size(); i += charBytes(s, i))
    ++n;
  return n;
}

// Byte offset of character number cp, counted from zero; s.size() when the text is shorter. In
// "aéb", cp 2 gives 1 + 2 = 3.
std::size_t Utf8Offset(std::string_view s, std::size_t cp) {
  std::size_t i = 0;
  for (; i < s.size() && cp > 0; --cp)
    i += charBytes(s, i);
  return i;
}

// Start and count are in characters. Utf8Copy("aéb", 1, 1) finds b = 1 and e = 3, which is "é". A
// start past the end gives an empty string, since the offset stops at s.size().
std::string Utf8Copy(std::string_view s, std::size_t start, std::size_t count) {
  std::size_t b = Utf8Offset(s, start);
  if (count == std::string::npos)
    return std::string(s.substr(b));
  std::size_t e = b + Utf8Offset(s.substr(b), count);
  return std::string(s.substr(b, e - b));
}

// Strict decoding of the character at i, which must be inside s. Returns its length in bytes, or 0
// when it is malformed, and then cp may hold a partial value. For C3 A9, C3 leaves 3, and 3 << 6 |
// 0x29 is U+00E9. Leads C0 and C1 could only start overlong forms, and F5 and above would pass
// U+10FFFF, so they are refused at once.
std::size_t Utf8Decode(std::string_view s, std::size_t i, char32_t& cp) {
  unsigned char c = static_cast<unsigned char>(s[i]);
  std::size_t len;
  if (c < 0x80) {
    cp = c;
    return 1;
  } else if (c >= 0xC2 && c <= 0xDF) {
    len = 2;
    cp = c & 0x1F;
  } else if (c >= 0xE0 && c <= 0xEF) {
    len = 3;
    cp = c & 0x0F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    len = 4;
    cp = c & 0x07;
  } else {
    return 0;
  }
  if (i + len > s.size())
    return 0;
  for (std::size_t k = 1; k < len; ++k) {
    unsigned char cc = static_cast<unsigned char>(s[i + k]);
    if (!isContinuation(cc))
      return 0;
    cp = (cp << 6) | (cc & 0x3F);
  }
  // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
  if ((len == 3 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) ||
      (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)))
    return 0;
  return len;
}

bool Utf8Valid(std::string_view s) {
  char32_t cp;
  for (std::size_t i = 0, n; i < s.size(); i += n)
    if ((n = Utf8Decode(s, i, cp)) == 0)
      return false;
  return true;
}

// Steps by charBytes even over malformed bytes, so it yields as many characters as Utf8Length
// counts. For E2 82 41 it returns one U+FFFD and leaves i on 41. A failed decode returns 0, which
// never equals n, so cp is read only when it was fully decoded.
char32_t Utf8Next(std::string_view s, std::size_t& i) {
  std::size_t n = charBytes(s, i);
  char32_t cp;
  bool wellFormed = Utf8Decode(s, i, cp) == n;
  i += n;
  return wellFormed ? cp : 0xFFFD;
}

// Surrogates and values past U+10FFFF are written as U+FFFD, so what is appended is always valid
// UTF-8. U+20AC takes the three-byte branch and becomes E2 82 AC.
void Utf8Append(std::string& out, char32_t cp) {
  if ((cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF)
    cp = 0xFFFD;
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

std::string TrimLeft(std::string_view s) {
  std::size_t b = 0;
  // Trims the space and all control characters below it. Without the unsigned cast, bytes of
  // accented letters would be negative where char is signed, and would be trimmed too.
  while (b < s.size() && static_cast<unsigned char>(s[b]) <= ' ')
    ++b;
  return std::string(s.substr(b));
}

std::string TrimRight(std::string_view s) {
  std::size_t e = s.size();
  while (e > 0 && static_cast<unsigned char>(s[e - 1]) <= ' ')
    --e;
  return std::string(s.substr(0, e));
}

// The result points into the caller's text and lives no longer than it. The left scan stops at e,
// so a text of blanks only gives an empty view.
std::string_view TrimView(std::string_view s) {
  std::size_t e = s.size();
  while (e > 0 && static_cast<unsigned char>(s[e - 1]) <= ' ')
    --e;
  std::size_t b = 0;
  while (b < e && static_cast<unsigned char>(s[b]) <= ' ')
    ++b;
  return s.substr(b, e - b);
}

std::string Trim(std::string_view s) {
  return std::string(TrimView(s));
}

void TrimInPlace(std::string& s) {
  const std::string_view v = TrimView(s);
  // The offset is taken before s changes, because v points into it. The tail is cut first, while b
  // still counts from the original start: "  ab " has b = 2, is resized to 4, then loses its first
  // 2 bytes.
  const std::size_t b = static_cast<std::size_t>(v.data() - s.data());
  s.resize(b + v.size());
  s.erase(0, b);
}

// Only ASCII letters change; the bytes of multi-byte characters pass through, so folding UTF-8
// text keeps it valid and of the same length.
char AsciiUpper(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}
char AsciiLower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string AsciiUpper(std::string_view s) {
  std::string r(s);
  for (char& c : r)
    c = AsciiUpper(c);
  return r;
}

std::string AsciiLower(std::string_view s) {
  std::string r(s);
  for (char& c : r)
    c = AsciiLower(c);
  return r;
}

// Accented letters must match exactly: "É" and "é" differ here.
bool SameTextAscii(std::string_view a, std::string_view b) {
  if (a.size() != b.size())
    return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (AsciiLower(a[i]) != AsciiLower(b[i]))
      return false;
  return true;
}

// Returns a byte offset, not a character index. An empty needle matches at from when that is
// within hay.
std::size_t FindNoCaseAscii(std::string_view hay, std::string_view needle, std::size_t from) {
  if (needle.size() > hay.size())
    return std::string_view::npos;
  for (std::size_t i = from; i + needle.size() <= hay.size(); ++i)
    if (SameTextAscii(hay.substr(i, needle.size()), needle))
      return i;
  return std::string_view::npos;
}

bool StartsWith(std::string_view s, std::string_view prefix) {
  return s.starts_with(prefix);
}
bool EndsWith(std::string_view s, std::string_view suffix) {
  return s.ends_with(suffix);
}

std::string ReplaceAll(std::string_view s, std::string_view from, std::string_view to) {
  // An empty pattern would match at every position without moving pos, and the loop would never
  // end.
  if (from.empty())
    return std::string(s);
  std::string r;
  r.reserve(s.size());
  std::size_t pos = 0;
  while (true) {
    std::size_t hit = s.find(from, pos);
    if (hit == std::string_view::npos) {
      r.append(s.substr(pos));
      break;
    }
    r.append(s.substr(pos, hit - pos));
    r.append(to);
    // Goes on after the match, so inserted text is not searched again: "aaa" with "aa" to "b"
    // gives "ba".
    pos = hit + from.size();
  }
  return r;
}

bool IsAsciiDigit(char c) {
  return c >= '0' && c <= '9';
}

std::string OnlyDigits(std::string_view s) {
  std::string r;
  for (char c : s)
    if (IsAsciiDigit(c))
      r += c;
  return r;
}

// True for an empty text; a caller that needs a number must check for that itself.
bool AllAsciiDigits(std::string_view s) {
  for (char c : s)
    if (!IsAsciiDigit(c))
      return false;
  return true;
}

// Compares byte by byte, so chars must be ASCII: an "é" in it (C3 A9) would also take the C3 out
// of an "ã".
std::string RemoveChars(std::string_view s, std::string_view chars) {
  std::string r;
  r.reserve(s.size());
  for (char c : s)
    if (chars.find(c) == std::string_view::npos)
      r += c;
  return r;
}

// -1 for anything that is not a hex digit, to be tested before the value is used.
int HexDigitValue(char c) {
  if (IsAsciiDigit(c))
    return c - '0';
  if (c >= 'a' && c <= 'f')
    return c - 'a' + 10;
  if (c >= 'A' && c <= 'F')
    return c - 'A' + 10;
  return -1;
}

std::vector<std::string> SplitLines(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) {
      lines.emplace_back(text.substr(start));
      break;
    }
    lines.emplace_back(text.substr(start, end - start));
    // CR LF counts as one break, a lone CR or LF as one each: "a\r\n\nb" gives "a", "" and "b". A
    // break at the very end adds no empty line.
    start = end + (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1);
  }
  return lines;
}

// The break follows the last line too, so splitting "a\nb" and joining with "\n" gives "a\nb\n".
std::string JoinLines(const std::vector<std::string>& lines, std::string_view lineBreak) {
  std::string r;
  for (const std::string& l : lines) {
    r += l;
    r += lineBreak;
  }
  return r;
}

} // namespace platform
