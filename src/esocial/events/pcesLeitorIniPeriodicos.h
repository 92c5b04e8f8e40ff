// What the periodic payroll events read alike from INI text: the head (event section,
// ideEvento with the rectification and the period, ideEmpregador), pay items, health plans
// and court cases.

#pragma once

#include "esocial/core/pcesLeitorIni.h"

#include <cstddef>
#include <functional>
#include <string>

void LerCabecalhoPeriodico(const TLeitorIniEvento& Ini, const std::string& SecaoEvento,
                           TeSocial& Evento, TIdeEvento3& IdeEvento, TIdeEmpregador& IdeEmpregador,
                           TEmpregador TipoEmpregador);

// The key under the tag's name when the section gives it, else under the older name that
// the payroll product's files still use.
std::string ChaveOuAntiga(const TLeitorIniEvento& Ini, const std::string& Secao,
                          const std::string& Chave, const std::string& Antiga);

// The last Digitos characters of a numbered section's name: the item's own position.
std::string Posicao(const std::string& Secao, std::size_t Digitos);

// Each list reader below asks for its list only when it found the first item, so that an
// optional group holding the list is created only when something is in it.

// The keys of one pay item of the section; codRubr is the list's first key, already read.
void LerCamposRubrica(const TLeitorIniEvento& Ini, const std::string& Secao,
                      const std::string& codRubr, TRubricaCollectionItem& Rubrica);
// The pay items Nome + 1, 2, ... with Largura digits.
void LerRubricas(const TLeitorIniEvento& Ini, const std::string& Nome, int Largura,
                 const std::function<TRubricaCollection&()>& Lista);
// The health plans of a remuneration item: "detOper" + Posicoes + operator, and
// "detPlano" + Posicoes + operator + dependant.
void LerSaudeColet(const TLeitorIniEvento& Ini, const std::string& Posicoes,
                   TRemunPerCollectionItem& Remuneracao);
void LerProcJudTrab(const TLeitorIniEvento& Ini,
                    const std::function<TProcJudTrabCollection&()>& Lista);

// The head of the period-control events, which carry no rectification: the event section,
// ideEvento with the period, and ideEmpregador.
void LerCabecalhoControle(const TLeitorIniEvento& Ini, const std::string& SecaoEvento,
                          TeSocial& Evento, TIdeEvento3& IdeEvento, TIdeEmpregador& IdeEmpregador,
                          TEmpregador TipoEmpregador);
// "ideRespInf", read only when it names the person.
void LerIdeRespInf(const TLeitorIniEvento& Ini, TIdeRespInf& IdeRespInf);
// The invoices Nome + 1, 2, ... with Largura digits; an empty serie ends them.
void LerNfs(const TLeitorIniEvento& Ini, const std::string& Nome, int Largura,
            const std::function<TNfsColecao&()>& Lista);
