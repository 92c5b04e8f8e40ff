// The code tables of pay items and their incidences (S-1010), of proceedings and of the
// remuneration, payment and production events: one table per type, read both ways.

#include "esocial/core/pcesCodigosRemuneracao.h"

#include "dfe/pcnTabelaCodigos.h"

// -- S-1010 rubrics: kind and incidences ----------------------------------------------------------

PCN_CODIGOS(tpTpRubr, {tpVencimento, "1"}, {tpDesconto, "2"}, {tpInformativa, "3"},
            {tpInformativaDedutora, "4"});

// Codes are compared as text, so the leading zero counts: "00" matches and "0" does not. The
// numbering has gaps; "33", for one, is unknown and returns cicNaoeBasedeCalculo with ok false.
// That value is also the proper reading of "00", so only ok tells a refused code from an item that
// is no base. Ordinals run on without the gaps: "11" is at ordinal 2 and "98" at 27.
PCN_CODIGOS(tpCodIncCP, {cicNaoeBasedeCalculo, "00"},
            {cicNaoeBasedeCalculoAcordoInternacionalPrevidenciaSocial, "01"},
            {cicBasedeCalculodoSalariodeContribuicaoMensal, "11"},
            {cicBasedeCalculodaContribPrevsobre13oSalario, "12"},
            {cicBasedeCalculodaContribExclusivaEmpregadorMensal, "13"},
            {cicBasedeCalculodaContribExclusivaEmpregador13oSalario, "14"},
            {cicBasedeCalculodaContribExclusivaSeguradoMensal, "15"},
            {cicBasedeCalculodaContribExclusivaSegurado13oSalario, "16"},
            {cicBasedeCalculodaContribPrevSalMaternidade, "21"},
            {cicBasedeCalculodaContribPrevSalMaternidade13oSalario, "22"},
            {ciBasedeCalcContribPrevAuxilioDoencaRegPropriodePrevSocial, "23"},
            {ciBasedeCalcContribPrevAuxDoenca13oSalDoencaRegPropPrevSocial, "24"},
            {cicBasedeCalculodaContribMaternidadeINSS, "25"},
            {cicBasedeCalculodaContribMaternidade13INSS, "26"},
            {cicContribuicaoDescontadadoSegurado, "31"},
            {cicContribuicaoDescontadadoSegurado13oSalario, "32"},
            {cicContribuicaoDescontadadoSeguradoSEST, "34"},
            {cicContribuicaoDescontadadoSeguradoSENAT, "35"}, {cicSalarioFamilia, "51"},
            {ciComplementodeSalMinRegimePropriodePrevSocial, "61"},
            {cicIncidsuspensajudicialBCSCMensal, "91"},
            {cicIncidsuspensajudicialBC13oSalario, "92"},
            {cicIncidsuspensajudicialBCSalMaternidade, "93"},
            {cicIncidsuspensajudicialBCSalMaternidade13oSalario, "94"},
            {cicIncidExclusivaEmpregadorMensal, "95"},
            {cicIncidExclusivaEmpregador13osalario, "96"},
            {cicIncidExclusivaEmpregadorSalMaternidade, "97"},
            {cicIncidExclusivaEmpregadorSalMaternidade13oSalario, "98"});

// The same digits mean different things from one incidence table to another: "31" is
// ciiValorIRRFRemMensal here, cicContribuicaoDescontadadoSegurado in tpCodIncCP and
// cisValorlaboraldescontada in tpCodIncSIND, so a code must be read with the conversion of its own
// field. The prefixes cii and ci are mixed within this table and ci also occurs in tpCodIncCP;
// they do not tell which table a value belongs to. "45" is not a code here, and "9" does not match
// "09".
PCN_CODIGOS(tpCodIncIRRF, {ciiNaoeBasedeCalculo, "00"},
            {ciiNaoeBasedeCalculoAcordoInternacional, "01"}, {ciiOutrasVerbasNaoConsideradas, "09"},
            {ciiBasedeCalculoIRRFRemMensal, "11"}, {ciiBasedeCalculoIRRF13oSalario, "12"},
            {ciiBasedeCalculoIRRFFerias, "13"}, {ciiBasedeCalculoIRRFPLR, "14"},
            {ciiBasedeCalculoIRRFRRA, "15"}, {ciiValorIRRFRemMensal, "31"},
            {ciiValorIRRF13oSalario, "32"}, {ciiValorIRRFFerias, "33"}, {ciiValorIRRFPLR, "34"},
            {ciiValorIRRFPLRRRA, "35"}, {ciPrevSocialOficialRemMensal, "41"},
            {ciPrevSocialOficial13Salario, "42"}, {ciPrevSocialOficialFerias, "43"},
            {ciPrevSocialOficialRRA, "44"}, {ciPrevPrivadaSalarioMensal, "46"},
            {ciPrevPrivada13Salario, "47"}, {ciPensaoAlimenticiaRemMensal, "51"},
            {ciPensaoAlimenticia13Salario, "52"}, {ciPensaoAlimenticiaFerias, "53"},
            {ciPensaoAlimenticiaPLR, "54"}, {ciPensaoAlimenticiaRRA, "55"},
            {ciFundoAposentadoriaProgIndFAPIRemMensal, "61"},
            {ciFundoAposentadoriaProgIndFAPI13Salario, "62"},
            {ciFundacaoPrevCompServidorPubFederalFunprespRemMensal, "63"},
            {ciFundacaoPrevCompServidorPubFederalFunpresp13Salario, "64"},
            {ciParcelaIsenta65AnosRemMensal, "70"}, {ciParcelaIsenta65Anos13Salario, "71"},
            {ciDiaria, "72"}, {ciAjudaDeCusto, "73"},
            {ciIndenizacaoRescisaoContratoInclusiveAtituloPDV, "74"}, {ciAbonoPecuniario, "75"},
            {ciPensaoAposOureformaPorMolestiaGraveOuAcidServicoRemMensal, "76"},
            {ciPensaoAposOureformaPorMolestiaGraveOuAcidServico13Salario, "77"},
            {ciValPagosATitOuSocioMicroEmpOuEmpPeqPorteExcProLaboreEAlugueis, "78"},
            {ciOutros, "79"}, {ciDepositoJudicial, "81"}, {ciCompJudicialAnoCalendario, "82"},
            {ciCompJudicialAnosAnteriores, "83"}, {ciiIncidenciasuspensajudicialBCIRRF, "91"},
            {ciiIncidenciasuspensajudicialBCIRRF13Salario, "92"},
            {ciiIncidenciasuspensajudicialBCIRRFFerias, "93"},
            {ciiIncidenciasuspensajudicialBCIRRFPLR, "94"},
            {ciiIncidenciasuspensajudicialBCIRRFRRA, "95"});

// Five rows for codes spread from "00" to "91": cdfIncidenciadecisaojudicial is at ordinal 4,
// while "91" in tpCodIncCP is at ordinal 20.
PCN_CODIGOS(tpCodIncFGTS, {cdfNaoeBasedeCalculo, "00"}, {cdfBasedeCalculoFGTS, "11"},
            {cdfBasedeCalculoFGTS13Sal, "12"}, {cdfBasedeCalculoFGTSRescisorio, "21"},
            {cdfIncidenciadecisaojudicial, "91"});

// As in the other incidence tables, "00" comes first and is what an unknown code returns, with ok
// false.
PCN_CODIGOS(tpCodIncSIND, {cisNaoebasedecalculo, "00"}, {cisBasedecalculo, "11"},
            {cisValorlaboraldescontada, "31"}, {cisIncidenciasuspensajudicial, "91"});

// -- Proceedings (S-1070 and the process references of other events) ------------------------------

PCN_CODIGOS(tpTpProc, {tpAdministrativo, "1"}, {tpJudicial, "2"}, {tpINSS, "3"}, {tpFAP, "4"});

// Codes start at "1", so "0" is refused; it returns edContribPatronais with ok false.
PCN_CODIGOS(tpExtDecisao, {edContribPatronais, "1"}, {edContribPatronaisSegurados, "2"});

// Codes "1" to "8" sit at ordinals 0 to 7, then impOutros at ordinal 8 jumps to "99". They are not
// padded: "01" does not match "1", the reverse of tpIndSusp below.
PCN_CODIGOS(tpIndMatProc, {impTributaria, "1"}, {impAutorizacaoTrabalhadorMenor, "2"},
            {impDispensaPCD, "3"}, {impDispensaAprendiz, "4"},
            {impSegurancaoeSaudeTrabalhador, "5"}, {impConversaoLicencaSaudeAcidenteTrabalho, "6"},
            {impFGTS, "7"}, {impContribuicaoSindical, "8"}, {impOutros, "99"});

// Padded to two digits, so "1" is refused where "01" is read. "06", "07" and "91" do not exist:
// "05" is at ordinal 4 and "08" at 5, "90" at 12 and "92" at 13. An unknown code returns
// siLiminarMandadoSeguranca, a real ground of suspension, with ok false; check ok before using the
// value.
PCN_CODIGOS(tpIndSusp, {siLiminarMandadoSeguranca, "01"}, {siDepositoJudicial, "02"},
            {siDepositoAdministrativo, "03"}, {siAntecipacaoTutela, "04"},
            {siLiminarMedidaCautelar, "05"},
            {siSentencaMandadoSegurancaFavoravelContribuinte, "08"},
            {siSentencaAcaoOrdinariaFavContribuinteConfirmadaPeloTRF, "09"},
            {siAcordaoTRFFavoravelContribuinte, "10"},
            {siAcordaoSTJRecursoEspecialFavoravelContribuinte, "11"},
            {siAcordaoSTFRecursoExtraordinarioFavoravelContribuinte, "12"},
            {siSentenca1instanciaNaoTransitadaJulgadoEfeitoSusp, "13"},
            {siContestacaoAdministrativaFAP, "14"}, {siDecisaoDefinitivaAFavorDoContribuinte, "90"},
            {siSemSuspensaoDaExigibilidade, "92"});

PCN_CODIGOS(tpindAutoria, {iaProprioContribuinte, "1"}, {iaOutraEntidade, "2"});

// -- Remuneration, payments and production (periodic events and termination) ----------------------

PCN_CODIGOS(tpIndMV, {imvDescontadaempregador, "1"}, {imvDescontadaoutras, "2"},
            {imvSobrelimite, "3"});

// Starts at "0", unlike tpIndMV above, so here code and ordinal agree; idsNenhum is both the first
// value and the one returned on failure.
PCN_CODIGOS(tpIndSimples, {idsNenhum, "0"}, {idsIntegralmente, "1"}, {idsNaosubstituida, "2"},
            {idsConcomitante, "3"});

PCN_CODIGOS(tpTpTributo, {tptIRRF, "1"}, {tptPrevidenciaria, "2"}, {tptFGTS, "3"},
            {tptContribSind, "4"});

// The digit in each name is its code, not its ordinal: ge1 is "1" at ordinal 0.
PCN_CODIGOS(tpGrauExp, {ge1, "1"}, {ge2, "2"}, {ge3, "3"}, {ge4, "4"});

// Letters instead of digits: "b" is read as "B", because ASCII case is ignored, but the upper-case
// letter is what gets written.
PCN_CODIGOS(tpTpAcConv, {tacAcordoColTrab, "A"},
            {tacLegislacaoFederalEstadualMunicipalDistrital, "B"}, {tacConvencaoColTrab, "C"},
            {tacSetencNormativa, "D"}, {tacConversaoLicenSaudeAcidTrabalho, "E"},
            {tacOutrasVerbas, "F"});

// "4" and "8" are not used, so tpPgtoRemun1202 is "5" at ordinal 3 and tpPgtoCompAnt "9" at
// ordinal 6. The four digits in some names are not part of the code.
PCN_CODIGOS(tpTpPgto, {tpPgtoRemun1200, "1"}, {tpPgtoResc2299, "2"}, {tpPgtoResc2399, "3"},
            {tpPgtoRemun1202, "5"}, {tpPgtoBenefPrev1207, "6"}, {tpPgtoFerias, "7"},
            {tpPgtoCompAnt, "9"});

// The last three rows repeat the first three with ProdIsenta added, each code three higher: "1"
// and "4", "2" and "5", "3" and "6". The names are easy to confuse and the build checks only the
// order of the values, so a code put on the wrong row would pass unnoticed.
PCN_CODIGOS(tpIdAquis, {iaAquiProducaoProdutorRuralPessoaFisSegEspGeral, "1"},
            {iaAquiProducaoProdutorRuralPessoaFisSegEspGeralEntPAA, "2"},
            {iaAquiProducaoProdutorRuralPessoaJurEntPAA, "3"},
            {iaAquiProducaoProdutorRuralPessoaFisSegEspGeralProdIsenta, "4"},
            {iaAquiProducaoProdutorRuralPessoaFisSegEspGeralEntPAAProdIsenta, "5"},
            {iaAquiProducaoProdutorRuralPessoaJurEntPAAProdIsenta, "6"});

// The first code is "2": text "1" is refused, and what comes back with ok false is the value of
// "2". After "3" the codes go on at "7", which is ordinal 2.
PCN_CODIGOS(tpIndComerc, {icComProdPorProdRuralPFInclusiveSegEspEfetuadaDirVarejoConsFinal, "2"},
            {icComProdPorProdRuralPFSegEspVendasPJOuIntermPF, "3"}, {icComProdPorProdIsenta, "7"},
            {icComProdPorPFSegEspEntProgAquiAliPAA, "8"}, {icComProdMercadoExterno, "9"});

PCN_CODIGOS(tpIndSubstPatrOpPort, {spIntegralmenteSubstituida, "1"},
            {spParcialmenteSubstituida, "2"});

// A value outside the table, such as one cast from a stray number, is written as "" rather than as
// one of these codes.
PCN_CODIGOS(tpTpContribSind, {csContribSindical, "1"}, {csContribAssociativa, "2"},
            {csContribAssistencial, "3"}, {csContribConfederativa, "4"});
