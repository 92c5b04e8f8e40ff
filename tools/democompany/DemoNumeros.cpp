// Digits from the seeded generator, and the check digits by the weighted-sum rule of Brazilian tax
// numbers.

#include "DemoNumeros.h"

namespace demo {

std::string Numbers::Digits(int n) {
  std::uniform_int_distribution<int> d(0, 9);
  std::string s;
  for (int i = 0; i < n; ++i)
    s += static_cast<char>('0' + d(rng_));
  return s;
}

std::string Numbers::WithCheckDigits(std::string s, std::initializer_list<int> firstWeights) {
  for (int top : firstWeights) {
    int sum = 0;
    for (size_t i = 0; i < s.size(); ++i) {
      int w = top ? top - static_cast<int>(i) : 2 + static_cast<int>((s.size() - 1 - i) % 8);
      sum += (s[i] - '0') * w;
    }
    int r = sum % 11;
    s += static_cast<char>('0' + (r < 2 ? 0 : 11 - r));
  }
  return s;
}

} // namespace demo
