/*
 * Drops a kept text's old closing and computes a new one from the body left.
 */
#include "app/data/LoteGuardadoTeste.h"

#include "platform/Crypto.h"
#include "platform/Utf8.h"

namespace loteguardadoteste {

std::string Refecha(const std::string& texto) {
  // Without a [FIM], npos makes substr keep the whole text.
  const std::string corpo = texto.substr(0, texto.rfind("[FIM]\r\n"));
  std::size_t linhas = 0;
  for (std::size_t p = corpo.find("\n[LINHA"); p != std::string::npos;
       p = corpo.find("\n[LINHA", p + 1))
    ++linhas;
  // The digest covers the body only, not [FIM] or the count.
  return corpo + "[FIM]\r\nLINHAS=" + std::to_string(linhas) +
         "\r\nRESUMO=" + platform::HexUpper(platform::Digest(platform::DigestAlg::SHA256, corpo)) +
         "\r\n";
}

} // namespace loteguardadoteste
