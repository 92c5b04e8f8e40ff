// XML text preparation (accents, escapes, blanks, breaks), entity decoding in one pass, padding,
// hex, CNPJ and CPF check digits and the system time zone.

#include "dfe/pcnAuxiliar.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <stdexcept>

// The third argument folds accents, and the fourth turns line breaks into the last argument. The
// collapsed and trimmed results in this file come from calls whose first argument is true.
TEST(PrepararTextoXML, FoldsAccentsEscapesCollapsesAndTrims) {
  EXPECT_EQ(PrepararTextoXML(true, "Ação  &  Cia", true, true, ";"), "Acao &amp; Cia");
  // CR followed by LF counts as one break and gives one ";", while a lone CR or a lone LF gives
  // one each.
  EXPECT_EQ(PrepararTextoXML(true, " linha1\r\nlinha2\rlinha3\nfim ", true, true, ";"),
            "linha1;linha2;linha3;fim");
  EXPECT_EQ(PrepararTextoXML(false, "a<b>\"c\"'d'", true, true, ";"),
            "a&lt;b&gt;&quot;c&quot;&#39;d&#39;");
}

// Each letter gives exactly one character, so lengths in characters survive folding: Æ becomes a
// single A and ß a single B. The signs in that range are covered too: × becomes x and ÷ becomes a
// slash, while Ø becomes the digit 0.
TEST(PrepararTextoXML, FoldTableCoversTheLatin1Letters) {
  struct Case {
    const char* entrada;
    const char* saida;
  } cases[] = {{"ÀÁÂÃÄÅÆ", "AAAAAAA"},     {"ÇÈÉÊËÌÍÎÏ", "CEEEEIIII"}, {"ÐÑÒÓÔÕÖ×Ø", "DNOOOOOx0"},
               {"ÙÚÛÜÝÞß", "UUUUYbB"},     {"àáâãäåæç", "aaaaaaac"},   {"èéêëìíîï", "eeeeiiii"},
               {"ðñòóôõö÷ø", "onooooo/0"}, {"ùúûüýþÿ", "uuuuyby"}};
  for (const auto& c : cases)
    EXPECT_EQ(PrepararTextoXML(false, c.entrada, true, false, ";"), c.saida) << c.entrada;
}

TEST(PrepararTextoXML, OtherCharactersBecomeOneBlankEachWhenFolding) {
  // Euro sign, an ordinal indicator, a tab and a Chinese character: one blank per character,
  // not per byte.
  EXPECT_EQ(PrepararTextoXML(false, "a€b\tcºd中e", true, false, ";"), "a b c d e");
  // A backspace is no XML character either: kept, the document would not parse.
  EXPECT_EQ(PrepararTextoXML(false, "a\bb", true, false, ";"), "a b");
}

TEST(PrepararTextoXML, WithoutFoldingTextStaysUtf8) {
  EXPECT_EQ(PrepararTextoXML(true, "Ação € 中 — ok", false, true, ";"), "Ação € 中 — ok");
  // Controls that XML 1.0 cannot carry become a blank; tab stays.
  EXPECT_EQ(PrepararTextoXML(false,
                             "a\x01"
                             "b\tc",
                             false, false, ";"),
            "a b\tc");
  // So do the non-characters U+FFFE and U+FFFF and bytes that are no UTF-8: one blank each.
  EXPECT_EQ(PrepararTextoXML(false,
                             "a\xEF\xBF\xBF"
                             "b\xEF\xBF\xBE"
                             "c\xC3"
                             "d\xFF"
                             "e",
                             false, false, ";"),
            "a b c d e");
}

TEST(PrepararTextoXML, BreaksKeptWhenNotReplaced) {
  EXPECT_EQ(PrepararTextoXML(true, "a\nb", true, false, ";"), "a\nb");
  // Text made of blanks alone trims down to nothing, which callers then see as an empty value.
  EXPECT_EQ(PrepararTextoXML(true, "   ", true, true, ";"), "");
}

// An escaped ampersand followed by "lt;" must come out as the text of an entity and not as a
// less-than sign, so decoded output is not scanned again. The last case shows that blanks around
// the text are trimmed.
TEST(DecodificarEntidadesXML, DecodesInOnePass) {
  struct Case {
    const char* entrada;
    const char* saida;
  } cases[] = {
      {"a &amp; b", "a & b"},     {"&lt;tag&gt; &quot;x&quot; &#39;y&#39;", "<tag> \"x\" 'y'"},
      {"&amp;lt;", "&lt;"},       {"&amp;#x41;", "&#x41;"},
      {"caf&#xE9;", "café"},      {"caf&#x00E9;", "café"},
      {"caf&#233;", "café"},      {"&#x1F600;", "😀"},
      {"  espaços  ", "espaços"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(DecodificarEntidadesXML(c.entrada), c.saida) << c.entrada;
}

// Covers wrong digits, no digits, a missing semicolon, code zero, a surrogate (D800), a code above
// 10FFFF, an entity name XML does not predefine, a loose ampersand and a number too large for an
// integer. The input doubles as the expected output.
TEST(DecodificarEntidadesXML, MalformedReferencesStayAsText) {
  const char* cases[] = {"&#xZZ;", "&#x;",     "&#12",
                         "&#x0;",  "&#xD800;", "&#x110000;",
                         "&nbsp;", "& solto",  "&#99999999999999999999;"};
  for (const char* c : cases)
    EXPECT_EQ(DecodificarEntidadesXML(c), c) << c;
}

TEST(InteiroComZeros, PadsAndCutsToWidth) {
  EXPECT_EQ(InteiroComZeros(7, 5), "00007");
  EXPECT_EQ(InteiroComZeros(5, 2), "05");
  // A number wider than the field loses its leading digits: 123456 in five places gives 23456.
  EXPECT_EQ(InteiroComZeros(123456, 5), "23456");
  // The sign takes one of the three places, so a single zero is added after it.
  EXPECT_EQ(InteiroComZeros(-5, 3), "-05");
  EXPECT_EQ(InteiroComZeros(0, 0), "");
}

TEST(Hex, ConvertsAndRejectsNonHex) {
  EXPECT_EQ(HexParaInteiro("ff"), 255);
  // The largest signed 64-bit value is still read; the 17-digit value below no longer fits in 64
  // bits and is refused with the same exception as a wrong digit.
  EXPECT_EQ(HexParaInteiro("7FFFFFFFFFFFFFFF"), INT64_MAX);
  EXPECT_THROW(HexParaInteiro("1G"), std::invalid_argument);
  EXPECT_THROW(HexParaInteiro(""), std::invalid_argument);
  EXPECT_THROW(HexParaInteiro("10000000000000000"), std::invalid_argument);
  EXPECT_EQ(HexParaTexto("414243"), "ABC");
  // Each pair of digits is a character code, not a raw byte: E9 comes back as the two UTF-8 bytes
  // of é.
  EXPECT_EQ(HexParaTexto("E9"), "é");
  // An odd digit at the end is read by itself: the last A is code 10, a line break.
  EXPECT_EQ(HexParaTexto("4142A"), "AB\n");
  EXPECT_THROW(HexParaTexto("4X"), std::invalid_argument);
}

// First digit of 11222333000181: the weights 5,4,3,2,9,8,7,6,5,4,3,2 over the first twelve digits
// sum to 102, 102 mod 11 is 3, and 11 - 3 = 8. The second, with weights starting at 6 and the 8
// included, sums to 120, remainder 10, digit 1. Repeated digits such as 11111111111 satisfy the
// arithmetic and have to be refused separately. Usual punctuation is accepted, a blank is not.
TEST(Documentos, CnpjAndCpfCheckDigits) {
  EXPECT_TRUE(CNPJValido("11222333000181"));
  EXPECT_TRUE(CNPJValido("11.222.333/0001-81"));
  EXPECT_FALSE(CNPJValido("11222333000182"));
  EXPECT_FALSE(CNPJValido("00000000000000"));
  EXPECT_FALSE(CNPJValido("1122233300018"));
  EXPECT_FALSE(CNPJValido("11 222333000181"));
  EXPECT_TRUE(CPFValido("52998224725"));
  EXPECT_TRUE(CPFValido("00000000191"));
  EXPECT_FALSE(CPFValido("52998224726"));
  EXPECT_FALSE(CPFValido("11111111111"));
  EXPECT_FALSE(CPFValido("5299822472"));
}

TEST(Auxiliares, DigitsListsAndPositions) {
  EXPECT_TRUE(ApenasDigitos("0123"));
  EXPECT_FALSE(ApenasDigitos(""));
  EXPECT_FALSE(ApenasDigitos("12a"));
  EXPECT_FALSE(ApenasDigitos("-1"));

  // The entry det also covers detVerbas, which begins with it. The tag xdet merely contains it and
  // is not covered, and an empty entry between two bars matches nothing.
  EXPECT_TRUE(TagNaLista("detVerbas", "|ideEvento|det|"));
  EXPECT_TRUE(TagNaLista("ideEvento", "|ideEvento|det|"));
  EXPECT_FALSE(TagNaLista("xdet", "|ideEvento|det|"));
  EXPECT_FALSE(TagNaLista("abc", "||"));

  // Positions count from 1, and so does the result: from position 4 the next "ab" is at 6. Zero
  // means not found, which is also the answer for an empty search text.
  EXPECT_EQ(PosicaoAPartirDe("ab", "xxabxab", 1), 3u);
  EXPECT_EQ(PosicaoAPartirDe("ab", "xxabxab", 4), 6u);
  EXPECT_EQ(PosicaoAPartirDe("ab", "xxabxab", 7), 0u);
  EXPECT_EQ(PosicaoAPartirDe("", "xxabxab", 1), 0u);

  EXPECT_EQ(EscolherValor(true, 1, 2), 1);
  EXPECT_EQ(EscolherValor(false, std::string("a"), "b"), "b");
}

TEST(TimeZoneDoSistema, FollowsTheSystemZone) {
  const char* antigo = std::getenv("TZ");
  // Copied at once, because the setenv calls below may invalidate the pointer getenv returned.
  std::string guardado = antigo ? antigo : "";
  // POSIX counts hours west of Greenwich as positive, so BRT3 is -03:00 and IST-5:30 is +05:30.
  // tzset makes the C library read the variable again.
  setenv("TZ", "BRT3", 1);
  tzset();
  EXPECT_EQ(TimeZoneDoSistema(), "-03:00");
  setenv("TZ", "IST-5:30", 1);
  tzset();
  EXPECT_EQ(TimeZoneDoSistema(), "+05:30");
  // An unset variable is restored as unset, since an empty TZ means something else to the C
  // library.
  if (antigo)
    setenv("TZ", guardado.c_str(), 1);
  else
    unsetenv("TZ");
  tzset();
}
