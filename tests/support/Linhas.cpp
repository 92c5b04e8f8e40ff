/*
 * Case-sensitive searches for test checks, in one text or across a list of lines.
 */
#include "support/Linhas.h"

#include <algorithm>

bool Contem(const std::string& texto, const std::string& parte) {
  return texto.find(parte) != std::string::npos;
}

bool TemLinha(const std::vector<std::string>& linhas, const std::string& linha) {
  return std::find(linhas.begin(), linhas.end(), linha) != linhas.end();
}

// An empty `trecho` matches any line, but an empty list still gives false.
bool TemTrecho(const std::vector<std::string>& linhas, const std::string& trecho) {
  return std::any_of(linhas.begin(), linhas.end(),
                     [&](const std::string& l) { return Contem(l, trecho); });
}
