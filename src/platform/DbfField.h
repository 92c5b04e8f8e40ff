// Fields of DBF tables and their values: one field's bytes in a record to a typed value and
// back. Text in memory is UTF-8; on disk it is the table's code page.

#pragma once

#include "platform/CodePage.h"
#include "platform/DateTime.h"

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Every failure of the DBF layer: bad files, values that do not fit, refused locks.
class EDbfError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// A lock held by another process.
class EDbfLockError : public EDbfError {
public:
  using EDbfError::EDbfError;
};

// The field types of the dBase III and FoxPro families that we read and write.
enum class DbfType : char {
  Character = 'C',
  Numeric = 'N',
  Float = 'F',
  Date = 'D',
  Logical = 'L',
  Integer = 'I',   // 4-byte signed, little-endian
  Currency = 'Y',  // 8-byte signed integer over 10,000
  DateTime = 'T',  // Julian day and milliseconds
  Double = 'B',    // 8-byte IEEE double (Visual FoxPro)
  Memo = 'M',      // block number in the FPT file
  NullFlags = '0', // Visual FoxPro's hidden "_NullFlags" field
};

// Throws EDbfError for a type letter we do not know.
DbfType DbfTypeFromLetter(char letter, std::string_view fieldName);

struct DbfFieldDef {
  std::string name; // as in the file (upper case by custom)
  DbfType type = DbfType::Character;
  uint8_t length = 0;
  uint8_t decimals = 0;
  uint32_t offset = 0; // within the record, the deletion flag being byte 0
  uint8_t flags = 0;   // Visual FoxPro field flags (system, nullable, binary)
};

// A value read from or written to a field. Blank numbers, dates and logicals read as null,
// as an empty field is not a zero nor a "no".
class DbfValue {
public:
  enum class Kind { Null, Text, Number, Integer, Currency, Date, DateTime, Logical };

  DbfValue() = default;
  // Copies take the text alone, not the storage a decoder keeps around it.
  DbfValue(const DbfValue& o);
  DbfValue& operator=(const DbfValue& o);
  // A value moved from keeps no text (nor a length over storage it no longer has).
  DbfValue(DbfValue&& o) noexcept;
  DbfValue& operator=(DbfValue&& o) noexcept;

  static DbfValue Text(std::string utf8);
  static DbfValue Number(double v);
  static DbfValue Integer(int64_t v);
  // Ten-thousandths: 12.3456 is 123456.
  static DbfValue Currency(int64_t tenThousandths);
  static DbfValue Date(TDateTime d);
  static DbfValue DateTime(TDateTime dt);
  static DbfValue Logical(bool v);

  Kind kind() const { return kind_; }
  bool isNull() const { return kind_ == Kind::Null; }

  // Conversions for readers who know what they want. A null gives "", 0, 0 and false.
  // A number asked of a text value parses it; text of a number formats it plainly.
  std::string asText() const;
  // The text of a Text value without a copy; empty for every other kind.
  std::string_view textView() const { return {text_.data(), textLength_}; }
  double asNumber() const { return kind_ == Kind::Text ? textAsNumber() : number_; }
  int64_t asInteger() const;
  TDateTime asDate() const;
  bool asBool() const;
  // Raw currency ten-thousandths (a Number is converted).
  int64_t currencyUnits() const;

  bool operator==(const DbfValue& o) const;

private:
  double textAsNumber() const;
  friend struct DbfFieldDecoder; // fills values in place while tables are read

  DbfValue(Kind kind, std::string text, double number, int64_t integer)
      : kind_(kind), textLength_(static_cast<uint32_t>(text.size())), text_(std::move(text)),
        number_(number), integer_(integer) {}

  Kind kind_ = Kind::Null;
  // The text is the first textLength_ bytes of text_. A value that tables are decoded into
  // keeps text_ as long as the longest text of its field can be, so that each text is
  // written straight into it.
  uint32_t textLength_ = 0;
  std::string text_;
  double number_ = 0;   // the value as a number, for every kind but Text (0 for Null)
  int64_t integer_ = 0; // Integer, Currency, Logical
};

// Decodes one field of a record. `field` points at the field's bytes. Memo fields are not
// handled here (their text lives in the memo file).
DbfValue DecodeField(const DbfFieldDef& def, const char* field, TCodePage page);
// The same into `out`, reusing its text storage: a reader that keeps one value per field
// decodes a whole table without allocating.
void DecodeFieldInto(const DbfFieldDef& def, const char* field, TCodePage page, DbfValue& out);
// Every field of `defs` from the record's bytes into `out` (as many values), reusing their
// storage: how whole tables are read. Memo fields give null (their text is not in the record).
void DecodeFieldsInto(const DbfFieldDef* defs, size_t count, const char* record, TCodePage page,
                      DbfValue* out);

// How one field is read when whole records are decoded. A table works out one step per field
// once, so that the loop over a record's fields does not go through each field's type.
struct DbfDecodeStep {
  enum class Reader : uint8_t {
    Text,
    Number,
    Date,
    Logical,
    Integer,
    Currency,
    DateTime,
    Double,
    None
  };
  Reader reader = Reader::None;
  uint32_t offset = 0; // of the field in the record
};
std::vector<DbfDecodeStep> PlanDecoding(const DbfFieldDef* defs, size_t count);
// DecodeFieldsInto following `plan`, made by PlanDecoding of the same `defs`.
void DecodeFieldsInto(const DbfFieldDef* defs, const DbfDecodeStep* plan, size_t count,
                      const char* record, TCodePage page, DbfValue* out);

// Writes `value` into the field's bytes. Text longer than the field is cut to its width; a
// number that does not fit its width, or a value of the wrong kind, throws EDbfError and
// leaves the bytes unchanged.
void EncodeField(const DbfFieldDef& def, const DbfValue& value, char* field, TCodePage page);

// The bytes of an empty field of this definition.
void BlankField(const DbfFieldDef& def, char* field);

// Right-trimmed text of the value as it compares in queries; numbers in plain decimal.
std::string FormatNumber(double v, int decimals);

} // namespace platform
