// Leave, notice, intermittent call, accident, health and exposure events filled as the payroll
// office would fill them; between them every optional group of each event is written.

#pragma once

#include "esocial/events/pcesNaoPeriodicos.h"

// A traffic accident at work, reopening an earlier report, with the medical certificate.
void PreencheCATReabertura(TEvtCAT& e);
// A first report: no certificate, no earlier report.
void PreencheCATInicial(TEvtCAT& e);
// A periodic certificate with two examinations.
void PreencheAso(TevtMonit& e);
// The start of a leave after a traffic accident, with certificates, assignment and mandate.
void PreencheInicioAfastamento(TEvtAfastTemp& e);
// The end of a leave, alone.
void PreencheFimAfastamento(TEvtAfastTemp& e);
// A rectification of a leave, by a court decision.
void PreencheRetificacaoAfastamento(TEvtAfastTemp& e);
// The start of an exposure in two environments, with collective and individual equipment.
void PreencheInicioExposicao(TEvtExpRisco& e);
// A change and the end of an exposure in the same event.
void PreencheAlteracaoEFimExposicao(TEvtExpRisco& e);
// Every period of both subjects.
void PreencheInsalubridadeAposentadoria(TEvtInsApo& e);
void PreencheAvisoPrevio(TEvtAvPrevio& e);
void PreencheCancelamentoAviso(TEvtAvPrevio& e);
// A call with a place of work of its own.
void PreencheConvocacao(TEvtConvInterm& e);
