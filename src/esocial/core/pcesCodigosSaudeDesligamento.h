#pragma once

// Code tables of occupational health and safety, leave, prior notice, reinstatement and dismissal.
// Each type: its values, then its one table of codes (see dfe/pcnConversaoEnum.h).

#include "dfe/pcnConversaoEnum.h"

// -- S-2210 work accident report ------------------------------------------------------------------

PCN_ENUM(tpTpCat, tcInicial, tcReabertura, tcComunicacaoObito);
PCN_CODIGOS(tpTpCat, {tcInicial, "1"}, {tcReabertura, "2"}, {tcComunicacaoObito, "3"});

PCN_ENUM(tpTpRegistrador, trEmpregador, trCooperativa, trSindicatoTrabAvulsosNaoPortuarios,
         trOrgaoGestorMaoObra, trEmpregado, trDependenteEmpregado, trEntidadeSindicalCompetente,
         trMedicoAssistente, trAutoridadePublica);
PCN_CODIGOS(tpTpRegistrador, {trEmpregador, "1"}, {trCooperativa, "2"},
            {trSindicatoTrabAvulsosNaoPortuarios, "3"}, {trOrgaoGestorMaoObra, "4"},
            {trEmpregado, "5"}, {trDependenteEmpregado, "6"}, {trEntidadeSindicalCompetente, "7"},
            {trMedicoAssistente, "8"}, {trAutoridadePublica, "9"});

PCN_ENUM(tpIniciatCAT, icIniciativaEmpregador, icOrdemJudicial, icDeterminacaoOrgaoFiscalizador);
PCN_CODIGOS(tpIniciatCAT, {icIniciativaEmpregador, "1"}, {icOrdemJudicial, "2"},
            {icDeterminacaoOrgaoFiscalizador, "3"});

PCN_ENUM(tpTpLocal, tlEstabEmpregador, tlEmpresaOndeEmpregadorPrestaServico, tlViaPublica,
         tlAreaRural, tlEmbarcacao, tlOutros);
PCN_CODIGOS(tpTpLocal, {tlEstabEmpregador, "1"}, {tlEmpresaOndeEmpregadorPrestaServico, "2"},
            {tlViaPublica, "3"}, {tlAreaRural, "4"}, {tlEmbarcacao, "5"}, {tlOutros, "9"});

PCN_ENUM(tpLateralidade, laNaoAplicavel, laEsquerda, laDireita, laAmbas);
PCN_CODIGOS(tpLateralidade, {laNaoAplicavel, "0"}, {laEsquerda, "1"}, {laDireita, "2"},
            {laAmbas, "3"});

PCN_ENUM(tpIdeOC, idCRM, idCRO, idRMS);
PCN_CODIGOS(tpIdeOC, {idCRM, "1"}, {idCRO, "2"}, {idRMS, "3"});

// -- S-2220 health monitoring ---------------------------------------------------------------------

PCN_ENUM(tpTpAso, taAdmissional, taPeriodico, taRetornoAoTrabalho, taMudancaDeFuncao,
         taMonitoracaoPontual, taDemissional);
PCN_CODIGOS(tpTpAso, {taAdmissional, "0"}, {taPeriodico, "1"}, {taRetornoAoTrabalho, "2"},
            {taMudancaDeFuncao, "3"}, {taMonitoracaoPontual, "4"}, {taDemissional, "8"});

PCN_ENUM(tpResAso, raApto, raInapto);
PCN_CODIGOS(tpResAso, {raApto, "1"}, {raInapto, "2"});

PCN_ENUM(tpInterprExm, ieEE, ieSC, ieSCMais);
PCN_CODIGOS(tpInterprExm, {ieEE, "1"}, {ieSC, "2"}, {ieSCMais, "3"});

PCN_ENUM(tpOrdExame, orReferencial, oeSequencial);
PCN_CODIGOS(tpOrdExame, {orReferencial, "1"}, {oeSequencial, "2"});

PCN_ENUM(tpIndResult, irNormal, irAlterado, irEstavel, irAgravamento);
PCN_CODIGOS(tpIndResult, {irNormal, "1"}, {irAlterado, "2"}, {irEstavel, "3"},
            {irAgravamento, "4"});

// -- S-2230 temporary leave, and the leave group of S-2200 and S-2300 -----------------------------

PCN_ENUM(tpMotivosAfastamento, mtvAcidenteDoencaTrabalho, mtvAcidenteDoencaNaoTrabalho,
         mtvAfastLicencaRegimeProprioSemRemuneracao, mtvAposentadoriaInvalidez,
         mtvAcompanhamentoFamiliaEnfermo, mtvAfastamentoEmpregadoConCuradorFGTS,
         mtvAfastLicencaRegimeProprioComRemuneracao, mtvCarcere, mtvCargoEletivoCeletistasGeral,
         mtvCargoEletivoServidorPublico, mtvCessaoRequisicao, mtvGozoFeriasRecesso,
         mtvLicencaRemunerada, mtvLicencaMaternidade120Dias, mtvLicencaMaternidadeEmpresaCidada,
         mtvLicencaMaternidadeAbortoNaoCriminoso, mtvLicencaMaternidadeAdocaoGuardaJudicial,
         mtvLicencaNaoRemunerada, mtvMandatoEleitoralSemRemuneracao,
         mtvMandatoEleitoralComRemuneracao, mtvMandatoSindical, mtvMulherVitimaViolencia,
         mtvParticipacaoCNPS, mtvQualificacao, mtvRepresentanteSindical, mtvServicoMilitar,
         mtvSuspensaoDisciplinar, mtvServidorPublicoDisponibilidade, mtvLicencaMaternidade180Dias,
         mtvInatividadetrabalhadorAvulso90Dias);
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

PCN_ENUM(tpTpAcidTransito, tpatAtropelamento, tpatColisao, tpatOutros, tpatNao);
// tpatNao has no code: the leave writer leaves the element out for it.
PCN_CODIGOS(tpTpAcidTransito, {tpatAtropelamento, "1"}, {tpatColisao, "2"}, {tpatOutros, "3"},
            {tpatNao, SemCodigo});

PCN_ENUM(tpInfOnus, ocCedente, ocCessionario, ocCedenteCessionario);
PCN_CODIGOS(tpInfOnus, {ocCedente, "1"}, {ocCessionario, "2"}, {ocCedenteCessionario, "3"});

PCN_ENUM(tpOnusRemun, orEmpregador, orSindicato, orEmpregadorSindicato);
PCN_CODIGOS(tpOnusRemun, {orEmpregador, "1"}, {orSindicato, "2"}, {orEmpregadorSindicato, "3"});

// Origin of a leave alteration: typed in the records, never converted.
PCN_ENUM(tpOrigemAltAfast, oaaPorIniciativaDoEmpregador, oaaRevisaoAdministrativa,
         oaaDeterminacaoJudicial);

// -- S-2240 risk exposure -------------------------------------------------------------------------

PCN_ENUM(tpUtilizEPC, uEPCNaoAplica, uEPCNaoUtilizado, uEPCUtilizado);
PCN_CODIGOS(tpUtilizEPC, {uEPCNaoAplica, "0"}, {uEPCNaoUtilizado, "1"}, {uEPCUtilizado, "2"});

PCN_ENUM(tpUtilizEPI, uEPINaoAplica, uEPINaoUtilizado, uEPIUtilizado);
PCN_CODIGOS(tpUtilizEPI, {uEPINaoAplica, "0"}, {uEPINaoUtilizado, "1"}, {uEPIUtilizado, "2"});

// -- S-2250 prior notice --------------------------------------------------------------------------

PCN_ENUM(tpTpAvPrevio, tpAvPrevTrabDadoPeloEmpregadorAoEmpregadoRed2horasDiarias,
         tpAvPrevTrabDadoPeloEmpregadorAoEmpregadoRedDiasCorridos,
         tpAvPrevPeloEmpregadoNaoDispensadoDeSeuCumprimento,
         tpAvPrevTrabDadoPeloEmpregadorRuralComRed1DiaporSemana,
         tpAvPrevTrabDecorrenteDeAcordoEmpregadoEmpregador);
PCN_CODIGOS(tpTpAvPrevio, {tpAvPrevTrabDadoPeloEmpregadorAoEmpregadoRed2horasDiarias, "1"},
            {tpAvPrevTrabDadoPeloEmpregadorAoEmpregadoRedDiasCorridos, "2"},
            {tpAvPrevPeloEmpregadoNaoDispensadoDeSeuCumprimento, "4"},
            {tpAvPrevTrabDadoPeloEmpregadorRuralComRed1DiaporSemana, "5"},
            {tpAvPrevTrabDecorrenteDeAcordoEmpregadoEmpregador, "6"});

PCN_ENUM(tpMtvCancAvPrevio, mcReconsideracaoPrevistaArt489CLT, mcDeterminacaoJudicial,
         mcCumprimentoNormaLegal, mcOutros);
PCN_CODIGOS(tpMtvCancAvPrevio, {mcReconsideracaoPrevistaArt489CLT, "1"},
            {mcDeterminacaoJudicial, "2"}, {mcCumprimentoNormaLegal, "3"}, {mcOutros, "9"});

// -- S-2298 reinstatement -------------------------------------------------------------------------

PCN_ENUM(tpTpReint, trReintegracaoDecisaoJudicial, trReintegracaoAnistiaLegal,
         trReversaoServidorPublico, trReconducaoServidorPublico, trReinclusoMilitar, trOutros);
PCN_CODIGOS(tpTpReint, {trReintegracaoDecisaoJudicial, "1"}, {trReintegracaoAnistiaLegal, "2"},
            {trReversaoServidorPublico, "3"}, {trReconducaoServidorPublico, "4"},
            {trReinclusoMilitar, "5"}, {trOutros, "9"});

PCN_ENUM(tpNrLeiAnistia, nrLEI6683_1979, nrLEI8632_1993, nrLEI8878_1994, nrLEI10559_2002,
         nrLEI10790_2003, nrLEI11282_2006);
PCN_CODIGOS(tpNrLeiAnistia, {nrLEI6683_1979, "LEI66831979"}, {nrLEI8632_1993, "LEI86321993"},
            {nrLEI8878_1994, "LEI88781994"}, {nrLEI10559_2002, "LEI105592002"},
            {nrLEI10790_2003, "LEI107902003"}, {nrLEI11282_2006, "LEI112822006"});

// -- S-2299 dismissal -----------------------------------------------------------------------------

PCN_ENUM(tpCumprParcialAviso, cpaCumprimentoTotal, cpaCumprimentoParcialNovoEmprego,
         cpaCumprimentoParcialEmpregador, cpaOutrasCumprimentoParcial,
         cpaAvisoprevioIndenizadoNaoExigivel);
PCN_CODIGOS(tpCumprParcialAviso, {cpaCumprimentoTotal, "0"},
            {cpaCumprimentoParcialNovoEmprego, "1"}, {cpaCumprimentoParcialEmpregador, "2"},
            {cpaOutrasCumprimentoParcial, "3"}, {cpaAvisoprevioIndenizadoNaoExigivel, "4"});

PCN_ENUM(tpPensaoAlim, paNaoExistePensaoAlimenticia, paPercentualDePensaoAlimenticia,
         paValorDePensaoAlimenticia, paPercentualeValordePensaoAlimenticia);
// Read only: the dismissal writer writes pensAlim as the digits of the ordinal.
PCN_CODIGOS_LEITURA(tpPensaoAlim, {paNaoExistePensaoAlimenticia, "0"},
                    {paPercentualDePensaoAlimenticia, "1"}, {paValorDePensaoAlimenticia, "2"},
                    {paPercentualeValordePensaoAlimenticia, "3"});
