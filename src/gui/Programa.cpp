#include "gui/Programa.h"

#include "app/uControlador.h"
#include "app/uInicio.h"
#include "app/uRelogio.h"
#include "gui/JanelaAguarde.h"
#include "gui/JanelaPrincipal.h"
#include "gui/PortaQt.h"

#include <QApplication>
#include <QDir>
#include <QStyleFactory>

#include <cstdio>
#include <string>
#include <vector>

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

  const TPastas pastas = PastasDoUsuario(QCoreApplication::applicationDirPath().toStdString(),
                                         VARNELO_SCHEMAS_INSTALADOS);
  TRelogioSistema relogio([] { QCoreApplication::processEvents(); });
  PortaQt porta;
  TControlador controlador(porta, relogio, pastas);
  JanelaPrincipal janela(controlador, porta);
  JanelaAguarde aguarde(controlador.frmAguarde, &janela);
  porta.Liga(&janela, &aguarde);

  controlador.FormCreate(*linha);
  janela.AtualizaTela();
  janela.show();
  return app.exec();
}
