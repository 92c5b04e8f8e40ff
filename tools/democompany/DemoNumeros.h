// Tax numbers with valid check digits, drawn from a seed: the same seed always gives the same
// numbers in the same order.

#pragma once

#include <cstdint>
#include <initializer_list>
#include <random>
#include <string>

namespace demo {

class Numbers {
public:
  explicit Numbers(uint32_t seed) : rng_(seed) {}

  std::string Cpf() { return WithCheckDigits(Digits(9), {10, 11}); }
  std::string CnpjBase() { return Digits(8); }
  std::string Cnpj() { return Cnpj(CnpjBase(), "0001"); }
  static std::string Cnpj(const std::string& base, const std::string& branch) {
    return WithCheckDigits(base + branch, {0, 0});
  }
  std::string Pis() { return Digits(11); }

private:
  std::string Digits(int n);
  // CPF weights count down from 10 and 11; CNPJ ones cycle 2..9 from the right (marked 0).
  static std::string WithCheckDigits(std::string s, std::initializer_list<int> firstWeights);

  std::mt19937 rng_;
};

} // namespace demo
