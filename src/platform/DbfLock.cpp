// fcntl open-file-description locks at fixed offsets, and the guard a writer holds for the length
// of one change.

#include "platform/DbfLock.h"

#include "platform/DbfField.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <thread>

namespace platform {

namespace {

bool Apply(int fd, int64_t offset, short type) {
  struct flock fl {};
  fl.l_type = type;
  fl.l_whence = SEEK_SET;
  fl.l_start = offset;
  fl.l_len = 1;
  fl.l_pid = 0; // required by F_OFD_SETLK
  if (fcntl(fd, F_OFD_SETLK, &fl) == 0)
    return true;
  if (errno == EAGAIN || errno == EACCES)
    return false;
  throw EDbfError(std::string("Falha no bloqueio do arquivo: ") + std::strerror(errno));
}

} // namespace

bool DbfTryLock(int fd, int64_t offset, bool shared) {
  return Apply(fd, offset, shared ? F_RDLCK : F_WRLCK);
}

bool DbfLockWaiting(int fd, int64_t offset, std::chrono::milliseconds timeout, bool shared) {
  auto until = std::chrono::steady_clock::now() + timeout;
  while (!DbfTryLock(fd, offset, shared)) {
    if (std::chrono::steady_clock::now() >= until)
      return false;
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  return true;
}

void DbfUnlock(int fd, int64_t offset) {
  Apply(fd, offset, F_UNLCK);
}

DbfWriteGuard::DbfWriteGuard(int fd, const char* tableName, bool shared) : fd_(fd) {
  // Writes are short: waiting a little lets two writers take turns. The turn byte is held only
  // while waiting, so it is nearly always free; whoever holds it gets the next gap.
  const auto ate = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  const auto resta = [&] {
    return std::max(std::chrono::duration_cast<std::chrono::milliseconds>(
                        ate - std::chrono::steady_clock::now()),
                    std::chrono::milliseconds(0));
  };
  bool tomada = false;
  if (DbfLockWaiting(fd, kDbfTurnLockOffset, resta(), shared)) {
    try {
      tomada = DbfLockWaiting(fd, kDbfWriteLockOffset, resta(), shared);
    } catch (...) {
      DbfUnlock(fd, kDbfTurnLockOffset);
      throw;
    }
    DbfUnlock(fd, kDbfTurnLockOffset);
  }
  if (!tomada)
    throw EDbfLockError(std::string("A tabela ") + tableName +
                        " está sendo gravada por outro processo.");
}

DbfWriteGuard::~DbfWriteGuard() {
  try {
    DbfUnlock(fd_, kDbfWriteLockOffset);
  } catch (...) {
    // The lock goes with the file when it is closed.
  }
}

} // namespace platform
