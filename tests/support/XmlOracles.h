// Checks by tools we did not write: xmllint against a schema, xmlsec1 for a signature.

#pragma once

#include <filesystem>
#include <string>

namespace testenv {

struct ResultadoFerramenta {
  bool ok = false;
  std::string saida; // what the tool printed
};

// Runs a shell command line, capturing standard output and error.
ResultadoFerramenta Executar(const std::string& linha);

// `xmllint --noout --schema`.
ResultadoFerramenta ValidarComXmllint(const std::filesystem::path& xml,
                                      const std::filesystem::path& xsd);

// `xmlsec1 --verify` with the CA as the only trusted certificate.
ResultadoFerramenta VerificarComXmlsec1(const std::filesystem::path& xml,
                                        const std::filesystem::path& caPem);

// `xmlsec1 --sign` of a template with a PEM key and its certificate, written to `saida`;
// `elementoComId` names the element whose attribute Id a Reference may point to.
ResultadoFerramenta AssinarComXmlsec1(const std::filesystem::path& modelo,
                                      const std::filesystem::path& keyPem,
                                      const std::filesystem::path& certPem,
                                      const std::filesystem::path& saida,
                                      const std::string& elementoComId);

// `xmlsec1 --verify` as above, the attribute Id of `elementoComId` being an identifier.
ResultadoFerramenta VerificarComXmlsec1(const std::filesystem::path& xml,
                                        const std::filesystem::path& caPem,
                                        const std::string& elementoComId);

} // namespace testenv
