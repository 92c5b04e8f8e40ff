// The scripted operator's answers, wait window and printing, and the test clock's pauses.
#include "support/OperadorTeste.h"

#include <stdexcept>

bool TPortaTeste::Confirma(const std::string& pergunta) {
  Perguntas.push_back(pergunta);
  if (Respostas.empty())
    return true;
  const bool resposta = Respostas.front();
  Respostas.pop_front();
  return resposta;
}

TRespostaLiberacao TPortaTeste::PerguntaLiberacao(const std::string& pergunta) {
  // Confirma records the question itself, so it is kept only once on this path.
  if (RespostasLiberacao.empty())
    return Confirma(pergunta) ? TRespostaLiberacao::NaoChegaram : TRespostaLiberacao::Aguardar;
  Perguntas.push_back(pergunta);
  const TRespostaLiberacao resposta = RespostasLiberacao.front();
  RespostasLiberacao.pop_front();
  return resposta;
}

bool TPortaTeste::InformaRecibos(TPedidoRecibos& pedido) {
  // Copied before any answer is filled in, so the test sees the request as the controller made it.
  PedidosRecibos.push_back(pedido);
  if (!Colagens.empty()) {
    pedido.recibos.assign(pedido.registros.size(), "");
    Colados.push_back(ColaRecibos(pedido, 0, Colagens.front()));
    Colagens.pop_front();
    return true;
  }
  if (Recibos.empty() && !RecibosPorId.empty()) {
    pedido.recibos.clear();
    for (const TRegistroRecibo& r : pedido.registros) {
      const auto it = RecibosPorId.find(r.identificador);
      pedido.recibos.push_back(it == RecibosPorId.end() ? "" : it->second);
    }
    return true;
  }
  if (Recibos.empty())
    return false;
  pedido.recibos = Recibos.front();
  Recibos.pop_front();
  return true;
}

void TPortaTeste::AtualizaAguarde(const TfrmAguradeeSocial& janela) {
  // Lines are only ever added one at a time or all cleared.
  if (janela.Memo1.Lines.size() > Aguarde.Memo1.Lines.size())
    LinhasAguarde.insert(LinhasAguarde.end(),
                         janela.Memo1.Lines.begin() + Aguarde.Memo1.Lines.size(),
                         janela.Memo1.Lines.end());
  // Copied last, because its line count marks where the next call's new lines begin: with 5 lines
  // kept and 7 in `janela`, the last 2 are added. After a clear, counting goes on from the shorter
  // list.
  Aguarde = janela;
}

void TPortaTeste::BombeiaEventos() {
  ++Bombeamentos;
  if (AoBombear)
    AoBombear();
}

void TPortaTeste::Imprime(const std::string& impressora, const TDocumentoImpressao& documento) {
  // Thrown before the document is recorded, so a failed print leaves nothing in Impressos.
  if (FalhaAoImprimir)
    throw std::runtime_error("impressora desligada");
  Impressos.push_back({impressora, documento.Titulo, documento.Linhas, documento});
}

void TRelogioTeste::Espera(int ms) {
  Pausas.push_back(ms);
  // The clock counts in days, and a day has 86,400,000 ms: a pause of 43,200,000 ms moves it on by
  // 0.5.
  Momento += ms / 86400000.0;
}
