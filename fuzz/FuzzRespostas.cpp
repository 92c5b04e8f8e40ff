// An answer of the eSocial services as the readers take it: the first byte chooses the reader
// (send answer, query answer, totalizers S-5001, S-5002, S-5011, S-5012), the rest is the XML.

#include "esocial/transmission/pcesRetConsultaLote.h"
#include "esocial/transmission/pcesRetEnvioLote.h"
#include "esocial/transmission/pcesS5001.h"
#include "esocial/transmission/pcesS5002.h"
#include "esocial/transmission/pcesS5011.h"
#include "esocial/transmission/pcesS5012.h"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>

namespace {

template <class T> void LeTotalizador(const std::string& xml) {
  T t;
  t.Evento().Leitor.Arquivo(xml);
  (void)t.Evento().LerXML();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho) {
  if (tamanho == 0)
    return 0;
  const std::string xml(reinterpret_cast<const char*>(dados) + 1, tamanho - 1);
  try {
    switch (dados[0] % 6) {
    case 0: {
      TRetEnvioLote r;
      r.Leitor().Arquivo(xml);
      (void)r.LerXml();
      break;
    }
    case 1: {
      TRetConsultaLote r;
      r.Leitor().Arquivo(xml);
      (void)r.LerXml();
      break;
    }
    case 2:
      LeTotalizador<TS5001>(xml);
      break;
    case 3:
      LeTotalizador<TS5002>(xml);
      break;
    case 4:
      LeTotalizador<TS5011>(xml);
      break;
    default:
      LeTotalizador<TS5012>(xml);
      break;
    }
  } catch (const std::exception&) {
  }
  return 0;
}
