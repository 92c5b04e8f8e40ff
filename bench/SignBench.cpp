// Cost of signing and validating one eSocial event next to one bare RSA-2048 signature with
// the same key. Certificates are made by openssl in a temporary folder when the run starts.

#include "dfe/ZEVeDFeSSL.h"
#include "platform/Certificate.h"
#include "platform/Crypto.h"
#include "platform/Pkcs12.h"

#include "BenchCertificado.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// The event as the writer leaves it: the fixture without the signature it was saved with.
std::string EventoEscrito() {
  const std::string assinado = FixtureDeBench("S1000-evtInfoEmpregador.xml");
  return assinado.substr(0, assinado.find("<Signature")) + "</eSocial>";
}

struct Ambiente : CertificadoDeBench {
  std::string evento = EventoEscrito();
  std::string schema = std::string(VARNELO_SCHEMAS_DIR_DEFAULT) + "evtInfoEmpregador-v02_04_02.xsd";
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

// The signed fixture: the schema asks for the signature the written text has not yet got.
void BM_ValidarEvento(benchmark::State& state) {
  TDFeSSL ssl;
  Configurar(ssl);
  const std::string assinado = FixtureDeBench("S1000-evtInfoEmpregador.xml");
  std::string msg;
  for (auto _ : state)
    if (!ssl.Validar(assinado, Amb().schema, msg))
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

// As an event signs and validates itself: one call, the signed text read once.
void BM_AssinarEValidarNumaChamada(benchmark::State& state) {
  TDFeSSL ssl;
  Configurar(ssl);
  for (auto _ : state) {
    const TDFeXMLAssinadoValidado r = ssl.AssinarEValidar(
        Amb().evento, "eSocial", "evtInfoEmpregador", "", "", "", "ID", Amb().schema);
    if (!r.Valido)
      state.SkipWithError(r.MsgErro.c_str());
  }
}
BENCHMARK(BM_AssinarEValidarNumaChamada)->Unit(benchmark::kMicrosecond);

} // namespace
