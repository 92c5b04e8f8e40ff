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

#include <map>
#include <set>

namespace {

constexpr const char* kMensagemErro = "Situação Atípica encontrado no Sistema\r\r\r";
// A message box names this many records; the wait window all of them.
constexpr std::size_t kRegistrosNaMensagem = 15;
constexpr const char* kLoteSemResposta = "Lote enviado sem resposta do eSocial (pode ter sido "
                                         "recebido; não o envie de novo antes de conferi-lo):";

std::string Registro(const std::string& evento, const std::string& tipo,
                     const std::string& registro) {
  return evento + " " + tipo + " :" + registro;
}

std::string QuandoEnviado(const TLoteGuardado& lote) {
  return platform::IsZeroDate(lote.envio)
             ? std::string()
             : " em " + platform::FormatDateTime("dd/mm/yyyy hh:nn:ss", lote.envio);
}

std::string PerguntaReenvio(const TLoteGuardado& lote) {
  std::string registros;
  for (std::size_t i = 0; i < lote.linhas.size() && i < kRegistrosNaMensagem; ++i)
    registros += "   " +
                 Registro(lote.linhas[i].EVENTO, lote.linhas[i].TIPO, lote.linhas[i].REGISTRO) +
                 "\r";
  if (lote.linhas.size() > kRegistrosNaMensagem)
    registros +=
        "   ... e mais " + std::to_string(lote.linhas.size() - kRegistrosNaMensagem) + "\r";
  return "O lote enviado" + QuandoEnviado(lote) + " com " + std::to_string(lote.linhas.size()) +
         " evento(s) ficou sem resposta do eSocial e pode ter sido recebido:\r" + registros +
         "\rDeseja reenviá-lo agora, exatamente igual? O eSocial reconhece pelo identificador "
         "os eventos que já recebeu e devolve o recibo original, sem registrá-los de novo.\r\r"
         "Sim: reenviar o mesmo lote.\r"
         "Não: o lote fica guardado e nenhum evento é enviado.";
}

} // namespace

std::vector<std::string> TControlador::LinhasPendentes(const std::vector<TPendente>& pendentes) {
  std::vector<std::string> linhas;
  const std::string* protocolo = nullptr;
  for (const TPendente& p : pendentes) {
    if (!protocolo || p.protocolo != *protocolo) {
      protocolo = &p.protocolo;
      linhas.push_back(protocolo->empty() ? std::string(kLoteSemResposta)
                                          : "Protocolo:" + *protocolo);
    }
    linhas.push_back("   Registro:" + Registro(p.evento, p.tipo, p.registro));
  }
  return linhas;
}

// The start-up's message, one protocol after the other with its records (as many as a box
// holds).
std::string TControlador::MensagemPendentes(const std::vector<TPendente>& pendentes,
                                            const std::string& introducao) {
  std::string texto = "Favor Consulta Retorno \r\r" + introducao;
  const std::string* protocolo = nullptr;
  std::size_t registros = 0;
  for (const TPendente& p : pendentes) {
    if (!protocolo || p.protocolo != *protocolo) {
      protocolo = &p.protocolo;
      if (registros > 0)
        texto += "\r";
      texto +=
          (protocolo->empty() ? std::string(kLoteSemResposta) : "Protocolo:" + *protocolo) + "\r";
    }
    if (++registros <= kRegistrosNaMensagem)
      texto += "Registro:" + p.evento + "\r" + p.tipo + " :" + p.registro + "\r";
  }
  if (registros > kRegistrosNaMensagem)
    texto += "... e mais " + std::to_string(registros - kRegistrosNaMensagem) + " registro(s)\r";
  texto.pop_back();
  return texto;
}

void TControlador::AvisaPendentes(const std::vector<TPendente>& pendentes) {
  AdicionaAguarde("");
  AdicionaAguarde("Há eventos enviados ao eSocial ainda sem resposta; nada é enviado antes que "
                  "sejam respondidos:");
  for (const std::string& l : LinhasPendentes(pendentes))
    AdicionaAguarde(l);
  Porta.Mensagem(MensagemPendentes(pendentes,
                                   "Há eventos enviados ao eSocial ainda sem resposta. Nenhum "
                                   "evento será enviado antes que sejam respondidos.\r\r"));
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
  std::vector<std::string> protocolos;
  std::set<std::string> vistos;
  for (const TPendente& p : pendentes)
    if (vistos.insert(p.protocolo).second)
      protocolos.push_back(p.protocolo.empty() ? "(lote sem resposta do eSocial)" : p.protocolo);
  AdicionaAguarde("Protocolos sem resposta, consultados antes do próximo envio:");
  for (const std::string& p : protocolos)
    AdicionaAguarde("   " + p);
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
  FPendentesInicio.clear();
  btnGerar.Enabled = FGerarAntesDaPendencia;
  Bnt_Lote_Tabelas.Enabled = FLoteAntesDaPendencia;
}

// The same signed batch goes again: an event the service already holds keeps its first
// receipt there, so nothing is recorded twice whether or not the first post arrived. Until an
// answer with a protocol comes, the batch stays kept: a failed or refused second post says
// nothing of the first.
bool TControlador::ReenviaLoteGuardado(const TLoteGuardado& lote) {
  AdicionaAguarde("Reenviando o lote guardado" + QuandoEnviado(lote));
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
  FLoteGuardado = lote.arquivo;
  RegistraRetornoEnvio();
  DM.LimpaVt_Envio();
  return true;
}

bool TControlador::TemLoteSemResposta() {
  try {
    for (const TLoteGuardado& lote : DM.LotesGuardados())
      if (lote.protocolo.empty())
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

bool TControlador::OfereceReenvio() {
  LigaAvisos();
  try {
    DM.GravaLotesPendentes();
  } catch (const std::exception& e) {
    Porta.Mensagem(kMensagemErro + std::string(e.what()));
    return false;
  }
  for (const TLoteGuardado& lote : DM.LotesGuardados()) {
    if (!lote.protocolo.empty() || lote.xmlLote.empty() || lote.linhas.empty())
      continue;
    if (!Porta.Confirma(PerguntaReenvio(lote)) || !ReenviaLoteGuardado(lote))
      break;
  }
  return true;
}

bool TControlador::ResolvePendentes() {
  if (!OfereceReenvio())
    return false;
  bool consultar = false;
  for (const TPendente& p : DM.Pendentes())
    consultar = consultar || !p.protocolo.empty();
  if (consultar && !Interrompido()) {
    AdicionaAguarde("Consultando os protocolos enviados antes, ainda sem resposta");
    try {
      ConsultaProtocolosPendentes(true);
    } catch (const std::exception& e) {
      Porta.Mensagem(e.what());
    }
    bGerandoLote = false;
  }
  const std::vector<TPendente> pendentes = DM.Pendentes();
  if (pendentes.empty()) {
    LiberaSeRespondidos();
    return true;
  }
  AvisaPendentes(pendentes);
  return false;
}

// The post failed. Its outcome is known when the request never went out: the kept batch goes.
// Otherwise the service may hold it: the batch stays kept and its records pending.
void TControlador::TerminaEnvioSemResposta() {
  FGuardaAntesDoEnvio = false;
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
