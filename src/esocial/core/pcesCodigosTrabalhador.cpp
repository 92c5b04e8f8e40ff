// The code tables of the bond and its regime, of contract, pay and hours, of the internship and
// of the worker's data: one table per type, read both ways.

#include "esocial/core/pcesCodigosTrabalhador.h"

#include "dfe/pcnTabelaCodigos.h"

// -- Bond and work regime -------------------------------------------------------------------------

PCN_CODIGOS(tpTpRegTrab, {trCLT, "1"}, {trEstatutario, "2"});

// Three codes from "1" in enum order, so rpRPPE, ordinal 2, is "3".
PCN_CODIGOS(tpTpRegPrev, {rpRGPS, "1"}, {rpRPPS, "2"}, {rpRPPE, "3"});

// The transfers take "2" to "5" and plain admission takes "1". A test for "is a transfer" can thus
// compare against taAdmissao alone, as long as each later value is a transfer.
PCN_CODIGOS(tpTpAdmissao, {taAdmissao, "1"}, {taTransfEmpresaMesmoGrupoEconomico, "2"},
            {taTransfEmpresaConsorciadaOuDeConsorcio, "3"},
            {taTransfPorMotivoSucessaoIncorporacaoCisaoOuFuso, "4"},
            {taTransfEmpregadoDomesticoParaOutroRepresentanteMesmaFamiliar, "5"});

PCN_CODIGOS(tpTpIndAdmissao, {iaNormal, "1"}, {iaDecorrenteAcaoFiscal, "2"},
            {iaDecorrenteDecisaoJudicial, "3"});

PCN_CODIGOS(tpTpRegJor, {rjSubmetidosHorarioTrabalho, "1"},
            {rjAtividadeExtEspecificadaIncisoIArt62CLT, "2"},
            {rjFuncoesEspecificadasIncisoIIArt62CLT, "3"},
            {rjTeletrabalhoPrevistoIncisoIIIArt62CLT, "4"});

// navNaoInformar has a real code, "0", unlike tpatNao in the leave table, which has none. The
// table will not keep this value out of a document; whoever writes the element has to decide that.
PCN_CODIGOS(tpNatAtividade, {navNaoInformar, "0"}, {navUrbano, "1"}, {navRural, "2"});

PCN_CODIGOS(tpOpcFGTS, {ofOptante, "1"}, {ofNaoOptante, "2"});

PCN_CODIGOS(tpIndProvim, {ipNormal, "1"}, {ipDecorrenteDecisaoJudicial, "2"});

// The codes differ in length: the first six are single digits and tpOutros, ordinal 6, is "99".
// Reading must compare the whole text and not just one character.
PCN_CODIGOS(tpTpProv, {tpNomeacaoCargoEfetivo, "1"}, {tpNomeacaoCargoComissao, "2"},
            {tpIncorporacao, "3"}, {tpMatricula, "4"}, {tpReinclusao, "5"}, {tpDiplomacao, "6"},
            {tpOutros, "99"});

PCN_CODIGOS(tpPlanRP, {prpPlanoPrevidenciarioOuUnico, "1"}, {prpPlanoFinanceiro, "2"});

PCN_CODIGOS(tpInclContr, {icLocaisSemFiliais, "1"}, {icEstudoDeMercado, "2"},
            {icContratacaoSuperior3Meses, "3"});

// -- Contract, pay and working hours --------------------------------------------------------------

PCN_CODIGOS(tpUndSalFixo, {sfPorHora, "1"}, {sfPorDia, "2"}, {sfPorSemana, "3"},
            {sfPorQuinzena, "4"}, {sfPorMes, "5"}, {sfPorTarefa, "6"}, {sfNaoaplicavel, "7"});

// These two values carry no prefix at all, so a search for one, as works with the neighbouring
// types, will not find them.
PCN_CODIGOS(tpTpContr, {PrazoIndeterminado, "1"}, {PrazoDeterminado, "2"});

// tjDemaisTiposJornada is ordinal 3 with code "9"; "4" to "8" have no row.
PCN_CODIGOS(tpTpJornada, {tjJornadaComHorarioDiarioFolgaFixos, "1"}, {tjJornada12x36, "2"},
            {tjJornadaComHorarioDiarioFixoFolgaVariavel, "3"}, {tjDemaisTiposJornada, "9"});

// The week starts on Monday as "1" and ends on Sunday as "7", with "8" for a variable day. The C
// library's tm_wday counts Sunday as 0, so a weekday taken from there needs Sunday mapped apart
// while Monday to Saturday agree.
PCN_CODIGOS(tpTpDia, {diSegundaFeira, "1"}, {diTercaFeira, "2"}, {diQuartaFeira, "3"},
            {diQuintaFeira, "4"}, {diSextaFeira, "5"}, {diSabado, "6"}, {diDomingo, "7"},
            {diDiaVariavel, "8"});

// The hours don't rise with the code: 25 hours is "1", 30 hours is "2" and 26 hours is "3". Don't
// compare codes to find the longer limit.
PCN_CODIGOS(tpTmpParc, {tpNaoeTempoParcial, "0"}, {tpLimitado25HorasSemanais, "1"},
            {tpLimitado30HorasSemanais, "2"}, {tpLimitado26HorasSemanais, "3"});

PCN_CODIGOS(tpMtvAlt, {maPromocao, "1"}, {maReadaptacao, "2"}, {maAproveitamento, "3"},
            {maOutros, "9"});

// -- Internship of a worker without bond (S-2300, S-2306) -----------------------------------------

PCN_CODIGOS(tpNatEstagio, {neObrigatiorio, "O"}, {neNaoObrigatorio, "N"});

// The codes jump from "4" to "8": nvEspecial is ordinal 4 with "8", and nvMaeSocial is ordinal 5
// with "9".
PCN_CODIGOS(tpNivelEstagio, {nvFundamental, "1"}, {nvMedio, "2"}, {nvEnsinoProfis, "3"},
            {nvSuperior, "4"}, {nvEspecial, "8"}, {nvMaeSocial, "9"});

// -- Worker data and beneficiaries abroad ---------------------------------------------------------

PCN_CODIGOS(tpCnh, {cnA, "A"}, {cnB, "B"}, {cnC, "C"}, {cnD, "D"}, {cnE, "E"}, {cnAB, "AB"},
            {cnAC, "AC"}, {cnAD, "AD"}, {cnAE, "AE"});

// Twelve named values, ordinals 0 to 11, take "1" to "12". The last row gives "99" to the bare
// ordinal 12, for which the enum has no name, so that this code too can be read and written back.
PCN_CODIGOS(tpClassTrabEstrang, {ctVistoPermanente, "1"}, {ctVistoTemporario, "2"},
            {ctAsilado, "3"}, {ctRefugiado, "4"}, {ctSolicitanteRefugio, "5"},
            {ctResidentePaisFrontBrasil, "6"}, {ctDefFisicoMais51Anos, "7"},
            {ctComResidenciaProvAnistiadoSituacaoIrregular, "8"},
            {ctPermanenciaBrasilRazaoFilhosOuConjugeBras, "9"},
            {ctBeneficiadoAcordoPaisesMercosul, "10"},
            {ctDependenteAgenteDiplomaticoOuConsular, "11"}, {ctBeneficiadoTratadoAmizade, "12"},
            {OrdinalSemNome<tpClassTrabEstrang>(12), "99"});

// The codes have two digits and skip "05" and "08", so tdPaisAvosBisavos, ordinal 6, is "09" and
// tdExConjuge, ordinal 9, is "12". tdAgregadoOutros then jumps from ordinal 10 to "99".
PCN_CODIGOS(tpTpDep, {tdConjuge, "01"}, {tdCompanheiroComFilhoOuVivaMais5Anos, "02"},
            {tdFilhoOuEnteado, "03"}, {tdFilhoOuEnteadoUniverOuEscolaTec, "04"},
            {tdIrmaoNetoBisnetoGuardaJudicial, "06"},
            {tdIrmaoNetoBisnetoUniverOuEscolaTecGuardaJudicial, "07"}, {tdPaisAvosBisavos, "09"},
            {tdMenorPobreGuardaJudicial, "10"}, {tdPessoaIncapazTutorOuCurador, "11"},
            {tdExConjuge, "12"}, {tdAgregadoOutros, "99"});

// Codes are the ordinal plus one: infPaisnaoNIF is ordinal 2 and "3".
PCN_CODIGOS(tpIndNIF, {infBeneficiaNIF, "1"}, {infDispensadoNIF, "2"}, {infPaisnaoNIF, "3"});
