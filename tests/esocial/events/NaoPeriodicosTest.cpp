// The non-periodic group: its lists' order, and loading events from text into it.

#include "WorkerEventFixtures.h"

#include "support/TestEnv.h"
#include "support/eSocialTestOwner.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

using testenv::TeSocialTestOwner;

namespace {

// Exercises the non-periodic group as a whole: generating and saving its lists, and loading events
// from INI or XML text. The tests add events to the lists, call GerarXMLs and then SaveToFiles,
// and read the outcome from the owner, which records the generated files and the requests for a
// folder. Loading is judged by its return value and by the number of events left in the group.
class NaoPeriodicosTest : public ::testing::Test {
protected:
  testenv::TempDir dir;
  TeSocialTestOwner owner;
  TNaoPeriodicos grupo{owner};

  // Points saving at a folder inside the test's temporary directory. It has to run before anything
  // is saved.
  void SetUp() override { owner.pastaEventos = dir.path() / "eventos"; }
};

// The date test below searches this text for dtAdm=01/03/2018, so that key and value must stay as
// they are.
const char* const kIniS2190 = "[evtAdmPrelim]\r\nSequencial=1\r\n"
                              "[ideEmpregador]\r\ntpInsc=1\r\nnrInsc=11222333000181\r\n"
                              "[infoRegPrelim]\r\ncpfTrab=11144477735\r\ndtNascto=02/01/1990\r\n"
                              "dtAdm=01/03/2018\r\n";

} // namespace

TEST_F(NaoPeriodicosTest, EmptyGroupWritesNothingButStillAsksForTheFolder) {
  EXPECT_EQ(grupo.Count(), 0u);
  grupo.GerarXMLs();
  grupo.SaveToFiles();
  EXPECT_EQ(owner.pedidosDePasta, 1);
  EXPECT_EQ(owner.gerados.Count(), 0u);
}

TEST_F(NaoPeriodicosTest, SavesInTheLayoutOrderWithTheIndexOfEachList) {
  // The events are added out of order on purpose: S-2206 comes first here but must be saved last.
  PreencheAltContratualCLT(grupo.S2206.Add().EvtAltContratual());
  PreencheAdmissaoCLT(grupo.S2200.Add().EvtAdmissao());
  PreencheAdmissaoEstatutario(grupo.S2200.Add().EvtAdmissao());
  PreencheAdmPrelim(grupo.S2190.Add().EvtAdmPrelim());
  EXPECT_EQ(grupo.Count(), 4u);

  grupo.GerarXMLs();
  grupo.SaveToFiles();

  ASSERT_EQ(owner.gerados.Count(), 4u);
  const std::pair<TTipoEvento, std::string> esperados[] = {
      {TTipoEvento::teS2190, "-S-2190-0"},
      {TTipoEvento::teS2200, "-S-2200-0"},
      {TTipoEvento::teS2200, "-S-2200-1"},
      {TTipoEvento::teS2206, "-S-2206-0"},
  };
  for (std::size_t i = 0; i < 4; ++i) {
    const TGeradosCollectionItem& g = owner.gerados[i];
    EXPECT_EQ(g.TipoEvento, esperados[i].first) << i;
    // The final number is the position within its own list, so it starts again at 0 for each type:
    // the two admissions get 0 and 1, the contract change 0.
    EXPECT_TRUE(g.PathNome.ends_with(esperados[i].second)) << g.PathNome;
  }
  grupo.Clear();
  EXPECT_EQ(grupo.Count(), 0u);
}

TEST_F(NaoPeriodicosTest, ALoadSaysWhetherThisCallAddedAnEvent) {
  EXPECT_TRUE(grupo.LoadFromIni(kIniS2190));
  ASSERT_EQ(grupo.S2190.Count(), 1u);
  EXPECT_EQ(grupo.S2190[0].EvtAdmPrelim().InfoRegPrelim.cpfTrab, "11144477735");

  // Texts of other groups add nothing here, although the group already holds an event.
  EXPECT_FALSE(grupo.LoadFromIni("[evtTabEstab]\r\n[ideEstab]\r\nnrInsc=1\r\n"));
  EXPECT_FALSE(grupo.LoadFromString(
      "<eSocial xmlns=\"http://www.esocial.gov.br/schema/evt/evtRemun/v02_04_02\">"
      "<evtRemun Id=\"ID1112223330000002018070109050300001\"></evtRemun></eSocial>"));
  EXPECT_EQ(grupo.Count(), 1u);
}

TEST_F(NaoPeriodicosTest, AnEventWhoseReadingFailsIsRemovedAndTheErrorNamesTheKey) {
  std::string ini = kIniS2190;
  // 16 is the length of dtAdm=01/03/2018. The replacement has a valid format but names a day that
  // February does not have.
  ini.replace(ini.find("dtAdm=01/03/2018"), 16, "dtAdm=31/02/2018");
  try {
    grupo.LoadFromIni(ini);
    FAIL() << "a date that does not exist was read";
  } catch (const std::invalid_argument& e) {
    // Only the section and key are looked for, which leaves the rest of the message free to
    // change.
    EXPECT_NE(std::string(e.what()).find("infoRegPrelim.dtAdm"), std::string::npos) << e.what();
  }
  EXPECT_EQ(grupo.Count(), 0u);
}
