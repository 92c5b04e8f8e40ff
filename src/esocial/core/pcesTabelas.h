#pragma once

// The employer's table events, S-1010 to S-1080. Each table event adds its list here: a
// member of its collection type, built with the owner, registered in the constructor in the
// order S-1010, S-1020, S-1030, S-1035, S-1040, S-1050, S-1060, S-1070, S-1080.

#include "esocial/core/pcesGrupoEventos.h"

class TTabelas : public TeSocialGrupoEventos {
public:
  explicit TTabelas(IZEVeeSocial& AOwner);
};
