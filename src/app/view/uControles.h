// The state of the main window's controls as the application reads and writes it. The windows
// copy it into their widgets and the operator's input back; no rule lives in either.

#pragma once

#include <string>
#include <vector>

struct TCheckBox {
  bool Checked = false;
  bool Enabled = true;
  bool Visible = true;
};

struct TEdit {
  std::string Text;
  bool Enabled = true;
  bool Visible = true;
};

// A multi-line text: a memo or a list the operator reads.
struct TMemo {
  std::vector<std::string> Lines;
  bool Visible = true;

  // Rewrites of a line already shown, counted so that a view redraws that line (`Trocada`) in
  // its place; lines after it stay as they are.
  std::size_t Trocas = 0;
  std::size_t Trocada = 0;

  void Add(const std::string& linha) { Lines.push_back(linha); }
  void Clear() { Lines.clear(); }
  void Troca(std::size_t linha, const std::string& texto) {
    Lines.at(linha) = texto;
    Trocada = linha;
    ++Trocas;
  }
  // The lines joined by line feeds.
  std::string Text() const;
  // Replaces the lines by the text's lines (a "\r\n", "\n" or "\r" ends a line).
  void SetText(const std::string& texto);
};

struct TRadioGroup {
  int ItemIndex = -1;
  bool Enabled = true;
};

struct TComboBox {
  std::vector<std::string> Items;
  int ItemIndex = -1;
  bool Enabled = true;
  // The selected item, or "" when none is.
  std::string Texto() const;
};

struct TButton {
  std::string Caption;
  bool Enabled = true;
  bool Visible = true;
};

// A page of a page control: whether its header shows and whether it takes input.
struct TTabSheet {
  std::string Caption;
  bool TabVisible = true;
  bool Enabled = true;
};

struct TPanel {
  bool Visible = true;
};

// A tree of text nodes (the element tree of an XML file).
struct TNoArvore {
  std::string Texto;
  std::vector<TNoArvore> Filhos;
};
struct TTreeView {
  std::vector<TNoArvore> Items;
};

// The wait window: the progress lines of long operations and the operator's stop request.
struct TfrmAguradeeSocial {
  bool Visible = false;
  TMemo Memo1;
  TButton btnFechar{"Fechar"};
  // Set by "Fechar"; the query loops test it.
  bool bSairConsulta = false;
  // A send, batch or query is running: "Fechar" then asks it to stop at its next safe point
  // and the window stays open until the run's last line.
  bool bEmExecucao = false;
  // The run's stop request: kept until the run ends, so that showing the window again for a
  // later step of the same run does not forget it.
  bool bPararExecucao = false;

  // Showing the window clears the stop request of the query loops, not the run's.
  void FormShow() {
    Visible = true;
    bSairConsulta = bPararExecucao;
  }
  void btnFecharClick();
  // The run asked to stop: says so once in the window.
  void PedeParada();
  void IniciaExecucao();
  void TerminaExecucao();
};
