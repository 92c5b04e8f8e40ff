// Every worker event of the non-periodic group, in both layout versions, signed with a
// certificate made for the test, validated against the official schema, saved where the group
// saves it, and checked again from the file by xmllint and xmlsec1.

#include "EndOfBondFixtures.h"
#include "SaudeAfastamentoFixtures.h"
#include "WorkerEventFixtures.h"

#include "GrupoAssinado.h"

#include <gtest/gtest.h>

namespace {

using Caso = assinados::Caso<TNaoPeriodicos>;
using assinados::Adiciona;

// An event type has several rows where its data takes different shapes: S2299 has four, for a full
// dismissal, a death, a labour lawsuit and a transfer of ownership. The enum value and the list
// member in a row must agree, as the compiler does not compare them. GoogleTest refuses duplicate
// test names within a suite and accepts only letters, digits and underscores in them, so keep the
// row names distinct and in that alphabet. The array sits in an unnamed namespace, so the periodic
// tests can use the same name for theirs.
const Caso kCasos[] = {
    {"S2190", TTipoEvento::teS2190, Adiciona(&TNaoPeriodicos::S2190, PreencheAdmPrelim)},
    {"S2200_CLT", TTipoEvento::teS2200, Adiciona(&TNaoPeriodicos::S2200, PreencheAdmissaoCLT)},
    {"S2200_Estatutario", TTipoEvento::teS2200,
     Adiciona(&TNaoPeriodicos::S2200, PreencheAdmissaoEstatutario)},
    {"S2205", TTipoEvento::teS2205, Adiciona(&TNaoPeriodicos::S2205, PreencheAltCadastral)},
    {"S2206_CLT", TTipoEvento::teS2206, Adiciona(&TNaoPeriodicos::S2206, PreencheAltContratualCLT)},
    {"S2206_Estatutario", TTipoEvento::teS2206,
     Adiciona(&TNaoPeriodicos::S2206, PreencheAltContratualEstatutario)},
    {"S2210_Reabertura", TTipoEvento::teS2210,
     Adiciona(&TNaoPeriodicos::S2210, PreencheCATReabertura)},
    {"S2210_Inicial", TTipoEvento::teS2210, Adiciona(&TNaoPeriodicos::S2210, PreencheCATInicial)},
    {"S2220", TTipoEvento::teS2220, Adiciona(&TNaoPeriodicos::S2220, PreencheAso)},
    {"S2230_Inicio", TTipoEvento::teS2230,
     Adiciona(&TNaoPeriodicos::S2230, PreencheInicioAfastamento)},
    {"S2230_Fim", TTipoEvento::teS2230, Adiciona(&TNaoPeriodicos::S2230, PreencheFimAfastamento)},
    {"S2230_Retificacao", TTipoEvento::teS2230,
     Adiciona(&TNaoPeriodicos::S2230, PreencheRetificacaoAfastamento)},
    {"S2240_Inicio", TTipoEvento::teS2240,
     Adiciona(&TNaoPeriodicos::S2240, PreencheInicioExposicao)},
    {"S2240_AlteracaoEFim", TTipoEvento::teS2240,
     Adiciona(&TNaoPeriodicos::S2240, PreencheAlteracaoEFimExposicao)},
    {"S2241", TTipoEvento::teS2241,
     Adiciona(&TNaoPeriodicos::S2241, PreencheInsalubridadeAposentadoria)},
    {"S2250_Aviso", TTipoEvento::teS2250, Adiciona(&TNaoPeriodicos::S2250, PreencheAvisoPrevio)},
    {"S2250_Cancelamento", TTipoEvento::teS2250,
     Adiciona(&TNaoPeriodicos::S2250, PreencheCancelamentoAviso)},
    {"S2260", TTipoEvento::teS2260, Adiciona(&TNaoPeriodicos::S2260, PreencheConvocacao)},
    {"S2298_Judicial", TTipoEvento::teS2298,
     Adiciona(&TNaoPeriodicos::S2298, PreencheReintegracaoJudicial)},
    {"S2298_Anistia", TTipoEvento::teS2298,
     Adiciona(&TNaoPeriodicos::S2298, PreencheReintegracaoAnistia)},
    {"S2299_Completo", TTipoEvento::teS2299,
     Adiciona(&TNaoPeriodicos::S2299, PreencheDesligamentoCompleto)},
    {"S2299_Obito", TTipoEvento::teS2299,
     Adiciona(&TNaoPeriodicos::S2299, PreencheDesligamentoObito)},
    {"S2299_ProcTrab", TTipoEvento::teS2299,
     Adiciona(&TNaoPeriodicos::S2299, PreencheDesligamentoProcTrab)},
    {"S2299_TransfTit", TTipoEvento::teS2299,
     Adiciona(&TNaoPeriodicos::S2299, PreencheDesligamentoTransfTit)},
    {"S2300_Estagiario", TTipoEvento::teS2300,
     Adiciona(&TNaoPeriodicos::S2300, PreencheTSVInicioEstagiario)},
    {"S2300_Dirigente", TTipoEvento::teS2300,
     Adiciona(&TNaoPeriodicos::S2300, PreencheTSVInicioDirigente)},
    {"S2300_Cedido", TTipoEvento::teS2300,
     Adiciona(&TNaoPeriodicos::S2300, PreencheTSVInicioCedido)},
    {"S2306", TTipoEvento::teS2306, Adiciona(&TNaoPeriodicos::S2306, PreencheTSVAltContr)},
    {"S2399", TTipoEvento::teS2399, Adiciona(&TNaoPeriodicos::S2399, PreencheTSVTermino)},
    {"S2400_Inicio", TTipoEvento::teS2400,
     Adiciona(&TNaoPeriodicos::S2400, PreencheBeneficioInicio)},
    {"S2400_AltFim", TTipoEvento::teS2400,
     Adiciona(&TNaoPeriodicos::S2400, PreencheBeneficioAltFim)},
    {"S3000_Folha", TTipoEvento::teS3000, Adiciona(&TNaoPeriodicos::S3000, PreencheExclusaoFolha)},
    {"S3000_Admissao", TTipoEvento::teS3000,
     Adiciona(&TNaoPeriodicos::S3000, PreencheExclusaoAdmissao)},
};

// A fixture without setup, there to carry the parameter type. Its name must differ from the
// periodic one: TEST_P builds a class at global scope from the fixture and test names, and the
// test name is the same in both files, so equal fixture names would define one class twice in a
// common binary.
class EventoTrabalhadorAssinadoTest
    : public ::testing::TestWithParam<assinados::Combinacao<TNaoPeriodicos>> {};

} // namespace

// The parameter brings both the case and the layout version, so the body needs no branch for
// either.
TEST_P(EventoTrabalhadorAssinadoTest, SignsValidatesAndSavesACheckableFile) {
  assinados::GeraAssinaEVerifica(GetParam());
}

// The prefix Eventos is shared with the periodic suite, and the fixture name keeps the full names
// apart. A filter such as Eventos/EventoTrabalhadorAssinadoTest.* runs the worker events alone.
// The last argument turns a parameter into the end of the test name, so a failure points to its
// table row and not to a bare index.
INSTANTIATE_TEST_SUITE_P(
    Eventos, EventoTrabalhadorAssinadoTest, ::testing::ValuesIn(assinados::EmAmbasVersoes(kCasos)),
    assinados::NomeDoCaso<::testing::TestParamInfo<assinados::Combinacao<TNaoPeriodicos>>>);
