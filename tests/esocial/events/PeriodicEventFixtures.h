// Payroll events filled as the payroll product fills them: a plain month, and a full one in
// which every optional group of the event is written.

#pragma once

#include "esocial/events/pcesPeriodicos.h"

#include <cstddef>

// One worker, one statement, one establishment with `Rubricas` pay items.
void PreencheRemunSimples(TEvtRemun& e, std::size_t Rubricas = 3);
// Several jobs, complement, succession, court cases, intermittent work, health plans, harmful
// agents, earlier periods by agreement, and the statement's complement of each layout.
void PreencheRemunCompleta(TEvtRemun& e);
void PreencheRemunRPPSSimples(TEvtRemunRPPS& e);
void PreencheRemunRPPSCompleta(TEvtRemunRPPS& e);
void PreencheBenPrRPSimples(TEvtBenPrRP& e);
void PreencheBenPrRPCompleta(TEvtBenPrRP& e);
void PreenchePgtosSimples(TEvtPgtos& e);
// Payroll, benefit, vacation, earlier-period and abroad payments with alimony and deductions.
void PreenchePgtosCompleta(TEvtPgtos& e);
