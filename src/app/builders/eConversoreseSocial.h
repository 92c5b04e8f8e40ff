// Converters of the payroll product's codes into eSocial codes: each converter is one line of
// a table, and one lookup serves them all.

#pragma once

// The result is the code the layout writes ("06" for classTrib, "5" for racaCor, "S-1200" for
// the excluded event type), which the builder turns into its enumeration with the type's own
// conversion.

#include <string>
#include <string_view>

class TValidacoes;

enum class TConversor {
  BuscaTpPgto1210,
  BuscaClassTrabEstrang,
  BuscaClassTrib,
  BuscaCodIncCP,
  BuscaCodIncFGTS,
  BuscaCodIncIRRF,
  BuscaCodIncSIND,
  BuscacodSupessaoProcessoJudicial,
  BuscaHorarioDia,
  BuscaRacaCor,
  BuscaEstadoCivil,
  BuscaGrauExpAgNocivo,
  BuscaGrauInstrucao,
  BuscaTpJornada,
  BuscaTipoDependente,
  BuscaTipoEventoExclusao,
  BuscaTipoIndicadorCumprimentoAviso,
  BuscaPensAlim,
  BuscaTpRegJor,
  BuscaTipoReintegracao,
  BuscaTipoSalarioFixo,
  BuscaTp1200iaPagAnt,
  BuscatpIndSimples,
  Busca_Categoria_Cnh,
  Busca_MotivoAfastamento,
  Busca_TemporarioTipoContrato,
  Busca_TipoDesligamento,
  Busca_Cancela_TipoDesligamento,
  Busca_Tipo_Admissao,
  BuscaTpInsc,
  Busca_UF,
  BuscaINdMultiploVinculos,
};

inline constexpr int kQuantidadeConversores = 32;

// The eSocial code of a payroll code. A code the converter does not know adds its validation
// entry (when it has a label) and gives the converter's fallback, the code of its first row.
// BuscaGrauInstrucao has no fallback: it then gives "", and the caller keeps its value.
// BuscaHorarioDia throws platform::EConvertError for a text that is neither blank nor a number.
std::string Converte(TConversor conversor, std::string_view codigo, TValidacoes& validacoes);
// BuscaTpPgto1210 takes a number.
std::string Converte(TConversor conversor, int codigo, TValidacoes& validacoes);

// "BuscaClassTrib" ...
std::string_view NomeDoConversor(TConversor conversor);

// True for exactly "701", "711" or "712" (workers without bond).
bool Checa_Categoria_TSV(std::string_view sCategoria);
