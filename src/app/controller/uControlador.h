// The main window without its widgets: the operations under the names the window's handlers
// call, the controls' state they read and write, and the run state behind them. The operator
// is reached only through the port, and time only through the clock.
#pragma once

#include "app/builders/uContextoBuilder.h"
#include "app/controller/uTelaPrincipal.h"
#include "app/data/eSelecionaCertificado.h"
#include "app/data/uDMeSocial.h"
#include "app/dispatch/uDespachante.h"
#include "esocial/core/pcesCodigosTrabalhador.h"
#include "esocial/transmission/ZEVeeSocial.h"
#include "esocial/transmission/pcesS5001.h"
#include "platform/DateTime.h"
#include "platform/DbfQuery.h"

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

class TPortaOperador;
enum class TRespostaLiberacao;
struct TPedidoRecibos;
class TRelogio;
class TRetConsultaLote;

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

// The window sees the operations and the controls' state (`Tela`) only; what the operations
// share stays inside. The controls are a base so that the operations keep the controls' names.
class TControlador : private TTelaPrincipal {
public:
  TControlador(TPortaOperador& porta, TRelogio& relogio, TPastas pastas);
  ~TControlador();
  TControlador(const TControlador&) = delete;
  TControlador& operator=(const TControlador&) = delete;

  // ------------------------------------------------------------------------------------------
  // What the window shows. It copies the operator's input into `Tela` before each call.
  TTelaPrincipal& Tela() { return *this; }
  const TTelaPrincipal& Tela() const { return *this; }
  // Page 6 "Validações": the builders' validation list.
  const std::vector<std::string>& memo_Validacoes() const { return Contexto.Validacoes.Linhas(); }
  // A send, batch or query is running. It pumps the window's events, so the window takes no
  // input meanwhile and no operation starts another run inside it.
  bool EmExecucao() const { return FExecucao; }
  // The first activation is over: the company opened and the window stayed.
  bool Ativada() const { return !bPrimeira; }

  // ------------------------------------------------------------------------------------------
  // Start-up and closing.

  // Command line, copy identifier, first state of the controls. Errors are shown, as the
  // window's creation does, and the remaining steps skipped.
  void FormCreate(const TLinhaComando& linha);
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

  // ------------------------------------------------------------------------------------------
  // The handlers of the pages and the bottom panel.

  // Selection: the table boxes' shared handler and the boxes with a rule of their own.
  void cbS1000Click();
  void cbS1295Click();
  void cbS1298Click();
  void cbS1299Click();
  void chb_RetificacaoClick();
  // Send, query and batch.
  void btnGerarClick();
  void BtnConsultaProtocoloClick();
  void Btn2_ConsultaprotocoloClick();
  void btn_Consulta_Protocolo_loteClick();
  void Bnt_Lote_TabelasClick();
  // Work files and trees of the XML sent and received; errors are ignored.
  void BitBtn1Click() { MostraXML(); }
  // The second auxiliary grid follows the current row of the first (S-1200 statements).
  void dsGridAuxiliarDataChange();
  // Reads the history again into its grid, keeping the current row.
  void CarregaHistorico();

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

protected:
  // ------------------------------------------------------------------------------------------
  // What the operations share: the data module, the eSocial component, the builders' context
  // bound to both, the folders, the port and the clock.
  TDMeSocial DM;
  TZEVeeSocial ZEVeeSocial1;
  TContextoBuilder Contexto;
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
  // The history the grid shows, read as it is shown, and the row it stands on (or none; the
  // record is valid until other rows are read).
  std::shared_ptr<const TGradeTabela> Historico;
  std::size_t LinhasHistorico() const { return Historico ? Historico->Quantas() : 0; }
  const platform::DbfRecord* RegistroHistoricoAtual() const;

  // ------------------------------------------------------------------------------------------
  // Start-up's steps.

  // Opens the company and holds the single-user lock; false (after its message) when the
  // window has to close.
  bool AbreEmpresa();
  // The company tab from the company's data (DADOS and the first ES_1000 row).
  void PreencheAbaEmpresa();
  // The environment of the company (0 production, 1 restricted production); writes the
  // status bar.
  int BuscaAmbiente();
  void ConfiguraComponenteZeve();
  void ConfiguraZEVeeSocial();
  // What the settings' set-up reads of the company.
  TDadosEmpresa DadosEmpresa();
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

  // The payroll product started the program for one record (the individual-event mode).
  bool JanelaDeUmRegistro() const;
  // Individual-event mode (uControladorIndividual.cpp).
  void ChecaTrocaAtalho();
  void eSocialEvento(const std::string& sEvento);
  // Web export of the history (uControladorExporta.cpp).
  void ExportaBDMysql();

  // ==========================================================================================
  // Event selection, dispatcher, send cycle and protocol query
  // (uControladorSelecao.cpp, uControladorEnvio.cpp, uControladorConsulta.cpp).

  // The dispatcher and what it keeps between generations (the rows the batch mode positioned,
  // the tables walked from their current row).
  TDespachante Despachante{Contexto};

  // Selection: the rule the table boxes apply, the confirmations.
  void ChecaSelecionados();
  void GeraEventosSelecionados();

  // Send: the company checks, build-generate-send-record, the work files.
  void Valida_Campos_Iniciais();
  void ValidaMesDaFolha();
  std::string PrecisaDeMes() const;
  // A period-control box is ticked: the send needs a period, a month or a year.
  bool ControleMarcado() const;
  void GeraEnviaEventos();
  void ApagaArquivosTrabalho();
  void MoveArquivosLote(const std::string& protocolo);
  void Limpamemos();
  void MostraAguarde(const std::string& extra);
  void MostraValidacoes();
  void AbreFechoAguarde();
  // The component's exchange hook.
  void TransmissaoEventos(const std::string& mensagem, TeSocialEventos tipo);
  void MostraXML();
  // The exchange files beside the work files: "envio.xml" and "retorno.xml".
  std::string ArquivoTroca(const std::string& nome) const;

  // Sent and not answered (uControladorPendentes.cpp). Before a run sends anything, the kept
  // batches are recorded, a batch posted without a known outcome may be sent again as it was,
  // and the pending protocols are queried: true when nothing waits any more; otherwise the
  // operator is told which protocols and records wait.
  bool ResolvePendentes();
  // Its first steps: the kept batches recorded, and each batch posted without a known outcome
  // offered to go again as it was. False when a kept batch could not be recorded.
  // From a query button (`liberar`), a kept batch not sent again is offered for release.
  bool OfereceReenvio(bool liberar = false);
  // The wait window's and the message's text naming what waits, and the button that settles
  // it in the window's mode.
  std::vector<std::string> LinhasPendentes(const std::vector<TPendente>& pendentes) const;
  std::string MensagemPendentes(const std::vector<TPendente>& pendentes,
                                const std::string& introducao = "") const;
  // `soEmProcessamento`: every wait is a batch the service is still processing, which only
  // needs time.
  std::string ComoResolver(bool soEmProcessamento = false) const;
  // One message for all that waits (`erro`, what stopped the query, ahead of it); none when the
  // operator stopped the run.
  void AvisaPendentes(const std::vector<TPendente>& pendentes, const std::string& erro = "");
  // The status bar's company panel begins with why the send buttons are held, while they are.
  void MostraRetencao();
  // In the window opened for one record, the same panel names the period-control events owed,
  // after the hold: that window shows no box for them. What it named last is replaced.
  void MostraDevidosNaBarra(const std::vector<TControleDevido>& devidos);
  std::string FDevidosNaBarra;
  // After a run: the protocols it left without answer, which the next send queries first;
  // what waits holds the sends from now on, as after a restart.
  void NomeiaPendentes();
  // The send buttons held for what waits, the status bar saying why, and the protocol field
  // on the first protocol waiting, as the start-up leaves them. `gerar` is whether
  // "Gerar Arquivos e Enviar" would be enabled without the hold.
  void RetemEnvios(const std::vector<TPendente>& pendentes, bool gerar);
  // The last answer to a protocol's query: "Lote Aguardando Processamento" (101) only needs
  // time, and is told so instead of a way to release it.
  void AnotaProcessamento(const std::string& protocolo, int cdResposta);
  bool EmProcessamento(const std::string& protocolo) const;
  // The box's text when a query loop gives up on the protocol of the field.
  std::string TextoSemRetorno() const;
  // Once nothing waits, the start-up's hold on sending ends.
  void LiberaSeRespondidos();
  // The protocol and records the start-up's message names (the pending rows it found).
  std::vector<TPendente> FPendentesInicio;

  // Protocol query.
  void Aguarda_Retorno_Protocolo();
  void Consulta_Protocolo_Lote();
  void Consulta_Retorno_Protocolo();
  // `historico` is the history row of the event's result (none: no row for it). False when a
  // row of the totalizer could not be written.
  bool Mostra_Totalizador_S5001(TS5001& s5001, const platform::DbfRecord* historico);

  // ==========================================================================================
  // Individual-event mode and batch mode (uControladorIndividual.cpp, uControladorLote.cpp).

  // Receipt fields from that history row (COD_REG); nothing for 0 or a row not found.
  void PreencheRecibo(int codReg);
  // The exclusion fields the S-3000 builder reads, for an event code as "S2200".
  void PreparaExclusao(const std::string& evento);
  // The health-plan rows of the S-1200 statement the payroll query stands on.
  void AbreES1200SA();
  platform::DbfRowSet ADSq_ES1200SA;
  // FUNCIONA.NATATIVIDA: "2" rural, anything else urban.
  static tpNatAtividade BuscaNatAtividade(const std::string& natureza);

  // "Envia Lote": the groups it runs.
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
  void PreparaConsulta(bool lote, bool limpaAguarde = true);
  // What the two query loops share: the start and one attempt.
  bool IniciaConsultaProtocolo(bool avisa);
  bool ConsultaTentativa(int tentativa, bool mostra);
  void AnotaTentativa(int tentativa);
  void AnotaConsultaInterrompida();
  std::size_t FLinhaTentativa = 0; // the wait window's line that counts the attempts

  // The batch of the send under way is kept before its post (FLoteGuardado, its file) and
  // goes once its outcome is known: recorded with its protocol, or dropped when nothing was
  // received. A post whose outcome is not known leaves it kept and its records pending.
  bool FGuardaAntesDoEnvio = false;
  std::string FLoteGuardado;
  bool FEnvioIncerto = false;       // this run posted a batch and got no answer
  bool FEventosGerados = false;     // this run built something to send
  bool FRespostaMalformada = false; // the last query's answer brought a malformed key
  void TerminaEnvioSemResposta();
  bool ReenviaLoteGuardado(const TLoteGuardado& lote);
  // What the operator may release: protocols the last query left with no answer to wait for
  // (not found, the query refused, an unreadable answer, a re-sent event answered with an
  // error), each with the reason; and kept batches of unknown outcome.
  std::map<std::string, std::string> FSemResposta;
  // What the service answered each event of a re-sent batch it answered with an error, by
  // protocol and event identifier: code, description and occurrences, for the release question.
  std::map<std::string, std::map<std::string, std::string>> FRespostasDoReenvio;
  // Those, then each row that waits for the operator (a receipt the operator gave that the
  // service gave to another record).
  void OfereceLiberacoes();
  std::map<int, std::string> RespostasDosRegistros(const std::vector<platform::DbfRecord>& linhas,
                                                   const std::map<std::string, std::string>& porId);
  bool LinhasAOferecer(const std::string& protocolo, std::vector<platform::DbfRecord>& linhas,
                       const std::function<bool(const platform::DbfRecord&)>& toma);
  bool OfereceLiberacaoGuardado(const TLoteGuardado& lote);
  bool OfereceApagarLoteIlegivel(const TLoteGuardado& lote);
  std::string DescricaoLiberacao(const std::string& motivo);
  // "They arrived": the operator gives each record's receipt as the portal shows it.
  std::string DescricaoConfirmacao(const std::string& motivo);
  bool PedeRecibos(TPedidoRecibos& pedido);
  // `oque` names the wait in the window and the notes.
  bool ConfirmaProtocolo(const std::string& protocolo,
                         const std::vector<platform::DbfRecord>& linhas, const std::string& quando,
                         const std::string& motivo, const std::string& oque);
  bool ConfirmaLoteGuardado(const TLoteGuardado& lote, const std::vector<TvtEnvio>& linhas);
  // The operator's answer on rows of `protocolo` (only those of `codigos` when given): keep
  // waiting, give their receipts, or release them. False when it could not be written (told).
  bool AtendeResposta(TRespostaLiberacao resposta, const std::string& nome,
                      const std::string& protocolo, const std::vector<platform::DbfRecord>& linhas,
                      const std::string& quando, const std::string& motivo,
                      const std::set<int>& codigos = {});
  void AnotaLiberacao(const std::string& linha);
  // The line of records released; the period-control events owed are then read again.
  void AnotaLiberados(const std::string& oque, std::size_t gravadas, const std::string& mais = "");
  // What a release means for the record of the window opened for one record; "" elsewhere.
  std::string LiberacaoNaJanela();
  void AnotaLinhaConfirmacao(const std::string& oque, int gravadas, std::size_t registros);
  // The answer of a query that refuses the batch whole (recorded on its rows, or held for a
  // re-send), or that says nothing of it.
  void RegistraRespostaDoLote(TRetConsultaLote& ret);
  // The query before a send: its per-protocol boxes give way to one message, and its waits
  // end at FConsultaAte.
  bool FConsultaPrevia = false;
  platform::TDateTime FConsultaAte = 0;
  bool TemLoteSemResposta();
  std::string LinhaNaoEnviado() const;
  // How many records of the run could not be built and were left out; "" when none.
  std::string RegistrosNaoGerados() const;
  bool FGerarAntesDaPendencia = true, FLoteAntesDaPendencia = true;
  bool FEnviosRetidos = false;            // the buttons' state above is kept while they are held
  std::set<std::string> FEmProcessamento; // protocols last answered 101

  // Send cycle and query.
  void LigaAvisos();
  // The company's save folder ("DocseSocial"); raises without a company folder.
  std::string PastaSalvar() const;
  void PreparaDespacho();
  void RegistraIdentificadores();
  void ChaveDoExcluido(TvtEnvio& linha, const std::string& xml);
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
  // The receipted history row the record's event rectifies, by the key of the event about to be
  // built (uTiposEvento).
  std::optional<platform::DbfRecord> HistoricoDoPreparo(TPreparoIndividual& p);
  bool OriginalDoAnoConfirmado(const TPreparoIndividual& p);
  // A leave: its start, or its end alone once the start has a receipt; and the row of the event
  // chosen that a send rectifies.
  struct TEventoAfastamento {
    bool soFim = false;
    std::optional<platform::DbfRecord> historico;
    bool inicioLegado = false; // the start's row was written without its key
  };
  TEventoAfastamento EventoDoAfastamento(int tipoReg, const std::string& registro,
                                         const platform::DbfRecord& afastamento, bool semVinculo);
  // The leave's event goes as its end alone (the window's start, or the batch's leave).
  bool FSoFimDoAfastamento = false;
  // A receipted event the layout cannot rectify: only its exclusion goes.
  bool FSemRetificacao = false;
  int FInicioDoAfastamento = 0; // the history row of a leave's start whose end goes alone
  // A table record sent again: the period eSocial holds for it (the context's
  // ValidadeMantida), read at the opening from its receipt `codReg`, and the row's own.
  struct TValidadeIndividual {
    int tipoReg = 0;
    std::string registro;
    TValidade linha;
  };
  std::optional<TValidadeIndividual> FValidadeIndividual;
  void PreparaValidadeMantida(int codReg);
  // After a post answered: whether the row's new period is now owed as an inclusion.
  bool SegueNovaValidade();
  std::string TextoSemRetificacao() const;
  void PreencheReciboSemRetificar(int codReg);
  bool MostraRecibo(int codReg);
  // Batch mode: one group's record-by-record sends.
  void LoteTabela(TCheckBox& caixa, const char* nome);
  void LoteTabelaPorLinha(TCheckBox& caixa, const char* nome, const std::string& tabela);
  void LoteFuncionarios();
  bool OutroEventoDoRegistro(int tipoReg, const std::string& registro, const std::string& chave);
  void LoteAutonomos();
  void LoteAfastamentos();
  void LoteFolha(TCheckBox& caixa, const char* nome, bool pagamentos);
  bool EnviaRegistroDoLote(const std::string& tabela, const platform::DbfRecord& registro,
                           const std::string& chave);
  void TerminaGrupoPorRegistro(const std::string& tabela, TCheckBox& caixa);
  bool LoteParado() const;
  bool PendenciaNoLote();
  void EnviaDoLote();

  // One group per batch, and the period-control events of "Envia Lote"
  // (uControladorLote.cpp, uControladorEnvio.cpp, uControladorSelecao.cpp).
  // How the last send's post ended: not posted, answered with a protocol, answered without one
  // (refused at reception), or without an answer (its batch kept, its outcome unknown).
  enum class TPostagem { Nenhuma, ComProtocolo, Recusada, SemResposta };
  TPostagem FPostagem = TPostagem::Nenhuma;
  // The period-control box ("cbS1299") whose batch of its own "Envia Lote" is sending; empty
  // in every other send of the run, which then carries no period-control event.
  std::string FControleDoLote;
  bool CaixaDeControle(std::string_view caixa) const;
  // Before building: ticked boxes of more than one group, or more than one period-control box,
  // are refused, naming them.
  void ConfereGruposMarcados();
  // The group (1, 2 or 3) of the events built for a send; raises when they are of more than one.
  static int GrupoDoEnvio(TEventos& eventos);
  struct TControle {
    const char* caixa;
    const char* evento;
    TCheckBox* estado;
    const char* naoEnviado; // the line's start when a batch run leaves it ticked
  };
  // The period-control boxes and their events, in the order a batch run sends them.
  std::array<TControle, 3> Controles();
  // Those among `caixas` (box names).
  std::vector<TControle> ControlesDe(const std::vector<std::string>& caixas);
  // Once the post carrying them is answered.
  void DesmarcaControles(const std::vector<std::string>& caixas);
  // The period-control events the history says are owed (released, or not at eSocial under
  // their identifier), at the opening and after each release or such answer: the box of one of
  // the window's month is ticked, never in the individual mode; each other is named with its
  // month. The lines go to "Consulta Status", and to the wait window during a run; they are
  // returned, for the opening to show them where it shows what waits. The window opened for one
  // record names the events in the status bar too.
  std::vector<std::string> AnotaControlesDevidos(bool naExecucao);
  // Before building: a box the program ticked for an owed event is unticked once the event is
  // no longer owed, and refused (once) when "Mês da Folha" no longer is its month.
  void ConfereControlesDevidos();
  // The boxes the program ticked for owed events, with the month of each.
  std::map<std::string, std::string> FDevidosMarcados;
  // The closing question, at the tick or before a send; false when the clerk declined.
  bool ConfirmaFechamento(bool soFechado);
  // Before a send: the closing of a period closed already goes only once confirmed for it.
  void ConfereFechamentoDoPeriodo();
  // The period and the receipt of the closing eSocial held that the clerk last confirmed
  // closing again ("" when the period was open).
  std::pair<std::string, std::string> FFechamentoConfirmado;
  // Batch mode: the protocols the run's payroll groups posted and whether one of their batches
  // was refused at reception; why a period-control send ended the run.
  std::vector<std::string> FProtocolosFolha;
  bool FFolhaRecusada = false;
  std::string FMotivoParada;
  void LoteControle(TCheckBox& caixa, const char* nome);
  void NotaPostagemDaFolha();
  std::string RecusaNaFolha();
  // The ES1210 rows of the run's year kept under the year, which the month's S-1210 leaves out.
  void NomeiaPagamentosDoAno();
  // The first of the protocols with an event answered without a receipt; empty when none.
  std::string ProtocoloRecusado(const std::vector<std::string>& protocolos);
  bool RecusaGravada(const std::string& protocolo);
  // A line for each period-control box the run leaves ticked, with the reason and how to send
  // it later.
  void AvisaControlesNaoEnviados(const std::string& motivo);
  // The period-control events the run posted, each with its month and protocol, so that the
  // run's end says what eSocial made of them.
  struct TControlePostado {
    std::string evento, periodo, protocolo;
  };
  std::vector<TControlePostado> FControlesPostados;
  std::string NomeiaControlesPostados();
  // What the queries' answers said, whatever the history could record of it: the protocols
  // whose answer refused an event or the whole batch, and by protocol and event identifier the
  // events eSocial answered with an error saying it holds them already (at eSocial, never
  // "refused"), each with that answer.
  std::set<std::string> FRecusadosNaResposta;
  std::map<std::string, std::map<std::string, std::string>> FJaRecebidos;
  // That answer for a period-control event's history row of the protocol; "" when none.
  std::string RespostaJaRecebido(const std::string& protocolo, const platform::DbfRecord& linha);
  // Batch mode: the batches eSocial is still processing, as the reason the run ends; "" when
  // none is.
  std::string AguardaResposta();

  bool FEmpresaAberta = false; // closing exports the history only of an opened company
  void AplicaAtalho();
  void DesabilitaFilial();
  void CarregaStaging();
};
