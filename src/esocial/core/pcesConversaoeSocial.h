// Vocabulary of the eSocial layout: the event types, schemas, layout versions and operations,
// and (in the included pcesCodigos*.h) every coded field type with its conversions.
// Everything here reads constant tables only: no state, nothing raises.

#pragma once

#include "dfe/pcnConversaoEnum.h"
#include "esocial/core/pcesCodigosEmpregador.h"
#include "esocial/core/pcesCodigosRemuneracao.h"
#include "esocial/core/pcesCodigosSaudeDesligamento.h"
#include "esocial/core/pcesCodigosTrabalhador.h"

#include <string>
#include <string_view>

PCN_ENUM(TTipoEvento, teS1000, teS1005, teS1010, teS1020, teS1030, teS1035, teS1040, teS1050,
         teS1060, teS1070, teS1080, teS2100, teS1200, teS1202, teS1207, teS1210, teS1220, teS1250,
         teS1260, teS1270, teS1280, teS1295, teS1298, teS1299, teS1300, teS2190, teS2200, teS2205,
         teS2206, teS2210, teS2220, teS2230, teS2240, teS2241, teS2250, teS2260, teS2298, teS2299,
         teS2300, teS2305, teS2306, teS2399, teS2400, teS3000, teS4000, teS4999, teS5001, teS5002,
         teS5011, teS5012);

PCN_ENUM(TeSocialSchema, schErro, schConsultaLoteEventos, schEnvioLoteEventos, schevtAdesao,
         schevtAdmissao, schevtAdmPrelim, schevtAfastTemp, schevtAltCadastral, schevtAltContratual,
         schevtAqProd, schevtAvPrevio, schevtBasesTrab, schevtBenPrRP, schevtCadInicial, schevtCAT,
         schevtCdBenPrRP, schevtComProd, schevtContratAvNP, schevtContrSindPatr, schevtConvInterm,
         schevtCS, schevtDeslig, schevtExclusao, schevtExpRisco, schevtFechaEvPer,
         schevtInfoComplPer, schevtInfoEmpregador, schevtInsApo, schevtIrrf, schevtIrrfBenef,
         schevtMonit, schevtPgtos, schevtReabreEvper, schevtReintegr, schevtRemun, schevtRmnRPPS,
         schevtTabAmbiente, schevtTabCargo, schevtTabCarreira, schevtTabEstab, schevtTabFuncao,
         schevtTabHorTur, schevtTabLotacao, schevtTabOperPort, schevtTabProcesso, schevtTabRubrica,
         schevtTotConting, schevtTSVAltContr, schevtTSVInicio, schevtTSVTermino,
         schRetornoEnvioLoteEventos, schRetornoEvento, schRetornoProcessamentoLote);

// The web services of the component.
PCN_ENUM(TLayOut, LayEnvioLoteEventos, LayConsultaLoteEventos);

PCN_ENUM(TVersaoeSocial, ve02_04_01, ve02_04_02);

// Operation of a table event.
PCN_ENUM(TModoLancamento, mlInclusao, mlAlteracao, mlExclusao);

// Kind of employer: decides between the 8-digit root and the full employer number.
PCN_ENUM(TEmpregador, tePessoaJuridica, teOrgaoPublico, tePessoaFisica,
         teOrgaoPublicoExecutivoFederal, teOrgaoPublicoLegislativoFederal,
         teOrgaoPublicoJudiciarioFederal, teOrgaoPublicoAutonomoFederal);

// Kind of message handed to the component's notification hook.
PCN_ENUM(TeSocialEventos, eseEnvioLote, eseRetornoLote, eseEnvioConsulta, eseRetornoConsulta);

// What the component is doing.
PCN_ENUM(TStatusZEVeeSocial, stIdle, stEnvLoteEventos, stConsultaLote);

// Event code ("S-1000" ...); "" for a value outside the type.
std::string TTipoEventoToStr(TTipoEvento tipo);
TTipoEvento StrToTTipoEvento(bool& ok, std::string_view codigo);

// Root element name of the event's XML ("evtInfoEmpregador" ...); "" from teS4000 on.
std::string TTipoEventoToNomeEvento(TTipoEvento tipo);

// Schema the event is validated against; schErro for types without one.
TeSocialSchema TTipoEventoToSchema(TTipoEvento tipo);

// File stem of a schema: its file name is stem + "-v" + version text + ".xsd".
std::string TeSocialSchemaToStr(TeSocialSchema schema);

// Service name of a web service, the key of its address in the service list.
std::string TLayOutToStr(TLayOut layout);
TLayOut StrToTLayOut(bool& ok, std::string_view servico);
TeSocialSchema TLayOutToSchema(TLayOut layout);

// Version text ("02_04_02") and the number the service list is kept under (2.0402).
std::string TVersaoeSocialToStr(TVersaoeSocial versao);
double TVersaoeSocialToDbl(TVersaoeSocial versao);

// "inclusao", "alteracao", "exclusao".
TModoLancamento StrToTModoLancamento(bool& ok, std::string_view operacao);
// The operation's group name in a table event ("inclusao", "alteracao", "exclusao").
std::string TModoLancamentoToStr(TModoLancamento operacao);

// Type of the event an INI text holds, found by its section "[" + root element + "]" (the event
// code for the three types without an element); ok false and teS1000 when none is there. The
// first type in declaration order wins when the text names several.
TTipoEvento StrIniToTTipoEvento(bool& ok, std::string_view ini);

// Type of the event an XML text holds, found by "<" + root element; ok false and teS1000 when
// none is there. Matching is case-sensitive, as XML names are.
TTipoEvento StrXMLToTTipoEvento(bool& ok, std::string_view xml);
