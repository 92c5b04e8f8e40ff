// Costs of the history as it grows: histories of 10,000, 100,000 and 1,000,000 ES_HIST rows (with
// an identifier row in VNHISTID each, nothing pending) in the demo company's layout, written
// with our own record writer and indexed by our own CDX writer. Each step states its figure and
// two ratios of the same run: "_x_10k" (to the same step on the 10,000-row history) and
// "_x_piso" (to reading the table's bytes, the floor, on the same history).
//
// Steps: the floor; the start up to the window (FormShow: opening the tables with the index
// check, the kept batches, filling the history grid); the pending check on a fresh module and
// on one that read it already; the first keyed look-up and the memory its keys keep; recording a
// query's result per event (50 events of a protocol located and written one by one, as the query
// records them); recording a 50-event batch. The histories are built once per process in one folder
// under /tmp, removed at the end.
//
// BM_EnviaLote: the operator's "Envia Lote" with every group ticked, on the demo company whose
// history is replaced by one of those sizes, sent to the local eSocial test service and
// queried there: the time per event sent, and how far the process's resident memory rose
// during the click ("pico_MB", the peak from the click's start).

#include "DemoCompany.h"
#include "DemoSchema.h"
#include "OperadorDeBench.h"
#include "app/controller/LoteFixture.h"
#include "app/data/uDMeSocial.h"
#include "app/data/uIndiceHistorico.h"
#include "platform/CdxTableIndex.h"
#include "platform/DateTime.h"
#include "support/ControladorTeste.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;
using platform::DbfRecord;
using platform::DbfTable;

namespace {

constexpr int kEventos = 50;
constexpr const char* kCnpj = "11222333000181";

std::string Protocolo(long n) {
  char s[40];
  std::snprintf(s, sizeof s, "1.2.201807.%020ld", n);
  return s;
}
std::string Recibo(long n) {
  char s[40];
  std::snprintf(s, sizeof s, "1.1.%019ld", n);
  return s;
}
std::string Id(long n) {
  char s[48];
  std::snprintf(s, sizeof s, "ID1112223330000002018070100%010ld", n);
  return s;
}

// Writes `linhas` records built by `preenche` straight after the header of a table just made,
// in large writes: a million appends one by one would measure the writer, not the history.
void EscreveLinhas(const std::string& caminho, long linhas,
                   const std::function<void(DbfRecord&, long)>& preenche) {
  auto t = DbfTable::Open(caminho);
  const std::size_t tamanho = t->layout().recordLength();
  const uint16_t cabecalho = t->headerLength();
  DbfRecord r = t->NewRecord();
  t.reset();
  std::fstream f(caminho, std::ios::in | std::ios::out | std::ios::binary);
  f.seekp(cabecalho);
  std::string bloco;
  for (long i = 1; i <= linhas; ++i) {
    preenche(r, i);
    bloco += r.raw();
    if (bloco.size() > (8u << 20) || i == linhas) {
      f.write(bloco.data(), static_cast<std::streamsize>(bloco.size()));
      bloco.clear();
    }
  }
  f.put('\x1a');
  const uint32_t n = static_cast<uint32_t>(linhas);
  const char conta[4] = {static_cast<char>(n & 0xff), static_cast<char>((n >> 8) & 0xff),
                         static_cast<char>((n >> 16) & 0xff), static_cast<char>(n >> 24)};
  f.seekp(4);
  f.write(conta, 4);
  (void)tamanho;
}

// One demo company per size, its history replaced by `linhas` answered rows.
class Historicos {
public:
  ~Historicos() {
    std::error_code ec;
    fs::remove_all(FRaiz, ec);
  }
  // The company folder of the history of that size.
  const std::string& Firma(long linhas) {
    auto& firma = FFirmas[linhas];
    if (firma.empty())
      firma = Constroi(linhas);
    return firma;
  }
  const fs::path& Raiz() const { return FRaiz; }

private:
  fs::path FRaiz = fs::path("/tmp") / ("varnelo-historicobench-" + std::to_string(::getpid()));
  std::map<long, std::string> FFirmas;

  std::string Constroi(long linhas) {
    const fs::path raiz = FRaiz / std::to_string(linhas);
    const std::string firma = demo::WriteDemoCompany(raiz.string());
    DbfTable::SetIndexOpener({});
    for (const platform::CdxTableFiles& t : platform::ProductIndexFiles())
      if (t.table == "ES_HIST")
        for (const std::string& arquivo : t.files)
          fs::remove(fs::path(firma) / arquivo);
    const std::string hist = firma + "/ES_HIST.dbf";
    DbfTable::Create(hist, demo::Table("ES_HIST.dbf").fields, platform::DbfFlavor::FoxPro);
    const platform::TDateTime data = platform::EncodeDate(2018, 7, 20);
    EscreveLinhas(hist, linhas, [&](DbfRecord& r, long i) {
      static const char* const eventos[] = {"S-1200", "S-2200", "S-1210", "S-2206"};
      static const int tipos[] = {52, 51, 53, 51};
      r.SetInteger("COD_REG", i);
      r.SetText("EVENTO", eventos[i % 4]);
      r.SetText("TIPO", "Trabalhador");
      r.SetInteger("TIPO_REG", tipos[i % 4]);
      r.SetText("REGISTRO", std::to_string(10000 + i % 10000).substr(1));
      r.SetInteger("OPCAO", 1);
      r.SetDate("DATA", data);
      r.SetText("HORA", "10:00:00");
      r.SetText("PROTOCOLO", Protocolo((i - 1) / kEventos + 1));
      r.SetText("VERS_LOTE", "1.0");
      r.SetText("PERAPUR", "2018-07");
      r.SetText("NR_RECIBO", Recibo(i));
      r.SetText("COD_RET", "201");
    });
    const std::string ids = firma + "/" + TDMeSocial::kTabelaIds + ".dbf";
    DbfTable::Create(ids,
                     {{"COD_REG", platform::DbfType::Numeric, 10, 0},
                      {"NR_ID", platform::DbfType::Character, 40, 0}},
                     platform::DbfFlavor::DBase3);
    EscreveLinhas(ids, linhas, [](DbfRecord& r, long i) {
      r.SetInteger("COD_REG", i);
      r.SetText("NR_ID", Id(i));
    });
    platform::WriteProductIndexFiles(*DbfTable::Open(hist));
    return firma;
  }
};

Historicos& Bases() {
  static Historicos h;
  return h;
}

// Figures of the same run, by step and size, for the ratios.
std::map<std::string, std::map<long, double>>& Figuras() {
  static std::map<std::string, std::map<long, double>> f;
  return f;
}

void Razoes(benchmark::State& state, const std::string& passo, double segundos) {
  const long linhas = state.range(0);
  Figuras()[passo][linhas] = segundos;
  state.counters[passo + "_ms"] = 1000 * segundos;
  const auto& base = Figuras()[passo];
  if (const auto dez = base.find(10000); dez != base.end() && dez->second > 0)
    state.counters[passo + "_x_10k"] = segundos / dez->second;
  const auto& piso = Figuras()["piso"];
  if (const auto p = piso.find(linhas); p != piso.end() && p->second > 0)
    state.counters[passo + "_x_piso"] = segundos / p->second;
}

double Segundos(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double>(d).count();
}

// The floor: the history table's bytes from the page cache.
void BM_Piso(benchmark::State& state) {
  const std::string hist = Bases().Firma(state.range(0)) + "/ES_HIST.dbf";
  std::string bloco(1 << 20, '\0');
  double total = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    std::ifstream f(hist, std::ios::binary);
    std::size_t lidos = 0;
    while (f.read(bloco.data(), static_cast<std::streamsize>(bloco.size())) || f.gcount() > 0)
      lidos += static_cast<std::size_t>(f.gcount());
    benchmark::DoNotOptimize(lidos);
    total += Segundos(std::chrono::steady_clock::now() - t0);
  }
  Razoes(state, "piso", total / static_cast<double>(state.iterations()));
}

// What the program does from its start to the window, on the history of that size.
void BM_InicioAteJanela(benchmark::State& state) {
  const std::string firma = Bases().Firma(state.range(0));
  const fs::path dados = Bases().Raiz() / "dados";
  fs::create_directories(dados);
  double total = 0;
  for (auto _ : state) {
    PortaDeBench porta;
    RelogioDeBench relogio(43332.5);
    TControladorTeste c(porta, relogio,
                        {dados.string() + "/", VARNELO_SCHEMAS_DIR_DEFAULT,
                         (dados / "Varnelo.ini").string(), dados.string() + "/"});
    const auto t0 = std::chrono::steady_clock::now();
    c.FormCreate({firma, "bench", "0", {}});
    if (!c.FormShow())
      state.SkipWithError(("a janela não abriu: " + porta.Mensagens).c_str());
    total += Segundos(std::chrono::steady_clock::now() - t0);
    if (c.LinhasHistorico() < static_cast<std::size_t>(state.range(0)))
      state.SkipWithError("o histórico não foi lido");
  }
  Razoes(state, "inicio", total / static_cast<double>(state.iterations()));
}

// The check before a send with nothing pending: on a module that has just opened the history,
// and again on the same module.
void BM_Pendentes(benchmark::State& state) {
  const std::string firma = Bases().Firma(state.range(0));
  double fresco = 0, lido = 0;
  for (auto _ : state) {
    TDMeSocial dm;
    dm.Conecta(firma, TDMeSocial::DiretorioFIRMA0(firma));
    dm.Tabela("ES_HIST");
    auto t0 = std::chrono::steady_clock::now();
    if (!dm.Pendentes().empty())
      state.SkipWithError("há pendentes");
    fresco += Segundos(std::chrono::steady_clock::now() - t0);
    t0 = std::chrono::steady_clock::now();
    if (!dm.Pendentes().empty())
      state.SkipWithError("há pendentes");
    lido += Segundos(std::chrono::steady_clock::now() - t0);
  }
  const double n = static_cast<double>(state.iterations());
  Razoes(state, "pendentes_lido", lido / n);
  Razoes(state, "pendentes_fresco", fresco / n);
}

long gSequencia = 50000000;

// A 50-event batch about to be recorded: staging rows with their identifiers.
std::string PreparaLote(TDMeSocial& dm, std::vector<std::string>& ids) {
  dm.LimpaVt_Envio();
  ids.clear();
  for (int i = 0; i < kEventos; ++i) {
    const long n = ++gSequencia;
    dm.IncluirRegistro_Vt_Envio(1, 52, "Trabalhador", "S-1200",
                                std::to_string(10000 + n % 10000).substr(1));
    dm.vt_esENVIO().back().NR_ID = Id(n);
    ids.push_back(Id(n));
  }
  return Protocolo(++gSequencia);
}

void Abre(TDMeSocial& dm, const std::string& firma) {
  dm.Conecta(firma, TDMeSocial::DiretorioFIRMA0(firma));
  dm.sPerApur = "2018-07";
  if (!dm.AbreTabelas())
    throw std::runtime_error("tabelas");
}

// The seconds `mede` takes over a fresh 50-event batch at each iteration, after one batch that
// warms the module up; `mede` is given the batch's identifiers and protocol.
template <class Mede> double MedeLotes(benchmark::State& state, Mede mede) {
  const std::string firma = Bases().Firma(state.range(0));
  TDMeSocial dm;
  Abre(dm, firma);
  double total = 0;
  bool aquecido = false;
  for (auto _ : state) {
    do {
      std::vector<std::string> ids;
      const std::string protocolo = PreparaLote(dm, ids);
      const double segundos = mede(dm, ids, protocolo);
      if (aquecido)
        total += segundos;
    } while (!std::exchange(aquecido, true));
  }
  return total;
}

// A query's answer recorded event by event on a module that recorded before.
void BM_ResultadoConsultaPorEvento(benchmark::State& state) {
  const double total = MedeLotes(state, [&](TDMeSocial& dm, const std::vector<std::string>& ids,
                                            const std::string& protocolo) {
    if (!dm.VT_Atualiza_Protocolo("201", "20/07/2018", "10:00:00", protocolo, "1.0", "ok"))
      state.SkipWithError("lote não gravado");
    const auto t0 = std::chrono::steady_clock::now();
    for (const std::string& id : ids) {
      std::optional<DbfRecord> r = dm.LocalizaConsultaProtocolo(id, protocolo, "S-1200");
      if (!r || !dm.GravaResultadoConsulta(*r, "201", Recibo(++gSequencia), "Sucesso"))
        state.SkipWithError("evento não localizado");
    }
    return Segundos(std::chrono::steady_clock::now() - t0);
  });
  const double porEvento = total / static_cast<double>(state.iterations()) / kEventos;
  state.counters["resposta_50_ms"] = 1000 * porEvento * kEventos;
  Razoes(state, "resultado_por_evento", porEvento);
}

// One 50-event batch recorded after its send (leaves its rows pending: it runs last).
void BM_GravaLote50(benchmark::State& state) {
  const double total = MedeLotes(
      state, [&](TDMeSocial& dm, const std::vector<std::string>&, const std::string& protocolo) {
        const auto t0 = std::chrono::steady_clock::now();
        if (!dm.VT_Atualiza_Protocolo("201", "20/07/2018", "10:00:00", protocolo, "1.0", "ok"))
          state.SkipWithError("lote não gravado");
        return Segundos(std::chrono::steady_clock::now() - t0);
      });
  Razoes(state, "lote_50", total / static_cast<double>(state.iterations()));
}

void Tamanhos(benchmark::internal::Benchmark* b) {
  b->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
}

// The peak resident memory is counted from here on (Linux: clear_refs 5).
void ZeraPicoDeMemoria() {
  std::ofstream("/proc/self/clear_refs") << "5";
}

// The process's peak resident memory in MB since the last ZeraPicoDeMemoria.
double PicoDeMemoriaMB() {
  std::ifstream status("/proc/self/status");
  for (std::string linha; std::getline(status, linha);)
    if (linha.rfind("VmHWM:", 0) == 0)
      return std::stod(linha.substr(6)) / 1024.0;
  return 0;
}

// The process's resident memory now, in MB.
double MemoriaMB() {
  std::ifstream status("/proc/self/status");
  for (std::string linha; std::getline(status, linha);)
    if (linha.rfind("VmRSS:", 0) == 0)
      return std::stod(linha.substr(6)) / 1024.0;
  return 0;
}

// The first keyed look-up of a module that just opened the company: both tables' keys taken,
// their time and the memory they keep ("chaves_MB").
void BM_Chaves(benchmark::State& state) {
  const std::string firma = Bases().Firma(state.range(0));
  double total = 0, memoria = 0;
  for (auto _ : state) {
    TDMeSocial dm;
    Abre(dm, firma);
    const double antes = MemoriaMB();
    const auto t0 = std::chrono::steady_clock::now();
    if (!dm.LocalizaConsultaProtocolo(Id(1), Protocolo(1), "S-1200"))
      state.SkipWithError("linha não localizada");
    total += Segundos(std::chrono::steady_clock::now() - t0);
    memoria = std::max(memoria, MemoriaMB() - antes);
  }
  state.counters["chaves_MB"] = memoria;
  Razoes(state, "chaves", total / static_cast<double>(state.iterations()));
}

// The proof a deciding look-up makes that its keys are current: one pass over both tables'
// bytes, on keys already taken and a file that did not change.
void BM_Comprova(benchmark::State& state) {
  const std::string firma = Bases().Firma(state.range(0));
  auto hist = DbfTable::Open(firma + "/ES_HIST.dbf");
  auto ids = DbfTable::Open(firma + "/" + TDMeSocial::kTabelaIds + ".dbf");
  TIndiceHistorico indice;
  indice.Atualiza(*hist, ids.get());
  if (indice.LinhasDoProtocolo(Protocolo(1)).empty() || indice.CodigosDoId(Id(1)).empty())
    state.SkipWithError("linha não localizada");
  double total = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    indice.Comprova();
    total += Segundos(std::chrono::steady_clock::now() - t0);
  }
  state.counters["MB_lidos"] =
      static_cast<double>(fs::file_size(hist->path()) + fs::file_size(ids->path())) / 1e6;
  Razoes(state, "comprova", total / static_cast<double>(state.iterations()));
}

const char* const kGruposDoLote[] = {"c_Lote_1000", "c_Lote_1005", "c_Lote_1020", "c_Lote_1030",
                                     "c_Lote_1050", "c_Lote_1010", "c_Lote_2200", "c_Lote_2300",
                                     "c_Lote_2230", "c_Lote_1200", "c_Lote_1210"};
// The event box each group ticks, in the same order: a group is ticked when its builder is in.
const char* const kCaixasDoLote[] = {"cbS1000",     "cbS1005", "cbS1020", "cbS1030",
                                     "cbS1050",     "cbS1010", "cbS2200", "cbS2300",
                                     "c_Lote_2230", "cbS1200", "cbS1210"};

// The batch fixture's demo company with the history of that size in place of its own.
void TrocaHistorico(LoteFixture& f, long linhas) {
  const fs::path origem = Bases().Firma(linhas);
  f.c->DM.Desconecta();
  std::vector<std::string> arquivos = {"ES_HIST.dbf", "ES_HIST.fpt", "ES_HIST.FPT",
                                       std::string(TDMeSocial::kTabelaIds) + ".dbf"};
  for (const platform::CdxTableFiles& t : platform::ProductIndexFiles())
    if (t.table == "ES_HIST")
      arquivos.insert(arquivos.end(), t.files.begin(), t.files.end());
  for (const std::string& a : arquivos) {
    fs::remove(fs::path(f.firma1) / a);
    fs::remove(fs::path(f.firma1) / fs::path(a).replace_extension(".VNC"));
    if (fs::exists(origem / a))
      fs::copy_file(origem / a, fs::path(f.firma1) / a);
  }
  f.c->DM.Conecta(f.firma1, TDMeSocial::DiretorioFIRMA0(f.firma1));
  if (!f.c->DM.AbreTabelas())
    throw std::runtime_error("tabelas");
}

// Whether readers we did not write still read what the run left: python3-dbf every row of
// ES_HIST and VNHISTID, Perl's XBase::Index every key of the code's tag.
bool LeitoresLeem(const std::string& firma, long linhas) {
  const std::string python = "/usr/bin/python3 -c 'import dbf,sys\nfor a in sys.argv[1:]:\n "
                             "t=dbf.Table(a); t.open()\n n=sum(1 "
                             "for r in t)\n assert n>=" +
                             std::to_string(linhas) + ", (a,n)' '" + firma + "/ES_HIST.dbf' '" +
                             firma + "/" + TDMeSocial::kTabelaIds + ".dbf'";
  const std::string perl = "test $(perl '" VARNELO_SOURCE_DIR "/tests/platform/cdx_dump.pl' '" +
                           firma + "/ESCODHIS.CDX' ESCODHIS N | wc -l) -ge " +
                           std::to_string(linhas);
  return std::system(python.c_str()) == 0 && std::system(perl.c_str()) == 0;
}

void BM_EnviaLote(benchmark::State& state) {
  double total = 0, eventos = 0, pico = 0;
  for (auto _ : state) {
    state.PauseTiming();
    LoteFixture f;
    TrocaHistorico(f, state.range(0));
    for (std::size_t i = 0; i < std::size(kGruposDoLote); ++i)
      if (f.TemBuilder(kCaixasDoLote[i]))
        f.c->CaixaDoLote(kGruposDoLote[i]).Checked = true;
    state.ResumeTiming();
    ZeraPicoDeMemoria();
    const auto t0 = std::chrono::steady_clock::now();
    f.c->Bnt_Lote_TabelasClick();
    total += Segundos(std::chrono::steady_clock::now() - t0);
    pico = std::max(pico, PicoDeMemoriaMB());
    eventos += f.servico.EventosRecebidos().registrados;
    if (!f.porta.Mensagens.empty())
      state.SkipWithError(("o lote parou: " + f.porta.Mensagens.front()).c_str());
    state.PauseTiming();
    f.c->DM.Desconecta();
    state.counters["leitores_ok"] = LeitoresLeem(f.firma1, state.range(0)) ? 1 : 0;
    state.ResumeTiming();
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["eventos"] = eventos / n;
  state.counters["pico_MB"] = pico;
  Razoes(state, "envia_lote_por_evento", eventos > 0 ? total / eventos : 0);
}

BENCHMARK(BM_Piso)->Apply(Tamanhos)->Iterations(5);
BENCHMARK(BM_InicioAteJanela)->Apply(Tamanhos)->Iterations(3);
BENCHMARK(BM_Pendentes)->Apply(Tamanhos)->Iterations(3);
// Before the steps that add rows to the histories (the last leaves some pending).
BENCHMARK(BM_Chaves)->Apply(Tamanhos)->Iterations(1);
BENCHMARK(BM_Comprova)->Apply(Tamanhos)->Iterations(5);
BENCHMARK(BM_EnviaLote)->Apply(Tamanhos)->Iterations(1);
BENCHMARK(BM_ResultadoConsultaPorEvento)->Apply(Tamanhos)->Iterations(1);
BENCHMARK(BM_GravaLote50)->Apply(Tamanhos)->Iterations(3);

} // namespace
