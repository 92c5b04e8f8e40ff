// Starts tools/esocialsvc in a scratch folder with the test certificates and schemas, and hands its
// URL and recorded answers to the test.

#include "support/eSocialTestService.h"

#include "support/TestCertificates.h"

#include <algorithm>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace testenv {

namespace {

std::vector<std::string> Argumentos(const TempDir& dir) {
  const TestCertificates& c = Certs();
  return {FerramentaDaBuild("tools/esocialsvc/esocial_test_service").string(),
          "0",
          dir.path().string(),
          "--cert",
          c.serverCertPem.string(),
          "--key",
          c.serverKeyPem.string(),
          "--client-ca",
          c.caCertPem.string(),
          "--schemas",
          schemasDir(),
          "--record",
          (dir / "respostas").string()};
}

} // namespace

// Members start in the order the class declares them: the folder, then the process that gets its
// path, then the port read from that process. Reordering the declarations would use a folder or a
// process before it exists.
ServicoeSocialDeTeste::ServicoeSocialDeTeste()
    : processo_(Argumentos(dir_)), porta_(LerPorta(processo_, "esocial_test_service")) {
  // Both sections get the same two addresses, so a test may choose either environment and still
  // reach this process.
  std::string ini = ";;;;;; ENDERECOS DE TESTE ;;;;;;\r\n";
  for (const char* secao : {"eSocial_H", "eSocial_P"})
    ini += std::string("[") + secao + "]\r\nEnviarLoteEventos=" +
           Url("/servicos/empregador/enviarloteeventos/WsEnviarLoteEventos.svc") +
           "\r\nConsultarLoteEventos=" +
           Url("/servicos/empregador/consultarloteeventos/WsConsultarLoteEventos.svc") + "\r\n";
  writeFile(ArquivoServicos(), ini);
  // Totalizers are signed; the test company's certificate stands in for eSocial's.
  Comando("assinante " + Certs().password + " " + Certs().companyPfx.string());
}

std::string ServicoeSocialDeTeste::Url(const std::string& caminho) const {
  return "https://127.0.0.1:" + std::to_string(porta_) + caminho;
}

// One line out, one line back. The answer is read even when it carries no data, or the next call
// would take it for its own.
void ServicoeSocialDeTeste::Comando(const std::string& linha) {
  processo_.EscreverLinha(linha);
  const std::string resposta = processo_.LerLinha();
  if (resposta != "OK")
    throw std::runtime_error("test service refused '" + linha + "': " + resposta);
}

std::string ServicoeSocialDeTeste::Pergunta(const std::string& linha) {
  processo_.EscreverLinha(linha);
  const std::string resposta = processo_.LerLinha();
  // The space is part of the match: "OK 2 A=1" yields "2 A=1", while a bare "OK" throws.
  if (!resposta.starts_with("OK "))
    throw std::runtime_error("test service refused '" + linha + "': " + resposta);
  return resposta.substr(3);
}

ServicoeSocialDeTeste::Recebidos ServicoeSocialDeTeste::EventosRecebidos() {
  std::istringstream in(Pergunta("recebidos"));
  Recebidos r;
  in >> r.registrados;
  for (std::string par; in >> par;) {
    // The last equals sign splits the pair, so an Id may hold one itself: "A=B=3" counts 3 for
    // "A=B".
    const std::size_t igual = par.rfind('=');
    if (igual == std::string::npos)
      throw std::runtime_error("test service answer unreadable: " + par);
    r.vezesPorId[par.substr(0, igual)] = std::stoi(par.substr(igual + 1));
  }
  return r;
}

std::map<std::string, std::string> ServicoeSocialDeTeste::Recibos() {
  std::istringstream in(Pergunta("recibos"));
  std::map<std::string, std::string> recibos;
  // Read to step past the leading count; the pairs start after it.
  std::size_t quantos = 0;
  in >> quantos;
  for (std::string par; in >> par;) {
    const std::size_t igual = par.rfind('=');
    if (igual == std::string::npos)
      throw std::runtime_error("test service answer unreadable: " + par);
    recibos[par.substr(0, igual)] = par.substr(igual + 1);
  }
  return recibos;
}

// A folder not made yet gives an empty list rather than an error.
std::vector<fs::path> ServicoeSocialDeTeste::Respostas() const {
  std::vector<fs::path> r;
  if (fs::exists(dir_ / "respostas"))
    for (const auto& e : fs::directory_iterator(dir_ / "respostas"))
      r.push_back(e.path());
  // Directory iteration has no set order; sorting the paths as text puts the number-led names in
  // sequence.
  std::sort(r.begin(), r.end());
  return r;
}

} // namespace testenv
