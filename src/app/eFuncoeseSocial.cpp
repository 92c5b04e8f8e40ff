/*
 * Scrambles and restores text with a repeating key, tests fields for blankness and formats
 * numbers. Both directions share one routine and differ only in the sign given to the key.
 */
#include "app/eFuncoeseSocial.h"

#include "platform/CodePage.h"
#include "platform/FormatSettings.h"
#include "platform/Utf8.h"

namespace {

constexpr std::string_view kChave = "QwpeLmvaRsykZugiBxfoHjdnEtclVrkaWsgmPyubNqhzKdleFo";

// Adds `sentido` times the key to each cp1252 code, position 1 once, then 2 to 50 in turn.
std::string Embaralha(std::string_view texto, int sentido) {
  std::string saida;
  std::size_t p = 1;
  std::size_t i = 0;
  while (i < texto.size()) {
    const std::size_t inicio = i;
    platform::Utf8Next(texto, i);
    const std::string ansi = platform::Utf8ToCp1252(texto.substr(inicio, i - inicio));
    const int a = ansi.empty() ? 0 : static_cast<unsigned char>(ansi[0]);
    const int k = static_cast<unsigned char>(kChave[p - 1]);
    // Adding 256 keeps the sum positive when the key is subtracted. Code 200 with key code 100
    // gives 44, and 44 - 100 + 256 gives 200 again.
    const int s = (a + sentido * k + 256) % 256;
    saida += platform::Cp1252ToUtf8(std::string(1, static_cast<char>(s)));
    p = p == kChave.size() ? 2 : p + 1;
  }
  return saida;
}

} // namespace

std::string cripto_e(std::string_view texto) {
  return Embaralha(texto, 1);
}

std::string cripto_d(std::string_view texto) {
  return Embaralha(texto, -1);
}

bool EstaEmBranco(std::string_view texto) {
  std::string resto;
  for (char c : texto)
    if (c != '.' && c != ':' && c != ',' && c != '/' && c != '-' && c != ' ')
      resto += c;
  return platform::Trim(resto).empty();
}

std::string FormataNumero(int decimais, double valor) {
  std::string mascara = "###,###,##0";
  // Zero decimals leave the mask whole, so no separator is printed; 6 or -1 falls through to the
  // eight places.
  if (decimais >= 1 && decimais <= 5)
    mascara += "." + std::string(decimais, '0');
  else if (decimais != 0)
    mascara += ".00000000";
  return platform::FormatFloat(mascara, valor);
}
