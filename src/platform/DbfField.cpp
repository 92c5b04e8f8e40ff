// Decoding and encoding of every DBF field type, kept fast because whole tables are read field by
// field: plain decimals parse without from_chars, money rounds half away from zero.

#include "platform/DbfField.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

namespace platform {

namespace {

// TDateTime day 0 (1899-12-30) as a Julian day number.
constexpr int64_t kJulianOfDayZero = 2415019;
constexpr double kMsPerDay = 86400000.0;

std::string_view Trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\0'))
    s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\0'))
    s.remove_suffix(1);
  return s;
}

// Plain decimals ("-1234.56"), as numeric fields hold them, whose digits fit in 53 bits: the
// digits as an integer over a power of ten that is itself exact, so the one division rounds
// as from_chars does. Anything else is left to from_chars.
[[gnu::always_inline]] inline bool ParsePlainDecimal(std::string_view s, double& out) {
  static constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8, 1e9,
                                      1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18};
  const char* p = s.data();
  const char* end = p + s.size();
  bool negative = p < end && *p == '-';
  p += negative;
  uint64_t digits = 0; // wraps harmlessly on overlong input, which the count refuses
  auto run = [&] {
    const char* from = p;
    for (; p < end && static_cast<unsigned char>(*p - '0') < 10; ++p)
      digits = digits * 10 + static_cast<uint64_t>(*p - '0');
    return p - from;
  };
  auto count = run();
  ptrdiff_t decimals = 0;
  if (p < end && *p == '.') {
    ++p;
    decimals = run();
  }
  count += decimals;
  if (p != end || count == 0 || count > 18 || digits > (uint64_t{1} << 53))
    return false;
  double v = static_cast<double>(digits) / kPow10[decimals];
  out = negative ? -v : v;
  return true;
}

bool ParseDouble(std::string_view s, double& out) {
  s = Trimmed(s);
  if (!s.empty() && s.front() == '+')
    s.remove_prefix(1);
  if (s.empty())
    return false;
  if (ParsePlainDecimal(s, out))
    return true;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && end == s.data() + s.size() && std::isfinite(out);
}

std::string FieldDesc(const DbfFieldDef& def) {
  std::string d = def.name + " (" + static_cast<char>(def.type) + " " + std::to_string(def.length);
  if (def.decimals)
    d += "," + std::to_string(def.decimals);
  return d + ")";
}

[[noreturn]] void Refuse(const DbfFieldDef& def, const std::string& why) {
  throw EDbfError("Campo " + FieldDesc(def) + ": " + why);
}

int64_t ReadLE(const char* p, int n) {
  if (n == 4) { // the common case, in one load (little-endian hosts, as for B fields)
    int32_t v;
    std::memcpy(&v, p, 4);
    return v;
  }
  uint64_t v = 0;
  for (int i = n - 1; i >= 0; --i)
    v = (v << 8) | static_cast<unsigned char>(p[i]);
  if (n < 8 && (v >> (8 * n - 1)) & 1) // sign-extend
    v |= ~uint64_t{0} << (8 * n);
  return static_cast<int64_t>(v);
}

void WriteLE(char* p, int n, int64_t value) {
  auto v = static_cast<uint64_t>(value);
  for (int i = 0; i < n; ++i, v >>= 8)
    p[i] = static_cast<char>(v & 0xFF);
}

DbfValue DecodeDate(const DbfFieldDef& def, std::string_view s) {
  if (Trimmed(s).empty() || s == "00000000")
    return {};
  int y = 0, m = 0, d = 0;
  auto num = [&](int from, int len, int& out) {
    auto [end, ec] = std::from_chars(s.data() + from, s.data() + from + len, out);
    return ec == std::errc() && end == s.data() + from + len;
  };
  TDateTime dt = 0;
  if (s.size() != 8 || !num(0, 4, y) || !num(4, 2, m) || !num(6, 2, d) ||
      !TryEncodeDate(y, m, d, dt))
    Refuse(def, "data inválida \"" + std::string(s) + "\"");
  return DbfValue::Date(dt);
}

// Rounds the decimal text of `v` half away from zero, as money is rounded, working on the
// shortest text that reads back as `v` so that 2.675 stays 2.675 and does not become
// 2.67499999....
std::string RoundedDecimal(double v, int decimals) {
  char buf[400];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
  std::string s(buf, ec == std::errc() ? end : buf);
  bool negative = !s.empty() && s.front() == '-';
  if (negative)
    s.erase(0, 1);
  auto dot = s.find('.');
  std::string ip = dot == std::string::npos ? s : s.substr(0, dot);
  std::string fp = dot == std::string::npos ? "" : s.substr(dot + 1);
  bool roundUp = static_cast<int>(fp.size()) > decimals && fp[decimals] >= '5';
  fp.resize(decimals, '0');
  std::string digits = ip + fp;
  if (roundUp) {
    int i = static_cast<int>(digits.size()) - 1;
    for (; i >= 0 && digits[i] == '9'; --i)
      digits[i] = '0';
    if (i < 0)
      digits.insert(digits.begin(), '1');
    else
      ++digits[i];
  }
  std::string out = digits.substr(0, digits.size() - decimals);
  if (decimals > 0)
    out += "." + digits.substr(digits.size() - decimals);
  bool zero = digits.find_first_not_of('0') == std::string::npos;
  return (negative && !zero ? "-" : "") + out;
}

double NumberOf(const DbfFieldDef& def, const DbfValue& value) {
  switch (value.kind()) {
  case DbfValue::Kind::Number:
  case DbfValue::Kind::Integer:
  case DbfValue::Kind::Currency:
    return value.asNumber();
  case DbfValue::Kind::Text: {
    double d = 0;
    if (!ParseDouble(value.asText(), d))
      Refuse(def, "\"" + value.asText() + "\" não é um número");
    return d;
  }
  default:
    Refuse(def, "o valor não é um número");
  }
}

TDateTime DateOfValue(const DbfFieldDef& def, const DbfValue& value) {
  if (value.kind() == DbfValue::Kind::Date || value.kind() == DbfValue::Kind::DateTime)
    return value.asDate();
  if (value.kind() == DbfValue::Kind::Text) {
    std::string s = value.asText();
    int d = 0, m = 0, y = 0;
    TDateTime dt = 0;
    if (s.size() == 8 && s.find_first_not_of("0123456789") == std::string::npos)
      return DecodeDate(def, s).asDate();
    if (std::sscanf(s.c_str(), "%d/%d/%d", &d, &m, &y) == 3 && TryEncodeDate(y, m, d, dt))
      return dt;
    Refuse(def, "\"" + s + "\" não é uma data");
  }
  Refuse(def, "o valor não é uma data");
}

void EncodeNumberText(const DbfFieldDef& def, double v, char* field) {
  if (!std::isfinite(v))
    Refuse(def, "número inválido");
  std::string s = RoundedDecimal(v, def.decimals);
  if (s.size() > def.length)
    Refuse(def, "o valor " + s + " não cabe no campo");
  std::memset(field, ' ', def.length);
  std::memcpy(field + def.length - s.size(), s.data(), s.size());
}

bool LogicalOf(const DbfFieldDef& def, const DbfValue& value) {
  if (value.kind() == DbfValue::Kind::Logical)
    return value.asBool();
  if (value.kind() == DbfValue::Kind::Text) {
    const std::string text = value.asText(); // a copy: the view below must not outlive it
    std::string_view t = Trimmed(text);
    if (t.size() == 1 && std::strchr("TtYySs", t[0]))
      return true;
    if (t.size() == 1 && std::strchr("FfNn", t[0]))
      return false;
  }
  Refuse(def, "o valor não é lógico");
}

} // namespace

DbfType DbfTypeFromLetter(char letter, std::string_view fieldName) {
  switch (letter) {
  case 'C':
  case 'N':
  case 'F':
  case 'D':
  case 'L':
  case 'I':
  case 'Y':
  case 'T':
  case 'B':
  case 'M':
  case '0':
    return static_cast<DbfType>(letter);
  default:
    throw EDbfError("Tipo de campo desconhecido '" + std::string(1, letter) + "' no campo " +
                    std::string(fieldName));
  }
}

DbfValue::DbfValue(const DbfValue& o)
    : kind_(o.kind_), textLength_(o.textLength_), text_(o.textView()), number_(o.number_),
      integer_(o.integer_) {}

DbfValue& DbfValue::operator=(const DbfValue& o) {
  if (this != &o) {
    kind_ = o.kind_;
    textLength_ = o.textLength_;
    text_.assign(o.textView());
    number_ = o.number_;
    integer_ = o.integer_;
  }
  return *this;
}

DbfValue::DbfValue(DbfValue&& o) noexcept
    : kind_(o.kind_), textLength_(std::exchange(o.textLength_, 0)), text_(std::move(o.text_)),
      number_(o.number_), integer_(o.integer_) {}

DbfValue& DbfValue::operator=(DbfValue&& o) noexcept {
  if (this != &o) {
    kind_ = o.kind_;
    textLength_ = std::exchange(o.textLength_, 0);
    text_ = std::move(o.text_);
    number_ = o.number_;
    integer_ = o.integer_;
  }
  return *this;
}

DbfValue DbfValue::Text(std::string utf8) {
  return DbfValue(Kind::Text, std::move(utf8), 0, 0);
}
DbfValue DbfValue::Number(double d) {
  return DbfValue(Kind::Number, {}, d, 0);
}
DbfValue DbfValue::Integer(int64_t i) {
  return DbfValue(Kind::Integer, {}, static_cast<double>(i), i);
}
DbfValue DbfValue::Currency(int64_t units) {
  return DbfValue(Kind::Currency, {}, static_cast<double>(units) / 10000.0, units);
}
DbfValue DbfValue::Date(TDateTime d) {
  return DbfValue(Kind::Date, {}, d, 0);
}
DbfValue DbfValue::DateTime(TDateTime dt) {
  return DbfValue(Kind::DateTime, {}, dt, 0);
}
DbfValue DbfValue::Logical(bool b) {
  return DbfValue(Kind::Logical, {}, b, b);
}

std::string DbfValue::asText() const {
  switch (kind_) {
  case Kind::Null:
    return {};
  case Kind::Text:
    return std::string(textView());
  case Kind::Number: {
    char buf[400];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, number_, std::chars_format::fixed);
    return std::string(buf, ec == std::errc() ? end : buf);
  }
  case Kind::Integer:
    return std::to_string(integer_);
  case Kind::Currency:
    return FormatNumber(integer_ / 10000.0, 4);
  case Kind::Date:
  case Kind::DateTime: {
    DateParts p = DecodeDate(number_);
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d%02d%02d", p.year, p.month, p.day);
    return buf;
  }
  case Kind::Logical:
    return integer_ ? "T" : "F";
  }
  return {};
}

double DbfValue::textAsNumber() const {
  double d = 0;
  if (!ParseDouble(textView(), d) && !Trimmed(textView()).empty())
    throw EDbfError("\"" + std::string(textView()) + "\" não é um número");
  return d;
}

int64_t DbfValue::asInteger() const {
  if (kind_ == Kind::Integer || kind_ == Kind::Logical)
    return integer_;
  return static_cast<int64_t>(std::llround(asNumber()));
}

TDateTime DbfValue::asDate() const {
  return kind_ == Kind::Date || kind_ == Kind::DateTime ? number_ : 0;
}

bool DbfValue::asBool() const {
  return kind_ == Kind::Logical && integer_ != 0;
}

int64_t DbfValue::currencyUnits() const {
  if (kind_ == Kind::Currency)
    return integer_;
  return static_cast<int64_t>(std::llround(asNumber() * 10000.0));
}

bool DbfValue::operator==(const DbfValue& o) const {
  return kind_ == o.kind_ && textView() == o.textView() && number_ == o.number_ &&
         integer_ == o.integer_;
}

std::string FormatNumber(double v, int decimals) {
  return RoundedDecimal(v, decimals);
}

namespace {

// A decoded value other than text, built without touching a string.
struct Scalar {
  DbfValue::Kind kind = DbfValue::Kind::Null;
  double number = 0;
  int64_t integer = 0;
};

// Kept out of line, so that the decoders of good fields stay small.
[[noreturn, gnu::noinline, gnu::cold]] void RefuseBytes(const DbfFieldDef& def, const char* why,
                                                        std::string_view raw) {
  Refuse(def, std::string(why) + " \"" + std::string(raw) + "\"");
}

[[gnu::noinline]] Scalar DecodeUnusualDate(const DbfFieldDef& def, std::string_view raw) {
  DbfValue v = DecodeDate(def, raw);
  return {v.kind(), v.asDate()};
}

uint64_t Load8(const char* p) {
  uint64_t v;
  std::memcpy(&v, p, 8); // little-endian hosts, as everywhere in this file
  return v;
}

constexpr uint64_t kHighBits = 0x8080808080808080;

// Eight ASCII digits, the first in the lowest byte.
bool AllDigits(uint64_t w) {
  return ((w & 0xF0F0F0F0F0F0F0F0) | (((w + 0x0606060606060606) & 0xF0F0F0F0F0F0F0F0) >> 4)) ==
         0x3333333333333333;
}

// Dates as they are nearly always stored, eight digits; anything else (blank, damaged) goes
// the general way with its error message.
[[gnu::always_inline]] inline Scalar DecodeDateField(const DbfFieldDef& def, const char* field) {
  const std::string_view raw(field, def.length);
  const uint64_t w = def.length == 8 ? Load8(field) : 0;
  if (def.length != 8 || !AllDigits(w)) {
    if (w == 0x2020202020202020) // eight spaces
      return {};
    return DecodeUnusualDate(def, raw);
  }
  // Digits paired up in one go: each even byte then holds the two digits from it on.
  const uint64_t pairs =
      ((w & 0x0F0F0F0F0F0F0F0F) * 10 + ((w >> 8) & 0x0F0F0F0F0F0F0F0F)) & 0x00FF00FF00FF00FF;
  const int y = static_cast<int>(pairs & 0xFF) * 100 + static_cast<int>((pairs >> 16) & 0xFF);
  const int m = static_cast<int>((pairs >> 32) & 0xFF);
  const int d = static_cast<int>(pairs >> 48);
  TDateTime dt = 0;
  if (y == 0 && m == 0 && d == 0)
    return {};
  if (!TryEncodeDate(y, m, d, dt))
    RefuseBytes(def, "data inválida", raw);
  return {DbfValue::Kind::Date, dt};
}

bool IsPad(char c) {
  return (static_cast<unsigned char>(c) & 0xDF) == 0; // a space or a NUL, and nothing else
}

// The bytes of `w` that are neither a space nor a NUL, as their high bits.
uint64_t NonPadBytes(uint64_t w) {
  const uint64_t z = w & 0xDFDFDFDFDFDFDFDF;
  return (((z & 0x7F7F7F7F7F7F7F7F) + 0x7F7F7F7F7F7F7F7F) | z) & kHighBits;
}

[[gnu::noinline]] Scalar DecodeNumberField(const DbfFieldDef& def, std::string_view raw) {
  // Trimmed by hand here as this is the commonest field of payroll tables.
  size_t from = 0, to = raw.size();
  while (from < to && (raw[from] == ' ' || raw[from] == '\0'))
    ++from;
  while (to > from && (raw[to - 1] == ' ' || raw[to - 1] == '\0'))
    --to;
  // A lone point is how some tools leave a blank field with decimals.
  if (from == to || (to - from == 1 && raw[from] == '.'))
    return {};
  double d = 0;
  if (ParsePlainDecimal(raw.substr(from, to - from), d) || ParseDouble(raw, d))
    return {DbfValue::Kind::Number, d};
  // Older tools wrote asterisks when a value overflowed the field: its value is lost.
  if (raw.substr(from, to - from).find_first_not_of('*') == std::string_view::npos)
    RefuseBytes(def, "valor estourado, o número gravado se perdeu:", raw);
  RefuseBytes(def, "número inválido", raw);
}

// Numbers as they are nearly always stored: the padding around them skipped, the plain decimal
// read inline. Anything else (signs, exponents, asterisks, overlong) goes the general way above.
[[gnu::always_inline]] inline Scalar DecodeNumber(const DbfFieldDef& def, const char* field) {
  const char* from = field;
  const char* to = field + def.length;
  // Numbers stand to the right of their field: the padding before them is skipped by words.
  for (; to - from >= 8; from += 8)
    if (const uint64_t m = NonPadBytes(Load8(from))) {
      from += __builtin_ctzll(m) / 8;
      break;
    }
  while (from < to && IsPad(*from))
    ++from;
  while (to > from && IsPad(to[-1]))
    --to;
  // A lone point is how some tools leave a blank field with decimals.
  if (from == to || (to - from == 1 && *from == '.'))
    return {};
  double d = 0;
  if (ParsePlainDecimal(std::string_view(from, static_cast<size_t>(to - from)), d))
    return {DbfValue::Kind::Number, d};
  return DecodeNumberField(def, std::string_view(field, def.length));
}

Scalar DecodeDateTimeField(const char* p) {
  const uint64_t w = Load8(p);
  if (w == 0 || w == 0x2020202020202020)
    return {};
  int64_t julian = ReadLE(p, 4);
  int64_t ms = ReadLE(p + 4, 4);
  return {DbfValue::Kind::DateTime,
          static_cast<double>(julian - kJulianOfDayZero) + ms / kMsPerDay};
}

// The length of the text before its padding. Text fields are mostly padding: it is skipped
// eight bytes at a time.
[[gnu::always_inline]] inline size_t PaddedTextLength(const char* field, size_t n) {
  const bool wide = n >= 8;
  while (n >= 8) {
    if (uint64_t m = NonPadBytes(Load8(field + n - 8)))
      return n - 8 + static_cast<size_t>(63 - __builtin_clzll(m)) / 8 + 1;
    n -= 8;
  }
  if (wide) { // the field's first eight bytes, whose bytes from n on are known padding
    const uint64_t m = NonPadBytes(Load8(field));
    return m ? static_cast<size_t>(63 - __builtin_clzll(m)) / 8 + 1 : 0;
  }
  while (n > 0 && IsPad(field[n - 1]))
    --n;
  return n;
}

void Store8(char* p, uint64_t w) {
  std::memcpy(p, &w, 8);
}

// Copies `n` bytes by words, without the start-up cost a general copy has for the short texts
// of fields; true when they are all plain ASCII, which is the same in every page and in UTF-8
// (and which most text is).
[[gnu::always_inline]] inline bool CopyIfAscii(char* to, const char* from, size_t n) {
  uint64_t bits = 0;
  if (n >= 8) {
    for (size_t i = 0; i + 8 < n; i += 8) {
      const uint64_t w = Load8(from + i);
      bits |= w;
      Store8(to + i, w);
    }
    const uint64_t w = Load8(from + n - 8); // the last word, overlapping the one before
    bits |= w;
    Store8(to + n - 8, w);
  } else if (n >= 4) {
    uint32_t head, tail;
    std::memcpy(&head, from, 4);
    std::memcpy(&tail, from + n - 4, 4);
    std::memcpy(to, &head, 4);
    std::memcpy(to + n - 4, &tail, 4);
    bits = head | tail;
  } else if (n > 0) { // one to three bytes: the first, the middle and the last cover them
    const unsigned char first = from[0], middle = from[n / 2], last = from[n - 1];
    to[0] = static_cast<char>(first);
    to[n / 2] = static_cast<char>(middle);
    to[n - 1] = static_cast<char>(last);
    bits = first | middle | last;
  }
  return (bits & kHighBits) == 0;
}

[[gnu::always_inline]] inline Scalar DecodeLogical(char c) {
  switch (c) {
  case 'T':
  case 't':
  case 'Y':
  case 'y':
    return {DbfValue::Kind::Logical, 1, 1};
  case 'F':
  case 'f':
  case 'N':
  case 'n':
    return {DbfValue::Kind::Logical, 0, 0};
  default:
    return {};
  }
}

using Reader = DbfDecodeStep::Reader;

Reader ReaderOf(DbfType type) {
  switch (type) {
  case DbfType::Character:
    return Reader::Text;
  case DbfType::Numeric:
  case DbfType::Float:
    return Reader::Number;
  case DbfType::Date:
    return Reader::Date;
  case DbfType::Logical:
    return Reader::Logical;
  case DbfType::Integer:
    return Reader::Integer;
  case DbfType::Currency:
    return Reader::Currency;
  case DbfType::DateTime:
    return Reader::DateTime;
  case DbfType::Double:
    return Reader::Double;
  case DbfType::Memo: // its text is not in the record
  case DbfType::NullFlags:
    break;
  }
  return Reader::None;
}

} // namespace

DbfValue DecodeField(const DbfFieldDef& def, const char* field, TCodePage page) {
  DbfValue v;
  DecodeFieldInto(def, field, page, v);
  return v;
}

struct DbfFieldDecoder {
  static void Set(DbfValue& out, Scalar v) {
    out.kind_ = v.kind;
    out.number_ = v.number;
    out.integer_ = v.integer;
    out.textLength_ = 0;
  }

  [[gnu::always_inline]] static inline void Text(const DbfFieldDef& def, const char* field,
                                                 TCodePage page, DbfValue& out) {
    const size_t n = PaddedTextLength(field, def.length);
    out.kind_ = DbfValue::Kind::Text;
    out.number_ = 0;
    out.integer_ = 0;
    // The text is written straight into the value's storage, made large enough for any text
    // of the field once (one byte of a page takes at most three in UTF-8).
    std::string& store = out.text_;
    const size_t room = 3 * size_t{def.length} + 8;
    if (store.size() < room)
      store.resize(room);
    if (CopyIfAscii(store.data(), field, n)) {
      out.textLength_ = static_cast<uint32_t>(n);
    } else if (IsSingleBytePage(page)) {
      const char* end = WriteSingleBytePageAsUtf8(store.data(), std::string_view(field, n), page);
      out.textLength_ = static_cast<uint32_t>(end - store.data());
    } else {
      store.clear();
      AppendCodePageAsUtf8(store, std::string_view(field, n), page);
      out.textLength_ = static_cast<uint32_t>(store.size());
    }
  }

  // Inlined into the loop over a record's fields below, where whole tables are read.
  [[gnu::always_inline]] static inline void One(Reader reader, const DbfFieldDef& def,
                                                const char* field, TCodePage page, DbfValue& out) {
    switch (reader) {
    case Reader::Text:
      return Text(def, field, page, out);
    case Reader::Number:
      return Set(out, DecodeNumber(def, field));
    case Reader::Date:
      return Set(out, DecodeDateField(def, field));
    case Reader::Logical:
      return Set(out, DecodeLogical(field[0]));
    case Reader::Integer: {
      const int64_t v = ReadLE(field, 4);
      return Set(out, {DbfValue::Kind::Integer, static_cast<double>(v), v});
    }
    case Reader::Currency: {
      int64_t units;
      std::memcpy(&units, field, 8);
      return Set(out, {DbfValue::Kind::Currency, static_cast<double>(units) / 10000.0, units});
    }
    case Reader::DateTime:
      return Set(out, DecodeDateTimeField(field));
    case Reader::Double: {
      double d = 0;
      std::memcpy(&d, field, 8); // little-endian hosts only, as Debian's amd64 and arm64
      return Set(out, {DbfValue::Kind::Number, d});
    }
    case Reader::None:
      break;
    }
    Set(out, {});
  }
};

void DecodeFieldInto(const DbfFieldDef& def, const char* field, TCodePage page, DbfValue& out) {
  DbfFieldDecoder::One(ReaderOf(def.type), def, field, page, out);
}

std::vector<DbfDecodeStep> PlanDecoding(const DbfFieldDef* defs, size_t count) {
  std::vector<DbfDecodeStep> plan(count);
  for (size_t i = 0; i < count; ++i)
    plan[i] = {ReaderOf(defs[i].type), defs[i].offset};
  return plan;
}

void DecodeFieldsInto(const DbfFieldDef* defs, const DbfDecodeStep* plan, size_t count,
                      const char* record, TCodePage page, DbfValue* out) {
  for (size_t i = 0; i < count; ++i)
    DbfFieldDecoder::One(plan[i].reader, defs[i], record + plan[i].offset, page, out[i]);
}

void DecodeFieldsInto(const DbfFieldDef* defs, size_t count, const char* record, TCodePage page,
                      DbfValue* out) {
  const std::vector<DbfDecodeStep> plan = PlanDecoding(defs, count);
  DecodeFieldsInto(defs, plan.data(), count, record, page, out);
}

void BlankField(const DbfFieldDef& def, char* field) {
  switch (def.type) {
  case DbfType::Integer:
  case DbfType::Currency:
  case DbfType::DateTime:
  case DbfType::Double:
  case DbfType::NullFlags:
    std::memset(field, 0, def.length);
    break;
  case DbfType::Memo:
    std::memset(field, def.length == 4 ? 0 : ' ', def.length);
    break;
  default:
    std::memset(field, ' ', def.length);
  }
}

void EncodeField(const DbfFieldDef& def, const DbfValue& value, char* field, TCodePage page) {
  if (value.isNull() && def.type != DbfType::Character) {
    BlankField(def, field);
    return;
  }
  switch (def.type) {
  case DbfType::Character: {
    std::string bytes = Utf8ToCodePage(value.asText(), page);
    if (bytes.size() > def.length)
      bytes.resize(def.length);
    std::memset(field, ' ', def.length);
    std::memcpy(field, bytes.data(), bytes.size());
    return;
  }
  case DbfType::Numeric:
  case DbfType::Float:
    if (value.kind() == DbfValue::Kind::Text && Trimmed(value.asText()).empty()) {
      BlankField(def, field);
      return;
    }
    EncodeNumberText(def, NumberOf(def, value), field);
    return;
  case DbfType::Date: {
    TDateTime d = DateOfValue(def, value);
    if (IsZeroDate(d)) {
      BlankField(def, field);
      return;
    }
    DateParts p = DecodeDate(d);
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d%02d%02d", p.year, p.month, p.day);
    std::memcpy(field, buf, 8);
    return;
  }
  case DbfType::Logical:
    field[0] = LogicalOf(def, value) ? 'T' : 'F';
    return;
  case DbfType::Integer: {
    double d = NumberOf(def, value);
    if (d != std::floor(d) || d < std::numeric_limits<int32_t>::min() ||
        d > std::numeric_limits<int32_t>::max())
      Refuse(def, "o valor " + FormatNumber(d, 4) + " não é um inteiro de 32 bits");
    WriteLE(field, 4, static_cast<int64_t>(d));
    return;
  }
  case DbfType::Currency: {
    if (value.kind() == DbfValue::Kind::Currency) {
      WriteLE(field, 8, value.currencyUnits());
      return;
    }
    std::string units = RoundedDecimal(NumberOf(def, value), 4);
    units.erase(units.find('.'), 1);
    int64_t n = 0;
    auto [end, ec] = std::from_chars(units.data(), units.data() + units.size(), n);
    if (ec != std::errc() || end != units.data() + units.size())
      Refuse(def, "o valor não cabe no campo");
    WriteLE(field, 8, n);
    return;
  }
  case DbfType::DateTime: {
    TDateTime dt = DateOfValue(def, value);
    double days = std::floor(dt);
    auto ms = static_cast<int64_t>(std::llround((dt - days) * kMsPerDay));
    if (ms >= 86400000) {
      ms -= 86400000;
      days += 1;
    }
    WriteLE(field, 4, static_cast<int64_t>(days) + kJulianOfDayZero);
    WriteLE(field + 4, 4, ms);
    return;
  }
  case DbfType::Double: {
    double d = NumberOf(def, value);
    std::memcpy(field, &d, 8);
    return;
  }
  case DbfType::Memo:
  case DbfType::NullFlags:
    Refuse(def, "campo sem valor direto");
  }
}

} // namespace platform
