// The employer's initial events: S-1000 and S-1005.

#pragma once

#include "esocial/core/pcesGrupoEventos.h"
#include "esocial/core/pcesS1000.h"
#include "esocial/core/pcesS1005.h"

class TIniciais : public TeSocialGrupoEventos {
public:
  explicit TIniciais(IZEVeeSocial& AOwner) : TeSocialGrupoEventos(AOwner) {}

  // Each list joins the group as it is built: this order is the group's order.
  TLista<TS1000Collection> S1000{*this};
  TLista<TS1005Collection> S1005{*this};
};
