// Reading a DBF table of 100,000 rows and 20 mixed fields and visiting every value, next to a
// raw read of the same file (the same bytes read from the page cache in chunks of the same
// size, nothing done with them); and appending 10,000 rows next to writing the same bytes with
// one write. Each figure is reported as a ratio to its baseline measured in the same run
// ("vs_raw_read", "vs_one_write"): these machines are shared and absolute times vary.
//
// "vs_read_and_sum_cpu" compares with the raw read plus adding up every byte one at a time, the
// baseline of earlier figures. Most of its time is that adding loop, not the reading (how
// much depends on whether the compiler vectorises it), so it flatters the scan; it is kept
// only so that figures can be compared across versions.

#include "platform/DbfTable.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <random>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace platform;
using Clock = std::chrono::steady_clock;

namespace {

const std::vector<DbfFieldSpec> kFields = {
    {"CODIGO", DbfType::Character, 5},
    {"NOME", DbfType::Character, 40},
    {"CPF", DbfType::Character, 11},
    {"CARGO", DbfType::Character, 30},
    {"CIDADE", DbfType::Character, 30},
    {"UF", DbfType::Character, 2},
    {"SALARIO", DbfType::Numeric, 12, 2},
    {"HORAS", DbfType::Numeric, 5, 1},
    {"DEPEND", DbfType::Numeric, 2},
    {"INSS", DbfType::Numeric, 10, 2},
    {"TAXA", DbfType::Float, 10, 4},
    {"ADMISSAO", DbfType::Date},
    {"NASC", DbfType::Date},
    {"ATIVO", DbfType::Logical},
    {"SINDICAL", DbfType::Logical},
    {"MATRIC", DbfType::Integer},
    {"PLANO", DbfType::Currency},
    {"ALTERADO", DbfType::DateTime},
    {"FATOR", DbfType::Double},
    {"DEMISSAO", DbfType::Date},
};

DbfRecord SampleRow(const DbfTable& t, std::mt19937& rng, int i) {
  DbfRecord r = t.NewRecord();
  std::uniform_real_distribution<double> pay(1200, 15000);
  r.SetText("CODIGO", std::to_string(10000 + i % 90000));
  r.SetText("NOME", i % 3 ? "José da Conceição Araújo" : "Maria Aparecida Souza");
  r.SetText("CPF", "12345678909");
  r.SetText("CARGO", "Auxiliar de produção");
  r.SetText("CIDADE", "Pouso Alegre");
  r.SetText("UF", "MG");
  r.SetNumber("SALARIO", pay(rng));
  r.SetNumber("HORAS", 220);
  r.SetInteger("DEPEND", i % 4);
  r.SetNumber("INSS", 350.25);
  r.SetNumber("TAXA", 0.0775);
  r.SetDate("ADMISSAO", EncodeDate(2010 + i % 8, 1 + i % 12, 1 + i % 28));
  r.SetDate("NASC", EncodeDate(1960 + i % 40, 1 + i % 12, 1 + i % 28));
  r.SetBool("ATIVO", i % 10 != 0);
  r.SetBool("SINDICAL", i % 2 == 0);
  r.SetInteger("MATRIC", i);
  r.Set("PLANO", DbfValue::Currency(1234500));
  r.Set("ALTERADO", DbfValue::DateTime(EncodeDateTime(2018, 7, 1, 8, 30, 0)));
  r.SetNumber("FATOR", 1.5);
  return r;
}

struct Files {
  fs::path dir;
  std::string big; // 100,000 rows
  Files() {
    std::random_device rd;
    dir = fs::temp_directory_path() / ("varnelo-dbfbench-" + std::to_string(rd()));
    fs::create_directories(dir);
    big = (dir / "BIG.dbf").string();
    // Built with plain writes: 100,000 appends would flush to disk 300,000 times.
    auto t = DbfTable::Create(big, kFields);
    std::mt19937 rng(18);
    std::string rows;
    for (int i = 0; i < 100000; ++i)
      rows += SampleRow(*t, rng, i).raw();
    uint16_t header = t->headerLength();
    t.reset();
    std::string bytes = std::string(header, '\0') + rows + '\x1A';
    int fd = open(big.c_str(), O_RDWR);
    (void)!pread(fd, bytes.data(), header, 0);
    uint32_t count = 100000;
    std::memcpy(bytes.data() + 4, &count, 4); // little-endian hosts
    (void)!pwrite(fd, bytes.data(), bytes.size(), 0);
    close(fd);
  }
  ~Files() {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
};

Files& F() {
  static Files f;
  return f;
}

// The baseline: the file's bytes in 1 MiB reads into one buffer, as the table's scan reads
// them.
uint64_t RawRead(const std::string& path) {
  int fd = open(path.c_str(), O_RDONLY);
  std::string buf(1 << 20, '\0');
  uint64_t total = 0;
  for (ssize_t n; (n = read(fd, buf.data(), buf.size())) > 0;)
    total += static_cast<uint64_t>(n) + static_cast<unsigned char>(buf[0]);
  close(fd);
  return total;
}

// The earlier baseline: the same reads, each byte added up.
uint64_t ReadAndSum(const std::string& path) {
  int fd = open(path.c_str(), O_RDONLY);
  std::string buf(1 << 20, '\0');
  uint64_t sum = 0;
  for (ssize_t n; (n = read(fd, buf.data(), buf.size())) > 0;)
    for (ssize_t i = 0; i < n; ++i)
      sum += static_cast<unsigned char>(buf[i]);
  close(fd);
  return sum;
}

// Every value of every row, decoded; one set of values kept for all rows, as a reader of whole
// tables would, so that text is decoded into storage already there.
uint64_t VisitAll(const DbfTable& t) {
  uint64_t sum = 0;
  std::vector<DbfValue> values;
  t.Scan([&](const DbfRecord& r) {
    r.GetAllInto(values);
    for (const DbfValue& v : values)
      sum += v.kind() == DbfValue::Kind::Text ? v.textView().size()
                                              : static_cast<uint64_t>(v.asNumber());
  });
  return sum;
}

double Seconds(Clock::duration d) {
  return std::chrono::duration<double>(d).count();
}

// CPU seconds of this thread, the kernel's reading included: on a shared machine a figure
// that waiting for a core does not change.
double CpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

void BM_ReadAndVisitEveryValue(benchmark::State& state) {
  auto table = DbfTable::Open(F().big, DbfTable::Mode::ReadOnly);
  // Both warm before anything is timed: the file in the page cache, the buffers allocated once.
  benchmark::DoNotOptimize(RawRead(F().big) + ReadAndSum(F().big) + VisitAll(*table));
  double raw = 0, dbf = 0, rawCpu = 0, sumCpu = 0, dbfCpu = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    const double c0 = CpuSeconds();
    benchmark::DoNotOptimize(RawRead(F().big));
    auto t1 = Clock::now();
    const double c1 = CpuSeconds();
    benchmark::DoNotOptimize(VisitAll(*table));
    auto t2 = Clock::now();
    const double c2 = CpuSeconds();
    benchmark::DoNotOptimize(ReadAndSum(F().big));
    const double c3 = CpuSeconds();
    raw += Seconds(t1 - t0);
    dbf += Seconds(t2 - t1);
    rawCpu += c1 - c0;
    dbfCpu += c2 - c1;
    sumCpu += c3 - c2;
  }
  state.counters["vs_raw_read"] = raw / dbf; // throughput ratio: raw time over our time
  state.counters["vs_raw_read_cpu"] = rawCpu / dbfCpu;
  state.counters["vs_read_and_sum_cpu"] = sumCpu / dbfCpu;
  state.counters["rows_per_s"] = benchmark::Counter(100000.0 * state.iterations() / dbf);
}
BENCHMARK(BM_ReadAndVisitEveryValue)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_Append10000Rows(benchmark::State& state) {
  for (auto _ : state) {
    const std::string path = (F().dir / "APPEND.dbf").string();
    auto t = DbfTable::Create(path, kFields);
    std::mt19937 rng(18);
    std::vector<DbfRecord> rows;
    std::string bytes;
    for (int i = 0; i < 10000; ++i) {
      rows.push_back(SampleRow(*t, rng, i));
      bytes += rows.back().raw();
    }
    auto t0 = Clock::now();
    int fd = open((F().dir / "ONE.bin").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    benchmark::DoNotOptimize(write(fd, bytes.data(), bytes.size()));
    fdatasync(fd);
    close(fd);
    auto t1 = Clock::now();
    for (auto& r : rows)
      t->Append(r);
    auto t2 = Clock::now();
    state.counters["vs_one_write"] = Seconds(t1 - t0) / Seconds(t2 - t1);
    state.counters["appends_per_s"] = 10000.0 / Seconds(t2 - t1);
  }
}
BENCHMARK(BM_Append10000Rows)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
