// The FPT memo file of a FoxPro table: a 512-byte header (next free block, block size),
// then blocks; a memo is a block header (type, length, big-endian) and its bytes.

#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace platform {

class DbfMemoFile {
public:
  // Throws EDbfError when the file is missing or its header is damaged.
  static std::unique_ptr<DbfMemoFile> Open(const std::string& path, bool writable);
  static void Create(const std::string& path, uint16_t blockSize = 64);
  ~DbfMemoFile();

  // Bytes of the memo starting at `block` (0: no memo, empty).
  std::string Read(uint32_t block) const;
  // Writes `bytes` and returns their block: in place when they fit the old memo's blocks,
  // else at the end. Empty text takes no block (0). The caller holds the write lock.
  uint32_t Write(std::string_view bytes, uint32_t oldBlock);

private:
  DbfMemoFile(int fd, std::string path);
  uint32_t ReadHeaderWord(int64_t at) const;
  void Flush() const;

  int fd_;
  std::string path_;
  uint32_t blockSize_ = 64;
};

} // namespace platform
