// A month of a mid-size employer: 10,000 S-1200 events (one statement, two establishments,
// 25 pay items each) built, signed and validated in one run, next to 10,000 bare RSA-2048
// signatures with the same key. Reports the ratio of the two times and the peak memory.

#include "esocial/transmission/ZEVeeSocial.h"
#include "platform/Certificate.h"
#include "platform/Crypto.h"
#include "platform/Pkcs12.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <string>

namespace fs = std::filesystem;

namespace {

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

void BM_S1200_MesCompleto(benchmark::State& state) {
  const Certificado cert;
  const std::string senha = cert.senha;

  for (auto _ : state) {
    // Baseline: bare RSA-2048 signatures of a digest, as many as there are events.
    const platform::CertContext ctx = platform::ImportPfx(Ler(cert.pfx()), senha);
    const std::string digest = platform::Digest(platform::DigestAlg::SHA256, "SignedInfo");
    auto t0 = std::chrono::steady_clock::now();
    for (std::size_t i = 0; i < kEventos; ++i)
      benchmark::DoNotOptimize(ctx.key.SignDigest(platform::DigestAlg::SHA256, digest));
    const double rsa = Segundos(std::chrono::steady_clock::now() - t0);

    TZEVeeSocial comp;
    TConfiguracoeseSocial& conf = comp.Configuracoes();
    conf.Geral().SetSSLCryptLib(TSSLCryptLib::cryWinCrypt);
    conf.Geral().SetSSLXmlSignLib(TSSLXmlSignLib::xsLibXml2);
    conf.Geral().SetVersaoDF(TVersaoeSocial::ve02_04_02);
    conf.Geral().SetIdEmpregador(kCnpj);
    conf.Certificados().SetArquivoPFX(cert.pfx().string());
    conf.Certificados().SetSenha(senha);
    conf.Arquivos().SetPathSchemas(VARNELO_SCHEMAS_DIR_DEFAULT);

    TS1200Collection& lista = comp.Eventos().Periodicos().S1200;
    t0 = std::chrono::steady_clock::now();
    for (std::size_t i = 0; i < kEventos; ++i)
      Preenche(lista.Add().evtRemun(), i);
    comp.Eventos().GerarXMLs();
    const double eventos = Segundos(std::chrono::steady_clock::now() - t0);

    rusage uso{};
    getrusage(RUSAGE_SELF, &uso);
    state.counters["rsa_s"] = rsa;
    state.counters["s1200_s"] = eventos;
    state.counters["ratio"] = eventos / rsa;
    state.counters["peak_MB"] = static_cast<double>(uso.ru_maxrss) / 1024.0;
  }
}
BENCHMARK(BM_S1200_MesCompleto)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
