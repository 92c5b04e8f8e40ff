// Reading the worker events from INI text: values read as the layout types them, defaults that
// assert nothing, the two names of the temporary-work key, and lists that always end.

#include "WorkerEventFixtures.h"

#include "esocial/core/EventProbe.h"

#include <gtest/gtest.h>

#include <ostream>
#include <stdexcept>
#include <string>

using testenv::TeSocialTestOwner;

namespace {

// Follows the event's opening section in each text. It ends with a line break, so a test body has
// to begin with a section of its own; loose keys would fall under ideEmpregador.
const char* const kCabecalho = "[ideEmpregador]\r\ntpInsc=1\r\nnrInsc=11222333000181\r\n";

// GoogleTest builds a new fixture for each test, so the lists start empty every time. The owner is
// declared before the group because the group is constructed from it and has to be destroyed
// first.
class LeituraTest : public ::testing::Test {
protected:
  TeSocialTestOwner owner;
  TNaoPeriodicos grupo{owner};

  // Each load appends an event, and the reference returned is to the newest one. EXPECT_TRUE does
  // not stop the function, so the indexing relies on the load having added an event. An exception
  // from the load goes straight to the caller, before any indexing.
  TEvtAdmissao& Admissao(const std::string& corpo) {
    EXPECT_TRUE(grupo.LoadFromIni("[evtAdmissao]\r\n" + std::string(kCabecalho) + corpo));
    return grupo.S2200[grupo.S2200.Count() - 1].EvtAdmissao();
  }
  // Works like Admissao, on the S2206 list.
  TEvtAltContratual& AltContratual(const std::string& corpo) {
    EXPECT_TRUE(grupo.LoadFromIni("[evtAltContratual]\r\n" + std::string(kCabecalho) + corpo));
    return grupo.S2206[grupo.S2206.Count() - 1].EvtAltContratual();
  }
};

} // namespace

TEST_F(LeituraTest, WeeklyHoursAreADecimal) {
  // Both the comma and the point are taken as the decimal mark: 44,5 is read as 44.5 and 43.75 as
  // itself.
  const std::pair<const char*, double> casos[] = {{"44", 44}, {"44,5", 44.5}, {"43.75", 43.75}};
  for (const auto& [texto, horas] : casos) {
    const TEvtAltContratual& e =
        AltContratual(std::string("[horContratual]\r\nqtdHrsSem=") + texto + "\r\ntpJornada=1\r\n");
    EXPECT_DOUBLE_EQ(e.AltContratual.infoContrato.HorContratual.QtdHrsSem, horas) << texto;
  }
  // FAIL records the failure and returns, so the count below is checked only when the exception
  // was thrown. Another exception type is not caught here and fails the test as well.
  try {
    AltContratual("[horContratual]\r\nqtdHrsSem=quarenta\r\n");
    FAIL() << "hours that are no number were read";
  } catch (const std::invalid_argument& e) {
    // The message has to name section and key, so that whoever wrote the INI can find the bad
    // value.
    EXPECT_NE(std::string(e.what()).find("horContratual.qtdHrsSem"), std::string::npos);
  }
  // The three good texts left three events. A fourth would mean that a half-read event stayed in
  // the group.
  EXPECT_EQ(grupo.S2206.Count(), 3u) << "the event that failed is not kept";
}

// Three loads, each with different keys missing. The references from one load are not used after
// the next, so the test does not depend on how the list grows.
TEST_F(LeituraTest, KeysNobodyGaveLeaveTheirFieldsEmpty) {
  const TEvtAdmissao& e =
      Admissao("[trabalhador]\r\nnmTrab=ANA\r\n"
               "[nascimento]\r\ndtNascto=02/01/1990\r\n"
               "[CTPS]\r\nnrCtps=123\r\n"
               "[trabEstrangeiro]\r\ndtChegada=01/02/2005\r\n"
               "[contato]\r\nfonePrinc=3133334444\r\n"
               "[infoDeficiencia]\r\ndefFisica=S\r\ndefVisual=\r\ninfoCota=S\r\n");
  const TTrabalhador& t = e.Trabalhador;
  // Zero stands for a marital status that was not given; the text fields below use an empty string
  // for the same purpose.
  EXPECT_EQ(t.EstCiv, 0);
  EXPECT_EQ(t.GrauInstr, "");
  EXPECT_EQ(t.Nascimento.UF, "");
  EXPECT_EQ(t.Documentos.CTPS.UfCtps, "");
  EXPECT_EQ(t.TrabEstrangeiro.CasadoBr, "");
  EXPECT_EQ(t.TrabEstrangeiro.FilhosBr, "");
  EXPECT_EQ(t.Contato.FonePrinc, "3133334444");
  EXPECT_EQ(t.Contato.FoneAlternat, "");
  EXPECT_EQ(t.Contato.EmailPrinc, "");
  EXPECT_EQ(t.Contato.EmailAlternat, "");
  EXPECT_NE(SaidaXml(e).find("<contato><fonePrinc>3133334444</fonePrinc></contato>"),
            std::string::npos);
  // Only the disabilities the file names are declared.
  EXPECT_NE(SaidaXml(e).find("<infoDeficiencia><defFisica>S</defFisica><defVisual>N</defVisual>"
                             "<defAuditiva>N</defAuditiva><defMental>N</defMental>"
                             "<defIntelectual>N</defIntelectual><reabReadap>N</reabReadap>"
                             "<infoCota>S</infoCota>"),
            std::string::npos)
      << SaidaXml(e);

  // Nor is a first job, a trial clause, a pension plan or a dependant's benefit.
  const TEvtAdmissao& v = Admissao("[infoEstatutario]\r\nindProvim=1\r\n"
                                   "[duracao]\r\ntpContr=2\r\ndtTerm=01/06/2018\r\n"
                                   "[dependente01]\r\ntpDep=01\r\nnmDep=LUIZ\r\n");
  // These fields tell not given from no, so an absent key must leave them without a value, and
  // their tags must then be missing from the XML.
  EXPECT_FALSE(v.Trabalhador.IndPriEmpr.has_value());
  EXPECT_FALSE(v.Vinculo.InfoRegimeTrab.InfoEstatutario.tpPlanRP.has_value());
  EXPECT_FALSE(v.Vinculo.InfoContrato.Duracao.clauAssec.has_value());
  for (const char* tag : {"<indPriEmpr>", "<tpPlanRP>", "<clauAssec>", "<uf>AC</uf>"})
    EXPECT_EQ(SaidaXml(v).find(tag), std::string::npos) << tag;
  // The dependant's benefits behave differently: with no key given they are still written, as N.
  EXPECT_NE(SaidaXml(v).find("<depIRRF>N</depIRRF><depSF>N</depSF><incTrab>N</incTrab>"),
            std::string::npos)
      << SaidaXml(v);

  // Without the principal phone the section is not read at all.
  const TEvtAdmissao& sem = Admissao("[contato]\r\nemailPrinc=a@b.com\r\n");
  // The e-mail was in the text, but without fonePrinc it is dropped with the rest of the section.
  EXPECT_EQ(sem.Trabalhador.Contato.EmailPrinc, "");
}

namespace {

struct CasoTrabTemp {
  const char* nome;
  const char* secoes;
  const char* justProrr; // nullptr: no trabTemp written
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// CasoTrabTemp. Without it, a failure would print the raw bytes of the structure.
void PrintTo(const CasoTrabTemp& c, std::ostream* os) {
  *os << c.nome;
}

// WithParamInterface adds only the parameter. TestWithParam would bring in a second Test base
// beside the one from LeituraTest.
class TrabTempTest : public LeituraTest, public ::testing::WithParamInterface<CasoTrabTemp> {};

// Gives the CLT keys that the temporary-work section depends on; the test after the suite leaves
// both out and gets nothing read.
const char* const kCeletista =
    "[infoCeletista]\r\ntpRegJor=2\r\ncnpjSindCategProf=33444555000172\r\n";

// The third row gives both names with different values, which is what shows that the layout's name
// takes precedence. The last has the section but neither key.
const CasoTrabTemp kTrabTemp[] = {
    {"LayoutKey", "[trabTemp]\r\njustProrr=PRORROGA\r\n", "PRORROGA"},
    {"OlderKey", "[trabTemp]\r\njustContr=ANTIGA\r\n", "ANTIGA"},
    {"LayoutKeyWins", "[trabTemp]\r\njustContr=ANTIGA\r\njustProrr=NOVA\r\n", "NOVA"},
    {"NoKey", "[trabTemp]\r\noutra=X\r\n", nullptr},
};

} // namespace

TEST_P(TrabTempTest, TheExtensionReasonIsReadUnderEitherName) {
  const CasoTrabTemp& c = GetParam();
  const TEvtAltContratual& e = AltContratual(std::string(kCeletista) + c.secoes);
  const std::string& xml = SaidaXml(e);
  // The searched text stops after the value, so it also requires justProrr to be the first element
  // inside trabTemp.
  if (c.justProrr)
    EXPECT_NE(xml.find(std::string("<trabTemp><justProrr>") + c.justProrr), std::string::npos)
        << xml;
  else
    EXPECT_EQ(xml.find("<trabTemp>"), std::string::npos) << xml;
}

INSTANTIATE_TEST_SUITE_P(Chaves, TrabTempTest, ::testing::ValuesIn(kTrabTemp),
                         [](const auto& info) { return std::string(info.param.nome); });

// infoCeletista is present but has neither tpRegJor nor cnpjSindCategProf. The sections that
// follow are complete, so their empty fields come from the missing regime and not from missing
// keys.
TEST_F(LeituraTest, TemporaryWorkAndApprenticeNeedTheCltRegime) {
  const TEvtAltContratual& e = AltContratual("[infoCeletista]\r\nnatAtividade=1\r\n"
                                             "[trabTemp]\r\njustProrr=X\r\n"
                                             "[aprend]\r\ntpInsc=1\r\nnrInsc=44555666000110\r\n");
  const TInfoCeletista& clt = e.AltContratual.infoRegimeTrab.InfoCeletista;
  EXPECT_EQ(clt.TrabTemporario.justProrr, "");
  EXPECT_EQ(clt.aprend.NrInsc, "");
}

// Union sections have a one-digit number, so 9 is the last one that fits. The digit also completes
// the CNPJ: 13 fixed digits plus i make 14.
TEST_F(LeituraTest, ListsEndAtTheirWidthOrAtAMissingStopKey) {
  std::string sindicatos;
  for (int i = 1; i <= 9; ++i)
    sindicatos += "[filiacaoSindical" + std::to_string(i) + "]\r\ncnpjSindTrab=3344455500017" +
                  std::to_string(i) + "\r\n";
  // dependente01 has no tpDep, which ends the list before the valid dependente02, hence the count
  // of 0. In the same way horario02 ends the hours, and the complete horario03 is never reached.
  const TEvtAdmissao& e = Admissao(sindicatos + "[dependente01]\r\nnmDep=SEM TIPO\r\n"
                                                "[dependente02]\r\ntpDep=03\r\nnmDep=PEDRO\r\n"
                                                "[horario01]\r\ndia=1\r\ncodHorContrat=H1\r\n"
                                                "[horario02]\r\ndia=FIM\r\n"
                                                "[horario03]\r\ndia=2\r\ncodHorContrat=H2\r\n");
  EXPECT_EQ(e.Vinculo.InfoContrato.FiliacaoSindical.Count(), 9u);
  EXPECT_EQ(e.Trabalhador.Dependente.Count(), 0u);
  // The hours are read although horContratual gave no tpJornada.
  ASSERT_EQ(e.Vinculo.InfoContrato.HorContratual.horario.Count(), 1u);
  // The count is asserted just before, so a list without entries ends the test instead of being
  // indexed here.
  EXPECT_EQ(e.Vinculo.InfoContrato.HorContratual.horario[0].CodHorContrat, "H1");
  // Nine unions are written whole, with one alert for the layout's limit of two.
  EXPECT_EQ(Ocorrencias(SaidaXml(e), "<filiacaoSindical>"), 9u);
}
