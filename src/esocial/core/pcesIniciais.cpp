/*
 * Sets up the group of initial events, S1000 ahead of S1005.
 */
#include "esocial/core/pcesIniciais.h"

TIniciais::TIniciais(IZEVeeSocial& AOwner)
    : TeSocialGrupoEventos(AOwner), S1000(AOwner), S1005(AOwner) {
  Registrar(S1000);
  Registrar(S1005);
}
