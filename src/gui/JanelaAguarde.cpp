// The wait window over Qt: it shows the controller's wait-window state and writes the
// operator's "Fechar" back into it.
#include "gui/JanelaAguarde.h"

#include "app/view/uControles.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTextBlock>
#include <QTextCursor>
#include <QVBoxLayout>

JanelaAguarde::JanelaAguarde(TfrmAguradeeSocial& janela, QWidget* parent)
    : QDialog(parent), FJanela(janela) {
  setObjectName("frmAguradeeSocial");
  setWindowTitle("Aguarde...");
  QFont fonte = font();
  fonte.setBold(true);
  fonte.setPixelSize(16);
  setFont(fonte);
  resize(800, 500);

  auto* rotulo = new QLabel("Aguarde em processamento", this);
  Memo1 = new QPlainTextEdit(this);
  Memo1->setObjectName("Memo1");
  Memo1->setReadOnly(true);
  Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  btnFechar = new QPushButton("Fechar", this);
  btnFechar->setObjectName("btnFechar");
  btnFechar->setAutoDefault(false);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(rotulo);
  layout->addWidget(Memo1, 1);
  layout->addWidget(btnFechar, 0, Qt::AlignRight);
  connect(btnFechar, &QPushButton::clicked, this, &JanelaAguarde::btnFecharClick);

  if (const QScreen* tela = QGuiApplication::primaryScreen())
    move(tela->availableGeometry().center() - rect().center());
}

void JanelaAguarde::Atualiza() {
  const TMemo& memo = FJanela.Memo1;
  const auto& linhas = memo.Lines;
  const auto texto = [&](std::size_t i) { return QString::fromStdString(linhas[i]); };
  // A query rewrites its attempt line in place: drawn again there, the count is seen to move,
  // and what was written below it stays. A line of several lines is no single block: then,
  // as after the lines were cleared, everything is drawn again.
  const bool trocada = memo.Trocas != FTrocas;
  const bool umaTroca = memo.Trocas == FTrocas + 1 && memo.Trocada < FLinhas && !FComQuebra &&
                        linhas[memo.Trocada].find_first_of("\r\n") == std::string::npos;
  if (linhas.size() < FLinhas || (trocada && !umaTroca)) {
    Memo1->clear();
    FLinhas = 0;
    FComQuebra = false;
  } else if (trocada) {
    QTextCursor cursor(Memo1->document()->findBlockByNumber(static_cast<int>(memo.Trocada)));
    cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    cursor.insertText(texto(memo.Trocada));
  }
  FTrocas = memo.Trocas;
  // Block N is line N: the first line goes into the empty document's own block (an empty line
  // appended there would make none), each other into a block of its own.
  if (FLinhas < linhas.size()) {
    QTextCursor fim(Memo1->document());
    fim.movePosition(QTextCursor::End);
    for (; FLinhas < linhas.size(); ++FLinhas) {
      FComQuebra = FComQuebra || linhas[FLinhas].find_first_of("\r\n") != std::string::npos;
      if (FLinhas > 0)
        fim.insertBlock();
      fim.insertText(texto(FLinhas));
    }
    Memo1->moveCursor(QTextCursor::End);
    Memo1->ensureCursorVisible();
  }
  btnFechar->setEnabled(FJanela.btnFechar.Enabled);
  // A dialog of the main window: shown, it stands above that window only. Raising it at each
  // line would cover every other window, the box of a second copy of the program included.
  if (FJanela.Visible && !isVisible())
    show();
  else if (!FJanela.Visible && isVisible())
    hide();
}

void JanelaAguarde::btnFecharClick() {
  FJanela.btnFecharClick();
  Atualiza();
}

void JanelaAguarde::reject() {
  if (FJanela.btnFechar.Enabled)
    btnFecharClick();
}

void JanelaAguarde::closeEvent(QCloseEvent* e) {
  // The title bar's close acts as "Fechar", and only while that button may be pressed; during a
  // run that asks the run to stop and the window stays up for its last lines.
  if (!FJanela.btnFechar.Enabled) {
    e->ignore();
    return;
  }
  FJanela.btnFecharClick();
  Atualiza();
  if (FJanela.Visible)
    e->ignore();
  else
    e->accept();
}
