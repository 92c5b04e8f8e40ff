// The fingerprints of a table's rows: a row rewritten in place updates its block to what a fresh
// reading of the new rows gives, whatever the row's length, and the changes a stamp is there to
// catch (one byte anywhere in a row, a bit moved from one byte of a row to another, two rows
// trading a value, a row moved) change the block.

#include "platform/CdxStamp.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

using platform::CdxRowPrints;

namespace {

std::vector<std::string> Rows(std::size_t length, std::uint32_t count) {
  std::vector<std::string> rows;
  for (std::uint32_t r = 0; r < count; ++r) {
    std::string row(length, ' ');
    for (std::size_t i = 0; i < length; ++i)
      row[i] = static_cast<char>('A' + (r * 7 + i * 3) % 26);
    rows.push_back(row);
  }
  return rows;
}

std::vector<std::uint64_t> Prints(const std::vector<std::string>& rows) {
  CdxRowPrints p;
  for (std::size_t r = 0; r < rows.size(); ++r)
    p.append(static_cast<std::uint32_t>(r + 1), rows[r]);
  return p.blocks();
}

TEST(CdxRowPrints, ARowRewrittenGivesWhatAFreshReadingGivesAndEveryChangeCounts) {
  // Short rows, the width of one vector and either side of it, the history's, the largest.
  for (const std::size_t length : {1u, 2u, 51u, 63u, 64u, 65u, 128u, 210u, 4000u}) {
    SCOPED_TRACE("length " + std::to_string(length));
    const std::vector<std::string> rows = Rows(length, 6000); // two blocks
    const std::vector<std::uint64_t> before = Prints(rows);
    ASSERT_EQ(before.size(), 2u);

    for (const std::size_t at : {std::size_t{0}, length / 2, length - 1}) {
      std::vector<std::string> changed = rows;
      changed[4500][at] = static_cast<char>(changed[4500][at] ^ 0x80);
      CdxRowPrints p;
      for (std::size_t r = 0; r < rows.size(); ++r)
        p.append(static_cast<std::uint32_t>(r + 1), rows[r]);
      p.replace(4501, rows[4500], changed[4500]);
      EXPECT_EQ(p.blocks(), Prints(changed)) << "byte " << at;
      EXPECT_EQ(p.blocks()[0], before[0]);
      EXPECT_NE(p.blocks()[1], before[1]) << "byte " << at;
    }

    // A bit set in one byte and cleared in the byte 64 along: the same place of the next piece.
    for (std::size_t at = 0; length > 64 && at < length - 64; at += length / 3 + 1) {
      std::vector<std::string> from = rows, to = rows;
      from[4500][at] = static_cast<char>(from[4500][at] & ~0x10);
      from[4500][at + 64] = static_cast<char>(from[4500][at + 64] | 0x10);
      to[4500][at] = static_cast<char>(to[4500][at] | 0x10);
      to[4500][at + 64] = static_cast<char>(to[4500][at + 64] & ~0x10);
      EXPECT_NE(Prints(from)[1], Prints(to)[1]) << "bytes " << at << " and " << at + 64;
    }

    // The same byte of two rows trades values; then two rows trade places.
    std::vector<std::string> traded = rows;
    std::swap(traded[10][length - 1], traded[11][length - 1]);
    ASSERT_NE(traded[10], rows[10]);
    EXPECT_NE(Prints(traded)[0], before[0]);
    std::vector<std::string> moved = rows;
    std::swap(moved[20], moved[21]);
    EXPECT_NE(Prints(moved)[0], before[0]);
  }
}

// A bit moved between two bytes of a row, or flipped in both, at random places, distances and
// bits: every one changes the row's block.
TEST(CdxRowPrints, ABitMovedOrFlippedInTwoBytesOfARowAlwaysChangesItsBlock) {
  std::mt19937_64 random(20240611);
  const auto below = [&](std::size_t n) { return static_cast<std::size_t>(random() % n); };
  const std::size_t distances[] = {1, 8, 32, 64, 128, 192};
  for (int trial = 0; trial < 3000; ++trial) {
    const std::size_t distance = trial % 8 < 6 ? distances[trial % 8] : 1 + below(300);
    const std::size_t length = distance + 1 + below(400);
    std::string row(length, ' ');
    for (char& c : row)
      c = static_cast<char>(random());
    std::size_t at = below(length - distance);
    if (trial % 3 == 0) // the top byte of a word as often as any other
      at = std::min(at | 7, length - distance - 1);
    const auto recno = static_cast<std::uint32_t>(below(16) * platform::kCdxStampBlock + 1);
    for (int bit = 0; bit < 8; ++bit) {
      const char mask = static_cast<char>(1 << bit);
      for (const bool moved : {true, false}) {
        std::string before = row;
        before[at] = static_cast<char>(before[at] & ~mask);
        char& other = before[at + distance];
        other = static_cast<char>(moved ? other | mask : other & ~mask);
        std::string after = before;
        after[at] = static_cast<char>(after[at] ^ mask);
        after[at + distance] = static_cast<char>(after[at + distance] ^ mask);
        CdxRowPrints p, fresh;
        p.append(recno, before);
        const std::uint64_t print = p.blocks().back();
        p.replace(recno, before, after);
        fresh.append(recno, after);
        ASSERT_EQ(p.blocks(), fresh.blocks());
        ASSERT_NE(p.blocks().back(), print)
            << "length " << length << ", bytes " << at << " and " << at + distance << ", bit "
            << bit << (moved ? ", set in one and cleared in the other" : ", set in both")
            << ", row " << recno;
      }
    }
  }
}

} // namespace
