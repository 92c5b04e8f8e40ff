// The table of event kinds and the keys each kind's events carry.

#include "app/data/uTiposEvento.h"

#include "app/common/eFuncoeseSocial.h"

#include "platform/FormatSettings.h"
#include "platform/Utf8.h"

#include <algorithm>
#include <iterator>

namespace {

using C = TChaveEvento;

constexpr TTipoDeEvento kTipos[] = {
    {47, "S-1020", C::Validade, true},    {48, "S-1030", C::Validade, true},
    {49, "S-1010", C::Validade, true},    {50, "S-1050", C::Validade, true},
    {51, "S-2200", C::Contrato, true},    {52, "S-1200", C::Periodo, true},
    {53, "S-1210", C::Periodo, true},     {55, "S-1070", C::Validade, true},
    {56, "S-1000", C::Validade, true},    {57, "S-1005", C::Validade, true},
    {58, "S-2205", C::Alteracao, true},   {59, "S-2206", C::Alteracao, true},
    {61, "S-2300", C::Termo, true},       {62, "S-2250", C::Aviso, true},
    {63, "S-2299", C::Contrato, true},    {64, "S-2230", C::Afastamento, true},
    {65, "S-1200", C::Periodo, true},     {66, "S-1210", C::Periodo, true},
    {67, "S-2260", C::Registro, true},    {68, "S-2298", C::Registro, true},
    {72, "S-2230", C::Afastamento, true}, {73, "S-1270", C::Periodo, true},
    {74, "S-1280", C::Periodo, true},     {75, "S-1300", C::Periodo, true},
    {76, "S-1250", C::Periodo, true},     {77, "S-1260", C::Periodo, true},
    {78, "S-2190", C::Registro, false},
};

// The text of the first element `tag` after `de`; "" when there is none.
std::string Valor(std::string_view xml, std::string_view tag, std::size_t de = 0) {
  const std::string abre = "<" + std::string(tag) + ">";
  const std::string fecha = "</" + std::string(tag) + ">";
  const std::size_t a = xml.find(abre, de);
  if (a == std::string_view::npos)
    return "";
  const std::size_t inicio = a + abre.size();
  const std::size_t f = xml.find(fecha, inicio);
  return f == std::string_view::npos ? "" : std::string(xml.substr(inicio, f - inicio));
}

std::string ChaveDeAfastamento(std::string_view xml) {
  const std::string inicio = Valor(xml, "dtIniAfast"), fim = Valor(xml, "dtTermAfast");
  if (inicio.empty())
    return fim.empty() ? "" : ChaveDeFimDeAfastamento(fim);
  std::string chave = ChaveDeInicioDeAfastamento(inicio);
  return fim.empty() ? chave : chave + " " + ChaveDeFimDeAfastamento(fim);
}

// The period a table event leaves eSocial holding: a new validity when it gives one.
std::string ChaveDaValidade(std::string_view xml) {
  std::size_t de = xml.find("<novaValidade>");
  if (de == std::string_view::npos)
    de = 0;
  return ChaveDeValidade({Valor(xml, "iniValid", de), Valor(xml, "fimValid", de)});
}

bool Contem(const std::string& chave, const std::string& parte) {
  const std::size_t p = chave.find(parte);
  return p != std::string::npos &&
         (p + parte.size() == chave.size() || chave[p + parte.size()] == ' ');
}

} // namespace

const TTipoDeEvento* TipoEvento(int tipoReg) {
  const auto it = std::find_if(std::begin(kTipos), std::end(kTipos),
                               [&](const TTipoDeEvento& t) { return t.tipoReg == tipoReg; });
  return it == std::end(kTipos) ? nullptr : it;
}

std::string ChaveDoEnviado(int tipoReg, std::string_view xml) {
  const TTipoDeEvento* tipo = TipoEvento(tipoReg);
  if (!tipo)
    return "";
  switch (tipo->chave) {
  case C::Alteracao:
    return ChaveDeAlteracao(Valor(xml, "dtAlteracao"));
  case C::Aviso: {
    const std::string cancelamento = Valor(xml, "dtCancAvPrv");
    return cancelamento.empty() ? ChaveDeAviso(false, Valor(xml, "dtAvPrv"))
                                : ChaveDeAviso(true, cancelamento);
  }
  case C::Afastamento:
    return ChaveDeAfastamento(xml);
  case C::Contrato: {
    std::string admissao = Valor(xml, "dtAdm");
    if (admissao.empty())
      admissao = Valor(xml, "dtExercicio");
    return ChaveDeContrato(Valor(xml, "matricula"), admissao);
  }
  case C::Termo:
    return ChaveDeTermo(Valor(xml, "dtInicio"));
  case C::Validade:
    return ChaveDaValidade(xml);
  case C::Registro:
  case C::Periodo:
    return "";
  }
  return "";
}

std::string PeriodoDoEnviado(std::string_view xml) {
  const std::size_t ide = xml.find("<ideEvento>");
  const std::size_t fim = xml.find("</ideEvento>", ide);
  if (ide == std::string_view::npos || fim == std::string_view::npos)
    return "";
  return ChaveDoPeriodo(Valor(xml.substr(ide, fim - ide), "perApur"));
}

bool MesmaChave(int tipoReg, const std::string& gravada, const std::string& procurada,
                const std::string& dataDaLinha) {
  const TTipoDeEvento* tipo = TipoEvento(tipoReg);
  if (!tipo || procurada.empty())
    return true;
  if (gravada.empty()) {
    switch (tipo->chave) {
    case C::Afastamento:
      return procurada.rfind("I:", 0) == 0;
    case C::Alteracao:
      return dataDaLinha.empty() || procurada == ChaveDeAlteracao(dataDaLinha);
    default:
      return true;
    }
  }
  switch (tipo->chave) {
  case C::Afastamento: {
    // A start asked for is any event holding it; an end alone only its own.
    if (procurada.rfind("I:", 0) == 0)
      return gravada.rfind(procurada.substr(0, procurada.find(' ')), 0) == 0;
    return gravada == procurada;
  }
  default:
    return gravada == procurada;
  }
}

std::string ChaveDeAlteracao(const std::string& data) {
  return data.substr(0, 10);
}

std::string ChaveDeAviso(bool cancelamento, const std::string& data) {
  return (cancelamento ? "C:" : "A:") + data.substr(0, 10);
}

std::string ChaveDeInicioDeAfastamento(const std::string& inicio) {
  return "I:" + inicio.substr(0, 10);
}

std::string ChaveDeFimDeAfastamento(const std::string& fim) {
  return "F:" + fim.substr(0, 10);
}

std::string ChaveDeContrato(const std::string& matricula, const std::string& admissao) {
  return admissao.empty() ? "M:" + matricula : "M:" + matricula + " A:" + admissao.substr(0, 10);
}

std::string ChaveDeTermo(const std::string& inicio) {
  return inicio.substr(0, 10);
}

bool ChaveTemInicio(const std::string& chave, const std::string& inicio) {
  return chave.rfind(ChaveDeInicioDeAfastamento(inicio), 0) == 0;
}

bool ChaveTemFim(const std::string& chave, const std::string& fim) {
  return Contem(chave, ChaveDeFimDeAfastamento(fim));
}

TValidade ValidadeDaChave(const std::string& chave) {
  const std::size_t barra = chave.find('|');
  if (barra == std::string::npos)
    return {chave, ""};
  return {chave.substr(0, barra), chave.substr(barra + 1)};
}

std::string ChaveDeValidade(const TValidade& v) {
  return v.ini.empty() && v.fim.empty() ? "" : v.ini + "|" + v.fim;
}

std::string DataDaColuna(const platform::DbfRecord& r, std::string_view campo) {
  if (!r.layout().FieldIndex(campo))
    return "";
  const platform::TDateTime d = r.GetDate(campo);
  return d == 0 ? "" : platform::FormatDateTime("yyyy-mm-dd", d);
}

std::string ChaveDoContratoDe(const platform::DbfRecord& funcionario) {
  return ChaveDeContrato(platform::Trim(funcionario.GetText("CD_ESOCIAL")),
                         DataDaColuna(funcionario, "DT_ADM_FUN"));
}

std::string ChaveDaDemissaoDe(const platform::DbfRecord& funcionario) {
  return ChaveDeContrato(platform::Trim(funcionario.GetText("CD_ESOCIAL")), "");
}

std::string ChaveDoTermoDe(const platform::DbfRecord& semVinculo) {
  return ChaveDeTermo(DataDaColuna(semVinculo, "DATA_ADM"));
}

std::string ChaveDoAvisoDe(const platform::DbfRecord& aviso) {
  const bool cancelamento = !DataDaColuna(aviso, "DTCANCAV").empty();
  return ChaveDeAviso(cancelamento, DataDaColuna(aviso, cancelamento ? "DTCANCAV" : "DTAVPRV"));
}
