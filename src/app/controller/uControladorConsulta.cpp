// The query of a batch by its protocol: the interactive loop after a send, the quiet loop of
// the batch mode, one query with its report and the recording of receipts, codes and the
// bases and contributions of the returned S-5001 totalizers.

#include "app/common/eFuncoeseSocial.h"
#include "app/controller/uControlador.h"
#include "app/controller/uPortaOperador.h"
#include "app/controller/uRelogio.h"
#include "app/view/uArvoreXML.h"
#include "esocial/transmission/ZEVeeSocialWebServices.h"
#include "esocial/transmission/pcesS5002.h"
#include "esocial/transmission/pcesS5011.h"
#include "esocial/transmission/pcesS5012.h"
#include "platform/FormatSettings.h"
#include "platform/Utf8.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <map>
#include <set>
#include <system_error>
#include <utility>

namespace {

constexpr const char* kSemRetorno = "Não houve rotorno da Consulta do Protocolo";

constexpr std::string_view kTentativa = "Consultando Tentativa:";

std::string Tentativa(int i) {
  std::string n = std::to_string(i);
  return std::string(kTentativa) + std::string(n.size() < 3 ? 3 - n.size() : 0, ' ') + n;
}

// The shortest text that reads back as the same number, with "." as decimal point.
std::string Geral(double v) {
  char s[64];
  const auto r = std::to_chars(s, s + sizeof s, v);
  return std::string(s, r.ptr);
}

double Arredonda4(double v) {
  return std::round(v * 10000.0) / 10000.0;
}

constexpr const char* kInscricoes[] = {"CNPJ", "CPF", "CAEPF", "CNO"};

// The batch refused whole (the 400s) is a final answer. 301 (the service's own failure) and the
// 500s (the query refused, the protocol not found) say nothing of the batch.
bool LoteRecusado(int cd) {
  return cd >= 400 && cd < 500;
}

std::string CodigoEDescricao(int cd, const std::string& descricao) {
  return std::to_string(cd) + (descricao.empty() ? "" : " " + descricao);
}

std::string RespostaDoEvento(const TProcessamento& proc) {
  std::string resposta = CodigoEDescricao(proc.cdResposta, proc.descResposta);
  for (const TOcorrenciasProcCollectionItem& o : proc.Ocorrencias)
    resposta += "; ocorrência " + std::to_string(o.Codigo) + ": " + o.Descricao;
  return resposta;
}

// An occurrence in which eSocial says it received the event (or its identifier) already.
bool DizJaRecebido(const TProcessamento& proc) {
  for (const TOcorrenciasProcCollectionItem& o : proc.Ocorrencias)
    for (const char* trecho : {"já recebid", "jÁ recebid", "ja recebid"})
      if (platform::FindNoCaseAscii(o.Descricao, trecho) != std::string::npos)
        return true;
  return false;
}

} // namespace

// The result of one event of an answer, written once its totals are in.
struct TControlador::TResultadoEvento {
  platform::DbfRecord historico;
  std::string codRet, recibo, descricao, id;
  bool totaisGravados = true;
};

// Results are written after the answer's totals, in the order of their rows, each with its
// link before its receipt: a run stopped part-way leaves the protocol's last row without its
// result, so the next start finds the batch pending, and querying it again writes only what
// is missing (totals are written once however often an answer is read). An event whose
// totals were not all written stays pending, and so do the rows after it.
void TControlador::GravaResultados(std::vector<TResultadoEvento>& resultados) {
  std::sort(resultados.begin(), resultados.end(),
            [](const auto& a, const auto& b) { return a.historico.recno() < b.historico.recno(); });
  bool controleDevido = false;
  for (std::size_t i = 0; i < resultados.size(); ++i) {
    TResultadoEvento& r = resultados[i];
    if (!r.totaisGravados) {
      for (std::size_t j = i; j < resultados.size(); ++j)
        mmoStatus.Add(" Resultado não gravado, o evento fica pendente: " + resultados[j].id);
      break;
    }
    // The line naming both rows, when another row held the receipt.
    std::string colisao;
    DM.GravaResultadoConsulta(r.historico, r.codRet, r.recibo, r.descricao, &colisao);
    if (!colisao.empty()) {
      mmoStatus.Add(" " + colisao);
      mConsultaRetorno.Add(colisao);
      AdicionaAguarde(colisao);
    }
    // Not at eSocial under its identifier, a period-control event is owed again.
    if (TDMeSocial::TemCodigoDoPrograma(r.historico, TDMeSocial::kCodigoIdTomado) &&
        ControleDePeriodo(platform::Trim(r.historico.GetText("EVENTO"))))
      controleDevido = true;
  }
  if (controleDevido)
    AnotaControlesDevidos(true);
}

// --- the loops

// The protocol of the field, and the wait window's first lines for it; false when the field is
// blank (told only when `avisa`).
bool TControlador::IniciaConsultaProtocolo(bool avisa) {
  sProtocoloConsulta.clear();
  edRecibo.Text.clear();
  if (EstaEmBranco(edProtocolo.Text)) {
    if (avisa)
      Porta.Mensagem("Protocolo não informado");
    return false;
  }
  sProtocoloConsulta = edProtocolo.Text;
  AdicionaAguarde("");
  AdicionaAguarde("Consultando protocolo:" + sProtocoloConsulta);
  AdicionaAguarde(Tentativa(0));
  FLinhaTentativa = frmAguarde.Memo1.Lines.size() - 1;
  HabilitaFecharAguarde(true);
  return true;
}

// The count goes on in the attempt line, in its place: what the answer wrote after it (a
// refusal, a collision) stays below it to the end of the run.
void TControlador::AnotaTentativa(int tentativa) {
  auto& linhas = frmAguarde.Memo1.Lines;
  if (FLinhaTentativa < linhas.size() && linhas[FLinhaTentativa].rfind(kTentativa, 0) == 0) {
    frmAguarde.Memo1.Troca(FLinhaTentativa, Tentativa(tentativa));
    Porta.AtualizaAguarde(frmAguarde);
    return;
  }
  AdicionaAguarde(Tentativa(tentativa));
  FLinhaTentativa = linhas.size() - 1;
}

// One query of the loops, as their attempt `tentativa`: true when the batch was processed (its
// files then move to the protocol's folder, the status page showing unless `mostra` is false).
bool TControlador::ConsultaTentativa(int tentativa, bool mostra) {
  ApagaArquivosTrabalho();
  try {
    Consulta_Retorno_Protocolo();
  } catch (const std::exception&) {
    AdicionaAguarde("Falha na consulta do protocolo " + sProtocoloConsulta +
                    ": ele fica pendente e é consultado antes do próximo envio.");
    // Filed now with the transport's account of the failure: the next query clears the work
    // files. The failure is what the caller hears of.
    try {
      MoveArquivosLote(edProtocolo.Text);
    } catch (const std::exception&) {
    }
    throw;
  }
  AnotaTentativa(tentativa);
  // A malformed answer is filed whole now: the next attempt clears the work files.
  if (std::exchange(FRespostaMalformada, false))
    MoveArquivosLote(edProtocolo.Text);
  if (sCodRetorno_ConsultaProtocolo == 101 || sCodRetorno_ConsultaProtocolo == 0)
    return false;
  edRecibo.Text = sNro_ReciboConsulta;
  if (mostra) {
    MostraPagina(pgConsultaStatus);
    EscondeJanelaAguarde();
  }
  MoveArquivosLote(edProtocolo.Text);
  return true;
}

// The waits between queries: 2 s up to the 20th, 4 s from there on; after the 50th unanswered
// query the loop gives up.
void TControlador::Aguarda_Retorno_Protocolo() {
  if (!IniciaConsultaProtocolo(true))
    return;
  for (int i = 1;; ++i) {
    Bombeia();
    Porta.AtualizaAguarde(frmAguarde);
    if (i > 20)
      Relogio.Espera(2000);
    if (i > 50) {
      if (sCodRetorno_ConsultaProtocolo == 0)
        FSemResposta.emplace(sProtocoloConsulta, "sem resposta legível do eSocial à consulta");
      Porta.Mensagem(TextoSemRetorno());
      return;
    }
    if (SairConsulta() || ConsultaTentativa(i, true))
      return;
    Bombeia();
    Relogio.Espera(2000);
  }
}

// A batch's own loop gives up after 20 queries; inside a batch run it leaves the pages as
// they are.
void TControlador::Consulta_Protocolo_Lote() {
  if (check_Somente_Validar.Checked)
    return;
  sCodRetorno_ConsultaProtocolo = 0;
  if (!IniciaConsultaProtocolo(!bGerandoLote))
    return;
  const auto desiste = [this] {
    if (sCodRetorno_ConsultaProtocolo == 0)
      FSemResposta.emplace(sProtocoloConsulta, "sem resposta legível do eSocial à consulta");
    if (FConsultaPrevia)
      AdicionaAguarde("Protocolo " + sProtocoloConsulta + " sem resposta" +
                      (EmProcessamento(sProtocoloConsulta)
                           ? ": o eSocial ainda está processando o lote; consulte de novo mais "
                             "tarde."
                           : "."));
    else
      Porta.Mensagem(TextoSemRetorno());
  };
  for (int i = 1;; ++i) {
    Porta.AtualizaAguarde(frmAguarde);
    if (i > 20) {
      desiste();
      return;
    }
    if (SairConsulta() || ConsultaTentativa(i, !bGerandoLote))
      return;
    // Before a send every protocol is queried once, and waited for while time is left: what
    // stays unanswered is told once, for all.
    if (FConsultaPrevia && Relogio.Agora() + 2.0 / 86400 > FConsultaAte) {
      desiste();
      return;
    }
    Bombeia();
    Relogio.Espera(2000);
  }
}

// A loop gave up on the protocol of the field. One the service is still processing only
// needs time: the box says so, and offers nothing to release.
std::string TControlador::TextoSemRetorno() const {
  if (!EmProcessamento(sProtocoloConsulta))
    return kSemRetorno;
  return std::string(kSemRetorno) + "\r\rO eSocial ainda está processando o lote do protocolo " +
         sProtocoloConsulta +
         " (101 - Lote Aguardando Processamento): basta esperar e consultar de novo mais tarde. "
         "Até lá, nenhum evento é enviado.";
}

// --- one query

void TControlador::Consulta_Retorno_Protocolo() {
  sNro_ReciboConsulta.clear();
  const std::vector<std::string> enviado = Memo_Envio.Lines;
  LigaAvisos();
  mPathSalvarArquivos = PastaSalvar();
  std::error_code ec;
  std::filesystem::create_directory(mPathSalvarArquivos, ec);

  edProtocolo.Text = sProtocoloConsulta;
  ZEVeeSocial1.Consultar(platform::Trim(edProtocolo.Text));
  TConsultaLote& servico = ZEVeeSocial1.WebServices().ConsultaLote();
  TRetConsultaLote& ret = servico.RetConsultaLote();
  Memo_Retorno.SetText(XMLIndentado(servico.RetWS()));

  sCodRetorno_ConsultaProtocolo = ret.Status().cdResposta;
  AnotaProcessamento(sProtocoloConsulta, ret.Status().cdResposta);
  mmoStatus.Add("Código Retorno: " + std::to_string(ret.Status().cdResposta));
  mmoStatus.Add("Tempo  Retorno: " + std::to_string(ret.Status().tempoEstimadoConclusao));
  if (ret.Status().tempoEstimadoConclusao > 5)
    Porta.Mensagem("Tempo de Retorno(WebService):" +
                   std::to_string(ret.Status().tempoEstimadoConclusao));
  mmoStatus.Add("Mensagem: " + ret.Status().descResposta);
  MostraErroLeitura(mmoStatus, "Erro na leitura do retorno:", ret.MsgErroLeitura());

  if (ret.Status().cdResposta != 201 && ret.Status().cdResposta != 202) {
    for (std::size_t i = 0; i < ret.RetEventos().Count(); ++i)
      mConsultaRetorno.Add("Ocorrencias");
    RegistraRespostaDoLote(ret);
    Memo_Envio.Lines = enviado;
    return;
  }
  const bool reenvio = DM.ProtocoloDeReenvio(sProtocoloConsulta);

  mmoStatus.Add("ideEmpregador");
  mmoStatus.Add(" - TpInsc: " + std::to_string(static_cast<int>(ret.IdeEmpregador().TpInsc)));
  mmoStatus.Add(" - NrInsc: " + ret.IdeEmpregador().NrInsc);
  mmoStatus.Add("ideTransmissor");
  mmoStatus.Add(" - TpInsc: " + std::string(NomeDoValor(ret.IdeTransmissor().TpInsc)));
  mmoStatus.Add(" - NrInsc: " + ret.IdeTransmissor().NrInsc);
  mmoStatus.Add("dadosRecepcaoLote");
  mmoStatus.Add(" - dhRecepcao: " + DataHoraDaResposta(ret.DadosRecLote().dhRecepcao));
  mmoStatus.Add(" - versaoAplicativoRecepcao: " + ret.DadosRecLote().versaoAplicRecepcao);
  mmoStatus.Add(" - protocoloEnvio: " + ret.DadosRecLote().Protocolo);

  bool aguardando = false;
  // A key that does not fit its column or its form is a malformed answer, never a receipt: the
  // event stays pending and the batch is queried again (the whole answer is in its files).
  const std::string defeitoDoLote =
      ret.DadosRecLote().Protocolo.empty()
          ? ""
          : DM.DefeitoDaChave("PROTOCOLO", platform::Trim(ret.DadosRecLote().Protocolo));
  const auto defeito = [&](const TRetEventosCollectionItem& evento) {
    if (!defeitoDoLote.empty())
      return defeitoDoLote;
    std::string d = DM.DefeitoDaChave("NR_ID", evento.Id);
    const std::string recibo = platform::Trim(evento.Recibo.nrRecibo);
    if (d.empty() && !recibo.empty())
      d = DM.DefeitoDaChave("NR_RECIBO", recibo);
    return d;
  };
  std::set<int> gravados;
  std::vector<TResultadoEvento> resultados;
  for (TRetEventosCollectionItem& evento : ret.RetEventos()) {
    const TProcessamento& proc = evento.Processamento;
    aguardando = aguardando || proc.cdResposta == 101;
    std::optional<platform::DbfRecord> historico;
    // The row the event's totals go to: none when the answer is another event's.
    const platform::DbfRecord* linhaDosTotais = nullptr;
    TResultadoEvento* resultado = nullptr;
    const std::string malformada = proc.cdResposta != 0 ? defeito(evento) : "";
    if (!malformada.empty()) {
      aguardando = true;
      FRespostaMalformada = true;
      const std::string linha = " Resposta malformada do protocolo " + sProtocoloConsulta + " (" +
                                malformada + "): o evento fica pendente.";
      mmoStatus.Add(linha);
      mConsultaRetorno.Add(linha);
      AdicionaAguarde(linha);
    } else if (proc.cdResposta != 0) {
      sCodRetorno_ConsultaProtocolo = proc.cdResposta;
      sMsg_ConsultaProtocolo = proc.descResposta;
      sNro_ReciboConsulta = evento.Recibo.nrRecibo;
      mConsultaRetorno.Add("Código Retorno: " + std::to_string(proc.cdResposta));
      mConsultaRetorno.Add("Descrição     : " + proc.descResposta);
      mConsultaRetorno.Add("Nr Recibo     : " + evento.Recibo.nrRecibo);
      mConsultaRetorno.Add("ID            : " + evento.Id);
      // An error saying eSocial holds the event already is no refusal: the event is there.
      const bool jaRecebido = platform::Trim(evento.Recibo.nrRecibo).empty() && DizJaRecebido(proc);
      if (jaRecebido)
        FJaRecebidos[sProtocoloConsulta][platform::Trim(evento.Id)] = RespostaDoEvento(proc);
      // An event accepted without its receipt is left pending, so that a later query of
      // the batch still brings the receipt; recorded, it would stay without one for good.
      const bool aceitoSemRecibo = (proc.cdResposta == 201 || proc.cdResposta == 202) &&
                                   platform::Trim(evento.Recibo.nrRecibo).empty();
      const bool erroNoReenvio =
          reenvio && proc.cdResposta != 101 && proc.cdResposta != 201 && proc.cdResposta != 202;
      if (aceitoSemRecibo) {
        mmoStatus.Add(" Evento aceito sem recibo, fica pendente: " + evento.Id);
      } else if (erroNoReenvio) {
        // The first post of this event may be at eSocial: its error frees nothing.
        const std::string linha = " Evento " + evento.Id +
                                  " do lote reenviado respondido com erro (" +
                                  CodigoEDescricao(proc.cdResposta, proc.descResposta) +
                                  "): pode já estar no eSocial e fica retido até ser liberado.";
        mmoStatus.Add(linha);
        mConsultaRetorno.Add(linha);
        AdicionaAguarde(linha);
        FSemResposta.emplace(sProtocoloConsulta,
                             "evento do lote reenviado respondido com erro (" +
                                 CodigoEDescricao(proc.cdResposta, proc.descResposta) + ")");
        // The occurrence may say the event is at eSocial already: the clerk's answer rests on it.
        FRespostasDoReenvio[sProtocoloConsulta][platform::Trim(evento.Id)] = RespostaDoEvento(proc);
      } else if (proc.cdResposta != 101) {
        // Read before it is recorded: a run ends with the refusal even when recording fails.
        if (platform::Trim(evento.Recibo.nrRecibo).empty() && !jaRecebido)
          FRecusadosNaResposta.insert(sProtocoloConsulta);
        historico = DM.LocalizaConsultaProtocolo(evento.Id, sProtocoloConsulta, "", &gravados);
        if (historico) {
          gravados.insert(platform::StrToIntDef(platform::Trim(historico->GetText("COD_REG")), 0));
          resultados.push_back({*historico, std::to_string(proc.cdResposta), evento.Recibo.nrRecibo,
                                proc.descResposta, evento.Id});
          resultado = &resultados.back();
          if (!DM.ReciboDeOutraLinha(*historico, evento.Recibo.nrRecibo))
            linhaDosTotais = &*historico;
        }
        mmoStatus.Add(historico ? " COD_REG =" + historico->GetText("COD_REG")
                                : " Evento sem registro no histórico: " + evento.Id);
      }
      mmoStatus.Add(" - versaoAplicProcLote: " + proc.versaoAplicProcLote);
      mmoStatus.Add(" - dhProcessamento: " + DataHoraDaResposta(proc.dhProcessamento));
      mmoStatus.Add("Recibo");
    }
    if (proc.Ocorrencias.Count() > 0) {
      mConsultaRetorno.Add("Ocorrencias");
      for (const TOcorrenciasProcCollectionItem& o : proc.Ocorrencias) {
        mConsultaRetorno.Add("");
        mConsultaRetorno.Add("   Código:" + std::to_string(o.Codigo));
        mConsultaRetorno.Add("   Descrição: " + o.Descricao);
        mConsultaRetorno.Add("   Tipo: " + std::to_string(o.Tipo));
        mConsultaRetorno.Add("   Localização:" + o.Localizacao);
      }
    }
    MostraErroLeitura(mConsultaRetorno, "Erro na leitura do retorno do evento " + evento.Id + ":",
                      evento.ErroLeitura);
    for (std::size_t n = 0; n < evento.tot.Count(); ++n) {
      TtotCollectionItem& tot = evento.tot[n];
      mmoStatus.Add(" Tot " + std::to_string(n));
      mmoStatus.Add("   Tipo.........: " + tot.tipo);
      IEventoeSocial* objeto = tot.Evento.get();
      if (auto* s5001 = dynamic_cast<TS5001*>(objeto)) {
        if (!Mostra_Totalizador_S5001(*s5001, linhaDosTotais) && resultado)
          resultado->totaisGravados = false;
      } else if (auto* s5002 = dynamic_cast<TS5002*>(objeto)) {
        mmoStatus.Add("   Id.(5002)....: " + s5002->EvtirrfBenef().Id());
        mmoStatus.Add("   nrRecArqBase.: " + s5002->EvtirrfBenef().IdeEvento.nrRecArqBase);
      } else if (auto* s5011 = dynamic_cast<TS5011*>(objeto)) {
        const auto& cs = s5011->EvtCS().InfoCS;
        mmoStatus.Add("   Id.(5011)....: " + s5011->EvtCS().Id());
        mmoStatus.Add("   nrRecArqBase.: " + cs.nrRecArqBase);
        mmoStatus.Add("   InfoCpSeg. Vr. Des: " + Geral(cs.InfoCpSeg.vrDescCP));
        mmoStatus.Add("   InfoCpSeg.:Vr.Seg.:" + Geral(cs.InfoCpSeg.vrCpSeg));
        for (const auto& cr : cs.infoCRContrib)
          mmoStatus.Add("   infoRContrib.: " + cr.tpCR + " - " + Geral(cr.vrCR));
      } else if (auto* s5012 = dynamic_cast<TS5012*>(objeto)) {
        mmoStatus.Add("   Id...(5012)..: " + s5012->EvtIrrf().Id());
        mmoStatus.Add("   nrRecArqBase.: " + s5012->EvtIrrf().InfoIRRF.nrRecArqBase);
      }
    }
  }
  GravaResultados(resultados);
  // An event still waiting keeps the batch waiting, whatever the events after it say: the
  // loops query again, and what was recorded now is found recorded then.
  if (aguardando)
    sCodRetorno_ConsultaProtocolo = 101;
  Memo_Envio.Lines = enviado;
}

// A batch refused whole is recorded on its rows as an event's error is; a re-sent one is held
// instead (its first post may be at eSocial). Any other code but "waiting" leaves the protocol
// without an answer to wait for: the operator may release it.
void TControlador::RegistraRespostaDoLote(TRetConsultaLote& ret) {
  const int cd = ret.Status().cdResposta;
  if (cd == 0 || cd == 101)
    return;
  std::string descricao = ret.Status().descResposta;
  for (const TOcorrenciasCollectionItem& o : ret.Status().Ocorrencias)
    if (!o.Descricao.empty())
      descricao += (descricao.empty() ? "" : " - ") + o.Descricao;
  if (!LoteRecusado(cd) || DM.ProtocoloDeReenvio(sProtocoloConsulta)) {
    const std::string motivo = (LoteRecusado(cd) ? "lote reenviado recusado por inteiro ("
                                : cd == 501      ? "protocolo não encontrado no eSocial ("
                                                 : "consulta recusada pelo eSocial (") +
                               CodigoEDescricao(cd, descricao) + ")";
    FSemResposta.emplace(sProtocoloConsulta, motivo);
    const std::string linha = " Protocolo " + sProtocoloConsulta + ": " + motivo +
                              ". Seus registros continuam retidos até serem liberados.";
    mmoStatus.Add(linha);
    mConsultaRetorno.Add(linha);
    AdicionaAguarde(linha);
    return;
  }
  FRecusadosNaResposta.insert(sProtocoloConsulta);
  const int gravados =
      DM.GravaRetornoDoProtocolo(sProtocoloConsulta, std::to_string(cd), descricao);
  const std::string linha = " Lote do protocolo " + sProtocoloConsulta +
                            " recusado por inteiro pelo eSocial (" +
                            CodigoEDescricao(cd, descricao) + "): " + std::to_string(gravados) +
                            " registro(s) gravado(s) com o erro; corrija-os e envie de novo.";
  mmoStatus.Add(linha);
  mConsultaRetorno.Add(linha);
  AdicionaAguarde(linha);
}

// --- the S-5001 report and its rows

bool TControlador::Mostra_Totalizador_S5001(TS5001& s5001, const platform::DbfRecord* historico) {
  bool gravado = true;
  pcesS5001::TEvtBasesTrab& e = s5001.EvtBasesTrab();
  const std::string reg = historico ? historico->GetText("COD_REG") : "";
  mmoStatus.Add("   Id.(5001)....: " + e.Id());
  mmoStatus.Add("   nrRecArqBase.: " + e.IdeEvento.nrRecArqBase);
  const int tpInsc = static_cast<int>(e.IdeEmpregador.TpInsc);
  // How many items of the same keys came before: each is stored (see Grava_Bases_S5001).
  std::map<std::string, int> vezesCalc;
  std::map<std::pair<std::string, int>, int> vezesBase;
  for (const auto& calc : e.InfoCpCalc) {
    mmoStatus.Add(std::string("   TpInsc    :") +
                  (tpInsc >= 0 && tpInsc < 4 ? kInscricoes[tpInsc] : ""));
    mmoStatus.Add("   NrINsc    :" + e.IdeEmpregador.NrInsc);
    mConsultaRetorno.Add("");
    mConsultaRetorno.Add(
        "  CPF         : " + e.IdeTrabalhador.cpfTrab + "         Mês : " + e.IdeEvento.perApur +
        (e.IdeEvento.IndApuracao == tpIndApuracao::ipaAnual ? "  - 13o" : "") + "  Reg:" + reg);
    mConsultaRetorno.Add("  InfocpCalc  :");
    mConsultaRetorno.Add("     tpCr.....: " + calc.tpCR);
    mConsultaRetorno.Add("     vrCpSeg..: " + FormataNumero(2, calc.vrCpSeg) +
                         "            vrDescSeg: " + FormataNumero(2, calc.vrDescSeg) +
                         (calc.vrCpSeg != calc.vrDescSeg ? " ->Diferença" : ""));
    gravado = Grava_Contribuicoes_S5001(historico, calc.tpCR, calc.vrDescSeg, calc.vrCpSeg,
                                        ++vezesCalc[calc.tpCR]) &&
              gravado;
  }
  for (const auto& estab : e.InfoCp.IdeEstabLot) {
    mConsultaRetorno.Add("");
    mConsultaRetorno.Add("  NrInsc      : " + estab.nrInsc + " CodLotacao:" + estab.codLotacao);
    for (const auto& categ : estab.InfoCategIncid) {
      if (!categ.matricula.empty())
        mConsultaRetorno.Add("  Matricula   : " + categ.matricula);
      mConsultaRetorno.Add("  CodCateg    : " + std::to_string(categ.codCateg));
      mConsultaRetorno.Add("");
      if (categ.InfoBaseCS.Count() > 0)
        mConsultaRetorno.Add("  InfoBaseCS  :");
      for (const auto& base : categ.InfoBaseCS) {
        const double valor = Arredonda4(base.valor);
        const std::string linha = std::string(base.ind13 != 0 ? " 13o" : "    ") +
                                  "  Tipo: " + std::to_string(base.tpValor) +
                                  "  Valor: " + FormataNumero(2, valor);
        if (valor != 0)
          mConsultaRetorno.Add("    " + linha);
        const std::string categoria = std::to_string(categ.codCateg);
        gravado = Grava_Bases_S5001(historico, categoria, base.tpValor, valor,
                                    ++vezesBase[{categoria, base.tpValor}]) &&
                  gravado;
      }
    }
  }
  if (!historico)
    mConsultaRetorno.Add("  Totalizador " + e.Id() +
                         " não gravado: evento sem registro no histórico");
  mConsultaRetorno.Add("  ");
  return gravado;
}

// Bases and contributions belong to the history row the event's result was recorded in; a
// totalizer of an event no row was found for is reported instead.
bool TControlador::Grava_Bases_S5001(const platform::DbfRecord* historico, const std::string& categ,
                                     int tpValor, double valor, int ordem) {
  if (!historico)
    return true;
  try {
    DM.Grava_Bases_S5001(*historico, categ, tpValor, Arredonda4(valor), ordem);
    return true;
  } catch (const std::exception& e) {
    Porta.Mensagem(std::string("Situação Atípica encontrado no Sistema\r\r\r") + e.what());
    return false;
  }
}

bool TControlador::Grava_Contribuicoes_S5001(const platform::DbfRecord* historico,
                                             const std::string& tpCR, double vrDescSeg,
                                             double vrCpSeg, int ordem) {
  if (!historico)
    return true;
  try {
    DM.Grava_Contribuicoes_S5001(*historico, tpCR, Arredonda4(vrDescSeg), Arredonda4(vrCpSeg),
                                 ordem);
    return true;
  } catch (const std::exception& e) {
    Porta.Mensagem(std::string("Situação Atípica encontrado no Sistema\r\r\r") + e.what());
    return false;
  }
}

// --- the buttons

// Where the batch window is hidden this button settles every wait: the protocol of the field
// is queried (and offered for release when the service cannot answer about it); a kept batch
// of unknown outcome, which has no protocol, is offered to go again or to be released.
void TControlador::BtnConsultaProtocoloClick() {
  const TExecucao execucao(*this);
  if (!execucao.Iniciada)
    return;
  const bool guardados = bConsultaProtocoloPendente && TemLoteSemResposta();
  const bool consultar = !EstaEmBranco(edProtocolo.Text) || !guardados;
  if (consultar) {
    ConsultaProtocolo();
    OfereceLiberacoes();
  }
  if (guardados && !Interrompido()) {
    const std::string antes = edProtocolo.Text;
    if (consultar)
      MostraJanelaAguarde(false);
    else
      PreparaConsulta(false);
    OfereceReenvio(true);
    EscondeJanelaAguarde();
    // A batch sent again has a protocol now: it is queried at once.
    if (!EstaEmBranco(edProtocolo.Text) && edProtocolo.Text != antes) {
      ConsultaProtocolo();
      OfereceLiberacoes();
    }
  }
  bGerandoLote = false;
  AnotaConsultaInterrompida();
  LiberaSeRespondidos();
  MostraRetencao();
}

// "Fechar" during a query started on its own: the operator hears that it stopped, and what still
// waits for an answer.
void TControlador::AnotaConsultaInterrompida() {
  if (!Interrompido())
    return;
  std::vector<TPendente> pendentes;
  try {
    pendentes = DM.Pendentes();
  } catch (const std::exception& e) {
    AnotaLiberacao("Consulta interrompida pelo operador. O que aguarda não pôde ser lido: " +
                   std::string(e.what()));
    return;
  }
  if (pendentes.empty()) {
    AnotaLiberacao("Consulta interrompida pelo operador: nada mais aguarda resposta.");
    return;
  }
  AnotaLiberacao("Consulta interrompida pelo operador. Continuam aguardando, e nada é enviado "
                 "antes que sejam resolvidos:");
  for (const std::string& l : LinhasPendentes(pendentes))
    AnotaLiberacao(l);
  AnotaLiberacao(
      ComoResolver(std::all_of(pendentes.begin(), pendentes.end(), [this](const TPendente& p) {
        return EmProcessamento(p.protocolo);
      })));
}

// Both queries start with the last exchange's events dropped, the wait window open and the
// query pages blank. The wait window starts empty only for a query of its own: inside a run
// (a batch's groups, the query before a send) it keeps what the run wrote, its refusals too.
void TControlador::PreparaConsulta(bool lote, bool limpaAguarde) {
  bGerandoLote = lote;
  ZEVeeSocial1.Eventos().Clear();
  MostraJanelaAguarde(false);
  eMostraMsgAguarde = true;
  if (limpaAguarde)
    LimpaAguarde();
  mConsultaRetorno.Clear();
  mmoStatus.Clear();
  FSemResposta.clear();
  FRespostasDoReenvio.clear();
}

void TControlador::ConsultaProtocolo() {
  PreparaConsulta(false);
  ApagaArquivosTrabalho();
  sCodRetorno_ConsultaProtocolo = 0;
  Aguarda_Retorno_Protocolo();
}

// The row the operator picked in the history grid is the one queried.
void TControlador::Btn2_ConsultaprotocoloClick() {
  const TExecucao execucao(*this);
  if (!execucao.Iniciada)
    return;
  if (const platform::DbfRecord* historico = RegistroHistoricoAtual())
    edProtocolo.Text = historico->GetText("PROTOCOLO");
  ConsultaProtocolo();
  OfereceLiberacoes();
  AnotaConsultaInterrompida();
  LiberaSeRespondidos();
  MostraXML();
}

void TControlador::btn_Consulta_Protocolo_loteClick() {
  const TExecucao execucao(*this);
  if (!execucao.Iniciada)
    return;
  try {
    ConsultaProtocolosPendentes();
    OfereceLiberacoes();
  } catch (const std::exception& e) {
    Porta.Mensagem(std::string(e.what()) +
                   "\r\rO que não foi gravado fica pendente e é consultado de novo antes do "
                   "próximo envio.");
  }
  AnotaConsultaInterrompida();
  LiberaSeRespondidos();
  MostraRetencao();
}

// The pending protocols are taken once, before the walk: recording a result changes the rows
// the walk would otherwise still visit. Each protocol's report is appended once. An error ends
// the walk after the closing steps and reaches the caller: inside the batch mode it ends the
// batch. There the wait window stays up for the groups that follow, so that "Fechar" can still
// stop them.
void TControlador::ConsultaProtocolosPendentes(bool noLote) {
  if (check_Somente_Validar.Checked)
    return;
  PreparaConsulta(true, !noLote);
  btn_Consulta_Protocolo_lote.Enabled = false;

  std::exception_ptr erro;
  try {
    // The button the start-up points at also settles a batch posted without a known outcome;
    // a run that sends asked about it already.
    if (!noLote)
      OfereceReenvio(true);
    ApagaArquivosTrabalho();
    mm_Lote.Clear();
    sCodRetorno_ConsultaProtocolo = 0;
    // What waits is read from the history's bytes now, in COD_REG order: never through an
    // index file, which the payroll product may have left behind the table.
    std::vector<std::string> protocolos;
    std::set<std::string> vistos;
    // A row that waits for the operator has nothing more to hear from the service.
    for (const TPendente& p : DM.Pendentes())
      if (!p.protocolo.empty() && !p.aguardaOperador && vistos.insert(p.protocolo).second)
        protocolos.push_back(p.protocolo);
    for (const std::string& protocolo : protocolos) {
      if (Interrompido())
        break;
      edProtocolo.Text = protocolo;
      AdicionaAguarde("Protocolo:" + protocolo);
      const std::size_t inicio = mConsultaRetorno.Lines.size();
      Consulta_Protocolo_Lote();
      mm_Lote.Lines.insert(mm_Lote.Lines.end(), mConsultaRetorno.Lines.begin() + inicio,
                           mConsultaRetorno.Lines.end());
      AdicionaAguarde("- - - - - - - - - - ");
      Bombeia();
      Relogio.Espera(200);
      Porta.AtualizaAguarde(frmAguarde);
    }
    mConsultaRetorno.Clear();
    mConsultaRetorno.Add("Consulta Lote:");
    mConsultaRetorno.Lines.insert(mConsultaRetorno.Lines.end(), mm_Lote.Lines.begin(),
                                  mm_Lote.Lines.end());
    mConsultaRetorno.Add("");
    mConsultaRetorno.Add("Consulta Lote Finalizada:");
    if (!noLote && TemLoteSemResposta())
      mConsultaRetorno.Add("Um lote enviado sem resposta do eSocial continua guardado: nenhum "
                           "evento é enviado antes que ele seja reenviado ou liberado.");
  } catch (...) {
    erro = std::current_exception();
  }
  MostraPagina(pgConsultaStatus);
  if (!noLote)
    EscondeJanelaAguarde();
  bGerandoLote = false;
  btn_Consulta_Protocolo_lote.Enabled = true;
  if (erro)
    std::rethrow_exception(erro);
}
