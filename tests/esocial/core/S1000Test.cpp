// S-1000's writing: what each operation writes, the groups a CPF employer or a public body gets,
// the software-house limit and the optional exemption dates.

#include "EventProbe.h"

#include "esocial/core/pcesS1000.h"
#include "platform/DateTime.h"

#include <gtest/gtest.h>

using testenv::TeSocialTestOwner;

namespace {

// Fills an employer event in code, generates it and searches the writer's text for the groups that
// its operation and values call for. Most tests need no more than the fixture's event through
// gerar(); those that compare several settings build a new event for each, so that no group
// created for one case reaches the next. The group accessors create a group when called on a
// non-const event, while the Inst() functions only tell whether it exists, and the tests use this
// to show that writing does not create optional groups.
class S1000Test : public ::testing::Test {
protected:
  TeSocialTestOwner owner;
  TevtInfoEmpregador evento{owner};

  void SetUp() override {
    evento.ideEmpregador.NrInsc = "11222333000181";
    evento.infoEmpregador.idePeriodo.IniValid = "2018-01";
  }

  // Returns a copy, so a text kept by a test is not touched by a later run on the same event.
  std::string gerar() {
    EXPECT_TRUE(evento.GerarXML());
    return SaidaXml(evento);
  }
  std::size_t alertasCom(const std::string& trecho) const {
    std::size_t n = 0;
    for (const std::string& a : AlertasDe(evento))
      n += a.find(trecho) != std::string::npos;
    return n;
  }
};

} // namespace

TEST_F(S1000Test, ExclusionWritesOnlyThePeriod) {
  evento.ModoLancamento = TModoLancamento::mlExclusao;
  const std::string xml = gerar();
  EXPECT_NE(xml.find("<infoEmpregador><exclusao><idePeriodo><iniValid>2018-01</iniValid>"
                     "</idePeriodo></exclusao></infoEmpregador>"),
            std::string::npos)
      << xml;
  // Writing an exclusion must not create the registration group as a side effect.
  EXPECT_FALSE(evento.infoEmpregador.infoCadastroInst());
}

TEST_F(S1000Test, NewValidityOnlyInAlterationAndOnlyOnceAskedFor) {
  struct Caso {
    TModoLancamento modo;
    bool pedeNovaValidade;
    bool escrita;
  };
  // The group needs both the alteration and the request: without the request it is not written,
  // and in an inclusion it is left out even though it exists.
  for (const Caso c : {Caso{TModoLancamento::mlAlteracao, false, false},
                       Caso{TModoLancamento::mlAlteracao, true, true},
                       Caso{TModoLancamento::mlInclusao, true, false}}) {
    TevtInfoEmpregador e(owner);
    e.ModoLancamento = c.modo;
    if (c.pedeNovaValidade)
      e.infoEmpregador.novaValidade();
    e.GerarXML();
    // Nothing was filled in the group, so its start date goes out as an empty element.
    EXPECT_EQ(SaidaXml(e).find("<novaValidade><iniValid/></novaValidade>") != std::string::npos,
              c.escrita);
  }
}

TEST_F(S1000Test, AnEmployerWithACpfGetsNoLegalEntityFields) {
  for (tpTpInsc tipo : {tpTpInsc::tiCNPJ, tpTpInsc::tiCPF}) {
    TevtInfoEmpregador e(owner);
    e.ideEmpregador.TpInsc = tipo;
    // Both fields are filled for either kind of number, so their absence with a CPF comes from the
    // kind and not from missing values.
    e.infoEmpregador.infoCadastro().NatJurid = "2062";
    e.infoEmpregador.infoCadastro().IndEntEd = tpSimNao::tpNao;
    e.GerarXML();
    const bool cnpj = tipo == tpTpInsc::tiCNPJ;
    for (const char* tag : {"<natJurid", "<indCoop>", "<indConstr>", "<indEntEd>"})
      EXPECT_EQ(SaidaXml(e).find(tag) != std::string::npos, cnpj) << tag;
  }
}

TEST_F(S1000Test, PublicBodyGroupNeedsItsSiafiNumber) {
  TInfoCadastro& c = evento.infoEmpregador.infoCadastro();
  c.InfoOp.infoEnte.nmEnte = "Municipio";
  // The name of the body alone is not enough: without nrSiafi the whole infoOP group is left out,
  // and the name with it.
  EXPECT_EQ(gerar().find("<infoOP>"), std::string::npos);

  c.InfoOp.nrSiafi = "123456";
  const std::string xml = gerar();
  EXPECT_NE(xml.find("<infoOP><nrSiafi>123456</nrSiafi><infoEnte><nmEnte>Municipio</nmEnte>"),
            std::string::npos)
      << xml;
  EXPECT_EQ(xml.find("<infoEFR>"), std::string::npos);
}

TEST_F(S1000Test, SoftwareHouseListLimit) {
  // 99 is the last count allowed and 100 the first above it. Going over the limit cuts nothing:
  // all 100 groups are written and a single alert is added.
  for (std::size_t n : {99u, 100u}) {
    TevtInfoEmpregador e(owner);
    for (std::size_t i = 0; i < n; ++i)
      e.infoEmpregador.infoCadastro().SoftwareHouse.Add().NmRazao = "Casa " + std::to_string(i);
    e.GerarXML();
    EXPECT_EQ(Ocorrencias(SaidaXml(e), "<softwareHouse>"), n);
    std::size_t limite = 0;
    for (const std::string& a : AlertasDe(e))
      limite += a.find("/softwareHouse(Lista de Software House) - Número de ocorrências maior "
                       "que o máximo permitido - Máximo 99") != std::string::npos;
    EXPECT_EQ(limite, n > 99 ? 1u : 0u);
  }
}

TEST_F(S1000Test, ComplementaryInformationIsWrittenEvenEmpty) {
  const std::string xml = gerar();
  // The group is required, so it goes out as an opening and a closing tag even with no situation
  // inside.
  EXPECT_NE(xml.find("<infoComplementares></infoComplementares></infoCadastro>"), std::string::npos)
      << xml;
  evento.infoEmpregador.infoCadastro().InfoComplementares.SituacaoPF().IndSitPF =
      tpIndSitPF::isPFEncerrEspolio;
  EXPECT_NE(gerar().find("<infoComplementares><situacaoPF><indSitPF>1</indSitPF></situacaoPF>"
                         "</infoComplementares>"),
            std::string::npos);
}

TEST_F(S1000Test, OptionalExemptionDatesAreDecidedOnTheValue) {
  struct Caso {
    platform::TDateTime data;
    const char* esperado;
  };
  // The whole part of a TDateTime counts days and the fraction is the time, so 0.75 is 18:00 on
  // day zero. It is not zero as a number but still has no date, and both elements must be left
  // out.
  const Caso casos[] = {
      {0, nullptr},
      {0.75, nullptr}, // a time of day on no date
      {platform::EncodeDate(2018, 3, 9), "<dtDou>2018-03-09</dtDou>"},
  };
  for (const Caso& c : casos) {
    TevtInfoEmpregador e(owner);
    TDadosIsencao& d = e.infoEmpregador.infoCadastro().DadosIsencao();
    d.DtDou = c.data;
    d.DtProtRenov = c.data;
    e.GerarXML();
    const std::string& xml = SaidaXml(e);
    if (c.esperado) {
      EXPECT_NE(xml.find(c.esperado), std::string::npos) << xml;
      EXPECT_NE(xml.find("<dtProtRenov>2018-03-09</dtProtRenov>"), std::string::npos);
    } else {
      // Searched without the closing bracket, so that an empty element such as <dtDou/> would be
      // caught too.
      EXPECT_EQ(xml.find("<dtDou"), std::string::npos) << xml;
      EXPECT_EQ(xml.find("<dtProtRenov"), std::string::npos) << xml;
    }
  }
}

TEST_F(S1000Test, WritingCreatesOnlyTheRequiredRegistrationGroup) {
  evento.ModoLancamento = TModoLancamento::mlAlteracao;
  gerar();
  // Reading through a const reference keeps the checks below from creating the groups they ask
  // about.
  const TInfoEmpregador& info = evento.infoEmpregador;
  EXPECT_TRUE(info.infoCadastroInst());
  EXPECT_FALSE(info.novaValidadeInst());
  const TInfoCadastro& c = info.infoCadastro();
  EXPECT_FALSE(c.dadosIsencaoInst());
  EXPECT_FALSE(c.infoOrgInternacionalInst());
  EXPECT_FALSE(c.InfoComplementares.situacaoPJInst());
  EXPECT_FALSE(c.InfoComplementares.situacaoPFInst());
}
