// Every event of the periodic group, a plain month and a full one, in both layout versions:
// signed with a test certificate, validated against the official schema, saved where the group
// saves it, and checked again from the file by xmllint and xmlsec1.

#include "PeriodicEventFixtures.h"
#include "ProducaoControleFixtures.h"

#include "GrupoAssinado.h"

#include <gtest/gtest.h>

namespace {

using Caso = assinados::Caso<TPeriodicos>;
using assinados::Adiciona;

// Forwards the event alone, so that Adiciona gets a function with exactly one TEvtRemun&
// parameter. A direct call like this one may use overloads and default arguments, which a plain
// function pointer does not carry.
void RemunSimples(TEvtRemun& e) {
  PreencheRemunSimples(e);
}

// Each row gives the case name, the event type and the step that adds and fills the event. The
// enum value and the list member have to name the same event, and nothing in the table ties them
// together: a row with teS1202 and &TPeriodicos::S1200 would still compile. S1298 has one row
// because it has a single filler.
const Caso kCasos[] = {
    {"S1200_Simples", TTipoEvento::teS1200, Adiciona(&TPeriodicos::S1200, RemunSimples)},
    {"S1200_Completa", TTipoEvento::teS1200, Adiciona(&TPeriodicos::S1200, PreencheRemunCompleta)},
    {"S1202_Simples", TTipoEvento::teS1202,
     Adiciona(&TPeriodicos::S1202, PreencheRemunRPPSSimples)},
    {"S1202_Completa", TTipoEvento::teS1202,
     Adiciona(&TPeriodicos::S1202, PreencheRemunRPPSCompleta)},
    {"S1207_Simples", TTipoEvento::teS1207, Adiciona(&TPeriodicos::S1207, PreencheBenPrRPSimples)},
    {"S1207_Completa", TTipoEvento::teS1207,
     Adiciona(&TPeriodicos::S1207, PreencheBenPrRPCompleta)},
    {"S1210_Simples", TTipoEvento::teS1210, Adiciona(&TPeriodicos::S1210, PreenchePgtosSimples)},
    {"S1210_Completa", TTipoEvento::teS1210, Adiciona(&TPeriodicos::S1210, PreenchePgtosCompleta)},
    {"S1250_Simples", TTipoEvento::teS1250, Adiciona(&TPeriodicos::S1250, PreencheAqProdSimples)},
    {"S1250_Completa", TTipoEvento::teS1250, Adiciona(&TPeriodicos::S1250, PreencheAqProdCompleta)},
    {"S1260_Simples", TTipoEvento::teS1260, Adiciona(&TPeriodicos::S1260, PreencheComProdSimples)},
    {"S1260_Completa", TTipoEvento::teS1260,
     Adiciona(&TPeriodicos::S1260, PreencheComProdCompleta)},
    {"S1270_Simples", TTipoEvento::teS1270,
     Adiciona(&TPeriodicos::S1270, PreencheContratAvNPSimples)},
    {"S1270_Completa", TTipoEvento::teS1270,
     Adiciona(&TPeriodicos::S1270, PreencheContratAvNPCompleta)},
    {"S1280_Simples", TTipoEvento::teS1280,
     Adiciona(&TPeriodicos::S1280, PreencheInfoComplPerSimples)},
    {"S1280_Completa", TTipoEvento::teS1280,
     Adiciona(&TPeriodicos::S1280, PreencheInfoComplPerCompleta)},
    {"S1295_Simples", TTipoEvento::teS1295,
     Adiciona(&TPeriodicos::S1295, PreencheTotContingSimples)},
    {"S1295_Completa", TTipoEvento::teS1295,
     Adiciona(&TPeriodicos::S1295, PreencheTotContingCompleta)},
    {"S1298", TTipoEvento::teS1298, Adiciona(&TPeriodicos::S1298, PreencheReabreEvPer)},
    {"S1299_Simples", TTipoEvento::teS1299,
     Adiciona(&TPeriodicos::S1299, PreencheFechaEvPerSimples)},
    {"S1299_Completa", TTipoEvento::teS1299,
     Adiciona(&TPeriodicos::S1299, PreencheFechaEvPerCompleta)},
    {"S1300_Simples", TTipoEvento::teS1300,
     Adiciona(&TPeriodicos::S1300, PreencheContrSindPatrSimples)},
    {"S1300_Completa", TTipoEvento::teS1300,
     Adiciona(&TPeriodicos::S1300, PreencheContrSindPatrCompleta)},
};

// Holds no state of its own. The parameter type has to be the element type that EmAmbasVersoes
// yields, since ValuesIn feeds the suite from it.
class EventoPeriodicoAssinadoTest
    : public ::testing::TestWithParam<assinados::Combinacao<TPeriodicos>> {};

} // namespace

// The whole check lives in the shared helper, so both groups of events go through the same steps
// and a new case needs only a table row.
TEST_P(EventoPeriodicoAssinadoTest, SignsValidatesAndSavesACheckableFile) {
  assinados::GeraAssinaEVerifica(GetParam());
}

// Without this the TEST_P above has no parameters and its body never runs. ValuesIn copies the
// combinations, so the temporary returned by EmAmbasVersoes need not outlive the call.
INSTANTIATE_TEST_SUITE_P(
    Eventos, EventoPeriodicoAssinadoTest, ::testing::ValuesIn(assinados::EmAmbasVersoes(kCasos)),
    assinados::NomeDoCaso<::testing::TestParamInfo<assinados::Combinacao<TPeriodicos>>>);
