// The main window: eight pages, the bottom panel and the status bar, bound to the controls'
// state the controller keeps. Each handler copies the widgets into that state, makes one call
// of the controller and shows the state again.
#pragma once

#include "app/controller/uControlador.h"

#include <QMainWindow>

#include <functional>
#include <string>
#include <vector>

class PortaQt;
class QBoxLayout;
class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QTabWidget;
class QTableView;
class QTableWidget;
class QTreeWidget;

class JanelaPrincipal final : public QMainWindow {
  Q_OBJECT
public:
  JanelaPrincipal(TControlador& controlador, PortaQt& porta, QWidget* parent = nullptr);

  // Copies the controller's state into the widgets.
  void AtualizaTela();
  // Copies what the operator changed into the controller.
  void CopiaParaControlador();
  bool EmExecucao() const { return Ctrl.EmExecucao(); }

public slots:
  // Handlers of the pages and the bottom panel. A send or a query changes the history, so its
  // grids are read again after it.
  void btnGerarClick() { AcionaEnvio(&TControlador::btnGerarClick); }
  void BtnConsultaProtocoloClick() { AcionaEnvio(&TControlador::BtnConsultaProtocoloClick); }
  void Btn2_ConsultaprotocoloClick() { AcionaEnvio(&TControlador::Btn2_ConsultaprotocoloClick); }
  void btn_Consulta_Protocolo_loteClick() {
    AcionaEnvio(&TControlador::btn_Consulta_Protocolo_loteClick);
  }
  void Bnt_Lote_TabelasClick() { AcionaEnvio(&TControlador::Bnt_Lote_TabelasClick); }
  void BitBtn1Click() { Aciona(&TControlador::BitBtn1Click); }
  void Button1Click() { Aciona(&TControlador::Button1Click); }
  void BitBtn2Click() { Aciona(&TControlador::BitBtn2Click); }
  void BitBtn3Click() { Aciona(&TControlador::BitBtn3Click); }
  void Button2Click() { Aciona(&TControlador::Button2Click); }
  void PageControl1Change() { Aciona(&TControlador::PageControl1Change); }
  // The certificate picker and the PFX file dialog: the window asks, the controller keeps.
  void SpeedButton1Click();
  void spPathSchemasClick();

protected:
  void showEvent(QShowEvent* e) override;
  void closeEvent(QCloseEvent* e) override;

private:
  // Copies the widgets in, runs the call, shows an error as the platform's error box would,
  // and shows the state again.
  void Executa(const std::function<void()>& acao);
  using TOperacao = void (TControlador::*)();
  void Aciona(TOperacao operacao);
  // Aciona for the handlers that send or query: the history grids are read again after them.
  void AcionaEnvio(TOperacao operacao);

  QScrollArea* Rolavel(QWidget* pagina);
  void AjustaAoMonitor();
  QWidget* PaginaEventos();
  QWidget* PaginaMemo(TMemo& memo, const char* nome);
  QWidget* PaginaXML(TTreeView& arvore, TMemo& memo, TMemo& navegador, const char* nomeArvore,
                     const char* nomeMemo, const char* nomeNavegador, QPushButton* botao);
  QWidget* PaginaConsultaStatus();
  QWidget* PaginaEmpresa();
  QWidget* PaginaValidacoes();
  QWidget* PaginaConferencia();
  QWidget* PainelInferior();
  void CriaBarraDeStatus();

  // Widgets bound to the controller's controls (each one adds how it is shown and read).
  QCheckBox* Caixa(QBoxLayout* layout, const char* nome, const char* texto, TCheckBox& modelo);
  QLineEdit* Campo(QGridLayout* grade, int linha, const char* nome, const char* rotulo,
                   TEdit& modelo);
  QLineEdit* Campo(QGridLayout* grade, int linha, const char* nome, const char* rotulo,
                   std::string& modelo);
  QPlainTextEdit* Memo(const char* nome, TMemo& modelo);
  QComboBox* Combo(const char* nome, TComboBox& modelo);
  QComboBox* Combo(const char* nome, const std::vector<const char*>& itens, int& modelo);
  QPushButton* Botao(const char* nome, TButton& modelo);
  // `aoMudar`: the controller's reaction when the operator picks another row.
  QTableWidget* Grade(const char* nome, TGrade& modelo, TOperacao aoMudar = nullptr);
  // A grid whose rows are read as they are shown (the history).
  QTableView* GradeSobDemanda(const char* nome, TGrade& modelo);
  QTreeWidget* Arvore(const char* nome, TTreeView& modelo);
  QWidget* Radio(const char* nome, const char* titulo, const std::vector<const char*>& itens,
                 TRadioGroup& modelo);

  TControlador& Ctrl;
  TTelaPrincipal& Tela;
  PortaQt& Porta;
  QTabWidget* PageControl1 = nullptr;
  QTabWidget* PagCont_Eventos = nullptr;
  QWidget* panel_DadosAdicionais = nullptr;
  QWidget* Panel_Recibo = nullptr;
  std::vector<QLabel*> StatusBar1;
  std::vector<std::function<void()>> FParaTela;
  std::vector<std::function<void()>> FDaTela;
  bool FAtualizando = false;
  bool FMostrada = false;
  bool FFechada = false;
};
