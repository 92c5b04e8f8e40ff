// Codes of the environment and emission type, and the time-zone setting with its check of a manual
// offset.

#include "dfe/pcnConversao.h"

#include "dfe/pcnAuxiliar.h"
#include "platform/Utf8.h"

#include <array>
#include <stdexcept>

// Turns two enumerations into one-character codes by position, so each code array must keep the
// order of its enum declaration. The rest keeps a detection mode and an offset text in step:
// outside manual mode the text is emptied, and in manual mode it holds the system's offset or one
// that passed validarTimeZone. The mode has to be set before the offset, because SetTimeZoneStr
// drops the text in the other modes.
std::string TipoAmbienteParaCodigo(TpcnTipoAmbiente t) {
  static const std::array<const char*, 2> codigos = {"1", "2"};
  return codigos[static_cast<std::size_t>(t)];
}

std::string TipoEmissaoParaCodigo(TpcnTipoEmissao t) {
  static const std::array<const char*, 9> codigos = {"1", "2", "3", "4", "5", "6", "7", "8", "9"};
  return codigos[static_cast<std::size_t>(t)];
}

void TTimeZoneConf::Assign(const TTimeZoneConf& origem) {
  FModoDeteccao = origem.FModoDeteccao;
  FTimeZoneStr = origem.FTimeZoneStr;
}

void TTimeZoneConf::SetModoDeteccao(TTimeZoneModoDeteccao valor) {
  if (valor == FModoDeteccao)
    return;
  FModoDeteccao = valor;
  if (valor != TTimeZoneModoDeteccao::tzManual)
    FTimeZoneStr.clear();
  else if (FTimeZoneStr.empty())
    FTimeZoneStr = TimeZoneDoSistema();
}

namespace {

// Checks a manual offset such as "-03:00"; throws with the first rule it breaks.
void validarTimeZone(const std::string& tz) {
  // The length comes first because the later checks read tz[0] to tz[5] without looking at the
  // size.
  if (tz.size() != 6)
    throw std::runtime_error("Tamanho de TimeZone deve ser 6. Ex: -03:00");
  if (tz[0] != '+' && tz[0] != '-')
    throw std::runtime_error("Primeiro caractere deve ser \"+,-\". Ex: -03:00");
  if (tz[3] != ':')
    throw std::runtime_error("Quarto caractere deve ser \":\". Ex: -03:00");
  // A non-digit gives 99, which fails the range test with either sign: "-0x:00" is refused as -99,
  // while "-03:00" gives -3.
  int hora = platform::IsAsciiDigit(tz[1]) && platform::IsAsciiDigit(tz[2])
                 ? (tz[1] - '0') * 10 + (tz[2] - '0')
                 : 99;
  if (tz[0] == '-')
    hora = -hora;
  if (hora < -11 || hora > 14)
    throw std::runtime_error("Hora deve estar entre -11 a +14. Ex: -03:00");
  int minuto = platform::IsAsciiDigit(tz[4]) && platform::IsAsciiDigit(tz[5])
                   ? (tz[4] - '0') * 10 + (tz[5] - '0')
                   : 99;
  if (minuto > 59)
    throw std::runtime_error("Minuto deve estar entre 0 a 59. Ex: -03:00");
}

} // namespace

void TTimeZoneConf::SetTimeZoneStr(const std::string& valor) {
  if (valor == FTimeZoneStr)
    return;
  if (FModoDeteccao != TTimeZoneModoDeteccao::tzManual) {
    FTimeZoneStr.clear();
    return;
  }
  if (platform::Trim(valor).empty()) {
    FTimeZoneStr = TimeZoneDoSistema();
    return;
  }
  validarTimeZone(valor);
  FTimeZoneStr = valor;
}
