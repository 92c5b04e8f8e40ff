#include "support/XmlOracles.h"

#include <cstdio>
#include <sys/wait.h>

namespace testenv {

namespace {

std::string Aspas(const std::filesystem::path& p) {
  std::string s = "'";
  for (char c : p.string())
    s += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return s + "'";
}

} // namespace

ResultadoFerramenta Executar(const std::string& linha) {
  ResultadoFerramenta r;
  FILE* p = popen((linha + " 2>&1").c_str(), "r");
  if (!p) {
    r.saida = "cannot run: " + linha;
    return r;
  }
  char buf[4096];
  std::size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0)
    r.saida.append(buf, n);
  const int status = pclose(p);
  r.ok = status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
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

} // namespace testenv
