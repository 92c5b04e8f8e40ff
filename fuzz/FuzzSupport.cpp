// The scratch folder the fuzz targets write their inputs to, made once per process and removed at
// its exit.

#include "FuzzSupport.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace fuzz {

namespace {

// Kept to the end of the process: the exit handler that removes it runs after static strings
// are gone.
const std::string& Pasta() {
  static const std::string* pasta = [] {
    const char* base = std::getenv("TMPDIR");
    auto* p = new std::string(std::string(base && *base ? base : "/tmp") + "/varnelo-fuzz-XXXXXX");
    if (!mkdtemp(p->data()))
      throw std::runtime_error("no scratch folder");
    std::atexit([] { std::filesystem::remove_all(Pasta()); });
    return p;
  }();
  return *pasta;
}

} // namespace

std::string Grava(const std::string& nome, const std::uint8_t* dados, std::size_t tamanho) {
  const std::string caminho = Pasta() + "/" + nome;
  FILE* f = std::fopen(caminho.c_str(), "wb");
  if (!f)
    throw std::runtime_error("cannot write " + caminho);
  if (tamanho)
    std::fwrite(dados, 1, tamanho, f);
  std::fclose(f);
  return caminho;
}

} // namespace fuzz
