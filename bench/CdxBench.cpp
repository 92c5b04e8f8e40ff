// Cost of appending 10,000 rows to the history table with its two index tags kept current,
// next to the same appends to the table without index files, in the same run: the ratio is
// "x_without_index" (the target is at most 3), that of processor time "cpu_x_without_index".

#include "platform/CdxTableIndex.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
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

struct Cost {
  double elapsed = 0, processor = 0;
};

Cost timeAppends(const fs::path& dir, bool indexed) {
  auto t = freshHistory(dir, indexed);
  auto start = std::chrono::steady_clock::now();
  std::clock_t cpuStart = std::clock();
  appendRows(*t);
  return {std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(),
          static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC};
}

// Each iteration appends without and then with the index, so that both see the same load on
// the shared disk (the table's flushes are most of the elapsed time, and they vary with it).
void BM_Append10000WithoutAndWithTwoTags(benchmark::State& state) {
  Folder folder;
  SetCdxLog([](const std::string&) {});
  Cost without, with;
  for (auto _ : state) {
    Cost a = timeAppends(folder.dir, false), b = timeAppends(folder.dir, true);
    without.elapsed += a.elapsed;
    without.processor += a.processor;
    with.elapsed += b.elapsed;
    with.processor += b.processor;
  }
  double runs = static_cast<double>(state.iterations());
  state.counters["without_index_s"] = without.elapsed / runs;
  state.counters["with_two_tags_s"] = with.elapsed / runs;
  state.counters["x_without_index"] = with.elapsed / without.elapsed;
  state.counters["cpu_x_without_index"] = with.processor / without.processor;
  DbfTable::SetIndexOpener({});
  SetCdxLog({});
}
BENCHMARK(BM_Append10000WithoutAndWithTwoTags)->Unit(benchmark::kSecond)->Iterations(3);

} // namespace
