// Code tables of pay items and their incidences, of proceedings and of the periodic events.
// Each type: its values, then its conversions; its one table of codes is in the .cpp.

#pragma once

#include "dfe/pcnConversaoEnum.h"

// -- S-1010 rubrics: kind and incidences ----------------------------------------------------------

PCN_ENUM(tpTpRubr, tpVencimento, tpDesconto, tpInformativa, tpInformativaDedutora);
// The type name here must repeat the one in the PCN_ENUM above, which has to come first because
// the conversions name that type. A new kind of rubric needs a place in the enum and a row in the
// type's code table; these conversions are declared once for the whole type.
PCN_CONVERSOES(tpTpRubr);

// There are 28 values, ordinals 0 to 27. Where a value has a thirteenth-salary twin, the twin
// comes directly after it. Three values start with ci instead of cic, so a search by prefix misses
// them. Two names are easy to swap: cicBasedeCalculodaContribExclusivaEmpregadorMensal is ordinal
// 4, cicIncidExclusivaEmpregadorMensal is ordinal 24.
PCN_ENUM(tpCodIncCP, cicNaoeBasedeCalculo, cicNaoeBasedeCalculoAcordoInternacionalPrevidenciaSocial,
         cicBasedeCalculodoSalariodeContribuicaoMensal,
         cicBasedeCalculodaContribPrevsobre13oSalario,
         cicBasedeCalculodaContribExclusivaEmpregadorMensal,
         cicBasedeCalculodaContribExclusivaEmpregador13oSalario,
         cicBasedeCalculodaContribExclusivaSeguradoMensal,
         cicBasedeCalculodaContribExclusivaSegurado13oSalario,
         cicBasedeCalculodaContribPrevSalMaternidade,
         cicBasedeCalculodaContribPrevSalMaternidade13oSalario,
         ciBasedeCalcContribPrevAuxilioDoencaRegPropriodePrevSocial,
         ciBasedeCalcContribPrevAuxDoenca13oSalDoencaRegPropPrevSocial,
         cicBasedeCalculodaContribMaternidadeINSS, cicBasedeCalculodaContribMaternidade13INSS,
         cicContribuicaoDescontadadoSegurado, cicContribuicaoDescontadadoSegurado13oSalario,
         cicContribuicaoDescontadadoSeguradoSEST, cicContribuicaoDescontadadoSeguradoSENAT,
         cicSalarioFamilia, ciComplementodeSalMinRegimePropriodePrevSocial,
         cicIncidsuspensajudicialBCSCMensal, cicIncidsuspensajudicialBC13oSalario,
         cicIncidsuspensajudicialBCSalMaternidade,
         cicIncidsuspensajudicialBCSalMaternidade13oSalario, cicIncidExclusivaEmpregadorMensal,
         cicIncidExclusivaEmpregador13osalario, cicIncidExclusivaEmpregadorSalMaternidade,
         cicIncidExclusivaEmpregadorSalMaternidade13oSalario);
PCN_CONVERSOES(tpCodIncCP);

// There are 46 values, ordinals 0 to 45, under the two prefixes cii and ci. Three runs of five
// follow the same order of payment kinds: the bases at 3 to 7, the withheld amounts at 8 to 12 and
// the judicial suspensions at 41 to 45. So the vacation base is 5, its amount 10 and its
// suspension 43. ciOutros is not the last value but sits at 37, so it can't serve as an upper
// bound.
PCN_ENUM(tpCodIncIRRF, ciiNaoeBasedeCalculo, ciiNaoeBasedeCalculoAcordoInternacional,
         ciiOutrasVerbasNaoConsideradas, ciiBasedeCalculoIRRFRemMensal,
         ciiBasedeCalculoIRRF13oSalario, ciiBasedeCalculoIRRFFerias, ciiBasedeCalculoIRRFPLR,
         ciiBasedeCalculoIRRFRRA, ciiValorIRRFRemMensal, ciiValorIRRF13oSalario, ciiValorIRRFFerias,
         ciiValorIRRFPLR, ciiValorIRRFPLRRRA, ciPrevSocialOficialRemMensal,
         ciPrevSocialOficial13Salario, ciPrevSocialOficialFerias, ciPrevSocialOficialRRA,
         ciPrevPrivadaSalarioMensal, ciPrevPrivada13Salario, ciPensaoAlimenticiaRemMensal,
         ciPensaoAlimenticia13Salario, ciPensaoAlimenticiaFerias, ciPensaoAlimenticiaPLR,
         ciPensaoAlimenticiaRRA, ciFundoAposentadoriaProgIndFAPIRemMensal,
         ciFundoAposentadoriaProgIndFAPI13Salario,
         ciFundacaoPrevCompServidorPubFederalFunprespRemMensal,
         ciFundacaoPrevCompServidorPubFederalFunpresp13Salario, ciParcelaIsenta65AnosRemMensal,
         ciParcelaIsenta65Anos13Salario, ciDiaria, ciAjudaDeCusto,
         ciIndenizacaoRescisaoContratoInclusiveAtituloPDV, ciAbonoPecuniario,
         ciPensaoAposOureformaPorMolestiaGraveOuAcidServicoRemMensal,
         ciPensaoAposOureformaPorMolestiaGraveOuAcidServico13Salario,
         ciValPagosATitOuSocioMicroEmpOuEmpPeqPorteExcProLaboreEAlugueis, ciOutros,
         ciDepositoJudicial, ciCompJudicialAnoCalendario, ciCompJudicialAnosAnteriores,
         ciiIncidenciasuspensajudicialBCIRRF, ciiIncidenciasuspensajudicialBCIRRF13Salario,
         ciiIncidenciasuspensajudicialBCIRRFFerias, ciiIncidenciasuspensajudicialBCIRRFPLR,
         ciiIncidenciasuspensajudicialBCIRRFRRA);
PCN_CONVERSOES(tpCodIncIRRF);

// The value for no incidence comes first, so it is ordinal 0, which is also what a
// value-initialized field holds.
PCN_ENUM(tpCodIncFGTS, cdfNaoeBasedeCalculo, cdfBasedeCalculoFGTS, cdfBasedeCalculoFGTS13Sal,
         cdfBasedeCalculoFGTSRescisorio, cdfIncidenciadecisaojudicial);
PCN_CONVERSOES(tpCodIncFGTS);

// Four values with the no-incidence one at ordinal 0 and the judicial suspension last, at 3.
PCN_ENUM(tpCodIncSIND, cisNaoebasedecalculo, cisBasedecalculo, cisValorlaboraldescontada,
         cisIncidenciasuspensajudicial);
PCN_CONVERSOES(tpCodIncSIND);

// -- Proceedings (S-1070 and the process references of other events) ------------------------------

PCN_ENUM(tpTpProc, tpAdministrativo, tpJudicial, tpINSS, tpFAP);
// The prefix tp marks type names and, in this enum, the values too: tpTpProc is a type while
// tpJudicial is one of its values.
PCN_CONVERSOES(tpTpProc);

// The second value covers the first one's contributions plus those of the insured, so the two are
// alternatives and are not meant to be combined.
PCN_ENUM(tpExtDecisao, edContribPatronais, edContribPatronaisSegurados);
PCN_CONVERSOES(tpExtDecisao);

PCN_ENUM(tpIndMatProc, impTributaria, impAutorizacaoTrabalhadorMenor, impDispensaPCD,
         impDispensaAprendiz, impSegurancaoeSaudeTrabalhador,
         impConversaoLicencaSaudeAcidenteTrabalho, impFGTS, impContribuicaoSindical, impOutros);
PCN_CONVERSOES(tpIndMatProc);

// Fourteen values, ordinals 0 to 13. The value for no suspension is the last one, so a field left
// at ordinal 0 reads as siLiminarMandadoSeguranca and not as "none"; code that fills a record has
// to set it explicitly.
PCN_ENUM(tpIndSusp, siLiminarMandadoSeguranca, siDepositoJudicial, siDepositoAdministrativo,
         siAntecipacaoTutela, siLiminarMedidaCautelar,
         siSentencaMandadoSegurancaFavoravelContribuinte,
         siSentencaAcaoOrdinariaFavContribuinteConfirmadaPeloTRF, siAcordaoTRFFavoravelContribuinte,
         siAcordaoSTJRecursoEspecialFavoravelContribuinte,
         siAcordaoSTFRecursoExtraordinarioFavoravelContribuinte,
         siSentenca1instanciaNaoTransitadaJulgadoEfeitoSusp, siContestacaoAdministrativaFAP,
         siDecisaoDefinitivaAFavorDoContribuinte, siSemSuspensaoDaExigibilidade);
PCN_CONVERSOES(tpIndSusp);

// The type name has a lower-case i after tp, unlike tpIndSusp and tpIndMatProc. C++ names are
// case-sensitive, so each use must spell it this way.
PCN_ENUM(tpindAutoria, iaProprioContribuinte, iaOutraEntidade);
PCN_CONVERSOES(tpindAutoria);

// -- Remuneration, payments and production (periodic events and termination) ----------------------

PCN_ENUM(tpIndMV, imvDescontadaempregador, imvDescontadaoutras, imvSobrelimite);
PCN_CONVERSOES(tpIndMV);

// Unlike tpIndSusp, the neutral value idsNenhum is first here, so ordinal 0 means that none of the
// other three cases applies.
PCN_ENUM(tpIndSimples, idsNenhum, idsIntegralmente, idsNaosubstituida, idsConcomitante);
PCN_CONVERSOES(tpIndSimples);

PCN_ENUM(tpTpTributo, tptIRRF, tptPrevidenciaria, tptFGTS, tptContribSind);
PCN_CONVERSOES(tpTpTributo);

// The digit in the name is one more than the ordinal: ge1 is 0 and ge4 is 3. Convert through the
// code table instead of casting the number.
PCN_ENUM(tpGrauExp, ge1, ge2, ge3, ge4);
PCN_CONVERSOES(tpGrauExp);

PCN_ENUM(tpTpAcConv, tacAcordoColTrab, tacLegislacaoFederalEstadualMunicipalDistrital,
         tacConvencaoColTrab, tacSetencNormativa, tacConversaoLicenSaudeAcidTrabalho,
         tacOutrasVerbas);
PCN_CONVERSOES(tpTpAcConv);

// The event numbers inside the names don't rise with the ordinals: the 2299 and 2399 values are 1
// and 2, while 1202 comes after them at 3. Don't compare these values by order.
PCN_ENUM(tpTpPgto, tpPgtoRemun1200, tpPgtoResc2299, tpPgtoResc2399, tpPgtoRemun1202,
         tpPgtoBenefPrev1207, tpPgtoFerias, tpPgtoCompAnt);
PCN_CONVERSOES(tpTpPgto);

// The last three values repeat the first three for exempt production, in the same order. An exempt
// value is thus its plain counterpart plus 3: ordinal 1, the individual producer under PAA,
// matches ordinal 4.
PCN_ENUM(tpIdAquis, iaAquiProducaoProdutorRuralPessoaFisSegEspGeral,
         iaAquiProducaoProdutorRuralPessoaFisSegEspGeralEntPAA,
         iaAquiProducaoProdutorRuralPessoaJurEntPAA,
         iaAquiProducaoProdutorRuralPessoaFisSegEspGeralProdIsenta,
         iaAquiProducaoProdutorRuralPessoaFisSegEspGeralEntPAAProdIsenta,
         iaAquiProducaoProdutorRuralPessoaJurEntPAAProdIsenta);
PCN_CONVERSOES(tpIdAquis);

PCN_ENUM(tpIndComerc, icComProdPorProdRuralPFInclusiveSegEspEfetuadaDirVarejoConsFinal,
         icComProdPorProdRuralPFSegEspVendasPJOuIntermPF, icComProdPorProdIsenta,
         icComProdPorPFSegEspEntProgAquiAliPAA, icComProdMercadoExterno);
PCN_CONVERSOES(tpIndComerc);

// Only full and partial substitution exist. There is no value for "no substitution", so that case
// can't be expressed by this type alone.
PCN_ENUM(tpIndSubstPatrOpPort, spIntegralmenteSubstituida, spParcialmenteSubstituida);
PCN_CONVERSOES(tpIndSubstPatrOpPort);

PCN_ENUM(tpTpContribSind, csContribSindical, csContribAssociativa, csContribAssistencial,
         csContribConfederativa);
PCN_CONVERSOES(tpTpContribSind);
