// The stamp's fingerprints and its file. The fingerprints only tell "the same as before" from
// "changed"; a stamp that does not read whole is no stamp, and the table is then checked in full.

#include "platform/CdxStamp.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr std::uint64_t kGolden = 0x9E3779B97F4A7C15ull;
constexpr const char* kFormat = "VNCDX 3";

std::uint64_t Rotl(std::uint64_t v, int n) {
  return (v << n) | (v >> (64 - n));
}

std::uint64_t Finish(std::uint64_t h) {
  h ^= h >> 33;
  h *= 0xff51afd7ed558ccdull;
  h ^= h >> 33;
  h *= 0xc4ceb9fe1a85ec53ull;
  h ^= h >> 33;
  return h;
}

std::uint64_t Word(const char* at) {
  std::uint64_t w;
  std::memcpy(&w, at, sizeof w);
  return w;
}

// Four independent lanes, so that the multiplications overlap: the table's bytes go through
// here on every opening.
std::uint64_t PrintBytes(std::string_view b, std::uint64_t seed) {
  std::uint64_t lane[4] = {seed, seed ^ kGolden, Rotl(seed, 17), Rotl(seed ^ kGolden, 41)};
  std::size_t i = 0;
  for (; i + 32 <= b.size(); i += 32)
    for (int k = 0; k < 4; ++k)
      lane[k] = Rotl((lane[k] ^ Word(b.data() + i + 8 * k)) * kGolden, 29);
  for (; i + 8 <= b.size(); i += 8)
    lane[0] = Rotl((lane[0] ^ Word(b.data() + i)) * kGolden, 29);
  std::uint64_t tail = 0;
  for (std::size_t k = 0; i + k < b.size(); ++k)
    tail |= std::uint64_t{static_cast<unsigned char>(b[i + k])} << (8 * k);
  std::uint64_t h = lane[0] ^ Rotl(lane[1], 16) ^ Rotl(lane[2], 32) ^ Rotl(lane[3], 48);
  return Finish(h ^ tail * kGolden ^ b.size());
}

std::string Hex(std::uint64_t v) {
  char s[17];
  std::snprintf(s, sizeof s, "%016llx", static_cast<unsigned long long>(v));
  return s;
}

bool ParseHex(const std::string& s, std::uint64_t& v) {
  if (s.size() != 16)
    return false;
  char* end = nullptr;
  v = std::strtoull(s.c_str(), &end, 16);
  return end == s.c_str() + 16;
}

std::filesystem::path StampPath(const std::filesystem::path& index) {
  std::filesystem::path p = index;
  return p.replace_extension(".VNC");
}

std::string Body(const CdxStamp& s) {
  std::string out = std::string(kFormat) + "\n";
  out += "indice " + std::to_string(s.indexSize) + " " + Hex(s.indexPrint) + "\n";
  out += "linhas " + std::to_string(s.rows) + "\n";
  for (std::uint64_t b : s.blocks)
    out += Hex(b) + "\n";
  return out;
}

} // namespace

namespace {

using Lanes = std::uint64_t __attribute__((vector_size(64)));

// The 64 bytes from kLastBytes + n keep a block's last n bytes and zero the others.
alignas(64) constexpr unsigned char kLastBytes[128] = {
    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,
    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,
    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,
    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

// Adds (sign 1) or takes away (sign -1) a row's part in its block's sums. Every table row
// passes here as a table opens: wide vectors where the processor has them, the same sums
// whichever is used. (No helper takes or gives a vector: their passing differs between the
// versions.)
__attribute__((target_clones("arch=x86-64-v4", "arch=x86-64-v3", "default"))) void
AddRow(std::uint64_t* sums, std::uint32_t recno, const char* data, std::size_t size,
       std::uint64_t sign) {
  const Lanes step = {kGolden, kGolden, kGolden, kGolden, kGolden, kGolden, kGolden, kGolden};
  Lanes key = {0x1cad21f72c81017cull, 0xdb979083e96dd4deull, 0x1f67b3b7a4a44072ull,
               0x78e5c0cc4ee679cbull, 0x2172ffcc7dd05a82ull, 0x8e2443f7744608b8ull,
               0x4c263a81e69035e0ull, 0xcb00c391bb52283cull};
  const Lanes low = {0xffffffffull, 0xffffffffull, 0xffffffffull, 0xffffffffull,
                     0xffffffffull, 0xffffffffull, 0xffffffffull, 0xffffffffull};
  key += step * (std::uint64_t{recno} << 6);
  // The words' sum misses two flips of one bit in the same place of two pieces (set in one and
  // cleared in the other, or bit 63 in both): they cancel. The sum of the products of each
  // word's halves does not: flipping bit b of one half moves the product by 2^b times the other
  // half, a number below 2^32, so two such moves cancel for one value in 2^32 of the other
  // halves, at any bit.
  Lanes words = {}, products = {};
  std::size_t i = 0;
  for (; i + 64 <= size; i += 64) {
    Lanes w;
    std::memcpy(&w, data + i, sizeof w);
    const Lanes d = w ^ key;
    words += d;
    products += (d & low) * (d >> 32);
    key += step;
  }
  if (i < size) {
    // The row's last bytes: the 64 that end it, those already taken zeroed (a short row is
    // first copied to the end of a block of zeros).
    Lanes w;
    if (size >= 64) {
      std::memcpy(&w, data + size - 64, sizeof w);
    } else {
      char padded[64] = {};
      std::memcpy(padded + 64 - size, data, size);
      std::memcpy(&w, padded, sizeof w);
    }
    Lanes keep;
    std::memcpy(&keep, kLastBytes + (size - i), sizeof keep);
    const Lanes d = (w & keep) ^ key;
    words += d;
    products += (d & low) * (d >> 32);
  }
  const std::uint64_t weight = sign * (recno | (std::uint64_t{size} << 32));
  Lanes sum;
  std::memcpy(&sum, sums, sizeof sum);
  sum += words * sign;
  std::memcpy(sums, &sum, sizeof sum);
  std::memcpy(&sum, sums + 8, sizeof sum);
  sum += products * sign;
  std::memcpy(sums + 8, &sum, sizeof sum);
  std::memcpy(&sum, sums + 16, sizeof sum);
  sum += words * weight;
  std::memcpy(sums + 16, &sum, sizeof sum);
  std::memcpy(&sum, sums + 24, sizeof sum);
  sum += products * weight;
  std::memcpy(sums + 24, &sum, sizeof sum);
}

std::uint64_t Fingerprint(const CdxRowPrints::Sums& b) {
  std::uint64_t h = Finish(b.rows * kGolden);
  for (const std::uint64_t v : b.lanes)
    h = Rotl((h ^ v) * kGolden, 29);
  return Finish(h);
}

} // namespace

std::vector<std::uint64_t> CdxRowPrints::blocks() const {
  std::vector<std::uint64_t> out;
  out.reserve(blocks_.size());
  for (const Sums& b : blocks_)
    out.push_back(Fingerprint(b));
  return out;
}

void CdxRowPrints::append(std::uint32_t recno, std::string_view record) {
  std::size_t block = (recno - 1) / kCdxStampBlock;
  if (blocks_.size() <= block)
    blocks_.resize(block + 1);
  AddRow(blocks_[block].lanes, recno, record.data(), record.size(), 1);
  ++blocks_[block].rows;
  rows_ = recno;
}

void CdxRowPrints::replace(std::uint32_t recno, std::string_view before, std::string_view after) {
  std::size_t block = (recno - 1) / kCdxStampBlock;
  if (recno == 0 || recno > rows_ || block >= blocks_.size())
    return;
  AddRow(blocks_[block].lanes, recno, before.data(), before.size(), ~std::uint64_t{0});
  AddRow(blocks_[block].lanes, recno, after.data(), after.size(), 1);
}

// Block by block through one buffer: a buffer the size of the file costs more in page faults
// than the reading.
std::optional<std::pair<std::uint64_t, std::uint64_t>>
CdxFilePrint(const std::filesystem::path& index) {
  int fd = ::open(index.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0)
    return std::nullopt;
  static thread_local std::string block(1 << 20, '\0');
  std::uint64_t size = 0, print = kGolden;
  bool ok = true;
  for (;;) {
    ssize_t got = ::read(fd, block.data(), block.size());
    if (got < 0 && errno == EINTR)
      continue;
    if (got < 0)
      ok = false;
    if (got <= 0)
      break;
    print = PrintBytes(std::string_view(block.data(), static_cast<std::size_t>(got)), print);
    size += static_cast<std::uint64_t>(got);
  }
  ::close(fd);
  if (!ok)
    return std::nullopt;
  return std::pair<std::uint64_t, std::uint64_t>(size, print);
}

std::optional<CdxStamp> ReadCdxStamp(const std::filesystem::path& index) {
  int fd = ::open(StampPath(index).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0)
    return std::nullopt;
  std::string text;
  char buf[8192];
  ssize_t got;
  while ((got = ::read(fd, buf, sizeof buf)) > 0)
    text.append(buf, static_cast<std::size_t>(got));
  ::close(fd);
  // The last line seals the others: a stamp cut short or mixed from two writers is none.
  std::size_t seal = text.rfind("fim ");
  std::uint64_t sealed = 0;
  if (seal == std::string::npos || !ParseHex(text.substr(seal + 4, 16), sealed) ||
      sealed != PrintBytes(std::string_view(text).substr(0, seal), 0))
    return std::nullopt;
  std::istringstream in(text.substr(0, seal));
  std::string line, word, print;
  CdxStamp s;
  if (!std::getline(in, line) || line != kFormat)
    return std::nullopt;
  if (!(in >> word >> s.indexSize >> print) || word != "indice" || !ParseHex(print, s.indexPrint))
    return std::nullopt;
  if (!(in >> word >> s.rows) || word != "linhas")
    return std::nullopt;
  while (in >> print) {
    std::uint64_t b = 0;
    if (!ParseHex(print, b))
      return std::nullopt;
    s.blocks.push_back(b);
  }
  if (s.blocks.size() != (s.rows + kCdxStampBlock - 1) / kCdxStampBlock)
    return std::nullopt;
  return s;
}

bool WriteCdxStamp(const std::filesystem::path& index, const CdxStamp& stamp) {
  std::string text = Body(stamp);
  text += "fim " + Hex(PrintBytes(text, 0)) + "\n";
  const std::string target = StampPath(index).string();
  std::string temp = target + ".XXXXXX";
  int fd = ::mkstemp(temp.data());
  if (fd < 0)
    return false;
  bool ok = ::fchmod(fd, 0644) == 0 &&
            ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  ok = ::close(fd) == 0 && ok;
  if (!ok || ::rename(temp.c_str(), target.c_str()) != 0) {
    ::unlink(temp.c_str());
    return false;
  }
  return true;
}

void RemoveCdxStamp(const std::filesystem::path& index) {
  ::unlink(StampPath(index).c_str());
}

} // namespace platform
