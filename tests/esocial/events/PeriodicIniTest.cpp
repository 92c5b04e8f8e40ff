// Reading payroll events from INI text where the numbering of list sections matters.

#include "esocial/events/pcesPeriodicos.h"
#include "support/TestEnv.h"
#include "support/eSocialTestOwner.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

// Loads payroll events from INI text and checks which list items and optional groups the reader
// creates. The first test extends a fixture file from the source tree, and the others build short
// texts in place. Each successful load appends an event to the group, so a test that loads again
// reads the new event at a later index. The last test skips INI: it fills the lists directly,
// saves them and checks the file names.
std::string Fixture(const std::string& nome) {
  return testenv::readFile(std::filesystem::path(VARNELO_SOURCE_DIR) / "tests/fixtures/esocial" /
                           nome);
}

// Builds one vacation section of payment 03. The vacation's own number follows, so "2" gives
// [detPgtoFer032] and "10" gives [detPgtoFer0310].
std::string Ferias(const std::string& numero) {
  return "[detPgtoFer03" + numero + "]\r\ncodCateg=101\r\ndtIniGoz=02/07/2018\r\nqtDias=1\r\n" +
         "vrLiq=10\r\n";
}

} // namespace

TEST(PeriodicIniTest, AListEndsAtTheWidthOfItsNumbers) {
  // One-digit vacation numbers hold nine; a tenth section cannot be one of them.
  std::string ini = Fixture("S1210-completo.ini");
  // Starts at 2 because the fixture supplies the first vacation: one plus these eight makes nine.
  for (int j = 2; j <= 9; ++j)
    ini += Ferias(std::to_string(j));
  ini += Ferias("10");
  testenv::TeSocialTestOwner owner;
  TPeriodicos grupo(owner);
  ASSERT_TRUE(grupo.LoadFromIni(ini));
  const TEvtPgtos& e = grupo.S1210[0].evtPgtos();
  // Index 2 is payment 03. Nine is above the layout limit of five used in the writer tests, so
  // reading does not cut the list there.
  EXPECT_EQ(e.IdeBenef.InfoPgto[2].detPgtoFer().Count(), 9u);
}

TEST(PeriodicIniTest, AListWhoseFirstSectionIsMissingOrEndedIsEmpty) {
  testenv::TeSocialTestOwner owner;
  TPeriodicos grupo(owner);
  const std::string cabecalho = "[evtBenPrRP]\r\n[ideEmpregador]\r\nnrInsc=11222333000181\r\n";
  for (const char* primeira :
       {"", "[dmDev01]\r\nnrBenefic=FIM\r\n", "[dmDev01]\r\nnrBenefic=\r\n"}) {
    // The second section is valid in all three cases, so a reader that skipped a bad first one
    // would count 1.
    ASSERT_TRUE(grupo.LoadFromIni(cabecalho + primeira + "[dmDev02]\r\nnrBenefic=B2\r\n"));
    EXPECT_EQ(grupo.S1207[grupo.S1207.Count() - 1].evtBenPrRP().dmDev.Count(), 0u) << primeira;
  }
}

TEST(PeriodicIniTest, GroupsAreCreatedOnlyWhenOneOfTheirKeysOrItemsIsFound) {
  testenv::TeSocialTestOwner owner;
  TPeriodicos grupo(owner);
  const std::string base = "[evtRemun]\r\n[ideEmpregador]\r\nnrInsc=11222333000181\r\n"
                           "[ideTrabalhador]\r\ncpfTrab=11144477735\r\n[dmDev01]\r\nideDmDev=A\r\n";
  ASSERT_TRUE(
      grupo.LoadFromIni(base + "[infoMV]\r\nindMV=\r\n[ideEstabLot01001]\r\nnrInsc=FIM\r\n"));
  const TEvtRemun& vazio = grupo.S1200[0].evtRemun();
  EXPECT_FALSE(vazio.ideTrabalhador.infoMVInst());
  EXPECT_FALSE(vazio.ideTrabalhador.infoComplemInst());
  EXPECT_FALSE(vazio.ideTrabalhador.procJudTrabInst());
  EXPECT_FALSE(vazio.dmDev[0].infoPerApurInst());
  EXPECT_FALSE(vazio.dmDev[0].infoPerAntInst());

  // A succession without the worker's complement creates the complement that holds it.
  ASSERT_TRUE(grupo.LoadFromIni(base + "[sucessaoVinc]\r\ncnpjEmpregAnt=44555666000130\r\n"));
  const TEvtRemun& suc = grupo.S1200[1].evtRemun();
  ASSERT_TRUE(suc.ideTrabalhador.infoComplemInst());
  EXPECT_TRUE(suc.ideTrabalhador.infoComplem().nmTrab.empty());
  EXPECT_TRUE(suc.ideTrabalhador.infoComplem().sucessaoVincInst());
  // The load has already generated the XML, so GerarXML is not called here.
  EXPECT_NE(suc.Gerador().ArquivoFormatoXML().find("<infoComplem><nmTrab/><dtNascto/>"),
            std::string::npos);
}

TEST(PeriodicosTest, SavesInTheLayoutOrderWithTheIndexOfEachList) {
  testenv::TempDir dir;
  testenv::TeSocialTestOwner owner;
  owner.pastaEventos = dir.path() / "eventos";
  TPeriodicos grupo(owner);
  // S-1210 is added first on purpose: the saved order must come from the layout, not from the
  // order of these calls.
  grupo.S1210.Add().evtPgtos().IdeEmpregador.NrInsc = "11222333000181";
  grupo.S1200.Add().evtRemun().ideEmpregador.NrInsc = "11222333000181";
  grupo.S1200.Add().evtRemun().ideEmpregador.NrInsc = "11222333000181";
  grupo.S1207.Add().evtBenPrRP().ideEmpregador.NrInsc = "11222333000181";
  grupo.S1202.Add().evtRmnRPPS().ideEmpregador.NrInsc = "11222333000181";
  EXPECT_EQ(grupo.Count(), 5u);

  grupo.GerarXMLs();
  grupo.SaveToFiles();
  // The last number is the position within the event's own list, so it starts again at 0 for each
  // type.
  const char* const esperados[] = {"-S-1200-0", "-S-1200-1", "-S-1202-0", "-S-1207-0", "-S-1210-0"};
  ASSERT_EQ(owner.gerados.Count(), 5u);
  for (std::size_t i = 0; i < 5; ++i) {
    const std::string& nome = owner.gerados[i].PathNome;
    EXPECT_TRUE(nome.ends_with(esperados[i])) << nome;
    EXPECT_TRUE(std::filesystem::exists(nome + ".xml")) << nome;
  }
  grupo.Clear();
  EXPECT_EQ(grupo.Count(), 0u);
}
