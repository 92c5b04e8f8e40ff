// The key each kind's event is recorded with, read from the event as posted, and which history
// rows a key asked for matches.

#include "app/data/uTiposEvento.h"

#include <gtest/gtest.h>

namespace {

TEST(TiposEvento, TheKeyIsReadFromTheEventAsPosted) {
  const struct {
    int tipoReg;
    const char* xml;
    const char* chave;
  } casos[] = {
      {58, "<evtAltCadastral><dtAlteracao>2018-08-14</dtAlteracao>", "2018-08-14"},
      {62, "<infoAvPrevio><detAvPrevio><dtAvPrv>2018-07-03</dtAvPrv>", "A:2018-07-03"},
      {62, "<cancAvPrevio><dtCancAvPrv>2018-07-10</dtCancAvPrv>", "C:2018-07-10"},
      {64, "<iniAfastamento><dtIniAfast>2018-06-11</dtIniAfast>", "I:2018-06-11"},
      {64,
       "<dtIniAfast>2018-06-11</dtIniAfast><fimAfastamento><dtTermAfast>2018-06-25<"
       "/dtTermAfast>",
       "I:2018-06-11 F:2018-06-25"},
      {72, "<fimAfastamento><dtTermAfast>2018-06-25</dtTermAfast>", "F:2018-06-25"},
      {51, "<vinculo><matricula>MAT8</matricula><infoCeletista><dtAdm>2018-01-02</dtAdm>",
       "M:MAT8 A:2018-01-02"},
      {63, "<ideVinculo><matricula>MAT8</matricula></ideVinculo><dtDeslig>", "M:MAT8"},
      {61, "<infoTSVInicio><dtInicio>2018-03-01</dtInicio>", "2018-03-01"},
      // A table event leaves eSocial holding its new validity when it gives one.
      {49, "<inclusao><ideRubrica><iniValid>2018-01</iniValid></ideRubrica>", "2018-01|"},
      {49,
       "<alteracao><ideRubrica><iniValid>2018-01</iniValid></ideRubrica><novaValidade>"
       "<iniValid>2018-01</iniValid><fimValid>2018-12</fimValid></novaValidade>",
       "2018-01|2018-12"},
      // Keyed by the record or the period alone.
      {52, "<perApur>2018-07</perApur>", ""},
      {78, "<dtAdm>2018-01-02</dtAdm>", ""},
  };
  for (const auto& c : casos)
    EXPECT_EQ(ChaveDoEnviado(c.tipoReg, c.xml), c.chave) << c.xml;
}

TEST(TiposEvento, AKeyMatchesItsOwnEventAndRowsOfAnEarlierVersionAsTheyWere) {
  const struct {
    int tipoReg;
    const char* gravada;
    const char* procurada;
    const char* data;
    bool mesma;
  } casos[] = {
      {58, "2018-07-14", "2018-07-14", "", true},
      {58, "2018-07-14", "2018-08-14", "", false},
      // A change an earlier version recorded went the day its answer came.
      {58, "", "2018-07-14", "2018-07-14", true},
      {58, "", "2018-08-14", "2018-07-14", false},
      {62, "A:2018-07-03", "C:2018-07-10", "", false},
      // The start asked for is any event holding it; the end alone only its own.
      {64, "I:2018-06-11 F:2018-06-25", "I:2018-06-11", "", true},
      {64, "I:2018-06-11", "F:2018-06-25", "", false},
      {64, "F:2018-06-25", "F:2018-06-25", "", true},
      {64, "", "I:2018-06-11", "", true},
      {64, "", "F:2018-06-25", "", false},
      {51, "M:MAT8 A:2018-01-02", "M:MAT8B A:2018-08-01", "", false},
      {51, "", "M:MAT8B A:2018-08-01", "", true},
      // Nothing asked: any row of the record.
      {49, "2018-01|", "", "", true},
  };
  for (const auto& c : casos)
    EXPECT_EQ(MesmaChave(c.tipoReg, c.gravada, c.procurada, c.data), c.mesma)
        << c.tipoReg << " " << c.gravada << " / " << c.procurada;
}

TEST(TiposEvento, OnlyTheS2190HasNoRectification) {
  for (int tipo : {47, 51, 52, 58, 62, 64, 78})
    ASSERT_NE(TipoEvento(tipo), nullptr) << tipo;
  EXPECT_FALSE(TipoEvento(78)->retificavel);
  EXPECT_TRUE(TipoEvento(58)->retificavel);
  EXPECT_EQ(TipoEvento(999), nullptr);
}

} // namespace
