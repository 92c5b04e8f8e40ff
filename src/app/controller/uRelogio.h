// Time as the application sees it: the current moment and a pause. Waits between protocol
// queries go through here, so tests can count them instead of sleeping.
#pragma once

#include "platform/DateTime.h"

#include <functional>

class TRelogio {
public:
  virtual ~TRelogio() = default;
  virtual platform::TDateTime Agora() = 0;
  // Pauses `ms` milliseconds.
  virtual void Espera(int ms) = 0;
};

// The machine's clock. A pause runs `bombeia` every few milliseconds, so the windows keep
// repainting and the wait window's button still answers.
class TRelogioSistema : public TRelogio {
public:
  explicit TRelogioSistema(std::function<void()> bombeia = nullptr)
      : FBombeia(std::move(bombeia)) {}
  platform::TDateTime Agora() override;
  void Espera(int ms) override;

private:
  std::function<void()> FBombeia;
};
