// Every event of the periodic group, a plain month and a full one, in both layout
// versions: signed with a certificate made for the test, validated against the official
// schema, saved where the group saves it, and checked again from the file by xmllint and
// xmlsec1.

#include "PeriodicEventFixtures.h"
#include "ProducaoControleFixtures.h"

#include "support/ComponenteAssinador.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace {

struct Caso {
  const char* nome;
  TTipoEvento tipo;
  std::function<TeSocialEvento&(TPeriodicos&)> adiciona;
};

struct Combinacao {
  Caso caso;
  TVersaoeSocial versao;
};

void PrintTo(const Combinacao& c, std::ostream* os) {
  *os << c.caso.nome << "_" << TVersaoeSocialToStr(c.versao);
}

template <class Lista, class Evento>
std::function<TeSocialEvento&(TPeriodicos&)> Adiciona(Lista TPeriodicos::*lista,
                                                      void (*preenche)(Evento&)) {
  return [lista, preenche](TPeriodicos& g) -> TeSocialEvento& {
    Evento& e = (g.*lista).Add().Evento();
    preenche(e);
    return e;
  };
}

void RemunSimples(TEvtRemun& e) {
  PreencheRemunSimples(e);
}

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

class EventoPeriodicoAssinadoTest : public ::testing::TestWithParam<Combinacao> {};

} // namespace

TEST_P(EventoPeriodicoAssinadoTest, SignsValidatesAndSavesACheckableFile) {
  const Combinacao& c = GetParam();
  testenv::ComponenteAssinador comp(c.versao);
  TPeriodicos grupo(comp.owner);
  TeSocialEvento& evento = c.caso.adiciona(grupo);

  ASSERT_NO_THROW(grupo.GerarXMLs());
  EXPECT_EQ(evento.Gerador().ListaDeAlertas().size(), 0u)
      << evento.Gerador().ListaDeAlertas().front();
  grupo.SaveToFiles();
  ASSERT_EQ(comp.owner.gerados.Count(), 1u);
  EXPECT_EQ(comp.owner.gerados[0].TipoEvento, c.caso.tipo);
  comp.VerificaArquivos();
}

INSTANTIATE_TEST_SUITE_P(
    Eventos, EventoPeriodicoAssinadoTest, ::testing::ValuesIn([] {
      std::vector<Combinacao> v;
      for (const Caso& caso : kCasos)
        for (TVersaoeSocial ver : {TVersaoeSocial::ve02_04_01, TVersaoeSocial::ve02_04_02})
          v.push_back({caso, ver});
      return v;
    }()),
    [](const auto& info) {
      return std::string(info.param.caso.nome) + "_" + TVersaoeSocialToStr(info.param.versao);
    });
