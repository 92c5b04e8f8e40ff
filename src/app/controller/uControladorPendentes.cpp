// Events sent and not answered: before a run sends anything, the batches kept by an earlier
// send are recorded, a batch posted without a known outcome may go again exactly as it was,
// and every pending protocol is queried; while one stays unanswered nothing is sent, so no
// event reaches the government twice.

#include "app/common/eFuncoeseSocial.h"
#include "app/controller/uControlador.h"
#include "app/controller/uPortaOperador.h"
#include "app/controller/uRelogio.h"
#include "esocial/transmission/ZEVeeSocialWebServices.h"
#include "platform/FormatSettings.h"
#include "platform/Utf8.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <utility>

namespace {

constexpr const char* kMensagemErro = "Situação Atípica encontrado no Sistema\r\r\r";
// A message box names this many records; the wait window all of them.
constexpr std::size_t kRegistrosNaMensagem = 15;
constexpr const char* kLoteSemResposta =
    "Lote guardado, enviado sem resposta do eSocial (pode ter sido recebido):";
constexpr const char* kInicioRetencao = "Envios suspensos: use ";
constexpr const char* kFimRetencao = " | ";
// Seconds the query before a send spends waiting for answers, over all its protocols.
constexpr int kSegundosConsultaPrevia = 40;
// The folder under "Logsxml" of the posts that got no protocol.
constexpr const char* kPastaSemProtocolo = "sem-protocolo";

std::string Registro(const std::string& evento, const std::string& tipo,
                     const std::string& registro, const std::string& periodo) {
  return evento + " " + TipoEChave(tipo, registro, periodo);
}

std::string QuandoEnviado(const TLoteGuardado& lote) {
  return platform::IsZeroDate(lote.envio)
             ? std::string()
             : " em " + platform::FormatDateTime("dd/mm/yyyy hh:nn:ss", lote.envio);
}

std::string ListaRegistros(const std::vector<TvtEnvio>& linhas) {
  std::string registros;
  for (std::size_t i = 0; i < linhas.size() && i < kRegistrosNaMensagem; ++i)
    registros += "   " +
                 Registro(linhas[i].EVENTO, linhas[i].TIPO, linhas[i].REGISTRO, linhas[i].PERAPUR) +
                 "\r";
  if (linhas.size() > kRegistrosNaMensagem)
    registros += "   ... e mais " + std::to_string(linhas.size() - kRegistrosNaMensagem) + "\r";
  return registros;
}

// Whether the service answers an event it already holds with its first receipt or with an
// error is not known: the question says what follows in either case.
std::string PerguntaReenvio(const TLoteGuardado& lote) {
  return "O lote enviado" + QuandoEnviado(lote) + " com " + std::to_string(lote.linhas.size()) +
         " evento(s) ficou sem resposta do eSocial e pode ter sido recebido:\r" +
         ListaRegistros(lote.linhas) +
         "\rDeseja reenviá-lo agora, exatamente igual (os mesmos eventos, com os mesmos "
         "identificadores)?\r"
         "- Se o eSocial devolver o recibo de cada evento, o envio fica resolvido.\r"
         "- Se responder a algum evento com erro, esse evento pode já estar no eSocial pelo "
         "primeiro envio: ele fica retido até que você confira no portal do eSocial e o libere "
         "no botão de consulta.\r\r"
         "Sim: reenviar o mesmo lote.\r"
         "Não: o lote fica guardado e nenhum evento é enviado.";
}

// The three answers, as the buttons name them, and when each is the one to give.
constexpr const char* kTresRespostas =
    "\rAntes de responder, confira no portal do eSocial (consulta de eventos enviados) se esses "
    "eventos chegaram.\r\r"
    "\"Chegaram\": o portal mostra os eventos com recibo. Você informa o recibo de cada registro, "
    "como o portal mostra; eles ficam gravados como enviados e não são enviados de novo. Um "
    "registro deixado sem recibo continua aguardando.\r"
    "\"Não chegaram\": o portal não mostra os eventos. Os registros são liberados e enviados de "
    "novo no próximo envio.\r"
    "\"Continuar aguardando\": nada é gravado e os envios continuam suspensos (por exemplo, "
    "enquanto não puder conferir no portal).";

// An intact kept batch may still go again exactly as signed, which settles it without the
// portal: the question points back to it.
constexpr const char* kVoltaAoReenvio =
    "\r\rSe não puder conferir no portal, o mais seguro é reenviar o lote exatamente igual: "
    "responda \"Continuar aguardando\" e pressione o botão de consulta de novo, que oferece o "
    "reenvio primeiro.";

std::string MotivoGuardado(const TLoteGuardado& lote) {
  return lote.defeito.empty() ? "lote sem resposta do eSocial"
                              : "lote guardado danificado (" + lote.defeito + ")";
}

std::string PerguntaLoteIlegivel(const TLoteGuardado& lote) {
  const platform::TDateTime escrito = TDMeSocial::DataDoArquivoLote(lote.arquivo);
  return "O lote guardado no arquivo " + lote.arquivo +
         (platform::IsZeroDate(escrito)
              ? std::string()
              : ", gravado em " + platform::FormatDateTime("dd/mm/yyyy hh:nn:ss", escrito) + ",") +
         " não pode ser lido nem reenviado" +
         (lote.defeito.empty() ? std::string() : " (" + lote.defeito + ")") +
         ": o programa não sabe que registros ele contém, e ele retém os envios.\r\r"
         "Confira no portal do eSocial o que foi enviado nessa data antes de responder.\r\r"
         "Sim: apagar o arquivo. Nada dele é gravado no histórico nem enviado, e os envios "
         "voltam a ser feitos. Um registro que estava nele e ainda não tem recibo no histórico "
         "será gerado e enviado de novo quando for selecionado, mesmo que tenha chegado ao "
         "eSocial: antes de enviar, confira no portal os eventos dessa data.\r"
         "Não: o arquivo fica guardado e nenhum evento é enviado.";
}

std::string PerguntaLiberacaoGuardado(const TLoteGuardado& lote,
                                      const std::vector<TvtEnvio>& linhas) {
  const bool danificado = !lote.defeito.empty();
  return (danificado
              ? "O lote guardado no arquivo " + lote.arquivo + ", danificado (" + lote.defeito +
                    "), foi enviado" + QuandoEnviado(lote) +
                    " e não pode ser reenviado. Seus registros ainda sem resposta (" +
                    std::to_string(linhas.size()) + "):\r"
              : "O lote guardado" + QuandoEnviado(lote) + " com " + std::to_string(linhas.size()) +
                    " evento(s) continua sem resposta do eSocial:\r") +
         ListaRegistros(linhas) + kTresRespostas + (danificado ? "" : kVoltaAoReenvio);
}

constexpr const char* kAindaEmProcessamento =
    " (o eSocial ainda está processando o lote: consulte de novo mais tarde)";

// The heading of a protocol, or of a kept batch (each file on its own), or of the records that
// wait for the operator.
std::string Cabecalho(const TPendente& p, bool emProcessamento) {
  if (p.aguardaOperador)
    return "Recibo dado pelo eSocial a outro registro: aguarda a sua resposta no botão de "
           "consulta, depois de conferido no portal";
  if (!p.protocolo.empty())
    return "Protocolo:" + p.protocolo + (emProcessamento ? kAindaEmProcessamento : "");
  if (!p.defeito.empty())
    return "Lote guardado danificado (" + p.defeito + "): " + p.arquivo;
  return kLoteSemResposta;
}

bool MesmoGrupo(const TPendente& a, const TPendente& b) {
  if (a.aguardaOperador || b.aguardaOperador)
    return a.aguardaOperador == b.aguardaOperador;
  return a.protocolo == b.protocolo && (!a.protocolo.empty() || a.arquivo == b.arquivo);
}

} // namespace

std::vector<std::string>
TControlador::LinhasPendentes(const std::vector<TPendente>& pendentes) const {
  std::vector<std::string> linhas;
  const TPendente* grupo = nullptr;
  for (const TPendente& p : pendentes) {
    if (!grupo || !MesmoGrupo(p, *grupo)) {
      grupo = &p;
      linhas.push_back(Cabecalho(p, EmProcessamento(p.protocolo)));
    }
    if (!p.evento.empty() || !p.registro.empty())
      linhas.push_back("   Registro:" + Registro(p.evento, p.tipo, p.registro, p.perapur));
  }
  return linhas;
}

// The button that settles a wait in the mode the window is in: the batch window's, or the
// query beside the protocol field where that tab is hidden. A batch still being processed
// only needs time: nothing is offered for release then.
std::string TControlador::ComoResolver(bool soEmProcessamento) const {
  const std::string botao =
      PagCont_Eventos[peLoteTabelas].TabVisible
          ? "\"Consulta Protocolo Lote\" na aba \"Envio Lote/Tabelas\""
          : "\"Consulta Protocolo\" (no quadro \"Dados Adicionais\", ao lado do protocolo)";
  if (soEmProcessamento)
    return "O eSocial recebeu e ainda está processando: basta esperar. Consulte de novo mais "
           "tarde, pressionando " +
           botao + "; os envios voltam assim que a resposta for gravada.";
  return "Para resolver, pressione " + botao +
         ": ele consulta cada protocolo, oferece reenviar um lote guardado e, quando o eSocial "
         "não puder responder, liberar os registros depois de conferidos no portal do eSocial.";
}

// What waits, one protocol or kept batch after the other with its records (as many as a box
// holds), and the button that settles it.
std::string TControlador::MensagemPendentes(const std::vector<TPendente>& pendentes,
                                            const std::string& introducao) const {
  std::string texto = "Favor Consulta Retorno \r\r" + introducao;
  const TPendente* grupo = nullptr;
  std::size_t registros = 0;
  bool soEmProcessamento = !pendentes.empty();
  for (const TPendente& p : pendentes) {
    const bool emProcessamento = EmProcessamento(p.protocolo);
    soEmProcessamento = soEmProcessamento && emProcessamento;
    if (!grupo || !MesmoGrupo(p, *grupo)) {
      if (grupo)
        texto += "\r";
      grupo = &p;
      texto += Cabecalho(p, emProcessamento) + "\r";
    }
    if ((!p.evento.empty() || !p.registro.empty()) && ++registros <= kRegistrosNaMensagem)
      texto += "Registro:" + p.evento + "\r" + TipoEChave(p.tipo, p.registro, p.perapur) + "\r";
  }
  if (registros > kRegistrosNaMensagem)
    texto += "... e mais " + std::to_string(registros - kRegistrosNaMensagem) + " registro(s)\r";
  return texto + "\r" + ComoResolver(soEmProcessamento);
}

void TControlador::AvisaPendentes(const std::vector<TPendente>& pendentes,
                                  const std::string& erro) {
  AdicionaAguarde("");
  AdicionaAguarde("Há eventos enviados ao eSocial ainda sem resposta; nada é enviado antes que "
                  "sejam resolvidos:");
  for (const std::string& l : LinhasPendentes(pendentes))
    AdicionaAguarde(l);
  // A stop the operator asked for is no warning: the wait window says what waits.
  if (Interrompido())
    return;
  Porta.Mensagem(MensagemPendentes(
      pendentes, (erro.empty() ? std::string() : erro + "\r\r") +
                     "Há eventos enviados ao eSocial ainda sem resposta. Nenhum evento será "
                     "enviado antes que sejam resolvidos.\r\r"));
}

void TControlador::NomeiaPendentes() {
  std::vector<TPendente> pendentes;
  try {
    pendentes = DM.Pendentes();
  } catch (const std::exception&) {
    return; // the run's own error says what failed
  }
  if (pendentes.empty())
    return;
  std::vector<std::string> protocolos, doOperador;
  std::set<std::string> vistos;
  for (const TPendente& p : pendentes)
    if (p.aguardaOperador)
      doOperador.push_back("   Registro:" + Registro(p.evento, p.tipo, p.registro, p.perapur));
    else if (vistos.insert(p.protocolo).second)
      protocolos.push_back(p.protocolo.empty() ? "(lote sem resposta do eSocial)" : p.protocolo);
  if (!protocolos.empty())
    AdicionaAguarde("Protocolos sem resposta, consultados antes do próximo envio:");
  for (const std::string& p : protocolos)
    AdicionaAguarde("   " + p);
  // Nothing more comes from the service for these: the operator answers, after the portal.
  if (!doOperador.empty())
    AdicionaAguarde("Registros cujo recibo o eSocial deu a outro registro: aguardam a sua "
                    "resposta, no botão de consulta, depois de conferidos no portal:");
  for (const std::string& r : doOperador)
    AdicionaAguarde(r);
  // Held as the start-up holds them: a restart would find the same. The individual mode's
  // record, once posted, is prepared again at its next call.
  RetemEnvios(pendentes, !(bEvento_Individual && (eEnvioueSocial || FEnvioIncerto)));
}

void TControlador::RetemEnvios(const std::vector<TPendente>& pendentes, bool gerar) {
  FPendentesInicio = pendentes;
  for (const TPendente& p : pendentes)
    if (!p.protocolo.empty()) {
      edProtocolo.Text = p.protocolo;
      break;
    }
  if (!FEnviosRetidos) {
    FGerarAntesDaPendencia = gerar;
    FLoteAntesDaPendencia = Bnt_Lote_Tabelas.Enabled;
    FEnviosRetidos = true;
  }
  bConsultaProtocoloPendente = true;
  btnGerar.Enabled = false;
  Bnt_Lote_Tabelas.Enabled = false;
  MostraRetencao();
}

void TControlador::AnotaProcessamento(const std::string& protocolo, int cdResposta) {
  if (cdResposta == 101)
    FEmProcessamento.insert(platform::Trim(protocolo));
  else if (cdResposta != 0)
    FEmProcessamento.erase(platform::Trim(protocolo));
}

bool TControlador::EmProcessamento(const std::string& protocolo) const {
  return !protocolo.empty() && FEmProcessamento.count(platform::Trim(protocolo)) > 0;
}

void TControlador::LiberaSeRespondidos() {
  if (!bConsultaProtocoloPendente)
    return;
  try {
    if (!DM.Pendentes().empty())
      return;
  } catch (const std::exception&) {
    return;
  }
  bConsultaProtocoloPendente = false;
  FEnviosRetidos = false;
  FPendentesInicio.clear();
  btnGerar.Enabled = FGerarAntesDaPendencia;
  Bnt_Lote_Tabelas.Enabled = FLoteAntesDaPendencia;
  MostraRetencao();
}

// While the start-up holds the send buttons, the status bar's widest panel says why and what
// settles it, ahead of the company's name.
void TControlador::MostraRetencao() {
  std::string& painel = StatusBar1[1];
  if (const std::size_t fim = painel.find(kFimRetencao);
      painel.starts_with(kInicioRetencao) && fim != std::string::npos)
    painel.erase(0, fim + std::strlen(kFimRetencao));
  if (bConsultaProtocoloPendente)
    painel = kInicioRetencao +
             std::string(PagCont_Eventos[peLoteTabelas].TabVisible ? "\"Consulta Protocolo Lote\""
                                                                   : "\"Consulta Protocolo\"") +
             kFimRetencao + painel;
}

void TControlador::MostraDevidosNaBarra(const std::vector<TControleDevido>& devidos) {
  if (!JanelaDeUmRegistro())
    return;
  std::string& painel = StatusBar1[1];
  if (const std::size_t antes = painel.find(FDevidosNaBarra);
      !FDevidosNaBarra.empty() && antes != std::string::npos)
    painel.erase(antes, FDevidosNaBarra.size());
  FDevidosNaBarra.clear();
  for (const TControleDevido& d : devidos)
    FDevidosNaBarra += (FDevidosNaBarra.empty() ? "" : ", ") + d.evento + " de " + d.perapur;
  if (FDevidosNaBarra.empty())
    return;
  FDevidosNaBarra +=
      std::string(devidos.size() > 1 ? " devidos" : " devido") + " ao eSocial" + kFimRetencao;
  // After the hold, which MostraRetencao keeps first.
  const std::size_t fim = painel.find(kFimRetencao);
  painel.insert(painel.starts_with(kInicioRetencao) && fim != std::string::npos
                    ? fim + std::strlen(kFimRetencao)
                    : 0,
                FDevidosNaBarra);
}

// The same signed batch goes again under the same identifiers. The service may answer an event
// it already holds with its first receipt or with an error: the protocol is marked as a
// re-send before its rows are recorded, so that such an error holds the event instead of
// freeing it to be built again. Until an answer with a protocol comes, the batch stays kept: a
// failed or refused second post says nothing of the first.
bool TControlador::ReenviaLoteGuardado(const TLoteGuardado& lote) {
  AdicionaAguarde("Reenviando o lote guardado" + QuandoEnviado(lote));
  // A month opened or closed is named however its event goes.
  std::vector<TControlePostado> controles;
  for (const TvtEnvio& l : lote.linhas)
    if (ControleDePeriodo(platform::Trim(l.EVENTO))) {
      controles.push_back({platform::Trim(l.EVENTO), ChaveDoPeriodo(l.PERAPUR), ""});
      AdicionaAguarde("Reenviando o " + controles.back().evento + " de " +
                      controles.back().periodo + ".");
    }
  DM.LimpaVt_Envio();
  DM.vt_esENVIO() = lote.linhas;
  std::string erro;
  try {
    ZEVeeSocial1.ReenviarLote(lote.xmlLote);
  } catch (const std::exception& e) {
    erro = e.what();
  }
  TRetEnvioLote& ret = ZEVeeSocial1.WebServices().EnvioLote().RetEnvioLote();
  if (ret.DadosRecLote().Protocolo.empty()) {
    DM.LimpaVt_Envio();
    if (erro.empty() && ret.Status().cdResposta == 0)
      erro = "Reenvio sem resposta válida do eSocial: o lote pode ter sido recebido.";
    else if (erro.empty())
      erro = "Reenvio recusado pelo eSocial: " + std::to_string(ret.Status().cdResposta) + " " +
             ret.Status().descResposta;
    AdicionaAguarde(erro);
    AdicionaAguarde("O lote continua guardado.");
    Porta.Mensagem(erro + "\r\rO lote continua guardado, e nenhum evento é enviado antes que ele "
                          "seja conferido.");
    return false;
  }
  try {
    DM.MarcaReenvio(ret.DadosRecLote().Protocolo);
  } catch (const std::exception& e) {
    DM.LimpaVt_Envio();
    const std::string texto = "O reenvio foi recebido com o protocolo " +
                              ret.DadosRecLote().Protocolo + ", mas não pôde ser anotado (" +
                              e.what() + "). O lote continua guardado.";
    AdicionaAguarde(texto);
    Porta.Mensagem(texto);
    return false;
  }
  FLoteGuardado = lote.arquivo;
  for (TControlePostado& c : controles) {
    c.protocolo = ret.DadosRecLote().Protocolo;
    FControlesPostados.push_back(std::move(c));
  }
  RegistraRetornoEnvio();
  DM.LimpaVt_Envio();
  return true;
}

bool TControlador::TemLoteSemResposta() {
  try {
    for (const TLoteGuardado& lote : DM.LotesGuardados())
      if (!lote.outraEmpresa && lote.copiaDe.empty() &&
          (lote.protocolo.empty() || !lote.defeito.empty()))
        return true;
  } catch (const std::exception&) {
    return true; // an unreadable kept batch holds its records too
  }
  return false;
}

// The wrap-up's line for a run that sent nothing, or whose last post got no answer.
std::string TControlador::LinhaNaoEnviado() const {
  if (check_Somente_Validar.Checked)
    return "Simulação sem enviar selecionado.";
  return FEnvioIncerto ? "Enviado sem resposta do eSocial: o lote fica guardado."
                       : "Não enviado, favor verificar o motivo";
}

std::string TControlador::RegistrosNaoGerados() const {
  const int n = Contexto.Validacoes.RegistrosDeFora();
  if (n == 0)
    return "";
  return n == 1 ? "1 registro não pôde ser gerado e ficou de fora do envio (veja as Validações)"
                : std::to_string(n) +
                      " registros não puderam ser gerados e ficaram de fora do envio (veja as "
                      "Validações)";
}

// A kept batch that cannot go again (damaged, or kept without its signed batch) is only offered
// for release. Before a send, "Não" ends the questions; from a query button each kept batch
// not sent again is offered for release after it.
bool TControlador::OfereceReenvio(bool liberar) {
  LigaAvisos();
  try {
    DM.GravaLotesPendentes();
  } catch (const std::exception& e) {
    Porta.Mensagem(kMensagemErro + std::string(e.what()));
    return false;
  }
  for (const TLoteGuardado& lote : DM.LotesGuardados()) {
    // Another company's file is left to it; a copy goes with the batch it copies.
    if (lote.outraEmpresa || !lote.copiaDe.empty() ||
        (!lote.protocolo.empty() && lote.defeito.empty()))
      continue;
    // Once some of its records were confirmed from the portal, the batch is not posted again.
    const bool reenviavel =
        lote.Reenviavel() && DM.LinhasSemResposta(lote).size() == lote.linhas.size();
    if (reenviavel && Porta.Confirma(PerguntaReenvio(lote)) && ReenviaLoteGuardado(lote))
      continue;
    if (!liberar) {
      if (reenviavel)
        break;
      continue;
    }
    if (!OfereceLiberacaoGuardado(lote))
      return false;
  }
  return true;
}

std::string TControlador::DescricaoLiberacao(const std::string& motivo) {
  return "Liberado pelo operador em " +
         platform::FormatDateTime("dd/mm/yyyy hh:nn", Relogio.Agora()) + ": " + motivo;
}

std::string TControlador::DescricaoConfirmacao(const std::string& motivo) {
  return "Confirmado pelo operador no portal do eSocial em " +
         platform::FormatDateTime("dd/mm/yyyy hh:nn", Relogio.Agora()) + ": " + motivo;
}

// What a release answer wrote, on "Consulta Status" and in the wait window.
void TControlador::AnotaLiberacao(const std::string& linha) {
  mmoStatus.Add(linha);
  AdicionaAguarde(linha);
}

// The receipts window until the operator gives a list the checks take, or cancels: a refused
// list is named in a message and nothing is written. False when cancelled.
bool TControlador::PedeRecibos(TPedidoRecibos& pedido) {
  pedido.recibos.resize(pedido.registros.size());
  std::vector<std::string> nomes;
  for (const TRegistroRecibo& r : pedido.registros)
    nomes.push_back(Registro(r.evento, r.tipo, r.registro, r.periodo));
  for (;;) {
    if (!Porta.InformaRecibos(pedido))
      return false;
    pedido.recibos.resize(pedido.registros.size());
    std::string erro;
    try {
      erro = DM.DefeitoDosRecibosInformados(pedido.recibos, nomes);
    } catch (const std::exception& e) {
      erro = kMensagemErro + std::string(e.what());
    }
    if (erro.empty() && std::all_of(pedido.recibos.begin(), pedido.recibos.end(),
                                    [](const std::string& r) { return EstaEmBranco(r); }))
      erro = "Nenhum recibo foi informado.";
    if (erro.empty())
      return true;
    Porta.Mensagem(erro + "\r\rNada foi gravado. Corrija a lista, ou cancele para continuar "
                          "aguardando.");
  }
}

namespace {

// A release stopped part-way: how many of its `registros` rows the history shows released now
// (`lidas`, or why that could not be read), and what stays held.
std::string LiberadosAteAFalha(std::size_t registros, const std::function<std::size_t()>& lidas) {
  std::size_t gravadas = 0;
  try {
    gravadas = lidas();
  } catch (const std::exception& e) {
    return "Não foi possível conferir o que chegou ao histórico (" + std::string(e.what()) +
           "): confira as linhas liberadas (" + TDMeSocial::kCodigoLiberado +
           ") no histórico; o que não foi gravado continua retido.";
  }
  if (gravadas == 0)
    return "Nada foi gravado no histórico: os registros continuam retidos, e a liberação pode "
           "ser feita de novo.";
  return std::to_string(gravadas) + " de " + std::to_string(registros) +
         " registro(s) foram gravados no histórico como liberados (" + TDMeSocial::kCodigoLiberado +
         "), e podem ser enviados de novo" +
         (gravadas < registros ? "; os outros continuam retidos, e a liberação pode ser feita "
                                 "de novo."
                               : "; só o arquivo do lote guardado não foi apagado, e ele é dado "
                                 "por resolvido na próxima conferência, sem nada enviar.");
}

} // namespace

// False when the release could not be written (the operator is told; the batch stays kept).
bool TControlador::OfereceLiberacaoGuardado(const TLoteGuardado& lote) {
  const std::string quando = "Lote guardado" + QuandoEnviado(lote);
  if (lote.linhas.empty())
    return OfereceApagarLoteIlegivel(lote);
  const std::vector<TvtEnvio> linhas = DM.LinhasSemResposta(lote);
  TRespostaLiberacao resposta = TRespostaLiberacao::NaoChegaram;
  if (!linhas.empty())
    resposta = Porta.PerguntaLiberacao(PerguntaLiberacaoGuardado(lote, linhas));
  if (resposta == TRespostaLiberacao::Chegaram)
    return ConfirmaLoteGuardado(lote, linhas);
  if (resposta == TRespostaLiberacao::Aguardar) {
    AnotaLiberacao(quando + " mantido: nada foi gravado e os envios continuam suspensos.");
    return true;
  }
  try {
    DM.LiberaLoteGuardado(lote, DescricaoLiberacao(MotivoGuardado(lote)));
  } catch (const std::exception& e) {
    Porta.Mensagem(
        kMensagemErro + std::string(e.what()) + "\r\r" + LiberadosAteAFalha(linhas.size(), [&] {
          return linhas.size() - std::min(linhas.size(), DM.LinhasSemResposta(lote).size());
        }));
    AnotaControlesDevidos(true);
    return false;
  }
  AnotaLiberados(quando, linhas.size(), "; o arquivo foi apagado");
  return true;
}

bool TControlador::OfereceApagarLoteIlegivel(const TLoteGuardado& lote) {
  if (!Porta.Confirma(PerguntaLoteIlegivel(lote))) {
    AnotaLiberacao("Lote guardado " + lote.arquivo +
                   " mantido: nada foi gravado e os envios continuam suspensos.");
    return true;
  }
  try {
    DM.LiberaLoteGuardado(lote,
                          DescricaoLiberacao("lote guardado danificado (" + lote.defeito + ")"));
  } catch (const std::exception& e) {
    Porta.Mensagem(kMensagemErro + std::string(e.what()) +
                   "\r\rO lote continua guardado; a liberação pode ser feita de novo.");
    return false;
  }
  AnotaLiberacao("Lote guardado " + lote.arquivo +
                 " apagado pelo operador: nada dele foi gravado no histórico.");
  return true;
}

bool TControlador::ConfirmaLoteGuardado(const TLoteGuardado& lote,
                                        const std::vector<TvtEnvio>& linhas) {
  TPedidoRecibos pedido;
  pedido.titulo = "Lote guardado" + QuandoEnviado(lote) +
                  (lote.defeito.empty() ? std::string() : " (" + lote.arquivo + ")");
  for (const TvtEnvio& l : linhas)
    pedido.registros.push_back({l.EVENTO, l.TIPO, l.REGISTRO, platform::Trim(l.NR_ID), l.PERAPUR});
  if (!PedeRecibos(pedido)) {
    AnotaLiberacao("Lote guardado" + QuandoEnviado(lote) +
                   " mantido: nenhum recibo informado, nada foi gravado.");
    return true;
  }
  // The window lists the lines still waiting; the batch's own order is what is written.
  std::vector<std::string> recibos(lote.linhas.size());
  for (std::size_t i = 0, j = 0; i < lote.linhas.size() && j < linhas.size(); ++i)
    if (lote.linhas[i].NR_ID == linhas[j].NR_ID && lote.linhas[i].REGISTRO == linhas[j].REGISTRO)
      recibos[i] = platform::Trim(pedido.recibos[j++]);
  int gravadas = 0;
  try {
    gravadas = DM.ConfirmaLoteGuardado(lote, recibos, DescricaoConfirmacao(MotivoGuardado(lote)));
  } catch (const std::exception& e) {
    Porta.Mensagem(kMensagemErro + std::string(e.what()) +
                   "\r\rO que não foi gravado continua aguardando; os recibos podem ser "
                   "informados de novo.");
    return false;
  }
  AnotaLinhaConfirmacao("Lote guardado" + QuandoEnviado(lote), gravadas, linhas.size());
  return true;
}

void TControlador::AnotaLinhaConfirmacao(const std::string& oque, int gravadas,
                                         std::size_t registros) {
  const std::size_t faltam = registros > static_cast<std::size_t>(gravadas)
                                 ? registros - static_cast<std::size_t>(gravadas)
                                 : 0;
  AnotaLiberacao(oque + ": " + std::to_string(gravadas) +
                 " registro(s) gravado(s) com o recibo informado pelo operador (" +
                 TDMeSocial::kCodigoConfirmado + "), como enviados" +
                 (faltam ? "; " + std::to_string(faltam) + " continua(m) aguardando." : "."));
}

// The protocol's records the portal shows: the operator gives each one's receipt.
bool TControlador::ConfirmaProtocolo(const std::string& protocolo,
                                     const std::vector<platform::DbfRecord>& linhas,
                                     const std::string& quando, const std::string& motivo,
                                     const std::string& oque) {
  std::set<int> codigos;
  for (const platform::DbfRecord& r : linhas)
    codigos.insert(platform::StrToIntDef(platform::Trim(r.GetText("COD_REG")), 0));
  std::map<int, std::string> ids;
  try {
    ids = DM.IdsDasLinhas(codigos);
  } catch (const std::exception&) {
    // The window shows the records without their identifiers.
  }
  TPedidoRecibos pedido;
  pedido.titulo = oque + quando;
  std::vector<int> codigoDoRegistro;
  for (const platform::DbfRecord& r : linhas) {
    const int cod = platform::StrToIntDef(platform::Trim(r.GetText("COD_REG")), 0);
    codigoDoRegistro.push_back(cod);
    pedido.registros.push_back(
        {platform::Trim(r.GetText("EVENTO")), platform::Trim(r.GetText("TIPO")),
         platform::Trim(r.GetText("REGISTRO")), ids.count(cod) ? ids[cod] : std::string(),
         platform::Trim(r.GetText("PERAPUR"))});
  }
  if (!PedeRecibos(pedido)) {
    AnotaLiberacao(oque + " mantido: nenhum recibo informado, nada foi gravado.");
    return true;
  }
  std::map<int, std::string> recibos;
  for (std::size_t i = 0; i < codigoDoRegistro.size(); ++i)
    if (!EstaEmBranco(pedido.recibos[i]))
      recibos[codigoDoRegistro[i]] = platform::Trim(pedido.recibos[i]);
  int gravadas = 0;
  try {
    gravadas = DM.ConfirmaRecibosDoProtocolo(protocolo, recibos, DescricaoConfirmacao(motivo));
  } catch (const std::exception& e) {
    Porta.Mensagem(kMensagemErro + std::string(e.what()) +
                   "\r\rO que não foi gravado continua aguardando; os recibos podem ser "
                   "informados de novo.");
    return false;
  }
  AnotaLinhaConfirmacao(oque, gravadas, linhas.size());
  return true;
}

// The protocol's rows `toma` takes, into `linhas`; false, the operator told why, when they
// cannot be read.
bool TControlador::LinhasAOferecer(const std::string& protocolo,
                                   std::vector<platform::DbfRecord>& linhas,
                                   const std::function<bool(const platform::DbfRecord&)>& toma) {
  try {
    const platform::DbfRowSet doProtocolo = DM.adsq_Consulta_Protocolo_Auxiliar(protocolo);
    for (const platform::DbfRecord& r : doProtocolo.rows())
      if (toma(r))
        linhas.push_back(r);
  } catch (const std::exception& e) {
    Porta.Mensagem(kMensagemErro + std::string(e.what()));
    return false;
  }
  return true;
}

// The protocols a query left without an answer to wait for: each is offered for release,
// naming its records and when they were sent.
void TControlador::OfereceLiberacoes() {
  const std::map<std::string, std::string> semResposta = std::exchange(FSemResposta, {});
  const auto respostasDoReenvio = std::exchange(FRespostasDoReenvio, {});
  std::vector<TPendente> doOperador;
  try {
    // Asked on its own words whatever its protocol's query said: nothing of the service
    // settles it.
    for (const TPendente& p : DM.Pendentes())
      if (p.aguardaOperador)
        doOperador.push_back(p);
  } catch (const std::exception& e) {
    Porta.Mensagem(kMensagemErro + std::string(e.what()));
    return;
  }
  // A receipt the operator gave that the service gave to another record: the row waits for the
  // operator alone, asked on its own, and answered as a protocol's rows are.
  for (const TPendente& p : doOperador) {
    std::vector<platform::DbfRecord> linhas;
    if (!LinhasAOferecer(p.protocolo, linhas, [&](const platform::DbfRecord& r) {
          return platform::StrToIntDef(platform::Trim(r.GetText("COD_REG")), 0) == p.codReg &&
                 TDMeSocial::TemCodigoDoPrograma(r, TDMeSocial::kCodigoAguardaOperador);
        }))
      return;
    if (linhas.empty())
      continue;
    const std::string nome = "Registro " + Registro(p.evento, p.tipo, p.registro, p.perapur);
    const std::string motivo = "recibo dado pelo eSocial a outro registro";
    AnotaLiberacao(nome +
                   " aguarda o operador: " + platform::Trim(linhas.front().GetText("DESCRICAO")));
    const TRespostaLiberacao resposta = Porta.PerguntaLiberacao(
        "O recibo que você informou para o registro " +
        Registro(p.evento, p.tipo, p.registro, p.perapur) +
        (p.protocolo.empty() ? std::string() : " (protocolo " + p.protocolo + ")") +
        " foi dado pelo eSocial a outro registro, e vale o que o eSocial respondeu:\r" +
        platform::Trim(linhas.front().GetText("DESCRICAO")) +
        "\rO registro ficou sem recibo e aguarda você; nada dele é enviado até que responda." +
        kTresRespostas);
    if (!AtendeResposta(resposta, nome, p.protocolo, linhas, "", motivo, {p.codReg}))
      return;
  }
  for (const auto& [protocolo, motivo] : semResposta) {
    std::vector<platform::DbfRecord> linhas;
    if (!LinhasAOferecer(protocolo, linhas, [](const platform::DbfRecord& r) {
          return TDMeSocial::SemResposta(r) &&
                 !TDMeSocial::TemCodigoDoPrograma(r, TDMeSocial::kCodigoAguardaOperador);
        }))
      return;
    if (linhas.empty())
      continue;
    // An occurrence may say the event is at eSocial already: the answer rests on it.
    std::map<int, std::string> ditoDoRegistro;
    if (const auto respostas = respostasDoReenvio.find(protocolo);
        respostas != respostasDoReenvio.end())
      ditoDoRegistro = RespostasDosRegistros(linhas, respostas->second);
    std::string registros;
    for (std::size_t i = 0; i < linhas.size() && i < kRegistrosNaMensagem; ++i) {
      const auto dito = ditoDoRegistro.find(static_cast<int>(linhas[i].GetInteger("COD_REG")));
      registros += "   " +
                   Registro(platform::Trim(linhas[i].GetText("EVENTO")),
                            platform::Trim(linhas[i].GetText("TIPO")),
                            platform::Trim(linhas[i].GetText("REGISTRO")),
                            platform::Trim(linhas[i].GetText("PERAPUR"))) +
                   (dito == ditoDoRegistro.end() ? "" : " - o eSocial respondeu: " + dito->second) +
                   "\r";
    }
    if (linhas.size() > kRegistrosNaMensagem)
      registros += "   ... e mais " + std::to_string(linhas.size() - kRegistrosNaMensagem) + "\r";
    const platform::TDateTime data = linhas.front().GetDate("DATA");
    const std::string quando = platform::IsZeroDate(data)
                                   ? std::string()
                                   : " enviado em " + platform::FormatDateTime("dd/mm/yyyy", data) +
                                         " " + platform::Trim(linhas.front().GetText("HORA"));
    const TRespostaLiberacao resposta = Porta.PerguntaLiberacao(
        "O protocolo " + protocolo + quando + " ficou sem resposta do eSocial: " + motivo +
        ".\rRegistros (" + std::to_string(linhas.size()) + "):\r" + registros + kTresRespostas);
    if (!AtendeResposta(resposta, "Protocolo " + protocolo, protocolo, linhas, quando, motivo))
      return;
  }
}

// The service answered each event by its identifier; the history knows the rows by their codes.
std::map<int, std::string>
TControlador::RespostasDosRegistros(const std::vector<platform::DbfRecord>& linhas,
                                    const std::map<std::string, std::string>& porId) {
  std::set<int> codigos;
  for (const platform::DbfRecord& r : linhas)
    codigos.insert(static_cast<int>(r.GetInteger("COD_REG")));
  std::map<int, std::string> dito;
  try {
    for (const auto& [codigo, id] : DM.IdsDasLinhas(codigos))
      if (const auto it = porId.find(platform::Trim(id)); it != porId.end())
        dito[codigo] = it->second;
  } catch (const std::exception&) {
    // The question goes without them: the protocol's line already says the error.
  }
  return dito;
}

bool TControlador::AtendeResposta(TRespostaLiberacao resposta, const std::string& nome,
                                  const std::string& protocolo,
                                  const std::vector<platform::DbfRecord>& linhas,
                                  const std::string& quando, const std::string& motivo,
                                  const std::set<int>& codigos) {
  if (resposta == TRespostaLiberacao::Aguardar) {
    AnotaLiberacao(nome + " mantido: nada foi gravado e os envios continuam suspensos.");
    return true;
  }
  if (resposta == TRespostaLiberacao::Chegaram)
    return ConfirmaProtocolo(protocolo, linhas, quando, motivo, nome);
  int gravadas = 0;
  try {
    gravadas = DM.GravaRetornoDoProtocolo(protocolo, TDMeSocial::kCodigoLiberado,
                                          DescricaoLiberacao(motivo), codigos);
  } catch (const std::exception& e) {
    Porta.Mensagem(
        kMensagemErro + std::string(e.what()) + "\r\r" + LiberadosAteAFalha(linhas.size(), [&] {
          std::set<int> codigos;
          for (const platform::DbfRecord& r : linhas)
            codigos.insert(static_cast<int>(r.GetInteger("COD_REG")));
          std::size_t liberadas = 0;
          const platform::DbfRowSet lidas = DM.adsq_Consulta_Protocolo_Auxiliar(protocolo);
          for (const platform::DbfRecord& r : lidas.rows())
            liberadas += codigos.count(static_cast<int>(r.GetInteger("COD_REG"))) &&
                         TDMeSocial::TemCodigoDoPrograma(r, TDMeSocial::kCodigoLiberado);
          return liberadas;
        }));
    AnotaControlesDevidos(true);
    return false;
  }
  AnotaLiberados(nome, gravadas);
  return true;
}

// The window opened for one record prepares it once: a record the hold found waiting was not
// prepared, and goes again at the next call; one it prepared goes from this window once nothing
// holds the sends.
std::string TControlador::LiberacaoNaJanela() {
  if (!JanelaDeUmRegistro())
    return "";
  if (!(FEnviosRetidos ? FGerarAntesDaPendencia : btnGerar.Enabled))
    return "; o registro desta janela vai de novo quando o programa for chamado outra vez por ele";
  bool retido = true;
  try {
    retido = !DM.Pendentes().empty();
  } catch (const std::exception&) {
  }
  return retido ? "; o registro desta janela pode ser enviado quando nada mais aguardar resposta"
                : "; o registro desta janela já pode ser enviado em \"Gerar Arquivos e Enviar\"";
}

void TControlador::AnotaLiberados(const std::string& oque, std::size_t gravadas,
                                  const std::string& mais) {
  AnotaLiberacao(oque + " liberado pelo operador: " + std::to_string(gravadas) +
                 " registro(s) gravado(s) como liberados (" + TDMeSocial::kCodigoLiberado +
                 "), que podem ser enviados de novo" + mais + LiberacaoNaJanela() + ".");
  // The tables walked from their current row are read again from the first: a record released
  // goes in the next send of this run too.
  Despachante.Cursores.clear();
  AnotaControlesDevidos(true);
}

// The query before a send waits a bounded time over all its protocols, and what stays
// unanswered is told once.
bool TControlador::ResolvePendentes() {
  if (!OfereceReenvio())
    return false;
  bool consultar = false;
  for (const TPendente& p : DM.Pendentes())
    consultar = consultar || !p.protocolo.empty();
  std::string erro;
  if (consultar && !Interrompido()) {
    AdicionaAguarde("Consultando os protocolos enviados antes, ainda sem resposta");
    FConsultaPrevia = true;
    FConsultaAte = Relogio.Agora() + kSegundosConsultaPrevia / 86400.0;
    try {
      ConsultaProtocolosPendentes(true);
    } catch (const std::exception& e) {
      erro = e.what();
    }
    FConsultaPrevia = false;
    // What the service said it cannot answer is named in the one message, with the way out.
    for (const auto& [protocolo, motivo] : std::exchange(FSemResposta, {}))
      erro += (erro.empty() ? "" : "\r") + std::string("Protocolo ") + protocolo + ": " + motivo +
              " (pode ser liberado no botão de consulta).";
    bGerandoLote = false;
  }
  const std::vector<TPendente> pendentes = DM.Pendentes();
  if (pendentes.empty()) {
    LiberaSeRespondidos();
    return true;
  }
  AvisaPendentes(pendentes, erro);
  return false;
}

// The post failed. Its outcome is known when the request never went out: the kept batch goes.
// Otherwise the service may hold it: the batch stays kept and its records pending.
void TControlador::TerminaEnvioSemResposta() {
  FGuardaAntesDoEnvio = false;
  // The post and the transport's account of its failure are filed together, apart from the
  // batches that have a protocol: the next run clears the work files. Filing is no part of
  // what the batch's outcome decides.
  try {
    MoveArquivosLote(kPastaSemProtocolo);
  } catch (const std::exception&) {
  }
  if (FLoteGuardado.empty())
    return;
  if (ZEVeeSocial1.WebServices().EnvioLote().EnvioIncerto()) {
    FEnvioIncerto = true;
    AdicionaAguarde("Lote sem resposta do eSocial: ele pode ter sido recebido e não deve ser "
                    "enviado de novo antes de conferido (o que o próximo envio faz).");
    FLoteGuardado.clear();
    return;
  }
  try {
    DM.DescartaLoteGuardado(FLoteGuardado);
  } catch (const std::exception&) {
    // Left kept, the next run asks before it goes again: nothing is sent twice.
  }
  FLoteGuardado.clear();
}
