#pragma once

// The employer's table events, S-1010 to S-1080, one list per event type in the order S-1010,
// S-1020, S-1030, S-1035, S-1040, S-1050, S-1060, S-1070, S-1080.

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
  explicit TTabelas(IZEVeeSocial& AOwner);

  TS1010Collection S1010;
  TS1020Collection S1020;
  TS1030Collection S1030;
  TS1035Collection S1035;
  TS1040Collection S1040;
  TS1050Collection S1050;
  TS1060Collection S1060;
  TS1070Collection S1070;
  TS1080Collection S1080;
};
