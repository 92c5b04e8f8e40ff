// A DBF table file opened for reading and writing, as the payroll product keeps them:
// dBase III, FoxPro and Visual FoxPro files, memo text in an FPT file beside the table,
// deleted records hidden from readers, writes guarded by cross-process locks.

#pragma once

#include "platform/DbfLock.h"
#include "platform/DbfMemo.h"
#include "platform/DbfRecord.h"

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class DbfTable;

// Index upkeep for one table, owned by the table. The table calls, for every append and
// every update:
//   1. CheckRow(table, after) before anything at all is written. It may throw: the error
//      reaches the caller and the table, its memo file and its indexes are left unchanged.
//   2. RowWritten(table, recno, before, after) once the record, the end-of-file mark and
//      the header are on disk. `before` is the record as it was on disk (nullptr for an
//      append). Both calls happen while the table holds its write lock, so no other
//      process writes the table between them.
class DbfIndexMaintainer {
public:
  virtual ~DbfIndexMaintainer() = default;
  virtual void CheckRow(const DbfTable& table, const DbfRecord& after) = 0;
  virtual void RowWritten(const DbfTable& table, uint32_t recno, const DbfRecord* before,
                          const DbfRecord& after) = 0;
  // The record numbers of the table in the order of the named tag (deleted records may be
  // included; readers skip them), or nothing when no index holds that tag.
  virtual std::optional<std::vector<uint32_t>> OrderOf(const std::string& tag) {
    (void)tag;
    return std::nullopt;
  }
  // The table is being closed; called while it holds its write lock (shared), when it can.
  virtual void Closing(const DbfTable& table) { (void)table; }
};

// Where tables say what they read in a way of their own (a language driver we do not know);
// standard error when unset.
void SetDbfLog(std::function<void(const std::string&)> log);

// Called by every table as it is opened, while the table holds its write lock (shared, for a
// table opened for reading): the indexes are seen as the last write left them, never half
// way through another process's append. Returns nullptr for a table without index file.
using DbfIndexOpener = std::function<std::unique_ptr<DbfIndexMaintainer>(DbfTable&)>;

// Shown each record of a table while it is opened, by the pass that checks its indexes: one
// reading of the bytes serves the check and whoever asked to see the rows then.
using DbfOpeningVisitor =
    std::function<void(const DbfTable& table, uint32_t recno, std::string_view record)>;

// A field for a new table.
struct DbfFieldSpec {
  std::string name;
  DbfType type = DbfType::Character;
  uint8_t length = 0; // 0: the type's fixed width (D 8, L 1, I 4, Y/T/B 8, M 4 or 10)
  uint8_t decimals = 0;
};

class DbfTable {
public:
  enum class Mode { ReadOnly, ReadWrite };

  // Opens the table at `path`, whose last parts may differ in case from the names on disk;
  // a name without extension gets ".dbf". Throws EDbfError with the reason on a missing,
  // truncated or damaged file.
  // `openingPass`, when given, is shown records 1 to OpeningPassRecords() if the index check
  // reads them all in one pass.
  static std::unique_ptr<DbfTable> Open(const std::string& path, Mode mode = Mode::ReadWrite,
                                        DbfOpeningVisitor openingPass = {});
  // Creates (or replaces) an empty table and its memo file when it has memo fields, then
  // opens it. An FPT memo needs FoxPro or Visual FoxPro.
  static std::unique_ptr<DbfTable> Create(const std::string& path,
                                          const std::vector<DbfFieldSpec>& fields,
                                          DbfFlavor flavor = DbfFlavor::VisualFoxPro,
                                          TCodePage page = TCodePage::cp850);
  // The path of an existing file whatever the case of its name on disk, or nothing.
  static std::optional<std::string> FindFile(const std::string& path);

  // The process-wide index opener; with none, tables keep no index.
  static void SetIndexOpener(DbfIndexOpener opener);

  ~DbfTable();
  DbfTable(const DbfTable&) = delete;
  DbfTable& operator=(const DbfTable&) = delete;

  const std::string& path() const { return path_; }
  bool writable() const { return writable_; }
  // File name without folder or extension, upper case ("FUNCIONA").
  const std::string& name() const { return name_; }
  const DbfLayout& layout() const { return *layout_; }
  const std::shared_ptr<const DbfLayout>& sharedLayout() const { return layout_; }
  const std::vector<DbfFieldDef>& fields() const { return layout_->fields(); }
  TCodePage codePage() const { return layout_->codePage(); }
  uint8_t version() const { return version_; }
  uint16_t headerLength() const { return headerLength_; }
  // Records in the file, deleted ones included, as the header said when last read.
  uint32_t RecordCount() const { return count_; }
  // Re-reads the header, to see what other processes appended.
  void Refresh();
  // Appends and updates made through this open of the file: what a reader keeping rows in
  // memory compares, since the file's time may not move between two quick writes.
  uint64_t Writes() const { return writes_; }

  // The record numbered `recno` (1-based), deleted or not, with its memo text.
  DbfRecord Read(uint32_t recno) const;
  // The records numbered `recnos` (ascending) that are not deleted, with their memo text.
  // Records near one another come in one read.
  std::vector<DbfRecord> ReadMany(const std::vector<uint32_t>& recnos) const;
  // Every record that is not deleted, in file order.
  std::vector<DbfRecord> ReadAll() const;
  // Calls `visit` for every record that is not deleted, reusing one record (no memo text).
  void Scan(const std::function<void(const DbfRecord&)>& visit) const;
  // The numbers of the records not deleted, found by a reader's pass over the whole file: kept
  // while the file stays as it was then (its record count, the writes through this open, its
  // size and time), so that a list of the rows needs no pass of its own. For showing rows, never
  // for deciding on them.
  void NoteLiveRecords(std::vector<uint32_t> recnos);
  // Those numbers, handed over once, or nothing when none were noted or the file changed since.
  std::optional<std::vector<uint32_t>> TakeLiveRecords() const;
  // The records the opening visitor was shown, 1 to this; 0 when it saw none or not all.
  uint32_t OpeningPassRecords() const { return openingPassRecords_; }
  // For the index check, as it opens the table: whether its pass over every record is to be
  // shown to the opening visitor; each record then; and the end of the pass.
  bool WantsOpeningPass() const { return openingVisitor_ && !openingPassRecords_; }
  void ShowOpeningPass(uint32_t recno, std::string_view record) const {
    openingVisitor_(*this, recno, record);
  }
  void OpeningPassDone(uint32_t records) { openingPassRecords_ = records; }

  // A blank record of this table, for Append.
  DbfRecord NewRecord() const { return DbfRecord(layout_); }

  // Writes `record` at the end and returns its number (also set in `record`).
  uint32_t Append(DbfRecord& record);
  // Rewrites record `record.recno()` in place. Refused when another process holds its lock.
  void Update(DbfRecord& record);

  // Held while a writer reads what it appends after (the largest code) and appends, so that
  // no other process (nor other open of the file) appends in between: the header is re-read
  // once it is taken. Waits for another holder up to `timeout`, then throws EDbfLockError.
  class AppendLock {
  public:
    explicit AppendLock(DbfTable& table,
                        std::chrono::milliseconds timeout = std::chrono::minutes(5));
    ~AppendLock();
    AppendLock(const AppendLock&) = delete;
    AppendLock& operator=(const AppendLock&) = delete;

  private:
    DbfTable& table_;
  };
  // Whether this open of the file holds the append lock now, and how many times it took it: a
  // reader that proves what it decides on under the lock does so once per taking.
  bool HoldsAppendLock() const { return appendLockDepth_ > 0; }
  uint64_t AppendLocksTaken() const { return appendLocksTaken_; }

  // Record locks, held until unlocked or the table is closed. TryLock returns false when
  // another process (or another open of the file) holds the lock; LockRecord throws
  // EDbfLockError then.
  bool TryLockRecord(uint32_t recno);
  void LockRecord(uint32_t recno);
  void UnlockRecord(uint32_t recno);
  bool HoldsRecordLock(uint32_t recno) const { return locks_.count(recno) != 0; }

  // The index upkeep of this table, or nullptr.
  DbfIndexMaintainer* indexMaintainer() const { return index_.get(); }
  void SetIndexMaintainer(std::unique_ptr<DbfIndexMaintainer> index) { index_ = std::move(index); }

private:
  DbfTable() = default;
  void ReadHeader();
  void ReadFields(const std::string& header);
  void LoadMemos(DbfRecord& record) const;
  void WriteMemos(DbfRecord& record, const DbfRecord* before);
  void WriteAt(const char* data, size_t n, int64_t at);
  void Flush();
  void WriteHeaderCountAndDate(uint32_t count, bool flush = true);
  int64_t RecordOffset(uint32_t recno) const;
  void RequireWritable() const;
  void CheckDeletionMark(char mark, uint32_t recno) const;

  std::string path_;
  std::string name_;
  int fd_ = -1;
  bool writable_ = false;
  uint8_t version_ = 0x30;
  uint16_t headerLength_ = 0;
  uint32_t count_ = 0;
  uint64_t writes_ = 0;
  int appendLockDepth_ = 0;
  struct LiveNote {
    std::vector<uint32_t> recnos;
    uint32_t count = 0;
    uint64_t writes = 0;
    int64_t size = -1, mtime = 0;
  };
  mutable std::optional<LiveNote> live_;
  DbfOpeningVisitor openingVisitor_; // only while the table is being opened
  uint32_t openingPassRecords_ = 0;
  uint64_t appendLocksTaken_ = 0;
  std::shared_ptr<const DbfLayout> layout_;
  std::unique_ptr<DbfMemoFile> memo_;
  std::unique_ptr<DbfIndexMaintainer> index_;
  std::set<uint32_t> locks_;
};

} // namespace platform
