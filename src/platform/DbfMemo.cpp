// Reading and writing memo blocks in the FPT file, each write flushed: a memo that still fits its
// old blocks is rewritten in place, a longer one goes to new blocks at the end.

#include "platform/DbfMemo.h"

#include "platform/DbfChangeHook.h"
#include "platform/DbfField.h"
#include "platform/Files.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr uint32_t kHeaderSize = 512;
constexpr uint32_t kTextMemo = 1;

// Each byte is widened to uint32_t before shifting, since a byte of 0x80 or more shifted by 24
// would overflow an int. Bytes 00 00 02 01 give 513.
uint32_t BigEndian(const unsigned char* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

void PutBigEndian(char* p, uint32_t v) {
  p[0] = static_cast<char>(v >> 24);
  p[1] = static_cast<char>(v >> 16);
  p[2] = static_cast<char>(v >> 8);
  p[3] = static_cast<char>(v);
}

[[noreturn]] void Fail(const std::string& path, const std::string& why) {
  throw EDbfError("Arquivo de memo " + path + ": " + why);
}

// The hook runs before the bytes change, so a new write path should come through here or call it
// itself, as Create does.
void WriteAll(int fd, const std::string& path, const char* data, size_t n, int64_t at) {
  BeforeDbfChange();
  if (!WriteAllAt(fd, data, n, at))
    Fail(path, std::string("falha na gravação: ") + std::strerror(errno));
}

} // namespace

DbfMemoFile::DbfMemoFile(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}

DbfMemoFile::~DbfMemoFile() {
  close(fd_);
}

std::unique_ptr<DbfMemoFile> DbfMemoFile::Open(const std::string& path, bool writable) {
  int fd = open(path.c_str(), (writable ? O_RDWR : O_RDONLY) | O_CLOEXEC);
  if (fd < 0)
    Fail(path, std::string("não pode ser aberto: ") + std::strerror(errno));
  // The object owns the descriptor from here on, so a Fail below closes it through the destructor.
  std::unique_ptr<DbfMemoFile> memo(new DbfMemoFile(fd, path));
  unsigned char header[8];
  if (!ReadAllAt(fd, reinterpret_cast<char*>(header), sizeof header, 0))
    Fail(path, "cabeçalho truncado");
  memo->blockSize_ = (uint32_t{header[6]} << 8) | header[7];
  // Offsets are multiples of the block size and Write divides by it, so zero cannot be let
  // through.
  if (memo->blockSize_ == 0)
    Fail(path, "tamanho de bloco zero no cabeçalho");
  return memo;
}

void DbfMemoFile::Create(const std::string& path, uint16_t blockSize) {
  std::string header(kHeaderSize, '\0');
  // The first free block, counted from the start of the file and rounded up past the header: with
  // 64-byte blocks (512 + 63) / 64 = 8, with 1024-byte blocks 1.
  PutBigEndian(header.data(), (kHeaderSize + blockSize - 1) / blockSize);
  header[6] = static_cast<char>(blockSize >> 8);
  header[7] = static_cast<char>(blockSize & 0xFF);
  try {
    BeforeDbfChange();
    WriteFileAtomic(path, header, TFileAccess::Shared);
  } catch (const std::exception& e) {
    Fail(path, std::string("não pode ser criado: ") + e.what());
  }
}

uint32_t DbfMemoFile::ReadHeaderWord(int64_t at) const {
  unsigned char b[4];
  if (!ReadAllAt(fd_, reinterpret_cast<char*>(b), 4, at))
    Fail(path_, "truncado");
  return BigEndian(b);
}

std::string DbfMemoFile::Read(uint32_t block) const {
  if (block == 0)
    return {};
  int64_t at = int64_t{block} * blockSize_;
  struct stat st {};
  fstat(fd_, &st);
  if (at + 8 > st.st_size)
    Fail(path_, "bloco " + std::to_string(block) + " além do fim do arquivo");
  uint32_t length = ReadHeaderWord(at + 4);
  // Checked before the string is allocated, so a damaged length gives an error and not a huge
  // allocation.
  if (at + 8 + int64_t{length} > st.st_size)
    Fail(path_, "memo do bloco " + std::to_string(block) + " truncado");
  std::string bytes(length, '\0');
  if (!ReadAllAt(fd_, bytes.data(), length, at + 8))
    Fail(path_, "falha na leitura");
  return bytes;
}

uint32_t DbfMemoFile::Write(std::string_view bytes, uint32_t oldBlock) {
  if (bytes.empty())
    return 0;
  // Whole blocks taken by n bytes plus the 8-byte block header: with 64-byte blocks, 56 bytes take
  // one and 57 take two.
  auto blocksFor = [&](uint64_t n) { return (n + 8 + blockSize_ - 1) / blockSize_; };
  uint32_t block = 0;
  // The room is judged by the length of the text now stored there. Read also refuses an old block
  // that lies outside the file.
  if (oldBlock != 0 && blocksFor(Read(oldBlock).size()) >= blocksFor(bytes.size()))
    block = oldBlock;
  std::string data(8, '\0');
  PutBigEndian(data.data(), kTextMemo);
  PutBigEndian(data.data() + 4, static_cast<uint32_t>(bytes.size()));
  data.append(bytes);
  if (block == 0) {
    block = ReadHeaderWord(0);
    // Padding to whole blocks makes the file reach the next free block. A rewrite in place skips
    // this: the stored length hides what is left of the older text.
    data.resize(blocksFor(bytes.size()) * blockSize_, '\0');
  }
  WriteAll(fd_, path_, data.data(), data.size(), int64_t{block} * blockSize_);
  Flush();
  // The header moves on only after the new blocks are on disk. If the second write fails, it still
  // names the same free block, which the next append reuses. For 100 bytes at block 8, with
  // 64-byte blocks, it becomes 10.
  if (block != oldBlock) {
    char next[4];
    PutBigEndian(next, static_cast<uint32_t>(block + blocksFor(bytes.size())));
    WriteAll(fd_, path_, next, 4, 0);
    Flush();
  }
  return block;
}

void DbfMemoFile::Flush() const {
  if (fdatasync(fd_) != 0)
    Fail(path_, std::string("falha ao gravar no disco: ") + std::strerror(errno));
}

} // namespace platform
