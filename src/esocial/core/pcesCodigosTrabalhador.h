// Code tables of the worker and of the bond: regime, admission, contract, hours, internship,
// documents and dependants. Each type: its values, then its conversions; its one table of codes is
// in the .cpp.

#pragma once

#include "dfe/pcnConversaoEnum.h"

// -- Bond and work regime -------------------------------------------------------------------------

PCN_ENUM(tpTpRegTrab, trCLT, trEstatutario);
PCN_CONVERSOES(tpTpRegTrab);

PCN_ENUM(tpTpRegPrev, rpRGPS, rpRPPS, rpRPPE);
PCN_CONVERSOES(tpTpRegPrev);

// The prefix ta is also used by tpTpAso for health examinations: taAdmissao is a kind of
// admission, taAdmissional a kind of examination.
PCN_ENUM(tpTpAdmissao, taAdmissao, taTransfEmpresaMesmoGrupoEconomico,
         taTransfEmpresaConsorciadaOuDeConsorcio, taTransfPorMotivoSucessaoIncorporacaoCisaoOuFuso,
         taTransfEmpregadoDomesticoParaOutroRepresentanteMesmaFamiliar);
PCN_CONVERSOES(tpTpAdmissao);

// Ordinal 0 is the normal case here and its code is "1", so an unset field and a normal admission
// can't be told apart by the value.
PCN_ENUM(tpTpIndAdmissao, iaNormal, iaDecorrenteAcaoFiscal, iaDecorrenteDecisaoJudicial);
PCN_CONVERSOES(tpTpIndAdmissao);

PCN_ENUM(tpTpRegJor, rjSubmetidosHorarioTrabalho, rjAtividadeExtEspecificadaIncisoIArt62CLT,
         rjFuncoesEspecificadasIncisoIIArt62CLT, rjTeletrabalhoPrevistoIncisoIIIArt62CLT);
PCN_CONVERSOES(tpTpRegJor);

// The value for "do not inform" is at ordinal 0, so a value-initialized field starts out there and
// not at urban or rural.
PCN_ENUM(tpNatAtividade, navNaoInformar, navUrbano, navRural);
PCN_CONVERSOES(tpNatAtividade);

PCN_ENUM(tpOpcFGTS, ofOptante, ofNaoOptante);
PCN_CONVERSOES(tpOpcFGTS);

PCN_ENUM(tpIndProvim, ipNormal, ipDecorrenteDecisaoJudicial);
PCN_CONVERSOES(tpIndProvim);

// tpOutros and its neighbours are values although they start with tp like the type names. tpOutros
// must stay a distinct name from trOutros, tlOutros and the like in the other tables.
PCN_ENUM(tpTpProv, tpNomeacaoCargoEfetivo, tpNomeacaoCargoComissao, tpIncorporacao, tpMatricula,
         tpReinclusao, tpDiplomacao, tpOutros);
PCN_CONVERSOES(tpTpProv);

PCN_ENUM(tpPlanRP, prpPlanoPrevidenciarioOuUnico, prpPlanoFinanceiro);
PCN_CONVERSOES(tpPlanRP);

PCN_ENUM(tpInclContr, icLocaisSemFiliais, icEstudoDeMercado, icContratacaoSuperior3Meses);
PCN_CONVERSOES(tpInclContr);

// -- Contract, pay and working hours --------------------------------------------------------------

PCN_ENUM(tpUndSalFixo, sfPorHora, sfPorDia, sfPorSemana, sfPorQuinzena, sfPorMes, sfPorTarefa,
         sfNaoaplicavel);
PCN_CONVERSOES(tpUndSalFixo);

PCN_ENUM(tpTpContr, PrazoIndeterminado, PrazoDeterminado);
PCN_CONVERSOES(tpTpContr);

PCN_ENUM(tpTpJornada, tjJornadaComHorarioDiarioFolgaFixos, tjJornada12x36,
         tjJornadaComHorarioDiarioFixoFolgaVariavel, tjDemaisTiposJornada);
PCN_CONVERSOES(tpTpJornada);

// Ordinals run from 0 for Monday to 7 for diDiaVariavel, one less than the codes. A loop over the
// days of the week should stop at diDomingo, since the last value is not a day.
PCN_ENUM(tpTpDia, diSegundaFeira, diTercaFeira, diQuartaFeira, diQuintaFeira, diSextaFeira,
         diSabado, diDomingo, diDiaVariavel);
PCN_CONVERSOES(tpTpDia);

// The order follows the codes and not the number of hours, so the 26-hour limit comes after the
// 30-hour one.
PCN_ENUM(tpTmpParc, tpNaoeTempoParcial, tpLimitado25HorasSemanais, tpLimitado30HorasSemanais,
         tpLimitado26HorasSemanais);
PCN_CONVERSOES(tpTmpParc);

PCN_ENUM(tpMtvAlt, maPromocao, maReadaptacao, maAproveitamento, maOutros);
PCN_CONVERSOES(tpMtvAlt);

// -- Internship of a worker without bond (S-2300, S-2306) -----------------------------------------

PCN_ENUM(tpNatEstagio, neObrigatiorio, neNaoObrigatorio);
// The codes are letters: neObrigatiorio is the capital letter "O", not the digit zero, and
// neNaoObrigatorio is "N". The spelling of the first name is used in the table as well.
PCN_CONVERSOES(tpNatEstagio);

PCN_ENUM(tpNivelEstagio, nvFundamental, nvMedio, nvEnsinoProfis, nvSuperior, nvEspecial,
         nvMaeSocial);
PCN_CONVERSOES(tpNivelEstagio);

// -- Worker data and beneficiaries abroad ---------------------------------------------------------

PCN_ENUM(tpCnh, cnA, cnB, cnC, cnD, cnE, cnAB, cnAC, cnAD, cnAE);
// The codes are the licence letters, equal to the name without cn: cnAB is "AB". Single letters
// come first and the pairs with A after them, so cnAB is ordinal 5, behind cnE at 4.
PCN_CONVERSOES(tpCnh);

// The count of named values matters here: the table ties "99" to the number 12, the first ordinal
// without a name. A thirteenth name added at the end would take that ordinal and collide with the
// row, so the two must change together.
PCN_ENUM(tpClassTrabEstrang, ctVistoPermanente, ctVistoTemporario, ctAsilado, ctRefugiado,
         ctSolicitanteRefugio, ctResidentePaisFrontBrasil, ctDefFisicoMais51Anos,
         ctComResidenciaProvAnistiadoSituacaoIrregular, ctPermanenciaBrasilRazaoFilhosOuConjugeBras,
         ctBeneficiadoAcordoPaisesMercosul, ctDependenteAgenteDiplomaticoOuConsular,
         ctBeneficiadoTratadoAmizade);
// "99" stands one past the last named value; its field keeps ordinal 12 as it is.
PCN_CONVERSOES(tpClassTrabEstrang);

// The order follows the codes, with the catch-all last. Because of the gaps in the codes, a stored
// ordinal is not a code: ordinal 4 is "06".
PCN_ENUM(tpTpDep, tdConjuge, tdCompanheiroComFilhoOuVivaMais5Anos, tdFilhoOuEnteado,
         tdFilhoOuEnteadoUniverOuEscolaTec, tdIrmaoNetoBisnetoGuardaJudicial,
         tdIrmaoNetoBisnetoUniverOuEscolaTecGuardaJudicial, tdPaisAvosBisavos,
         tdMenorPobreGuardaJudicial, tdPessoaIncapazTutorOuCurador, tdExConjuge, tdAgregadoOutros);
PCN_CONVERSOES(tpTpDep);

// Three separate cases: a NIF exists, the beneficiary is exempt, or the country has none. The two
// without a number stay distinct, as "2" and "3".
PCN_ENUM(tpIndNIF, infBeneficiaNIF, infDispensadoNIF, infPaisnaoNIF);
PCN_CONVERSOES(tpIndNIF);
