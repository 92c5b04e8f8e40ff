// Locks on DBF files that hold across processes. They are open-file-description locks: each open of
// a file has its own, so two tables opened on one file in the same process exclude each other just
// as two processes do, and a process that ends drops its locks.

#pragma once

// Locks live on single bytes far past any real table's end, so they never stop a reader.

#include <chrono>
#include <cstdint>

namespace platform {

// The byte that guards each write to a table (and its memo file).
constexpr int64_t kDbfWriteLockOffset = 0x7FFFFFFEll;
// The byte a process waiting for the write lock holds meanwhile, so that another writing again
// and again cannot take every gap between its writes.
constexpr int64_t kDbfTurnLockOffset = 0x7FFFFFFCll;
// The byte held by a process that reads what it appends after (the largest code) and appends.
constexpr int64_t kDbfAppendLockOffset = 0x7FFFFFFDll;
// Record n is locked on the byte kDbfRecordLockBase + n.
constexpr int64_t kDbfRecordLockBase = 0x40000000ll;

// True when the lock was taken; false when another open of the file holds it. A shared lock
// excludes only writers, and is the one a file opened for reading can take.
bool DbfTryLock(int fd, int64_t offset, bool shared = false);
// Retries until `timeout`; false when the lock stayed held.
bool DbfLockWaiting(int fd, int64_t offset, std::chrono::milliseconds timeout, bool shared = false);
void DbfUnlock(int fd, int64_t offset);

// The write lock for one write; throws EDbfLockError when another process keeps it. Shared,
// it lets a reader see the table and its indexes between two writes, never during one.
class DbfWriteGuard {
public:
  DbfWriteGuard(int fd, const char* tableName, bool shared = false);
  ~DbfWriteGuard();
  DbfWriteGuard(const DbfWriteGuard&) = delete;
  DbfWriteGuard& operator=(const DbfWriteGuard&) = delete;

private:
  int fd_;
};

} // namespace platform
