#include "esocial/core/pcesTabelas.h"

TTabelas::TTabelas(IZEVeeSocial& AOwner) : TeSocialGrupoEventos(AOwner) {}
