// What the event tests share: a minimal event for tests of the event base and the shared
// writers (the writers become public, and the body is whatever the test puts in `corpo`), and
// the event input files.

#pragma once

#include "esocial/core/pcesGerador.h"
#include "support/eSocialTestOwner.h"

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

// Opens the event base to tests: a run of GerarXML reaches GerarConteudo, which writes the two
// header groups and then hands the probe itself to the test's `corpo`, where the writers made
// public here can be called. The free functions below read back what such a run left in the
// writer, its text and its alerts, and find the input files.
class TEventoSonda : public TeSocialEvento {
public:
  using TeSocialEvento::TeSocialEvento;

  // Fixed, so GerarXML names the element and the schema evtInfoEmpregador whatever the body
  // writes.
  TTipoEvento TipoEvento() const override { return TTipoEvento::teS1000; }

  TIdeEvento ideEvento;
  TIdeEmpregador ideEmpregador;
  // Set it before GerarXML. It may stay empty, and an exception thrown in it leaves GerarXML
  // wrapped with the identifier.
  std::function<void(TEventoSonda&)> corpo;

  using TeSocialEvento::AlertaLimiteLista;
  using TeSocialEvento::GerarAliqGilRat;
  using TeSocialEvento::GerarFimModoLancamento;
  using TeSocialEvento::GerarIdeEmpregador;
  using TeSocialEvento::GerarIdeEvento;
  using TeSocialEvento::GerarIdeEvento2;
  using TeSocialEvento::GerarIdeEvento3;
  using TeSocialEvento::GerarIdeEvento4;
  using TeSocialEvento::GerarIdeFolhaPagto;
  using TeSocialEvento::GerarIdePeriodo;
  using TeSocialEvento::GerarIdeRespInf;
  using TeSocialEvento::GerarIdeTrabalhador;
  using TeSocialEvento::GerarIdeTrabalhador2;
  using TeSocialEvento::GerarIdeVinculo;
  using TeSocialEvento::GerarInicioModoLancamento;
  using TeSocialEvento::GerarObservacoes;
  using TeSocialEvento::GerarProcAdmJudRat;
  using TeSocialEvento::GerarProcesso;

  using TeSocialEvento::GerarDependente;
  using TeSocialEvento::GerarDuracao;
  using TeSocialEvento::GerarEndereco;
  using TeSocialEvento::GerarFiliacaoSindical;
  using TeSocialEvento::GerarHorario;
  using TeSocialEvento::GerarIdeEstabLot;
  using TeSocialEvento::GerarIdeTrabSubstituido;
  using TeSocialEvento::GerarInfoMV;
  using TeSocialEvento::GerarInfoSaudeColet;
  using TeSocialEvento::GerarInfoSimples;
  using TeSocialEvento::GerarLocalTrabInterm;
  using TeSocialEvento::GerarNascimento;
  using TeSocialEvento::GerarNfs;
  using TeSocialEvento::GerarPensaoAlim;
  using TeSocialEvento::GerarProcJudTrab;
  using TeSocialEvento::GerarQuarentena;
  using TeSocialEvento::GerarRubricas;
  using TeSocialEvento::GerarTrabalhador;
  using TeSocialEvento::GerarVinculo;

protected:
  const TIdeEmpregador& EmpregadorDoEvento() const override { return ideEmpregador; }
  void GerarConteudo() override {
    GerarIdeEvento(ideEvento);
    GerarIdeEmpregador(ideEmpregador);
    // Calling an empty std::function would throw std::bad_function_call, so a probe without a body
    // writes the header alone.
    if (corpo)
      corpo(*this);
  }
};

// What the event's writer holds.
inline const std::string& SaidaXml(const TeSocialEvento& e) {
  // Refers to text owned by the event: copy it if it must outlive the event or be compared across
  // runs.
  return e.Gerador().ArquivoFormatoXML();
}

inline std::vector<std::string> AlertasDe(const TeSocialEvento& e) {
  return e.Gerador().ListaDeAlertas();
}

// Counts without overlap, as the search goes on after the whole match: "aa" in "aaaa" is found at
// 0 and 2, which gives 2. `trecho` needs at least one character for the search to advance.
inline std::size_t Ocorrencias(const std::string& texto, const std::string& trecho) {
  std::size_t n = 0;
  for (std::size_t p = texto.find(trecho); p != std::string::npos;
       p = texto.find(trecho, p + trecho.size()))
    ++n;
  return n;
}

// A file of tests/fixtures/events.
inline std::string FixtureEvento(const std::string& nome) {
  // The environment variable wins when it is set. The "/tests/fixtures" suffix is joined to the
  // source directory at compile time and so belongs to the fallback only.
  const char* dir = std::getenv("VARNELO_FIXTURES_DIR");
  return (std::filesystem::path(dir ? dir : VARNELO_SOURCE_DIR "/tests/fixtures") / "events" / nome)
      .string();
}
