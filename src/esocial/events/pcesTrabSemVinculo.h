// What the start (S-2300) and the contract change (S-2306) of a worker without bond share:
// the nature of the activity, post and function, pay, and the trainee with school, agent and
// supervisor.

#pragma once

#include "esocial/core/pcesEventoColecao.h"
#include "esocial/core/pcesLeitorIni.h"

class TEventoTrabSemVinculo : public TeSocialEvento {
public:
  using TeSocialEvento::TeSocialEvento;

protected:
  // Left out for the categories that have no nature of activity, and when nobody gave one.
  void GerarNatAtividade(int CodCateg, tpNatAtividade Natureza);
  void GerarCargoFuncao(const TcargoFuncao& pCargoFuncao);
  // The start of a worker writes the pay also for "not applicable" with no fixed amount.
  void GerarRemuneracaoTSV(const TRemuneracao& pRemuneracao, bool NaoAplicavelEscreve);
  // The start of a worker writes the school always; the change only when it has a CNPJ.
  void GerarInfoEstagiario(const TinfoEstagiario& pEstagiario, bool InstEnsinoSempre);

  static bool TemCargo(const TcargoFuncao& c) { return !c.codCargo.empty(); }
  static bool TemRemuneracao(const TRemuneracao& r, bool NaoAplicavelEscreve);
  static bool TemEstagio(const TinfoEstagiario& e) { return e.dtPrevTerm > 0; }

private:
  void GerarInstEnsino(const TinstEnsino& pInstEnsino);
  void GerarAgeIntegracao(const TageIntegracao& pAgeIntegracao);
  void GerarSupervisorEstagio(const TsupervisorEstagio& pSupervisor);
  void GerarEnderecoEntidade(const TEntidadeEstagio& pEntidade, bool Completo);
};

// Readers of the shared sections; each group is read only when its presence key is given.
void LerIdeTrabSemVinculo(const TLeitorIniEvento& Ini, TideTrabSemVinc& Ide);
void LerCargoFuncao(const TLeitorIniEvento& Ini, const std::string& Secao, TcargoFuncao& Cargo);
void LerRemuneracaoTSV(const TLeitorIniEvento& Ini, TRemuneracao& Remuneracao);
void LerInfoEstagiario(const TLeitorIniEvento& Ini, TinfoEstagiario& Estagiario);
