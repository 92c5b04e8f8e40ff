#include "app/common/uFormaRecibo.h"

bool TemFormaDeRecibo(std::string_view texto) {
  constexpr std::size_t kUltimoGrupo = 19;
  std::size_t grupos = 0, algarismos = 0;
  for (const char c : texto) {
    if (c == '.') {
      if (algarismos == 0)
        return false;
      ++grupos;
      algarismos = 0;
    } else if (c >= '0' && c <= '9') {
      ++algarismos;
    } else {
      return false;
    }
  }
  return grupos >= 1 && algarismos == kUltimoGrupo;
}
