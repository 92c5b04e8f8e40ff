// The rural-production, casual-work, complement, union and period-control events as the
// payroll product fills them: a plain one, and a full one that writes every optional group.

#pragma once

#include "esocial/events/pcesPeriodicos.h"

void PreencheAqProdSimples(TEvtAqProd& e);
// Two kinds of acquisition, producers with invoices and court cases, a rectification.
void PreencheAqProdCompleta(TEvtAqProd& e);
void PreencheComProdSimples(TEvtComProd& e);
// Sales with acquirers, invoices and court cases with every suspended amount.
void PreencheComProdCompleta(TEvtComProd& e);
void PreencheContratAvNPSimples(TEvtContratAvNP& e);
void PreencheContratAvNPCompleta(TEvtContratAvNP& e);
// None of the three blocks.
void PreencheInfoComplPerSimples(TEvtInfoComplPer& e);
// The three blocks.
void PreencheInfoComplPerCompleta(TEvtInfoComplPer& e);
void PreencheTotContingSimples(TEvtTotConting& e);
// With the responsible person's e-mail.
void PreencheTotContingCompleta(TEvtTotConting& e);
void PreencheReabreEvPer(TEvtReabreEvPer& e);
void PreencheFechaEvPerSimples(TEvtFechaEvPer& e);
// A period without movement of any kind, naming the first period without it.
void PreencheFechaEvPerCompleta(TEvtFechaEvPer& e);
void PreencheContrSindPatrSimples(TEvtContrSindPatr& e);
void PreencheContrSindPatrCompleta(TEvtContrSindPatr& e);
