// What the document-framework tests share: the fixture folder, the S-1000 sample event with its
// schema, and the message of the framework error a call raises.

#pragma once

#include "dfe/ZEVeDFeException.h"
#include "support/TestEnv.h"

#include <cstdlib>
#include <filesystem>
#include <string>

namespace dfetest {

inline std::filesystem::path Fixture(const std::string& nome) {
  const char* env = std::getenv("VARNELO_FIXTURES_DIR");
  std::filesystem::path dir =
      env && *env ? std::filesystem::path(env)
                  : std::filesystem::path(VARNELO_SOURCE_DIR) / "tests" / "fixtures";
  return dir / nome;
}

inline std::string S1000() {
  return testenv::readFile(Fixture("S1000-evtInfoEmpregador.xml"));
}

inline std::string SchemaS1000() {
  return testenv::schemasDir() + "evtInfoEmpregador-v02_04_02.xsd";
}

// The message of the EZEVeDFeException that f raises, or "(no exception)".
template <class F> std::string Mensagem(F&& f) {
  try {
    f();
  } catch (const EZEVeDFeException& e) {
    return e.what();
  }
  return "(no exception)";
}

} // namespace dfetest

#include "dfe/ZEVeDFeSSL.h"
#include "support/TestCertificates.h"

namespace dfetest {

// A facade as the application sets it up, with the test company's PFX file.
inline void ConfigurarComPFX(TDFeSSL& ssl) {
  const auto& certs = testenv::TestCertificates::Shared();
  ssl.SetSSLCryptLib(TSSLCryptLib::cryWinCrypt);
  ssl.SetSSLXmlSignLib(TSSLXmlSignLib::xsLibXml2);
  ssl.SetSSLDgst(TSSLDgst::dgstSHA256);
  ssl.SetArquivoPFX(certs.companyPfx.string());
  ssl.SetSenha(certs.password);
}

// Runs a command quietly; its exit status.
inline int Executar(const std::string& cmd, const std::filesystem::path& log) {
  return std::system((cmd + " >'" + log.string() + "' 2>&1").c_str());
}

} // namespace dfetest
