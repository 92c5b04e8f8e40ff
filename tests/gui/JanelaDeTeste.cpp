// Puts the window tests' controller, windows and port together and takes them apart again.
#include "gui/JanelaDeTeste.h"

#include <QApplication>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <filesystem>

namespace fs = std::filesystem;

// The folders built here end in a slash, the settings file's path does not.
TPastas JanelaDeTeste::Pastas() const {
  return {(dir / "bin").string() + "/", testenv::schemasDir(), (dir / "Varnelo.ini").string(),
          (dir / "dados").string() + "/"};
}

void JanelaDeTeste::Monta() {
  porta.SemCaixas = true;
  porta.ListaImpressoras = std::vector<std::string>{};
  porta.Atual = "";
  fs::create_directories(dir / "dados");
  c = std::make_unique<TControladorTeste>(porta, relogio, Pastas());
  // Exchanges the service answers at once get room for a handshake on a loaded sanitizer build.
  c->ZEVeeSocial1.Configuracoes().WebServices().SetTimeOut(10000);
  // Each object is built from those before it. The members are declared in the same order, so
  // destruction runs `aguarde`, `janela`, `c`, and none outlives what it was given.
  janela = std::make_unique<JanelaPrincipal>(*c, porta);
  aguarde = std::make_unique<JanelaAguarde>(c->Tela().frmAguarde, janela.get());
  porta.Liga(janela.get(), aguarde.get());
}

// Needs `Monta` first. The port is detached last because it outlives both windows.
void JanelaDeTeste::Desmonta() {
  janela->close();
  porta.Liga(nullptr, nullptr);
}

// `firma1` must be set before this. A failed wait returns only from here, so the test itself runs
// on.
void JanelaDeTeste::Abre(const std::string& atalho, const std::string& chave) {
  c->FormCreate({firma1, "ana", atalho, {chave}});
  janela->AtualizaTela();
  janela->show();
  ASSERT_TRUE(QTest::qWaitFor([&] { return c->Ativada(); }, kEsperaJanelaMs));
}

std::string Cabecalho(QTableView* grade, int coluna) {
  return grade->model()->headerData(coluna, Qt::Horizontal).toString().toStdString();
}

// An invalid index, as from column -1, reads as an empty text instead of failing.
std::string Celula(QTableView* grade, int linha, int coluna) {
  return grade->model()->index(linha, coluna).data().toString().toStdString();
}

int ColunaDe(QTableView* grade, const std::string& cabecalho) {
  for (int c = 0; c < grade->model()->columnCount(); ++c)
    if (Cabecalho(grade, c) == cabecalho)
      return c;
  return -1;
}

void Grava(QWidget* w, const std::string& nome) {
  const fs::path pasta = testenv::artifactsDir("screens");
  EXPECT_TRUE(w->grab().save(QString::fromStdString((pasta / (nome + ".png")).string())));
}

// Call this before the step that opens the dialog: the timer fires only once an event loop runs.
// `passo` is copied, but `feito` is held by reference and must outlive the timer.
void NoProximoDialogo(std::function<void(QWidget*)> passo, bool& feito) {
  QTimer::singleShot(0, [passo, &feito] {
    QWidget* dialogo = nullptr;
    if (QTest::qWaitFor([&] { return (dialogo = QApplication::activeModalWidget()) != nullptr; },
                        kEsperaJanelaMs))
      passo(dialogo);
    feito = true;
  });
}
