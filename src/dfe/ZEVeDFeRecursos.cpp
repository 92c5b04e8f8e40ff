// The texts built into the program, among them the eSocial web-service addresses per environment,
// so the program runs without a services file beside it.

#include "dfe/ZEVeDFeRecursos.h"

#include "dfe/ZEVeDFeException.h"
#include "platform/Utf8.h"

#include <map>
#include <mutex>

namespace {

// The eSocial web services per environment: restricted production ("H") on one host,
// production ("P") with sending and querying on two.
const char* const kZEVeeSocialServicos =
    ";;;;;;;;;;;;;;;;;;;;;;;;;;; ENDERECOS DO eSocial ;;;;;;;;;;;;;;;;;;;;;;;;;;;\r\n"
    "[eSocial_H]\r\n"
    "EnviarLoteEventos=https://webservices.producaorestrita.esocial.gov.br"
    "/servicos/empregador/enviarloteeventos/WsEnviarLoteEventos.svc\r\n"
    "ConsultarLoteEventos=https://webservices.producaorestrita.esocial.gov.br"
    "/servicos/empregador/consultarloteeventos/WsConsultarLoteEventos.svc\r\n"
    "\r\n"
    "[eSocial_P]\r\n"
    "EnviarLoteEventos=https://webservices.envio.esocial.gov.br"
    "/servicos/empregador/enviarloteeventos/WsEnviarLoteEventos.svc\r\n"
    "ConsultarLoteEventos=https://webservices.consulta.esocial.gov.br"
    "/servicos/empregador/consultarloteeventos/WsConsultarLoteEventos.svc";

struct Recursos {
  std::mutex mutex;
  std::map<std::string, std::string> textos{
      {"ZEVEESOCIALSERVICOS", kZEVeeSocialServicos},
  };
};

Recursos& recursos() {
  static Recursos r;
  return r;
}

} // namespace

std::string LerRecurso(const std::string& Nome) {
  Recursos& r = recursos();
  std::lock_guard<std::mutex> lock(r.mutex);
  auto it = r.textos.find(platform::AsciiUpper(Nome));
  if (it == r.textos.end())
    throw EZEVeDFeException("Recurso não encontrado: " + Nome);
  return it->second;
}

void RegistrarRecurso(const std::string& Nome, std::string Conteudo) {
  Recursos& r = recursos();
  std::lock_guard<std::mutex> lock(r.mutex);
  r.textos[platform::AsciiUpper(Nome)] = std::move(Conteudo);
}
