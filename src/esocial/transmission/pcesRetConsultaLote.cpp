// Reading the processing result of a batch: its head, then each event on its own with its
// occurrences, receipt and the totalizer made for each returned kind; one bad event spoils no
// other.

#include "esocial/transmission/pcesRetConsultaLote.h"

#include "esocial/transmission/pcesS5001.h"
#include "esocial/transmission/pcesS5002.h"
#include "esocial/transmission/pcesS5011.h"
#include "esocial/transmission/pcesS5012.h"
#include "platform/FormatSettings.h"

#include <exception>

namespace {

// The content of a "tot" group: from after its start tag up to its end tag.
std::string ConteudoDoTot(const std::string& Grupo) {
  const std::size_t inicio = Grupo.find('>');
  if (inicio == std::string::npos)
    return {};
  const std::size_t fim = Grupo.find("</tot", inicio + 1);
  return Grupo.substr(inicio + 1, fim == std::string::npos ? std::string::npos : fim - inicio - 1);
}

} // namespace

std::shared_ptr<IEventoeSocial> CriarTotalizador(const std::string& tipo) {
  if (tipo == "S5001")
    return std::make_shared<TS5001>();
  if (tipo == "S5002")
    return std::make_shared<TS5002>();
  if (tipo == "S5011")
    return std::make_shared<TS5011>();
  if (tipo == "S5012")
    return std::make_shared<TS5012>();
  return nullptr;
}

bool TRetConsultaLote::LerXml() {
  FMsgErroLeitura.clear();
  try {
    // A totalizer is handed over as received; it strips its own prefixes when it reads.
    const retorno::TLeituraNormalizada normalizado(FLeitor, "tot");
    if (!FLeitor.Localizar(1, "retornoProcessamentoLoteEventos"))
      return false;
    LerCabecalho();
    if (FLeitor.Localizar(2, "retornoEventos"))
      for (int k = 1; FLeitor.Localizar(3, "evento", "", k); ++k)
        LerEvento(k);
  } catch (const std::exception& e) {
    RegistrarErro(e.what());
  }
  return FMsgErroLeitura.empty();
}

void TRetConsultaLote::LerCabecalho() {
  std::string erros;
  TLeituraRetorno L(FLeitor, erros);
  retorno::LerCabecalhoDoLote(L, FIdeEmpregador, FIdeTransmissor, FStatus, FDadosRecLote);
  if (L.Grupo(2, "dadosProcessamentoLote"))
    L.Texto("versaoAplicativoProcessamentoLote", FDadosProcLote.versaoAplicProcLote);
  if (!erros.empty())
    RegistrarErro(erros);
}

// Level 3 holds the k-th event when this is called; everything below it is read from there.
void TRetConsultaLote::LerEvento(int k) {
  TRetEventosCollectionItem& item = FRetEventos.Add();
  const std::string grupo = FLeitor.Grupo();
  TLeituraRetorno L(FLeitor, item.ErroLeitura);
  item.Id = retorno::AtributoXml(grupo, "Id", true);
  const std::string dupl = retorno::AtributoXml(grupo, "evtDupl", true);
  if (!dupl.empty() && !TValorCampo(dupl).ComoBooleano(item.evtDupl))
    L.Erro("evtDupl", "'" + dupl + "' não é um valor booleano válido");
  try {
    LerRetornoEvento(L, item);
    LerTotalizadores(item);
  } catch (const std::exception& e) {
    L.Erro("evento", e.what());
  }
  if (!item.ErroLeitura.empty())
    RegistrarErro("Evento " + std::to_string(k) + (item.Id.empty() ? "" : " (" + item.Id + ")") +
                  ": " + item.ErroLeitura);
}

// Every field of the event is read: a bad one is reported and the others, the receipt above
// all, are kept.
void TRetConsultaLote::LerRetornoEvento(TLeituraRetorno& L, TRetEventosCollectionItem& item) {
  if (!L.Grupo(4, "eSocial") || !L.Grupo(5, "retornoEvento"))
    return;
  if (L.Grupo(6, "ideEmpregador"))
    L.Inscricao(item.IdeEmpregador);
  if (L.Grupo(6, "recepcao")) {
    L.Codigo("tpAmb", item.Recepcao.tpAmb, StrToTpTpAmb);
    L.DataHora("dhRecepcao", item.Recepcao.dhRecepcao);
    L.Texto("versaoAppRecepcao", item.Recepcao.versaoAplicRecepcao);
    L.Texto("protocoloEnvioLote", item.Recepcao.Protocolo);
  }
  if (L.Grupo(6, "processamento")) {
    TProcessamento& p = item.Processamento;
    L.Inteiro("cdResposta", p.cdResposta);
    L.Texto("descResposta", p.descResposta);
    L.Texto("versaoAppProcessamento", p.versaoAplicProcLote);
    L.DataHora("dhProcessamento", p.dhProcessamento);
    retorno::LerOcorrencias(L, 7, p.Ocorrencias);
  }
  if (L.Grupo(6, "recibo")) {
    L.Texto("nrRecibo", item.Recibo.nrRecibo);
    L.Texto("hash", item.Recibo.Hash);
    retorno::LerContrato(L, 7, item.Recibo.Contrato);
  }
}

// Level 3 still holds the event: its own result was read at the levels below.
void TRetConsultaLote::LerTotalizadores(TRetEventosCollectionItem& item) {
  for (int m = 1;; ++m) {
    const std::string tot = FLeitor.rExtrai(4, "tot", "", m);
    if (tot.empty())
      break;
    TtotCollectionItem& t = item.tot.Add();
    t.tipo = retorno::AtributoXml(tot, "tipo", true);
    t.XML = ConteudoDoTot(tot);
    t.Evento = CriarTotalizador(t.tipo);
    if (!t.Evento)
      continue;
    // One unreadable totalizer is reported; the others of the event are still read.
    try {
      t.Evento->SetXml(t.XML);
    } catch (const std::exception& e) {
      item.ErroLeitura += (item.ErroLeitura.empty() ? "" : "\r\n") + std::string(e.what());
    }
  }
}

void TRetConsultaLote::RegistrarErro(const std::string& Msg) {
  if (!FMsgErroLeitura.empty())
    FMsgErroLeitura += "\r\n";
  FMsgErroLeitura += Msg;
}
