// Field lookup by name and typed access to the raw bytes of one record, including the nulls other
// tools leave in Visual FoxPro tables.

#include "platform/DbfRecord.h"

#include <algorithm>
#include <charconv>
#include <cstring>

namespace platform {

namespace {

// Field names are ASCII: no locale to consult on every lookup.
std::string Upper(std::string_view s) {
  // Names are stored and looked up through this same function, which is what makes the lookup
  // ignore case. Bytes other than a to z pass unchanged.
  std::string u(s);
  for (char& c : u)
    if (c >= 'a' && c <= 'z')
      c = static_cast<char>(c - 'a' + 'A');
  return u;
}

} // namespace

DbfLayout::DbfLayout(std::vector<DbfFieldDef> fields, TCodePage page, DbfFlavor flavor)
    : fileFields_(std::move(fields)), page_(page), flavor_(flavor) {
  constexpr uint8_t kNullable = 0x02;
  uint32_t nullFlagsOffset = 0;
  uint32_t nullFlagsLength = 0;
  for (auto& f : fileFields_) {
    // recordLength_ starts at 1 for the deletion flag, so fields of 10 and 8 bytes get offsets 1
    // and 11 and the record is 19 bytes long. The offset must be set before the field is copied
    // into fields_.
    f.offset = recordLength_;
    recordLength_ = static_cast<uint16_t>(recordLength_ + f.length);
    if (f.type == DbfType::NullFlags) {
      nullFlagsOffset = f.offset;
      nullFlagsLength = f.length;
      continue;
    }
    hasMemo_ = hasMemo_ || f.type == DbfType::Memo;
    // emplace keeps the first of two equal names. Joined rows rely on this: the left fields come
    // first, so a shared name reads the left value.
    byName_.emplace(Upper(f.name), fields_.size());
    fields_.push_back(f);
  }
  // Nullable fields take the null-flag bits in field order, lowest bit first.
  uint32_t bit = 0;
  for (const auto& f : fields_) {
    std::optional<NullBit> at;
    if ((f.flags & kNullable) && bit / 8 < nullFlagsLength) {
      // The tenth nullable field has bit 9, so it is found in the second flag byte with mask 0x02.
      // The byte position counts from the start of the record, not of the flags field.
      at = NullBit{nullFlagsOffset + bit / 8, static_cast<uint8_t>(1u << (bit % 8))};
      ++bit;
      hasNullFlags_ = true;
    }
    nullBits_.push_back(at);
  }
  plan_ = PlanDecoding(fields_.data(), fields_.size());
}

std::optional<size_t> DbfLayout::FieldIndex(std::string_view name) const {
  auto it = byName_.find(Upper(name));
  if (it == byName_.end())
    return std::nullopt;
  return it->second;
}

size_t DbfLayout::RequireField(std::string_view name) const {
  if (auto i = FieldIndex(name))
    return *i;
  throw EDbfError("Campo não encontrado: " + std::string(name));
}

// The initialisers read layout_, so it must stay declared before raw_ and the memo vectors.
DbfRecord::DbfRecord(std::shared_ptr<const DbfLayout> layout)
    : layout_(std::move(layout)), raw_(layout_->recordLength(), ' '),
      memos_(layout_->fields().size()), memoDirty_(layout_->fields().size(), false) {
  // Goes through fileFields so the hidden null flags are blanked as well: a space left there is
  // 0x20, which would mark the sixth nullable field as null.
  for (const auto& f : layout_->fileFields())
    BlankField(f, raw_.data() + f.offset);
}

DbfRecord::DbfRecord(std::shared_ptr<const DbfLayout> layout, std::string raw, uint32_t recno)
    : layout_(std::move(layout)), raw_(std::move(raw)), recno_(recno) {
  // Without memo fields both vectors stay empty, which saves allocations for each record read.
  // Texts start empty until loadMemo fills them.
  if (layout_->hasMemo()) {
    memos_.resize(layout_->fields().size());
    memoDirty_.resize(layout_->fields().size(), false);
  }
}

DbfValue DbfRecord::Get(size_t index) const {
  DbfValue v;
  GetInto(index, v);
  return v;
}

bool DbfRecord::IsNullInFile(size_t index) const {
  auto bit = layout_->nullBit(index);
  return bit && (static_cast<unsigned char>(raw_[bit->byte]) & bit->mask);
}

// The null bit is tested first, because a null field's bytes may still hold something. Memo text
// comes from memos_, as the record's bytes have only its block number.
void DbfRecord::GetInto(size_t index, DbfValue& out) const {
  const DbfFieldDef& f = layout_->fields().at(index);
  if (IsNullInFile(index))
    out = DbfValue();
  else if (f.type == DbfType::Memo)
    out = DbfValue::Text(memos_.at(index));
  else
    DecodeFieldInto(f, raw_.data() + f.offset, layout_->codePage(), out);
}

// Setting a memo changes only the text in memory and marks it dirty; the block number in the bytes
// stays until setMemoBlock. The null bit is cleared last, after the encoding has succeeded.
void DbfRecord::Set(size_t index, const DbfValue& value) {
  const DbfFieldDef& f = layout_->fields().at(index);
  if (f.type == DbfType::Memo) {
    memos_.at(index) = value.asText();
    memoDirty_.at(index) = true;
    ClearNullInFile(index);
    return;
  }
  // Encode into a copy so a refused value leaves the record as it was.
  std::string bytes(raw_.data() + f.offset, f.length);
  EncodeField(f, value, bytes.data(), layout_->codePage());
  std::memcpy(raw_.data() + f.offset, bytes.data(), f.length);
  ClearNullInFile(index);
}

// A value set here is a value, not the null another tool may have left.
void DbfRecord::ClearNullInFile(size_t index) {
  if (auto bit = layout_->nullBit(index))
    raw_[bit->byte] = static_cast<char>(raw_[bit->byte] & ~bit->mask);
}

void DbfRecord::GetAllInto(std::vector<DbfValue>& values) const {
  const auto& fields = layout_->fields();
  values.resize(fields.size());
  const TCodePage page = layout_->codePage();
  // The usual table, without null flags or memos: every value is in the record's bytes.
  if (!layout_->hasNullFlags() && !layout_->hasMemo()) {
    DecodeFieldsInto(fields.data(), layout_->decodePlan().data(), fields.size(), raw_.data(), page,
                     values.data());
    return;
  }
  // Makes the same choices in the same order as GetInto; a change to one belongs in the other.
  for (size_t i = 0; i < fields.size(); ++i) {
    if (IsNullInFile(i))
      values[i] = DbfValue();
    else if (fields[i].type == DbfType::Memo)
      values[i] = DbfValue::Text(memos_.at(i));
    else
      DecodeFieldInto(fields[i], raw_.data() + fields[i].offset, page, values[i]);
  }
}

// The view points into raw_, so it shows later changes to the record and must not outlive it.
std::string_view DbfRecord::FieldBytes(size_t index) const {
  const DbfFieldDef& f = layout_->fields().at(index);
  return std::string_view(raw_).substr(f.offset, f.length);
}

// Unlike Set, leaves the memo clean: this text came from storage and needs no writing back.
void DbfRecord::loadMemo(size_t index, std::string utf8) {
  memos_.at(index) = std::move(utf8);
  memoDirty_.at(index) = false;
}

// Reads both pointer forms. Four bytes are binary, lowest byte first: 01 02 00 00 is 513. Other
// widths hold decimal digits padded with spaces.
uint32_t DbfRecord::memoBlock(size_t index) const {
  const DbfFieldDef& f = layout_->fields().at(index);
  const char* p = raw_.data() + f.offset;
  if (f.length == 4) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
      v = (v << 8) | static_cast<unsigned char>(p[i]);
    return v;
  }
  std::string_view s(p, f.length);
  while (!s.empty() && s.front() == ' ')
    s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\0'))
    s.remove_suffix(1);
  uint32_t v = 0;
  // With no digits, from_chars leaves v at 0, which DbfMemoFile::Read takes as no memo.
  std::from_chars(s.data(), s.data() + s.size(), v);
  return v;
}

void DbfRecord::setMemoBlock(size_t index, uint32_t block) {
  const DbfFieldDef& f = layout_->fields().at(index);
  char* p = raw_.data() + f.offset;
  if (f.length == 4) {
    for (int i = 0; i < 4; ++i, block >>= 8)
      p[i] = static_cast<char>(block & 0xFF);
    return;
  }
  // Digits are right-aligned over spaces: block 12 in a 10-byte field is eight spaces and "12".
  // Block 0 leaves the field blank, which memoBlock reads back as 0.
  std::memset(p, ' ', f.length);
  if (block == 0)
    return;
  std::string s = std::to_string(block);
  std::memcpy(p + f.length - s.size(), s.data(), s.size());
}

} // namespace platform
