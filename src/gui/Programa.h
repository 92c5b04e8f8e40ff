// The program as the payroll product starts it: reads the command line, opens the window on
// the company and runs until it closes.
#pragma once

#include "app/controller/uControlador.h"
#include "app/controller/uRelogio.h"
#include "gui/JanelaAguarde.h"
#include "gui/JanelaPrincipal.h"
#include "gui/PortaQt.h"

#include <string>

class QCoreApplication;

// The parts of one run, made as the program makes them: the user's folders (the schemas
// beside `pastaPrograma`), the system clock, the operator port, the controller and the two
// windows, with the command line taken. Needs a QApplication; `Mostra` opens the company at
// the window's first showing. Without a screen (`semTela`) messages go to standard error.
class Programa {
public:
  Programa(const TLinhaComando& linha, const std::string& pastaPrograma, bool semTela = false);
  void Mostra();
  // The window closed before the company was open (tables, lock, a record that could not be
  // prepared): the run failed.
  bool Falhou() const;

  TRelogioSistema Relogio;
  PortaQt Porta;
  TControlador Controlador;
  JanelaPrincipal Janela;
  JanelaAguarde Aguarde;
};

// Qt's own texts (dialog buttons, the print dialog) in Brazilian Portuguese; false when the
// translation is not installed (they then stay in English).
bool CarregaTraducaoQt(QCoreApplication& app);

// Returns the process's exit status (TStatusSaida).
int ExecutaPrograma(int argc, char* argv[]);
