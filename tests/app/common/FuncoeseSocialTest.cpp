// The application's small helpers: the password scrambler over every cp1252 character, the
// blank test, and the number, text, date and folder helpers.

#include "app/common/eFuncoeseSocial.h"

#include "platform/CodePage.h"
#include "platform/FormatSettings.h"
#include "platform/Utf8.h"

#include <algorithm>

#include <gtest/gtest.h>

namespace {

// Checks the application's text, period, number, date and folder helpers against fixed expected
// values. The scrambler tests come first: cripto_e adds a key letter to each character's cp1252
// code and cripto_d takes it away, and the copy of the key here lets the sums be checked letter by
// letter. The period tests then hold PeriodoPostado, PeriodoAnual, AnoDoPeriodo and ChaveDoPeriodo
// to one reading of the same typed text. The last test changes the process-wide format settings
// and has to put them back.
constexpr std::string_view kChave = "QwpeLmvaRsykZugiBxfoHjdnEtclVrkaWsgmPyubNqhzKdleFo";

TEST(Cripto, AddsTheKeyLetterToTheCp1252Code) {
  // "A" (65) + "Q" (81) = 146, the right single quote of cp1252.
  EXPECT_EQ(cripto_e("A"), "\u2019");
  EXPECT_EQ(cripto_d("\u2019"), "A");
  EXPECT_EQ(cripto_e(""), "");
}

TEST(Cripto, UsesTheFirstKeyLetterOnceThenTheOther49InTurn) {
  // 102 characters take the first letter once, the other 49 twice, and then three more, so the
  // return to the second letter is seen two times.
  const std::string texto(102, '!');
  // Some sums land on bytes cp1252 leaves unassigned, such as 33 + 108 ("l") = 141, so the
  // conversions must carry those through unchanged.
  const std::string bytes = platform::Utf8ToCp1252(cripto_e(texto));
  ASSERT_EQ(bytes.size(), texto.size());
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    // Positions count from 1: i = 49 uses letter 50 and i = 50 goes back to letter 2, not to
    // letter 1.
    const std::size_t posicao = i == 0 ? 1 : 2 + (i - 1) % 49;
    // Without the cast, bytes above 127 would be negative wherever char is signed.
    EXPECT_EQ(static_cast<unsigned char>(bytes[i]) - '!',
              static_cast<unsigned char>(kChave[posicao - 1]))
        << "character " << i;
  }
}

TEST(Cripto, RoundTripsEveryCp1252Character) {
  std::string todos;
  // The high codes overflow a byte once the key is added (255 + 81 = 336) and must still come
  // back. Control codes below 0x20 and 0x7F are not covered.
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

// A period is kept and compared as posted, whichever form the clerk typed: a month in either
// form is that month, a year (a 13th-salary statement) only that year; a text of no form has
// neither.
TEST(PeriodoPostado, TakesTheTwoMonthFormsAndTheYearAndNothingElse) {
  struct Caso {
    const char* digitado;
    const char* mes;
    const char* ano;
    int anoDoPeriodo;
  };
  for (const Caso& c :
       {Caso{"2018-07", "2018-07", "", 2018}, Caso{"07/2018", "2018-07", "", 2018},
        Caso{" 12/2019 ", "2019-12", "", 2019}, Caso{"2018", "", "2018", 2018},
        Caso{" 2019 ", "", "2019", 2019}, Caso{"13/2018", "", "", 0}, Caso{"2018-00", "", "", 0},
        Caso{"7/2018", "", "", 0}, Caso{"2018/07", "", "", 0}, Caso{"072018", "", "", 0},
        Caso{"2018-7", "", "", 0}, Caso{"ab/2018", "", "", 0}, Caso{"201", "", "", 0},
        Caso{"20189", "", "", 0}, Caso{"", "", "", 0}, Caso{"-", "", "", 0}}) {
    EXPECT_EQ(PeriodoPostado(c.digitado), c.mes) << c.digitado;
    EXPECT_EQ(PeriodoAnual(c.digitado), c.ano) << c.digitado;
    EXPECT_EQ(AnoDoPeriodo(c.digitado), c.anoDoPeriodo) << c.digitado;
    // A text of no known form keeps its trimmed self as key, so "13/2018" still matches another
    // "13/2018".
    const std::string chave = *c.mes ? c.mes : *c.ano ? c.ano : platform::Trim(c.digitado);
    EXPECT_EQ(ChaveDoPeriodo(c.digitado), chave) << c.digitado;
  }
  // The annual statement and December of the same year must not share a key, or one would be taken
  // for the other.
  EXPECT_NE(ChaveDoPeriodo("2018"), ChaveDoPeriodo("2018-12"));
  EXPECT_EQ(ChaveDoPeriodo("12/2018"), ChaveDoPeriodo("2018-12"));
}

// The month to write comes from the payment date in each form a row keeps it; without a date
// that reads, the advice says what the month is instead of guessing one.
TEST(ComoEscreverPagamentoDo13, NamesTheMonthPaidFromTheRowsDate) {
  // A date with an impossible month, such as 20/13/2018, is treated like an empty one.
  const struct {
    const char* data;
    const char* mesPago;
  } casos[] = {{"20/07/2018", "2018-07 em PERAPUR (o mês de DT_PGTO 20/07/2018)"},
               {"2018-12-20", "2018-12 em PERAPUR (o mês de DT_PGTO 2018-12-20)"},
               {"20181220", "2018-12 em PERAPUR (o mês de DT_PGTO 20181220)"},
               {"", "o mês em que foi pago (AAAA-MM) em PERAPUR"},
               {"20/13/2018", "o mês em que foi pago (AAAA-MM) em PERAPUR"}};
  for (const auto& c : casos)
    EXPECT_EQ(ComoEscreverPagamentoDo13(" 18", "2018", c.data),
              std::string("O pagamento da linha 18 do ES1210 tem o período 2018, um ano: o S-1210 "
                          "é mensal, e um pagamento do 13º salário vai no S-1210 do mês em que foi "
                          "pago, com o ano como período de referência. Para enviá-lo, escreva "
                          "nessa linha ") +
                  c.mesPago + ", 1 em INDAPUR e 2018 em PER_REF.")
        << c.data;
}

TEST(FormataNumero, UsesTheProgramsSeparatorsAndDecimals) {
  EXPECT_EQ(FormataNumero(2, 1234.5), "1.234,50");
  EXPECT_EQ(FormataNumero(0, 1234567.4), "1.234.567");
  // The first argument is not a plain count of decimals: 2 and 0 give that many, but 7 gives
  // eight.
  EXPECT_EQ(FormataNumero(7, 1.5), "1,50000000");
}

TEST(FuncoeseSocial, TextAndNumberHelpers) {
  struct Caso {
    std::string obtido, esperado;
  };
  // Positions start at 1 and lengths count characters, not bytes. Maiusculas changes unaccented
  // letters alone and stops at a NUL. ZerosEsquerda pads before the minus sign and never cuts a
  // number that is too wide. The double 2.675 lies just below its decimal value, so "002.68" needs
  // rounding on the decimal digits.
  const Caso casos[] = {
      {Esquerda("Ipê Amarelo", 3), "Ipê"},
      {Esquerda("abc", 5), "abc"},
      {Esquerda("abc", 0), ""},
      {Direita("Ipê", 2), "pê"},
      {Direita("abc", 5), "abc"},
      {Copia("São Paulo", 2, 3), "ão "},
      {Copia("abc", 0, 2), "ab"},
      {Copia("abc", 3, 9), "c"},
      {Copia("abc", 2, 0), ""},
      {Maiusculas("ação çã"), "AçãO çã"},
      {Maiusculas(std::string("ab\0cd", 5)), "AB"},
      {Espacos(3), "   "},
      {Espacos(0), ""},
      {ZerosEsquerda(5, 2, 3.5), "03.50"},
      {ZerosEsquerda(3, 0, -7), "0-7"},
      {ZerosEsquerda(2, 0, 1234), "1234"},
      {ZerosEsquerda(6, 2, 2.675), "002.68"},
      {EspacosEsquerda(6, 1, 3.25), "   3.3"},
      {TiraAcentos("Conceição µ€ ÁÃÇ ü"), "Conceicao AC AAC u"},
      {TiraAcentos("abc-123"), "abc-123"},
      {TiraPontuacao("12.345.678/0001-95"), "12345678000195"},
      {TiraPontuacao("a b:c,d"), "abcd"},
  };
  for (std::size_t i = 0; i < std::size(casos); ++i)
    EXPECT_EQ(casos[i].obtido, casos[i].esperado) << "case " << i;
  EXPECT_EQ(Tamanho("ação"), 4);
  // The literal is split because "a" is a hex digit and would otherwise be read as part of the
  // escape.
  EXPECT_EQ(CodigoPrimeiroByte("\xE7"
                               "a"),
            0xE7);
  EXPECT_EQ(CodigoPrimeiroByte(""), 0);
}

TEST(FuncoeseSocial, DatesFoldersAndVersion) {
  using platform::EncodeDate;
  EXPECT_EQ(UltimoDiaMes(EncodeDate(2024, 2, 10)), EncodeDate(2024, 2, 29));
  // Half a day is noon: the time is dropped, and the last day of a month stays itself.
  EXPECT_EQ(UltimoDiaMes(EncodeDate(2018, 12, 31) + 0.5), EncodeDate(2018, 12, 31));
  EXPECT_TRUE(ExistePasta("/tmp"));
  // This path exists but is a file, so existence alone is not enough.
  EXPECT_FALSE(ExistePasta("/proc/version"));
  EXPECT_FALSE(ExistePasta("/nao/existe"));
  // Four numbers; the window keeps the first four characters.
  const std::string versao = VersaoExe();
  EXPECT_EQ(std::count(versao.begin(), versao.end(), '.'), 3) << versao;

  // The settings are shared by the whole process, so they are saved here and restored at the end.
  // The checks in between are EXPECT, not ASSERT, so a failure still reaches the restore.
  const platform::TFormatSettings antes = platform::FormatSettings();
  platform::TFormatSettings outro = antes;
  outro.DecimalSeparator = '.';
  outro.ShortDateFormat = "yyyy-mm-dd";
  platform::SetFormatSettings(outro);
  AjustaFormatos();
  EXPECT_EQ(platform::DateToStr(EncodeDate(2018, 7, 1)), "01/07/2018");
  EXPECT_EQ(platform::FormatSettings().DecimalSeparator, ',');
  platform::SetFormatSettings(antes);
}

} // namespace
