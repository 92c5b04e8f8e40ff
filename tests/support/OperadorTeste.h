// A scripted operator and a clock that does not sleep, for driving the controller in tests.
#pragma once

#include "app/controller/uPortaOperador.h"
#include "app/controller/uRelogio.h"
#include "app/view/uControles.h"
#include "app/view/uImpressao.h"

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

class TPortaTeste : public TPortaOperador {
public:
  // What the operator was shown and asked, in order.
  std::vector<std::string> Mensagens;
  std::vector<std::string> Perguntas;
  // Answers to the Yes/No questions, taken in order; when none is left the answer is Yes.
  std::deque<bool> Respostas;
  // Answers to the three-answer questions (also kept in Perguntas), taken in order; when none
  // is left, the next Yes/No answer stands for one: Yes "not at eSocial", No "keep waiting".
  std::deque<TRespostaLiberacao> RespostasLiberacao;
  // The lists the operator types in the receipts window, one per opening; when none is left
  // the window is cancelled. Each window as it was opened is kept.
  std::deque<std::vector<std::string>> Recibos;
  // Once those are used: the portal as the operator reads it, each event's receipt by its
  // identifier (a record whose identifier it does not show is left blank). Empty: cancelled.
  std::map<std::string, std::string> RecibosPorId;
  // Before those: texts pasted into the receipts window ("Colar lista do portal" from its first
  // row, over empty fields), one per opening, then OK; what each paste did is kept.
  std::deque<std::string> Colagens;
  std::vector<TColagem> Colados;
  std::vector<TPedidoRecibos> PedidosRecibos;
  // The wait window as last shown, and every line ever added to it.
  TfrmAguradeeSocial Aguarde;
  std::vector<std::string> LinhasAguarde;
  // Runs at each pump: a test may press "Fechar" there (`Aguarde` is a copy; press it on the
  // controller's window).
  std::function<void()> AoBombear;
  int Bombeamentos = 0;
  std::vector<int> Paginas;
  bool Fechada = false;
  // Printers: none unless the test installs some. Printed documents are kept.
  std::vector<std::string> ListaImpressoras;
  std::string Atual;
  bool FalhaAoImprimir = false;
  struct TDocumento {
    std::string Impressora, Titulo;
    std::vector<std::string> Linhas;
    TDocumentoImpressao Documento;
  };
  std::vector<TDocumento> Impressos;

  void Mensagem(const std::string& texto) override { Mensagens.push_back(texto); }
  bool Confirma(const std::string& pergunta) override;
  TRespostaLiberacao PerguntaLiberacao(const std::string& pergunta) override;
  bool InformaRecibos(TPedidoRecibos& pedido) override;
  void AtualizaAguarde(const TfrmAguradeeSocial& janela) override;
  void BombeiaEventos() override;
  void MostraPagina(int pagina) override { Paginas.push_back(pagina); }
  void FechaJanela() override { Fechada = true; }
  std::vector<std::string> Impressoras() override { return ListaImpressoras; }
  std::string ImpressoraAtual() override { return Atual; }
  void Imprime(const std::string& impressora, const TDocumentoImpressao& documento) override;
};

// Starts at a fixed moment; each pause is recorded and moves the clock on by its length.
class TRelogioTeste : public TRelogio {
public:
  explicit TRelogioTeste(platform::TDateTime inicio) : Momento(inicio) {}
  platform::TDateTime Momento;
  std::vector<int> Pausas;
  platform::TDateTime Agora() override { return Momento; }
  void Espera(int ms) override;
};
