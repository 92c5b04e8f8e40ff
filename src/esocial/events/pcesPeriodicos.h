// The periodic payroll events of one send, S-1200 to S-1300: one list per event type, in the
// layout's order, which is also the order of clearing, counting, writing and saving.

#pragma once

#include "esocial/core/pcesGrupoEventos.h"
#include "esocial/events/pcesS1200.h"
#include "esocial/events/pcesS1202.h"
#include "esocial/events/pcesS1207.h"
#include "esocial/events/pcesS1210.h"
#include "esocial/events/pcesS1250.h"
#include "esocial/events/pcesS1260.h"
#include "esocial/events/pcesS1270.h"
#include "esocial/events/pcesS1280.h"
#include "esocial/events/pcesS1295.h"
#include "esocial/events/pcesS1298.h"
#include "esocial/events/pcesS1299.h"
#include "esocial/events/pcesS1300.h"

class TPeriodicos : public TeSocialGrupoEventos {
public:
  explicit TPeriodicos(IZEVeeSocial& AOwner) : TeSocialGrupoEventos(AOwner) {}

  // The twelve lists. An event plugs in by replacing its marked line with its list, e.g.
  //   TLista<TS1250Collection> S1250{*this};
  // (and including its header above); the place keeps the order.
  TLista<TS1200Collection> S1200{*this};
  TLista<TS1202Collection> S1202{*this};
  TLista<TS1207Collection> S1207{*this};
  TLista<TS1210Collection> S1210{*this};
  TLista<TS1250Collection> S1250{*this};
  TLista<TS1260Collection> S1260{*this};
  TLista<TS1270Collection> S1270{*this};
  TLista<TS1280Collection> S1280{*this};
  TLista<TS1295Collection> S1295{*this};
  TLista<TS1298Collection> S1298{*this};
  TLista<TS1299Collection> S1299{*this};
  TLista<TS1300Collection> S1300{*this};
};
