// Cost of signing and validating one eSocial event next to one bare RSA-2048 signature with
// the same key. Certificates are made by openssl in a temporary folder when the run starts.

#include "dfe/ZEVeDFeSSL.h"
#include "platform/Certificate.h"
#include "platform/Crypto.h"
#include "platform/Pkcs12.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <string>

namespace fs = std::filesystem;

namespace {

std::string Ler(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  if (!f)
    throw std::runtime_error("cannot read " + p.string());
  return std::string(std::istreambuf_iterator<char>(f), {});
}

struct Ambiente {
  fs::path dir;
  std::string senha;
  std::string pfx;
  std::string evento;
  std::string schema = std::string(VARNELO_SCHEMAS_DIR_DEFAULT) + "evtInfoEmpregador-v02_04_02.xsd";

  Ambiente() {
    std::random_device rd;
    dir = fs::temp_directory_path() / ("varnelo-bench-" + std::to_string(rd()));
    fs::create_directories(dir);
    senha = std::to_string(rd()) + std::to_string(rd());
    { std::ofstream(dir / "pass.txt") << senha; }
    const std::string cd = "cd '" + dir.string() + "' && ";
    const std::string cmd =
        cd +
        "openssl req -x509 -newkey rsa:2048 -nodes -keyout k.pem -out c.pem -days 30 "
        "-subj '/C=BR/O=ICP-Brasil/CN=EMPRESA TESTE:11222333000181' >/dev/null 2>&1 && " +
        "openssl pkcs12 -export -in c.pem -inkey k.pem -passout file:pass.txt -out e.pfx "
        ">/dev/null 2>&1";
    if (std::system(cmd.c_str()) != 0)
      throw std::runtime_error("openssl failed");
    pfx = Ler(dir / "e.pfx");
    fs::remove(dir / "k.pem");
    evento = Ler(fs::path(__FILE__).parent_path().parent_path() / "tests" / "fixtures" /
                 "S1000-evtInfoEmpregador.xml");
  }
  ~Ambiente() {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
};

Ambiente& Amb() {
  static Ambiente a;
  return a;
}

void Configurar(TDFeSSL& ssl) {
  ssl.SetSSLCryptLib(TSSLCryptLib::cryWinCrypt);
  ssl.SetSSLXmlSignLib(TSSLXmlSignLib::xsLibXml2);
  ssl.SetSSLDgst(TSSLDgst::dgstSHA256);
  ssl.SetDadosPFX(Amb().pfx);
  ssl.SetSenha(Amb().senha);
  ssl.CarregarCertificado();
}

void BM_RsaSha256Bare(benchmark::State& state) {
  const platform::CertContext ctx = platform::ImportPfx(Amb().pfx, Amb().senha);
  const std::string digest = platform::Digest(platform::DigestAlg::SHA256, "SignedInfo");
  for (auto _ : state)
    benchmark::DoNotOptimize(ctx.key.SignDigest(platform::DigestAlg::SHA256, digest));
}
BENCHMARK(BM_RsaSha256Bare)->Unit(benchmark::kMicrosecond);

void BM_AssinarEvento(benchmark::State& state) {
  TDFeSSL ssl;
  Configurar(ssl);
  for (auto _ : state)
    benchmark::DoNotOptimize(
        ssl.Assinar(Amb().evento, "eSocial", "evtInfoEmpregador", "", "", "", "ID"));
}
BENCHMARK(BM_AssinarEvento)->Unit(benchmark::kMicrosecond);

void BM_ValidarEvento(benchmark::State& state) {
  TDFeSSL ssl;
  Configurar(ssl);
  std::string msg;
  for (auto _ : state)
    if (!ssl.Validar(Amb().evento, Amb().schema, msg))
      state.SkipWithError(msg.c_str());
}
BENCHMARK(BM_ValidarEvento)->Unit(benchmark::kMicrosecond);

void BM_AssinarEValidarEvento(benchmark::State& state) {
  TDFeSSL ssl;
  Configurar(ssl);
  std::string msg;
  for (auto _ : state) {
    const std::string assinado =
        ssl.Assinar(Amb().evento, "eSocial", "evtInfoEmpregador", "", "", "", "ID");
    if (!ssl.Validar(assinado, Amb().schema, msg))
      state.SkipWithError(msg.c_str());
  }
}
BENCHMARK(BM_AssinarEValidarEvento)->Unit(benchmark::kMicrosecond);

} // namespace
