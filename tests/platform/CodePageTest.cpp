// cp1252 and cp850 conversion both ways, checked byte for byte against Python's codecs, and the
// language drivers read with the page python3-dbf reads them with.

#include "platform/CodePage.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <utility>

using namespace platform;

namespace {
// Checks the single-byte conversions from three sides: small tables written by hand, a round trip
// over the bytes 0x80 to 0xFF, and Python run through the shell as an outside reference. The
// helper below builds the 128 bytes of the round trip. Bytes travel to and from Python as hex
// wherever a command line or a text line could distort them, and the exit status is checked before
// any output is compared.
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
  // The cp1252 row of 81, 8D, 8F, 90 and 9D expects control characters of the same number, so
  // bytes without a printable character are kept and not replaced.
  for (const auto& c : cases)
    EXPECT_EQ(CodePageToUtf8(c.bytes, c.page), c.utf8) << c.utf8;
}

TEST(CodePage, EveryByteRoundTripsThroughUtf8) {
  for (TCodePage page : {TCodePage::cp1252, TCodePage::cp850}) {
    std::string bytes = allHighBytes();
    std::string utf8 = CodePageToUtf8(bytes, page);
    // This holds only if no two bytes decode to the same character; otherwise one of them would
    // come back as the other.
    EXPECT_EQ(Utf8ToCodePage(utf8, page), bytes);
  }
}

TEST(CodePage, CharactersThePageCannotHoldBecomeQuestionMarks) {
  struct Case {
    TCodePage page;
    std::string utf8;
    // The first value below is split into two literals because a hex escape takes every hex digit
    // that follows: "\x80b" would be read as one escape.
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
  // A leading byte order mark is dropped and does not become part of the text.
  EXPECT_EQ(AnsiOrUtf8ToUtf8("\xEF\xBB\xBF[Se\xC3\xA7\xC3\xA3o]"), "[Seção]");
  // E3 would open a three-byte UTF-8 sequence, but the 'o' after it is no continuation byte. The
  // text is therefore read as cp1252, where E3 is ã.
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
      // Two hex digits and the terminating zero.
      char h[3];
      std::snprintf(h, sizeof h, "%02x", b);
      hex += h;
    }
    // Writing to sys.stdout.buffer sends the UTF-8 bytes as they are, whatever encoding the locale
    // would give to printed text.
    std::string cmd = "python3 -c \"import sys; sys.stdout.buffer.write(bytes.fromhex('" + hex +
                      "').decode('" + name + "').encode('utf-8'))\"";
    int status = -1;
    std::string expected = testenv::shellOutput(cmd, &status);
    ASSERT_EQ(status, 0) << "python3 is needed for this check";
    EXPECT_EQ(CodePageToUtf8(bytes, page), expected) << name;
  }
}

// Every language driver python3-dbf knows names the page python3-dbf reads it with, and text
// of that page reads (and writes back) as Python's codecs have it.
TEST(CodePage, LanguageDriversNameThePagesPythonDbfReadsThemWith) {
  // Prints one line per driver: its number, sample bytes and their UTF-8 form, all in hex. For
  // multi-byte codecs the sample is a text without the characters the codec lacks; for the others
  // it is every byte from 0x80 up that decodes alone. Drivers without a codec, driver 0 and
  // mac_greek are skipped.
  const std::string script = R"PY(
import dbf
multi = {'cp932', 'cp936', 'cp949', 'cp950', 'utf8'}
sample = 'Ação País 日本語 中文 한국어'
for driver, (codec, _) in sorted(dbf.code_pages.items()):
    if codec is None or driver == 0 or codec == 'mac_greek':
        continue
    if codec in multi:
        raw = sample.encode(codec, errors='ignore')
    else:
        raw = b''
        for b in range(0x80, 0x100):
            try:
                bytes([b]).decode(codec)
                raw += bytes([b])
            except UnicodeDecodeError:
                pass
    print('%02x %s %s' % (driver, raw.hex(), raw.decode(codec).encode('utf-8').hex()))
)PY";
  testenv::TempDir dir;
  testenv::writeFile(dir / "drivers.py", script);
  int status = -1;
  // The dbf module has to be installed for this particular interpreter; otherwise the script ends
  // with a nonzero status.
  std::string lines =
      testenv::shellOutput("/usr/bin/python3 " + (dir / "drivers.py").string(), &status);
  ASSERT_EQ(status, 0) << "python3-dbf is needed for this check";
  // Reads two digits at a time, so "c7e3" gives the bytes C7 and E3.
  const auto unhex = [](const std::string& h) {
    std::string out;
    for (std::size_t i = 0; i + 1 < h.size(); i += 2)
      out += static_cast<char>(std::stoi(h.substr(i, 2), nullptr, 16));
    return out;
  };
  std::istringstream in(lines);
  std::string driverHex, bytesHex, utf8Hex;
  int drivers = 0;
  // Hex contains no blanks, so splitting on whitespace gives back the three fields of each line.
  while (in >> driverHex >> bytesHex >> utf8Hex) {
    ++drivers;
    const auto driver = static_cast<std::uint8_t>(std::stoi(driverHex, nullptr, 16));
    const auto page = CodePageOfLanguageDriver(driver);
    // Must stay fatal: the lines below dereference page, which is empty for an unknown driver.
    ASSERT_TRUE(page) << "driver 0x" << driverHex;
    const std::string bytes = unhex(bytesHex), utf8 = unhex(utf8Hex);
    EXPECT_EQ(CodePageToUtf8(bytes, *page), utf8) << "driver 0x" << driverHex;
    EXPECT_EQ(Utf8ToCodePage(utf8, *page), bytes) << "driver 0x" << driverHex;
  }
  // Without a minimum count, a script that printed little or nothing would let the loop pass
  // unnoticed.
  EXPECT_GE(drivers, 60);
  EXPECT_EQ(CodePageOfLanguageDriver(0x58), TCodePage::cp1252);
  // The script skips driver 0, so its missing page is checked here, along with a number that has
  // no page.
  EXPECT_FALSE(CodePageOfLanguageDriver(0x00));
  EXPECT_FALSE(CodePageOfLanguageDriver(0x99));
}
