// The wait window: progress lines of long operations and the "Fechar" button that asks a
// running query loop to stop.
#pragma once

#include <QDialog>

#include <string>

class QLabel;
class QPlainTextEdit;
class QPushButton;
struct TfrmAguradeeSocial;

class JanelaAguarde final : public QDialog {
  Q_OBJECT
public:
  // `janela` is the controller's wait window, which "Fechar" writes; `parent` is the main
  // window, the only one it is kept above.
  JanelaAguarde(TfrmAguradeeSocial& janela, QWidget* parent = nullptr);

  // Shows the state of the controller's window (new lines are appended).
  void Atualiza();

private slots:
  void btnFecharClick();

public slots:
  // Escape: as "Fechar", and only while that button may be pressed.
  void reject() override;

protected:
  void closeEvent(QCloseEvent* e) override;

private:
  TfrmAguradeeSocial& FJanela;
  QPlainTextEdit* Memo1;
  QPushButton* btnFechar;
  std::size_t FLinhas = 0; // lines drawn
  std::size_t FTrocas = 0; // the rewrites of a line drawn so far
  bool FComQuebra = false; // a line drawn holds a line break
};
