#include "esocial/transmission/pcesRetConsultaLote.h"

#include "esocial/transmission/pcesTotalizadores.h"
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

bool TRetConsultaLote::LerXml() {
  FMsgErroLeitura.clear();
  // A totalizer is handed over as received; it strips its own prefixes when it reads.
  const retorno::TLeituraNormalizada normalizado(FLeitor, "tot");
  FLeitor.Grupo(FLeitor.Arquivo());
  if (FLeitor.rExtrai(1, "retornoProcessamentoLoteEventos").empty())
    return false;
  try {
    LerCabecalho();
  } catch (const std::exception& e) {
    RegistrarErro(e.what());
  }
  if (!FLeitor.rExtrai(2, "retornoEventos").empty())
    for (int k = 1; !FLeitor.rExtrai(3, "evento", "", k).empty(); ++k)
      LerEvento(k);
  return FMsgErroLeitura.empty();
}

void TRetConsultaLote::LerCabecalho() {
  if (!FLeitor.rExtrai(2, "ideEmpregador").empty())
    retorno::LerInscricao(FLeitor, FIdeEmpregador);
  if (!FLeitor.rExtrai(2, "ideTransmissor").empty())
    retorno::LerInscricao(FLeitor, FIdeTransmissor);
  retorno::LerStatus(FLeitor, 2, FStatus);
  retorno::LerDadosRecepcaoLote(FLeitor, 2, FDadosRecLote);
  if (!FLeitor.rExtrai(2, "dadosProcessamentoLote").empty())
    FDadosProcLote.versaoAplicProcLote =
        retorno::Texto(FLeitor, "versaoAplicativoProcessamentoLote");
}

// Level 3 holds the k-th event when this is called; everything below it is read from there.
void TRetConsultaLote::LerEvento(int k) {
  TRetEventosCollectionItem& item = FRetEventos.Add();
  const std::string grupo = FLeitor.Grupo();
  try {
    item.Id = retorno::AtributoXml(grupo, "Id", true);
    const std::string dupl = retorno::AtributoXml(grupo, "evtDupl", true);
    if (!dupl.empty() && !TValorCampo(dupl).ComoBooleano(item.evtDupl))
      throw platform::EConvertError("'" + dupl + "' não é um valor booleano válido (evtDupl)");
    LerRetornoEvento(item);
    LerTotalizadores(item);
  } catch (const std::exception& e) {
    item.ErroLeitura = e.what();
    RegistrarErro("Evento " + std::to_string(k) + (item.Id.empty() ? "" : " (" + item.Id + ")") +
                  ": " + e.what());
  }
}

void TRetConsultaLote::LerRetornoEvento(TRetEventosCollectionItem& item) {
  TLeitor& l = FLeitor;
  if (l.rExtrai(4, "eSocial").empty() || l.rExtrai(5, "retornoEvento").empty())
    return;
  if (!l.rExtrai(6, "ideEmpregador").empty())
    retorno::LerInscricao(l, item.IdeEmpregador);
  if (!l.rExtrai(6, "recepcao").empty()) {
    item.Recepcao.tpAmb = retorno::Codigo(l, "tpAmb", StrToTpTpAmb);
    item.Recepcao.dhRecepcao = retorno::DataHora(l, "dhRecepcao");
    item.Recepcao.versaoAplicRecepcao = retorno::Texto(l, "versaoAppRecepcao");
    item.Recepcao.Protocolo = retorno::Texto(l, "protocoloEnvioLote");
  }
  if (!l.rExtrai(6, "processamento").empty()) {
    TProcessamento& p = item.Processamento;
    p.cdResposta = retorno::Inteiro(l, "cdResposta");
    p.descResposta = retorno::Texto(l, "descResposta");
    p.versaoAplicProcLote = retorno::Texto(l, "versaoAppProcessamento");
    p.dhProcessamento = retorno::DataHora(l, "dhProcessamento");
    retorno::LerOcorrencias(l, 7, p.Ocorrencias);
  }
  if (!l.rExtrai(6, "recibo").empty()) {
    item.Recibo.nrRecibo = retorno::Texto(l, "nrRecibo");
    item.Recibo.Hash = retorno::Texto(l, "hash");
    retorno::LerContrato(l, 7, item.Recibo.Contrato);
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
      RegistrarErro("Evento " + item.Id + ": " + e.what());
    }
  }
}

void TRetConsultaLote::RegistrarErro(const std::string& Msg) {
  if (!FMsgErroLeitura.empty())
    FMsgErroLeitura += "\r\n";
  FMsgErroLeitura += Msg;
}
