// The control states that carry behaviour: a memo's text as lines, a combo's chosen text, and
// the wait window's stop and run states.

#include "app/view/uControles.h"

#include <utility>

std::string TMemo::Text() const {
  std::string texto;
  for (std::size_t i = 0; i < Lines.size(); ++i) {
    if (i > 0)
      texto += '\n';
    texto += Lines[i];
  }
  return texto;
}

void TMemo::SetText(const std::string& texto) {
  Lines.clear();
  std::string linha;
  for (std::size_t i = 0; i < texto.size(); ++i) {
    const char c = texto[i];
    if (c == '\r' || c == '\n') {
      Lines.push_back(linha);
      linha.clear();
      if (c == '\r' && i + 1 < texto.size() && texto[i + 1] == '\n')
        ++i;
    } else {
      linha += c;
    }
  }
  if (!linha.empty())
    Lines.push_back(linha);
}

std::string TComboBox::Texto() const {
  return ItemIndex >= 0 && ItemIndex < static_cast<int>(Items.size()) ? Items[ItemIndex] : "";
}

void TfrmAguradeeSocial::btnFecharClick() {
  bSairConsulta = true;
  if (bEmExecucao) {
    PedeParada();
    return;
  }
  Visible = false;
}

void TfrmAguradeeSocial::PedeParada() {
  bSairConsulta = true;
  if (std::exchange(bPararExecucao, true))
    return;
  Memo1.Add("");
  // A send or a query: either stops once the answer it is waiting for is recorded.
  Memo1.Add("Interrupção solicitada: o processamento para após gravar a resposta em andamento.");
}

void TfrmAguradeeSocial::IniciaExecucao() {
  bEmExecucao = true;
  bPararExecucao = false;
  bSairConsulta = false;
}

void TfrmAguradeeSocial::TerminaExecucao() {
  bEmExecucao = false;
  bPararExecucao = false;
}
