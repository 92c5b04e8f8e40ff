// Reading what the periodic events share from INI text: the head with the rectification and
// the period, and who answers for the period.

#include "esocial/events/pcesLeitorIniPeriodicos.h"

namespace {

// Shared by both kinds of head, so the period is read alike with or without rectification. The
// code 1 is the fallback for indApuracao.
void LerApuracao(const TLeitorIniEvento& Ini, TIdeEvento3& IdeEvento) {
  IdeEvento.IndApuracao = Ini.Codigo("ideEvento", "indApuracao", "1", StrTotpIndApuracao);
  IdeEvento.perApur = Ini.Texto("ideEvento", "perApur");
}

} // namespace

void LerCabecalhoPeriodico(const TLeitorIniEvento& Ini, const std::string& SecaoEvento,
                           TeSocial& Evento, TIdeEvento3& IdeEvento, TIdeEmpregador& IdeEmpregador,
                           TEmpregador TipoEmpregador) {
  LerCabecalhoEventoRetif(Ini, SecaoEvento, Evento, IdeEvento, IdeEmpregador, TipoEmpregador);
  LerApuracao(Ini, IdeEvento);
}

// Returns the name of a key, not its value, for the caller to read with. The current name wins
// when both are given, and the older one comes back even when neither is.
std::string ChaveOuAntiga(const TLeitorIniEvento& Ini, const std::string& Secao,
                          const std::string& Chave, const std::string& Antiga) {
  return Ini.Presente(Secao, Chave) ? Chave : Antiga;
}

// Secao must have at least Digitos characters: with fewer, the unsigned subtraction wraps round
// and substr throws std::out_of_range.
std::string Posicao(const std::string& Secao, std::size_t Digitos) {
  return Secao.substr(Secao.size() - Digitos);
}

void LerCamposRubrica(const TLeitorIniEvento& Ini, const std::string& Secao,
                      const std::string& codRubr, TRubricaCollectionItem& Rubrica) {
  Rubrica.codRubr = codRubr;
  Rubrica.ideTabRubr = Ini.Texto(Secao, "ideTabRubr");
  Rubrica.qtdRubr = Ini.Decimal(Secao, "qtdRubr");
  Rubrica.fatorRubr = Ini.Decimal(Secao, "fatorRubr");
  Rubrica.vrUnit = Ini.Decimal(Secao, "vrUnit");
  Rubrica.vrRubr = Ini.Decimal(Secao, "vrRubr");
}

void LerRubricas(const TLeitorIniEvento& Ini, const std::string& Nome, int Largura,
                 const std::function<TRubricaCollection&()>& Lista) {
  Ini.Lista(Nome, Largura, "codRubr", [&](const std::string& s, const std::string& v) {
    // Lista is called again for every item, so it must return the same collection each time, or
    // the pay items would be scattered.
    LerCamposRubrica(Ini, s, v, Lista().Add());
  });
}

void LerSaudeColet(const TLeitorIniEvento& Ini, const std::string& Posicoes,
                   TRemunPerCollectionItem& Remuneracao) {
  Ini.Lista("detOper" + Posicoes, 2, "cnpjOper", [&](const std::string& s, const std::string& v) {
    // infoSaudeColet() is reached only after an operator was found, so a remuneration without
    // health plans never asks for that group.
    TDetOperCollectionItem& op = Remuneracao.infoSaudeColet().detOper.Add();
    op.cnpjOper = v;
    op.regANS = Ini.Texto(s, "regANS");
    op.vrPgTit = Ini.Decimal(s, "vrPgTit");
    // The dependants' sections repeat the whole position of their operator. With Posicoes 0102,
    // the third operator is detOper010203, Posicao gives 03, and its first dependant is in
    // detPlano01020301. The inner list is read while op still refers to the operator just added,
    // so the dependants land under it.
    Ini.Lista("detPlano" + Posicoes + Posicao(s, 2), 2, "cpfDep",
              [&](const std::string& sp, const std::string& cpf) {
                TDetPlanoCollectionItem& p = op.detPlano.Add();
                p.cpfDep = cpf;
                p.tpDep = Ini.Codigo(sp, "tpDep", "00", StrTotpTpDep);
                p.nmDep = Ini.Texto(sp, "nmDep");
                p.dtNascto = Ini.Data(sp, "dtNascto");
                p.vlrPgDep = Ini.Decimal(sp, "vlrPgDep");
              });
  });
}

// The section name has no position prefix, so the text holds a single run of cases, procJudTrab01
// onwards, not one per worker or item.
void LerProcJudTrab(const TLeitorIniEvento& Ini,
                    const std::function<TProcJudTrabCollection&()>& Lista) {
  Ini.Lista("procJudTrab", 2, "nrProcJud", [&](const std::string& s, const std::string& v) {
    TProcJudTrabCollectionItem& p = Lista().Add();
    p.nrProcJud = v;
    p.tpTrib = Ini.Codigo(s, "tpTrib", "1", StrTotpTpTributo);
    p.codSusp = Ini.Inteiro(s, "codSusp");
  });
}

void LerCabecalhoControle(const TLeitorIniEvento& Ini, const std::string& SecaoEvento,
                          TeSocial& Evento, TIdeEvento3& IdeEvento, TIdeEmpregador& IdeEmpregador,
                          TEmpregador TipoEmpregador) {
  // This call is the only difference from LerCabecalhoPeriodico, which uses the variant with
  // rectification.
  LerCabecalhoEvento(Ini, SecaoEvento, Evento, IdeEvento, IdeEmpregador, TipoEmpregador);
  LerApuracao(Ini, IdeEvento);
}

void LerIdeRespInf(const TLeitorIniEvento& Ini, TIdeRespInf& IdeRespInf) {
  // nmResp decides for the whole section: with only cpfResp or email given, nothing is read and
  // IdeRespInf stays as it came.
  if (!Ini.Presente("ideRespInf", "nmResp"))
    return;
  IdeRespInf.nmResp = Ini.Texto("ideRespInf", "nmResp");
  IdeRespInf.cpfResp = Ini.Texto("ideRespInf", "cpfResp");
  IdeRespInf.telefone = Ini.Texto("ideRespInf", "telefone");
  IdeRespInf.email = Ini.Texto("ideRespInf", "email");
}

void LerNfs(const TLeitorIniEvento& Ini, const std::string& Nome, int Largura,
            const std::function<TNfsColecao&()>& Lista) {
  // Numbering must have no gaps, since the list stops at the first missing serie: with invoices 1
  // and 3 given, only the first is read.
  Ini.Lista(Nome, Largura, "serie", [&](const std::string& s, const std::string& v) {
    TNfsItem& nf = Lista().Add();
    nf.serie = v;
    nf.nrDocto = Ini.Texto(s, "nrDocto");
    nf.dtEmisNF = Ini.Data(s, "dtEmisNF");
    nf.vlrBruto = Ini.Decimal(s, "vlrBruto");
    nf.vrCPDescPR = Ini.Decimal(s, "vrCPDescPR");
    nf.vrRatDescPR = Ini.Decimal(s, "vrRatDescPR");
    nf.vrSenarDesc = Ini.Decimal(s, "vrSenarDesc");
  });
}
