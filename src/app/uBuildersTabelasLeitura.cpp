#include "app/uBuildersTabelasLeitura.h"

#include "app/uDMeSocial.h"
#include "platform/FormatSettings.h"
#include "platform/Utf8.h"

#include <cmath>
#include <cstdio>

using platform::DbfRecord;
using platform::DbfValue;
using platform::EConvertError;
using platform::TDateTime;

namespace leitura {

namespace {

bool Numerico(DbfValue::Kind k) {
  return k == DbfValue::Kind::Number || k == DbfValue::Kind::Integer ||
         k == DbfValue::Kind::Currency;
}

[[noreturn]] void Recusa(std::string_view campo, const std::string& texto, const char* oque) {
  throw EConvertError("Campo " + std::string(campo) + ": '" + texto + "' não é " + oque);
}

} // namespace

std::string Texto(const DbfRecord& r, std::string_view campo) {
  const DbfValue v = r.Get(campo);
  switch (v.kind()) {
  case DbfValue::Kind::Null:
    return {};
  case DbfValue::Kind::Date:
  case DbfValue::Kind::DateTime:
    return platform::DateToStr(v.asDate());
  case DbfValue::Kind::Number: {
    const double n = v.asNumber();
    if (n == std::floor(n) && std::fabs(n) < 1e15)
      return std::to_string(static_cast<long long>(n));
    return v.asText();
  }
  default:
    return v.asText();
  }
}

std::string Codigo(const DbfRecord& r, std::string_view campo, int digitos) {
  // One reading of codes for every builder: "1" kept as text is the same code as 1 kept as a
  // number.
  return CampoCodigo(r, campo, digitos);
}

bool Branco(const DbfRecord& r, std::string_view campo) {
  return EstaEmBranco(Texto(r, campo));
}

TDateTime Data(const DbfRecord& r, std::string_view campo) {
  const DbfValue v = r.Get(campo);
  if (v.kind() == DbfValue::Kind::Date || v.kind() == DbfValue::Kind::DateTime)
    return platform::DateOf(v.asDate());
  // Blank is no date here (the callers look for it first); text takes the builders' one reader.
  const std::string texto = platform::Trim(v.asText());
  if (v.kind() != DbfValue::Kind::Text || EstaEmBranco(texto))
    Recusa(campo, texto, "uma data válida");
  return platform::DateOf(CampoData(r, campo));
}

int Inteiro(const DbfRecord& r, std::string_view campo) {
  const DbfValue v = r.Get(campo);
  if (v.isNull())
    return 0;
  if (Numerico(v.kind()))
    return static_cast<int>(v.asInteger());
  const std::string texto = platform::Trim(v.asText());
  int n = 0;
  if (texto.empty())
    return 0;
  if (!platform::TryStrToInt(texto, n))
    Recusa(campo, texto, "um número inteiro válido");
  return n;
}

double Numero(const DbfRecord& r, std::string_view campo) {
  const DbfValue v = r.Get(campo);
  if (v.isNull())
    return 0;
  if (Numerico(v.kind()))
    return v.asNumber();
  const std::string texto = platform::Trim(v.asText());
  double n = 0;
  if (texto.empty())
    return 0;
  if (!platform::TryStrToFloatDotOrComma(texto, n))
    Recusa(campo, texto, "um número válido");
  return n;
}

tpSimNao SimNao(const DbfRecord& r, std::string_view campo) {
  return Texto(r, campo) == "S" ? tpSimNao::tpSim : tpSimNao::tpNao;
}

std::string SemSeparadores(std::string_view texto) {
  return platform::RemoveChars(texto, ".:,/- ");
}

std::string Competencia(const DbfRecord& r, std::string_view campo) {
  const DbfValue v = r.Get(campo);
  if (v.kind() == DbfValue::Kind::Date || v.kind() == DbfValue::Kind::DateTime)
    return platform::FormatDateTime("yyyy-mm", v.asDate());
  return platform::Trim(Texto(r, campo));
}

TAbaEmpresa LeAbaEmpresa(TContextoBuilder& ctx) {
  TAbaEmpresa aba = LeAbaEmpresaDeDados(ctx.DM());
  if (!ctx.AbaEmpresa)
    return aba;
  const platform::TDateTime inicio = aba.DataInicioNaoPeriodicos;
  aba = *ctx.AbaEmpresa;
  aba.DataInicioNaoPeriodicos = inicio;
  return aba;
}

TAbaEmpresa LeAbaEmpresaDeDados(TDMeSocial& dm) {
  const DbfRecord dados = dm.DADOS();
  TAbaEmpresa aba;
  aba.EMPRESANOME = Texto(dados, "EMPRESA");
  aba.CONTATO_NOME = Texto(dados, "RESP_BU");
  aba.CONTATO_CPF = Texto(dados, "CPF_BU");
  aba.CONTATO_TELEFONE = platform::RemoveChars(Texto(dados, "FONE_BU"), "-");
  aba.CONTATO_CELULAR = aba.CONTATO_TELEFONE;
  aba.CONTATO_EMAIL = Texto(dados, "EMAIL_BU");
  aba.INI_VALIDAD_TABELAS = Competencia(dados, "EDINI_TAB");
  if (EstaEmBranco(aba.INI_VALIDAD_TABELAS))
    aba.INI_VALIDAD_TABELAS = "2016-01";
  if (!Branco(dados, "DT_INIES"))
    aba.DataInicioNaoPeriodicos = Data(dados, "DT_INIES");
  return aba;
}

} // namespace leitura
