// Code tables of the event header, of fields many events share and of the employer-table events.
// Each type: its values, then its conversions; its one table of codes is in the .cpp.

#pragma once

#include "dfe/pcnConversaoEnum.h"

// -- Event header ---------------------------------------------------------------------------------

PCN_ENUM(TpTpAmb, taProducao, taProducaoRestrita);
// Declares TpTpAmbToStr and StrToTpTpAmb, which PCN_CODIGOS defines in the .cpp. A type declared
// here without its table there would leave callers with nothing to link to.
PCN_CONVERSOES(TpTpAmb);

// The order of the enumerators is binding: each one's ordinal is its row in the table. A value
// added here needs its row at the same position in the .cpp, or the static_assert there stops the
// build.
PCN_ENUM(TpProcEmi, peAplicEmpregador, peAplicGovernamental);
PCN_CONVERSOES(TpProcEmi);

PCN_ENUM(tpIndRetificacao, ireOriginal, ireRetificacao);
PCN_CONVERSOES(tpIndRetificacao);

PCN_ENUM(tpIndApuracao, iapuMensal, ipaAnual);
PCN_CONVERSOES(tpIndApuracao);

// -- Shared by many events ------------------------------------------------------------------------

PCN_ENUM(tpTpInsc, tiCNPJ, tiCPF, tiCAEPF, tiCNO);
// Wider than tpTpInscAmbTab below. Code "3" is tiCAEPF at ordinal 2 here but atCAEPF at ordinal 1
// there, so go from one to the other by code, never by ordinal.
PCN_CONVERSOES(tpTpInsc);

// tpSim comes first and is therefore what StrTotpSimNao returns, with ok false, for text that is
// neither "S" nor "N".
PCN_ENUM(tpSimNao, tpSim, tpNao);
PCN_CONVERSOES(tpSimNao);

PCN_ENUM(tpuf, ufAC, ufAL, ufAP, ufAM, ufBA, ufCE, ufDF, ufES, ufGO, ufMA, ufMT, ufMS, ufMG, ufPA,
         ufPB, ufPR, ufPE, ufPI, ufRJ, ufRN, ufRS, ufRO, ufRR, ufSC, ufSP, ufSE, ufTO);
PCN_CONVERSOES(tpuf);

PCN_ENUM(tpAliqRat, arat1, arat2, arat3);
PCN_CONVERSOES(tpAliqRat);

// -- S-1000 employer information ------------------------------------------------------------------

PCN_ENUM(TpClassTrib, ct00, ct01, ct02, ct03, ct04, ct06, ct07, ct08, ct09, ct10, ct11, ct13, ct14,
         ct21, ct22, ct60, ct70, ct80, ct85, ct99);
// There is no 05 or 12, so ordinals and codes part early: ct06 has ordinal 5 and code "06", ct99
// ordinal 19 and code "99".
PCN_CONVERSOES(TpClassTrib);

PCN_ENUM(TpIndCoop, icNaoecooperativa, icCooperativadeTrabalho, icCooperativadeProducao,
         icOutrasCooperativas);
PCN_CONVERSOES(TpIndCoop);

PCN_ENUM(TpIndConstr, iconNaoeConstrutora, iconEmpresaConstrutora);
PCN_CONVERSOES(TpIndConstr);

PCN_ENUM(TpIndDesFolha, idfNaoAplicavel, idfEmpresaenquadradanosArt7_9);
PCN_CONVERSOES(TpIndDesFolha);

PCN_ENUM(TpIndOptRegEletron, iorNaooptou, iorOptoupeloregistro);
PCN_CONVERSOES(TpIndOptRegEletron);

PCN_ENUM(tpIndAcordoIsencaoMulta, iaiSemacordo, iaiComacordo);
PCN_CONVERSOES(tpIndAcordoIsencaoMulta);

// isTodosPoderes is the fourth value but its code is "9".
PCN_ENUM(tpIdeSubteto, isExecutivo, isLegislativo, isJudiciario, isTodosPoderes);
PCN_CONVERSOES(tpIdeSubteto);

PCN_ENUM(tpIndSitPF, isPFSitNormal, isPFEncerrEspolio, isPFSaidaPaisCaraterPermanente);
PCN_CONVERSOES(tpIndSitPF);

PCN_ENUM(tpIndSitPJ, isPJSitNormal, isPJExtincao, isPJFusao, isPJCisao, isPJIncorporacao);
PCN_CONVERSOES(tpIndSitPJ);

// -- S-1005 establishments ------------------------------------------------------------------------

PCN_ENUM(tpRegPt, rpNaoUtiliza, rpManual, rpMecanico, rpEletronico, rpNaoEletronicoAlternativo,
         rpEletronicoAlternativo, rpEletronicoOutros);
PCN_CONVERSOES(tpRegPt);

PCN_ENUM(tpContApr, caDispensado, caDispensadoParcialmente, caObrigado);
PCN_CONVERSOES(tpContApr);

// The last value is written "9", not "3", as its position might suggest.
PCN_ENUM(tpContPCD, cpcdDispensado, cpcdDispensadoParcialmente, cpcdExigibilidadeSuspensa,
         cpcdObrigado);
PCN_CONVERSOES(tpContPCD);

PCN_ENUM(tpIndSubstPatronalObra, ispPatronalSubstituida, ispPatronalNaoSubstituida);
PCN_CONVERSOES(tpIndSubstPatronalObra);

PCN_ENUM(tpCaepf, tcContrIndividual, tcProdRural, tcSegEspecial);
PCN_CONVERSOES(tpCaepf);

// -- S-1020 tax and work locations ----------------------------------------------------------------

PCN_ENUM(TptpInscContratante, icCNPJ, icCPF);
PCN_CONVERSOES(TptpInscContratante);

// Same codes as TptpInscContratante, "1" and "2", yet a separate type with its own conversions.
PCN_ENUM(TpTpInscProp, tpCNPJ, tpCPF);
PCN_CONVERSOES(TpTpInscProp);

// -- S-1030 posts and S-1035 careers --------------------------------------------------------------

PCN_ENUM(tpSitCargo, scCriacao, scExtincao, scReestruturacao);
PCN_CONVERSOES(tpSitCargo);
// A second pair of names over the same enum and table: scExtincao is written "2" by either pair.
PCN_CONVERSOES_COMO(tpSitCargo, SitCarr); // sitCarr of the careers table

PCN_ENUM(tpAcumCargo, acNaoAcumulavel, acProfSaude, acProfessor, acTecCientifico);
PCN_CONVERSOES(tpAcumCargo);

PCN_ENUM(tpContagemEsp, ceNao, ceProfInfantilFundamentalMedio,
         ceProfEnsSuperiorMagistradoMembroMinisPublicoTribContas, ceAtividadedeRisco);
PCN_CONVERSOES(tpContagemEsp);

// -- S-1050 working hours -------------------------------------------------------------------------

PCN_ENUM(tpTpIntervalo, tinHorarioFixo, tinHorarioVariavel);
PCN_CONVERSOES(tpTpIntervalo);

// -- S-1060 work environments ---------------------------------------------------------------------

PCN_ENUM(tpTpInscAmbTab, atCNPJ, atCAEPF);
// Only codes "1" and "3" are read; "2" returns atCNPJ with ok false.
PCN_CONVERSOES(tpTpInscAmbTab);

PCN_ENUM(tpLocalAmb, laEstabProprioEmpregador, laEstabTerceiro);
PCN_CONVERSOES(tpLocalAmb);
