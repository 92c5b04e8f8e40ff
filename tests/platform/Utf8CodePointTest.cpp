// Code points decode and encode round trip, and each malformed byte decodes as one replacement
// character.

#include "platform/Utf8.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(Utf8CodePoint, DecodesAndEncodesRoundTrip) {
  // One character for each UTF-8 length, 1, 2, 3 and 4 bytes, so the index must end at 10.
  const std::u32string pontos = {U'a', U'ç', U'€', U'😀'};
  std::string texto;
  for (char32_t cp : pontos)
    Utf8Append(texto, cp);
  EXPECT_EQ(texto, "aç€😀");
  std::size_t i = 0;
  for (char32_t cp : pontos)
    EXPECT_EQ(Utf8Next(texto, i), cp);
  EXPECT_EQ(i, texto.size());
}

TEST(Utf8CodePoint, MalformedBytesDecodeAsOneReplacementCharacter) {
  // The literal is split because "\xC3a" would be read as one longer hex escape.
  std::string texto = "\xC3"
                      "a\xC0\x80"
                      "b";
  std::size_t i = 0;
  EXPECT_EQ(Utf8Next(texto, i), 0xFFFDu);
  EXPECT_EQ(Utf8Next(texto, i), U'a');
  // C0 and 80 together give a single replacement: the next call already returns b.
  EXPECT_EQ(Utf8Next(texto, i), 0xFFFDu);
  EXPECT_EQ(Utf8Next(texto, i), U'b');
  std::string s;
  // A surrogate has no UTF-8 form, so U+FFFD is written instead.
  Utf8Append(s, 0xD800);
  EXPECT_EQ(s, "\xEF\xBF\xBD");
}
