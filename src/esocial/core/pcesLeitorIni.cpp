// Reading values from an event's INI text: dates, integers and decimals that are either read
// or refused (never silently 0), and the event and period heads many events share.

#include "esocial/core/pcesLeitorIni.h"

#include "dfe/ZEVeDFeIniUtil.h"
#include "platform/FormatSettings.h"
#include "platform/Utf8.h"

#include <charconv>
#include <stdexcept>

namespace {

// Reads exactly digitos characters as a number and moves pos past them only on success. Callers
// count the digits with DigitosAte first, which also keeps out the minus sign from_chars would
// accept.
bool LeInteiro(const std::string& s, std::size_t& pos, std::size_t digitos, int& valor) {
  if (pos + digitos > s.size())
    return false;
  auto [fim, ec] = std::from_chars(s.data() + pos, s.data() + pos + digitos, valor);
  // from_chars stops quietly at the first character that is no digit, so the end is compared too:
  // "1a" read as two digits is refused.
  if (ec != std::errc() || fim != s.data() + pos + digitos)
    return false;
  pos += digitos;
  return true;
}

// Only measures the run of digits and leaves pos alone, so LeData can reject a wrong width before
// converting anything.
std::size_t DigitosAte(const std::string& s, std::size_t pos) {
  std::size_t n = 0;
  while (pos + n < s.size() && s[pos + n] >= '0' && s[pos + n] <= '9')
    ++n;
  return n;
}

// Moves pos only when the character matches, which lets LeData use it both to demand a separator
// and to probe for an optional one.
bool Separador(const std::string& s, std::size_t& pos, char c) {
  if (pos >= s.size() || s[pos] != c)
    return false;
  ++pos;
  return true;
}

// Each part is 1 or 2 digits (the year 4 or 2, with the two-digit window at 50).
bool LeData(const std::string& s, platform::TDateTime& out) {
  std::size_t pos = 0;
  int dia = 0, mes = 0, ano = 0;
  std::size_t nd = DigitosAte(s, pos);
  if (nd < 1 || nd > 2 || !LeInteiro(s, pos, nd, dia) || !Separador(s, pos, '/'))
    return false;
  nd = DigitosAte(s, pos);
  if (nd < 1 || nd > 2 || !LeInteiro(s, pos, nd, mes) || !Separador(s, pos, '/'))
    return false;
  nd = DigitosAte(s, pos);
  // A year of three digits, or of five or more, is refused, as the whole run of digits was
  // counted.
  if ((nd != 2 && nd != 4) || !LeInteiro(s, pos, nd, ano))
    return false;
  // "49" becomes 2049 and "50" becomes 1950.
  if (nd == 2)
    ano += ano < 50 ? 2000 : 1900;
  platform::TDateTime data = 0;
  // The digits may be well formed and still name no day, as 31/02/2024 does; that is refused here.
  if (!platform::TryEncodeDate(ano, mes, dia, data))
    return false;

  int hora = 0, minuto = 0, segundo = 0;
  // The time is optional, but once anything follows the date it must be a whole time: hours and
  // minutes are required.
  if (pos < s.size()) {
    if (s[pos] != ' ')
      return false;
    // Several spaces may stand before the time. If nothing else follows, pos becomes npos,
    // DigitosAte finds 0 digits and the date is refused.
    pos = s.find_first_not_of(' ', pos);
    nd = DigitosAte(s, pos);
    if (nd < 1 || nd > 2 || !LeInteiro(s, pos, nd, hora) || !Separador(s, pos, ':'))
      return false;
    nd = DigitosAte(s, pos);
    if (nd < 1 || nd > 2 || !LeInteiro(s, pos, nd, minuto))
      return false;
    // Without a second colon the seconds stay 0; with one, their digits must follow.
    if (Separador(s, pos, ':')) {
      nd = DigitosAte(s, pos);
      if (nd < 1 || nd > 2 || !LeInteiro(s, pos, nd, segundo))
        return false;
    }
    // Text left over is an error, so "01/02/2024 10:30x" is refused instead of being cut at the
    // minutes.
    if (pos != s.size())
      return false;
  }
  platform::TDateTime hora_ = 0;
  if (!platform::TryEncodeTime(hora, minuto, segundo, 0, hora_))
    return false;
  // The only write to out: on a refusal the caller's value is untouched.
  out = data + hora_;
  return true;
}

// The error of a value that cannot be read: an amount typed wrong must not reach the event as 0.
std::invalid_argument ValorInvalido(const std::string& Valor, const std::string& OQueDeveriaSer,
                                    const std::string& Secao, const std::string& Chave) {
  return std::invalid_argument("'" + Valor + "' não é " + OQueDeveriaSer + " (" + Secao + "." +
                               Chave + ")");
}

} // namespace

TLeitorIniEvento::TLeitorIniEvento(const std::string& AIniString) {
  CarregarIniDeTextoOuArquivo(AIniString, FIni);
}

std::string TLeitorIniEvento::Texto(const std::string& Secao, const std::string& Chave,
                                    const std::string& Padrao) const {
  return FIni.ReadString(Secao, Chave, Padrao);
}

int TLeitorIniEvento::Inteiro(const std::string& Secao, const std::string& Chave,
                              int Padrao) const {
  // Trimming comes first, so a value of blanks counts as empty and gives the default instead of
  // raising.
  const std::string s = platform::Trim(Texto(Secao, Chave));
  if (s.empty())
    return Padrao;
  int v = 0;
  if (!platform::TryStrToInt(s, v))
    throw ValorInvalido(s, "um número inteiro válido", Secao, Chave);
  return v;
}

double TLeitorIniEvento::Decimal(const std::string& Secao, const std::string& Chave) const {
  const std::string s = platform::Trim(Texto(Secao, Chave));
  if (s.empty())
    return 0;
  double v = 0;
  // The text was not empty, so a failure here is a mistyped amount; it raises with the section and
  // key, and 0 keeps meaning that none was given.
  if (!platform::TryStrToFloatDotOrComma(s, v))
    throw ValorInvalido(s, "um número válido", Secao, Chave);
  return v;
}

platform::TDateTime TLeitorIniEvento::Data(const std::string& Secao,
                                           const std::string& Chave) const {
  // A missing key reads as "0" and takes the same way out as a written "0" or an empty value.
  const std::string s = platform::Trim(Texto(Secao, Chave, "0"));
  if (s.empty() || s == "0")
    return 0;
  platform::TDateTime d = 0;
  if (!LeData(s, d))
    throw ValorInvalido(s, "uma data válida", Secao, Chave);
  return d;
}

std::vector<std::string> TLeitorIniEvento::FormasDoNumero(const std::string& Texto) {
  // Text with anything but digits has no other spelling to try; the empty result sends Codigo
  // straight to its error.
  if (!platform::AllAsciiDigits(Texto))
    return {};
  // For "000" nothing but zeros is found, so one "0" is kept and the forms are "0" and "00". "012"
  // gives only "12", since the padded form is added for a single digit alone.
  const std::size_t p = Texto.find_first_not_of('0');
  const std::string semZeros = p == std::string::npos ? "0" : Texto.substr(p);
  std::vector<std::string> r{semZeros};
  if (semZeros.size() == 1)
    r.push_back("0" + semZeros);
  return r;
}

// Returns the error without throwing it. It gives the Codigo template in the header a way to
// ValorInvalido, which is visible only in this source file.
std::invalid_argument TLeitorIniEvento::CodigoInvalido(const std::string& Valor,
                                                       const std::string& Secao,
                                                       const std::string& Chave) {
  return ValorInvalido(Valor, "um código válido", Secao, Chave);
}

std::string TLeitorIniEvento::Numero(int n, int Largura) {
  std::string s = std::to_string(n);
  // Pads but never cuts: 3 at width 2 gives "03" and 100 stays "100". Lista builds its section
  // names with this, so the width must match the one used in the INI.
  if (static_cast<int>(s.size()) < Largura)
    s.insert(0, Largura - s.size(), '0');
  return s;
}

namespace {

void LerIdEvento(const TLeitorIniEvento& Ini, const std::string& SecaoEvento, TeSocial& Evento) {
  Evento.Id = Ini.Texto(SecaoEvento, "Id");
  Evento.Sequencial = Ini.Inteiro(SecaoEvento, "Sequencial");
}

// The environment and the emitter process fall back to code "1" when their keys are missing or
// empty; a code outside the table raises.
void LerIdeEvento(const TLeitorIniEvento& Ini, TIdeEvento& IdeEvento) {
  IdeEvento.TpAmb = Ini.Codigo("ideEvento", "tpAmb", "1", StrToTpTpAmb);
  IdeEvento.ProcEmi = Ini.Codigo("ideEvento", "procEmi", "1", StrToTpProcEmi);
  IdeEvento.VerProc = Ini.Texto("ideEvento", "verProc");
}

void LerIdeEmpregador(const TLeitorIniEvento& Ini, TIdeEmpregador& IdeEmpregador,
                      TEmpregador TipoEmpregador) {
  // Comes from the caller's employer type and not from the INI, so the text cannot change it.
  IdeEmpregador.OrgaoPublico = TipoEmpregador == TEmpregador::teOrgaoPublico;
  IdeEmpregador.TpInsc = Ini.Codigo("ideEmpregador", "tpInsc", "1", StrTotpTpInsc);
  IdeEmpregador.NrInsc = Ini.Texto("ideEmpregador", "nrInsc");
}

} // namespace

void LerCabecalhoTabela(const TLeitorIniEvento& Ini, const std::string& SecaoEvento,
                        TeSocial& Evento, TModoLancamento& Modo, TIdeEvento& IdeEvento,
                        TIdeEmpregador& IdeEmpregador, TEmpregador TipoEmpregador) {
  LerIdEvento(Ini, SecaoEvento, Evento);
  // A missing mode is taken as an inclusion; this key is what sets the table head apart from the
  // head of the worker events.
  Modo = Ini.Codigo(SecaoEvento, "ModoLancamento", "inclusao", StrToTModoLancamento);
  LerIdeEvento(Ini, IdeEvento);
  LerIdeEmpregador(Ini, IdeEmpregador, TipoEmpregador);
}

void LerCabecalhoEvento(const TLeitorIniEvento& Ini, const std::string& SecaoEvento,
                        TeSocial& Evento, TIdeEvento& IdeEvento, TIdeEmpregador& IdeEmpregador,
                        TEmpregador TipoEmpregador) {
  LerIdEvento(Ini, SecaoEvento, Evento);
  LerIdeEvento(Ini, IdeEvento);
  LerIdeEmpregador(Ini, IdeEmpregador, TipoEmpregador);
}

void LerCabecalhoEventoRetif(const TLeitorIniEvento& Ini, const std::string& SecaoEvento,
                             TeSocial& Evento, TIdeEvento2& IdeEvento,
                             TIdeEmpregador& IdeEmpregador, TEmpregador TipoEmpregador) {
  LerIdEvento(Ini, SecaoEvento, Evento);
  // With no key the event is read with indRetif "1". These two fields belong to the rectification
  // form; LerIdeEvento then fills the common part of the same object.
  IdeEvento.indRetif = Ini.Codigo("ideEvento", "indRetif", "1", StrTotpIndRetificacao);
  IdeEvento.NrRecibo = Ini.Texto("ideEvento", "nrRecibo");
  LerIdeEvento(Ini, IdeEvento);
  LerIdeEmpregador(Ini, IdeEmpregador, TipoEmpregador);
}

void LerPeriodo(const TLeitorIniEvento& Ini, const std::string& Secao, TIdePeriodo& Periodo) {
  // Both ends are kept as plain text with no check of their form; a missing key leaves an empty
  // text.
  Periodo.IniValid = Ini.Texto(Secao, "iniValid");
  Periodo.FimValid = Ini.Texto(Secao, "fimValid");
}
