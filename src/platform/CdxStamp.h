// What this program last knew of an index file it found current, so that opening the table
// need not recompute every key: a fingerprint of the index file's bytes, the rows it held, and
// a fingerprint of each block of those rows. It is kept in a file of our own beside the index
// ("ESCODHIS.VNC" for "ESCODHIS.CDX"), never inside it.

#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

// Rows per fingerprinted block: a block whose rows changed has its keys looked up again.
constexpr std::uint32_t kCdxStampBlock = 4096;

// The fingerprints of a table's rows, block by block. A block's fingerprint is made of sums
// over its rows, so that a row appended or rewritten updates it without reading the others:
// each row's words (mixed with a key of the row's number and the word's place), the products of
// each word's halves, so that changes that cancel in the first still count, and both again
// weighed by the row's number, so that rows that trade values still change it.
class CdxRowPrints {
public:
  std::uint32_t rows() const { return rows_; }
  // Each block's fingerprint, in order.
  std::vector<std::uint64_t> blocks() const;
  // Row `rows() + 1`, or the first row of a block when this keeps only that block.
  void append(std::uint32_t recno, std::string_view record);
  // A row already counted, rewritten.
  void replace(std::uint32_t recno, std::string_view before, std::string_view after);

  // Eight lanes for each of the four sums.
  struct Sums {
    std::uint64_t lanes[32] = {};
    std::uint32_t rows = 0;
  };

private:
  std::uint32_t rows_ = 0;
  std::vector<Sums> blocks_;
};

// Stamps written before this fingerprint are not read: the table is then checked in full once.
struct CdxStamp {
  std::uint64_t indexSize = 0;
  std::uint64_t indexPrint = 0; // of the index file's bytes
  std::uint32_t rows = 0;       // the rows the index held, 1 to `rows`
  std::vector<std::uint64_t> blocks;
};

// The index file's size and fingerprint as it is now; nothing when it cannot be read.
std::optional<std::pair<std::uint64_t, std::uint64_t>>
CdxFilePrint(const std::filesystem::path& index);

// The stamp beside `index`; nothing when there is none or it does not read whole.
std::optional<CdxStamp> ReadCdxStamp(const std::filesystem::path& index);
// Puts the stamp in place in one step; false when it cannot (a read-only folder), which only
// costs the next opening a full check.
bool WriteCdxStamp(const std::filesystem::path& index, const CdxStamp& stamp);
// An index rewritten or found wrong: what the stamp said no longer holds.
void RemoveCdxStamp(const std::filesystem::path& index);

} // namespace platform
