// The final-pay parts that S-2299 and S-2399 share: court cases and multiple bonds written once,
// and the establishments of a statement read from INI text.

#include "esocial/events/pcesVerbasResc.h"

#include "esocial/events/pcesLeitorIniPeriodicos.h"

// Writes the closing groups of a final pay and reads its numbered INI sections into the pay
// structures. The readers build section names from a prefix, the caller's Sufixo and a counter, so
// the caller walks statements and establishments and these functions handle the levels below.
// Optional groups are created through their accessors only after a key was found, which lets the
// writer rely on the matching Inst tests.
void TEventoVerbasResc::GerarProcJudTrabEInfoMV(const TVerbasResc& pVerbasResc) {
  if (pVerbasResc.procJudTrabInst())
    GerarProcJudTrab(pVerbasResc.procJudTrab());
  if (pVerbasResc.infoMVInst())
    GerarInfoMV(pVerbasResc.infoMV());
}

void LerEstabLot(const TLeitorIniEvento& Ini, const std::string& Secao, TideEstabLotItem& Estab) {
  Estab.tpInsc = Ini.Codigo(Secao, "tpInsc", "1", StrTotpTpInsc);
  Estab.nrInsc = Ini.Texto(Secao, "nrInsc");
  Estab.codLotacao = Ini.Texto(Secao, "codLotacao");
}

void LerDetVerbas(const TLeitorIniEvento& Ini, const std::string& Sufixo,
                  TRubricaCollection& DetVerbas) {
  // Three digits count the rubrics: Sufixo "0102" gives detVerbas0102001, then detVerbas0102002.
  // The target is handed over as a function, which here simply returns the collection that exists
  // already.
  LerRubricas(Ini, "detVerbas" + Sufixo, 3,
              [&DetVerbas]() -> TRubricaCollection& { return DetVerbas; });
}

void LerDetOper(const TLeitorIniEvento& Ini, const std::string& Sufixo,
                const std::string& ParadaPlano, TideEstabLotItem& Estab) {
  const std::string nomeOper = "detOper" + Sufixo;
  Ini.Lista(nomeOper, 2, "cnpjOper", [&](const std::string& s, const std::string& cnpj) {
    TDetOperCollectionItem& op = Estab.infoSaudeColet().detOper.Add();
    op.cnpjOper = cnpj;
    op.regANS = Ini.Texto(s, "regANS");
    op.vrPgTit = Ini.Decimal(s, "vrPgTit");
    // The plans carry their operator's position: with Sufixo "0102", operator detOper010201 has
    // its plans in detPlano01020101, detPlano01020102 and so on.
    const std::string nomePlano = "detPlano" + Sufixo + Posicao(s, 2);
    Ini.Lista(nomePlano, 2, ParadaPlano, [&](const std::string& p, const std::string&) {
      TDetPlanoCollectionItem& plano = op.detPlano.Add();
      plano.tpDep = Ini.Codigo(p, "tpDep", "00", StrTotpTpDep);
      plano.cpfDep = Ini.Texto(p, "cpfDep");
      plano.nmDep = Ini.Texto(p, "nmDep");
      plano.dtNascto = Ini.Data(p, "dtNascto");
      plano.vlrPgDep = Ini.Decimal(p, "vlrPgDep");
    });
  });
}

void LerAgNocivoESimples(const TLeitorIniEvento& Ini, const std::string& Sufixo,
                         TideEstabLotItem& Estab) {
  const std::string ag = "infoAgNocivo" + Sufixo;
  if (Ini.Presente(ag, "grauExp"))
    Estab.infoAgNocivo().grauExp = Ini.Codigo(ag, "grauExp", "1", StrTotpGrauExp);
  const std::string simples = "infoSimples" + Sufixo;
  if (Ini.Presente(simples, "indSimples"))
    Estab.infoSimples().indSimples = Ini.Codigo(simples, "indSimples", "1", StrTotpIndSimples);
}

void LerProcJudTrabEInfoMV(const TLeitorIniEvento& Ini,
                           const std::function<TVerbasResc&()>& Verbas) {
  Ini.Lista("procJudTrab", 2, "tpTrib", [&](const std::string& s, const std::string& tpTrib) {
    // Verbas() is called again for each case, so it must return the same final pay each time or
    // the cases would be scattered.
    TProcJudTrabCollectionItem& p = Verbas().procJudTrab().Add();
    bool ok = false;
    p.tpTrib = StrTotpTpTributo(ok, tpTrib);
    p.nrProcJud = Ini.Texto(s, "nrProcJud");
    p.codSusp = Ini.Inteiro(s, "codSusp");
  });
  // Without indMV the remunOutrEmpr sections are not read at all, since their entries live inside
  // infoMV.
  if (!Ini.Presente("infoMV", "indMV"))
    return;
  TInfoMV& mv = Verbas().infoMV();
  mv.indMV = Ini.Codigo("infoMV", "indMV", "1", StrTotpIndMV);
  Ini.Lista("remunOutrEmpr", 2, "tpInsc", [&](const std::string& s, const std::string& tpInsc) {
    TRemunOutrEmprCollectionItem& r = mv.remunOutrEmpr.Add();
    bool ok = false;
    r.tpInsc = StrTotpTpInsc(ok, tpInsc);
    r.nrInsc = Ini.Texto(s, "nrInsc");
    r.codCateg = Ini.Inteiro(s, "codCateg");
    r.vlrRemunOE = Ini.Decimal(s, "vlrRemunOE");
  });
}
