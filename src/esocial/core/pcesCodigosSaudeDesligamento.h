// Code tables of occupational health and safety, leave, prior notice, reinstatement and dismissal.
// Each type: its values, then its conversions; its one table of codes is in the .cpp.

#pragma once

#include "dfe/pcnConversaoEnum.h"

// -- S-2210 work accident report ------------------------------------------------------------------

PCN_ENUM(tpTpCat, tcInicial, tcReabertura, tcComunicacaoObito);
PCN_CONVERSOES(tpTpCat);

// The prefix tr is shared with tpTpReint below, so trOutros belongs to reinstatement and not to
// this list, which has no catch-all value.
PCN_ENUM(tpTpRegistrador, trEmpregador, trCooperativa, trSindicatoTrabAvulsosNaoPortuarios,
         trOrgaoGestorMaoObra, trEmpregado, trDependenteEmpregado, trEntidadeSindicalCompetente,
         trMedicoAssistente, trAutoridadePublica);
PCN_CONVERSOES(tpTpRegistrador);

PCN_ENUM(tpIniciatCAT, icIniciativaEmpregador, icOrdemJudicial, icDeterminacaoOrgaoFiscalizador);
PCN_CONVERSOES(tpIniciatCAT);

// tlOutros is the sixth value, ordinal 5, but not code 6. A new place can go before it without
// changing any code, since each row in the table pairs the value by name with its text.
PCN_ENUM(tpTpLocal, tlEstabEmpregador, tlEmpresaOndeEmpregadorPrestaServico, tlViaPublica,
         tlAreaRural, tlEmbarcacao, tlOutros);
PCN_CONVERSOES(tpTpLocal);

PCN_ENUM(tpLateralidade, laNaoAplicavel, laEsquerda, laDireita, laAmbas);
PCN_CONVERSOES(tpLateralidade);

PCN_ENUM(tpIdeOC, idCRM, idCRO, idRMS);
PCN_CONVERSOES(tpIdeOC);

// -- S-2220 health monitoring ---------------------------------------------------------------------

PCN_ENUM(tpTpAso, taAdmissional, taPeriodico, taRetornoAoTrabalho, taMudancaDeFuncao,
         taMonitoracaoPontual, taDemissional);
// The first five values have codes equal to their ordinals, "0" to "4", but taDemissional is
// ordinal 5 with code "8". A cast would look right in tests until the last value is used.
PCN_CONVERSOES(tpTpAso);

PCN_ENUM(tpResAso, raApto, raInapto);
PCN_CONVERSOES(tpResAso);

PCN_ENUM(tpInterprExm, ieEE, ieSC, ieSCMais);
PCN_CONVERSOES(tpInterprExm);

// Both spellings of the prefix are in use, orReferencial and oeSequencial, and the code table
// names them exactly so. A rename has to change both places.
PCN_ENUM(tpOrdExame, orReferencial, oeSequencial);
PCN_CONVERSOES(tpOrdExame);

PCN_ENUM(tpIndResult, irNormal, irAlterado, irEstavel, irAgravamento);
PCN_CONVERSOES(tpIndResult);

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
// The 30 codes have two digits, keep their leading zero and skip "02", "04", "09" and "32". The
// distance from the ordinal therefore grows: "01" is ordinal 0, "15" is ordinal 11 and "34" is
// ordinal 29. Only the table may turn one into the other.
PCN_CONVERSOES(tpMotivosAfastamento);

PCN_ENUM(tpTpAcidTransito, tpatAtropelamento, tpatColisao, tpatOutros, tpatNao);
// tpatNao has no code: the leave writer leaves the element out for it.
PCN_CONVERSOES(tpTpAcidTransito);

PCN_ENUM(tpInfOnus, ocCedente, ocCessionario, ocCedenteCessionario);
PCN_CONVERSOES(tpInfOnus);

// Here or starts the names of who pays, while tpOrdExame uses it for orReferencial; the names stay
// distinct as long as the rest of the word differs.
PCN_ENUM(tpOnusRemun, orEmpregador, orSindicato, orEmpregadorSindicato);
PCN_CONVERSOES(tpOnusRemun);

// Origin of a leave alteration: typed in the records, never converted.
PCN_ENUM(tpOrigemAltAfast, oaaPorIniciativaDoEmpregador, oaaRevisaoAdministrativa,
         oaaDeterminacaoJudicial);

// -- S-2240 risk exposure -------------------------------------------------------------------------

PCN_ENUM(tpUtilizEPC, uEPCNaoAplica, uEPCNaoUtilizado, uEPCUtilizado);
PCN_CONVERSOES(tpUtilizEPC);

// Kept apart from tpUtilizEPC although the three cases are alike. C++ doesn't convert one enum
// type to another implicitly, so passing an EPC value where an EPI one is expected fails to
// compile.
PCN_ENUM(tpUtilizEPI, uEPINaoAplica, uEPINaoUtilizado, uEPIUtilizado);
PCN_CONVERSOES(tpUtilizEPI);

// -- S-2250 prior notice --------------------------------------------------------------------------

PCN_ENUM(tpTpAvPrevio, tpAvPrevTrabDadoPeloEmpregadorAoEmpregadoRed2horasDiarias,
         tpAvPrevTrabDadoPeloEmpregadorAoEmpregadoRedDiasCorridos,
         tpAvPrevPeloEmpregadoNaoDispensadoDeSeuCumprimento,
         tpAvPrevTrabDadoPeloEmpregadorRuralComRed1DiaporSemana,
         tpAvPrevTrabDecorrenteDeAcordoEmpregadoEmpregador);
// Code "3" is not used, so only the first two codes equal the ordinal plus one. The third value,
// ordinal 2, is "4", and the fifth, ordinal 4, is "6".
PCN_CONVERSOES(tpTpAvPrevio);

PCN_ENUM(tpMtvCancAvPrevio, mcReconsideracaoPrevistaArt489CLT, mcDeterminacaoJudicial,
         mcCumprimentoNormaLegal, mcOutros);
PCN_CONVERSOES(tpMtvCancAvPrevio);

// -- S-2298 reinstatement -------------------------------------------------------------------------

PCN_ENUM(tpTpReint, trReintegracaoDecisaoJudicial, trReintegracaoAnistiaLegal,
         trReversaoServidorPublico, trReconducaoServidorPublico, trReinclusoMilitar, trOutros);
// The codes run from "1" to "5" and then jump: trOutros is ordinal 5 with code "9".
PCN_CONVERSOES(tpTpReint);

PCN_ENUM(tpNrLeiAnistia, nrLEI6683_1979, nrLEI8632_1993, nrLEI8878_1994, nrLEI10559_2002,
         nrLEI10790_2003, nrLEI11282_2006);
PCN_CONVERSOES(tpNrLeiAnistia);

// -- S-2299 dismissal -----------------------------------------------------------------------------

PCN_ENUM(tpCumprParcialAviso, cpaCumprimentoTotal, cpaCumprimentoParcialNovoEmprego,
         cpaCumprimentoParcialEmpregador, cpaOutrasCumprimentoParcial,
         cpaAvisoprevioIndenizadoNaoExigivel);
// Code and ordinal agree for all five values, because full compliance takes "0".
// cpaCumprimentoParcialEmpregador, for example, is ordinal 2 and "2".
PCN_CONVERSOES(tpCumprParcialAviso);

// The order of these values is part of the written output, unlike that of types written through a
// table. A value inserted in front would shift the digits of those behind it, while the reading
// table, which pairs by name, would keep the old ones. Add new values at the end, with a row for
// the same digit.
PCN_ENUM(tpPensaoAlim, paNaoExistePensaoAlimenticia, paPercentualDePensaoAlimenticia,
         paValorDePensaoAlimenticia, paPercentualeValordePensaoAlimenticia);
// Read only: the dismissal writer writes pensAlim as the digits of the ordinal.
PCN_CONVERSOES_LEITURA(tpPensaoAlim);
