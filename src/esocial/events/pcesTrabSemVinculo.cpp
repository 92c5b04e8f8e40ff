// The writers and INI readers that S-2300 and S-2306 share: activity, post and function, pay,
// and the trainee's school, integration agent and supervisor.

#include "esocial/events/pcesTrabSemVinculo.h"

#include <string>

// Writes and reads the groups that describe a worker without bond. The writers for post, pay and
// trainee first ask a test such as TemCargo and write nothing, not even the tags, when the group
// does not count as filled; two flags let the calling event choose the looser or the stricter
// form. The free Ler functions fill the same structures from INI text, but for pay and trainee
// they test something else than the writers do, so a section that was read is not necessarily
// written.
void TEventoTrabSemVinculo::GerarNatAtividade(int CodCateg, tpNatAtividade Natureza) {
  // The category wins over the value: 721 with a nature filled in still writes no natAtividade.
  switch (CodCateg) {
  case 305:
  case 721:
  case 722:
  case 771:
  case 901:
    return;
  default:
    break;
  }
  if (Natureza != tpNatAtividade::navNaoInformar)
    Campo(tcStr, "natAtividade", 1, 1, 0, tpNatAtividadeToStr(Natureza));
}

void TEventoTrabSemVinculo::GerarCargoFuncao(const TcargoFuncao& pCargoFuncao) {
  // codFuncao alone does not open the group: without codCargo it is dropped.
  if (!TemCargo(pCargoFuncao))
    return;
  Grupo("cargoFuncao");
  Campo(tcStr, "codCargo", 1, 30, 1, pCargoFuncao.codCargo);
  Campo(tcStr, "codFuncao", 1, 30, 0, pCargoFuncao.codFuncao);
  Grupo("/cargoFuncao");
}

// With VrSalFx 1500 the pay counts in both modes. With 0 and sfNaoaplicavel it counts only when
// the flag is set, and with 0 and another unit it does not count.
bool TEventoTrabSemVinculo::TemRemuneracao(const TRemuneracao& r, bool NaoAplicavelEscreve) {
  return r.VrSalFx > 0 || (NaoAplicavelEscreve && r.UndSalFixo == tpUndSalFixo::sfNaoaplicavel);
}

void TEventoTrabSemVinculo::GerarRemuneracaoTSV(const TRemuneracao& pRemuneracao,
                                                bool NaoAplicavelEscreve) {
  if (!TemRemuneracao(pRemuneracao, NaoAplicavelEscreve))
    return;
  Grupo("remuneracao");
  Campo(tcDe2, "vrSalFx", 1, 14, 1, pRemuneracao.VrSalFx);
  Campo(tcStr, "undSalFixo", 1, 1, 1, tpUndSalFixoToStr(pRemuneracao.UndSalFixo));
  Campo(tcStr, "dscSalVar", 1, 255, 0, pRemuneracao.DscSalVar);
  Grupo("/remuneracao");
}

void TEventoTrabSemVinculo::GerarInfoEstagiario(const TinfoEstagiario& pEstagiario,
                                                bool InstEnsinoSempre) {
  // The test hangs on dtPrevTerm, so a trainee with nature and level but a zero date is not
  // written.
  if (!TemEstagio(pEstagiario))
    return;
  Grupo("infoEstagiario");
  Campo(tcStr, "natEstagio", 1, 1, 1, tpNatEstagioToStr(pEstagiario.natEstagio));
  Campo(tcStr, "nivEstagio", 1, 1, 1, tpNivelEstagioToStr(pEstagiario.nivEstagio));
  Campo(tcStr, "areaAtuacao", 1, 50, 0, pEstagiario.areaAtuacao);
  Campo(tcStr, "nrApol", 1, 30, 0, pEstagiario.nrApol);
  Campo(tcDe2, "vlrBolsa", 1, 14, 0, pEstagiario.vlrBolsa);
  Campo(tcDat, "dtPrevTerm", 10, 10, 1, pEstagiario.dtPrevTerm);
  // With InstEnsinoSempre the school group appears even without a CNPJ, carrying whatever name and
  // address there are; the agent and the supervisor below need their number in both modes.
  if (InstEnsinoSempre || !pEstagiario.instEnsino.cnpjInstEnsino.empty())
    GerarInstEnsino(pEstagiario.instEnsino);
  if (!pEstagiario.ageIntegracao.cnpjAgntInteg.empty())
    GerarAgeIntegracao(pEstagiario.ageIntegracao);
  if (!pEstagiario.supervisorEstagio.cpfSupervisor.empty())
    GerarSupervisorEstagio(pEstagiario.supervisorEstagio);
  Grupo("/infoEstagiario");
}

// The school and the integration agent share their name and address; the agent must give
// its whole address.
void TEventoTrabSemVinculo::GerarEnderecoEntidade(const TEntidadeEstagio& pEntidade,
                                                  bool Completo) {
  // Passed to Campo as the 1 or 0 that marks a field as required: street, number, postcode and
  // state are required for the agent and not for the school. nmRazao is required for both, bairro
  // and codMunic for neither.
  const int obrig = Completo ? 1 : 0;
  Campo(tcStr, "nmRazao", 1, 100, 1, pEntidade.nmRazao);
  Campo(tcStr, "dscLograd", 1, 80, obrig, pEntidade.dscLograd);
  Campo(tcStr, "nrLograd", 1, 10, obrig, pEntidade.nrLograd);
  Campo(tcStr, "bairro", 1, 60, 0, pEntidade.bairro);
  Campo(tcStr, "cep", 1, 8, obrig, pEntidade.Cep);
  // 0 stands for no town; without the test the text "0" would go into a seven-digit field.
  if (pEntidade.codMunic != 0)
    Campo(tcStr, "codMunic", 7, 7, 0, std::to_string(pEntidade.codMunic));
  // Uf is optional and is dereferenced only when set; otherwise an empty text goes to Campo, still
  // with obrig.
  Campo(tcStr, "uf", 2, 2, obrig, pEntidade.Uf ? tpufToStr(*pEntidade.Uf) : std::string());
}

void TEventoTrabSemVinculo::GerarInstEnsino(const TinstEnsino& pInstEnsino) {
  Grupo("instEnsino");
  Campo(tcStr, "cnpjInstEnsino", 14, 14, 0, pInstEnsino.cnpjInstEnsino);
  GerarEnderecoEntidade(pInstEnsino, false);
  Grupo("/instEnsino");
}

void TEventoTrabSemVinculo::GerarAgeIntegracao(const TageIntegracao& pAgeIntegracao) {
  Grupo("ageIntegracao");
  Campo(tcStr, "cnpjAgntInteg", 14, 14, 1, pAgeIntegracao.cnpjAgntInteg);
  GerarEnderecoEntidade(pAgeIntegracao, true);
  Grupo("/ageIntegracao");
}

void TEventoTrabSemVinculo::GerarSupervisorEstagio(const TsupervisorEstagio& pSupervisor) {
  Grupo("supervisorEstagio");
  Campo(tcStr, "cpfSupervisor", 11, 11, 1, pSupervisor.cpfSupervisor);
  Campo(tcStr, "nmSuperv", 1, 70, 1, pSupervisor.nmSuperv);
  Grupo("/supervisorEstagio");
}

// Reads without a presence test, unlike the readers below, so all three fields are overwritten on
// every call.
void LerIdeTrabSemVinculo(const TLeitorIniEvento& Ini, TideTrabSemVinc& Ide) {
  Ide.cpfTrab = Ini.Texto("ideTrabSemVinculo", "cpfTrab");
  Ide.nisTrab = Ini.Texto("ideTrabSemVinculo", "nisTrab");
  Ide.codCateg = Ini.Inteiro("ideTrabSemVinculo", "codCateg");
}

void LerCargoFuncao(const TLeitorIniEvento& Ini, const std::string& Secao, TcargoFuncao& Cargo) {
  if (!Ini.Presente(Secao, "codCargo"))
    return;
  Cargo.codCargo = Ini.Texto(Secao, "codCargo");
  Cargo.codFuncao = Ini.Texto(Secao, "codFuncao");
}

void LerRemuneracaoTSV(const TLeitorIniEvento& Ini, TRemuneracao& Remuneracao) {
  const std::string s = "remuneracao";
  // Without vrSalFx the unit is not read either, so a "not applicable" pay must give that key too
  // before TemRemuneracao can see it.
  if (!Ini.Presente(s, "vrSalFx"))
    return;
  Remuneracao.VrSalFx = Ini.Decimal(s, "vrSalFx");
  Remuneracao.UndSalFixo = Ini.Codigo(s, "undSalFixo", "", StrTotpUndSalFixo);
  Remuneracao.DscSalVar = Ini.Texto(s, "dscSalVar");
}

namespace {

// The school and the integration agent share their address keys.
void LerEntidadeEstagio(const TLeitorIniEvento& ini, const std::string& s, TEntidadeEstagio& ent) {
  ent.nmRazao = ini.Texto(s, "nmRazao");
  ent.dscLograd = ini.Texto(s, "dscLograd");
  ent.nrLograd = ini.Texto(s, "nrLograd");
  ent.bairro = ini.Texto(s, "bairro");
  ent.Cep = ini.Texto(s, "cep");
  ent.codMunic = ini.Inteiro(s, "codMunic");
  // Keeps "no state given" apart from a real state, which the writer's test of Uf relies on.
  ent.Uf = ini.CodigoSeDado(s, "uf", StrTotpuf);
}

} // namespace

void LerInfoEstagiario(const TLeitorIniEvento& Ini, TinfoEstagiario& Estagiario) {
  const std::string s = "infoEstagiario";
  if (!Ini.Presente(s, "natEstagio"))
    return;
  Estagiario.natEstagio = Ini.Codigo(s, "natEstagio", "O", StrTotpNatEstagio);
  Estagiario.nivEstagio = Ini.Codigo(s, "nivEstagio", "1", StrTotpNivelEstagio);
  Estagiario.areaAtuacao = Ini.Texto(s, "areaAtuacao");
  Estagiario.nrApol = Ini.Texto(s, "nrApol");
  Estagiario.vlrBolsa = Ini.Decimal(s, "vlrBolsa");
  Estagiario.dtPrevTerm = Ini.Data(s, "dtPrevTerm");

  // Read without a presence test, because the school may be written even without a CNPJ; agent and
  // supervisor are read only with their number.
  Estagiario.instEnsino.cnpjInstEnsino = Ini.Texto("instEnsino", "cnpjInstEnsino");
  LerEntidadeEstagio(Ini, "instEnsino", Estagiario.instEnsino);
  if (Ini.Presente("ageIntegracao", "cnpjAgntInteg")) {
    Estagiario.ageIntegracao.cnpjAgntInteg = Ini.Texto("ageIntegracao", "cnpjAgntInteg");
    LerEntidadeEstagio(Ini, "ageIntegracao", Estagiario.ageIntegracao);
  }
  if (Ini.Presente("supervisorEstagio", "cpfSupervisor")) {
    Estagiario.supervisorEstagio.cpfSupervisor = Ini.Texto("supervisorEstagio", "cpfSupervisor");
    Estagiario.supervisorEstagio.nmSuperv = Ini.Texto("supervisorEstagio", "nmSuperv");
  }
}
