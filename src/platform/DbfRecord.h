// One record of a DBF table in memory: its bytes as on disk, and the text of its memo
// fields. Fields are found by name without regard to case.

#pragma once

#include "platform/DbfField.h"

#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace platform {

// The families of DBF files we read and write; they differ in header, memo and types.
enum class DbfFlavor {
  DBase3,       // version 0x03, no memo
  FoxPro,       // version 0xF5 with an FPT memo file (0x03 without memo fields)
  VisualFoxPro, // version 0x30: every type, 4-byte memo pointers
};

// What a table's records look like; shared by the table and every record read from it.
class DbfLayout {
public:
  DbfLayout(std::vector<DbfFieldDef> fields, TCodePage page, DbfFlavor flavor);

  // Every field, the hidden "_NullFlags" excepted, in file order.
  const std::vector<DbfFieldDef>& fields() const { return fields_; }
  std::optional<size_t> FieldIndex(std::string_view name) const;
  // Throws EDbfError naming the field when the table has none of that name.
  size_t RequireField(std::string_view name) const;
  uint16_t recordLength() const { return recordLength_; }
  TCodePage codePage() const { return page_; }
  DbfFlavor flavor() const { return flavor_; }
  bool hasMemo() const { return hasMemo_; }
  // Every field as in the file, "_NullFlags" included (for writing headers).
  const std::vector<DbfFieldDef>& fileFields() const { return fileFields_; }
  // Where the record's "_NullFlags" bit of a nullable field is; nothing for other fields.
  struct NullBit {
    uint32_t byte;
    uint8_t mask;
  };
  std::optional<NullBit> nullBit(size_t index) const { return nullBits_.at(index); }
  // Whether any field has a null-flag bit (most tables have none).
  bool hasNullFlags() const { return hasNullFlags_; }
  // How a record's fields are decoded, one step per field (see DecodeFieldsInto).
  const std::vector<DbfDecodeStep>& decodePlan() const { return plan_; }

private:
  std::vector<DbfFieldDef> fileFields_;
  std::vector<DbfFieldDef> fields_;
  std::unordered_map<std::string, size_t> byName_; // upper-case name -> index in fields_
  uint16_t recordLength_ = 1;
  TCodePage page_;
  DbfFlavor flavor_;
  bool hasMemo_ = false;
  bool hasNullFlags_ = false;
  std::vector<std::optional<NullBit>> nullBits_; // by index in fields_
  std::vector<DbfDecodeStep> plan_;              // by index in fields_
};

class DbfRecord {
public:
  // A blank record: spaces, empty numbers and dates, not deleted, not yet in the table.
  explicit DbfRecord(std::shared_ptr<const DbfLayout> layout);
  // A record read from the table; `raw` holds exactly recordLength bytes.
  DbfRecord(std::shared_ptr<const DbfLayout> layout, std::string raw, uint32_t recno);

  const DbfLayout& layout() const { return *layout_; }
  const std::vector<DbfFieldDef>& fields() const { return layout_->fields(); }
  // 1-based number in the table; 0 for a record not yet appended.
  uint32_t recno() const { return recno_; }
  void setRecno(uint32_t recno) { recno_ = recno; }
  bool isDeleted() const { return !raw_.empty() && raw_[0] == '*'; }
  void setDeleted(bool deleted) { raw_[0] = deleted ? '*' : ' '; }

  // Typed values. Memo fields give their text. Unknown names throw EDbfError.
  DbfValue Get(std::string_view name) const { return Get(layout_->RequireField(name)); }
  DbfValue Get(size_t index) const;
  // Get into `out`, reusing its storage: for readers that visit every value of many records.
  void GetInto(size_t index, DbfValue& out) const;
  // Every field's value, in field order, into `values` (sized to the fields), reusing it.
  void GetAllInto(std::vector<DbfValue>& values) const;
  std::string GetText(std::string_view name) const { return Get(name).asText(); }
  double GetNumber(std::string_view name) const { return Get(name).asNumber(); }
  int64_t GetInteger(std::string_view name) const { return Get(name).asInteger(); }
  TDateTime GetDate(std::string_view name) const { return Get(name).asDate(); }
  bool GetBool(std::string_view name) const { return Get(name).asBool(); }

  // Writes the value into the record's bytes (see EncodeField for what fits); on an error
  // the record is unchanged.
  void Set(std::string_view name, const DbfValue& value) {
    Set(layout_->RequireField(name), value);
  }
  void Set(size_t index, const DbfValue& value);
  void SetText(std::string_view name, std::string utf8) {
    Set(name, DbfValue::Text(std::move(utf8)));
  }
  void SetNumber(std::string_view name, double v) { Set(name, DbfValue::Number(v)); }
  void SetInteger(std::string_view name, int64_t v) { Set(name, DbfValue::Integer(v)); }
  void SetDate(std::string_view name, TDateTime d) { Set(name, DbfValue::Date(d)); }
  void SetBool(std::string_view name, bool v) { Set(name, DbfValue::Logical(v)); }

  // The record as on disk: the deletion flag, then every field (memo fields hold their
  // block number, which the table sets when it writes the memo).
  const std::string& raw() const { return raw_; }
  std::string_view FieldBytes(size_t index) const;

  // Memo text by field index, for the table. A memo set since reading is "dirty".
  const std::string& memoText(size_t index) const { return memos_.at(index); }
  bool memoDirty(size_t index) const { return memoDirty_.at(index); }
  void loadMemo(size_t index, std::string utf8);
  // Replaces the bytes with another record's of the same layout (the table's scan reuses
  // one record).
  void assignRaw(std::string_view raw, uint32_t recno) {
    // A scan refills the same record row after row: same size, a plain copy.
    if (raw_.size() == raw.size())
      std::memcpy(raw_.data(), raw.data(), raw.size());
    else
      raw_.assign(raw);
    recno_ = recno;
  }
  void setMemoBlock(size_t index, uint32_t block);
  uint32_t memoBlock(size_t index) const;

private:
  bool IsNullInFile(size_t index) const;
  void ClearNullInFile(size_t index);

  std::shared_ptr<const DbfLayout> layout_;
  std::string raw_;
  uint32_t recno_ = 0;
  std::vector<std::string> memos_; // by field index; empty for non-memo fields
  std::vector<bool> memoDirty_;
};

} // namespace platform
