// Worker events filled as the payroll product would fill them, full enough that every
// optional group of each event is written in at least one of them.

#pragma once

#include "esocial/events/pcesNaoPeriodicos.h"

// The test company's header: restricted production, sent by the employer's application.
void CabecalhoDeTeste(TIdeEvento& ide, TIdeEmpregador& emp);
// Marks the event as the rectification of an earlier receipt.
void RetificacaoDeTeste(TIdeEvento2& ide);
// A street address in Belo Horizonte.
void EnderecoBrasilDeTeste(TBrasil& b);

// The admission of a CLT employee on a fixed-term trial contract as a temporary worker, with
// dependants, disability, foreign-born data and every document.
void PreencheAdmissaoCLT(TEvtAdmissao& e);
// The admission of a statutory civil servant living abroad, with a court decision, a
// succession of employers, a domestic transfer, a leave and a dismissal.
void PreencheAdmissaoEstatutario(TEvtAdmissao& e);
void PreencheAdmPrelim(TEvtAdmPrelim& e);
// A registration change to a foreign address, with dependants and retirement.
void PreencheAltCadastral(TEvtAltCadastral& e);
// A change of a CLT contract: temporary-work extension, apprenticeship, hours, unions.
void PreencheAltContratualCLT(TEvtAltContratual& e);
// A change of a statutory contract with the reason of the public-service change.
void PreencheAltContratualEstatutario(TEvtAltContratual& e);
