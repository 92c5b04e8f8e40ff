// One run of the program: the command line checked before any window, Qt started (or its
// failure told in Portuguese), the window opened on the company, and the exit status.
#include "gui/Programa.h"

#include "app/controller/uInicio.h"

#include <QApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QStyleFactory>
#include <QTranslator>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>
#include <vector>

Programa::Programa(const TLinhaComando& linha, const std::string& pastaPrograma, bool semTela)
    : Relogio([] { QCoreApplication::processEvents(); }),
      Controlador(Porta, Relogio, PastasDoUsuario(pastaPrograma, VARNELO_SCHEMAS_INSTALADOS)),
      Janela(Controlador, Porta), Aguarde(Controlador.Tela().frmAguarde, &Janela) {
  Porta.SemTela = semTela;
  Porta.Liga(&Janela, &Aguarde);
  Controlador.FormCreate(linha);
  Janela.AtualizaTela();
}

void Programa::Mostra() {
  Janela.show();
}

bool Programa::Falhou() const {
  return !Controlador.Ativada();
}

bool CarregaTraducaoQt(QCoreApplication& app) {
  const QLocale ptBR(QLocale::Portuguese, QLocale::Brazil);
  QLocale::setDefault(ptBR);
  auto* traducao = new QTranslator(&app);
  if (!traducao->load(ptBR, "qtbase", "_", QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    delete traducao;
    return false;
  }
  return QCoreApplication::installTranslator(traducao);
}

namespace {

void NaSaidaDeErro(const std::string& texto) {
  std::fprintf(stderr, "Varnelo: %s\n", texto.c_str());
  std::fflush(stderr);
}

// Where the window would go: a screen, none on purpose (Qt's offscreen platform), or a
// display that the session does not have.
enum class TTela { Ha, Nenhuma, Falta };

TTela TelaDoAmbiente() {
  const QString pedida = qEnvironmentVariable("QT_QPA_PLATFORM").section(';', 0, 0);
  const QString plataforma = pedida.section(':', 0, 0).trimmed();
  if (plataforma == "offscreen" || plataforma == "minimal")
    return TTela::Nenhuma;
  if (!plataforma.isEmpty() && plataforma != "xcb" && plataforma != "wayland")
    return TTela::Ha; // a platform of its own (eglfs, vnc...) needs no display variable
  if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
    return TTela::Falta;
  return TTela::Ha;
}

const char* const kSemTela = "não há tela para abrir a janela: o ambiente não tem DISPLAY (X11) "
                             "nem WAYLAND_DISPLAY. Inicie o Varnelo numa sessão gráfica.";

// Qt ends the process when its platform cannot start (a display that does not answer). While
// the application is made, that end says why in Portuguese, once, with our status; Qt's own
// lines of that moment are kept and shown only when the start goes well.
struct TGuardaPlataforma {
  static inline std::string Mensagem;
  static inline int Status = ssSemTela;
  static inline QtMessageHandler Anterior = nullptr;
  static inline std::vector<std::pair<QtMsgType, QString>> Guardadas;

  static void Trata(QtMsgType tipo, const QMessageLogContext&, const QString& texto) {
    if (tipo == QtFatalMsg) {
      if (!Mensagem.empty())
        NaSaidaDeErro(Mensagem);
      std::_Exit(Status);
    }
    Guardadas.emplace_back(tipo, texto);
  }

  TGuardaPlataforma(std::string mensagem, int status) {
    Mensagem = std::move(mensagem);
    Status = status;
    Anterior = qInstallMessageHandler(&Trata);
  }
  ~TGuardaPlataforma() {
    qInstallMessageHandler(Anterior);
    for (const auto& [tipo, texto] : Guardadas)
      qt_message_output(tipo, QMessageLogContext(), texto);
    Guardadas.clear();
  }
};

} // namespace

int ExecutaPrograma(int argc, char* argv[]) {
  const std::vector<std::string> argumentos(argv + 1, argv + argc);
  if (PedeAjuda(argumentos)) {
    std::printf("%s\n", UsoLinhaComando("varnelo").c_str());
    return ssNormal;
  }
  auto linha = LeLinhaComando(argumentos);
  // One message, naming the argument at fault, before any window (and in a box when there is a
  // screen); the company folder is then named as it is on disk.
  const std::optional<TFalhaInicio> falha =
      linha ? VerificaInicio(*linha)
            : TFalhaInicio{ssLinhaComando, "Falta o 1º argumento, a pasta da empresa."};
  if (falha)
    NaSaidaDeErro(falha->Mensagem);
  if (!linha)
    std::fprintf(stderr, "%s\n", UsoLinhaComando("varnelo").c_str());
  const TTela tela = TelaDoAmbiente();
  if (tela == TTela::Falta) {
    if (!falha)
      NaSaidaDeErro(kSemTela);
    return falha ? falha->Status : ssSemTela;
  }

  const std::string naoIniciou =
      "não há tela para abrir a janela: a tela " +
      qEnvironmentVariable("DISPLAY", qEnvironmentVariable("WAYLAND_DISPLAY")).toStdString() +
      " não respondeu.";
  std::optional<TGuardaPlataforma> guarda(std::in_place, falha ? "" : naoIniciou,
                                          falha ? falha->Status : ssSemTela);
  QApplication app(argc, argv);
  guarda.reset();
  QApplication::setApplicationName("Varnelo");
  if (QStyle* estilo = QStyleFactory::create("Fusion"))
    QApplication::setStyle(estilo);
  CarregaTraducaoQt(app);

  if (falha) {
    if (tela == TTela::Ha)
      QMessageBox::critical(nullptr, QApplication::applicationName(),
                            QString::fromStdString(falha->Mensagem));
    return falha->Status;
  }

  // The user's folders may be refused (no home folder, a folder another user holds).
  std::unique_ptr<Programa> programa;
  try {
    programa = std::make_unique<Programa>(
        *linha, QCoreApplication::applicationDirPath().toStdString(), tela == TTela::Nenhuma);
  } catch (const std::exception& e) {
    NaSaidaDeErro(e.what());
    if (tela == TTela::Ha)
      QMessageBox::critical(nullptr, QApplication::applicationName(),
                            QString::fromStdString(e.what()));
    return ssFalhaEmpresa;
  }
  programa->Mostra();
  const int status = QApplication::exec();
  return programa->Falhou() ? ssFalhaEmpresa : status;
}
