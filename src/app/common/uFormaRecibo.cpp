#include "app/common/uFormaRecibo.h"

#include <initializer_list>

namespace {

struct TGrupo {
  std::size_t minimo, maximo;
};

// Digit groups joined by dots, as many as `grupos` and each of its length; with `letraO`, a
// letter O counts as a digit. Stops at the first byte out of place: a pasted token may be of any
// length.
bool TemGrupos(std::string_view texto, std::initializer_list<TGrupo> grupos, bool letraO = false) {
  const TGrupo* grupo = grupos.begin();
  std::size_t algarismos = 0;
  for (const char c : texto) {
    if ((c >= '0' && c <= '9') || (letraO && (c == 'O' || c == 'o'))) {
      if (++algarismos > grupo->maximo)
        return false;
    } else if (c == '.' && algarismos >= grupo->minimo && grupo + 1 != grupos.end()) {
      ++grupo;
      algarismos = 0;
    } else {
      return false;
    }
  }
  return grupo + 1 == grupos.end() && algarismos >= grupo->minimo;
}

} // namespace

bool TemFormaDeRecibo(std::string_view texto) {
  return TemGrupos(texto, {{1, 2}, {1, 2}, {19, 19}});
}

bool TemFormaDeProtocolo(std::string_view texto) {
  return TemGrupos(texto, {{1, 2}, {1, 2}, {6, 6}, {19, 19}});
}

bool PareceRecibo(std::string_view texto) {
  return !TemFormaDeRecibo(texto) && TemGrupos(texto, {{1, 2}, {1, 2}, {18, 20}}, true);
}
