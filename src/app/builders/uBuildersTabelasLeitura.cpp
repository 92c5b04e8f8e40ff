// The company tab as the window holds it, or as the window fills it from DADOS when the company
// opens.

#include "app/builders/uBuildersTabelasLeitura.h"

#include "app/data/uDMeSocial.h"
#include "platform/FormatSettings.h"
#include "platform/Utf8.h"

using platform::DbfRecord;

namespace leitura {

// DADOS is read even when the context holds the tab, because DataInicioNaoPeriodicos comes from
// there in both cases; each other value is the window's.
TAbaEmpresa LeAbaEmpresa(TContextoBuilder& ctx) {
  TAbaEmpresa aba = LeAbaEmpresaDeDados(ctx.DM());
  if (!ctx.AbaEmpresa)
    return aba;
  // Saved first, since the next assignment replaces the whole struct.
  const platform::TDateTime inicio = aba.DataInicioNaoPeriodicos;
  aba = *ctx.AbaEmpresa;
  aba.DataInicioNaoPeriodicos = inicio;
  return aba;
}

TAbaEmpresa LeAbaEmpresaDeDados(TDMeSocial& dm) {
  const DbfRecord dados = dm.DADOS();
  TAbaEmpresa aba;
  aba.EMPRESANOME = CampoTexto(dados, "EMPRESA");
  aba.CONTATO_NOME = CampoTexto(dados, "RESP_BU");
  aba.CONTATO_CPF = CampoTexto(dados, "CPF_BU");
  aba.CONTATO_TELEFONE = platform::RemoveChars(CampoTexto(dados, "FONE_BU"), "-");
  aba.CONTATO_CELULAR = aba.CONTATO_TELEFONE;
  aba.CONTATO_EMAIL = CampoTexto(dados, "EMAIL_BU");
  aba.INI_VALIDAD_TABELAS = CampoCompetencia(dados, "EDINI_TAB");
  // A blank EDINI_TAB makes the tables valid from "2016-01", so the builders get a start month.
  if (EstaEmBranco(aba.INI_VALIDAD_TABELAS))
    aba.INI_VALIDAD_TABELAS = "2016-01";
  // With DT_INIES blank the field keeps the default of TAbaEmpresa.
  if (!CampoEmBranco(dados, "DT_INIES"))
    aba.DataInicioNaoPeriodicos = CampoData(dados, "DT_INIES");
  return aba;
}

} // namespace leitura
