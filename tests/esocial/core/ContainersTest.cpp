// The event containers: saving in list order, loading only the events a container holds, and
// dropping an event whose reading failed.

#include "EventProbe.h"

#include "esocial/core/pcesIniciais.h"
#include "esocial/core/pcesTabelas.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <filesystem>

using testenv::TeSocialTestOwner;

namespace {

// Members are built in this order and destroyed in reverse: owner must come before the two
// containers, which are constructed with it.
class ContainersTest : public ::testing::Test {
protected:
  testenv::TempDir dir;
  TeSocialTestOwner owner;
  TIniciais iniciais{owner};
  TTabelas tabelas{owner};

  // Sends the saved files below the temporary folder, one for each test.
  void SetUp() override { owner.pastaEventos = dir.path() / "eventos"; }

  // Sets the sequence number of any event, and the employer's registration only on table events,
  // the kind that has ideEmpregador here.
  static void Preenche(TeSocialEvento& e, int seq) {
    e.Sequencial = seq;
    if (auto* tabela = dynamic_cast<TeSocialEventoTabela*>(&e))
      tabela->ideEmpregador.NrInsc = "11222333000181";
  }
};

const char* const kXmlS1005 =
    "<eSocial xmlns=\"http://www.esocial.gov.br/schema/evt/evtTabEstab/v02_04_02\">"
    "<evtTabEstab Id=\"ID1112223330000002018070109050300001\"></evtTabEstab></eSocial>";

} // namespace

// The count covers both calls together: generating and saving with no events still make exactly
// one request for the folder.
TEST_F(ContainersTest, EmptyContainersDoNothingButStillAskForTheFolder) {
  EXPECT_EQ(iniciais.Count(), 0u);
  EXPECT_EQ(tabelas.Count(), 0u);
  iniciais.GerarXMLs();
  iniciais.SaveToFiles();
  EXPECT_EQ(owner.pedidosDePasta, 1);
  EXPECT_EQ(owner.gerados.Count(), 0u);
}

// The events are added as S-1005, S-1000, S-1005, but S-1000 must be saved first: the container's
// order of lists decides, not the order of adding. The index in the file name restarts at 0 in
// each list.
TEST_F(ContainersTest, SavesInListOrderWithTheIndexOfEachList) {
  Preenche(iniciais.S1005.Add().evtTabEstab(), 2);
  Preenche(iniciais.S1000.Add().evtInfoEmpregador(), 1);
  Preenche(iniciais.S1005.Add().evtTabEstab(), 3);
  EXPECT_EQ(iniciais.Count(), 3u);
  EXPECT_EQ(iniciais.S1005[1].TipoEvento(), TTipoEvento::teS1005);

  iniciais.GerarXMLs();
  iniciais.SaveToFiles();

  const std::string pasta = owner.pastaEventos.string() + "/";
  const std::pair<TeSocialEvento*, std::string> esperados[] = {
      {&iniciais.S1000[0].Evento(), "-S-1000-0"},
      {&iniciais.S1005[0].Evento(), "-S-1005-0"},
      {&iniciais.S1005[1].Evento(), "-S-1005-1"},
  };
  ASSERT_EQ(owner.gerados.Count(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    const TeSocialEvento& e = *esperados[i].first;
    const TGeradosCollectionItem& g = owner.gerados[i];
    // The name is the Id without its leading "ID", then the event code and the index. PathNome
    // carries no extension, while the file on disk ends in ".xml".
    EXPECT_EQ(g.PathNome, pasta + e.Id.substr(2) + esperados[i].second);
    EXPECT_EQ(g.TipoEvento, e.TipoEvento());
    EXPECT_EQ(g.XML, e.XML());
    EXPECT_TRUE(std::filesystem::exists(g.PathNome + ".xml")) << g.PathNome;
  }
  // An Id has 36 characters and the last five, from position 31, are the sequence number.
  // Sequencial 1 gives "00001", although this event was added second.
  EXPECT_EQ(iniciais.S1000[0].evtInfoEmpregador().Id.substr(31), "00001");
}

// Each text goes to both containers, and the result of a load must agree with the change in that
// container's count.
TEST_F(ContainersTest, LoadFromStringAddsOnlyEventsTheContainerHolds) {
  struct Caso {
    const char* texto;
    bool iniciaisAdd;
    bool tabelasAdd;
  };
  const Caso casos[] = {
      {"<eSocial><evtDesconhecido Id=\"x\"/></eSocial>", false, false},
      {"<eSocial><evtTabAmbiente Id=\"x\"/></eSocial>", false, true},
      {kXmlS1005, true, false},
  };
  for (const Caso& c : casos) {
    // Events from earlier cases stay in the containers, so each case is measured from the counts
    // before it.
    const std::size_t antes = iniciais.Count();
    const std::size_t antesTabelas = tabelas.Count();
    EXPECT_EQ(iniciais.LoadFromString(c.texto), c.iniciaisAdd) << c.texto;
    EXPECT_EQ(iniciais.Count(), antes + (c.iniciaisAdd ? 1 : 0));
    EXPECT_EQ(tabelas.LoadFromString(c.texto), c.tabelasAdd) << c.texto;
    EXPECT_EQ(tabelas.Count(), antesTabelas + (c.tabelasAdd ? 1 : 0));
  }
  ASSERT_EQ(tabelas.S1060.Count(), 1u);
  tabelas.SaveToFiles();
  // Nothing was saved earlier in this test, so the S-1060 event is the first generated item.
  EXPECT_NE(owner.gerados[0].PathNome.find("-S-1060-0"), std::string::npos);
  ASSERT_EQ(iniciais.S1005.Count(), 1u);
  // The Id comes from the XML text, not from a newly generated one.
  EXPECT_EQ(iniciais.S1005[0].Evento().Id, "ID1112223330000002018070109050300001");
  // A call that adds nothing says so, even with earlier events in the container.
  EXPECT_FALSE(iniciais.LoadFromString("<eSocial/>"));
}

TEST_F(ContainersTest, AnEventWhoseReadingFailsIsRemoved) {
  // Makes the validation fail during the load. The exception must reach the caller, and the event
  // must not stay behind half read.
  owner.fake.validacaoOk = false;
  EXPECT_THROW(iniciais.LoadFromString(kXmlS1005), EZEVeeSocialException);
  EXPECT_EQ(iniciais.Count(), 0u);

  owner.fake.validacaoOk = true;
  // Text without a known section is no error: the call returns false, throws nothing and leaves
  // the container empty.
  EXPECT_FALSE(iniciais.LoadFromIni("[semEvento]\nchave=1\n"));
  EXPECT_EQ(iniciais.Count(), 0u);
}
