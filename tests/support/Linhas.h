// What the tests look for in the lines the program shows (wait window, memos, messages).
#pragma once

#include <string>
#include <vector>

bool Contem(const std::string& texto, const std::string& parte);
// A line equal to `linha`.
bool TemLinha(const std::vector<std::string>& linhas, const std::string& linha);
// A line holding `trecho`.
bool TemTrecho(const std::vector<std::string>& linhas, const std::string& trecho);
