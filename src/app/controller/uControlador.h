#pragma once

// The main window without its widgets: the run state every operation of the application reads
// and writes, the state of the controls the operations touch, and the operations themselves
// under the names the windows' handlers call. The operator is reached only through the port,
// and time only through the clock.

#include "app/builders/uContextoBuilder.h"
#include "app/data/eSelecionaCertificado.h"
#include "app/data/uConfiguracaoEmpresa.h"
#include "app/data/uDMeSocial.h"
#include "app/dispatch/uDespachante.h"
#include "app/view/uControles.h"
#include "esocial/core/pcesCodigosTrabalhador.h"
#include "esocial/transmission/ZEVeeSocial.h"
#include "esocial/transmission/pcesS5001.h"
#include "platform/DateTime.h"
#include "platform/DbfQuery.h"

#include <array>
#include <map>
#include <optional>
#include <string>
#include <vector>

class TPortaOperador;
class TRelogio;

// Where the program's files are. The program's own folder may be read-only once installed, so
// what it writes goes to the user's folders.
struct TPastas {
  std::string Executavel; // the program's folder
  std::string Schemas;    // the official schemas, with a final "/"
  std::string ArquivoIni; // the settings file "Varnelo.ini"
  std::string Dados;      // work files, exchange files and the certificate store
};

// The command line: company folder, user, shortcut code, up to four record keys.
struct TLinhaComando {
  std::string DiretorioEmpresa;
  std::string Usuario;
  std::string Atalho = "0";
  std::array<std::string, 4> Selecao;
};

// A grid's columns and rows as text, with its current row (-1 when it has none).
struct TGrade {
  std::vector<std::string> Colunas;
  std::vector<std::vector<std::string>> Linhas;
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

class TControlador {
public:
  TControlador(TPortaOperador& porta, TRelogio& relogio, TPastas pastas);
  ~TControlador();
  TControlador(const TControlador&) = delete;
  TControlador& operator=(const TControlador&) = delete;

  // ------------------------------------------------------------------------------------------
  // What the window owns: the data module, the eSocial component, the builders' context bound
  // to both, and the company's settings (the certificate group of "Dados da Empresa").
  TDMeSocial DM;
  TZEVeeSocial ZEVeeSocial1;
  TContextoBuilder Contexto;
  TConfiguracaoEmpresa Configuracao;
  TPastas Pastas;
  TPortaOperador& Porta;
  TRelogio& Relogio;

  // ------------------------------------------------------------------------------------------
  // Run state of the window.
  std::string sXmlEnvio;   // work file of the last message sent
  std::string sXmlRetorno; // work file of the last answer
  bool bGerandoLote = false;
  bool bConsultaProtocoloPendente = false;
  bool bPrimeira = true;
  bool eEnvioueSocial = false;
  bool bEvento_Individual = false;
  platform::TDateTime dDataInicio_eSocial_NaoPeriodicos = 0;
  platform::TDateTime dDataInicioPeriodicos = 0;
  double cValorPlanoSaude = 0;
  std::string sProtocoloConsulta;
  int sCodRetorno_ConsultaProtocolo = 0;
  std::string sMsg_ConsultaProtocolo;
  std::string sNro_ReciboConsulta;
  std::string sVersaoSistema;
  std::string mDiretorio_Empresa; // as given, its case kept
  std::string mPathSistema;       // the company folder's parent
  std::string mUsuario;
  std::string mAtalho;
  int iAtalho = 0;
  std::string mSelecao1, mSelecao2, mSelecao3, mSelecao4;
  std::string mDiretorio_FIRMA0;
  std::string mPathSalvarArquivos;
  // The builders keep these in their context; the window's names reach the same values.
  bool& eMostraMsgAguarde;
  std::string& sTipoTrabalhador;
  int& i_TIPO_REG;
  std::string& sEvento_Codigo;
  std::string& sEvento_Descricao;
  // The accumulated validation text; sending is blocked while it is not blank.
  const std::string& sMsgErro() const { return Contexto.Validacoes.sMsgErro(); }

  // ------------------------------------------------------------------------------------------
  // The controls.
  std::string Caption;
  std::array<TTabSheet, 8> PageControl1;
  int PageControl1Index = pgEventos;
  std::array<std::string, 7> StatusBar1;

  // Page 0: the choice of events.
  TRadioGroup rdgGrupo{0, false};
  TRadioGroup rdgOperacao{0, true};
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

  // Page 5 "Dados da Empresa". The certificate, UF, transmitter, layout and TLS fields are
  // `Configuracao`'s.
  TEdit edt_EMPRESANOME, edt_IDEMPREGADO, edt_EMPRESA_CNAE, edt_EMPRESA_CLASSTRIB,
      edt_EMPRESA_NATJURIDICA, edt_CONTATO_NOME, edt_CONTATO_CPF, edt_CONTATO_TELEFONE,
      edt_CONTATO_CELULAR, edt_CONTATO_EMAIL, edt_INI_VALIDAD_TABELAS, edt_MES_FOLHA;
  std::string LabelSchemas = "Schemas na pasta:";
  static const std::array<const char*, 7> kSSLTypes;          // the items of cbSSLType
  static const std::array<const char*, 2> kVersoesWebService; // the items of cVersaoWebService

  // Page 6 "Validações": the list is the builders' validation list.
  const std::vector<std::string>& memo_Validacoes() const { return Contexto.Validacoes.Linhas(); }
  TComboBox ComboBox1; // the printers

  // Page 7 "Conferencia": the staging rows and the history. The history grid also stands
  // under "Consulta Protocolo"; its current row is the one a query takes.
  TGrade dbGridEnvio, DBGrid1;
  platform::DbfRowSet Historico;
  // The history row the grid stands on, or none.
  const platform::DbfRecord* RegistroHistoricoAtual() const;

  // The bottom panel.
  TPanel panel_DadosAdicionais, Panel_Recibo;
  TEdit edProtocolo, edRecibo;
  TButton btnGerar{"Gerar Arquivos e Enviar"};
  TButton BtnConsultaProtocolo{"Consulta Protocolo"};
  TButton btnProcessaRetorno{"Processa Retorno"};
  TCheckBox check_Somente_Validar, chb_Retificacao, chkClear{false, true, false};

  // The wait window.
  TfrmAguradeeSocial frmAguarde;

  // ------------------------------------------------------------------------------------------
  // Start-up and closing.

  // Command line, copy identifier, first state of the controls. Errors are shown, as the
  // window's creation does, and the remaining steps skipped.
  void FormCreate(const TLinhaComando& linha);
  // Opens the company and holds the single-user lock; false (after its message) when the
  // window has to close.
  bool AbreEmpresa();
  // The company tab from the company's data (DADOS and the first ES_1000 row).
  void PreencheAbaEmpresa();
  // First showing: false when the window has closed.
  bool FormShow();
  void FormActivate();
  // Whether the window may close now. During a run the operator is asked whether to stop it;
  // on Yes the run stops at its next safe point and the window closes after it.
  bool FormCloseQuery();
  void FormClose();
  // Escape closes the window (through FormCloseQuery): true when the key was that.
  bool FormKeyDown(int tecla);
  void PageControl1Change();

  // The environment of the company (0 production, 1 restricted production); writes the
  // status bar.
  int BuscaAmbiente();
  void ConfiguraComponenteZeve();
  void ConfiguraZEVeeSocial();
  // What the settings' set-up reads of the company.
  TDadosEmpresa DadosEmpresa();

  // "Dados da Empresa": save, the certificate picker, the PFX dialog, the certificate data.
  void Button1Click();
  // The picker's rows; the window shows them and calls the choice on OK.
  std::vector<TLinhaCertificado> SpeedButton1Click();
  void EscolheCertificado(const std::string& numeroSerie);
  std::string PastaInicialPFX() const;
  void EscolhePFX(const std::string& arquivo);
  void BitBtn2Click();
  void BitBtn3Click();

  // "Imprimir" of the validation list.
  void Button2Click();
  void ImprimeArquivoImpressora();

  // ------------------------------------------------------------------------------------------
  // Shared by the operations.

  // The wait window: shown (its stop request cleared) with "Fechar" enabled or not, hidden,
  // a line added, emptied.
  void MostraJanelaAguarde(bool fecharHabilitado);
  void EscondeJanelaAguarde();
  void AdicionaAguarde(const std::string& linha);
  void LimpaAguarde();
  void HabilitaFecharAguarde(bool habilitado);
  bool SairConsulta() const { return frmAguarde.bSairConsulta; }
  // A send, batch or query is running. It pumps the window's events, so the window takes no
  // input meanwhile and no operation starts another run inside it.
  bool EmExecucao() const { return FExecucao; }
  // The operator asked the run to stop: it ends at the next safe point, after the answer of
  // the send under way is recorded.
  bool Interrompido() const { return frmAguarde.bPararExecucao; }
  // Lets the windows process pending input.
  void Bombeia();
  // Makes a page of the main window active.
  void MostraPagina(int pagina);
  // Copies the choices of the window that builders read into their context.
  void SincronizaContexto();
  // Shows an error as the window's guards do: "Situação Atípica encontrado no Sistema" ...
  void MostraErro(const std::exception& e);
  // Reads the history again into its grid, keeping the current row.
  void CarregaHistorico();

  // ------------------------------------------------------------------------------------------
  // Operations of the other units of the window, one block per unit, each defined in the
  // unit's own file. Start-up calls the four below; uControladorPendente.cpp holds an empty
  // body for each until its unit defines it.

  // Individual-event mode.
  void ChecaTrocaAtalho();
  void eSocialEvento(const std::string& sEvento);
  // Protocol query.
  void Btn2_ConsultaprotocoloClick();
  // Web export of the history.
  void ExportaBDMysql();

  // ==========================================================================================
  // Event selection, dispatcher, send cycle and protocol query
  // (uControladorSelecao.cpp, uControladorEnvio.cpp, uControladorConsulta.cpp).

  // The dispatcher and what it keeps between generations (the rows the batch mode positioned,
  // the tables walked from their current row).
  TDespachante Despachante{Contexto};

  // Selection: the table boxes' shared handler, the rule it applies, the confirmations.
  void cbS1000Click();
  void ChecaSelecionados();
  void cbS1298Click();
  void cbS1299Click();
  void chb_RetificacaoClick();
  void GeraEventosSelecionados();

  // Send: the button, the company checks, build-generate-send-record, the work files.
  void btnGerarClick();
  void Valida_Campos_Iniciais();
  void GeraEnviaEventos();
  void ApagaArquivosTrabalho();
  void MoveArquivosLote(const std::string& protocolo);
  void Limpamemos();
  void MostraAguarde(const std::string& extra);
  void MostraValidacoes();
  void AbreFechoAguarde();
  // The component's exchange hook.
  void TransmissaoEventos(const std::string& mensagem, TeSocialEventos tipo);
  // Work files and trees of the XML sent and received; errors are ignored.
  void MostraXML();
  void BitBtn1Click() { MostraXML(); }
  // The exchange files beside the work files: "envio.xml" and "retorno.xml".
  std::string ArquivoTroca(const std::string& nome) const;

  // Protocol query.
  void Aguarda_Retorno_Protocolo();
  void Consulta_Protocolo_Lote();
  void Consulta_Retorno_Protocolo();
  // `historico` is the history row of the event's result (none: no row for it). False when a
  // row of the totalizer could not be written.
  bool Mostra_Totalizador_S5001(TS5001& s5001, const platform::DbfRecord* historico);
  void BtnConsultaProtocoloClick();
  void btn_Consulta_Protocolo_loteClick();

  // ==========================================================================================
  // Individual-event mode and batch mode (uControladorIndividual.cpp, uControladorLote.cpp).
  // ChecaTrocaAtalho and eSocialEvento are declared with the start-up's operations above.

  // Receipt fields from that history row (COD_REG); nothing for 0 or a row not found.
  void PreencheRecibo(int codReg);
  // "Inclusão", "Alteração", "Exclusão" of rdgOperacao: a record never receipted can only be
  // included.
  std::array<bool, 3> rdgOperacaoItemEnabled{true, true, true};
  // The exclusion fields the S-3000 builder reads, for an event code as "S2200".
  void PreparaExclusao(const std::string& evento);
  // The second auxiliary grid follows the current row of the first (S-1200 statements).
  void dsGridAuxiliarDataChange();
  // The health-plan rows of the S-1200 statement the payroll query stands on.
  void AbreES1200SA();
  platform::DbfRowSet ADSq_ES1200SA;
  // FUNCIONA.NATATIVIDA: "2" rural, anything else urban.
  static tpNatAtividade BuscaNatAtividade(const std::string& natureza);

  // "Envia Lote" and the groups it runs.
  void Bnt_Lote_TabelasClick();
  void Gera_Lote_Envio();
  // A group's box on the batch page, by its name ("c_Lote_1000").
  TCheckBox& CaixaDoLote(std::string_view nome);
  // The box of every group the last batch run went through, in the order they ran.
  std::vector<std::string> GruposDoLote;

private:
  // One run from start to end; a run asked while another goes on does not start.
  class TExecucao {
  public:
    explicit TExecucao(TControlador& c);
    ~TExecucao();
    TExecucao(const TExecucao&) = delete;
    TExecucao& operator=(const TExecucao&) = delete;
    const bool Iniciada;

  private:
    TControlador& FControlador;
  };
  bool FExecucao = false;
  bool FFechaAoTerminar = false; // closing was confirmed during the run
  void TerminaExecucao();
  // The protocol query and the query of every pending protocol, inside a run already going.
  void ConsultaProtocolo();
  void ConsultaProtocolosPendentes(bool noLote = false);

  // Send cycle and query.
  void LigaAvisos();
  // The company's save folder ("DocseSocial"); raises without a company folder.
  std::string PastaSalvar() const;
  void PreparaDespacho();
  void RegistraIdentificadores();
  void RegistraRetornoEnvio();
  struct TResultadoEvento;
  void GravaResultados(std::vector<TResultadoEvento>& resultados);
  // What of an answer did not read, one line per value, under a heading: the rest was read
  // and recorded, and the operator sees what was not.
  static void MostraErroLeitura(TMemo& memo, const std::string& titulo, const std::string& erros);
  // False when the row could not be written (the operator is told).
  bool Grava_Bases_S5001(const platform::DbfRecord* historico, const std::string& categ,
                         int tpValor, double valor, int ordem);
  bool Grava_Contribuicoes_S5001(const platform::DbfRecord* historico, const std::string& tpCR,
                                 double vrDescSeg, double vrCpSeg, int ordem);

  // Individual mode: the rows located for the record and the payroll query's rows; the
  // dispatcher's positioned entries point into them.
  struct TPreparoIndividual;
  void LocalizaIndividual(TPreparoIndividual& p);
  void LocalizaFolhaPorLinha(TPreparoIndividual& p, bool pagamentos);
  void MostraGradeFolha(bool segundaGrade);
  void Posiciona(const std::string& tabela, const platform::DbfRecord& registro,
                 const std::string& chave, const platform::DbfRowSet* linhas = nullptr);
  std::map<std::string, platform::DbfRecord> FRegistrosIndividuais;
  platform::DbfRowSet FFolhaIndividual;
  bool FSegueGrade = false; // the second grid follows the first
  std::optional<platform::DbfRecord> FHistoricoIndividual;
  // Batch mode: one group's record-by-record sends.
  void LoteTabela(TCheckBox& caixa, const char* nome);
  void LoteTabelaPorLinha(TCheckBox& caixa, const char* nome, const std::string& tabela);
  void LoteFuncionarios();
  void LoteAutonomos();
  void LoteAfastamentos();
  void LoteFolha(TCheckBox& caixa, const char* nome, bool pagamentos);
  bool LoteParado() const;
  void EnviaDoLote();

  bool FEmpresaAberta = false; // closing exports the history only of an opened company
  void AplicaAtalho();
  void DesabilitaFilial();
  void CarregaStaging();
};
