// The employer's table events, S-1010 to S-1080, one list per event type in the order S-1010,
// S-1020, S-1030, S-1035, S-1040, S-1050, S-1060, S-1070, S-1080.

#pragma once

#include "esocial/core/pcesGrupoEventos.h"
#include "esocial/core/pcesS1010.h"
#include "esocial/core/pcesS1020.h"
#include "esocial/core/pcesS1030.h"
#include "esocial/core/pcesS1035.h"
#include "esocial/core/pcesS1040.h"
#include "esocial/core/pcesS1050.h"
#include "esocial/core/pcesS1060.h"
#include "esocial/core/pcesS1070.h"
#include "esocial/core/pcesS1080.h"

class TTabelas : public TeSocialGrupoEventos {
public:
  explicit TTabelas(IZEVeeSocial& AOwner) : TeSocialGrupoEventos(AOwner) {}

  // Each list joins the group as it is built: this order is the group's order.
  TLista<TS1010Collection> S1010{*this};
  TLista<TS1020Collection> S1020{*this};
  TLista<TS1030Collection> S1030{*this};
  TLista<TS1035Collection> S1035{*this};
  TLista<TS1040Collection> S1040{*this};
  TLista<TS1050Collection> S1050{*this};
  TLista<TS1060Collection> S1060{*this};
  TLista<TS1070Collection> S1070{*this};
  TLista<TS1080Collection> S1080{*this};
};
