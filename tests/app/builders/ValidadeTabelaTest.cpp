// What a table event sent again posts, from the period eSocial holds and the row's: each post
// names a held period, and a later start keeps the months before it.

#include "app/builders/uValidadeTabela.h"

#include <gtest/gtest.h>

namespace {

// A post written "A 2018-01| > 2018-01|2018-12" (alteration of the period, new validity) or
// "I 2019-01|" (inclusion).
std::string Escrita(const TPostagemDeValidade& p) {
  // The key is the start and end joined by "|", with nothing after the bar when the period is
  // open.
  std::string s = (p.inclusao ? "I " : "A ") + ChaveDeValidade(p.ide);
  // A new validity is present only when the alteration moves the period; a change of data alone
  // leaves it unset.
  if (p.nova)
    s += " > " + ChaveDeValidade(*p.nova);
  return s;
}

TEST(ValidadeTabela, PostsFromTheHeldPeriodAndTheRows) {
  // When the row starts later, the held period is cut at the month before that start: 2018-01
  // onwards against a row from 2019-01 closes at 2018-12, then 2019-01 is included. A held period
  // already closed by then, such as 2018-01 to 2018-12, needs no alteration.
  const struct {
    const char* caso;
    TValidade mantida, linha;
    // The order counts: until the alteration closes it, an open held period still covers the
    // months of the inclusion that follows.
    std::vector<std::string> postagens;
  } casos[] = {
      {"data changed, start kept", {"2018-01", ""}, {"2018-01", ""}, {"A 2018-01|"}},
      {"start later: the held period closes, the new one is included",
       {"2018-01", ""},
       {"2019-01", ""},
       {"A 2018-01| > 2018-01|2018-12", "I 2019-01|"}},
      {"start later in the year",
       {"2018-01", ""},
       {"2018-07", ""},
       {"A 2018-01| > 2018-01|2018-06", "I 2018-07|"}},
      {"start later, the row ends too",
       {"2018-01", ""},
       {"2019-01", "2019-06"},
       {"A 2018-01| > 2018-01|2018-12", "I 2019-01|2019-06"}},
      {"start later than a held period that ends after it",
       {"2018-01", "2019-12"},
       {"2019-03", ""},
       {"A 2018-01|2019-12 > 2018-01|2019-02", "I 2019-03|"}},
      {"the held period closed already: only the inclusion",
       {"2018-01", "2018-12"},
       {"2019-01", ""},
       {"I 2019-01|"}},
      {"the row's end filled closes the held period",
       {"2018-01", ""},
       {"2018-01", "2019-06"},
       {"A 2018-01| > 2018-01|2019-06"}},
      {"the row's end cleared reopens it",
       {"2018-01", "2019-06"},
       {"2018-01", ""},
       {"A 2018-01|2019-06 > 2018-01|"}},
      {"start earlier", {"2019-01", ""}, {"2018-01", ""}, {"A 2019-01| > 2018-01|"}},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    std::vector<std::string> escritas;
    for (const TPostagemDeValidade& p : PostagensDaValidade(c.mantida, c.linha))
      escritas.push_back(Escrita(p));
    // Comparing the whole list also catches a missing, extra or swapped post.
    EXPECT_EQ(escritas, c.postagens);
  }
}

TEST(ValidadeTabela, TheMonthBefore) {
  // January steps back into December of the year before.
  EXPECT_EQ(MesAnterior("2019-01"), "2018-12");
  EXPECT_EQ(MesAnterior("2019-10"), "2019-09");
  // A month without its two digits gives an empty text, not a guessed month.
  EXPECT_EQ(MesAnterior("2019-1"), "");
}

// The window names the months each post changes.
TEST(ValidadeTabela, TheWindowSaysWhichMonthsChange) {
  // An open period is worded "em diante" and a closed one "de ... a ...".
  EXPECT_EQ(TextoDasPostagens(PostagensDaValidade({"2018-01", ""}, {"2019-01", ""})),
            "eSocial: altera o período de 2018-01 em diante, que passa a ser de 2018-01 a "
            "2018-12; depois inclui o período de 2019-01 em diante.");
  // An earlier start adds the months gained, from the new start up to the month before the old
  // one: 2019-01 moved to 2018-01 gains 2018-01 to 2018-12.
  EXPECT_EQ(TextoDasPostagens(PostagensDaValidade({"2019-01", ""}, {"2018-01", ""})),
            "eSocial: altera o período de 2019-01 em diante, que passa a ser de 2018-01 em "
            "diante (os meses de 2018-01 a 2018-12 passam a ter estes dados).");
  EXPECT_EQ(TextoDasPostagens(PostagensDaValidade({"2018-01", ""}, {"2018-01", ""})),
            "eSocial: altera o período de 2018-01 em diante.");
}

} // namespace
