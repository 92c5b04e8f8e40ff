// S-1005's writing: the exclusion, the required groups of an empty inclusion, the apprentice and
// disability quota fields and the educational-entity limit.

#include "EventProbe.h"

#include "esocial/core/pcesS1005.h"

#include <gtest/gtest.h>

using testenv::TeSocialTestOwner;

namespace {

// Fills an establishment event in code, generates it through the fixture or on a new event for
// each case, and searches the XML and the alerts. The tests cover the two ends of the content, an
// exclusion that holds only the identification and an inclusion in which nothing was filled, and
// then the fields and lists that depend on a value. The last one checks that writing creates the
// required data group and no optional one.
class S1005Test : public ::testing::Test {
protected:
  TeSocialTestOwner owner;
  TEvtTabEstab evento{owner};

  void SetUp() override {
    evento.ideEmpregador.NrInsc = "11222333000181";
    evento.infoEstab.IdeEstab.nrInsc = "11222333000181";
    evento.infoEstab.IdeEstab.iniValid = "2018-01";
  }

  std::string gerar() {
    EXPECT_TRUE(evento.GerarXML());
    return SaidaXml(evento);
  }
};

} // namespace

TEST_F(S1005Test, ExclusionWritesTheEstablishmentIdentificationAlone) {
  evento.ModoLancamento = TModoLancamento::mlExclusao;
  const std::string xml = gerar();
  // The kind of number was not set by the fixture; the 1 in tpInsc is the value that the event
  // starts with.
  EXPECT_NE(xml.find("<infoEstab><exclusao><ideEstab><tpInsc>1</tpInsc><nrInsc>11222333000181"
                     "</nrInsc><iniValid>2018-01</iniValid></ideEstab></exclusao></infoEstab>"),
            std::string::npos)
      << xml;
  EXPECT_FALSE(evento.infoEstab.dadosEstabInst());
}

TEST_F(S1005Test, InclusionWithNothingFilledStillWritesTheRequiredGroups) {
  const std::string xml = gerar();
  // Code fields go out with their starting values, 1 for aliqRat and 0 for regPt and contApr,
  // while the empty text field cnaePrep becomes an empty element. No optional group appears
  // between them.
  EXPECT_NE(xml.find("<dadosEstab><cnaePrep/><aliqGilrat><aliqRat>1</aliqRat></aliqGilrat>"
                     "<infoTrab><regPt>0</regPt><infoApr><contApr>0</contApr></infoApr>"
                     "</infoTrab></dadosEstab>"),
            std::string::npos)
      << xml;
  bool alertaCnae = false;
  for (const std::string& a : AlertasDe(evento))
    alertaCnae |= a.find("/cnaePrep") != std::string::npos;
  // The missing cnaePrep is reported as an alert only; GerarXML still returns true, which gerar()
  // checks.
  EXPECT_TRUE(alertaCnae);
}

TEST_F(S1005Test, ApprenticeEntityFlagOnlyWhenNotDispensed) {
  const std::pair<tpContApr, bool> casos[] = {{tpContApr::caDispensado, false},
                                              {tpContApr::caDispensadoParcialmente, true},
                                              {tpContApr::caObrigado, true}};
  for (const auto& [cont, escrito] : casos) {
    TEvtTabEstab e(owner);
    e.infoEstab.DadosEstab().infoTrab.infoApr.contApr = cont;
    // Given in all three cases, so only contApr decides whether it is written: full dispensation
    // drops it, partial dispensation keeps it.
    e.infoEstab.DadosEstab().infoTrab.infoApr.contEntEd = tpSimNao::tpNao;
    e.GerarXML();
    EXPECT_EQ(SaidaXml(e).find("<contEntEd>N</contEntEd>") != std::string::npos, escrito);
  }
}

TEST_F(S1005Test, DisabledWorkersQuotaIsWrittenAsItsIntegerCode) {
  // The call to infoPCD() creates the optional group, which would otherwise be left out.
  evento.infoEstab.DadosEstab().infoTrab.infoPCD().contPCD = tpContPCD::cpcdObrigado;
  EXPECT_NE(gerar().find("<infoPCD><contPCD>9</contPCD></infoPCD>"), std::string::npos);
}

TEST_F(S1005Test, EducationalEntityListLimit) {
  // At 99 there is no alert; at 100 there is exactly one, and all 100 entries are still written.
  for (std::size_t n : {99u, 100u}) {
    TEvtTabEstab e(owner);
    auto& lista = e.infoEstab.DadosEstab().infoTrab.infoApr.infoEntEduc;
    for (std::size_t i = 0; i < n; ++i)
      lista.Add().nrInsc = "11222333000181";
    e.GerarXML();
    EXPECT_EQ(Ocorrencias(SaidaXml(e), "<infoEntEduc>"), n);
    std::size_t limite = 0;
    for (const std::string& a : AlertasDe(e))
      limite +=
          a.find("/infoEntEduc(Lista de Informações das Entidades Educativas) - Número "
                 "de ocorrências maior que o máximo permitido - Máximo 99") != std::string::npos;
    EXPECT_EQ(limite, n > 99 ? 1u : 0u);
  }
}

TEST_F(S1005Test, WritingCreatesOnlyTheRequiredDataGroup) {
  evento.ModoLancamento = TModoLancamento::mlAlteracao;
  gerar();
  // The const reference selects accessors that don't create groups; otherwise the checks could
  // bring about what they look for.
  const TInfoEstab& info = evento.infoEstab;
  EXPECT_TRUE(info.dadosEstabInst());
  EXPECT_FALSE(info.NovaValidadeInst());
  const TDadosEstab& d = info.DadosEstab();
  EXPECT_FALSE(d.infoObraInst());
  EXPECT_FALSE(d.infoCaepfInst());
  EXPECT_FALSE(d.infoTrab.infoPCDInst());
  EXPECT_FALSE(d.aliqGilrat.procAdmJudRatInst());
  EXPECT_FALSE(d.aliqGilrat.procAdmJudFapInst());
}
