// What the fuzz targets share: the readers under test take files, so each input is written to
// one file of the process's own scratch folder.

#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzz {

// Writes the input to `nome` in the process's scratch folder and returns its path.
std::string Grava(const std::string& nome, const std::uint8_t* dados, std::size_t tamanho);

} // namespace fuzz
