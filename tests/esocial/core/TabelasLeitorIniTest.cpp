// Reading the table events from INI text: list widths, dates, presence keys and the defaults
// that must not invent data.

#include "EventProbe.h"
#include "TabelasFixture.h"

#include <gtest/gtest.h>

#include <iterator>
#include <utility>

using testenv::TeSocialTestOwner;

namespace {

// Drives LoadFromIni with short INI texts and then looks at the lists, groups and saved events
// that result. GoogleTest builds a new fixture for each test, so every test begins with an empty
// table set. owner must stay declared before tabelas, which is built from it: members are
// constructed in declaration order and destroyed in reverse.
class TabelasLeitorIniTest : public ::testing::Test {
protected:
  TeSocialTestOwner owner;
  TTabelas tabelas{owner};
};

// Builds one section per number from de to ate, both included, each holding the same single key.
// Numbers are padded with zeros up to largura, and longer ones are kept whole: width 2 and 1 to
// 100 gives 01, 02, ... 99, 100.
std::string Secoes(const std::string& nome, int largura, int de, int ate, const std::string& chave,
                   const std::string& valor) {
  std::string s;
  for (int n = de; n <= ate; ++n) {
    std::string numero = std::to_string(n);
    // The subtraction below is unsigned, so without this test number 100 at width 2 would ask for
    // a huge count of zeros instead of none.
    if (static_cast<int>(numero.size()) < largura)
      numero.insert(0, largura - numero.size(), '0');
    s += "[" + nome + numero + "]\n" + chave + "=" + valor + "\n";
  }
  return s;
}

} // namespace

// A list ends at the last number its width can name; a section beyond it is not an item.
TEST_F(TabelasLeitorIniTest, NumberedListsEndAtTheirWidth) {
  // Section 100 has three digits where the width is two, so 99 items are expected from 100
  // sections.
  ASSERT_TRUE(tabelas.LoadFromIni("[evtTabHorTur]\n" +
                                  Secoes("horarioIntervalo", 2, 1, 100, "tpInterv", "2")));
  const TEvtTabHorTur& h = tabelas.S1050[0].EvtTabHorContratual();
  EXPECT_EQ(h.InfoHorContratual.dadosHorContratual().horarioIntervalo.Count(), 99u);
  // The item beyond the width was never read, so the list holds just its maximum and must raise no
  // limit alert.
  for (const std::string& alerta : AlertasDe(h))
    EXPECT_EQ(alerta.find("Número de ocorrências"), std::string::npos) << alerta;

  // The same at width 3: sections 001 to 999 are items and 1000 is not.
  ASSERT_TRUE(tabelas.LoadFromIni("[evtTabAmbiente]\n" +
                                  Secoes("fatorRisco", 3, 1, 1000, "codFatRis", "09.01.001")));
  const TEvtTabAmbiente& a = tabelas.S1060[0].EvtTabAmbiente();
  EXPECT_EQ(a.infoAmbiente.dadosAmbiente().fatorRisco.Count(), 999u);
  EXPECT_EQ(Ocorrencias(SaidaXml(a), "<fatorRisco>"), 999u);
}

TEST_F(TabelasLeitorIniTest, DatesMustExist) {
  // The flag tells whether the load must succeed. 29/02 passes in the leap year 2020 but not in
  // 2019, year-first text is refused, and "0" is accepted.
  const std::pair<const char*, bool> casos[] = {
      {"31/02/2018", false}, {"29/02/2019", false}, {"00/01/2018", false}, {"15/13/2018", false},
      {"2018-02-28", false}, {"28/02/2018", true},  {"29/02/2020", true},  {"0", true},
  };
  for (const auto& [data, valida] : casos) {
    const std::string texto =
        std::string("[evtTabProcesso]\n[infoSusp01]\ncodSusp=1\ndtDecisao=") + data + "\n";
    // A fresh table set per date, so the count of 0 after an error speaks for that load alone.
    TTabelas t(owner);
    if (valida) {
      EXPECT_TRUE(t.LoadFromIni(texto)) << data;
    } else {
      EXPECT_THROW(t.LoadFromIni(texto), std::invalid_argument) << data;
      // A load that throws must leave no partly read event in the lists.
      EXPECT_EQ(t.Count(), 0u) << data;
    }
  }
}

TEST_F(TabelasLeitorIniTest, OptionalGroupsNeedTheirPresenceKey) {
  // The group has a section and a value but lacks its presence key, so the value must be dropped.
  ASSERT_TRUE(tabelas.LoadFromIni("[evtTabLotacao]\n[dadosLotacao]\ntpLotacao=01\n"
                                  "[infoEmprParcial]\nnrInscContrat=11222333000181\n"));
  EXPECT_TRUE(tabelas.S1020[0]
                  .EvtTabLotacao()
                  .infoLotacao.dadosLotacao()
                  .infoEmprParcial.NrInscContrat.empty());

  ASSERT_TRUE(tabelas.LoadFromIni("[evtTabCargo]\n[cargoPublico]\ndedicExcl=N\n"
                                  "[leiCargo]\nnrLei=123\ndtLei=01/01/2010\n"));
  EXPECT_FALSE(tabelas.S1030[0].EvtTabCargo().InfoCargo.DadosCargo().cargoPublicInst());

  ASSERT_TRUE(tabelas.LoadFromIni("[evtTabProcesso]\n[dadosProcJud]\ncodMunic=3106200\n"
                                  "[dadosProc]\nobservacao=Lida\n"));
  // as_const makes the look go through const accessors.
  const TDadosProc& d = std::as_const(tabelas.S1070[0].EvtTabProcesso()).InfoProcesso.dadosProc();
  EXPECT_FALSE(d.dadosProcJudInst());
  // Shows that dadosProc itself was read, so the missing court data is not due to a skipped
  // parent.
  EXPECT_EQ(d.observacao, "Lida");
}

// An occupation code nobody gave stays empty instead of becoming "1".
TEST_F(TabelasLeitorIniTest, MissingOccupationCodeStaysEmpty) {
  ASSERT_TRUE(tabelas.LoadFromIni("[evtTabCargo]\n[dadosCargo]\nnmCargo=Analista\n"));
  ASSERT_TRUE(tabelas.LoadFromIni("[evtTabFuncao]\n[dadosFuncao]\ndscFuncao=Chefe\n"));
  EXPECT_EQ(tabelas.S1030[0].EvtTabCargo().InfoCargo.DadosCargo().codCBO, "");
  EXPECT_EQ(tabelas.S1040[0].EvtTabFuncao().InfoFuncao.DadosFuncao().codCBO, "");
}

// The text also offers data, a process and a new validity; with the exclusao operation their
// sections must create no groups.
TEST_F(TabelasLeitorIniTest, ExclusionReadsOnlyTheIdentification) {
  ASSERT_TRUE(
      tabelas.LoadFromIni("[evtTabRubrica]\nModoLancamento=exclusao\n"
                          "[ideRubrica]\ncodRubr=SAL001\n[dadosRubrica]\ndscRubr=X\n"
                          "[ideProcessoCP01]\ntpProc=1\n[novaValidade]\niniValid=2019-01\n"));
  const TInfoRubrica& info = tabelas.S1010[0].EvtTabRubrica().InfoRubrica;
  EXPECT_EQ(info.ideRubrica.CodRubr, "SAL001");
  EXPECT_FALSE(info.dadosRubricaInst());
  EXPECT_FALSE(info.novaValidadInst());
}

// Read in reverse order, the events are still written and saved in the order of the lists.
TEST_F(TabelasLeitorIniTest, EachTypeGoesToItsOwnListInTheTablesOrder) {
  // Loads accumulate: each call adds one event to the same table set.
  for (auto t = std::rbegin(kTiposTabela); t != std::rend(kTiposTabela); ++t) {
    const std::string raiz = TTipoEventoToNomeEvento(*t);
    ASSERT_TRUE(tabelas.LoadFromIni("[" + raiz + "]\nModoLancamento=exclusao\n")) << raiz;
  }
  // A root section that is no table event gives false, and the count below stays at nine.
  EXPECT_FALSE(tabelas.LoadFromIni("[evtInfoEmpregador]\n"));
  ASSERT_EQ(tabelas.Count(), 9u);

  tabelas.SaveToFiles();
  ASSERT_EQ(owner.gerados.Count(), 9u);
  for (std::size_t i = 0; i < 9; ++i) {
    EXPECT_EQ(owner.gerados[i].TipoEvento, kTiposTabela[i]);
    EXPECT_TRUE(owner.gerados[i].PathNome.ends_with(TTipoEventoToStr(kTiposTabela[i]) + "-0"));
  }
}
