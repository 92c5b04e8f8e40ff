// Reading the worker's personal data and the contract from INI text: the sections that the
// admission, the registration change and the contract change share.

#pragma once

#include "esocial/core/pcesLeitorIni.h"

// The personal fields of the worker's own section (all but cpfTrab and indPriEmpr).
void LerDadosPessoais(const TLeitorIniEvento& Ini, const std::string& Secao,
                      TTrabalhador& Trabalhador);
// Documents, addresses, foreigner data, disability, dependants, retirement and contacts.
void LerDadosTrabalhador(const TLeitorIniEvento& Ini, TTrabalhador& Trabalhador);
void LerNascimento(const TLeitorIniEvento& Ini, TNascimento& Nascimento,
                   const std::string& Secao = "nascimento");
// The Brazilian and the foreign address; true when a foreign address was given.
bool LerEndereco(const TLeitorIniEvento& Ini, TEndereco& Endereco);

// Where the contract readers of the admission and of the contract change differ.
struct TLeituraContrato {
  std::string PresencaHorContratual; // key of horContratual that says it is given
  bool LeClauAssec = true;           // the contract change cannot alter the trial clause
};

// infoContrato with its pay, duration, place of work, hours, unions, permit and observations.
void LerInfoContrato(const TLeitorIniEvento& Ini, TInfoContrato& Contrato,
                     const TLeituraContrato& Como);

// The worker and bond of the events that name a contract; codCateg only where the event reads it.
void LerIdeVinculo(const TLeitorIniEvento& Ini, TIdeVinculo& IdeVinculo, bool LeCodCateg = false);
// A Brazilian address, read only when its tpLograd is given; sections name the complement
// differently.
void LerEnderecoBrasil(const TLeitorIniEvento& Ini, const std::string& Secao,
                       const std::string& ChaveComplemento, TBrasil& Endereco);
// The issuer of a medical certificate. Its state is text and stays empty when not given.
void LerEmitente(const TLeitorIniEvento& Ini, const std::string& Secao, TEmitente& Emitente);
