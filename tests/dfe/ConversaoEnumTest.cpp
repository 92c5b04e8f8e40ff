// Code tables of coded types: conversions both ways by ASCII case only, empty codes never match,
// lookups never read past a table, and declared types keep their value names.

#include "dfe/pcnTabelaCodigos.h"

#include <gtest/gtest.h>

#include <array>
#include <string_view>
#include <vector>

using namespace std::string_view_literals;

// Coded types are declared at global scope, where their templates live; a header would hold
// the declarations and a .cpp the tables.
PCN_ENUM(tpTeste, tsUm, tsDois, tsSemCodigo);
// Gives the type a pair of functions named after it, tpTesteToStr and StrTotpTeste, which the
// tests below call.
PCN_CONVERSOES(tpTeste);
// A second pair under the name Apelido, ApelidoToStr and StrToApelido, for the same type.
PCN_CONVERSOES_COMO(tpTeste, Apelido);
// The named values have ordinals 0 to 2. The last row gives code "99" to ordinal 3, which has no
// name, so the table may be longer than the enumeration.
PCN_CODIGOS(tpTeste, {tsUm, "1"}, {tsDois, "AbC"}, {tsSemCodigo, SemCodigo},
            {OrdinalSemNome<tpTeste>(3), "99"});
PCN_CODIGOS_COMO(tpTeste, Apelido);

PCN_ENUM(tpSoLeitura, slA, slB);
PCN_CONVERSOES_LEITURA(tpSoLeitura);
PCN_CODIGOS_LEITURA(tpSoLeitura, {slA, "a"}, {slB, "b"});

namespace {

struct TLinhaDupla {
  int valor;
  std::string_view codigo;
  std::string_view nome;
};
constexpr TLinhaDupla Duplas[] = {{10, "1", "um"}, {20, "2", SemCodigo}, {30, "3", "tres"}};

TEST(ConversaoEnum, TextoParaOrdinalFindsTheFirstEntryIgnoringAsciiCase) {
  // "N" and "n" differ only in case, so the text "n" must give 1, the first of the two, and not 2.
  const std::array sn{"S"sv, "N"sv, "n"sv};
  struct Case {
    std::string_view texto;
    bool ok;
    int ordinal;
  } cases[] = {{"n", true, 1},  {"N", true, 1},   {"s", true, 0},
               {"X", false, 0}, {" S", false, 0}, {"S ", false, 0}};
  for (const auto& c : cases) {
    // Starts as the opposite of the expected flag, so a conversion that never wrote it would fail.
    bool ok = !c.ok;
    EXPECT_EQ(TextoParaOrdinal(ok, c.texto, sn), c.ordinal) << c.texto;
    EXPECT_EQ(ok, c.ok) << c.texto;
  }
}

TEST(ConversaoEnum, EmptyEntryNeverMatchesAndCaseFoldingIsAsciiOnly) {
  // The empty entry sits at index 0, which is also the result of a failed lookup. Only the flag
  // tells the two apart.
  const std::array textos{""sv, "Ção"sv, "É"sv};
  bool ok = true;
  EXPECT_EQ(TextoParaOrdinal(ok, "", textos), 0);
  EXPECT_FALSE(ok);
  TextoParaOrdinal(ok, "ção", textos);
  EXPECT_FALSE(ok);
  TextoParaOrdinal(ok, "é", textos);
  EXPECT_FALSE(ok);
  EXPECT_EQ(TextoParaOrdinal(ok, "Ção", textos), 1);
  EXPECT_TRUE(ok);
}

TEST(ConversaoEnum, OrdinalParaTextoNeverReadsPastTheArray) {
  const std::vector<std::string> textos{"S", "N"};
  EXPECT_EQ(OrdinalParaTexto(1, textos), "N");
  EXPECT_EQ(OrdinalParaTexto(2, textos), "");
  EXPECT_EQ(OrdinalParaTexto(-1, textos), "");
  // An enum value is taken by its ordinal: tsDois is 1 and gives "N", while tsSemCodigo is 2, just
  // past the two texts, and gives an empty text.
  EXPECT_EQ(OrdinalParaTexto(tpTeste::tsDois, textos), "N");
  EXPECT_EQ(OrdinalParaTexto(tpTeste::tsSemCodigo, textos), "");
}

TEST(ConversaoEnum, TextoParaValorTakesTheLastMatchOrTheFirstValue) {
  const std::array textos{"A"sv, "B"sv, "a"sv};
  const std::array valores{7, 8, 9};
  bool ok = false;
  // "A" matches indexes 0 and 2 and the later one wins, hence 9. TextoParaOrdinal does the
  // opposite and keeps the first match.
  EXPECT_EQ(TextoParaValor(ok, "A", textos, valores), 9);
  EXPECT_TRUE(ok);
  EXPECT_EQ(TextoParaValor(ok, "b", textos, valores), 8);
  EXPECT_TRUE(ok);
  EXPECT_EQ(TextoParaValor(ok, "C", textos, valores), 7);
  EXPECT_FALSE(ok);
  EXPECT_EQ(TextoParaValor(ok, "A", textos, std::vector<int>{}), 0);
  EXPECT_FALSE(ok);
  // A text with no value beside it is not a match.
  EXPECT_EQ(TextoParaValor(ok, "B", textos, std::array{5}), 5);
  EXPECT_FALSE(ok);
}

TEST(ConversaoEnum, ValorParaTextoTakesTheLastEqualValueOrNothing) {
  const std::array textos{"x"sv, "y"sv, "z"sv};
  EXPECT_EQ(ValorParaTexto(2, textos, std::array{1, 2, 2}), "z");
  EXPECT_EQ(ValorParaTexto(3, textos, std::array{1, 2, 2}), "");
  // The value 4 is found at index 3, but there are only three texts, so the result is empty.
  EXPECT_EQ(ValorParaTexto(4, textos, std::array{1, 2, 3, 4}), "");
}

TEST(ConversaoEnum, RowTablesConvertEitherColumnBothWays) {
  bool ok = false;
  EXPECT_EQ(TextoParaValor(ok, "TRES", Duplas, &TLinhaDupla::nome), 30);
  EXPECT_TRUE(ok);
  EXPECT_EQ(TextoParaValor(ok, "2", Duplas), 20);
  EXPECT_TRUE(ok);
  // The second row has SemCodigo as its name, and an empty text must not match it. The result
  // falls back to the first row's 10.
  EXPECT_EQ(TextoParaValor(ok, "", Duplas, &TLinhaDupla::nome), 10);
  EXPECT_FALSE(ok);
  EXPECT_EQ(ValorParaTexto(30, Duplas, &TLinhaDupla::nome), "tres");
  EXPECT_EQ(ValorParaTexto(20, Duplas, &TLinhaDupla::nome), "");
  EXPECT_EQ(ValorParaTexto(40, Duplas), "");
}

TEST(ConversaoEnum, DeclaredTableGivesBothNamedConversions) {
  bool ok = false;
  EXPECT_EQ(tpTesteToStr(tpTeste::tsDois), "AbC");
  EXPECT_EQ(StrTotpTeste(ok, "abc"), tpTeste::tsDois);
  EXPECT_TRUE(ok);
  // No row has the code "2", so the first value comes back with the flag cleared. Callers must
  // look at the flag, not at the value.
  EXPECT_EQ(StrTotpTeste(ok, "2"), tpTeste::tsUm);
  EXPECT_FALSE(ok);
  EXPECT_EQ(ApelidoToStr(tpTeste::tsUm), "1");
  EXPECT_EQ(StrToApelido(ok, "AbC"), tpTeste::tsDois);
  EXPECT_EQ(StrTotpSoLeitura(ok, "B"), tpSoLeitura::slB);
}

TEST(ConversaoEnum, ValueWithoutCodeAndCodePastTheNamesAreMarkedInTheTable) {
  bool ok = true;
  EXPECT_EQ(tpTesteToStr(tpTeste::tsSemCodigo), "");
  EXPECT_EQ(StrTotpTeste(ok, ""), tpTeste::tsUm);
  EXPECT_FALSE(ok);
  EXPECT_EQ(StrTotpTeste(ok, "99"), OrdinalSemNome<tpTeste>(3));
  EXPECT_TRUE(ok);
  EXPECT_EQ(tpTesteToStr(OrdinalSemNome<tpTeste>(3)), "99");
  // The table ends at ordinal 3, so 4 and -1 are both outside it and give an empty text.
  EXPECT_EQ(tpTesteToStr(OrdinalSemNome<tpTeste>(4)), "");
  EXPECT_EQ(tpTesteToStr(OrdinalSemNome<tpTeste>(-1)), "");
}

TEST(ConversaoEnum, DeclaredEnumKeepsItsValueNames) {
  // Counts the declared names only. The extra "99" row in the code table does not raise it to 4.
  static_assert(QuantidadeDeValores<tpTeste> == 3);
  EXPECT_EQ(NomeDoValor(tpTeste::tsUm), "tsUm");
  EXPECT_EQ(NomeDoValor(tpTeste::tsSemCodigo), "tsSemCodigo");
  EXPECT_EQ(NomeDoValor(OrdinalSemNome<tpTeste>(3)), "");
  EXPECT_EQ(NomeDoValor(OrdinalSemNome<tpTeste>(-1)), "");
}

} // namespace
