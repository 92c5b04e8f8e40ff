// Cost of assembling and validating a batch of 50 signed events, as a ratio to signing those
// 50 events in the same run (counter "razao"; the goal is at most 0.2).

#include "esocial/transmission/ZEVeeSocial.h"

#include "BenchCertificado.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

namespace {

// Times one lote.GerarXML call over fifty already signed events against signing the same fifty in
// the same iteration, so both costs meet the same machine load. A fixture is cloned into fifty
// events, which are signed and loaded into the component once, before the loop; each iteration
// then signs them again only to be timed.
constexpr int kEventos = 50;

// Fifty unsigned S-1000 events, each with its own identifier.
struct Ambiente : CertificadoDeBench {
  std::vector<std::string> eventos;

  Ambiente() {
    const std::string modelo = FixtureDeBench("S1000-evtInfoEmpregador.xml");
    const std::string id = "ID1112223330000002026121206300000001";
    for (int i = 1; i <= kEventos; ++i) {
      std::string e = modelo;
      const std::string seq = std::to_string(i);
      // The sequence overwrites the tail of the identifier, so its length stays the same: for i =
      // 12 the last two characters go and the ending 00001 becomes 00012. Were the identifier
      // absent from the fixture, find would give npos and replace would throw std::out_of_range.
      e.replace(e.find(id), id.size(), id.substr(0, id.size() - seq.size()) + seq);
      eventos.push_back(e);
    }
  }
};

// Built at the first call, which Configurar makes before the timed loop.
Ambiente& Amb() {
  static Ambiente a;
  return a;
}

void Configurar(TZEVeeSocial& comp) {
  TConfiguracoeseSocial& conf = comp.Configuracoes();
  conf.Geral().SetSSLCryptLib(TSSLCryptLib::cryWinCrypt);
  conf.Geral().SetSSLXmlSignLib(TSSLXmlSignLib::xsLibXml2);
  conf.Geral().SetVersaoDF(TVersaoeSocial::ve02_04_02);
  conf.Geral().SetIdEmpregador("11222333000181");
  conf.Geral().SetIdTransmissor("11222333000181");
  conf.Certificados().SetDadosPFX(Amb().pfx);
  conf.Certificados().SetSenha(Amb().senha);
  conf.Arquivos().SetPathSchemas(VARNELO_SCHEMAS_DIR_DEFAULT);
  conf.Arquivos().SetPathSalvar(Amb().dir.string());
  conf.Arquivos().SetPatheSocial((Amb().dir / "eventos").string());
  // Comes after the PFX data and password are set.
  comp.SSL().CarregarCertificado();
}

double Segundos(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double>(d).count();
}

void BM_Lote50EventosAssinados(benchmark::State& state) {
  TZEVeeSocial comp;
  Configurar(comp);
  std::vector<std::string> assinados;
  for (const std::string& e : Amb().eventos)
    assinados.push_back(comp.SSL().Assinar(e, "eSocial", "evtInfoEmpregador", "", "", "", "ID"));
  std::string todos;
  for (const std::string& a : assinados)
    todos += a;
  comp.Eventos().LoadFromString(todos);
  if (comp.Eventos().Count() != kEventos)
    state.SkipWithError("the events did not load");
  TLoteEventos& lote = comp.WebServices().EnvioLote().Lote();
  DefinirCabecalhoDoLote(lote, comp.Configuracoes().Geral());

  double assinar = 0, montar = 0;
  for (auto _ : state) {
    // Signing runs with the benchmark's timer paused, so the reported time is that of GerarXML;
    // the steady_clock readings feed the counters.
    state.PauseTiming();
    const auto t0 = std::chrono::steady_clock::now();
    for (const std::string& e : Amb().eventos)
      benchmark::DoNotOptimize(
          comp.SSL().Assinar(e, "eSocial", "evtInfoEmpregador", "", "", "", "ID"));
    const auto t1 = std::chrono::steady_clock::now();
    state.ResumeTiming();
    lote.GerarXML(1);
    const auto t2 = std::chrono::steady_clock::now();
    assinar += Segundos(t1 - t0);
    montar += Segundos(t2 - t1);
  }
  // Ratio of the sums over the iterations: 0.3 s assembling against 2 s signing gives 0.15.
  state.counters["razao"] = montar / assinar;
  state.counters["assinar_50_ms"] = 1000 * assinar / static_cast<double>(state.iterations());
}
BENCHMARK(BM_Lote50EventosAssinados)->Unit(benchmark::kMillisecond);

} // namespace
