// The operator port over Qt: message boxes, the wait window, the event loop, the main
// window's pages and the printers. Tests may queue answers instead of showing boxes, and
// name the printers and a PDF file that printing then writes. Without a screen (Qt's
// offscreen platform) messages go to standard error.
#pragma once

#include "app/controller/uPortaOperador.h"

#include <QString>

#include <deque>
#include <optional>
#include <string>
#include <vector>

class JanelaAguarde;
class JanelaPrincipal;

class PortaQt final : public TPortaOperador {
public:
  void Liga(JanelaPrincipal* principal, JanelaAguarde* aguarde);

  void Mensagem(const std::string& texto) override;
  bool Confirma(const std::string& pergunta) override;
  TRespostaLiberacao PerguntaLiberacao(const std::string& pergunta) override;
  bool InformaRecibos(TPedidoRecibos& pedido) override;
  void AtualizaAguarde(const TfrmAguradeeSocial& janela) override;
  void BombeiaEventos() override;
  void MostraPagina(int pagina) override;
  void FechaJanela() override;
  std::vector<std::string> Impressoras() override;
  std::string ImpressoraAtual() override;
  void Imprime(const std::string& impressora, const TDocumentoImpressao& documento) override;

  // Nobody can see a box: messages are written to standard error and questions are answered
  // "Não" (a wait keeps waiting).
  bool SemTela = false;

  // --- for tests: no modal box. Messages are kept, questions take the queued answers (Yes
  // when none is left).
  bool SemCaixas = false;
  std::vector<std::string> Mensagens;
  std::deque<bool> Respostas;
  // The three-answer questions' answers (when none is left, a Yes/No answer stands for one: Yes
  // "not at eSocial", No "keep waiting"), and the receipts typed in each opening of the
  // receipts window (cancelled when none is left).
  std::deque<TRespostaLiberacao> RespostasLiberacao;
  std::deque<std::vector<std::string>> ListasRecibos;
  // The printers the system would list, and a PDF file that receives what is printed.
  std::optional<std::vector<std::string>> ListaImpressoras;
  std::optional<std::string> Atual;
  QString ArquivoPdf;

private:
  // During a run, hands the main window a close request that waits in the queue.
  void EntregaPedidoDeFechar();

  JanelaPrincipal* FPrincipal = nullptr;
  JanelaAguarde* FAguarde = nullptr;
};

// "\r" line breaks of the application's texts as Qt shows them.
QString TextoQt(const std::string& texto);
