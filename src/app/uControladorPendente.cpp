// Steps of start-up whose units are not joined in yet: each does nothing until its unit
// defines it (remove its line here then).

#include "app/uControlador.h"

void TControlador::ExportaBDMysql() {}
