// The layout's vocabulary tables: each event type with its code, root element and schema, and the
// layouts, versions and operations, with the conversions that read them.

#include "esocial/core/pcesConversaoeSocial.h"

#include "dfe/pcnTabelaCodigos.h"

namespace {

using enum TTipoEvento;
using enum TeSocialSchema;

// One row answers every question about an event type. The texts are views, so they have to refer
// to storage that lasts as long as the table, as the string literals below do.
struct TLinhaEvento {
  TTipoEvento valor;
  std::string_view codigo;
  std::string_view raiz; // root element of the event's XML
  // schErro for the types that have no schema in this table.
  TeSocialSchema schema;
};

// The three types without an XML element of their own carry their code as root, so that an
// INI section named after the code finds them.
constexpr TLinhaEvento Eventos[] = {
    {teS1000, "S-1000", "evtInfoEmpregador", schevtInfoEmpregador},
    {teS1005, "S-1005", "evtTabEstab", schevtTabEstab},
    {teS1010, "S-1010", "evtTabRubrica", schevtTabRubrica},
    {teS1020, "S-1020", "evtTabLotacao", schevtTabLotacao},
    {teS1030, "S-1030", "evtTabCargo", schevtTabCargo},
    {teS1035, "S-1035", "evtTabCarreira", schevtTabCarreira},
    {teS1040, "S-1040", "evtTabFuncao", schevtTabFuncao},
    {teS1050, "S-1050", "evtTabHorTur", schevtTabHorTur},
    {teS1060, "S-1060", "evtTabAmbiente", schevtTabAmbiente},
    {teS1070, "S-1070", "evtTabProcesso", schevtTabProcesso},
    {teS1080, "S-1080", "evtTabOperPort", schevtTabOperPort},
    {teS2100, "S-2100", "S-2100", schErro},
    {teS1200, "S-1200", "evtRemun", schevtRemun},
    {teS1202, "S-1202", "evtRmnRPPS", schevtRmnRPPS},
    {teS1207, "S-1207", "evtBenPrRP", schevtBenPrRP},
    {teS1210, "S-1210", "evtPgtos", schevtPgtos},
    {teS1220, "S-1220", "S-1220", schErro},
    {teS1250, "S-1250", "evtAqProd", schevtAqProd},
    {teS1260, "S-1260", "evtComProd", schevtComProd},
    {teS1270, "S-1270", "evtContratAvNP", schevtContratAvNP},
    {teS1280, "S-1280", "evtInfoComplPer", schevtInfoComplPer},
    {teS1295, "S-1295", "evtTotConting", schevtTotConting},
    {teS1298, "S-1298", "evtReabreEvPer", schevtReabreEvper},
    {teS1299, "S-1299", "evtFechaEvPer", schevtFechaEvPer},
    {teS1300, "S-1300", "evtContrSindPatr", schevtContrSindPatr},
    {teS2190, "S-2190", "evtAdmPrelim", schevtAdmPrelim},
    {teS2200, "S-2200", "evtAdmissao", schevtAdmissao},
    {teS2205, "S-2205", "evtAltCadastral", schevtAltCadastral},
    {teS2206, "S-2206", "evtAltContratual", schevtAltContratual},
    {teS2210, "S-2210", "evtCAT", schevtCAT},
    {teS2220, "S-2220", "evtMonit", schevtMonit},
    {teS2230, "S-2230", "evtAfastTemp", schevtAfastTemp},
    {teS2240, "S-2240", "evtExpRisco", schevtExpRisco},
    {teS2241, "S-2241", "evtInsApo", schevtInsApo},
    {teS2250, "S-2250", "evtAvPrevio", schevtAvPrevio},
    {teS2260, "S-2260", "evtConvInterm", schevtConvInterm},
    {teS2298, "S-2298", "evtReintegr", schevtReintegr},
    {teS2299, "S-2299", "evtDeslig", schevtDeslig},
    {teS2300, "S-2300", "evtTSVInicio", schevtTSVInicio},
    {teS2305, "S-2305", "S-2305", schErro},
    {teS2306, "S-2306", "evtTSVAltContr", schevtTSVAltContr},
    {teS2399, "S-2399", "evtTSVTermino", schevtTSVTermino},
    {teS2400, "S-2400", "evtCdBenPrRP", schevtCdBenPrRP},
    {teS3000, "S-3000", "evtExclusao", schevtExclusao},
    {teS4000, "S-4000", SemCodigo, schErro},
    {teS4999, "S-4999", SemCodigo, schErro},
    {teS5001, "S-5001", SemCodigo, schErro},
    {teS5002, "S-5002", SemCodigo, schErro},
    {teS5011, "S-5011", SemCodigo, schErro},
    {teS5012, "S-5012", SemCodigo, schErro},
};
// Checked while compiling, so a table that fails the check never builds. Row order also matters to
// ProcurarEvento, which returns the first row that matches.
static_assert(TabelaEmOrdem(Eventos));

// Covers more than the event table does: schevtAdesao and schevtCadInicial, for example, have a
// name here but belong to no row of Eventos.
constexpr TCodigoEnum<TeSocialSchema> Schemas[] = {
    {schErro, "Erro"},
    {schConsultaLoteEventos, "ConsultaLoteEventos"},
    {schEnvioLoteEventos, "EnvioLoteEventos"},
    {schevtAdesao, "evtAdesao"},
    {schevtAdmissao, "evtAdmissao"},
    {schevtAdmPrelim, "evtAdmPrelim"},
    {schevtAfastTemp, "evtAfastTemp"},
    {schevtAltCadastral, "evtAltCadastral"},
    {schevtAltContratual, "evtAltContratual"},
    {schevtAqProd, "evtAqProd"},
    {schevtAvPrevio, "evtAvPrevio"},
    {schevtBasesTrab, "evtBasesTrab"},
    {schevtBenPrRP, "evtBenPrRP"},
    {schevtCadInicial, "evtCadInicial"},
    {schevtCAT, "evtCAT"},
    {schevtCdBenPrRP, "evtCdBenPrRP"},
    {schevtComProd, "evtComProd"},
    {schevtContratAvNP, "evtContratAvNP"},
    {schevtContrSindPatr, "evtContrSindPatr"},
    {schevtConvInterm, "evtConvInterm"},
    {schevtCS, "evtCS"},
    {schevtDeslig, "evtDeslig"},
    {schevtExclusao, "evtExclusao"},
    {schevtExpRisco, "evtExpRisco"},
    {schevtFechaEvPer, "evtFechaEvPer"},
    {schevtInfoComplPer, "evtInfoComplPer"},
    {schevtInfoEmpregador, "evtInfoEmpregador"},
    {schevtInsApo, "evtInsApo"},
    {schevtIrrf, "evtIrrf"},
    {schevtIrrfBenef, "evtIrrfBenef"},
    {schevtMonit, "evtMonit"},
    {schevtPgtos, "evtPgtos"},
    {schevtReabreEvper, "evtReabreEvPer"}, // the file on disk has a capital P
    {schevtReintegr, "evtReintegr"},
    {schevtRemun, "evtRemun"},
    {schevtRmnRPPS, "evtRmnRPPS"},
    {schevtTabAmbiente, "evtTabAmbiente"},
    {schevtTabCargo, "evtTabCargo"},
    {schevtTabCarreira, "evtTabCarreira"},
    {schevtTabEstab, "evtTabEstab"},
    {schevtTabFuncao, "evtTabFuncao"},
    {schevtTabHorTur, "evtTabHorTur"},
    {schevtTabLotacao, "evtTabLotacao"},
    {schevtTabOperPort, "evtTabOperPort"},
    {schevtTabProcesso, "evtTabProcesso"},
    {schevtTabRubrica, "evtTabRubrica"},
    {schevtTotConting, "evtTotConting"},
    {schevtTSVAltContr, "evtTSVAltContr"},
    {schevtTSVInicio, "evtTSVInicio"},
    {schevtTSVTermino, "evtTSVTermino"},
    {schRetornoEnvioLoteEventos, "RetornoEnvioLoteEventos"},
    {schRetornoEvento, "RetornoEvento"},
    {schRetornoProcessamentoLote, "RetornoProcessamentoLote"},
};
static_assert(TabelaEmOrdem(Schemas));

// The schema needs its own column because its name is not the service name: "EnviarLoteEventos"
// goes with the schema named "EnvioLoteEventos".
struct TLinhaLayOut {
  TLayOut valor;
  std::string_view codigo; // service name
  TeSocialSchema schema;
};

constexpr TLinhaLayOut LayOuts[] = {
    {TLayOut::LayEnvioLoteEventos, "EnviarLoteEventos", schEnvioLoteEventos},
    {TLayOut::LayConsultaLoteEventos, "ConsultarLoteEventos", schConsultaLoteEventos},
};
static_assert(TabelaEmOrdem(LayOuts));

struct TLinhaVersao {
  TVersaoeSocial valor;
  std::string_view codigo;
  // The version as a comparable number, two decimal places for each later part: "02_04_01" is 2 +
  // 0.04 + 0.0001 = 2.0401. It is typed by hand, so a new row must keep it in step with codigo.
  double numero;
};

constexpr TLinhaVersao Versoes[] = {
    {TVersaoeSocial::ve02_04_01, "02_04_01", 2.0401},
    {TVersaoeSocial::ve02_04_02, "02_04_02", 2.0402},
};
static_assert(TabelaEmOrdem(Versoes));

constexpr TCodigoEnum<TModoLancamento> Modos[] = {
    {TModoLancamento::mlInclusao, "inclusao"},
    {TModoLancamento::mlAlteracao, "alteracao"},
    {TModoLancamento::mlExclusao, "exclusao"},
};
static_assert(TabelaEmOrdem(Modos));

// First event, in declaration order, whose root element between `antes` and `depois` occurs
// in the text.
TTipoEvento ProcurarEvento(bool& ok, std::string_view texto, std::string_view antes,
                           std::string_view depois) {
  // Table order decides, not position in the text: if both "[evtPgtos]" and "[evtRemun]" occur,
  // the result is teS1200, whose row comes first.
  for (const auto& l : Eventos) {
    // An empty root would shrink the pattern to the delimiters alone. With "<" and nothing after
    // it, that would match practically any XML.
    if (l.raiz.empty())
      continue;
    std::string padrao;
    padrao.append(antes).append(l.raiz).append(depois);
    // An exact, case-sensitive search over the whole text, so a match inside a comment or a value
    // counts too.
    if (texto.find(padrao) != std::string_view::npos) {
      ok = true;
      return l.valor;
    }
  }
  // Empty text ends here as well. The teS1000 returned is only a filler, also a valid event type,
  // so the caller must test ok before using it.
  ok = false;
  return teS1000;
}

} // namespace

std::string TTipoEventoToStr(TTipoEvento tipo) {
  return ValorParaTexto(tipo, Eventos);
}

// The reverse of TTipoEventoToStr: "S-1200" gives teS1200. The result means something only when ok
// comes back true.
TTipoEvento StrToTTipoEvento(bool& ok, std::string_view codigo) {
  return TextoParaValor(ok, codigo, Eventos);
}

// Reads the root column instead of the code: teS1200 gives "evtRemun", while teS2100 gives
// "S-2100", because its code stands in for a root.
std::string TTipoEventoToNomeEvento(TTipoEvento tipo) {
  return ValorParaTexto(tipo, Eventos, &TLinhaEvento::raiz);
}

// A value without a row and a row without a schema, such as teS2100, both give schErro, so the
// caller cannot tell the two apart.
TeSocialSchema TTipoEventoToSchema(TTipoEvento tipo) {
  const auto* l = LinhaDoValor(tipo, Eventos);
  return l ? l->schema : schErro;
}

std::string TeSocialSchemaToStr(TeSocialSchema schema) {
  return ValorParaTexto(schema, Schemas);
}

// Gives the service name, not the schema's. For the latter, pass the result of TLayOutToSchema to
// TeSocialSchemaToStr.
std::string TLayOutToStr(TLayOut layout) {
  return ValorParaTexto(layout, LayOuts);
}

TLayOut StrToTLayOut(bool& ok, std::string_view servico) {
  return TextoParaValor(ok, servico, LayOuts);
}

TeSocialSchema TLayOutToSchema(TLayOut layout) {
  const auto* l = LinhaDoValor(layout, LayOuts);
  return l ? l->schema : schErro;
}

std::string TVersaoeSocialToStr(TVersaoeSocial versao) {
  return ValorParaTexto(versao, Versoes);
}

// A value without a row gives 0, which is lower than any version in the table, so a "from this
// version on" comparison fails for it.
double TVersaoeSocialToDbl(TVersaoeSocial versao) {
  const auto* l = LinhaDoValor(versao, Versoes);
  return l ? l->numero : 0;
}

TModoLancamento StrToTModoLancamento(bool& ok, std::string_view operacao) {
  return TextoParaValor(ok, operacao, Modos);
}

std::string TModoLancamentoToStr(TModoLancamento operacao) {
  return ValorParaTexto(operacao, Modos);
}

// The closing bracket makes the whole section name count: "[evtRemun]" gives teS1200, but a
// section with anything after the name, such as "[evtRemun1]", is not found.
TTipoEvento StrIniToTTipoEvento(bool& ok, std::string_view ini) {
  return ProcurarEvento(ok, ini, "[", "]");
}

// Takes two passes over the table. For a text that opens with "<evtFechaEvPer Id=" and contains
// "<evtRemun>", the first pass finds no "<evtRemun " and goes on to teS1299. The looser pattern
// alone would have stopped at teS1200, whose row comes earlier.
TTipoEvento StrXMLToTTipoEvento(bool& ok, std::string_view xml) {
  // The closing of a period has children named after other events' roots (<evtRemun>);
  // only a root carries the Id attribute, so a name followed by an attribute comes first.
  const TTipoEvento tipo = ProcurarEvento(ok, xml, "<", " ");
  // The second pass runs only when the first found nothing, and accepts a root without attributes,
  // such as "<evtRemun>". It sets ok again, so the caller sees the outcome of the last pass that
  // ran.
  return ok ? tipo : ProcurarEvento(ok, xml, "<", "");
}
