// The batch mode ("Envia Lote"): the employer tables and the first worker events of a company
// in one operator action, group after group in a fixed order, each group as one or more sends
// followed by the query of their protocols. A group that leaves validation messages ends the
// run after its query. A period-control event goes in a periodic batch of its own: a reopening
// before the payroll groups, a closing after them and only when the whole payroll was received.

#include "app/builders/eConversoreseSocial.h"
#include "app/common/eFuncoeseSocial.h"
#include "app/controller/uControlador.h"
#include "app/controller/uPortaOperador.h"
#include "app/data/uTiposEvento.h"
#include "platform/FormatSettings.h"
#include "platform/Utf8.h"

#include <algorithm>
#include <initializer_list>
#include <iterator>
#include <map>
#include <set>

using platform::DbfRecord;
using platform::DbfRowSet;
using platform::DbfValue;

namespace {

std::string Texto(const DbfRecord& r, std::string_view campo) {
  return platform::Trim(r.GetText(campo));
}

std::optional<DbfRecord> Localiza(DbfRowSet linhas, const std::string& campo,
                                  const std::string& valor) {
  if (linhas.empty() || !linhas.Locate({{campo, DbfValue::Text(valor)}}))
    return std::nullopt;
  return linhas.Current();
}

// A back-link of 0 (or blank): the record has not been receipted yet.
bool NaoEnviado(const DbfRecord& r) {
  return EstaEmBranco(r.GetText("CDES_REG")) || r.GetInteger("CDES_REG") == 0;
}

} // namespace

// Each send of the run counts its own events: a record whose builder built nothing must not
// send the events counted by an earlier send as an empty batch. The query of a group ends
// the batch state, but the run goes on: its later sends are still the batch mode's (the leave
// group builds only then).
void TControlador::EnviaDoLote() {
  FPostagem = TPostagem::Nenhuma;
  // Asked to stop: the sends already made are recorded, no other goes out.
  if (Interrompido())
    return;
  DM.iNoEventos_Enviar = 0;
  bGerandoLote = true;
  GeraEnviaEventos();
}

bool TControlador::LoteParado() const {
  return !platform::Trim(sMsgErro()).empty();
}

namespace {

// A group's event box is unticked however its sends end (error, stop, validation message), so
// that no group's events ride in another's send.
class TCaixaDoGrupo {
public:
  explicit TCaixaDoGrupo(TCheckBox& caixa) : FCaixa(caixa) { FCaixa.Checked = true; }
  ~TCaixaDoGrupo() { FCaixa.Checked = false; }
  TCaixaDoGrupo(const TCaixaDoGrupo&) = delete;
  TCaixaDoGrupo& operator=(const TCaixaDoGrupo&) = delete;

private:
  TCheckBox& FCaixa;
};

// The event boxes the operator left ticked on the other tabs are no choice of the batch run: a
// rubric box would end each table group's send before its own events, a payroll box would mix
// groups. They are set aside for the run and given back after it.
class TCaixasDoOperador {
public:
  explicit TCaixasDoOperador(std::initializer_list<TCheckBox*> caixas) {
    for (TCheckBox* c : caixas) {
      FGuardadas.emplace_back(c, c->Checked);
      c->Checked = false;
    }
  }
  ~TCaixasDoOperador() {
    for (const auto& [caixa, marcada] : FGuardadas)
      caixa->Checked = marcada;
  }
  TCaixasDoOperador(const TCaixasDoOperador&) = delete;
  TCaixasDoOperador& operator=(const TCaixasDoOperador&) = delete;

private:
  std::vector<std::pair<TCheckBox*, bool>> FGuardadas;
};

} // namespace

// A query left a protocol of this run unanswered: nothing more is sent, and the operator is
// told what waits.
bool TControlador::PendenciaNoLote() {
  const std::vector<TPendente> pendentes = DM.Pendentes();
  if (pendentes.empty())
    return false;
  AvisaPendentes(pendentes);
  return true;
}

namespace {

const char* const kGruposDoLote[] = {"c_Lote_1000", "c_Lote_1005", "c_Lote_1020", "c_Lote_1030",
                                     "c_Lote_1050", "c_Lote_1010", "c_Lote_2200", "c_Lote_2300",
                                     "c_Lote_2230", "c_Lote_1200", "c_Lote_1210"};

} // namespace

// The run's last line says once what happened: sent, nothing to send, nothing chosen, stopped,
// or not sent for a reason shown.
void TControlador::Bnt_Lote_TabelasClick() {
  const TExecucao execucao(*this);
  if (!execucao.Iniciada)
    return;
  std::string erro;
  bool semGrupo = false, percorrido = false, retido = false;
  FMotivoParada.clear();
  FControleDoLote.clear();
  FControlesPostados.clear();
  FRecusadosNaResposta.clear();
  FJaRecebidos.clear();
  const TCaixasDoOperador deLado{&cbS1000, &cbS1005, &cbS1010, &cbS1020, &cbS1030, &cbS1050,
                                 &cbS1070, &cbS1200, &cbS1210, &cbS2200, &cbS2300, &cbS2230};
  try {
    Contexto.Validacoes.Limpar();
    bGerandoLote = true;
    ChecaSelecionados();
    eEnvioueSocial = false;
    FEnvioIncerto = false;
    FEventosGerados = false;
    LigaAvisos();

    // "Fechar" stops the run between two sends: what was sent stays pending and is queried
    // before the next send.
    MostraJanelaAguarde(true);
    eMostraMsgAguarde = true;
    LimpaAguarde();
    Bombeia();
    btnGerar.Enabled = false;

    Valida_Campos_Iniciais();
    DM.iNoEventos_Enviar = 9999;
    if (!LoteParado() && memo_Validacoes().empty()) {
      DM.iNoEventos_Enviar = 0;
      ConfereFechamentoDoPeriodo();
      semGrupo = std::none_of(std::begin(kGruposDoLote), std::end(kGruposDoLote),
                              [this](const char* g) { return CaixaDoLote(g).Checked; }) &&
                 !cbS1295.Checked && !cbS1298.Checked && !cbS1299.Checked;
      if (!semGrupo) {
        AdicionaAguarde("- - - - - - - - - - ");
        AdicionaAguarde(" ");
        AdicionaAguarde("Enviando Lote");
        check_Somente_Validar.Checked = false;
        retido = !ResolvePendentes();
        if (!retido) {
          bGerandoLote = true;
          Gera_Lote_Envio();
          percorrido = true;
        }
      }
    }
    // A run eSocial ended with a refusal, or that leaves a batch eSocial is still processing,
    // ends with it, never with a line that reads as success.
    if (eEnvioueSocial && !Interrompido() && !LoteParado() && FMotivoParada.empty())
      FMotivoParada = AguardaResposta();
    if (eEnvioueSocial && !Interrompido() && FMotivoParada.empty()) {
      AdicionaAguarde("");
      AdicionaAguarde("Lote enviado");
    }
    EscondeJanelaAguarde();
  } catch (const std::exception& e) {
    erro = e.what();
  }

  AbreFechoAguarde();
  AvisaControlesNaoEnviados(!FMotivoParada.empty() ? FMotivoParada
                            : Interrompido()       ? "o lote foi interrompido pelo operador"
                            : !erro.empty()        ? "o lote terminou com erro"
                            : LoteParado()         ? "há validações a corrigir"
                            : retido ? "há protocolo aguardando a resposta do eSocial"
                                     : "o lote não chegou ao fim sem falhas");
  NomeiaControlesPostados();
  const std::string naoGerados = RegistrosNaoGerados();
  if (Interrompido()) {
    AdicionaAguarde("Lote interrompido pelo operador.");
  } else if (!FMotivoParada.empty()) {
    AdicionaAguarde("Lote encerrado: " + FMotivoParada + ".");
  } else if (!naoGerados.empty()) {
    AdicionaAguarde("Lote encerrado: " + naoGerados + ".");
  } else if (eEnvioueSocial && !erro.empty()) {
    AdicionaAguarde("Lote encerrado: o lote terminou com erro.");
  } else if (eEnvioueSocial) {
    if (sCodRetorno_ConsultaProtocolo != 0 && sCodRetorno_ConsultaProtocolo != 101)
      AdicionaAguarde("Geração Finalizada.");
  } else if (semGrupo) {
    AdicionaAguarde("Nenhum grupo do Lote selecionado.");
  } else if (percorrido && erro.empty() && !LoteParado() && !FEventosGerados && !retido) {
    AdicionaAguarde("Nenhum evento a enviar nos grupos selecionados.");
  } else {
    AdicionaAguarde(LinhaNaoEnviado());
  }
  NomeiaPendentes();
  // As after a send: only the individual mode's one event keeps the button off.
  btnGerar.Enabled = !(eEnvioueSocial && bEvento_Individual) && !bConsultaProtocoloPendente;
  if (!erro.empty()) {
    Porta.Mensagem(erro);
    return;
  }
  if (LoteParado() || !naoGerados.empty())
    MostraValidacoes();
}

TCheckBox& TControlador::CaixaDoLote(std::string_view nome) {
  const std::pair<std::string_view, TCheckBox TControlador::*> caixas[] = {
      {"c_Lote_1000", &TControlador::c_Lote_1000}, {"c_Lote_1005", &TControlador::c_Lote_1005},
      {"c_Lote_1020", &TControlador::c_Lote_1020}, {"c_Lote_1030", &TControlador::c_Lote_1030},
      {"c_Lote_1050", &TControlador::c_Lote_1050}, {"c_Lote_1010", &TControlador::c_Lote_1010},
      {"c_Lote_2200", &TControlador::c_Lote_2200}, {"c_Lote_2300", &TControlador::c_Lote_2300},
      {"c_Lote_2230", &TControlador::c_Lote_2230}, {"c_Lote_1200", &TControlador::c_Lote_1200},
      {"c_Lote_1210", &TControlador::c_Lote_1210}};
  for (const auto& [n, caixa] : caixas)
    if (n == nome)
      return this->*caixa;
  throw std::logic_error("grupo desconhecido");
}

void TControlador::Gera_Lote_Envio() {
  GruposDoLote.clear();
  FProtocolosFolha.clear();
  FFolhaRecusada = false;
  Limpamemos();
  DM.LimpaVt_Envio();
  Despachante.Limpa();
  ZEVeeSocial1.Eventos().Clear();
  sCodRetorno_ConsultaProtocolo = 0;
  ApagaArquivosTrabalho();
  Bombeia();
  if (LoteParado())
    return;
  rdgGrupo.ItemIndex = 0;

  // The groups in the order they run; after each, whether it ran or not, a validation
  // message ends the batch. The month is reopened before its payroll goes, and closed only
  // after the whole payroll was received.
  const auto parou = [this] {
    return LoteParado() || Interrompido() || !FMotivoParada.empty() || PendenciaNoLote();
  };
  const std::function<void()> grupos[] = {
      [this] { LoteTabela(cbS1000, "c_Lote_1000"); },
      [this] { LoteTabela(cbS1005, "c_Lote_1005"); },
      [this] { LoteTabela(cbS1020, "c_Lote_1020"); },
      [this] { LoteTabelaPorLinha(cbS1030, "c_Lote_1030", "cbS1030"); },
      [this] { LoteTabela(cbS1050, "c_Lote_1050"); },
      [this] { LoteTabelaPorLinha(cbS1010, "c_Lote_1010", "cbS1010"); },
      [this] { LoteFuncionarios(); },
      [this] { LoteAutonomos(); },
      [this] { LoteAfastamentos(); },
      [this] { LoteControle(cbS1298, "cbS1298"); },
      [this] { LoteFolha(cbS1200, "c_Lote_1200", false); },
      [this] { LoteFolha(cbS1210, "c_Lote_1210", true); },
  };
  for (const auto& grupo : grupos) {
    grupo();
    if (parou())
      return;
  }
  if (!cbS1295.Checked && !cbS1299.Checked)
    return;
  FMotivoParada = RecusaNaFolha();
  if (!FMotivoParada.empty())
    return;
  LoteControle(cbS1295, "cbS1295");
  if (parou())
    return;
  LoteControle(cbS1299, "cbS1299");
}

// Each period-control event in a periodic batch of its own, queried before the run goes on. One
// eSocial did not take (refused, or not built) ends the run: a payroll after a refused reopening,
// or a closing after a refused contingency totalisation, would be refused in turn.
void TControlador::LoteControle(TCheckBox& caixa, const char* nome) {
  if (!caixa.Checked)
    return;
  GruposDoLote.push_back(nome);
  const std::string evento = LinhaDaCaixa(Despachante.Tabela(), nome)->Evento;
  rdgGrupo.ItemIndex = 2;
  FControleDoLote = nome;
  try {
    EnviaDoLote();
  } catch (...) {
    FControleDoLote.clear();
    throw;
  }
  FControleDoLote.clear();
  const TPostagem postagem = FPostagem;
  const std::string protocolo = edProtocolo.Text;
  // What eSocial answered decides as much as what the history recorded: a refusal whose
  // recording failed (a full disk) still ends the run, its error told after. An event eSocial
  // says it holds already is at eSocial, whatever its row's code.
  const auto recusado = [&] {
    return postagem == TPostagem::ComProtocolo && FJaRecebidos.count(protocolo) == 0 &&
           (FRecusadosNaResposta.count(protocolo) > 0 || RecusaGravada(protocolo));
  };
  const auto recusa = [&] {
    return "o " + evento + " foi recusado pelo eSocial (protocolo " + protocolo + ")";
  };
  try {
    Consulta_Protocolo_Lote();
  } catch (...) {
    if (recusado())
      FMotivoParada = recusa() + (RecusaGravada(protocolo)
                                      ? ""
                                      : ", e a resposta não pôde ser gravada no histórico: ela "
                                        "é consultada de novo antes do próximo envio");
    throw;
  }
  if (Interrompido() || LoteParado())
    return;
  if (postagem == TPostagem::Nenhuma)
    FMotivoParada = "o " + evento + " não foi gerado";
  else if (postagem == TPostagem::Recusada)
    FMotivoParada = "o lote do " + evento + " foi recusado pelo eSocial na recepção";
  else if (recusado())
    FMotivoParada = recusa();
}

// Whether the history holds the refusal of the protocol; read as far as it can be.
bool TControlador::RecusaGravada(const std::string& protocolo) {
  try {
    return ProtocoloRecusado({protocolo}) == protocolo;
  } catch (const std::exception&) {
    return false;
  }
}

std::string TControlador::RespostaJaRecebido(const std::string& protocolo, const DbfRecord& linha) {
  const auto doProtocolo = FJaRecebidos.find(protocolo);
  if (doProtocolo == FJaRecebidos.end())
    return {};
  const int codigo = static_cast<int>(linha.GetInteger("COD_REG"));
  try {
    const std::map<int, std::string> ids = DM.IdsDasLinhas({codigo});
    const auto id = ids.find(codigo);
    if (id == ids.end())
      return {};
    const auto resposta = doProtocolo->second.find(platform::Trim(id->second));
    return resposta == doProtocolo->second.end() ? std::string() : resposta->second;
  } catch (const std::exception&) {
    return {};
  }
}

std::string TControlador::AguardaResposta() {
  std::vector<std::string> protocolos;
  try {
    for (const TPendente& p : DM.Pendentes())
      if (EmProcessamento(p.protocolo) &&
          std::find(protocolos.begin(), protocolos.end(), p.protocolo) == protocolos.end())
        protocolos.push_back(p.protocolo);
  } catch (const std::exception&) {
    return {}; // the run's wrap-up names what waits as far as it can be read
  }
  if (protocolos.empty())
    return {};
  std::string lista;
  for (std::size_t i = 0; i < protocolos.size(); ++i)
    lista += (i == 0 ? "" : i + 1 == protocolos.size() ? " e " : ", ") + protocolos[i];
  return (protocolos.size() == 1 ? "o lote do protocolo " + lista + " aguarda"
                                 : "os lotes dos protocolos " + lista + " aguardam") +
         " a resposta do eSocial, que \"Consulta Protocolo Lote\" obtém";
}

// What the payroll groups' posts came to, for the closing.
void TControlador::NotaPostagemDaFolha() {
  if (FPostagem == TPostagem::ComProtocolo)
    FProtocolosFolha.push_back(edProtocolo.Text);
  else if (FPostagem == TPostagem::Recusada)
    FFolhaRecusada = true;
}

std::string TControlador::RecusaNaFolha() {
  // A month is closed only once its whole payroll went.
  if (const std::string naoGerados = RegistrosNaoGerados(); !naoGerados.empty())
    return naoGerados;
  if (FFolhaRecusada)
    return "um lote da folha do mês foi recusado pelo eSocial na recepção";
  const std::string protocolo = ProtocoloRecusado(FProtocolosFolha);
  return protocolo.empty()
             ? ""
             : "a folha do mês tem evento recusado pelo eSocial (protocolo " + protocolo + ")";
}

// Rows answered (a return code) without a receipt: an event refused, or its batch refused whole.
// Rows still without an answer are pending, which the run's query tells apart.
std::string TControlador::ProtocoloRecusado(const std::vector<std::string>& protocolos) {
  for (const std::string& protocolo : protocolos) {
    if (platform::Trim(protocolo).empty())
      continue;
    const DbfRowSet linhas = DM.adsq_Consulta_Protocolo_Auxiliar(protocolo);
    for (const DbfRecord& r : linhas.rows())
      if (!Texto(r, "COD_RET").empty() && Texto(r, "NR_RECIBO").empty())
        return protocolo;
  }
  return {};
}

// A tick lives in the window only: one the program did not put there for an owed event does not
// come back after the program is closed, and the clerk must know it.
void TControlador::AvisaControlesNaoEnviados(const std::string& motivo) {
  for (const auto& [caixa, evento, estado, naoEnviado] : Controles()) {
    if (!estado->Checked)
      continue;
    AdicionaAguarde(naoEnviado + motivo + "; a caixa continua marcada.");
    // An owed box goes with the month it is owed for; any other with the window's.
    const auto devido = FDevidosMarcados.find(caixa);
    const std::string digitado = edt_MES_FOLHA.Text;
    const std::string mes = devido != FDevidosMarcados.end()   ? devido->second
                            : PeriodoPostado(digitado).empty() ? PeriodoAnual(digitado)
                                                               : PeriodoPostado(digitado);
    const bool reabertura = std::string_view(evento) == "S-1298";
    AdicionaAguarde(
        std::string("Para enviar o ") + evento + (mes.empty() ? "" : " de " + mes) +
        " depois: resolvido o que o impediu, envie-o com \"Envia Lote\" ou \"Gerar Arquivos e "
        "Enviar\"" +
        (mes.empty() ? "" : ", com \"Mês da Folha\" em " + mes) + ". " +
        (devido != FDevidosMarcados.end()
             ? "Ele continua devido, e a sua caixa volta marcada quando o programa for aberto "
               "de novo."
             : std::string("A caixa fica marcada só enquanto esta janela estiver aberta: fechado "
                           "o programa, ela não volta marcada, e deve ser marcada de novo ") +
                   (reabertura ? "(antes da folha do mês, que ela reabre)."
                               : "(depois que a folha do mês for respondida pelo eSocial).")));
  }
}

// Employer, establishments, lotações, working hours: one send of every record still to send.
void TControlador::LoteTabela(TCheckBox& caixa, const char* nome) {
  if (!CaixaDoLote(nome).Checked)
    return;
  GruposDoLote.push_back(nome);
  rdgGrupo.ItemIndex = 0;
  {
    const TCaixaDoGrupo marcada(caixa);
    EnviaDoLote();
  }
  Consulta_Protocolo_Lote();
}

// Functions and rubrics: from the first row of the table, each qualifying row starts a send
// that the dispatcher fills from there up to its limit; the walk goes on after the row where
// it stopped.
void TControlador::LoteTabelaPorLinha(TCheckBox& caixa, const char* nome,
                                      const std::string& evento) {
  if (!CaixaDoLote(nome).Checked)
    return;
  GruposDoLote.push_back(nome);
  const TLinhaEvento* linha = LinhaDaCaixa(Despachante.Tabela(), evento);
  if (!linha)
    return;
  const bool rubricas = linha->Percurso == TPercurso::Rubricas;
  rdgGrupo.ItemIndex = 0;
  if (rubricas)
    AdicionaAguarde("");
  const TCaixaDoGrupo marcada(caixa);
  DbfRowSet& tabela = Despachante.Cursores[linha->Tabela] =
      DbfRowSet::Read(DM.Tabela(linha->Tabela, linha->Pasta)).OrderBy({linha->Chave});
  tabela.First();
  while (!tabela.Eof()) {
    const DbfRecord& r = tabela.Current();
    const bool candidato = rubricas
                               ? Texto(r, "STATUS_EVE") != "N"
                               : !Texto(r, "COD_FUNC").empty() && !Texto(r, "DESC_FUNC").empty();
    if (candidato && DM.BuscaUltimoCod_Es_Hist(linha->TipoReg, Texto(r, linha->Chave)) == 0) {
      EnviaDoLote();
      Consulta_Protocolo_Lote();
      // A send whose query is left without answer ends the walk: the group's query comes
      // before the next send, never after it.
      if (tabela.Eof() || Interrompido() || !DM.Pendentes().empty())
        break;
    }
    tabela.Next();
  }
}

// Workers, workers without bond and leaves go record by record: each record is positioned for
// its event's builder and sent on its own; false once the batch is to stop.
bool TControlador::EnviaRegistroDoLote(const std::string& tabela, const DbfRecord& registro,
                                       const std::string& chave) {
  Posiciona(tabela, registro, chave);
  EnviaDoLote();
  return !LoteParado() && !Interrompido();
}

// A record whose event went under a key of its own (this version recorded it), and whose event
// now has another: a new contract or term. A record an earlier version sent, or none of whose
// events is at eSocial, is left as the back-link says.
bool TControlador::OutroEventoDoRegistro(int tipoReg, const std::string& registro,
                                         const std::string& chave) {
  const std::optional<DbfRecord> ultimo = DM.UltimoDoEvento(tipoReg, registro, "", "");
  if (!ultimo || ultimo->GetInteger("OPCAO") == 3 ||
      DM.ChaveDaLinha(static_cast<int>(ultimo->GetInteger("COD_REG"))).empty())
    return false;
  return !DM.UltimoDoEvento(tipoReg, registro, "", chave);
}

// The group's positioned record is forgotten before its protocols are queried.
void TControlador::TerminaGrupoPorRegistro(const std::string& tabela, TCheckBox& caixa) {
  Despachante.Posicionados.erase(tabela);
  FRegistrosIndividuais.erase(tabela);
  caixa.Checked = false;
  if (!Interrompido())
    ConsultaProtocolosPendentes(true);
}

// One admission per employee still to send (not dismissed, no back-link).
void TControlador::LoteFuncionarios() {
  if (!c_Lote_2200.Checked)
    return;
  GruposDoLote.push_back("c_Lote_2200");
  const TCaixaDoGrupo marcada(cbS2200);
  rdgGrupo.ItemIndex = 1;
  const DbfRowSet funcionarios = DM.adsq_FUNCIONARIOS();
  for (const DbfRecord& r : funcionarios.rows()) {
    const std::string codigo = Texto(r, "CODIGO_FUN");
    if (codigo.empty() || Texto(r, "SITUAC_FUN") == "D")
      continue;
    // Receipted already: only a new contract under the same code goes.
    if (!NaoEnviado(r) && !OutroEventoDoRegistro(51, codigo, ChaveDoContratoDe(r)))
      continue;
    if (!EnviaRegistroDoLote("FUNCIONA", r, codigo))
      break;
  }
  TerminaGrupoPorRegistro("FUNCIONA", cbS2200);
}

// One S-2300 per worker without bond still to send, whose category is not one of those the
// event does not take; a worker paid more than once in the month is sent once.
void TControlador::LoteAutonomos() {
  if (!c_Lote_2300.Checked)
    return;
  GruposDoLote.push_back("c_Lote_2300");
  AdicionaAguarde(" ");
  const TCaixaDoGrupo marcada(cbS2300);
  rdgGrupo.ItemIndex = 1;
  const DbfRowSet pagamentos = DbfRowSet::Read(DM.Tabela("FOAUTONO"));
  const DbfRowSet cadastro = DbfRowSet::Read(DM.Tabela("FOCADAUT"));
  std::set<std::string> enviados;
  for (const DbfRecord& pg : pagamentos.rows()) {
    const std::optional<DbfRecord> a = Localiza(cadastro, "CODCAD_AUT", Texto(pg, "CODAUT_AUT"));
    if (!a || Checa_Categoria_TSV(Texto(*a, "CODCATEG")))
      continue;
    const std::string codigo = Texto(*a, "CODCAD_AUT");
    // Receipted already: only a new term goes.
    if (!NaoEnviado(*a) && !OutroEventoDoRegistro(61, codigo, ChaveDoTermoDe(*a)))
      continue;
    if (!enviados.insert(codigo).second)
      continue;
    if (!EnviaRegistroDoLote("FOCADAUT", *a, codigo))
      break;
  }
  TerminaGrupoPorRegistro("FOCADAUT", cbS2300);
}

// One S-2230 per leave still to send. A leave that names a health professional needs that
// professional in ES_PROFS; one that names none needs none.
void TControlador::LoteAfastamentos() {
  if (!c_Lote_2230.Checked)
    return;
  GruposDoLote.push_back("c_Lote_2230");
  AdicionaAguarde(" ");
  const TCaixaDoGrupo marcada(cbS2230);
  rdgGrupo.ItemIndex = 1;
  const DbfRowSet afastamentos = DbfRowSet::Read(DM.Tabela("FUNAFA"));
  const DbfRowSet profissionais = DbfRowSet::Read(DM.Tabela("ES_PROFS"));
  const bool porNoReg = !profissionais.empty()
                            ? profissionais.rows().front().layout().FieldIndex("NO_REG").has_value()
                            : false;
  for (const DbfRecord& a : afastamentos.rows()) {
    const std::string prof =
        a.layout().FieldIndex("COD_PROFS") ? Texto(a, "COD_PROFS") : std::string();
    const bool semProfissional = prof.empty() || platform::StrToIntDef(prof, -1) == 0;
    if (!semProfissional && !Localiza(profissionais, porNoReg ? "NO_REG" : "COD_PROFS", prof)) {
      Contexto.Validacoes.AdicionaValidacao("Profissioal Saude não econtrado", "",
                                            prof + " AFastamento:" + Texto(a, "CODIGO_AFA"));
      continue;
    }
    // Installations without the column hold no leave back.
    const std::string st = a.layout().FieldIndex("ST_ES") ? Texto(a, "ST_ES") : "S";
    if (st != "S")
      continue;
    // A leave whose start is at eSocial sends its end, alone, once. A start recorded by an
    // earlier version may have held its end: that leave's end goes from its own window.
    FSoFimDoAfastamento = false;
    if (!NaoEnviado(a)) {
      const TEventoAfastamento ev = EventoDoAfastamento(64, Texto(a, "CODIGO_AFA"), a, false);
      if (!ev.soFim || ev.historico || ev.inicioLegado)
        continue;
      FSoFimDoAfastamento = true;
    }
    const bool segue = EnviaRegistroDoLote("FUNAFA", a, Texto(a, "CODIGO_AFA"));
    FSoFimDoAfastamento = false;
    if (!segue)
      break;
  }
  TerminaGrupoPorRegistro("FUNAFA", cbS2230);
}

// Remuneration or payments: the CPFs of the payroll month, batch after batch from the CPF
// where the last one stopped.
void TControlador::LoteFolha(TCheckBox& caixa, const char* nome, bool pagamentos) {
  if (!CaixaDoLote(nome).Checked)
    return;
  GruposDoLote.push_back(nome);
  const TCaixaDoGrupo marcada(caixa);
  rdgGrupo.ItemIndex = 2;
  TCpfsDoMes& cpfs = Despachante.CpfsDoMes[pagamentos ? "ES1210" : "ES1200"];
  cpfs.Grupos = pagamentos ? DM.ADSq_ES1210CPFMes(edt_MES_FOLHA.Text, "1")
                           : DM.ADSq_ES1200CPFMes(edt_MES_FOLHA.Text, "1");
  cpfs.Posicao = 0;
  if (cpfs.Grupos.empty())
    AdicionaAguarde("Sem Movimento de Funcionários ou TSV");
  if (pagamentos)
    NomeiaPagamentosDoAno();
  while (cpfs.Posicao < cpfs.Grupos.size()) {
    EnviaDoLote();
    NotaPostagemDaFolha();
    if (LoteParado() || Interrompido())
      break;
    ++cpfs.Posicao;
  }
  if (!Interrompido())
    ConsultaProtocolosPendentes(true);
}

// A payment kept under the year goes in no month's S-1210: each one of the run's year is named
// with what to write for it to go, never left out in silence.
void TControlador::NomeiaPagamentosDoAno() {
  const std::string mes = PeriodoPostado(edt_MES_FOLHA.Text);
  const int ano = AnoDoPeriodo(mes);
  if (ano == 0)
    return;
  const DbfRowSet linhas = DbfRowSet::Read(DM.Tabela("ES1210"));
  for (const DbfRecord& r : linhas.rows()) {
    const std::string periodo = Texto(r, "PERAPUR");
    const bool doAno = !PeriodoAnual(periodo).empty() || Texto(r, "INDAPUR") == "2";
    if (!doAno || AnoDoPeriodo(periodo) != ano)
      continue;
    AdicionaAguarde(
        "Não enviado no S-1210 de " + mes + ", do trabalhador " + Texto(r, "CODTRAB") + ": " +
        ComoEscreverPagamentoDo13(Texto(r, "NO_REG"), std::to_string(ano), Texto(r, "DT_PGTO")));
  }
}
