// The one clock events are stamped with: the machine's, unless its owner handed another, and
// only that owner gives the machine's back.

#include "esocial/core/pcesRelogio.h"

#include <utility>

namespace {

struct TRelogioeSocial {
  TFonteHoraeSocial Fonte;
  const void* Dono = nullptr;
};

TRelogioeSocial& Relogio() {
  static TRelogioeSocial relogio;
  return relogio;
}

} // namespace

platform::TDateTime AgoraeSocial() {
  const TRelogioeSocial& r = Relogio();
  return r.Fonte ? r.Fonte() : platform::Now();
}

void DefineRelogioeSocial(TFonteHoraeSocial fonte, const void* dono) {
  TRelogioeSocial& r = Relogio();
  r.Fonte = std::move(fonte);
  r.Dono = r.Fonte ? dono : nullptr;
}

void LiberaRelogioeSocial(const void* dono) {
  TRelogioeSocial& r = Relogio();
  if (r.Dono == dono)
    r = {};
}
