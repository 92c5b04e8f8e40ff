// The one way the application reaches the operator: message boxes, the Yes/No question, the
// wait window, letting the windows repaint, switching the main window's page and the printers.
// The windows implement it with Qt; tests implement it with scripted answers.
#pragma once

#include <string>
#include <vector>

struct TDocumentoImpressao;
struct TfrmAguradeeSocial;

class TPortaOperador {
public:
  virtual ~TPortaOperador() = default;

  // A message box with OK ("\r" breaks a line).
  virtual void Mensagem(const std::string& texto) = 0;
  // A question with the buttons Yes and No: true for Yes.
  virtual bool Confirma(const std::string& pergunta) = 0;

  // The wait window's state changed (shown, hidden, a line added, "Fechar" enabled...): show it.
  virtual void AtualizaAguarde(const TfrmAguradeeSocial& janela) = 0;
  // Lets the windows process pending input and repaint (the wait window's "Fechar" may set
  // its stop request meanwhile).
  virtual void BombeiaEventos() = 0;

  // Makes that page of the main window's page control active (0 "Eventos" ... 7
  // "Conferencia") after copying the controller's state into the widgets.
  virtual void MostraPagina(int pagina) = 0;
  // Closes the main window, which ends the program.
  virtual void FechaJanela() = 0;

  // The installed printers, and the current one ("" when there is none).
  virtual std::vector<std::string> Impressoras() = 0;
  virtual std::string ImpressoraAtual() = 0;
  // Prints the document on that printer, or into a PDF file when `impressora` is "" (no
  // printer installed); the operator may still choose or cancel. Raises on any failure.
  virtual void Imprime(const std::string& impressora, const TDocumentoImpressao& documento) = 0;
};
