// The program's own return codes are known whatever width an installation keeps COD_RET at,
// and so are the releases the previous version wrote; the service's codes are never taken for
// them.

#include "app/data/uDMeSocial.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(CodigosDoPrograma, AreKnownAtEveryColumnWidthAndNeverTakenForTheServicesCodes) {
  struct Caso {
    const char* gravado;
    std::size_t largura;
    const char* codigo; // nullptr: not one of the program's
  };
  const Caso casos[] = {
      {"LIB", 3, TDMeSocial::kCodigoLiberado},
      {"LIB", 5, TDMeSocial::kCodigoLiberado},
      {"LIB     ", 8, TDMeSocial::kCodigoLiberado},
      {"CNF", 3, TDMeSocial::kCodigoConfirmado},
      {"CNF  ", 5, TDMeSocial::kCodigoConfirmado},
      {"AGU", 3, TDMeSocial::kCodigoAguardaOperador},
      {"A", 1, TDMeSocial::kCodigoAguardaOperador},
      // Written by the previous version, and cut by the column it was written into.
      {"LIBERADO", 8, TDMeSocial::kCodigoLiberado},
      {"LIBERADO", 20, TDMeSocial::kCodigoLiberado},
      {"LIBER", 5, TDMeSocial::kCodigoLiberado},
      {"LIBERA", 6, TDMeSocial::kCodigoLiberado},
      // Not the program's.
      {"LIBER", 8, nullptr},
      {"201", 3, nullptr},
      {"401", 8, nullptr},
      {"", 8, nullptr},
      {"LI", 8, nullptr},
      {"CN", 8, nullptr},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.gravado) + " em C(" + std::to_string(c.largura) + ")");
    const char* codigo = TDMeSocial::CodigoDoPrograma(c.gravado, c.largura);
    EXPECT_EQ(std::string(codigo ? codigo : "(nenhum)"),
              std::string(c.codigo ? c.codigo : "(nenhum)"));
  }
  for (const char* codigo : {TDMeSocial::kCodigoLiberado, TDMeSocial::kCodigoConfirmado,
                             TDMeSocial::kCodigoAguardaOperador})
    EXPECT_LE(std::strlen(codigo), 3u) << "fits the narrowest COD_RET";
}

} // namespace
