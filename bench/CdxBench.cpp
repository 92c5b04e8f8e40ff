// Cost of appending 10,000 rows to the history table with its two index tags kept current,
// next to the same appends to the table without index files, in the same run. The second
// benchmark reports the ratio as "x_without_index" (the target is at most 3).

#include "platform/CdxTableIndex.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <string>

namespace fs = std::filesystem;
using namespace platform;

namespace {

constexpr int kRows = 10000;

struct Folder {
  fs::path dir;
  Folder() {
    std::random_device rd;
    dir = fs::temp_directory_path() / ("varnelo-cdxbench-" + std::to_string(rd()));
  }
  ~Folder() {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
};

// A fresh empty history table; with `indexed`, its two index files beside it.
std::unique_ptr<DbfTable> freshHistory(const fs::path& dir, bool indexed) {
  std::error_code ec;
  fs::remove_all(dir, ec);
  fs::create_directories(dir);
  DbfTable::SetIndexOpener(indexed ? CdxIndexOpener() : DbfIndexOpener{});
  std::string path = (dir / "ES_HIST.dbf").string();
  DbfTable::Create(path, {{"COD_REG", DbfType::Numeric, 6, 0},
                          {"EVENTO", DbfType::Character, 10, 0},
                          {"TIPO", DbfType::Character, 30, 0},
                          {"TIPO_REG", DbfType::Numeric, 3, 0},
                          {"REGISTRO", DbfType::Character, 10, 0},
                          {"PROTOCOLO", DbfType::Character, 35, 0},
                          {"NR_RECIBO", DbfType::Character, 40, 0}});
  auto t = DbfTable::Open(path);
  if (indexed)
    WriteProductIndexFiles(*t);
  return t;
}

void appendRows(DbfTable& t) {
  for (int i = 1; i <= kRows; ++i) {
    DbfRecord r = t.NewRecord();
    r.SetNumber("COD_REG", i);
    r.SetText("EVENTO", "S-1200");
    r.SetText("TIPO", "Remuneração 2024-01");
    r.SetNumber("TIPO_REG", 47 + i % 32);
    r.SetText("REGISTRO", std::to_string((i * 7919) % 5000));
    r.SetText("PROTOCOLO", "1.2.202401.0000000000000012345");
    t.Append(r);
  }
}

double g_withoutIndex = 0; // seconds per run of the baseline

void run(benchmark::State& state, bool indexed) {
  Folder folder;
  SetCdxLog([](const std::string&) {});
  double total = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto t = freshHistory(folder.dir, indexed);
    state.ResumeTiming();
    auto start = std::chrono::steady_clock::now();
    appendRows(*t);
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  double perRun = total / static_cast<double>(state.iterations());
  if (!indexed)
    g_withoutIndex = perRun;
  else if (g_withoutIndex > 0)
    state.counters["x_without_index"] = perRun / g_withoutIndex;
  DbfTable::SetIndexOpener({});
  SetCdxLog({});
}

void BM_Append10000WithoutIndex(benchmark::State& state) {
  run(state, false);
}
BENCHMARK(BM_Append10000WithoutIndex)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Append10000WithTwoTags(benchmark::State& state) {
  run(state, true);
}
BENCHMARK(BM_Append10000WithTwoTags)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
