// The bridge between DbfTable's index hooks and CdxIndex: feeds it the table's rows and fields, and
// opens the index files the catalogue names for each table.

#include "platform/CdxTableIndex.h"

#include "platform/Files.h"
#include "platform/Utf8.h"

#include <algorithm>
#include <fcntl.h>
#include <unistd.h>

namespace platform {

// Reads many records at once from a descriptor of its own: the checks on opening go through
// the whole table.
class CdxTableIndex::Records : public CdxRecordSource {
public:
  explicit Records(DbfTable& table) : table_(table) {}
  ~Records() override {
    if (fd_ >= 0)
      ::close(fd_);
  }
  std::uint32_t recordCount() const override { return table_.RecordCount(); }
  std::string record(std::uint32_t recno) const override { return table_.Read(recno).raw(); }
  void
  forEachRecord(std::uint32_t from, std::uint32_t to,
                const std::function<void(std::uint32_t, std::string_view)>& visit) const override;

private:
  DbfTable& table_;
  mutable int fd_ = -1;
};

void CdxTableIndex::Records::forEachRecord(
    std::uint32_t from, std::uint32_t to,
    const std::function<void(std::uint32_t, std::string_view)>& visit) const {
  if (from == 0 || from > to)
    return;
  if (fd_ < 0)
    fd_ = ::open(table_.path().c_str(), O_RDONLY | O_CLOEXEC);
  const std::size_t length = table_.layout().recordLength();
  if (fd_ < 0 || length == 0) {
    CdxRecordSource::forEachRecord(from, to, visit);
    return;
  }
  // A piece that stays in the processor's cache while its rows are visited.
  const std::uint32_t perBlock = std::max<std::uint32_t>(1, (256u << 10) / length);
  // A pass over every row as the table opens is the one its opener asked to be shown.
  const bool shown = from == 1 && to == table_.RecordCount() && table_.WantsOpeningPass();
  std::string block;
  for (std::uint32_t first = from; first <= to;) {
    const std::uint32_t n = std::min<std::uint32_t>(perBlock, to - first + 1);
    block.resize(std::size_t{n} * length);
    const std::int64_t at = table_.headerLength() + std::int64_t{first - 1} * length;
    if (!ReadAllAt(fd_, block.data(), block.size(), at))
      throw EDbfError("Registros " + std::to_string(first) + " a " + std::to_string(first + n - 1) +
                      " de " + table_.path() + " não puderam ser lidos");
    for (std::uint32_t i = 0; i < n; ++i) {
      const std::string_view record =
          std::string_view(block).substr(std::size_t{i} * length, length);
      visit(first + i, record);
      if (shown)
        table_.ShowOpeningPass(first + i, record);
    }
    first += n;
  }
  if (shown)
    table_.OpeningPassDone(to);
}

namespace {

std::vector<KeyField> keyFields(const DbfTable& table) {
  std::vector<KeyField> out;
  for (const DbfFieldDef& f : table.fields())
    out.push_back({f.name, static_cast<char>(f.type), f.length, f.decimals, f.offset});
  return out;
}

} // namespace

CdxTableIndex::CdxTableIndex(DbfTable& table, const std::vector<std::string>& files,
                             std::vector<CdxTagDefinition> known)
    : records_(std::make_unique<Records>(table)) {
  std::filesystem::path folder = std::filesystem::path(table.path()).parent_path();
  if (folder.empty())
    folder = ".";
  index_ = std::make_unique<CdxIndex>(folder, files, keyFields(table), *records_, std::move(known),
                                      table.codePage(), table.writable());
}

CdxTableIndex::~CdxTableIndex() = default;

void CdxTableIndex::CheckRow(const DbfTable&, const DbfRecord& after) {
  index_->checkRecord(after.raw());
}

void CdxTableIndex::RowWritten(const DbfTable&, uint32_t recno, const DbfRecord* before,
                               const DbfRecord& after) {
  if (before)
    index_->recordUpdated(recno, before->raw(), after.raw());
  else
    index_->recordAppended(recno, after.raw());
}

void CdxTableIndex::Closing(const DbfTable&) {
  index_->close();
}

std::optional<std::vector<uint32_t>> CdxTableIndex::OrderOf(const std::string& tag) {
  if (!index_->hasTag(tag))
    return std::nullopt;
  try {
    return index_->order(tag);
  } catch (const KeyExpressionError&) {
    return std::nullopt; // the file is missing and the tag we know does not fit this table
  }
}

bool WriteProductIndexFiles(DbfTable& table) {
  if (auto* own = dynamic_cast<CdxTableIndex*>(table.indexMaintainer())) {
    own->index().rebuild();
    return true;
  }
  for (const CdxTableFiles& t : ProductIndexFiles()) {
    if (SameTextAscii(t.table, table.name())) {
      CdxTableIndex(table, t.files, ProductIndexTags()).index().rebuild();
      return true;
    }
  }
  return false;
}

DbfIndexOpener CdxIndexOpener(std::vector<CdxTableFiles> files,
                              std::vector<CdxTagDefinition> known) {
  return [files = std::move(files),
          known = std::move(known)](DbfTable& table) -> std::unique_ptr<DbfIndexMaintainer> {
    std::vector<std::string> names;
    for (const CdxTableFiles& t : files)
      if (SameTextAscii(t.table, table.name()))
        names = t.files;
    // A table's own compound index opens with it, as the product's engine does.
    std::string own = table.name() + ".CDX";
    std::filesystem::path folder = std::filesystem::path(table.path()).parent_path();
    if (DbfTable::FindFile((folder / own).string()) &&
        std::none_of(names.begin(), names.end(),
                     [&](const std::string& n) { return SameTextAscii(n, own); }))
      names.push_back(own);
    if (names.empty())
      return nullptr;
    return std::make_unique<CdxTableIndex>(table, names, known);
  };
}

} // namespace platform
