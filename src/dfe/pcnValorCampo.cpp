#include "dfe/pcnValorCampo.h"

#include "platform/Utf8.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace {

// Stand-ins for the process-wide format settings until they live in the platform layer.
constexpr char kSeparadorDecimal = ',';

bool lerInteiroTexto(std::string_view t, std::int64_t& out) {
  bool mais = !t.empty() && t[0] == '+';
  if (mais)
    t.remove_prefix(1);
  if (t.empty() || (mais && t[0] == '-'))
    return false;
  auto [fim, erro] = std::from_chars(t.data(), t.data() + t.size(), out);
  return erro == std::errc() && fim == t.data() + t.size();
}

bool lerRealTexto(std::string_view t, double& out) {
  std::string s;
  bool separador = false, digito = false;
  for (std::size_t i = 0; i < t.size(); ++i) {
    char c = t[i];
    if ((c == '-' || c == '+') && i == 0) {
      if (c == '-')
        s += c;
    } else if (c >= '0' && c <= '9') {
      s += c;
      digito = true;
    } else if ((c == '.' || c == ',') && !separador) {
      s += '.';
      separador = true;
    } else {
      return false;
    }
  }
  if (!digito)
    return false;
  auto [fim, erro] = std::from_chars(s.data(), s.data() + s.size(), out);
  return erro == std::errc() && fim == s.data() + s.size() && std::isfinite(out);
}

bool lerNumero(std::string_view t, std::size_t& i, int& valor, int digitosMax) {
  std::size_t inicio = i;
  valor = 0;
  while (i < t.size() && t[i] >= '0' && t[i] <= '9' && i - inicio < std::size_t(digitosMax))
    valor = valor * 10 + (t[i++] - '0');
  return i > inicio;
}

bool lerDataHoraTexto(std::string_view t, platform::TDateTime& out) {
  std::size_t i = 0;
  int dia, mes, ano, hora = 0, minuto = 0, segundo = 0;
  if (!lerNumero(t, i, dia, 2) || i >= t.size() || t[i++] != '/' || !lerNumero(t, i, mes, 2) ||
      i >= t.size() || t[i++] != '/' || !lerNumero(t, i, ano, 4) || ano < 1000)
    return false;
  if (i < t.size()) {
    if (t[i++] != ' ' || !lerNumero(t, i, hora, 2) || i >= t.size() || t[i++] != ':' ||
        !lerNumero(t, i, minuto, 2))
      return false;
    if (i < t.size() && (t[i++] != ':' || !lerNumero(t, i, segundo, 2)))
      return false;
    if (i != t.size())
      return false;
  }
  platform::TDateTime data, tempo;
  if (!platform::TryEncodeDate(ano, mes, dia, data) ||
      !platform::TryEncodeTime(hora, minuto, segundo, 0, tempo))
    return false;
  out = data + tempo;
  return true;
}

} // namespace

std::string TextoDeReal(double v) {
  char buf[64];
  auto [fim, erro] = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 15);
  if (erro != std::errc())
    return "0";
  std::string bruto(buf, fim), r;
  std::size_t e = bruto.find('e');
  std::string mantissa = bruto.substr(0, e);
  for (char c : mantissa)
    r += c == '.' ? kSeparadorDecimal : c;
  if (e != std::string::npos) {
    std::string expoente = bruto.substr(e + 1);
    bool negativo = expoente[0] == '-';
    expoente.erase(0, expoente.find_first_not_of("+-0"));
    r += "E" + std::string(negativo ? "-" : "") + (expoente.empty() ? "0" : expoente);
  }
  return r;
}

std::string TextoDeDataHora(platform::TDateTime dt) {
  platform::DateParts d = platform::DecodeDate(dt);
  platform::TimeParts t = platform::DecodeTime(dt);
  bool temHora = t.hour != 0 || t.minute != 0 || t.second != 0;
  char buf[40];
  std::string r;
  if (!platform::IsZeroDate(dt) || !temHora) {
    std::snprintf(buf, sizeof buf, "%02d/%02d/%04d", d.day, d.month, d.year);
    r = buf;
  }
  if (temHora) {
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", t.hour, t.minute, t.second);
    r += (r.empty() ? "" : " ") + std::string(buf);
  }
  return r;
}

TValorCampo TValorCampo::DataHora(platform::TDateTime dt) {
  TValorCampo v;
  v.FTipo = TTipo::vcDataHora;
  v.FReal = dt;
  return v;
}

std::string TValorCampo::ComoTexto() const {
  switch (FTipo) {
  case TTipo::vcTexto:
    return FTexto;
  case TTipo::vcInteiro:
    return std::to_string(FInteiro);
  case TTipo::vcReal:
    return TextoDeReal(FReal);
  case TTipo::vcDataHora:
    return TextoDeDataHora(FReal);
  case TTipo::vcBooleano:
    return FBooleano ? "True" : "False";
  }
  return {};
}

bool TValorCampo::ComoInteiro(std::int64_t& out) const {
  switch (FTipo) {
  case TTipo::vcTexto:
    return lerInteiroTexto(platform::Trim(FTexto), out);
  case TTipo::vcInteiro:
    out = FInteiro;
    return true;
  case TTipo::vcReal:
  case TTipo::vcDataHora: {
    double r = std::round(FReal); // half away from zero
    if (!std::isfinite(r) || r < -9.2e18 || r > 9.2e18)
      return false;
    out = static_cast<std::int64_t>(r);
    return true;
  }
  case TTipo::vcBooleano:
    return false;
  }
  return false;
}

bool TValorCampo::ComoReal(double& out) const {
  switch (FTipo) {
  case TTipo::vcTexto:
    return lerRealTexto(platform::Trim(FTexto), out);
  case TTipo::vcInteiro:
    out = static_cast<double>(FInteiro);
    return true;
  case TTipo::vcReal:
  case TTipo::vcDataHora:
    out = FReal;
    return std::isfinite(FReal);
  case TTipo::vcBooleano:
    return false;
  }
  return false;
}

bool TValorCampo::ComoBooleano(bool& out) const {
  switch (FTipo) {
  case TTipo::vcTexto: {
    std::string t = platform::Trim(FTexto);
    double n;
    if (platform::SameTextAscii(t, "true") || platform::SameTextAscii(t, "false")) {
      out = platform::SameTextAscii(t, "true");
      return true;
    }
    if (lerRealTexto(t, n)) {
      out = n != 0;
      return true;
    }
    return false;
  }
  case TTipo::vcInteiro:
    out = FInteiro != 0;
    return true;
  case TTipo::vcReal:
  case TTipo::vcDataHora:
    out = FReal != 0;
    return std::isfinite(FReal);
  case TTipo::vcBooleano:
    out = FBooleano;
    return true;
  }
  return false;
}

platform::TDateTime TValorCampo::ComoDataHora() const {
  switch (FTipo) {
  case TTipo::vcTexto: {
    std::string t = platform::Trim(FTexto);
    platform::TDateTime dt = 0;
    if (t.empty() || lerDataHoraTexto(t, dt))
      return dt;
    break;
  }
  case TTipo::vcInteiro:
    return static_cast<double>(FInteiro);
  case TTipo::vcReal:
  case TTipo::vcDataHora:
    if (std::isfinite(FReal))
      return FReal;
    break;
  case TTipo::vcBooleano:
    break;
  }
  throw std::invalid_argument("'" + ComoTexto() + "' não é uma data e hora válida");
}
