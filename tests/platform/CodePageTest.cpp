#include "platform/CodePage.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>

using namespace platform;

namespace {
std::string allHighBytes() {
  std::string s;
  for (int b = 0x80; b <= 0xFF; ++b)
    s += static_cast<char>(b);
  return s;
}
} // namespace

TEST(CodePage, DecodesKnownCharactersOfBothPages) {
  struct Case {
    TCodePage page;
    std::string bytes;
    std::string utf8;
  } cases[] = {
      {TCodePage::cp1252, "A\xE7\xE3o", "Ação"},
      {TCodePage::cp1252, "\x80 \x8A \x9F \xA0", "€ Š Ÿ \u00A0"},
      {TCodePage::cp1252, "\x81\x8D\x8F\x90\x9D", "\u0081\u008D\u008F\u0090\u009D"},
      {TCodePage::cp850, "A\x87\xC6o", "Ação"},
      {TCodePage::cp850, "\x80\x90\xB5\xD5\xFF", "ÇÉÁı\u00A0"},
      {TCodePage::cp850, "\xB0\xDB\xFE", "░█■"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(CodePageToUtf8(c.bytes, c.page), c.utf8) << c.utf8;
}

TEST(CodePage, EveryByteRoundTripsThroughUtf8) {
  for (TCodePage page : {TCodePage::cp1252, TCodePage::cp850}) {
    std::string bytes = allHighBytes();
    std::string utf8 = CodePageToUtf8(bytes, page);
    EXPECT_EQ(Utf8ToCodePage(utf8, page), bytes);
  }
}

TEST(CodePage, CharactersThePageCannotHoldBecomeQuestionMarks) {
  struct Case {
    TCodePage page;
    std::string utf8;
    std::string bytes;
  } cases[] = {
      {TCodePage::cp1252, "a€b",
       "a\x80"
       "b"},
      {TCodePage::cp1252, "ő😀Ω", "???"},
      {TCodePage::cp1252, "x\xE7y", "x?y"}, // a stray cp1252 byte is no UTF-8
      {TCodePage::cp850, "€", "?"},
      {TCodePage::cp850, "ção", "\x87\xC6o"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Utf8ToCodePage(c.utf8, c.page), c.bytes) << c.utf8;
}

TEST(CodePage, FileTextIsReadAsUtf8WhenWellFormedElseAsCp1252) {
  EXPECT_EQ(AnsiOrUtf8ToUtf8("S\xC3\xA3o Paulo"), "São Paulo");
  EXPECT_EQ(AnsiOrUtf8ToUtf8("\xEF\xBB\xBF[Se\xC3\xA7\xC3\xA3o]"), "[Seção]");
  EXPECT_EQ(AnsiOrUtf8ToUtf8("S\xE3o Paulo"), "São Paulo");
  EXPECT_EQ(AnsiOrUtf8ToUtf8("plain"), "plain");
}

// Python's codecs are an independent reading of both tables.
TEST(CodePage, TablesAgreeWithPythonCodecs) {
  for (auto [page, name] : {std::pair{TCodePage::cp1252, "cp1252"}, {TCodePage::cp850, "cp850"}}) {
    std::string bytes, hex;
    for (int b = 0x80; b <= 0xFF; ++b) {
      // Python leaves these five cp1252 bytes undefined.
      if (page == TCodePage::cp1252 &&
          (b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D))
        continue;
      bytes += static_cast<char>(b);
      char h[3];
      std::snprintf(h, sizeof h, "%02x", b);
      hex += h;
    }
    std::string cmd = "python3 -c \"import sys; sys.stdout.buffer.write(bytes.fromhex('" + hex +
                      "').decode('" + name + "').encode('utf-8'))\"";
    int status = -1;
    std::string expected = testenv::shellOutput(cmd, &status);
    ASSERT_EQ(status, 0) << "python3 is needed for this check";
    EXPECT_EQ(CodePageToUtf8(bytes, page), expected) << name;
  }
}
