// A month of S-1200 events (one statement, two establishments, 25 pay items each) built,
// signed and validated, next to bare RSA-2048 signatures with the same key: the ratio of the
// time per event to the time per signature, and the process's peak memory. Two ways: the whole
// month kept in the containers (10,000 events), and a batch's worth at a time (10,000 and
// 50,000). Peak memory is the process's, so run one case per process
// (--benchmark_filter=MesCompleto, EmPartes/10000, EmPartes/50000).

#include "dfe/ZEVeDFeUtil.h"
#include "esocial/transmission/ZEVeeSocial.h"
#include "platform/Certificate.h"
#include "platform/Crypto.h"
#include "platform/Pkcs12.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <string>

namespace fs = std::filesystem;

namespace {

// The heap set up at start-up as the program's main does, before anything is allocated.
const bool kHeapAjustado = [] {
  AjustarHeapDoProcesso();
  return true;
}();

constexpr std::size_t kEventos = 10000;
constexpr const char* kCnpj = "11222333000181";

std::string Ler(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  if (!f)
    throw std::runtime_error("cannot read " + p.string());
  return std::string(std::istreambuf_iterator<char>(f), {});
}

// A certificate made by openssl for this run, in a folder removed at the end.
struct Certificado {
  fs::path dir;
  std::string senha;

  Certificado() {
    std::random_device rd;
    dir = fs::temp_directory_path() / ("varnelo-bench-s1200-" + std::to_string(rd()));
    fs::create_directories(dir);
    senha = std::to_string(rd()) + std::to_string(rd());
    { std::ofstream(dir / "pass.txt") << senha; }
    const std::string cmd =
        "cd '" + dir.string() +
        "' && openssl req -x509 -newkey rsa:2048 -nodes -keyout k.pem -out c.pem -days 30 "
        "-subj '/C=BR/O=ICP-Brasil/CN=EMPRESA TESTE:" +
        kCnpj +
        "' >/dev/null 2>&1 && openssl pkcs12 -export -in c.pem -inkey k.pem "
        "-passout file:pass.txt -out e.pfx >/dev/null 2>&1";
    if (std::system(cmd.c_str()) != 0)
      throw std::runtime_error("openssl failed");
    fs::remove(dir / "k.pem");
    fs::remove(dir / "pass.txt");
  }
  ~Certificado() {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  fs::path pfx() const { return dir / "e.pfx"; }
};

void Preenche(TEvtRemun& e, std::size_t n) {
  e.Sequencial = static_cast<int>(n % 99999) + 1;
  e.ideEvento.perApur = "2018-06";
  e.ideEvento.TpAmb = TpTpAmb::taProducaoRestrita;
  e.ideEvento.VerProc = "Varnelo 1.0";
  e.ideEmpregador.TpInsc = tpTpInsc::tiCNPJ;
  e.ideEmpregador.NrInsc = kCnpj;
  e.ideTrabalhador.cpfTrab = "11144477735";
  pcesS1200::TDMDevCollectionItem& dm = e.dmDev.Add();
  dm.ideDmDev = "FOLHA-" + std::to_string(n);
  dm.codCateg = 101;
  for (const char* estab : {"11222333000181", "11222333000262"}) {
    pcesS1200::TIdeEstabLotCollectionItem& est = dm.infoPerApur().ideEstabLot.Add();
    est.nrInsc = estab;
    est.codLotacao = "LOT01";
    pcesS1200::TRemunPer1200CollectionItem& rem = est.remunPerApur.Add();
    rem.matricula = std::to_string(100000 + n);
    for (int k = 0; k < 25; ++k) {
      TRubricaCollectionItem& r = rem.itensRemun.Add();
      r.codRubr = std::to_string(1000 + k);
      r.ideTabRubr = "TAB01";
      r.qtdRubr = 30;
      r.vrRubr = 1000.0 + k + n % 100;
    }
  }
}

double Segundos(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double>(d).count();
}

// CPU seconds of the process (one thread does all the work): a figure that waiting for a core
// on a shared machine does not change.
double SegundosDeCpu() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

struct TTempo {
  double parede = 0;
  double cpu = 0;
};

// Elapsed and CPU time of f.
template <class F> TTempo Medir(F&& f) {
  const auto t0 = std::chrono::steady_clock::now();
  const double c0 = SegundosDeCpu();
  f();
  return {Segundos(std::chrono::steady_clock::now() - t0), SegundosDeCpu() - c0};
}

// Bare RSA-2048 signatures of a digest with the company's key.
struct TAssinaturasNuas {
  platform::CertContext ctx;
  std::string digest = platform::Digest(platform::DigestAlg::SHA256, "SignedInfo");
  explicit TAssinaturasNuas(const Certificado& cert)
      : ctx(platform::ImportPfx(Ler(cert.pfx()), cert.senha)) {}
  TTempo Medir(std::size_t n) const {
    return ::Medir([&] {
      for (std::size_t i = 0; i < n; ++i)
        benchmark::DoNotOptimize(ctx.key.SignDigest(platform::DigestAlg::SHA256, digest));
    });
  }
};

// Time of n bare RSA-2048 signatures of a digest.
TTempo Assinaturas(const Certificado& cert, std::size_t n) {
  return TAssinaturasNuas(cert).Medir(n);
}

void Configurar(TZEVeeSocial& comp, const Certificado& cert) {
  TConfiguracoeseSocial& conf = comp.Configuracoes();
  conf.Geral().SetSSLCryptLib(TSSLCryptLib::cryWinCrypt);
  conf.Geral().SetSSLXmlSignLib(TSSLXmlSignLib::xsLibXml2);
  conf.Geral().SetVersaoDF(TVersaoeSocial::ve02_04_02);
  conf.Geral().SetIdEmpregador(kCnpj);
  conf.Certificados().SetArquivoPFX(cert.pfx().string());
  conf.Certificados().SetSenha(cert.senha);
  conf.Arquivos().SetPathSchemas(VARNELO_SCHEMAS_DIR_DEFAULT);
}

// Ratios per event to one signature, elapsed and CPU; rsa is the time of kEventos signatures.
void Relatar(benchmark::State& state, TTempo rsa, TTempo eventos, std::size_t n) {
  rusage uso{};
  getrusage(RUSAGE_SELF, &uso);
  const double porEvento = 1.0 / static_cast<double>(n);
  const double porAssinatura = 1.0 / static_cast<double>(kEventos);
  state.counters["rsa_ms"] = rsa.parede * porAssinatura * 1000.0;
  state.counters["event_ms"] = eventos.parede * porEvento * 1000.0;
  state.counters["ratio"] = (eventos.parede * porEvento) / (rsa.parede * porAssinatura);
  state.counters["ratio_cpu"] = (eventos.cpu * porEvento) / (rsa.cpu * porAssinatura);
  state.counters["peak_MB"] = static_cast<double>(uso.ru_maxrss) / 1024.0;
}

void BM_S1200_MesCompleto(benchmark::State& state) {
  const Certificado cert;
  for (auto _ : state) {
    const TTempo rsa = Assinaturas(cert, kEventos);
    TZEVeeSocial comp;
    Configurar(comp, cert);
    TS1200Collection& lista = comp.Eventos().Periodicos().S1200;
    const TTempo eventos = Medir([&] {
      for (std::size_t i = 0; i < kEventos; ++i)
        Preenche(lista.Add().evtRemun(), i);
      comp.Eventos().GerarXMLs();
    });
    Relatar(state, rsa, eventos, kEventos);
  }
}
BENCHMARK(BM_S1200_MesCompleto)->Iterations(1)->Unit(benchmark::kSecond);

// The chunked run: each part of a batch's worth is filled, signed, validated, handed over (its
// signed texts are read, as a send would) and dropped. Besides the ratios to the signatures
// timed before the run, ratio_cpu_mixed takes bare signatures timed between the parts, as many
// as the events (up to kEventos): a load that changes during the run weighs on both alike.
void BM_S1200_EmPartes(benchmark::State& state) {
  const Certificado cert;
  const TAssinaturasNuas nuas(cert);
  const auto total = static_cast<std::size_t>(state.range(0));
  for (auto _ : state) {
    const TTempo rsa = Assinaturas(cert, kEventos);
    TTempo entremeadas;
    std::size_t nEntremeadas = 0;
    TZEVeeSocial comp;
    Configurar(comp, cert);
    // From memory to memory, as the whole-month case: no event files.
    comp.Configuracoes().Geral().SetSalvar(false);
    std::size_t feitos = 0;
    std::size_t bytes = 0;
    std::size_t entregues = 0;
    const TTempo eventos = Medir([&] {
      entregues = comp.AssinarEventosEmPartes(
          [&](TEventos& eventos, std::size_t maximo) {
            const std::size_t parte = std::min(maximo, total - feitos);
            const std::size_t nuasAqui = std::min(parte, kEventos - nEntremeadas);
            const TTempo t = nuas.Medir(nuasAqui);
            entremeadas.parede += t.parede;
            entremeadas.cpu += t.cpu;
            nEntremeadas += nuasAqui;
            for (std::size_t i = 0; i < maximo && feitos < total; ++i, ++feitos)
              Preenche(eventos.Periodicos().S1200.Add().evtRemun(), feitos);
          },
          [&](TZEVeeSocial& c) {
            TS1200Collection& lista = c.Eventos().Periodicos().S1200;
            for (std::size_t i = 0; i < lista.Count(); ++i)
              bytes += lista.Items(i).evtRemun().XML().size();
          });
    });
    if (entregues != total || bytes == 0)
      state.SkipWithError("events missing");
    const TTempo soEventos{eventos.parede - entremeadas.parede, eventos.cpu - entremeadas.cpu};
    Relatar(state, rsa, soEventos, total);
    state.counters["ratio_cpu_mixed"] =
        (soEventos.cpu / static_cast<double>(total)) /
        (entremeadas.cpu / static_cast<double>(std::max<std::size_t>(nEntremeadas, 1)));
  }
}
BENCHMARK(BM_S1200_EmPartes)->Arg(10000)->Arg(50000)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
