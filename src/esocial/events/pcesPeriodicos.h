#pragma once

// The periodic payroll events of one send, S-1200 to S-1300: one list per event type, in the
// layout's order, which is also the order of clearing, counting, writing and saving.

#include "esocial/core/pcesGrupoEventos.h"
#include "esocial/events/pcesS1200.h"
#include "esocial/events/pcesS1202.h"
#include "esocial/events/pcesS1207.h"
#include "esocial/events/pcesS1210.h"

class TPeriodicos : public TeSocialGrupoEventos {
  // A list that joins the group when it is built, so the members' order below is the
  // group's order.
  template <class Colecao> class TLista : public Colecao {
  public:
    explicit TLista(TPeriodicos& Grupo) : Colecao(Grupo.Owner()) { Grupo.Registrar(*this); }
  };

public:
  explicit TPeriodicos(IZEVeeSocial& AOwner) : TeSocialGrupoEventos(AOwner) {}

  // The twelve lists. An event plugs in by replacing its marked line with its list, e.g.
  //   TLista<TS1250Collection> S1250{*this};
  // (and including its header above); the place keeps the order.
  TLista<TS1200Collection> S1200{*this};
  TLista<TS1202Collection> S1202{*this};
  TLista<TS1207Collection> S1207{*this};
  TLista<TS1210Collection> S1210{*this};
  // S1250
  // S1260
  // S1270
  // S1280
  // S1295
  // S1298
  // S1299
  // S1300
};
