// Index key expressions of the payroll product's CDX tags: field names, "+", STR(), DTOS(),
// UPPER(), LEFT() and ALLTRIM().

#pragma once

// An expression is compiled once against the table's fields and then turns a row's stored bytes
// into the key bytes the index keeps, so that comparing keys as bytes gives the product's order.

#include "platform/CodePage.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Raised for an expression this program cannot evaluate, or for a row whose key cannot be
// built (a number that does not fit its STR width).
class KeyExpressionError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// One field of the table as its header describes it (type letter as in DBF: C, N, F, D, I,
// B, Y, ...); `offset` is where the field starts in a stored record, after the deletion flag.
struct KeyField {
  std::string name;
  char type = 'C';
  int width = 0;
  int decimals = 0;
  std::size_t offset = 0;
};

// The bytes a row stores for each field, in the order of the table's fields.
class KeyRow {
public:
  virtual ~KeyRow() = default;
  virtual std::string_view fieldBytes(std::size_t index) const = 0;
};

// Numeric and date keys are 8-byte numbers, and a bare integer field a 4-byte one, encoded
// so that byte order is numeric order.
enum class KeyType { Character, Numeric, Date, Integer };

class KeyExpression {
public:
  // Throws KeyExpressionError naming the expression and what in it is not supported.
  static KeyExpression compile(std::string_view text, const std::vector<KeyField>& fields,
                               TCodePage page = TCodePage::cp850);

  KeyExpression(KeyExpression&&) noexcept;
  KeyExpression& operator=(KeyExpression&&) noexcept;
  ~KeyExpression();

  const std::string& text() const { return text_; }
  KeyType type() const { return type_; }
  // Bytes of every key: the widest value of a character expression, 8 for numbers and dates,
  // 4 for an integer field.
  std::size_t length() const { return length_; }
  // Indexes of the fields the expression reads (an update touching none leaves the key alone).
  const std::vector<std::size_t>& fieldsUsed() const { return fieldsUsed_; }

  // The key of a row, exactly length() bytes (character keys padded with blanks).
  std::string key(const KeyRow& row) const;

  struct Node;

private:
  KeyExpression() = default;
  std::string text_;
  KeyType type_ = KeyType::Character;
  std::size_t length_ = 0;
  std::vector<std::size_t> fieldsUsed_;
  std::unique_ptr<Node> root_;
};

// The 8-byte key of a number: big-endian IEEE double, sign bit set for values >= 0 and every
// bit inverted for negative ones.
std::string EncodeNumericKey(double value);
double DecodeNumericKey(std::string_view key);
// The 4-byte key of an integer field: big-endian with the sign bit flipped.
std::string EncodeIntegerKey(std::int32_t value);

// Julian day number of a "YYYYMMDD" date (the numeric value of a date key); 0 for a blank date.
double JulianDayOfDate(std::string_view yyyymmdd);

} // namespace platform
