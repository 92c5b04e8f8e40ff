#include "FuzzSupport.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace fuzz {

namespace {

const std::string& Pasta() {
  static const std::string pasta = [] {
    const char* base = std::getenv("TMPDIR");
    std::string modelo = std::string(base && *base ? base : "/tmp") + "/varnelo-fuzz-XXXXXX";
    if (!mkdtemp(modelo.data()))
      throw std::runtime_error("no scratch folder");
    std::atexit([] { std::filesystem::remove_all(Pasta()); });
    return modelo;
  }();
  return pasta;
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
