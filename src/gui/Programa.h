#pragma once

// The program as the payroll product starts it: reads the command line, opens the window on
// the company and runs until it closes.

#include "app/uControlador.h"
#include "app/uRelogio.h"
#include "gui/JanelaAguarde.h"
#include "gui/JanelaPrincipal.h"
#include "gui/PortaQt.h"

#include <string>

// The parts of one run, made as the program makes them: the user's folders (the schemas
// beside `pastaPrograma`), the system clock, the operator port, the controller and the two
// windows, with the command line taken. Needs a QApplication; `Mostra` opens the company at
// the window's first showing.
class Programa {
public:
  Programa(const TLinhaComando& linha, const std::string& pastaPrograma);
  void Mostra();

  TRelogioSistema Relogio;
  PortaQt Porta;
  TControlador Controlador;
  JanelaPrincipal Janela;
  JanelaAguarde Aguarde;
};

// Returns the process's exit status.
int ExecutaPrograma(int argc, char* argv[]);
