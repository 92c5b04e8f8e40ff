// The main window on a test controller as the program puts them together, for the window
// tests: the Qt port takes queued answers instead of showing boxes and lists no printer, and
// the user's folders live in a temporary folder.
#pragma once

#include "gui/JanelaAguarde.h"
#include "gui/JanelaPrincipal.h"
#include "gui/PortaQt.h"
#include "platform/DateTime.h"
#include "support/ControladorTeste.h"
#include "support/OperadorTeste.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

class QTableView;
class QWidget;

// How long a test waits for what the window does by itself (an activation, a box, a close): the
// wait ends as soon as it happens, so the limit only has to outlast a loaded sanitizer build.
constexpr int kEsperaJanelaMs = 60000;

// Runs `passo` inside the next modal dialog's event loop; `feito` is set once it ran (or no
// dialog came).
void NoProximoDialogo(std::function<void(QWidget*)> passo, bool& feito);

class JanelaDeTeste {
public:
  explicit JanelaDeTeste(platform::TDateTime inicio) : relogio(inicio) {}

  // The program's folders below `dir` (the settings file included).
  TPastas Pastas() const;
  // The controller on those folders, the main window and the wait window, joined by the port.
  void Monta();
  void Desmonta();
  // Starts as the payroll product would, and waits for the first activation.
  void Abre(const std::string& atalho = "0", const std::string& chave = "");

  template <class T> T* Acha(const char* nome) {
    T* w = janela->findChild<T*>(nome);
    EXPECT_NE(w, nullptr) << nome;
    return w;
  }

  testenv::TempDir dir;
  PortaQt porta;
  TRelogioTeste relogio;
  std::unique_ptr<TControladorTeste> c;
  std::unique_ptr<JanelaPrincipal> janela;
  std::unique_ptr<JanelaAguarde> aguarde;
  std::string firma1;
};

// A grid's header and cells as the clerk reads them, whether its rows are filled at once or
// read as they are shown.
std::string Cabecalho(QTableView* grade, int coluna);
std::string Celula(QTableView* grade, int linha, int coluna);
// The column of that header, or -1.
int ColunaDe(QTableView* grade, const std::string& cabecalho);

// Keeps a picture of the widget for people to look at (never compared).
void Grava(QWidget* w, const std::string& nome);
