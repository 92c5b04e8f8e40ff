// The data module: the payroll product's tables of the company (and of the shared-tables
// folder "FIRMA0"), the staging rows of the batch being sent, and the history tables.

#pragma once

// The history tables are ES_HIST, ES_HINFB and ES_HINFC. Builders read the payroll tables
// through the named queries below; the send and query cycles record their answers through the
// history operations.

#include "app/data/uIndiceHistorico.h"
#include "platform/DbfQuery.h"
#include "platform/DbfTable.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

// One row of vt_esENVIO: an event of the batch being sent.
struct TProducaoRural;

struct TvtEnvio {
  int CODIGO = 0;
  std::string EVENTO; // "S-1200"
  std::string TIPO;   // label of the kind of record
  int TIPO_REG = 0;   // record kind
  std::string REGISTRO;
  int OPCAO = 0; // 1 inclusion, 2 alteration, 3 exclusion, 4 rectification
  platform::TDateTime DATA = 0;
  std::string HORA;
  std::string COD_RETORNO;
  std::string PROTOCOLO;
  std::string VERSAO_RET_LOTE;
  std::string DESCRICAO;
  std::string NR_ID; // the event's 36-character identifier, once it is generated
  std::string CHAVE; // the event's key beyond its record, as posted (uTiposEvento)
  std::string MES_REF;
  std::string PERAPUR;
};

// A record whose event was sent and not answered.
struct TPendente {
  std::string protocolo; // empty: posted without a known outcome
  std::string evento, tipo, registro, perapur;
  int tipoReg = 0;
  int codReg = 0;           // its history row; 0 when it is only in a kept batch
  std::string arquivo = {}; // the kept batch it is in, if any
  // Why that kept batch cannot be trusted (cut, unreadable, a link, altered): it holds the
  // sends and nothing of it is posted or recorded. "" when it is sound.
  std::string defeito = {};
  // Its row lost the receipt the operator gave to the service's answer for another record
  // (kCodigoAguardaOperador): it waits for the operator, not for the service.
  bool aguardaOperador = false;
};

// A period-control event (S-1295, S-1298, S-1299) of a month that the history says is owed:
// its newest row for the month is a release or "not at eSocial under its identifier".
struct TControleDevido {
  std::string evento, perapur;
  const char* codigo = nullptr; // kCodigoLiberado or kCodigoIdTomado
};

// A batch kept in the company's "DocseSocial/Pendentes" folder.
struct TLoteGuardado {
  std::string arquivo;
  std::string protocolo; // empty: the post's outcome is not known
  // The signed batch as it was posted: "" in older files, and in a file whose batch may not be
  // posted (not trusted, or a copy).
  std::string xmlLote;
  platform::TDateTime envio = 0;
  std::vector<TvtEnvio> linhas;
  // Why the file cannot be trusted; "" when it is whole, this company's and signed.
  std::string defeito;
  // Kept by another company's folder (sharing this DocseSocial): named, left to it.
  bool outraEmpresa = false;
  // The employer number and company folder the file names ("" in older files; the events'
  // employer number for an older file of another company).
  std::string empregador, empresa;
  // Another kept file holds the same events (a copy): recorded with them, never posted.
  std::string copiaDe;

  // Whole, this company's, and its events signed by this employer for exactly its rows: its
  // rows may be recorded.
  bool Confiavel() const { return defeito.empty() && !outraEmpresa; }
  // What a re-send may post: trusted, not a copy, posted without a known outcome.
  bool Reenviavel() const {
    return Confiavel() && copiaDe.empty() && protocolo.empty() && !xmlLote.empty() &&
           !linhas.empty();
  }
};

// What the reading of the rows an earlier version wrote did, and the rows it could not read.
struct TRevisaoAnterior {
  int chaves = 0;   // rows that took their event's key
  int periodos = 0; // rows whose period became their event's
  // A statement or payments row whose event is not kept, written under a month for which the
  // payroll has no row of the worker while it has the year's: it may be the 13th salary's.
  std::vector<std::string> duvidosas;
};

class TDMeSocial {
public:
  // Tables opened from here on keep the product's CDX index files current.
  TDMeSocial();

  // Errors of the operations that report instead of raising ("Situação Atípica ...").
  std::function<void(const std::string&)> OnMensagem;

  std::string sNomeCopia;
  std::string sNomeTabelaDocumento;
  std::string sPerApur; // "YYYY-MM", copied into every staging row
  int iNoEventos_Enviar = 0;
  bool bChecatabelas = false;

  // The company folder and the shared-tables folder: DADOS is opened here, so a company
  // without it fails at once (EDbfError).
  void Conecta(const std::string& diretorioEmpresa, const std::string& diretorioTabelas);
  const std::string& DiretorioEmpresa() const { return FDiretorioEmpresa; }
  const std::string& DiretorioTabelas() const { return FDiretorioTabelas; }
  // Closes every table, which also releases the single-user lock.
  void Desconecta() {
    FHistorico = {};
    FIndices.clear();
    FTabelaDados = nullptr;
    FTabelasDaLeitura.clear();
    FTabelas.clear();
  }
  // The shared-tables folder: the company folder's parent + "FIRMA0".
  static std::string DiretorioFIRMA0(const std::string& diretorioEmpresa);

  // The single-user lock on the first row of ES_1000, held until the module goes away;
  // false when another user holds it.
  bool BloqueiaEmpresa();

  // Points every dataset at the folder its DADOS flag names and opens the payroll tables.
  bool AbreTabelas();

  // A payroll table: from the company folder, or where `flag` of DADOS says ("S": company
  // folder, else the shared-tables folder). Opened on first use.
  platform::DbfTable& Tabela(const std::string& arquivo, const std::string& flag = "");
  // The first row of DADOS (the company).
  platform::DbfRecord DADOS();

  // --- named queries (rows in the order the query gives)
  platform::DbfRowSet adsq_FUNCIONARIOS();
  platform::DbfRowSet adsq_Eventos();
  platform::DbfRowSet adsq_SECAO();
  platform::DbfRowSet adsq_FUNCAO();
  platform::DbfRowSet adsq_FOHORARIO();
  platform::DbfRowSet adsq_SINDICATOS();
  platform::DbfRowSet adsq_FOTABESC();
  platform::DbfRowSet adsq_FOHORESC();
  // COD_ESC and DIA_ESC of the schedule days of a working-hours code, with their schedule.
  platform::DbfRowSet adsq_Auxiliar_HORARIO(const std::string& XCODHORARIO);
  platform::DbfRowSet adsq_FODEPEND(const std::string& xCodigoFun);
  platform::DbfRowSet adsq_FOREC_MOV(const std::string& xCodigoFun);
  platform::DbfRowSet adsq_Consulta_Protocolo_ES_HIST(const std::string& xCodigoREg);
  platform::DbfRowSet adsq_Consulta_Protocolo_Auxiliar(const std::string& xCodPROTOCOLO);
  platform::DbfRowSet adsq_s1250P(const std::string& xNoReg, const std::string& xAdqInd);
  platform::DbfRowSet adsq_s1250N(const std::string& xNoReg);
  // Keys: IndAquis (ADQ_IND); sums: VrTotAquis (PRO_VRBRUT).
  std::vector<platform::DbfGroup> adsq_s1250Adq(const std::string& xNoReg);
  platform::DbfRowSet adsq_s1260A(const std::string& xNoReg, const std::string& xComInd);
  platform::DbfRowSet adsq_s1260N(const std::string& xNoReg);
  // Keys: IndCom (COM_IND); sums: VrTotCom (ADQ_VRCOM).
  std::vector<platform::DbfGroup> adsq_s1260IndCom(const std::string& xNoReg);
  platform::DbfRowSet ADSq_ES1200(const std::string& xPeriodo, const std::string& xIndApur,
                                  const std::string& xCodTrab);
  // Keys: PERAPUR, INDAPUR, CPF.
  std::vector<platform::DbfGroup> ADSq_ES1200CPFMes(const std::string& xPeriodo,
                                                    const std::string& xIndApur);
  platform::DbfRowSet ADSq_ES1200RE(const std::string& xNoReg);
  platform::DbfRowSet ADSq_ES1200OE(const std::string& xNoReg);
  platform::DbfRowSet ADSq_ES1200SA(const std::string& xNoReg);
  platform::DbfRowSet ADSq_ES1210(const std::string& xPerApur, const std::string& xCPF);
  std::vector<platform::DbfGroup> ADSq_ES1210CPFMes(const std::string& xPeriodo,
                                                    const std::string& xIndApur);
  platform::DbfRowSet ADSq_ES1210rp(const std::string& xNoReg);
  platform::DbfRowSet ADSq_ES1210PA(const std::string& xNoReg, const std::string& xCodEve);
  platform::DbfRowSet ADSq_ES1210F(const std::string& xNoReg);
  platform::DbfRowSet ADSq_ES1210RF(const std::string& xNoReg);
  platform::DbfRowSet ADSq_ES1210IA(const std::string& xNoReg);

  // --- staging and history

  std::vector<TvtEnvio>& vt_esENVIO() { return FvtEnvio; }
  // Emptied before each generation.
  void LimpaVt_Envio() { FvtEnvio.clear(); }

  bool IncluirRegistro_Vt_Envio(int OpcaoModo, int iTipoReg, const std::string& sTipo,
                                const std::string& sEvento, const std::string& sRegistro);

  // Writes the send answer into every staging row and makes a history row of each that has a
  // protocol, with the row code that follows the largest in use and the event's identifier
  // beside it. sData is day/month/year. The batch is kept in a file of its own until its rows
  // are written (`guardado`, the file written before the post, is completed with the
  // protocol): when they cannot be (false), GravaLotesPendentes writes them later.
  bool VT_Atualiza_Protocolo(const std::string& sCodRetorno, const std::string& sData,
                             const std::string& sHora, const std::string& sProtocolo,
                             const std::string& sVersaoRetLote, const std::string& sDescricao,
                             const std::string& guardado = "");

  // The staging rows and the signed batch about to be posted, kept before the post: whatever
  // stops the send after it (a kill, a time-out, a full disk), the batch can be found. Returns
  // the file; raises when it cannot be written, and then nothing may be posted.
  std::string GuardaLoteAntesDoEnvio(const std::string& xmlLote, platform::TDateTime agora);
  // The post's outcome is known and nothing was received (no answer before the post, or an
  // answer without protocol): the kept batch goes.
  void DescartaLoteGuardado(const std::string& guardado);

  // Batches the service received whose rows a failure or a stopped process kept out of the
  // history: their rows are written now, those already there not again. A batch kept without
  // protocol whose events the history already holds takes that protocol (so a copy of a
  // recorded batch adds nothing and goes). Only trusted files are written: another company's
  // and a damaged one stay as they are. Returns the protocols written, each once; raises when
  // one cannot be written (it stays kept).
  std::vector<std::string> GravaLotesPendentes();
  // Whether a trusted batch with this protocol waits to be written into the history.
  bool LotePendenteGuardado(const std::string& sProtocolo);
  // Every file in the kept batches' folder, each with its verdict (a folder that is a link or
  // not a folder is one entry with its defeito): those without protocol were posted without a
  // known outcome. A file is checked again only when it changed.
  std::vector<TLoteGuardado> LotesGuardados();
  // The records of the trusted kept batches (a copy's once), as Pendentes lists them; a kept
  // file that is not trusted is one entry of its own, with its file and defeito and no record.
  // Another company's files are not here.
  std::vector<TPendente> PendentesGuardados();
  // A line for each kept file of another company not named before by this module.
  std::vector<std::string> AvisosDeOutrasEmpresas();

  // A record sent and not answered: its history row has a protocol and neither return code
  // nor receipt, or it is in a kept batch. Such a record is never sent again before its
  // protocol is answered. `naAbertura`: the start's check, which takes the rows the opening of
  // ES_HIST found when nothing was written since (else, as always, a pass made now).
  std::vector<TPendente> Pendentes(bool naAbertura = false);
  // The period-control events owed, read from the history now, by period (a month, or a year)
  // and in the order a period takes them (the reopening first); one a kept batch carries waits
  // for that batch, and a closing of a period eSocial holds closed is not owed.
  std::vector<TControleDevido> ControlesDevidos();
  // The receipt of the closing (S-1299) eSocial holds for a period, a month or a year compared
  // as a period, read from the history now; "" while the period is open (never closed, or
  // reopened since).
  std::string FechamentoEmVigor(const std::string& periodo);
  // What is wrong with a key an answer brings for a history column (PROTOCOLO, NR_RECIBO or
  // NR_ID): longer than the column or not in its form; "" when it is sound. A key is never cut
  // to fit: a cut receipt would be another event's.
  std::string DefeitoDaChave(const std::string& campo, const std::string& valor);
  // The record's pending row, if any (the period counts for the payroll events only).
  std::optional<TPendente> RegistroPendente(int iTipoReg, const std::string& sRegistro,
                                            const std::string& sPeriodo);

  // The history row of one processed event of a protocol, as Grava_Consulta_Protocolo finds
  // it, without writing anything.
  std::optional<platform::DbfRecord>
  LocalizaConsultaProtocolo(const std::string& sRegistro, const std::string& sProtocolo,
                            const std::string& sEvento = "",
                            const std::set<int>* jaGravados = nullptr);
  // Whether another row of the history holds the receipt: the answer is then another event's,
  // and nothing it brings (its totals neither) belongs to this row. A receipt the operator gave
  // (kCodigoConfirmado) does not count: the service's answer stands over it.
  bool ReciboDeOutraLinha(const platform::DbfRecord& historico, const std::string& sNroRecibo);
  // Writes the result into that row: the back-link first, the receipt last, so that a row
  // that shows a result has all it brings. False when the row keeps the receipt it has (a
  // result without one), and when another row of the history holds the receipt: the service
  // holds this identifier for another event, so the row gets kCodigoIdTomado and a
  // description naming both (no receipt, no back-link): it no longer waits and its record
  // goes again under a new identifier. A row that holds it as the operator gave it
  // (kCodigoConfirmado) gives way instead: it loses the receipt and its back-link and waits
  // for the operator (kCodigoAguardaOperador), then this row is written. The line naming both
  // rows goes to `colisao` (to OnMensagem when null). A link that cannot be written raises,
  // and the row stays as it was.
  bool GravaResultadoConsulta(platform::DbfRecord& historico, const std::string& sCodRet,
                              const std::string& sNroRecibo, const std::string& sMessageRet,
                              std::string* colisao = nullptr);

  // Records one processed event of a protocol in the history row of that event: the row kept
  // with its identifier, else the row whose key is the identifier's tail (and whose event is
  // sEvento, when given), else the protocol's only row without a receipt. Rows in jaGravados
  // (given a result by the same answer already) are passed over. Returns that row as
  // written, or nothing when no row could be told to be the event's. A receipt also writes the
  // back-link of the payroll record.
  std::optional<platform::DbfRecord>
  Grava_Consulta_Protocolo(const std::string& sRegistro, const std::string& sProtocolo,
                           const std::string& sCodRet, const std::string& sNroRecibo,
                           const std::string& sMessageRet, const std::string& sEvento = "",
                           const std::set<int>* jaGravados = nullptr);

  // Writes the back-link (icdes_Reg, a COD_REG) into the payroll record of that kind and key.
  // Kind 78 reads the event and receipt of `historico`, the history row located for it.
  bool AtualizaTabela(int iTipoReg, const std::string& sRegistro, int iOpcao, int icdes_Reg,
                      const platform::DbfRecord* historico = nullptr);

  // The newest history row of that kind and key (and month) that has a receipt.
  std::optional<platform::DbfRecord> BuscaUltimoCD_Es_Hist(int iNoReg,
                                                           const std::string& sRegistro);
  std::optional<platform::DbfRecord>
  BuscaUltimoCD_Es_Hist_Mes(int iNoReg, const std::string& sRegistro, const std::string& sPeriodo);
  // The newest receipted row of the event whose key is `sChave` (uTiposEvento; "" any), in
  // `sPeriodo` when one is given: the receipt a send of that event rectifies.
  std::optional<platform::DbfRecord> UltimoDoEvento(int iNoReg, const std::string& sRegistro,
                                                    const std::string& sPeriodo,
                                                    const std::string& sChave);
  // The newest receipted statement (S-1200) or payments (S-1210) of a CPF in a period, under
  // whichever of its workers' codes and kinds the payroll rows give: one event per CPF and
  // period, whichever row built it.
  std::optional<platform::DbfRecord> UltimoDaFolhaDoCpf(bool bPagamentos, const std::string& sCpf,
                                                        const std::string& sPeriodo);
  // What an earlier version may have recorded of the CPF's 13th-salary statement of `sAno`
  // under a month (its event not kept to say): a line per such row.
  std::vector<std::string> DuvidasDoAno(const std::string& sCpf, const std::string& sAno);
  // The newest row, not an exclusion, that holds the receipt: the event it was given to.
  std::optional<platform::DbfRecord> LinhaDoRecibo(const std::string& sRecibo);
  // The key a history row's event was posted with ("" for a row without one).
  std::string ChaveDaLinha(int codReg);
  // Keeps a history row's key, unless it has one already or the key is empty.
  void GuardaChave(int codReg, const std::string& chave);
  // The rows an earlier version wrote without their key, read once per company from their
  // events as sent (kept under `pastaLotes`, the files folder's "Logsxml"): each takes its key,
  // and its event's own period where the row says another (uHistoricoAnterior).
  TRevisaoAnterior RevisaHistoricoAnterior(const std::string& pastaLotes);
  // Its COD_REG, or 0 when there is none or it is an exclusion: the record is still to send.
  int BuscaUltimoCod_Es_Hist(int iNoReg, const std::string& sRegistro);

  // Bases and contributions of a returned S-5001, for the history row of the event it
  // answers; a row that exists already keeps its values. `ordem` counts the totalizer's items
  // of the same keys (two lotações, the 13th beside the month): the n-th is written when fewer
  // than n rows of those keys are there, so a second reading adds none and none is dropped.
  void Grava_Bases_S5001(const platform::DbfRecord& historico, const std::string& CATEGOR,
                         int tpValor, double valor, int ordem = 1);
  void Grava_Contribuicoes_S5001(const platform::DbfRecord& historico, const std::string& tpCR,
                                 double vrDescSeg, double vrCpSeg, int ordem = 1);

  // --- answers that end a wait: a batch refused whole, a release by the operator
  // (uLiberacoes.cpp)

  // The program's own codes in COD_RET: short words, so that they fit the narrowest column an
  // installation keeps (3 characters) and the web table's, and are never read as one of the
  // service's answers (numbers). Released by the operator: the records go again; confirmed by
  // the operator from the portal: the row carries the receipt the operator gave.
  static constexpr const char* kCodigoLiberado = "LIB";
  static constexpr const char* kCodigoConfirmado = "CNF";
  // A row whose identifier the service holds for another event (its answer gave this row a
  // receipt the history holds for another): not at eSocial under it, so its record goes again.
  static constexpr const char* kCodigoIdTomado = "DUP";
  // A row whose receipt, given by the operator, the service gave to another row: the service
  // stands, so the row is without receipt and waits for the operator to look at the portal
  // again (pending, with or without a protocol).
  static constexpr const char* kCodigoAguardaOperador = "AGU";
  // Which of the program's codes a COD_RET holds (kCodigoLiberado, kCodigoConfirmado,
  // kCodigoIdTomado, kCodigoAguardaOperador), or nullptr for any other: compared with each code cut
  // to the column's width, so a code cut by a narrow column is known, and so are the rows of the
  // previous version ("LIBERADO").
  static const char* CodigoDoPrograma(const std::string& codRet, std::size_t largura);
  // The same for a row's COD_RET, with its column's width.
  static const char* CodigoDoPrograma(const platform::DbfRecord& historico);
  // Whether the row holds that code of the program's (compared as text, not as a pointer).
  static bool TemCodigoDoPrograma(const platform::DbfRecord& historico, const char* codigo);
  // Whether a row of a protocol is still to be answered: nothing came for it, or it waits for
  // the operator again (kCodigoAguardaOperador).
  static bool SemResposta(const platform::DbfRecord& historico);
  // Why a receipt the operator gives is refused ("" when it is sound): not of an eSocial
  // receipt's shape, or held by a row of the history.
  std::string DefeitoDoReciboInformado(const std::string& recibo);
  // Why a list of receipts is refused, naming the first bad one ("" when every one is sound,
  // and none is given twice). `nomes` names each receipt's record for the message.
  std::string DefeitoDosRecibosInformados(const std::vector<std::string>& recibos,
                                          const std::vector<std::string>& nomes);
  // The protocol's rows still without an answer, each with the receipt the operator found on
  // the portal (by COD_REG; a row without one keeps waiting), written as a receipt from the
  // service is (the back-link first) with kCodigoConfirmado and the description. The receipts
  // are checked again first: when one is refused, nothing is written and it raises. Returns the
  // rows written.
  int ConfirmaRecibosDoProtocolo(const std::string& sProtocolo,
                                 const std::map<int, std::string>& recibos,
                                 const std::string& sDescricao);
  // A kept batch's records the operator found on the portal (the receipt of each line, "" for
  // a line that keeps waiting): each gets one history row without protocol, with its receipt,
  // kCodigoConfirmado and the description (its identifier beside it first, then the back-link,
  // then the row). The file goes once every line has a row. Checked and raised as above.
  // Returns the rows written.
  int ConfirmaLoteGuardado(const TLoteGuardado& lote, const std::vector<std::string>& recibos,
                           const std::string& sDescricao);
  // The event identifier kept beside each of those history rows (none for a row without one).
  std::map<int, std::string> IdsDasLinhas(const std::set<int>& codigos);
  // The lines of a kept batch that have no history row yet (confirmed lines have one).
  std::vector<TvtEnvio> LinhasSemResposta(const TLoteGuardado& lote);
  // When a kept file was written: the time in its name, else its modification time (0 when
  // neither is known).
  static platform::TDateTime DataDoArquivoLote(const std::string& arquivo);
  // Writes the code and description on the protocol's rows still without an answer (the batch
  // refused whole, or released): they are no longer pending, and their records may be
  // corrected and sent again. Given `codigos`, only the rows of those COD_REG. Returns the rows
  // written.
  int GravaRetornoDoProtocolo(const std::string& sProtocolo, const std::string& sCodRet,
                              const std::string& sDescricao, const std::set<int>& codigos = {});
  // A kept batch whose outcome stays unknown, released: each record without a history row gets
  // one without protocol carrying the release (kept with its identifier, so a release repeated
  // after a stop adds none), then the kept file goes. A damaged file whose rows read releases
  // them the same way; one whose rows do not only goes. Another company's is left to it.
  void LiberaLoteGuardado(const TLoteGuardado& lote, const std::string& sDescricao);
  // The protocols of kept batches sent again as they were signed, in a table of their own
  // (created when missing): an error answered to such a batch's event may hide a first post
  // the service holds.
  static constexpr const char* kTabelaReenvios = "VNREENV";
  void MarcaReenvio(const std::string& sProtocolo);
  bool ProtocoloDeReenvio(const std::string& sProtocolo);

  // The table that keeps each history row's event identifier, created when missing.
  static constexpr const char* kTabelaIds = "VNHISTID";
  // The table that keeps each history row's event key (uTiposEvento), created when missing.
  static constexpr const char* kTabelaChaves = "VNHISTCH";

  // The rows, in file order, whose `campo` equals `valor` as the queries compare (numbers
  // numerically, text right-trimmed). The table is scanned once into an index of record
  // numbers by key, again when its file is found changed, and the rows asked for are read
  // then, those of one key in one read and kept while they are few: a month's payroll neither
  // scans its tables per worker nor holds them whole. The file's size and time are looked at
  // once after each NovaLeitura; the module's own writes are seen at once. The rows stay
  // valid until the next read of the same table and field.
  const std::vector<platform::DbfRecord>& LinhasPorChave(const std::string& arquivo,
                                                         const std::string& flag,
                                                         const std::string& campo,
                                                         const std::string& valor);
  // DADOS as the keyed reads keep it: read once, and again when its file is found changed
  // (builders and every table's folder read it).
  const platform::DbfRecord& DADOSLido();
  // Tables may have changed since they were read: at the start of a generation, and after the
  // module's own writes. Their files are looked at again on their next read.
  void NovaLeitura();
  // ES1200 of one CPF in a month, ordered PERAPUR, CPF, CODCATEG, IDEDMDEV: the worker query
  // of the monthly run.
  platform::DbfRowSet ADSq_ES1200PorCPF(const std::string& xPeriodo, const std::string& xIndApur,
                                        const std::string& xCPF);

private:
  // What a table's rows in memory were read from: its file's size and time, the records its
  // header counts and the writes made through this module.
  struct TVersaoArquivo {
    std::string arquivo;
    uint32_t registros = 0;
    uint64_t gravacoes = 0;
    bool operator==(const TVersaoArquivo&) const = default;
  };
  // Whether `tabela` is still as `versao` says; looked at once per NovaLeitura (`lida`).
  bool Atual(platform::DbfTable& tabela, TVersaoArquivo& versao, uint64_t& lida);
  struct TIndiceChave {
    platform::DbfTable* tabela = nullptr; // the table of the folder DADOS named when `lida`
    TVersaoArquivo versao;
    uint64_t lida = 0; // the NovaLeitura in which the file was last looked at
    bool numerico = false;
    std::map<std::string, std::vector<uint32_t>> porTexto; // record numbers, in file order
    std::map<double, std::vector<uint32_t>> porNumero;
    // The rows of the keys asked for, while they fit in kBytesLidos.
    std::map<const std::vector<uint32_t>*, std::vector<platform::DbfRecord>> lidas;
    std::size_t bytesLidos = 0;
  };
  void IndexaChave(platform::DbfTable& tabela, const std::string& campo, TIndiceChave& indice);
  std::map<std::string, TIndiceChave, std::less<>> FIndices;
  std::string FChaveIndice; // reused: a month asks for millions of keys
  platform::DbfTable* FTabelaDados = nullptr;
  std::optional<platform::DbfRecord> FDadosLido;
  TVersaoArquivo FDadosVersao;
  uint64_t FDadosLida = 0;
  uint64_t FLeitura = 1;
  platform::DbfRowSet ItensRurais(const TProducaoRural& p, const std::string& xNoReg,
                                  const std::string& indicador);
  platform::DbfRowSet ProcessosRurais(const TProducaoRural& p, const std::string& xNoReg);
  std::vector<platform::DbfGroup> TotaisRurais(const TProducaoRural& p, const std::string& xNoReg);
  // A totalizer row for the history row, unless `ordem` rows with the same keys are there.
  void GravaTotalizador(const std::string& arquivo, const platform::DbfRecord& historico,
                        const std::vector<std::pair<std::string, std::string>>& chaves,
                        const std::vector<std::pair<std::string, double>>& valores, int ordem);
  std::string Pasta(const std::string& flag);
  void Reporta(const std::exception& e);
  int ProximoCodReg();
  platform::DbfTable& TabelaIds();
  // VNHISTID when it exists, without making it.
  platform::DbfTable* TabelaIdsExistente();
  // The history's keys, brought up to date with the files.
  TIndiceHistorico& Historico();
  // The rows other than `historico` that hold the receipt (compared by its numbers). Read from
  // keys proven against the file's bytes for this answer (see LocalizaConsultaProtocolo) or,
  // for any other row, now.
  std::vector<platform::DbfRecord> OutrasComRecibo(const platform::DbfRecord& historico,
                                                   const std::string& sNroRecibo);
  // The line naming the row that already holds the receipt; "" when none but `historico` does,
  // or only rows that hold it as the operator gave it (the service stands over those).
  std::string ColisaoDeRecibo(const platform::DbfRecord& historico, const std::string& sNroRecibo);
  // A row confirmed by the operator whose receipt the service gave to `historico`: its
  // payroll record's back-link goes back first (Desvincula), then the row loses the receipt and
  // waits for the operator. Returns the line naming both rows and the receipt.
  std::string DevolveAoOperador(platform::DbfRecord& confirmada,
                                const platform::DbfRecord& historico,
                                const std::string& sNroRecibo);
  // The payroll record a history row of that kind and key links back to, with its table;
  // nothing for a kind without a link, or a record not found.
  struct TVinculado {
    platform::DbfTable* tabela;
    platform::DbfRecord registro;
  };
  std::optional<TVinculado> RegistroVinculado(int iTipoReg, const std::string& sRegistro);
  // The payroll record's back-link, when it points at that row, goes to the record's newest
  // other row with a receipt, or to none (an S-2190's preliminary receipt is emptied).
  void Desvincula(const platform::DbfRecord& linha);
  // The protocol whose answer is being recorded on keys proven at its first event; "" after a
  // send or a pending check.
  std::string FProtocoloComprovado;
  std::string PastaLotesPendentes() const;
  std::string ArquivoLotePendente(const std::string& sProtocolo) const;
  // Raises when the file cannot be written, or its folder is a link or not a folder.
  void GravaArquivoLote(const std::string& arquivo, const std::vector<TvtEnvio>& linhas,
                        const std::string& xmlLote, platform::TDateTime envio);
  // The file as written, with what makes it untrusted found without its signatures.
  TLoteGuardado LeLote(const std::string& arquivo);
  // LeLote and the signatures, kept while the file is unchanged; none when the file is gone.
  std::optional<TLoteGuardado> LoteConferido(const std::string& arquivo);
  void ConfereEventos(TLoteGuardado& lote);
  std::string EmpregadorDaEmpresa();
  std::string PastaDaEmpresa() const;
  void RemoveLote(const std::string& arquivo);
  // What a kept file was checked from: its inode, size and times.
  struct TVersaoLote {
    uint64_t inode = 0, tamanho = 0;
    int64_t modificado = 0, alterado = 0;
    bool operator==(const TVersaoLote&) const = default;
  };
  struct TLoteEmCache {
    TVersaoLote versao;
    TLoteGuardado lote;
  };
  std::map<std::string, TLoteEmCache> FLotesConferidos;
  std::set<std::string> FOutrasEmpresasAvisadas;
  // The protocol a kept batch without one got, found by its events' identifiers in the history.
  std::string ProtocoloPelosIds(const std::vector<TvtEnvio>& linhas);
  void GravaNoHistorico(const std::vector<TvtEnvio>& linhas);
  // A new history row of `hist` for a staging line: its code and what identifies its event and
  // record. Each caller adds its own date, protocol or return code.
  platform::DbfRecord LinhaDoHistorico(platform::DbfTable& hist, int codReg, const TvtEnvio& l);
  // AtualizaTabela's work; raises what it cannot write.
  bool Vincula(int iTipoReg, const std::string& sRegistro, int icdes_Reg,
               const platform::DbfRecord* historico);
  void GravaRetorno(platform::DbfRecord& historico, const std::string& sCodRet,
                    const std::string& sNroRecibo, const std::string& sMessageRet);
  platform::DbfTable& TabelaChaves();
  // A table of the program's own keyed by COD_REG beside the history, made when missing.
  platform::DbfTable& TabelaDoHistorico(const char* nome, const platform::DbfFieldSpec& campo);
  // The keys of VNHISTCH by history code, read up to FChavesLidas rows.
  std::map<int, std::string> FChaves;
  uint32_t FChavesLidas = 0;
  std::string FChavesDe; // the company folder they were read from
  void CorrigePeriodo(platform::DbfRecord& historico, const std::string& periodo);
  bool RevisaLinhaAnterior(platform::DbfRecord& historico, const std::string& xml,
                           TRevisaoAnterior& feito);
  std::optional<std::string> DuvidaDaLinha(const platform::DbfRecord& historico);
  std::optional<platform::DbfRecord> UltimoComRecibo(int iNoReg, const std::string& sRegistro,
                                                     const std::string* sPeriodo);
  // What a kept batch's line gets when its history row is written: code and receipt; nothing
  // when the line gets no row now.
  struct TRespostaLinha {
    std::string codRet, recibo;
  };
  // Writes a row for each line of a kept batch the answer gives (lines with a row already are
  // passed over), then removes the file when every line has one. Returns the rows written.
  int GravaLinhasDoLote(const TLoteGuardado& lote, const std::string& sDescricao,
                        const std::function<std::optional<TRespostaLinha>(std::size_t)>& resposta);

  std::string FDiretorioEmpresa;
  std::string FDiretorioTabelas;
  std::map<std::string, std::unique_ptr<platform::DbfTable>> FTabelas; // by full path
  // The table of each name and flag, by the NovaLeitura in which its folder was read.
  std::map<std::string, std::pair<uint64_t, platform::DbfTable*>, std::less<>> FTabelasDaLeitura;
  std::string FChaveTabela; // reused
  std::vector<TvtEnvio> FvtEnvio;
  TIndiceHistorico FHistorico;
  uint64_t FIdsProcurados = 0; // the NovaLeitura in which VNHISTID was last looked for
};
