/*
 * Builds, by joining strings, the XML with which a query about a sent batch is answered. Each
 * event's result becomes one block inside the batch result, and the finished document is then
 * wrapped in a SOAP envelope. Nothing is escaped or checked on the way, so a text that carries
 * markup goes out exactly as the caller wrote it.
 */
#include "app/controller/RespostaProcessamento.h"

// The operation names both wrappers: "ConsultarLoteEventos" gives ConsultarLoteEventosResponse
// around ConsultarLoteEventosResult. The document is embedded as it is, so it must not bring an
// XML declaration of its own.
std::string Envelope(const std::string& operacao, const std::string& ns, const std::string& doc) {
  return "<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Body><" + operacao +
         "Response xmlns=\"" + ns + "\"><" + operacao + "Result>" + doc + "</" + operacao +
         "Result></" + operacao + "Response></s:Body></s:Envelope>";
}

std::string Processamento(const std::string& protocolo, const std::string& cnpj,
                          const std::vector<TEventoRespondido>& eventos) {
  // The employer is named by the first eight digits of the CNPJ: "12345678000195" gives
  // "12345678".
  const std::string emp =
      "<ideEmpregador><tpInsc>1</tpInsc><nrInsc>" + cnpj.substr(0, 8) + "</nrInsc></ideEmpregador>";
  // The batch itself answers 201 whatever codes its events carry.
  std::string doc = "<eSocial xmlns=\"http://www.esocial.gov.br/schema/lote/eventos/envio/"
                    "retornoProcessamento/v1_3_0\"><retornoProcessamentoLoteEventos>" +
                    emp +
                    "<status><cdResposta>201</cdResposta><descResposta>Lote processado."
                    "</descResposta></status><dadosRecepcaoLote><dhRecepcao>2018-07-13T12:00:00"
                    "</dhRecepcao><protocoloEnvio>" +
                    protocolo + "</protocoloEnvio></dadosRecepcaoLote><retornoEventos>";
  // Events keep the order given and a repeated identifier is written again. An empty receipt
  // leaves out the whole recibo element, not just its number.
  for (const TEventoRespondido& e : eventos)
    doc += "<evento Id=\"" + e.id + "\"><retornoEvento><eSocial><retornoEvento Id=\"" + e.id +
           "\">" + emp + "<processamento><cdResposta>" + e.cd +
           "</cdResposta><descResposta>Resultado " + e.cd +
           "</descResposta><versaoAppProcessamento>T</versaoAppProcessamento><dhProcessamento>" +
           e.dhProcessamento + "</dhProcessamento>" + e.ocorrencias + "</processamento>" +
           (e.recibo.empty() ? "" : "<recibo><nrRecibo>" + e.recibo + "</nrRecibo></recibo>") +
           "</retornoEvento></eSocial></retornoEvento>" + e.tots + "</evento>";
  doc += "</retornoEventos></retornoProcessamentoLoteEventos></eSocial>";
  return Envelope("ConsultarLoteEventos",
                  "http://www.esocial.gov.br/servicos/empregador/lote/eventos/envio/consulta/"
                  "retornoProcessamento/v1_1_0",
                  doc);
}
