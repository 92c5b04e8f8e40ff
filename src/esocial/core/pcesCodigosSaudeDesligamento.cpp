// The code tables of the accident, health, leave, risk, notice, reinstatement and dismissal
// events (S-2210 to S-2299): one table per type, read both ways.

#include "esocial/core/pcesCodigosSaudeDesligamento.h"

#include "dfe/pcnTabelaCodigos.h"

// -- S-2210 work accident report ------------------------------------------------------------------

PCN_CODIGOS(tpTpCat, {tcInicial, "1"}, {tcReabertura, "2"}, {tcComunicacaoObito, "3"});

// The codes run from "1" to "9" in the order of the enum, each one more than the ordinal:
// trMedicoAssistente is ordinal 7 and has code "8".
PCN_CODIGOS(tpTpRegistrador, {trEmpregador, "1"}, {trCooperativa, "2"},
            {trSindicatoTrabAvulsosNaoPortuarios, "3"}, {trOrgaoGestorMaoObra, "4"},
            {trEmpregado, "5"}, {trDependenteEmpregado, "6"}, {trEntidadeSindicalCompetente, "7"},
            {trMedicoAssistente, "8"}, {trAutoridadePublica, "9"});

// The codes are again the ordinal plus one, so icOrdemJudicial, ordinal 1, is "2".
PCN_CODIGOS(tpIniciatCAT, {icIniciativaEmpregador, "1"}, {icOrdemJudicial, "2"},
            {icDeterminacaoOrgaoFiscalizador, "3"});

// The last code breaks the run. tlOutros is ordinal 5 but its code is "9", and "6" to "8" have no
// row. Working the code out as ordinal plus one would give "6", which belongs to no value.
PCN_CODIGOS(tpTpLocal, {tlEstabEmpregador, "1"}, {tlEmpresaOndeEmpregadorPrestaServico, "2"},
            {tlViaPublica, "3"}, {tlAreaRural, "4"}, {tlEmbarcacao, "5"}, {tlOutros, "9"});

// Codes start at "0" here because "not applicable" has a code of its own, so code and ordinal
// agree: laDireita is ordinal 2 and "2". The tables around it start at "1".
PCN_CODIGOS(tpLateralidade, {laNaoAplicavel, "0"}, {laEsquerda, "1"}, {laDireita, "2"},
            {laAmbas, "3"});

PCN_CODIGOS(tpIdeOC, {idCRM, "1"}, {idCRO, "2"}, {idRMS, "3"});

// -- S-2220 health monitoring ---------------------------------------------------------------------

PCN_CODIGOS(tpTpAso, {taAdmissional, "0"}, {taPeriodico, "1"}, {taRetornoAoTrabalho, "2"},
            {taMudancaDeFuncao, "3"}, {taMonitoracaoPontual, "4"}, {taDemissional, "8"});

// Fitness starts at "1", so raInapto, ordinal 1, has the code "2". The digit "1" means raApto;
// code and ordinal must not be mixed up here, since the mistake turns one result into the other.
PCN_CODIGOS(tpResAso, {raApto, "1"}, {raInapto, "2"});

PCN_CODIGOS(tpInterprExm, {ieEE, "1"}, {ieSC, "2"}, {ieSCMais, "3"});

// The two values carry different prefixes, or and oe, and or is also the prefix of tpOnusRemun
// further down. The type, not the prefix, tells which table a value belongs to.
PCN_CODIGOS(tpOrdExame, {orReferencial, "1"}, {oeSequencial, "2"});

PCN_CODIGOS(tpIndResult, {irNormal, "1"}, {irAlterado, "2"}, {irEstavel, "3"},
            {irAgravamento, "4"});

// -- S-2230 temporary leave, and the leave group of S-2200 and S-2300 -----------------------------

PCN_CODIGOS(tpMotivosAfastamento, {mtvAcidenteDoencaTrabalho, "01"},
            {mtvAcidenteDoencaNaoTrabalho, "03"},
            {mtvAfastLicencaRegimeProprioSemRemuneracao, "05"}, {mtvAposentadoriaInvalidez, "06"},
            {mtvAcompanhamentoFamiliaEnfermo, "07"}, {mtvAfastamentoEmpregadoConCuradorFGTS, "08"},
            {mtvAfastLicencaRegimeProprioComRemuneracao, "10"}, {mtvCarcere, "11"},
            {mtvCargoEletivoCeletistasGeral, "12"}, {mtvCargoEletivoServidorPublico, "13"},
            {mtvCessaoRequisicao, "14"}, {mtvGozoFeriasRecesso, "15"}, {mtvLicencaRemunerada, "16"},
            {mtvLicencaMaternidade120Dias, "17"}, {mtvLicencaMaternidadeEmpresaCidada, "18"},
            {mtvLicencaMaternidadeAbortoNaoCriminoso, "19"},
            {mtvLicencaMaternidadeAdocaoGuardaJudicial, "20"}, {mtvLicencaNaoRemunerada, "21"},
            {mtvMandatoEleitoralSemRemuneracao, "22"}, {mtvMandatoEleitoralComRemuneracao, "23"},
            {mtvMandatoSindical, "24"}, {mtvMulherVitimaViolencia, "25"},
            {mtvParticipacaoCNPS, "26"}, {mtvQualificacao, "27"}, {mtvRepresentanteSindical, "28"},
            {mtvServicoMilitar, "29"}, {mtvSuspensaoDisciplinar, "30"},
            {mtvServidorPublicoDisponibilidade, "31"}, {mtvLicencaMaternidade180Dias, "33"},
            {mtvInatividadetrabalhadorAvulso90Dias, "34"});

// tpatNao still has a row, but SemCodigo stands where the others have text. Code that writes this
// type must therefore handle tpatNao before it asks for a code, while the other three values give
// "1" to "3".
PCN_CODIGOS(tpTpAcidTransito, {tpatAtropelamento, "1"}, {tpatColisao, "2"}, {tpatOutros, "3"},
            {tpatNao, SemCodigo});

// The third code names both parties together, so a record holds exactly one of the three values
// and they are not combined as flags.
PCN_CODIGOS(tpInfOnus, {ocCedente, "1"}, {ocCessionario, "2"}, {ocCedenteCessionario, "3"});

PCN_CODIGOS(tpOnusRemun, {orEmpregador, "1"}, {orSindicato, "2"}, {orEmpregadorSindicato, "3"});

// -- S-2240 risk exposure -------------------------------------------------------------------------

PCN_CODIGOS(tpUtilizEPC, {uEPCNaoAplica, "0"}, {uEPCNaoUtilizado, "1"}, {uEPCUtilizado, "2"});

// The rows match those of tpUtilizEPC digit for digit, yet the types are separate: "2" read as EPC
// gives uEPCUtilizado, read as EPI it gives uEPIUtilizado. A change to one table doesn't reach the
// other.
PCN_CODIGOS(tpUtilizEPI, {uEPINaoAplica, "0"}, {uEPINaoUtilizado, "1"}, {uEPIUtilizado, "2"});

// -- S-2250 prior notice --------------------------------------------------------------------------

PCN_CODIGOS(tpTpAvPrevio, {tpAvPrevTrabDadoPeloEmpregadorAoEmpregadoRed2horasDiarias, "1"},
            {tpAvPrevTrabDadoPeloEmpregadorAoEmpregadoRedDiasCorridos, "2"},
            {tpAvPrevPeloEmpregadoNaoDispensadoDeSeuCumprimento, "4"},
            {tpAvPrevTrabDadoPeloEmpregadorRuralComRed1DiaporSemana, "5"},
            {tpAvPrevTrabDecorrenteDeAcordoEmpregadoEmpregador, "6"});

// mcOutros is ordinal 3 with code "9", so the run of ordinal plus one ends at "3" and the codes
// "4" to "8" have no row.
PCN_CODIGOS(tpMtvCancAvPrevio, {mcReconsideracaoPrevistaArt489CLT, "1"},
            {mcDeterminacaoJudicial, "2"}, {mcCumprimentoNormaLegal, "3"}, {mcOutros, "9"});

// -- S-2298 reinstatement -------------------------------------------------------------------------

PCN_CODIGOS(tpTpReint, {trReintegracaoDecisaoJudicial, "1"}, {trReintegracaoAnistiaLegal, "2"},
            {trReversaoServidorPublico, "3"}, {trReconducaoServidorPublico, "4"},
            {trReinclusoMilitar, "5"}, {trOutros, "9"});

// The code is text and not a number: LEI, the law number and the four-digit year, with no
// separator. nrLEI6683_1979 gives "LEI66831979", 11 characters, and nrLEI10559_2002 gives
// "LEI105592002", 12 characters, so the length is not fixed.
PCN_CODIGOS(tpNrLeiAnistia, {nrLEI6683_1979, "LEI66831979"}, {nrLEI8632_1993, "LEI86321993"},
            {nrLEI8878_1994, "LEI88781994"}, {nrLEI10559_2002, "LEI105592002"},
            {nrLEI10790_2003, "LEI107902003"}, {nrLEI11282_2006, "LEI112822006"});

// -- S-2299 dismissal -----------------------------------------------------------------------------

PCN_CODIGOS(tpCumprParcialAviso, {cpaCumprimentoTotal, "0"},
            {cpaCumprimentoParcialNovoEmprego, "1"}, {cpaCumprimentoParcialEmpregador, "2"},
            {cpaOutrasCumprimentoParcial, "3"}, {cpaAvisoprevioIndenizadoNaoExigivel, "4"});

// This table serves reading only. Its codes must stay equal to the ordinals, because the writing
// side uses the ordinal directly: paValorDePensaoAlimenticia is ordinal 2, is written as 2 and is
// read back from "2". If the two drift apart, a value no longer survives a round trip.
PCN_CODIGOS_LEITURA(tpPensaoAlim, {paNaoExistePensaoAlimenticia, "0"},
                    {paPercentualDePensaoAlimenticia, "1"}, {paValorDePensaoAlimenticia, "2"},
                    {paPercentualeValordePensaoAlimenticia, "3"});
