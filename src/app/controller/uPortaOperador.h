// The one way the application reaches the operator: message boxes, the Yes/No question, the
// question that ends a wait and the receipts window, the wait window, letting the windows repaint,
// switching the main window's page and the printers. The windows implement it with Qt; tests
// implement it with scripted answers.
#pragma once

#include <string>
#include <vector>

struct TDocumentoImpressao;
struct TfrmAguradeeSocial;

// The answers to a question about events sent whose outcome the program cannot learn.
enum class TRespostaLiberacao {
  Chegaram,    // the portal shows them: the operator gives their receipts
  NaoChegaram, // the portal does not: they are released and go again
  Aguardar,    // nothing is written; the sends stay held
};

// A record the operator gives the receipt of, as the eSocial portal shows it.
struct TRegistroRecibo {
  std::string evento, tipo, registro, identificador;
  std::string periodo = {}; // names a period-control event, which has no key
};

// What the receipts window shows and what the operator typed or pasted in it.
struct TPedidoRecibos {
  std::string titulo; // what waits (a protocol, a kept batch) and when it was sent
  std::vector<TRegistroRecibo> registros;
  // One per record, in order; "" where the operator gave none. Kept between the tries of a
  // refused list, so the operator corrects it instead of typing it again.
  std::vector<std::string> recibos;
};

// What pasting a list did: how many receipts went into a field, or why the list was refused
// (then nothing changed).
struct TColagem {
  std::size_t colados = 0;
  std::string recusa;
  std::string aviso; // lines taken that hold something close to a receipt, but no receipt
};

// A list copied from the portal into the receipt fields. A line's receipt is its column with a
// receipt's form (TemFormaDeRecibo), and it goes only to the record whose identifier ("ID" and 34
// digits) is on that line, whatever the columns' order; an identifier line without a receipt (a
// refused event) leaves its field as it is, and a line naming neither (a heading, a blank line)
// is passed over. An identifier's line without a receipt but with something close to one
// (PareceRecibo) is named in the notice. A paste of one receipt and nothing else goes to field
// `inicio`, as if typed. Any other receipt refuses the list whole, naming its line, as do a
// protocol (TemFormaDeProtocolo), two events or two receipts on a line, and an identifier that is
// no record's or is on two lines.
TColagem ColaRecibos(TPedidoRecibos& pedido, std::size_t inicio, const std::string& texto);

class TPortaOperador {
public:
  virtual ~TPortaOperador() = default;

  // A message box with OK ("\r" breaks a line).
  virtual void Mensagem(const std::string& texto) = 0;
  // A question with the buttons Yes and No: true for Yes.
  virtual bool Confirma(const std::string& pergunta) = 0;
  // A question with three buttons: the events are at eSocial, they are not, keep waiting.
  // Closing it without an answer is keeping waiting.
  virtual TRespostaLiberacao PerguntaLiberacao(const std::string& pergunta) = 0;
  // The receipts window: a field per record, where a list copied from the portal may be
  // pasted. True on OK with `pedido.recibos` as the operator left them; false when cancelled.
  virtual bool InformaRecibos(TPedidoRecibos& pedido) = 0;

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
