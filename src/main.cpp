// varnelo: the eSocial module of the payroll product, started by it with the company folder,
// the user, a shortcut code and up to four record keys. The windows live in src/gui.

#include "dfe/ZEVeDFeUtil.h"
#include "gui/Programa.h"

int main(int argc, char* argv[]) {
  AjustarHeapDoProcesso();
  return ExecutaPrograma(argc, argv);
}
