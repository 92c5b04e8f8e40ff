// The main window's controls as the controller keeps them: what every page, the bottom panel,
// the status bar and the wait window show. The window copies this into its widgets and the
// operator's input back; the operations read and write it, and no rule lives here.
#pragma once

#include "app/data/uConfiguracaoEmpresa.h"
#include "app/view/uControles.h"
#include "app/view/uGradeTabela.h"

#include <array>
#include <string>
#include <vector>

// A grid's columns and rows as text, with its current row (-1 when it has none).
struct TGrade {
  std::vector<std::string> Colunas;
  TLinhasGrade Linhas;
  int Row = -1;
  bool Visible = true;
};

// Pages of the main window's page control.
enum TPagina : int {
  pgEventos = 0,
  pgDadosRetornoEnvio = 1,
  pgXMLEnvio = 2,
  pgXMLRetorno = 3,
  pgConsultaStatus = 4,
  pgDadosEmpresa = 5,
  pgValidacoes = 6,
  pgConferencia = 7,
};

// Pages of the event choice (page 0).
enum TPaginaEventos : int {
  peTabelas = 0,
  peNaoPeriodicos = 1,
  pePeriodicos = 2,
  peEventoIndividual = 3,
  peConsultaProtocolo = 4,
  peExcluiEvento = 5,
  peLoteTabelas = 6,
};

struct TTelaPrincipal {
  std::string Caption;
  std::array<TTabSheet, 8> PageControl1;
  int PageControl1Index = pgEventos;
  std::array<std::string, 7> StatusBar1;

  // Page 0: the choice of events.
  TRadioGroup rdgGrupo{0, false};
  TRadioGroup rdgOperacao{0, true};
  // "Inclusão", "Alteração", "Exclusão" of rdgOperacao: a record never receipted can only be
  // included.
  std::array<bool, 3> rdgOperacaoItemEnabled{true, true, true};
  std::array<TTabSheet, 7> PagCont_Eventos;
  int PagCont_EventosIndex = peTabelas;
  // "Eventos de Tabelas"
  TCheckBox cbS1000, cbS1005{false, false}, cbS1010{false, false}, cbS1020{false, false},
      cbS1030{false, false}, cbS1050{false, false}, cbS1070, chkS1000Excluir;
  TEdit edt_Rub_ini{"", false}, edt_Rub_fim{"", false};
  // "Eventos Não Periódicos": only the S-2200, S-2300 and S-2230 boxes have a block in the
  // dispatcher; the others stay disabled.
  TCheckBox cbS2190{false, false}, cbS2200{false, false}, cbS2205{false, false},
      cbS2206{false, false}, cbS2230{false, false}, cbS2250{false, false}, cbS2260{false, false},
      cbS2298{false, false}, cbS2299{false, false}, cbS2300{false, false};
  TComboBox cbAviso{{"Aviso", "Cancelamento"}, 0};
  // "Eventos Periódicos"
  TCheckBox cbS1200{false, false}, cbS1210{false, false}, cbS1250{false, false},
      cbS1260{false, false}, cbS1270{false, false}, cbS1280{false, false}, cbS1295, cbS1298,
      cbS1299, cbS1300{false, false};
  TCheckBox cb_Renum{true}, cb_Pgto{true}, cb_AqProd, cb_ComProd, cb_ContratAvNP, cb_Deso_Simples,
      cb_Sem_Movim;
  TEdit edt_Mes_sem_Movimento;
  // "Evento Individual"
  std::string lb_Evento_Individual;
  TEdit edt_Evento_Individual_Codigo, edt_Evento_Individual_Descricao;
  TGrade dbGridAuxiliar, dbGridAuxiliar2;
  // "Consulta Protocolo": the history, its current row the one a query takes.
  TCheckBox chb_Exclui_Historicos;
  TButton Btn2_Consultaprotocolo{"Consulta Protocolo"};
  // "Exclusão de Evento"
  TCheckBox cbS3000;
  TComboBox cbEvento;
  TEdit edRetificador, edCPF, edNIS;
  // "Envio Lote/Tabelas"
  TCheckBox c_Lote_1000, c_Lote_1005, c_Lote_1020, c_Lote_1030, c_Lote_1050, c_Lote_1010,
      c_Lote_2200, c_Lote_2300, c_Lote_2230, c_Lote_1200, c_Lote_1210;
  TCheckBox cCadastroInicial, cAutonomosIniciais;
  TMemo mm_Lote{{}, false};
  TButton Bnt_Lote_Tabelas{"Envia Lote"};
  TButton btn_Consulta_Protocolo_lote{"Consulta Protocolo Lote"};

  // Pages 1 to 4: the exchange and the queries.
  TMemo mmoRet;
  TMemo Memo_Envio, Memo_Retorno;
  TTreeView TreeView_Envio, TreeView_Retorno;
  // The text of the work files as the browsers of pages 2 and 3 show them.
  TMemo WebBrowserEnvio, WebBrowserRetorno;
  TButton BitBtn1{"Mostra XML"};
  TMemo mConsultaRetorno, mmoStatus;

  // Page 5 "Dados da Empresa". The certificate group (certificate, UF, transmitter, layout and
  // TLS) is the company's settings themselves.
  TEdit edt_EMPRESANOME, edt_IDEMPREGADO, edt_EMPRESA_CNAE, edt_EMPRESA_CLASSTRIB,
      edt_EMPRESA_NATJURIDICA, edt_CONTATO_NOME, edt_CONTATO_CPF, edt_CONTATO_TELEFONE,
      edt_CONTATO_CELULAR, edt_CONTATO_EMAIL, edt_INI_VALIDAD_TABELAS, edt_MES_FOLHA;
  TConfiguracaoEmpresa Configuracao;
  std::string LabelSchemas = "Schemas na pasta:";
  // The items of cbSSLType and cVersaoWebService.
  static constexpr std::array<const char*, 7> kSSLTypes = {
      "LT_all", "LT_SSLv2", "LT_SSLv3", "LT_TLSv1", "LT_TLSv1_1", "LT_TLSv1_2", "LT_SSHv2"};
  static constexpr std::array<const char*, 2> kVersoesWebService = {"Versão 2.4.01",
                                                                    "Versão 2.4.02"};

  // Page 6 "Validações": the list itself is the builders' validation list.
  TComboBox ComboBox1; // the printers

  // Page 7 "Conferencia": the staging rows and the history. The history grid also stands
  // under "Consulta Protocolo"; its current row is the one a query takes.
  TGrade dbGridEnvio, DBGrid1;

  // The bottom panel.
  TPanel panel_DadosAdicionais, Panel_Recibo;
  TEdit edProtocolo, edRecibo;
  TButton btnGerar{"Gerar Arquivos e Enviar"};
  TButton BtnConsultaProtocolo{"Consulta Protocolo"};
  TButton btnProcessaRetorno{"Processa Retorno"};
  TCheckBox check_Somente_Validar, chb_Retificacao, chkClear{false, true, false};

  // The wait window.
  TfrmAguradeeSocial frmAguarde;
};
