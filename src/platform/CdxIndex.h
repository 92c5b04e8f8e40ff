// Upkeep of the CDX files attached to one table: every tag takes the key of each row we append, and
// moves it when an update changes a field the key reads.

#pragma once

// A row no tag can take is refused before anything is written. On opening, each file is checked
// against the table and rebuilt when it does not agree (a write cut short, or a row appended,
// rewritten or packed away by someone who left the index alone); an index opened for reading
// only is never written, its tags then order the rows in memory. A tag whose file is missing
// orders the rows in memory too. A file another process rebuilt is opened again before it is
// next read or written.
//
// The check on opening costs a read of the table, not a key per row: a file found current is
// stamped (CdxStamp.h), and while its bytes stay those the stamp names, only the keys of the
// rows appended or changed since are looked up in it. Without a stamp, or once someone else
// wrote the file, every key is compared.

#include "platform/CdxFile.h"
#include "platform/CdxStamp.h"
#include "platform/KeyExpression.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The table as the index sees it: stored records (deletion flag byte, then the fields in
// order, as a DBF keeps them), numbered from 1.
class CdxRecordSource {
public:
  virtual ~CdxRecordSource() = default;
  virtual std::uint32_t recordCount() const = 0;
  virtual std::string record(std::uint32_t recno) const = 0;
  // Calls `visit` with records `from` to `to` in order; a source that can read many at once
  // does so.
  virtual void
  forEachRecord(std::uint32_t from, std::uint32_t to,
                const std::function<void(std::uint32_t, std::string_view)>& visit) const;
};

// A tag known without its file, so that the order survives a missing index.
struct CdxTagDefinition {
  std::string file; // "ESCODHIS.CDX"
  std::string tag;
  std::string expression;
};

// Where the index writes what it does about missing or damaged files; standard error when unset.
void SetCdxLog(std::function<void(const std::string&)> log);

class CdxIndex {
public:
  // `files` are the index file names of the table (looked up in the table's folder without
  // regard to case); `known` gives the tags of files that may be missing.
  CdxIndex(std::filesystem::path folder, const std::vector<std::string>& files,
           std::vector<KeyField> fields, const CdxRecordSource& table,
           std::vector<CdxTagDefinition> known = {}, TCodePage page = TCodePage::cp850,
           bool writable = true);
  ~CdxIndex();

  // Throws KeyExpressionError (or CdxError) when some tag cannot take this record.
  void checkRecord(std::string_view record) const;
  // Rows someone else appended without the index (a gap before `recno`) are taken in too.
  void recordAppended(std::uint32_t recno, std::string_view record);
  void recordUpdated(std::uint32_t recno, std::string_view oldRecord, std::string_view newRecord);

  bool hasTag(std::string_view tag) const;
  // Throws KeyExpressionError when the tag's expression cannot be evaluated here.
  KeyType keyType(std::string_view tag) const;
  // Record numbers in the order of the tag (through its file, or sorted in memory by its key
  // when the file is missing); throws CdxError for a tag nobody knows.
  std::vector<std::uint32_t> order(std::string_view tag) const;
  // The first record whose key begins with `key` (a character key, or EncodeNumericKey).
  std::optional<std::uint32_t> seek(std::string_view tag, std::string_view key) const;
  // The key a record has in a tag, as the tag stores it.
  std::string keyOf(std::string_view tag, std::string_view record) const;

  // Rewrites every file from the table.
  void rebuild();
  // Stamps the files this opening wrote and kept current, so that the next opening need not
  // compare every key. Call it while no other process writes the table.
  void close();

private:
  struct Tag;
  struct File;
  std::unique_ptr<File> openFile(const std::string& name,
                                 const std::vector<CdxTagDefinition>& known);
  void addTag(File& f, std::string name, std::string expression, CdxTag* cdx);
  void compile(Tag& t) const;
  Tag* find(std::string_view tag) const;
  std::string keyOf(const Tag& t, std::string_view record) const;
  bool verifyOrRebuild(File& f);
  void checkOnOpening(File& f);
  bool stampHolds(File& f);
  bool rowsHeld(const File& f, std::uint32_t from, std::uint32_t to) const;
  void stamp(File& f, bool rowsNow);
  const CdxRowPrints& rowPrints();
  void rebuild(File& f);
  void tryRebuild(File& f, const std::string& problem);
  void detach(File& f);
  std::vector<CdxEntry> expectedEntries(const Tag& t) const;
  std::vector<CdxEntry> inMemory(const Tag& t) const;
  void applyToFile(File& f, const std::function<void()>& change);
  void reload() const;
  void reopen(File& f) const;
  bool holdsRows(std::uint32_t from, std::uint32_t to) const;

  std::filesystem::path folder_;
  std::vector<KeyField> fields_;
  std::vector<std::size_t> offsets_;
  const CdxRecordSource& table_;
  TCodePage page_;
  bool writable_;
  std::vector<std::unique_ptr<File>> files_;
  std::uint32_t indexedCount_ = 0; // records the files are known to hold
  // Fingerprints of the rows the files are known to hold, once the first check needs them.
  CdxRowPrints prints_;
  bool printsKnown_ = false;
  bool written_ = false;
  bool unsure_ = false; // a write failed part-way: the stamps are left as they were
};

} // namespace platform
