// A small parser and evaluator for CDX key expressions, producing the exact key bytes the product
// stores (big-endian numbers, Julian dates, upper case within the table's code page).

#include "platform/KeyExpression.h"

#include "platform/Utf8.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace platform {

namespace {

// The result of evaluating one node. The node's type says which half counts: number for Numeric,
// text for Character and Date; the other half stays empty or 0. Width is not stored here, so text
// may be shorter than the node's width until key() pads it.
struct Value {
  std::string text; // character values and dates ("YYYYMMDD" or blanks)
  double number = 0;
};

// Marked noreturn because fieldNode and parseCall end in this call on paths that have no node to
// return.
[[noreturn]] void refuse(std::string_view expr, const std::string& why) {
  throw KeyExpressionError("Expressão de índice não suportada: \"" + std::string(expr) + "\" (" +
                           why + ")");
}

// Only the blank character is trimmed, not tabs or zero bytes. Text made of blanks alone gives an
// empty string, which the callers use as their test for a blank field or date.
std::string trimBlanks(std::string_view s) {
  std::size_t b = s.find_first_not_of(' ');
  if (b == std::string_view::npos)
    return {};
  std::size_t e = s.find_last_not_of(' ');
  return std::string(s.substr(b, e - b + 1));
}

// A DBF numeric field holds right-aligned ASCII digits; blank means zero to the product.
double parseStoredNumber(std::string_view bytes, const std::string& field) {
  std::string t = trimBlanks(bytes);
  if (t.empty())
    return 0;
  double v = 0;
  auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
  // The whole trimmed text must be consumed: "12.5" gives 12.5, while "12A" stops at the "A" and
  // throws instead of being indexed as 12.
  if (ec != std::errc() || end != t.data() + t.size())
    throw KeyExpressionError("Campo " + field + " não contém um número: \"" + t + "\"");
  return v;
}

// Upper case within the table's code page: through Unicode, keeping bytes with no upper-case
// form in the page.
class UpperTable {
public:
  // Builds the map once for all 256 byte values, so that apply() costs one lookup per byte and
  // never changes the length of the text.
  explicit UpperTable(TCodePage page) {
    for (int b = 0; b < 256; ++b) {
      std::string byte(1, static_cast<char>(b));
      std::string u = CodePageToUtf8(byte, page);
      std::size_t i = 0;
      char32_t cp = Utf8Next(u, i);
      char32_t up = cp;
      // In Unicode, a to z and U+00E0 to U+00FE lie 0x20 above their capitals: "é" (E9) becomes
      // "É" (C9). U+00F7 is the division sign, and subtracting 0x20 from it would turn it into the
      // multiplication sign, so it is left out.
      if ((cp >= U'a' && cp <= U'z') || (cp >= 0xE0 && cp <= 0xFE && cp != 0xF7))
        up = cp - 0x20;
      map_[b] = static_cast<char>(b);
      if (up != cp) {
        std::string enc;
        Utf8Append(enc, up);
        std::string back = Utf8ToCodePage(enc, page);
        // A capital that the page lacks comes back as "?" or as something other than one byte; the
        // byte then keeps the identity mapping set above.
        if (back.size() == 1 && back != "?")
          map_[b] = back[0];
      }
    }
  }
  std::string apply(std::string_view s) const {
    std::string out(s);
    for (char& c : out)
      c = map_[static_cast<unsigned char>(c)];
    return out;
  }

private:
  std::array<char, 256> map_{};
};

} // namespace

// Base of the expression tree. The parser fills type and width while compiling, and eval() relies
// on them without checking again. The destructor is virtual because root_ and the child pointers
// delete derived nodes through this type.
struct KeyExpression::Node {
  KeyType type = KeyType::Character;
  std::size_t width = 0;
  virtual ~Node() = default;
  virtual Value eval(const KeyRow& row) const = 0;
};

namespace {

using NodePtr = std::unique_ptr<KeyExpression::Node>;

// Assembles the value from the last byte down to the first, so the result does not depend on the
// machine's byte order: 39 30 00 00 gives 0x00003039, which is 12345. With fewer bytes than T
// needs, the missing high bytes count as zero; extra bytes are ignored.
template <typename T> T littleEndian(std::string_view bytes) {
  std::uint64_t v = 0;
  for (std::size_t i = std::min(bytes.size(), sizeof(T)); i-- > 0;)
    v = (v << 8) | static_cast<unsigned char>(bytes[i]);
  // bit_cast needs source and target of equal size, so a 4-byte T goes through a 32-bit integer
  // first; any other T must have 8 bytes.
  if constexpr (sizeof(T) == 4)
    return std::bit_cast<T>(static_cast<std::uint32_t>(v));
  else
    return std::bit_cast<T>(v);
}

// Reads one field of the row, decoding it by its storage letter. fieldNode() refuses letters it
// does not know, so the default branch of eval() only sees C and D, whose bytes are already in the
// form the other nodes expect.
struct FieldNode : KeyExpression::Node {
  std::size_t index;
  std::string name;
  char storage;
  FieldNode(std::size_t i, std::string n, char s) : index(i), name(std::move(n)), storage(s) {}
  Value eval(const KeyRow& row) const override {
    std::string_view bytes = row.fieldBytes(index);
    switch (storage) {
    case 'I':
      return {{}, static_cast<double>(littleEndian<std::int32_t>(bytes))};
    case 'B':
      return {{}, littleEndian<double>(bytes)};
    case 'Y':
      // The stored integer counts ten-thousandths: 123400 stands for 12.34.
      return {{}, static_cast<double>(littleEndian<std::int64_t>(bytes)) / 10000.0};
    case 'N':
    case 'F':
      return {{}, parseStoredNumber(bytes, name)};
    default:
      return {std::string(bytes), 0};
    }
  }
};

struct LiteralNode : KeyExpression::Node {
  Value value;
  Value eval(const KeyRow&) const override { return value; }
};

// Adds numbers or joins texts, according to the type parseSum() gave it. Texts are joined at their
// actual length, so a part shortened by ALLTRIM() pulls the next one left: "AB" and "C" give
// "ABC", even when the first field is four wide.
struct PlusNode : KeyExpression::Node {
  NodePtr left, right;
  Value eval(const KeyRow& row) const override {
    Value a = left->eval(row), b = right->eval(row);
    if (type == KeyType::Numeric)
      return {{}, a.number + b.number};
    return {a.text + b.text, 0};
  }
};

// Formats a number right-aligned in width positions, with blanks on the left. A number that needs
// more positions throws, so a cut number never reaches the index.
struct StrNode : KeyExpression::Node {
  NodePtr arg;
  int decimals = 0;
  Value eval(const KeyRow& row) const override {
    double v = arg->eval(row).number;
    double scale = std::pow(10.0, decimals);
    // Rounding before printing matters for exact ties, which printf normally takes to the even
    // digit: 0.125 with two decimals is scaled to 12.5, rounded to 13 and printed as 0.13, where
    // printf alone would give 0.12.
    double rounded = std::round(v * scale) / scale; // half away from zero
    char buf[64];
    int n = std::snprintf(buf, sizeof buf, "%.*f", decimals, rounded);
    if (n < 0 || static_cast<std::size_t>(n) > width)
      throw KeyExpressionError("O valor " + std::string(buf) + " não cabe em STR() de " +
                               std::to_string(width) + " posições");
    return {std::string(width - n, ' ') + buf, 0};
  }
};

// Dates are already held as "YYYYMMDD", so the text passes through. A blank date becomes exactly
// eight blanks, which keeps whatever is joined after it at the same position.
struct DtosNode : KeyExpression::Node {
  NodePtr arg;
  Value eval(const KeyRow& row) const override {
    std::string d = arg->eval(row).text;
    if (trimBlanks(d).empty())
      return {std::string(8, ' '), 0};
    return {d, 0};
  }
};

// The table is shared by all UPPER() calls of an expression and owned by the nodes, since the
// parser that created it is gone by the time keys are built.
struct UpperNode : KeyExpression::Node {
  NodePtr arg;
  std::shared_ptr<UpperTable> table;
  Value eval(const KeyRow& row) const override { return {table->apply(arg->eval(row).text), 0}; }
};

// Cuts to width bytes but does not lengthen: a shorter argument stays short, and any padding is
// left to key().
struct LeftNode : KeyExpression::Node {
  NodePtr arg;
  Value eval(const KeyRow& row) const override {
    std::string s = arg->eval(row).text;
    if (s.size() > width)
      s.resize(width);
    return {s, 0};
  }
};

struct AlltrimNode : KeyExpression::Node {
  NodePtr arg;
  Value eval(const KeyRow& row) const override { return {trimBlanks(arg->eval(row).text), 0}; }
};

// The order LParen, RParen, Comma, Plus must match the character list in Parser::next(), which
// computes the kind from a position in that list.
struct Token {
  enum Kind { Ident, Number, String, LParen, RParen, Comma, Plus, End } kind = End;
  std::string text;
};

// Recursive descent with one token of look-ahead: tok_ is the token not yet consumed, and each
// parse function leaves it on the first token after its own part. Types and widths are settled
// here, bottom up, so errors in the expression surface at compile time and not while rows are
// read. It keeps references to the caller's fields and used list, which must outlive it.
class Parser {
public:
  Parser(std::string_view text, const std::vector<KeyField>& fields, TCodePage page,
         std::vector<std::size_t>& used)
      : text_(text), fields_(fields), page_(page), used_(used) {
    // Loads the first token, so the constructor itself can already refuse the text.
    next();
  }

  NodePtr parseAll() {
    NodePtr n = parseSum();
    // Input left over after a complete sum, such as a second field name without "+", is refused
    // instead of ignored.
    if (tok_.kind != Token::End)
      refuse(text_, "texto inesperado \"" + tok_.text + "\"");
    return n;
  }

private:
  std::string_view text_;
  const std::vector<KeyField>& fields_;
  TCodePage page_;
  std::vector<std::size_t>& used_;
  std::size_t pos_ = 0;
  Token tok_;
  std::shared_ptr<UpperTable> upper_;

  void next() {
    while (pos_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[pos_])))
      ++pos_;
    // A default token has kind End, so running out of text needs no further work.
    tok_ = {};
    if (pos_ >= text_.size())
      return;
    char c = text_[pos_];
    std::size_t start = pos_;
    if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
      while (pos_ < text_.size() &&
             (std::isalnum(static_cast<unsigned char>(text_[pos_])) || text_[pos_] == '_'))
        ++pos_;
      // Names are upper-cased here, which is what lets parseCall() compare function names
      // directly.
      tok_ = {Token::Ident, AsciiUpper(text_.substr(start, pos_ - start))};
    } else if (std::isdigit(static_cast<unsigned char>(c))) {
      // Only unsigned digits form a number. A decimal point or minus sign falls to the last branch
      // and is refused as an operator.
      while (pos_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[pos_])))
        ++pos_;
      tok_ = {Token::Number, std::string(text_.substr(start, pos_ - start))};
    } else if (c == '"' || c == '\'') {
      std::size_t close = text_.find(c, pos_ + 1);
      if (close == std::string_view::npos)
        refuse(text_, "texto entre aspas sem fim");
      // The token's text excludes the quotes. There is no escape: a literal holding one kind of
      // quote is written between the other kind.
      tok_ = {Token::String, std::string(text_.substr(pos_ + 1, close - pos_ - 1))};
      pos_ = close + 1;
    } else {
      static constexpr std::string_view kinds = "(),+";
      std::size_t k = kinds.find(c);
      if (k == std::string_view::npos)
        refuse(text_, std::string("operador \"") + c + "\"");
      tok_ = {static_cast<Token::Kind>(Token::LParen + k), std::string(1, c)};
      ++pos_;
    }
  }

  void expect(Token::Kind kind, const char* what) {
    if (tok_.kind != kind)
      refuse(text_, std::string("esperado ") + what);
    next();
  }

  // Builds a left-leaning tree: A+B+C becomes (A+B)+C. Both sides must have the same type, and
  // dates are refused even when both sides are dates; they have to pass through DTOS() first.
  NodePtr parseSum() {
    NodePtr left = parseTerm();
    while (tok_.kind == Token::Plus) {
      next();
      NodePtr right = parseTerm();
      if (left->type != right->type || left->type == KeyType::Date)
        refuse(text_, "\"+\" entre tipos diferentes");
      auto n = std::make_unique<PlusNode>();
      n->type = left->type;
      // Character widths add up, so a C field of 6 joined to STR(x,4) is 10 wide; a numeric sum is
      // still one 8-byte number.
      n->width = left->type == KeyType::Numeric ? 8 : left->width + right->width;
      n->left = std::move(left);
      n->right = std::move(right);
      left = std::move(n);
    }
    return left;
  }

  NodePtr parseTerm() {
    if (tok_.kind == Token::LParen) {
      next();
      NodePtr n = parseSum();
      expect(Token::RParen, "\")\"");
      return n;
    }
    if (tok_.kind == Token::String) {
      auto n = std::make_unique<LiteralNode>();
      // Rows hold bytes of the table's code page, so the literal is converted too, and its width
      // is measured afterwards: "É" is two bytes in UTF-8 but one in cp850.
      n->value.text = Utf8ToCodePage(tok_.text, page_);
      n->width = n->value.text.size();
      next();
      return n;
    }
    if (tok_.kind == Token::Number) {
      auto n = std::make_unique<LiteralNode>();
      n->type = KeyType::Numeric;
      n->width = 8;
      n->value.number = std::stod(tok_.text);
      next();
      return n;
    }
    if (tok_.kind != Token::Ident)
      refuse(text_, "esperado um campo ou uma função");
    // Copied before next() overwrites the token; only the token after the name tells a function
    // call from a field.
    std::string name = tok_.text;
    next();
    if (tok_.kind == Token::LParen)
      return parseCall(name);
    return fieldNode(name);
  }

  // Finds the field without regard to ASCII case, the first match winning, and sets type and width
  // by its letter. Numeric kinds are all 8 wide here; the 4-byte form of a bare integer field is
  // chosen later in compile().
  NodePtr fieldNode(const std::string& name) {
    for (std::size_t i = 0; i < fields_.size(); ++i) {
      if (!SameTextAscii(fields_[i].name, name))
        continue;
      const KeyField& f = fields_[i];
      auto n = std::make_unique<FieldNode>(i, f.name, f.type);
      switch (f.type) {
      case 'C':
        n->type = KeyType::Character;
        n->width = static_cast<std::size_t>(f.width);
        break;
      case 'N':
      case 'F':
      case 'I':
      case 'B':
      case 'Y':
        n->type = KeyType::Numeric;
        n->width = 8;
        break;
      case 'D':
        n->type = KeyType::Date;
        n->width = 8;
        break;
      default:
        refuse(text_, "campo " + f.name + " de tipo " + std::string(1, f.type));
      }
      // A field used twice in the expression is listed once, in order of first use.
      if (std::find(used_.begin(), used_.end(), i) == used_.end())
        used_.push_back(i);
      return n;
    }
    refuse(text_, "campo " + name + " não existe na tabela");
  }

  // The product's language accepts a function name shortened to its first four letters.
  static bool isFunction(const std::string& written, std::string_view full) {
    // Names arrive in upper case. "ALLT" and "ALLTRI" both match ALLTRIM, "UPPE" matches UPPER;
    // STR and DTOS have no shorter form, because four letters is the minimum.
    return written == full ||
           (written.size() >= 4 && written.size() < full.size() && full.starts_with(written));
  }

  int integerArgument() {
    if (tok_.kind != Token::Number)
      refuse(text_, "esperado um número inteiro");
    int v = std::stoi(tok_.text);
    next();
    return v;
  }

  // Parses a full sum, so an argument may itself be a joined or nested expression, and checks its
  // type, since the nodes read only one half of the Value.
  NodePtr argumentOf(const std::string& fn, KeyType want) {
    NodePtr a = parseSum();
    if (a->type != want)
      refuse(text_, "argumento de " + fn + "() de tipo errado");
    return a;
  }

  NodePtr parseCall(const std::string& name) {
    next(); // "("
    NodePtr result;
    if (isFunction(name, "STR")) {
      auto n = std::make_unique<StrNode>();
      n->arg = argumentOf("STR", KeyType::Numeric);
      // STR() with one argument means 10 positions and no decimals: 12.5 gives "13" after eight
      // blanks.
      n->width = 10;
      if (tok_.kind == Token::Comma) {
        next();
        n->width = static_cast<std::size_t>(integerArgument());
        if (tok_.kind == Token::Comma) {
          next();
          n->decimals = integerArgument();
        }
      }
      if (n->width == 0 || n->width > 255)
        refuse(text_, "largura de STR()");
      result = std::move(n);
    } else if (isFunction(name, "DTOS")) {
      auto n = std::make_unique<DtosNode>();
      n->arg = argumentOf("DTOS", KeyType::Date);
      n->width = 8;
      result = std::move(n);
    } else if (isFunction(name, "UPPER")) {
      auto n = std::make_unique<UpperNode>();
      n->arg = argumentOf("UPPER", KeyType::Character);
      n->width = n->arg->width;
      if (!upper_)
        upper_ = std::make_shared<UpperTable>(page_);
      n->table = upper_;
      result = std::move(n);
    } else if (isFunction(name, "LEFT")) {
      auto n = std::make_unique<LeftNode>();
      n->arg = argumentOf("LEFT", KeyType::Character);
      expect(Token::Comma, "\",\"");
      n->width = static_cast<std::size_t>(integerArgument());
      result = std::move(n);
    } else if (isFunction(name, "ALLTRIM")) {
      auto n = std::make_unique<AlltrimNode>();
      n->arg = argumentOf("ALLTRIM", KeyType::Character);
      // Trimming can only shorten, so the argument's width remains the upper bound that the key
      // length needs.
      n->width = n->arg->width;
      result = std::move(n);
    } else {
      refuse(text_, "função " + name + "()");
    }
    expect(Token::RParen, "\")\"");
    return result;
  }
};

std::string bigEndian(std::uint64_t v) {
  std::string out(8, '\0');
  for (int i = 7; i >= 0; --i, v >>= 8)
    out[i] = static_cast<char>(v & 0xFF);
  return out;
}

} // namespace

// Defaulted here and not in the header because destroying root_ needs the complete Node type.
KeyExpression::KeyExpression(KeyExpression&&) noexcept = default;
KeyExpression& KeyExpression::operator=(KeyExpression&&) noexcept = default;
KeyExpression::~KeyExpression() = default;

KeyExpression KeyExpression::compile(std::string_view text, const std::vector<KeyField>& fields,
                                     TCodePage page) {
  KeyExpression e;
  e.text_ = std::string(text);
  // The parser writes the field indexes straight into the result's list while it builds the tree.
  Parser parser(text, fields, page, e.fieldsUsed_);
  e.root_ = parser.parseAll();
  e.type_ = e.root_->type;
  e.length_ = e.type_ == KeyType::Character ? e.root_->width : 8;
  // Only a tree whose root is the field itself gets the 4-byte key, parentheses included, as they
  // add no node. With "+ 0" the root is a PlusNode and the key is the 8-byte number.
  if (auto* field = dynamic_cast<const FieldNode*>(e.root_.get()); field && field->storage == 'I') {
    e.type_ = KeyType::Integer;
    e.length_ = 4;
  }
  // Zero arises from an empty literal or LEFT(x,0); keys of 1 to 240 bytes are accepted.
  if (e.length_ == 0 || e.length_ > 240)
    refuse(text, "chave de " + std::to_string(e.length_) + " posições");
  return e;
}

std::string KeyExpression::key(const KeyRow& row) const {
  Value v = root_->eval(row);
  switch (type_) {
  case KeyType::Numeric:
    return EncodeNumericKey(v.number);
  case KeyType::Date:
    return EncodeNumericKey(JulianDayOfDate(v.text));
  case KeyType::Integer:
    // Exact, because a double represents every 32-bit integer.
    return EncodeIntegerKey(static_cast<std::int32_t>(v.number));
  case KeyType::Character:
    break;
  }
  // Brings text to the fixed key length: shorter values, as after ALLTRIM(), get blanks at the
  // end.
  v.text.resize(length_, ' ');
  return v.text;
}

// Makes unsigned byte comparison follow numeric order. Setting the top bit puts values from zero
// up above all negatives; inverting negatives makes the larger magnitude sort first. 1.0 (3FF0...)
// becomes BFF0..., 0 becomes 8000..., and -1.0 (BFF0...) becomes 400FFF....
std::string EncodeNumericKey(double value) {
  if (value == 0)
    value = 0; // -0.0 sorts with +0.0
  std::uint64_t bits = std::bit_cast<std::uint64_t>(value);
  if (bits >> 63)
    bits = ~bits;
  else
    bits |= std::uint64_t{1} << 63;
  return bigEndian(bits);
}

// Flipping the sign bit moves negatives below positives: -1 gives 7FFFFFFF, 0 gives 80000000, 1
// gives 80000001. bigEndian() returns eight bytes, of which the last four hold the value.
std::string EncodeIntegerKey(std::int32_t value) {
  std::uint32_t bits = static_cast<std::uint32_t>(value) ^ 0x80000000u;
  return bigEndian(bits).substr(4);
}

// Reverses EncodeNumericKey: a set top bit marks a value of zero or more and is cleared; otherwise
// all bits are inverted back.
double DecodeNumericKey(std::string_view key) {
  std::uint64_t bits = 0;
  for (std::size_t i = 0; i < 8 && i < key.size(); ++i)
    bits = (bits << 8) | static_cast<unsigned char>(key[i]);
  if (bits >> 63)
    bits &= ~(std::uint64_t{1} << 63);
  else
    bits = ~bits;
  return std::bit_cast<double>(bits);
}

double JulianDayOfDate(std::string_view d) {
  // A blank date becomes 0 and so sorts before the dates in ordinary use.
  if (trimBlanks(d).empty())
    return 0;
  auto num = [&](std::size_t at, std::size_t len) {
    int v = 0;
    auto [p, ec] = std::from_chars(d.data() + at, d.data() + at + len, v);
    if (ec != std::errc() || p != d.data() + at + len)
      throw KeyExpressionError("Data inválida na chave: \"" + std::string(d) + "\"");
    return v;
  };
  // Must come before the first num() call, which reads at fixed offsets without looking at the
  // size.
  if (d.size() != 8)
    throw KeyExpressionError("Data inválida na chave: \"" + std::string(d) + "\"");
  int y = num(0, 4), m = num(4, 2), day = num(6, 2);
  // Gregorian calendar to Julian day number (Fliegel and Van Flandern).
  int a = (14 - m) / 12;
  // The year is counted from March, so the leap day falls at its end: January and February become
  // months 10 and 11 of the year before. For 20000101, a is 1, yy 6799 and mm 10, and the sum is
  // 2451545.
  int yy = y + 4800 - a;
  int mm = m + 12 * a - 3;
  return day + (153 * mm + 2) / 5 + 365 * yy + yy / 4 - yy / 100 + yy / 400 - 32045;
}

} // namespace platform
