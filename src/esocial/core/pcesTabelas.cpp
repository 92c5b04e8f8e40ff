/*
 * Builds the nine table lists on the same owner as the group and registers them one by one, from
 * S1010 first to S1080 last.
 */
#include "esocial/core/pcesTabelas.h"

TTabelas::TTabelas(IZEVeeSocial& AOwner)
    : TeSocialGrupoEventos(AOwner), S1010(AOwner), S1020(AOwner), S1030(AOwner), S1035(AOwner),
      S1040(AOwner), S1050(AOwner), S1060(AOwner), S1070(AOwner), S1080(AOwner) {
  Registrar(S1010);
  Registrar(S1020);
  Registrar(S1030);
  Registrar(S1035);
  Registrar(S1040);
  Registrar(S1050);
  Registrar(S1060);
  Registrar(S1070);
  Registrar(S1080);
}
