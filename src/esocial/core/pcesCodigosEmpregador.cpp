// The code tables of the event header, of the fields many events share and of the employer-table
// events (S-1000 to S-1060): one table per type, which both of its conversions read.

#include "esocial/core/pcesCodigosEmpregador.h"

#include "dfe/pcnTabelaCodigos.h"

// -- Event header ---------------------------------------------------------------------------------

PCN_CODIGOS(TpTpAmb, {taProducao, "1"}, {taProducaoRestrita, "2"});

// Defines TpProcEmiToStr and StrToTpProcEmi over one table. Text "2" reads as
// peAplicGovernamental; an unknown "3" returns the first row's peAplicEmpregador with ok false, so
// the result means nothing until ok is checked.
PCN_CODIGOS(TpProcEmi, {peAplicEmpregador, "1"}, {peAplicGovernamental, "2"});

PCN_CODIGOS(tpIndRetificacao, {ireOriginal, "1"}, {ireRetificacao, "2"});

// The build checks the order of the values, not their codes: exchanging "1" and "2" here would
// still compile and would change both reading and writing.
PCN_CODIGOS(tpIndApuracao, {iapuMensal, "1"}, {ipaAnual, "2"});

// -- Shared by many events ------------------------------------------------------------------------

PCN_CODIGOS(tpTpInsc, {tiCNPJ, "1"}, {tiCPF, "2"}, {tiCAEPF, "3"}, {tiCNO, "4"});

// Reading ignores ASCII case, so "s" is tpSim, while writing gives "S". Unknown or empty text also
// returns tpSim, told apart only by ok being false.
PCN_CODIGOS(tpSimNao, {tpSim, "S"}, {tpNao, "N"});

// The rows follow the enumerators, which are not quite alphabetical (AP before AM, MT before MS,
// SP before SE). Sorting them here alone would fail the build.
PCN_CODIGOS(tpuf, {ufAC, "AC"}, {ufAL, "AL"}, {ufAP, "AP"}, {ufAM, "AM"}, {ufBA, "BA"},
            {ufCE, "CE"}, {ufDF, "DF"}, {ufES, "ES"}, {ufGO, "GO"}, {ufMA, "MA"}, {ufMT, "MT"},
            {ufMS, "MS"}, {ufMG, "MG"}, {ufPA, "PA"}, {ufPB, "PB"}, {ufPR, "PR"}, {ufPE, "PE"},
            {ufPI, "PI"}, {ufRJ, "RJ"}, {ufRN, "RN"}, {ufRS, "RS"}, {ufRO, "RO"}, {ufRR, "RR"},
            {ufSC, "SC"}, {ufSP, "SP"}, {ufSE, "SE"}, {ufTO, "TO"});

// The code is one more than the ordinal: arat1 has ordinal 0 and code "1".
PCN_CODIGOS(tpAliqRat, {arat1, "1"}, {arat2, "2"}, {arat3, "3"});

// -- S-1000 employer information ------------------------------------------------------------------

PCN_CODIGOS(TpClassTrib, {ct00, "00"}, {ct01, "01"}, {ct02, "02"}, {ct03, "03"}, {ct04, "04"},
            {ct06, "06"}, {ct07, "07"}, {ct08, "08"}, {ct09, "09"}, {ct10, "10"}, {ct11, "11"},
            {ct13, "13"}, {ct14, "14"}, {ct21, "21"}, {ct22, "22"}, {ct60, "60"}, {ct70, "70"},
            {ct80, "80"}, {ct85, "85"}, {ct99, "99"});

// Here code and ordinal agree, "0" to "3", but that is no general rule; tpIdeSubteto below departs
// from it.
PCN_CODIGOS(TpIndCoop, {icNaoecooperativa, "0"}, {icCooperativadeTrabalho, "1"},
            {icCooperativadeProducao, "2"}, {icOutrasCooperativas, "3"});

PCN_CODIGOS(TpIndConstr, {iconNaoeConstrutora, "0"}, {iconEmpresaConstrutora, "1"});

PCN_CODIGOS(TpIndDesFolha, {idfNaoAplicavel, "0"}, {idfEmpresaenquadradanosArt7_9, "1"});

PCN_CODIGOS(TpIndOptRegEletron, {iorNaooptou, "0"}, {iorOptoupeloregistro, "1"});

PCN_CODIGOS(tpIndAcordoIsencaoMulta, {iaiSemacordo, "0"}, {iaiComacordo, "1"});

// The codes jump from "3" to "9": isTodosPoderes has ordinal 3, so a code must come from the table
// and not from the ordinal.
PCN_CODIGOS(tpIdeSubteto, {isExecutivo, "1"}, {isLegislativo, "2"}, {isJudiciario, "3"},
            {isTodosPoderes, "9"});

PCN_CODIGOS(tpIndSitPF, {isPFSitNormal, "0"}, {isPFEncerrEspolio, "1"},
            {isPFSaidaPaisCaraterPermanente, "2"});

PCN_CODIGOS(tpIndSitPJ, {isPJSitNormal, "0"}, {isPJExtincao, "1"}, {isPJFusao, "2"},
            {isPJCisao, "3"}, {isPJIncorporacao, "4"});

// -- S-1005 establishments ------------------------------------------------------------------------

PCN_CODIGOS(tpRegPt, {rpNaoUtiliza, "0"}, {rpManual, "1"}, {rpMecanico, "2"}, {rpEletronico, "3"},
            {rpNaoEletronicoAlternativo, "4"}, {rpEletronicoAlternativo, "5"},
            {rpEletronicoOutros, "6"});

PCN_CODIGOS(tpContApr, {caDispensado, "0"}, {caDispensadoParcialmente, "1"}, {caObrigado, "2"});

// cpcdObrigado is "9" at ordinal 3, whereas caObrigado of tpContApr is "2"; the two types' codes
// are not interchangeable.
PCN_CODIGOS(tpContPCD, {cpcdDispensado, "0"}, {cpcdDispensadoParcialmente, "1"},
            {cpcdExigibilidadeSuspensa, "2"}, {cpcdObrigado, "9"});

PCN_CODIGOS(tpIndSubstPatronalObra, {ispPatronalSubstituida, "1"},
            {ispPatronalNaoSubstituida, "2"});

PCN_CODIGOS(tpCaepf, {tcContrIndividual, "1"}, {tcProdRural, "2"}, {tcSegEspecial, "3"});

// -- S-1020 tax and work locations ----------------------------------------------------------------

PCN_CODIGOS(TptpInscContratante, {icCNPJ, "1"}, {icCPF, "2"});

PCN_CODIGOS(TpTpInscProp, {tpCNPJ, "1"}, {tpCPF, "2"});

// -- S-1030 posts and S-1035 careers --------------------------------------------------------------

PCN_CODIGOS(tpSitCargo, {scCriacao, "1"}, {scExtincao, "2"}, {scReestruturacao, "3"});

// Adds SitCarrToStr and StrToSitCarr over the tpSitCargo table above and no table of its own, so a
// change to those rows reaches both pairs.
PCN_CODIGOS_COMO(tpSitCargo, SitCarr);

PCN_CODIGOS(tpAcumCargo, {acNaoAcumulavel, "1"}, {acProfSaude, "2"}, {acProfessor, "3"},
            {acTecCientifico, "4"});

// Each long name takes its code from its own row; when inserting a value, put it at the same
// position here and in the enum.
PCN_CODIGOS(tpContagemEsp, {ceNao, "1"}, {ceProfInfantilFundamentalMedio, "2"},
            {ceProfEnsSuperiorMagistradoMembroMinisPublicoTribContas, "3"},
            {ceAtividadedeRisco, "4"});

// -- S-1050 working hours -------------------------------------------------------------------------

PCN_CODIGOS(tpTpIntervalo, {tinHorarioFixo, "1"}, {tinHorarioVariavel, "2"});

// -- S-1060 work environments ---------------------------------------------------------------------

PCN_CODIGOS(tpTpInscAmbTab, {atCNPJ, "1"}, {atCAEPF, "3"});

PCN_CODIGOS(tpLocalAmb, {laEstabProprioEmpregador, "1"}, {laEstabTerceiro, "2"});
