/*
 * Checks the letter-shifting cipher against its key, the test for blank masked fields, and number
 * formatting with a point for thousands and a comma for decimals.
 */
#include "app/eFuncoeseSocial.h"

#include "platform/CodePage.h"

#include <gtest/gtest.h>

namespace {

constexpr std::string_view kChave = "QwpeLmvaRsykZugiBxfoHjdnEtclVrkaWsgmPyubNqhzKdleFo";

TEST(Cripto, AddsTheKeyLetterToTheCp1252Code) {
  // "A" (65) + "Q" (81) = 146, the right single quote of cp1252.
  EXPECT_EQ(cripto_e("A"), "\u2019");
  EXPECT_EQ(cripto_d("\u2019"), "A");
  EXPECT_EQ(cripto_e(""), "");
}

TEST(Cripto, UsesTheFirstKeyLetterOnceThenTheOther49InTurn) {
  const std::string texto(102, '!');
  const std::string bytes = platform::Utf8ToCp1252(cripto_e(texto));
  ASSERT_EQ(bytes.size(), texto.size());
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    // Positions count from 1. Character 49 uses letter 2 + 48 = 50, and character 50 goes back to
    // letter 2, not 1; the 102 characters pass that wrap twice.
    const std::size_t posicao = i == 0 ? 1 : 2 + (i - 1) % 49;
    EXPECT_EQ(static_cast<unsigned char>(bytes[i]) - '!',
              static_cast<unsigned char>(kChave[posicao - 1]))
        << "character " << i;
  }
}

TEST(Cripto, RoundTripsEveryCp1252Character) {
  std::string todos;
  for (int b = 0x20; b <= 0xFF; ++b)
    if (b != 0x7F)
      todos += static_cast<char>(b);
  todos += "\x81\x8D\x8F\x90\x9D";
  // Every rotation of the key meets every character.
  for (std::size_t inicio = 0; inicio < 50; ++inicio) {
    // The rotation is done on cp1252 bytes, one per character; cutting the UTF-8 text could split
    // a character.
    const std::string rodado =
        platform::Cp1252ToUtf8(todos.substr(inicio) + todos.substr(0, inicio));
    EXPECT_EQ(cripto_d(cripto_e(rodado)), rodado) << "rotation " << inicio;
  }
}

TEST(EstaEmBranco, IgnoresMaskCharactersOnly) {
  const struct {
    const char* texto;
    bool branco;
  } casos[] = {{"", true},   {"  /  /    ", true},  {" . : , / - ", true},
               {"0", false}, {"  /01/2018", false}, {"a", false}};
  for (const auto& c : casos)
    EXPECT_EQ(EstaEmBranco(c.texto), c.branco) << '"' << c.texto << '"';
}

TEST(FormataNumero, UsesTheProgramsSeparatorsAndDecimals) {
  EXPECT_EQ(FormataNumero(2, 1234.5), "1.234,50");
  EXPECT_EQ(FormataNumero(0, 1234567.4), "1.234.567");
  // Asking for 7 is expected to give eight decimals, whereas 2 and 0 give exactly that many.
  EXPECT_EQ(FormataNumero(7, 1.5), "1,50000000");
}

} // namespace
