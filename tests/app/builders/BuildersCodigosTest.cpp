// Coded columns of the table and admission builders: blank takes the map's default, and an
// unknown code is an entry naming table, column and code.

#include "app/builders/BuildersTabelasFixture.h"

#include "app/builders/uBuilderS2200.h"
#include "app/builders/uBuildersTabelas.h"
#include "app/builders/uBuildersTrabalhador.h"
#include "esocial/transmission/ZEVeeSocial.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using buildertest::Construcao;
using buildertest::EmpresaDemo;
using buildertest::EsperaEntradas;
using platform::DbfRecord;
using platform::DbfValue;

using Ultimo = std::function<TeSocialEvento&(TEventos&)>;

// A coded column of a demo row: left blank, the event takes what the column's map gives for
// any other value (or leaves its group out); given a code nobody knows, an entry naming table,
// column and code, except where the map leaves the group out for other codes.
struct Caso {
  // Also becomes the last part of the test's name, so it must be unique and made only of letters,
  // digits and underscores, as GoogleTest requires.
  const char* nome;
  // Names both the builder to run and the demo row to start from. Only one column of that row is
  // changed, so any entry can be traced to that column.
  buildertest::LinhaDoBuilder linha;
  const char* coluna;
  const char* trecho;  // in the XML of the blank column (nullptr: none asked)
  const char* ausente; // not in the XML, blank or unknown (nullptr: none asked)
  // Must be a code outside the column's map. If the map later learns it, the expected entry
  // disappears and another unknown code has to be chosen.
  const char* desconhecido;
  const char* entrada; // for the unknown code (nullptr: no entry)
  // Finds the event this builder adds, since each kind lives in a collection of its own type.
  Ultimo ultimo;
};

// GoogleTest finds this function by the type of its argument and uses it to describe a failing
// parameter. Without it the report would show the bytes of the structure.
void PrintTo(const Caso& c, std::ostream* os) {
  *os << c.nome;
}

// Joins two steps into one function: `lista` picks the collection and `evento` takes the event out
// of its last item, as the common base class. Both are stored by copy, so the result can outlive
// the call. The return type is spelled out to hand back a reference to the event itself, and the
// collection must not be empty when it runs.
template <class L, class F> Ultimo Ultimo_(L lista, F evento) {
  return [lista, evento](TEventos& ev) -> TeSocialEvento& {
    auto& l = lista(ev);
    return evento(l[l.Count() - 1]);
  };
}

// The `auto&` return type keeps the collection a reference. A plain `auto` would return a copy,
// and the event read from it would not be the one in the fixture.
const Ultimo kS1000 = Ultimo_(
    [](TEventos & e) -> auto& { return e.Iniciais().S1000; },
    [](auto& i) -> TeSocialEvento& { return i.evtInfoEmpregador(); });
const Ultimo kS1005 = Ultimo_(
    [](TEventos & e) -> auto& { return e.Iniciais().S1005; },
    [](auto& i) -> TeSocialEvento& { return i.evtTabEstab(); });
const Ultimo kS1020 = Ultimo_(
    [](TEventos & e) -> auto& { return e.Tabelas().S1020; },
    [](auto& i) -> TeSocialEvento& { return i.EvtTabLotacao(); });
const Ultimo kS1050 = Ultimo_(
    [](TEventos & e) -> auto& { return e.Tabelas().S1050; },
    [](auto& i) -> TeSocialEvento& { return i.EvtTabHorContratual(); });
const Ultimo kS1070 = Ultimo_(
    [](TEventos & e) -> auto& { return e.Tabelas().S1070; },
    [](auto& i) -> TeSocialEvento& { return i.EvtTabProcesso(); });
const Ultimo kS2200 = Ultimo_(
    [](TEventos & e) -> auto& { return e.NaoPeriodicos().S2200; },
    [](auto& i) -> TeSocialEvento& { return i.EvtAdmissao(); });
// S-2200 and S-2206 read the same columns of FUNCIONA through different builders, so each needs
// its own access to the last event and its own cases.
const Ultimo kS2206 = Ultimo_(
    [](TEventos & e) -> auto& { return e.NaoPeriodicos().S2206; },
    [](auto& i) -> TeSocialEvento& { return i.EvtAltContratual(); });

// clang-format off
const Caso kCasos[] = {
    {"S1000_INDCOOP", GeraS1000, "ES_1000", "", "NO_REG", "1", "INDCOOP", "<indCoop>0</indCoop>", nullptr, "7", "ES_1000.INDCOOP código 7 não reconhecido", kS1000},
    {"S1000_INDCONSTR", GeraS1000, "ES_1000", "", "NO_REG", "1", "INDCONSTR", "<indConstr>0</indConstr>", nullptr, "7", "ES_1000.INDCONSTR código 7 não reconhecido", kS1000},
    {"S1000_INDDESFOL", GeraS1000, "ES_1000", "", "NO_REG", "1", "INDDESFOL", "<indDesFolha>0</indDesFolha>", nullptr, "7", "ES_1000.INDDESFOL código 7 não reconhecido", kS1000},
    {"S1000_INDOPREGP", GeraS1000, "ES_1000", "", "NO_REG", "1", "INDOPREGP", "<indOptRegEletron>0</indOptRegEletron>", nullptr, "7", "ES_1000.INDOPREGP código 7 não reconhecido", kS1000},
    {"S1000_INDSITPJ", GeraS1000, "ES_1000", "", "NO_REG", "1", "INDSITPJ", nullptr, "<situacaoPJ>", "8", nullptr, kS1000},
    {"S1005_TPINSC", GeraS1005, "ES_1005", "", "NO_REG", "1", "TPINSC", "<ideEstab><tpInsc>1</tpInsc>", nullptr, "7", "ES_1005.TPINSC código 7 não reconhecido", kS1005},
    {"S1005_ALIQRAT", GeraS1005, "ES_1005", "", "NO_REG", "2", "ALIQRAT", "<aliqRat>1</aliqRat><fap>1.2000</fap><aliqRatAjust>1.2000</aliqRatAjust>", nullptr, "5", "ES_1005.ALIQRAT código 5 não reconhecido", kS1005},
    {"S1005_APR_CONT", GeraS1005, "ES_1005", "", "NO_REG", "1", "APR_CONT", "<contApr>0</contApr>", nullptr, "7", "ES_1005.APR_CONT código 7 não reconhecido", kS1005},
    {"S1005_PCD_CONT", GeraS1005, "ES_1005", "", "NO_REG", "1", "PCD_CONT", nullptr, "<infoPCD>", "5", nullptr, kS1005},
    {"S1005_INDSUBSPOB", GeraS1005, "ES_1005", "", "NO_REG", "3", "INDSUBSPOB", nullptr, "<infoObra>", "3", nullptr, kS1005},
    {"S1020_O_TPINS", GeraS1020, "ES_1020", "", "NO_REG", "3", "O_TPINS", "<tpInsc>1</tpInsc><nrInsc>", nullptr, "7", "ES_1020.O_TPINS código 7 não reconhecido", kS1020},
    {"S1050_TPINTERV", GeraS1050, "FOTABESC", "ARQ_HOR", "COD_ESC", "00001", "TPINTERV", "<tpInterv>2</tpInterv>", nullptr, "7", "FOTABESC.TPINTERV código 7 não reconhecido", kS1050},
    {"S1070_TPPROC", GeraS1070, "ES_PROCJ", "", "COD_REG", "1", "TPPROC", "<tpProc>1</tpProc>", nullptr, "9", "ES_PROCJ.TPPROC código 9 não reconhecido", kS1070},
    {"S1070_INDAUTORI", GeraS1070, "ES_PROCJ", "", "COD_REG", "1", "INDAUTORI", "<indAutoria>1</indAutoria>", nullptr, "7", "ES_PROCJ.INDAUTORI código 7 não reconhecido", kS1070},
    {"S1070_INDMATPRO", GeraS1070, "ES_PROCJ", "", "COD_REG", "1", "INDMATPRO", "<indMatProc>1</indMatProc>", nullptr, "9", "ES_PROCJ.INDMATPRO código 9 não reconhecido", kS1070},
    {"S2200_TPREGJOR", GeraS2200, "FUNCIONA", "", "CODIGO_FUN", "00003", "TPREGJOR", "<tpRegJor>1</tpRegJor>", nullptr, "7", "FUNCIONA.TPREGJOR código 7 não reconhecido", kS2200},
    {"S2200_TPJORNADA", GeraS2200, "FUNCIONA", "", "CODIGO_FUN", "00003", "TPJORNADA", "<tpJornada>1</tpJornada>", nullptr, "7", "FUNCIONA.TPJORNADA código 7 não reconhecido", kS2200},
    {"S2206_TPREGJOR", GeraS2206, "FUNCIONA", "", "CODIGO_FUN", "00003", "TPREGJOR", "<tpRegJor>1</tpRegJor>", nullptr, "7", "FUNCIONA.TPREGJOR código 7 não reconhecido", kS2206},
    {"S2206_TPJORNADA", GeraS2206, "FUNCIONA", "", "CODIGO_FUN", "00003", "TPJORNADA", "<tpJornada>1</tpJornada>", nullptr, "7", "FUNCIONA.TPJORNADA código 7 não reconhecido", kS2206},
};
// clang-format on

class BuildersCodigos : public testing::TestWithParam<Caso> {};

// Runs each column twice from the same demo row, first blank and then with the unknown code. The
// blank run must leave no entry, show the expected default and pass validation. The second run is
// judged by its entries and, where a group is to be left out, by its absence from the XML.
TEST_P(BuildersCodigos, BlankTakesTheMapsDefaultAndAnUnknownCodeIsAnEntry) {
  const Caso& caso = GetParam();
  EmpresaDemo demo;
  DbfRecord r = demo.Linha(caso.linha);

  // Each run has a construction of its own, so neither the entries nor the events of the blank run
  // can be mistaken for those of the unknown code.
  Construcao branco(demo, TVersaoeSocial::ve02_04_02);
  r.Set(caso.coluna, DbfValue());
  branco.Constroi(caso.linha.builder, r);
  EXPECT_TRUE(branco.ctx.Validacoes.Linhas().empty()) << branco.ctx.Validacoes.sMsgErro();
  TeSocialEvento& e = caso.ultimo(branco.comp.comp.Eventos());
  // The XML has to be generated before `XML()` is searched below.
  e.GerarXML();
  // The fragment can span several tags to show what follows from a default. For ALIQRAT the blank
  // rate becomes 1, and with a factor of 1.2000 the adjusted rate is 1 x 1.2000 = 1.2000.
  if (caso.trecho) {
    EXPECT_NE(e.XML().find(caso.trecho), std::string::npos) << caso.trecho << "\n" << e.XML();
  }
  if (caso.ausente) {
    EXPECT_EQ(e.XML().find(caso.ausente), std::string::npos) << e.XML();
  }
  branco.GeraEVerifica(); // the official schema and xmlsec1 accept it

  Construcao desconhecido(demo, TVersaoeSocial::ve02_04_02);
  r.Set(caso.coluna, DbfValue::Text(caso.desconhecido));
  desconhecido.Constroi(caso.linha.builder, r);
  // A case without an entry is compared with an empty list, so it fails if the builder reports
  // anything. This covers maps that leave the group out for other codes, such as INDSITPJ with 8.
  EsperaEntradas(desconhecido.ctx.Validacoes.sMsgErro(),
                 caso.entrada ? std::vector<std::string>{caso.entrada}
                              : std::vector<std::string>{});
  // Only cases that expect a missing group look at the XML of the unknown code. For the others the
  // entry is the whole expectation, and the value sent is not checked.
  if (caso.ausente) {
    TeSocialEvento& d = caso.ultimo(desconhecido.comp.comp.Eventos());
    d.GerarXML();
    EXPECT_EQ(d.XML().find(caso.ausente), std::string::npos) << d.XML();
  }
}

// Uses the case's name in place of a running index, so a failure names the event and the column,
// such as S1005_ALIQRAT, and one column can be run by filter.
INSTANTIATE_TEST_SUITE_P(Colunas, BuildersCodigos, testing::ValuesIn(kCasos),
                         [](const auto& info) { return std::string(info.param.nome); });

} // namespace
