// The fingerprints of a table's rows: a row rewritten in place updates its block to what a fresh
// reading of the new rows gives, whatever the row's length, and the changes a stamp is there to
// catch (one byte anywhere in a row, two rows trading a value, a row moved) change the block.

#include "platform/CdxStamp.h"

#include <gtest/gtest.h>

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

} // namespace
