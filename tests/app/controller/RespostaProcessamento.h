// Answers of the service to a batch query, written here to be served byte for byte: what the
// field may send that the local service does not make on its own.
#pragma once

#include <string>
#include <vector>

struct TEventoRespondido {
  std::string id, cd, recibo;
  std::string dhProcessamento = "2018-07-13T12:00:01";
  std::string ocorrencias = "";
  std::string tots = "";
};

// A SOAP envelope around the answer `doc` to `operacao` of namespace `ns`.
std::string Envelope(const std::string& operacao, const std::string& ns, const std::string& doc);
// The answer to the query of `protocolo` with these events' results.
std::string Processamento(const std::string& protocolo, const std::string& cnpj,
                          const std::vector<TEventoRespondido>& eventos);
