// Reinstatement, dismissal, workers without bond, pension and exclusion events filled as the
// payroll office would fill them; together they write every optional group of each event.

#pragma once

#include "esocial/events/pcesNaoPeriodicos.h"

// Fills the header of any of these events: restricted production, the employer by CNPJ.
template <class IdeEvento> void PreencheCabecalho(IdeEvento& ide, TIdeEmpregador& emp);

void PreencheReintegracaoJudicial(TEvtReintegr& e);
void PreencheReintegracaoAnistia(TEvtReintegr& e);
// A dismissal without cause with a successor, notice, alimony, two pay statements (this
// period with health plans and harmful agents; earlier periods under a collective agreement;
// intermittent work), court cases, multiple bonds, contribution case, quarantine and a loan.
void PreencheDesligamentoCompleto(TEvtDeslig& e);
// Death of the worker: certificate, no final pay.
void PreencheDesligamentoObito(TEvtDeslig& e);
// A dismissal decided by the labour court.
void PreencheDesligamentoProcTrab(TEvtDeslig& e);
// Transfer of the holder of a domestic contract.
void PreencheDesligamentoTransfTit(TEvtDeslig& e);
// A trainee with school, agent, supervisor, post, pay, FGTS, running leave and planned end.
void PreencheTSVInicioEstagiario(TEvtTSVInicio& e);
// A union officer with a dependant and contacts, and a lent worker, with the nature of their
// activity.
void PreencheTSVInicioDirigente(TEvtTSVInicio& e);
void PreencheTSVInicioCedido(TEvtTSVInicio& e);
void PreencheTSVAltContr(TEvtTSVAltContr& e);
// The end of a trainee's service with final pay, court case, multiple bonds and quarantine.
void PreencheTSVTermino(TEvtTSVTermino& e);
// A survivor's pension started, with quota data, for a beneficiary living in Brazil.
void PreencheBeneficioInicio(TEvtCdBenPrRP& e);
// A change and the end of a benefit, for a beneficiary living abroad.
void PreencheBeneficioAltFim(TEvtCdBenPrRP& e);
void PreencheExclusaoFolha(TEvtExclusao& e);
void PreencheExclusaoAdmissao(TEvtExclusao& e);
