// The identifier's second, as a batch asks for it: one call per event, every event a new
// sequence, in a folder of its own. The argument is the clock's move per event in hundredths of
// a second: 1400 is the batch benchmarks' clock (it moves a second per reading, some fourteen
// seconds an event in BM_LoteFolhaDoMes), 1 a real clock at a hundred events a second. States
// the processor time per call; BM_LoteFolhaDoMes's per event (lote_s / eventos) is what to set
// it against. The files are read and replaced once per block of seconds the clock passes.

#include "esocial/core/pcesSegundosId.h"
#include "platform/DateTime.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include <unistd.h>

namespace {

void BM_SegundoDoIdentificador(benchmark::State& state) {
  const double passo = static_cast<double>(state.range(0)) / 100 / 86400;
  const std::filesystem::path pasta =
      std::filesystem::temp_directory_path() / ("varnelo-bench-ids-" + std::to_string(::getpid()));
  std::filesystem::create_directories(pasta);
  const int dono = 0;
  DefinePastaSegundosId(pasta.string(), &dono);
  platform::TDateTime agora = platform::EncodeDateTime(2018, 7, 14, 12, 0, 0);
  int sequencia = 0;
  for (auto _ : state) {
    agora += passo;
    sequencia = sequencia % 99999 + 1;
    benchmark::DoNotOptimize(SegundoDoIdentificador("11222333000000", sequencia, agora));
  }
  GravaSegundosId();
  LiberaPastaSegundosId(&dono);
  std::filesystem::remove_all(pasta);
}
BENCHMARK(BM_SegundoDoIdentificador)->Arg(1400)->Arg(1)->Iterations(20000);

} // namespace
