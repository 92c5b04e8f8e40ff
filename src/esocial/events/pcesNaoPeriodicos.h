// The non-periodic worker events of one send, S-2190 to S-3000: one list per event type, in
// the layout's order, which is also the order of clearing, counting, writing and saving.

#pragma once

#include "esocial/core/pcesGrupoEventos.h"
#include "esocial/events/pcesS2190.h"
#include "esocial/events/pcesS2200.h"
#include "esocial/events/pcesS2205.h"
#include "esocial/events/pcesS2206.h"
#include "esocial/events/pcesS2210.h"
#include "esocial/events/pcesS2220.h"
#include "esocial/events/pcesS2230.h"
#include "esocial/events/pcesS2240.h"
#include "esocial/events/pcesS2241.h"
#include "esocial/events/pcesS2250.h"
#include "esocial/events/pcesS2260.h"
#include "esocial/events/pcesS2298.h"
#include "esocial/events/pcesS2299.h"
#include "esocial/events/pcesS2300.h"
#include "esocial/events/pcesS2306.h"
#include "esocial/events/pcesS2399.h"
#include "esocial/events/pcesS2400.h"
#include "esocial/events/pcesS3000.h"

class TNaoPeriodicos : public TeSocialGrupoEventos {
public:
  explicit TNaoPeriodicos(IZEVeeSocial& AOwner) : TeSocialGrupoEventos(AOwner) {}

  // The eighteen lists. An event plugs in by replacing its marked line with its list, e.g.
  //   TLista<TS2210Collection> S2210{*this};
  // (and including its header above); the place keeps the order.
  TLista<TS2190Collection> S2190{*this};
  TLista<TS2200Collection> S2200{*this};
  TLista<TS2205Collection> S2205{*this};
  TLista<TS2206Collection> S2206{*this};
  TLista<TS2210Collection> S2210{*this};
  TLista<TS2220Collection> S2220{*this};
  TLista<TS2230Collection> S2230{*this};
  TLista<TS2240Collection> S2240{*this};
  TLista<TS2241Collection> S2241{*this};
  TLista<TS2250Collection> S2250{*this};
  TLista<TS2260Collection> S2260{*this};
  TLista<TS2298Collection> S2298{*this};
  TLista<TS2299Collection> S2299{*this};
  TLista<TS2300Collection> S2300{*this};
  TLista<TS2306Collection> S2306{*this};
  TLista<TS2399Collection> S2399{*this};
  TLista<TS2400Collection> S2400{*this};
  TLista<TS3000Collection> S3000{*this};
};
