// The branches of the table events whose elements the schema allows only in some cases, signed
// and checked by xmllint and xmlsec1 like every event.

#include "TabelasFixture.h"

#include "support/ComponenteAssinador.h"

#include <gtest/gtest.h>

#include <functional>

using testenv::ComponenteAssinador;

// Checks single branches of the table writers by looking for one XML fragment that must appear
// and, where given, one that must not. Most fillers take the complete event from
// AdicionaPreenchido and change only the field that selects the branch, leaving the now unwanted
// data in place, so its absence from the XML is the writer's doing. The test then saves the result
// and has the files verified as well.
struct Ramo {
  const char* nome;
  TVersaoeSocial versao;
  std::function<void(TTabelas&)> preenche;
  std::string presente;
  std::string ausente;
};

void PrintTo(const Ramo& r, std::ostream* os) {
  *os << r.nome;
}

class RamoAssinadoTest : public ::testing::TestWithParam<Ramo> {};

TEST_P(RamoAssinadoTest, IsValidAndWritesOnlyItsElements) {
  const Ramo& r = GetParam();
  ComponenteAssinador comp(r.versao);
  TTabelas tabelas(comp.owner);
  r.preenche(tabelas);
  ASSERT_NO_THROW(tabelas.GerarXMLs());
  tabelas.SaveToFiles();
  // Only the first generated document is searched, so a filler should add a single event.
  const std::string& xml = comp.owner.gerados[0].XML;
  EXPECT_NE(xml.find(r.presente), std::string::npos) << xml;
  // An empty text turns this check off. It cannot simply be searched for, because find reports an
  // empty text at position 0 and the expectation would fail.
  if (!r.ausente.empty()) {
    EXPECT_EQ(xml.find(r.ausente), std::string::npos) << xml;
  }
  comp.VerificaArquivos();
}

namespace {

// Adds a full S1070 inclusion and overrides its process type. The cast relies on the type
// requested: teS1070 makes the fixture return a TEvtTabProcesso, so the two must change together.
// The author indication stays filled even for an administrative process.
TEvtTabProcesso& Processo(TTabelas& t, tpTpProc tipo) {
  auto& e = static_cast<TEvtTabProcesso&>(
      AdicionaPreenchido(t, TTipoEvento::teS1070, TModoLancamento::mlInclusao));
  e.InfoProcesso.ideProcesso.tpProc = tipo;
  return e;
}

// Works like Processo, for S1020. The registration type and number stay filled whatever tpLotacao
// is given.
TevtTabLotacao& Lotacao(TTabelas& t, const char* tpLotacao) {
  auto& e = static_cast<TevtTabLotacao&>(
      AdicionaPreenchido(t, TTipoEvento::teS1020, TModoLancamento::mlInclusao));
  e.infoLotacao.dadosLotacao().tpLotacao = tpLotacao;
  return e;
}

const auto v01 = TVersaoeSocial::ve02_04_01;
const auto v02 = TVersaoeSocial::ve02_04_02;

} // namespace

// The fragments span neighbouring elements, so they check order as well as presence. For S1070,
// indAutoria appears only in the judicial rows and observacao only under 02_04_02. For S1020, code
// 01 drops tpInsc but keeps nrInsc, while 09 writes both.
INSTANTIATE_TEST_SUITE_P(
    Ramos, RamoAssinadoTest,
    ::testing::Values(
        Ramo{"S1070_judicial_02_04_01", v01, [](TTabelas& t) { Processo(t, tpTpProc::tpJudicial); },
             "<dadosProc><indAutoria>2</indAutoria><indMatProc>99</indMatProc><dadosProcJud>",
             "<observacao>"},
        Ramo{"S1070_judicial_02_04_02", v02, [](TTabelas& t) { Processo(t, tpTpProc::tpJudicial); },
             "<indAutoria>2</indAutoria><indMatProc>99</indMatProc>"
             "<observacao>Decisao liminar</observacao><dadosProcJud>",
             ""},
        Ramo{"S1070_administrativo_02_04_01", v01,
             [](TTabelas& t) { Processo(t, tpTpProc::tpAdministrativo); },
             "<dadosProc><indMatProc>99</indMatProc><dadosProcJud>", "<indAutoria>"},
        Ramo{"S1070_administrativo_02_04_02", v02,
             [](TTabelas& t) { Processo(t, tpTpProc::tpAdministrativo); },
             "<dadosProc><indMatProc>99</indMatProc><observacao>", "<indAutoria>"},
        Ramo{"S1020_lotacao_sem_inscricao", v02, [](TTabelas& t) { Lotacao(t, "01"); },
             "<tpLotacao>01</tpLotacao><nrInsc>11222333000181</nrInsc>",
             "<tpLotacao>01</tpLotacao><tpInsc>"},
        Ramo{"S1020_lotacao_com_inscricao", v01, [](TTabelas& t) { Lotacao(t, "09"); },
             "<tpLotacao>09</tpLotacao><tpInsc>1</tpInsc><nrInsc>11222333000181</nrInsc>", ""},
        Ramo{"S1050_intervalos_fixo_e_variavel", v02,
             [](TTabelas& t) {
               // No override is needed, as the filled event already has both kinds of interval.
               // The fixed one shows start and end, the variable one only its duration.
               AdicionaPreenchido(t, TTipoEvento::teS1050, TModoLancamento::mlInclusao);
             },
             "<horarioIntervalo><tpInterv>1</tpInterv><durInterv>60</durInterv>"
             "<iniInterv>1200</iniInterv><termInterv>1300</termInterv></horarioIntervalo>"
             "<horarioIntervalo><tpInterv>2</tpInterv><durInterv>15</durInterv>"
             "</horarioIntervalo>",
             ""}),
    [](const auto& info) { return std::string(info.param.nome); });
