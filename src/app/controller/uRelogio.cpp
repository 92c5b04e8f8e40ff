// The system clock: the current moment, and pauses that keep the windows responsive.
#include "app/controller/uRelogio.h"

#include <algorithm>
#include <chrono>
#include <thread>

platform::TDateTime TRelogioSistema::Agora() {
  return platform::Now();
}

void TRelogioSistema::Espera(int ms) {
  using namespace std::chrono;
  const auto fim = steady_clock::now() + milliseconds(std::max(ms, 0));
  for (;;) {
    if (FBombeia)
      FBombeia();
    const auto agora = steady_clock::now();
    if (agora >= fim)
      break;
    std::this_thread::sleep_for(std::min<steady_clock::duration>(fim - agora, milliseconds(20)));
  }
}
