// A company certificate for benchmarks: openssl makes it in a temporary folder when the run
// starts; the folder goes away with the object. The PFX password is random.

#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <string>

inline std::string LerArquivoDeBench(const std::filesystem::path& p) {
  std::ifstream f(p, std::ios::binary);
  if (!f)
    throw std::runtime_error("cannot read " + p.string());
  return std::string(std::istreambuf_iterator<char>(f), {});
}

// A file of the project's test fixtures.
inline std::string FixtureDeBench(const std::string& nome) {
  return LerArquivoDeBench(std::filesystem::path(__FILE__).parent_path().parent_path() / "tests" /
                           "fixtures" / nome);
}

struct CertificadoDeBench {
  std::filesystem::path dir;
  std::string senha;
  std::string pfx;

  CertificadoDeBench() {
    std::random_device rd;
    dir = std::filesystem::temp_directory_path() / ("varnelo-bench-" + std::to_string(rd()));
    std::filesystem::create_directories(dir);
    senha = std::to_string(rd()) + std::to_string(rd());
    { std::ofstream(dir / "pass.txt") << senha; }
    const std::string cmd =
        "cd '" + dir.string() +
        "' && openssl req -x509 -newkey rsa:2048 -nodes -keyout k.pem -out c.pem -days 30 "
        "-subj '/C=BR/O=ICP-Brasil/CN=EMPRESA TESTE:11222333000181' >/dev/null 2>&1 && "
        "openssl pkcs12 -export -in c.pem -inkey k.pem -passout file:pass.txt -out e.pfx "
        ">/dev/null 2>&1";
    if (std::system(cmd.c_str()) != 0)
      throw std::runtime_error("openssl failed");
    pfx = LerArquivoDeBench(dir / "e.pfx");
    std::filesystem::remove(dir / "k.pem");
  }
  ~CertificadoDeBench() {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  CertificadoDeBench(const CertificadoDeBench&) = delete;
  CertificadoDeBench& operator=(const CertificadoDeBench&) = delete;
};
