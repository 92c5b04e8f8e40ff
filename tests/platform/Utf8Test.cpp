// Text helpers over UTF-8: lengths and cuts by character, validity, trimming, ASCII-only case
// folding, replacement and line splitting.

#include "platform/Utf8.h"

#include <gtest/gtest.h>

using namespace platform;

// "ação" takes 6 bytes but counts 4; a stray continuation byte counts as one character, so 80
// followed by a gives 2.
TEST(Utf8, LengthCountsCharactersNotBytes) {
  struct Case {
    std::string text;
    std::size_t length;
  } cases[] = {{"", 0},
               {"abc", 3},
               {"ação", 4},
               {"€uro", 4},
               {"😀x", 2},
               {"\x80"
                "a",
                2}};
  for (const auto& c : cases)
    EXPECT_EQ(Utf8Length(c.text), c.length) << c.text;
}

TEST(Utf8, CopyCutsOnCharacterBoundaries) {
  // Positions start at zero and count characters: skipping one and taking two gives "çã". Without
  // a count the copy runs to the end, and a start past the end gives an empty string.
  EXPECT_EQ(Utf8Copy("ação!", 1, 2), "çã");
  EXPECT_EQ(Utf8Copy("ação", 3), "o");
  EXPECT_EQ(Utf8Copy("ação", 10, 2), "");
}

TEST(Utf8, ValidityRejectsMalformedSequences) {
  EXPECT_TRUE(Utf8Valid("ação €"));
  EXPECT_FALSE(Utf8Valid("\xE7"));         // cp1252 'ç'
  EXPECT_FALSE(Utf8Valid("\xC0\xAF"));     // overlong
  EXPECT_FALSE(Utf8Valid("\xED\xA0\x80")); // surrogate
}

TEST(Utf8, TrimRemovesControlsAndBlanksAtBothEnds) {
  EXPECT_EQ(Trim(" \t\r\n a b \x01"), "a b");
  EXPECT_EQ(TrimLeft("  a "), "a ");
  EXPECT_EQ(TrimRight("  a "), "  a");
  EXPECT_EQ(Trim("ação "), "ação");
}

TEST(Utf8, CaseFoldingTouchesAsciiOnly) {
  EXPECT_EQ(AsciiUpper("ação"), "AçãO");
  EXPECT_TRUE(SameTextAscii("Inclusao", "INCLUSAO"));
  EXPECT_FALSE(SameTextAscii("ação", "AÇÃO"));
  // The result is a zero-based offset, here just after "xx".
  EXPECT_EQ(FindNoCaseAscii("xx<SIGNATURE", "<signature"), 2u);
}

TEST(Utf8, ReplaceAllDoesNotRescanReplacement) {
  // Rescanning the inserted text would never finish here, as each "a" brings in two more.
  EXPECT_EQ(ReplaceAll("aaa", "a", "aa"), "aaaaaa");
  EXPECT_EQ(ReplaceAll("%ID%/%ID%", "%ID%", "X"), "X/X");
  EXPECT_EQ(OnlyDigits("11.222.333/0001-81"), "11222333000181");
}

TEST(Utf8, SplitLinesTakesEveryKindOfBreak) {
  using V = std::vector<std::string>;
  EXPECT_EQ(SplitLines(""), V{});
  EXPECT_EQ(SplitLines("a"), V{"a"});
  // CR LF is one break, and a lone CR or LF is one too. A break at the very end opens no further
  // line, which is why "a\n\n" below gives two lines and not three.
  EXPECT_EQ(SplitLines("a\r\nb\rc\nd\n"), (V{"a", "b", "c", "d"}));
  EXPECT_EQ(SplitLines("a\n\n"), (V{"a", ""}));
  // Every line gets the break, the last included, and CR LF is the default.
  EXPECT_EQ(JoinLines({"a", "b"}), "a\r\nb\r\n");
  EXPECT_EQ(JoinLines({"a"}, "\r"), "a\r");
}
