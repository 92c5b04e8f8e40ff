#include "gui/Programa.h"

#include "app/uInicio.h"

#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QStyleFactory>

#include <cstdio>
#include <exception>
#include <memory>
#include <string>
#include <vector>

Programa::Programa(const TLinhaComando& linha, const std::string& pastaPrograma)
    : Relogio([] { QCoreApplication::processEvents(); }),
      Controlador(Porta, Relogio, PastasDoUsuario(pastaPrograma, VARNELO_SCHEMAS_INSTALADOS)),
      Janela(Controlador, Porta), Aguarde(Controlador.frmAguarde, &Janela) {
  Porta.Liga(&Janela, &Aguarde);
  Controlador.FormCreate(linha);
  Janela.AtualizaTela();
}

void Programa::Mostra() {
  Janela.show();
}

int ExecutaPrograma(int argc, char* argv[]) {
  std::vector<std::string> argumentos(argv + 1, argv + argc);
  const auto linha = LeLinhaComando(argumentos);
  if (!linha) {
    std::fprintf(stderr, "%s\n", UsoLinhaComando("varnelo").c_str());
    return 2;
  }

  QApplication app(argc, argv);
  QApplication::setApplicationName("Varnelo");
  if (QStyle* estilo = QStyleFactory::create("Fusion"))
    QApplication::setStyle(estilo);

  // The user's folders may be refused (no home folder, a folder another user holds).
  std::unique_ptr<Programa> programa;
  try {
    programa =
        std::make_unique<Programa>(*linha, QCoreApplication::applicationDirPath().toStdString());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    QMessageBox::critical(nullptr, "Varnelo", QString::fromStdString(e.what()));
    return 1;
  }
  programa->Mostra();
  return QApplication::exec();
}
