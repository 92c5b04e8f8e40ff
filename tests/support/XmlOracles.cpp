// Runs xmllint and xmlsec1 on files and keeps their exit status and output for the test's message.

#include "support/XmlOracles.h"

#include "support/TestEnv.h"

namespace testenv {

namespace {

// Builds one shell line per check, with each path quoted here, and runs it through Executar, which
// counts only status zero as success. A tool's failure comes back in the result, not as an
// exception, so callers must look at ok. Within single quotes the shell takes all but the quote
// itself literally, so a quote closes the string, is added escaped and reopens it: a'b becomes
// 'a'\''b'.
std::string Aspas(const std::filesystem::path& p) {
  std::string s = "'";
  for (char c : p.string())
    s += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return s + "'";
}

} // namespace

ResultadoFerramenta Executar(const std::string& linha) {
  int status = -1;
  ResultadoFerramenta r;
  // shellOutput captures standard output only, so the redirection brings in error messages too.
  // linha reaches the shell as it is; callers quote its arguments.
  r.saida = shellOutput(linha + " 2>&1", &status);
  r.ok = status == 0;
  return r;
}

ResultadoFerramenta ValidarComXmllint(const std::filesystem::path& xml,
                                      const std::filesystem::path& xsd) {
  return Executar("xmllint --noout --nonet --schema " + Aspas(xsd) + " " + Aspas(xml));
}

ResultadoFerramenta VerificarComXmlsec1(const std::filesystem::path& xml,
                                        const std::filesystem::path& caPem) {
  return Executar("xmlsec1 --verify --trusted-pem " + Aspas(caPem) + " " + Aspas(xml));
}

ResultadoFerramenta AssinarComXmlsec1(const std::filesystem::path& modelo,
                                      const std::filesystem::path& keyPem,
                                      const std::filesystem::path& certPem,
                                      const std::filesystem::path& saida,
                                      const std::string& elementoComId) {
  // xmlsec1 takes the key and its certificate as one comma-separated argument, so they are joined
  // before quoting.
  return Executar("xmlsec1 --sign --privkey-pem " +
                  Aspas(keyPem.string() + "," + certPem.string()) + " --id-attr:Id " +
                  Aspas(elementoComId) + " --output " + Aspas(saida) + " " + Aspas(modelo));
}

ResultadoFerramenta VerificarComXmlsec1(const std::filesystem::path& xml,
                                        const std::filesystem::path& caPem,
                                        const std::string& elementoComId) {
  // Without a schema or DTD, xmlsec1 must be told which element's Id attribute is an identifier,
  // or a reference such as "#abc" finds no target.
  return Executar("xmlsec1 --verify --trusted-pem " + Aspas(caPem) + " --id-attr:Id " +
                  Aspas(elementoComId) + " " + Aspas(xml));
}

} // namespace testenv
