// Reading the worker and the bond from INI text: documents, foreign worker, disability,
// dependants, contact, address, birth, place of work and bond identification.

#include "esocial/events/pcesLeitorIniTrabalhador.h"

namespace {

// RIC, RG, RNE and OC: a number under its own key, the issuer and the date of issue.
template <class Documento>
bool LerDocumentoIdentidade(const TLeitorIniEvento& ini, const std::string& secao,
                            const std::string& chaveNumero, Documento& doc,
                            std::string Documento::*numero) {
  // The number decides for the whole document: without it the issuer and the date are not read
  // either, and doc keeps what it held. The result tells the caller whether the document was
  // given, which LerDocumentos uses for OC alone. Documento is deduced from both doc and the
  // member pointer, so the number field must be declared in the document's own class; with one
  // inherited from a base the call would not compile.
  if (!ini.Presente(secao, chaveNumero))
    return false;
  doc.*numero = ini.Texto(secao, chaveNumero);
  doc.OrgaoEmissor = ini.Texto(secao, "orgaoEmissor");
  doc.DtExped = ini.Data(secao, "dtExped");
  return true;
}

// Each document stands by itself, so a missing one does not stop the others. CTPS and CNH are read
// by hand because their fields do not fit the number, issuer and date of issue that the template
// fills.
void LerDocumentos(const TLeitorIniEvento& ini, TDocumentos& doc) {
  if (ini.Presente("CTPS", "nrCtps")) {
    doc.CTPS.NrCtps = ini.Texto("CTPS", "nrCtps");
    doc.CTPS.SerieCtps = ini.Texto("CTPS", "serieCtps");
    doc.CTPS.UfCtps = ini.Texto("CTPS", "ufCtps");
  }
  LerDocumentoIdentidade(ini, "RIC", "nrRic", doc.RIC, &TRIC::NrRic);
  LerDocumentoIdentidade(ini, "RG", "nrRg", doc.RG, &TRG::NrRg);
  LerDocumentoIdentidade(ini, "RNE", "nrRne", doc.RNE, &TRNE::NrRne);
  if (LerDocumentoIdentidade(ini, "OC", "nrOc", doc.OC, &TOC::NrOc))
    doc.OC.DtValid = ini.Data("OC", "dtValid");
  if (ini.Presente("CNH", "nrRegCnh")) {
    TCNH& cnh = doc.CNH;
    cnh.nrRegCnh = ini.Texto("CNH", "nrRegCnh");
    cnh.DtExped = ini.Data("CNH", "dtExped");
    // CodigoSeDado takes no fallback code, unlike the Codigo call for categoriaCnh, which falls
    // back to "A".
    cnh.ufCnh = ini.CodigoSeDado("CNH", "ufCnh", StrTotpuf);
    cnh.DtValid = ini.Data("CNH", "dtValid");
    cnh.dtPriHab = ini.Data("CNH", "dtPriHab");
    cnh.categoriaCnh = ini.Codigo("CNH", "categoriaCnh", "A", StrTotpCnh);
  }
}

void LerTrabEstrangeiro(const TLeitorIniEvento& ini, TTrabEstrangeiro& est) {
  const std::string s = "trabEstrangeiro";
  // The arrival date stands for the section. Leaving early also keeps the fallback "1" of
  // classTrabEstrang from giving a foreigner's class to a worker who has no such section.
  if (!ini.Presente(s, "dtChegada"))
    return;
  est.DtChegada = ini.Data(s, "dtChegada");
  est.ClassTrabEstrang = ini.Codigo(s, "classTrabEstrang", "1", StrTotpClassTrabEstrang);
  est.CasadoBr = ini.Texto(s, "casadoBr");
  est.FilhosBr = ini.Texto(s, "filhosBr");
}

void LerInfoDeficiencia(const TLeitorIniEvento& ini, TInfoDeficiencia& def) {
  const std::string s = "infoDeficiencia";
  // defFisica opens the section: when it is missing, the other flags and the remark are not looked
  // at and def keeps its values.
  if (!ini.Presente(s, "defFisica"))
    return;
  // A flag the file leaves out or empty keeps its value: an "S" default would declare a
  // disability nobody stated.
  const auto flag = [&](const char* chave, tpSimNao& valor) {
    if (ini.Presente(s, chave))
      valor = ini.Codigo(s, chave, "", StrTotpSimNao);
  };
  flag("defFisica", def.DefFisica);
  flag("defVisual", def.DefVisual);
  flag("defAuditiva", def.DefAuditiva);
  flag("defMental", def.DefMental);
  flag("defIntelectual", def.DefIntelectual);
  flag("reabReadap", def.ReabReadap);
  flag("infoCota", def.infoCota);
  def.Observacao = ini.Texto(s, "observacao");
}

void LerDependentes(const TLeitorIniEvento& ini, TDependenteCollection& deps) {
  // The sections are "dependente" plus a two-digit position, such as dependente02, and tpDep is
  // the key that marks one as given. Lista hands over the section name and that key's value, so
  // the type is converted from the argument while the other fields are read through s.
  ini.Lista("dependente", 2, "tpDep", [&](const std::string& s, const std::string& tpDep) {
    TDependenteCollectionItem& dep = deps.Add();
    bool ok = false;
    dep.tpDep = StrTotpTpDep(ok, tpDep);
    dep.nmDep = ini.Texto(s, "nmDep");
    dep.dtNascto = ini.Data(s, "dtNascto");
    dep.cpfDep = ini.Texto(s, "cpfDep");
    // The three flags fall back to "N", so a dependant gets an "S" only where the file states it.
    dep.depIRRF = ini.Codigo(s, "depIRRF", "N", StrTotpSimNao);
    dep.depSF = ini.Codigo(s, "depSF", "N", StrTotpSimNao);
    dep.incTrab = ini.Codigo(s, "incTrab", "N", StrTotpSimNao);
  });
}

void LerContato(const TLeitorIniEvento& ini, TContatoTrabalhador& ctt) {
  const std::string s = "contato";
  if (!ini.Presente(s, "fonePrinc"))
    return;
  // No default: an "S" here would go out as a phone number and e-mail addresses.
  ctt.FonePrinc = ini.Texto(s, "fonePrinc");
  ctt.FoneAlternat = ini.Texto(s, "foneAlternat");
  ctt.EmailPrinc = ini.Texto(s, "emailPrinc");
  ctt.EmailAlternat = ini.Texto(s, "emailAlternat");
}

} // namespace

// No presence test is made: the fields are assigned in any case, from whichever section the caller
// names.
void LerDadosPessoais(const TLeitorIniEvento& Ini, const std::string& Secao,
                      TTrabalhador& Trabalhador) {
  Trabalhador.NisTrab = Ini.Texto(Secao, "nisTrab");
  Trabalhador.NmTrab = Ini.Texto(Secao, "nmTrab");
  Trabalhador.Sexo = Ini.Texto(Secao, "sexo");
  // The third argument is the value taken when the key is not given, so racaCor becomes 1, while
  // estCiv is read without such a value.
  Trabalhador.RacaCor = Ini.Inteiro(Secao, "racaCor", 1);
  // Optional in the layout: a marital status nobody gave is left out, not declared single.
  Trabalhador.EstCiv = Ini.Inteiro(Secao, "estCiv");
  Trabalhador.GrauInstr = Ini.Texto(Secao, "grauInstr");
  Trabalhador.nmSoc = Ini.Texto(Secao, "nmSoc");
}

// The two addresses are read independently, so both can end up filled. The result speaks of the
// foreign one only, with paisResid as its sign; a Brazilian address alone still gives false.
bool LerEndereco(const TLeitorIniEvento& Ini, TEndereco& Endereco) {
  LerEnderecoBrasil(Ini, "enderecoBrasil", "complemento", Endereco.Brasil);
  const std::string ex = "enderecoExterior";
  if (!Ini.Presente(ex, "paisResid"))
    return false;
  TExterior& e = Endereco.Exterior;
  e.PaisResid = Ini.Texto(ex, "paisResid");
  e.DscLograd = Ini.Texto(ex, "dscLograd");
  e.NrLograd = Ini.Texto(ex, "nrLograd");
  e.Complemento = Ini.Texto(ex, "complemento");
  e.Bairro = Ini.Texto(ex, "bairro");
  e.NmCid = Ini.Texto(ex, "nmCid");
  e.CodPostal = Ini.Texto(ex, "codPostal");
  return true;
}

void LerNascimento(const TLeitorIniEvento& Ini, TNascimento& Nascimento, const std::string& s) {
  Nascimento.dtNascto = Ini.Data(s, "dtNascto");
  Nascimento.codMunic = Ini.Inteiro(s, "codMunic");
  Nascimento.UF = Ini.Texto(s, "uf");
  Nascimento.PaisNascto = Ini.Texto(s, "paisNascto");
  Nascimento.PaisNac = Ini.Texto(s, "paisNac");
  Nascimento.NmMae = Ini.Texto(s, "nmMae");
  Nascimento.NmPai = Ini.Texto(s, "nmPai");
}

// Fills the parts of the worker that have sections of their own. Each is tested first, so a file
// with none of them leaves Trabalhador as it was. ExtrangeiroSN is only set to true here, not
// reset when there is no foreign address. Personal fields and birth data are not covered: they
// need LerDadosPessoais and LerNascimento.
void LerDadosTrabalhador(const TLeitorIniEvento& Ini, TTrabalhador& Trabalhador) {
  LerDocumentos(Ini, Trabalhador.Documentos);
  // The writer chooses the address by this flag: a foreign address given must be the one
  // written.
  if (LerEndereco(Ini, Trabalhador.Endereco))
    Trabalhador.ExtrangeiroSN = true;
  LerTrabEstrangeiro(Ini, Trabalhador.TrabEstrangeiro);
  LerInfoDeficiencia(Ini, Trabalhador.InfoDeficiencia);
  LerDependentes(Ini, Trabalhador.Dependente);
  // The test keeps the "S" fallback from declaring a worker retired when the file says nothing
  // about it.
  if (Ini.Presente("aposentadoria", "trabAposent"))
    Trabalhador.Aposentadoria.TrabAposent =
        Ini.Codigo("aposentadoria", "trabAposent", "S", StrTotpSimNao);
  LerContato(Ini, Trabalhador.Contato);
}

namespace {

// The general and the domestic place are independent groups, each opened by its own first key, so
// reading one does not exclude the other.
void LerLocalTrabalho(const TLeitorIniEvento& ini, TLocalTrabalho& local) {
  const std::string g = "localTrabGeral";
  if (ini.Presente(g, "tpInsc")) {
    local.LocalTrabGeral.TpInsc = ini.Codigo(g, "tpInsc", "1", StrTotpTpInsc);
    local.LocalTrabGeral.NrInsc = ini.Texto(g, "nrInsc");
    local.LocalTrabGeral.DescComp = ini.Texto(g, "descComp");
  }
  const std::string d = "localTrabDom";
  if (ini.Presente(d, "tpLograd")) {
    TLocalTrabDom& dom = local.LocalTrabDom;
    dom.TpLograd = ini.Texto(d, "tpLograd");
    dom.DscLograd = ini.Texto(d, "dscLograd");
    dom.NrLograd = ini.Texto(d, "nrLograd");
    dom.Complemento = ini.Texto(d, "complemento");
    dom.Bairro = ini.Texto(d, "bairro");
    dom.Cep = ini.Texto(d, "cep");
    dom.CodMunic = ini.Inteiro(d, "CodMunic");
    dom.UF = ini.CodigoSeDado(d, "uf", StrTotpuf);
  }
}

void LerHorContratual(const TLeitorIniEvento& ini, THorContratual& hor,
                      const std::string& presenca) {
  const std::string s = "horContratual";
  // The caller chooses the presence key through TLeituraContrato, since the events sharing this
  // reader differ in it. When it is not given, the fallbacks "1" and "0" of tpJornada and tmpParc
  // are not applied either.
  if (ini.Presente(s, presenca)) {
    // Weekly hours may hold a fraction (44,5): read as the decimal the layout types it.
    hor.QtdHrsSem = ini.Decimal(s, "qtdHrsSem");
    hor.TpJornada = ini.Codigo(s, "tpJornada", "1", StrTotpTpJornada);
    hor.DscTpJorn = ini.Texto(s, "dscTpJorn");
    hor.tmpParc = ini.Codigo(s, "tmpParc", "0", StrTotpTmpParc);
  }
  // This stands outside the test above: the days have sections of their own, such as horario03,
  // and are added even when horContratual lacks its presence key.
  ini.Lista("horario", 2, "dia", [&](const std::string& sec, const std::string& dia) {
    THorarioCollectionItem& h = hor.horario.Add();
    bool ok = false;
    h.Dia = StrTotpTpDia(ok, dia);
    h.CodHorContrat = ini.Texto(sec, "codHorContrat");
  });
}

} // namespace

// The contract's own fields, the pay and the duration are assigned without a presence test, so
// what Contrato held there is replaced, and tpContr becomes "1" when the file gives none. The
// trial clause and the groups after it are read only where given.
void LerInfoContrato(const TLeitorIniEvento& Ini, TInfoContrato& Contrato,
                     const TLeituraContrato& Como) {
  const std::string s = "infoContrato";
  Contrato.CodCargo = Ini.Texto(s, "codCargo");
  Contrato.CodFuncao = Ini.Texto(s, "codFuncao");
  Contrato.CodCateg = Ini.Inteiro(s, "codCateg");
  Contrato.codCarreira = Ini.Texto(s, "codCarreira");
  Contrato.dtIngrCarr = Ini.Data(s, "dtIngrCarr");

  TRemuneracao& rem = Contrato.Remuneracao;
  rem.VrSalFx = Ini.Decimal("remuneracao", "vrSalFx");
  rem.UndSalFixo = Ini.Codigo("remuneracao", "undSalFixo", "", StrTotpUndSalFixo);
  rem.DscSalVar = Ini.Texto("remuneracao", "dscSalVar");

  TDuracao& dur = Contrato.Duracao;
  dur.TpContr = Ini.Codigo("duracao", "tpContr", "1", StrTotpTpContr);
  dur.dtTerm = Ini.Data("duracao", "dtTerm");
  // Both conditions matter: LeClauAssec keeps the clause from an event that may not alter it, even
  // if the file carries the key, and Presente keeps the "S" fallback from declaring a clause
  // nobody stated.
  if (Como.LeClauAssec && Ini.Presente("duracao", "clauAssec"))
    dur.clauAssec = Ini.Codigo("duracao", "clauAssec", "S", StrTotpSimNao);

  LerLocalTrabalho(Ini, Contrato.LocalTrabalho);
  LerHorContratual(Ini, Contrato.HorContratual, Como.PresencaHorContratual);

  // The CNPJ is the item's only field here, so the value handed over is enough and the section
  // name is ignored. The position has one digit, as in filiacaoSindical1, whereas observacoes
  // below takes two.
  Ini.Lista("filiacaoSindical", 1, "cnpjSindTrab", [&](const std::string&, const std::string& c) {
    Contrato.FiliacaoSindical.Add().CnpjSindTrab = c;
  });
  if (Ini.Presente("alvaraJudicial", "nrProcJud"))
    Contrato.AlvaraJudicial.NrProcJud = Ini.Texto("alvaraJudicial", "nrProcJud");
  Ini.Lista("observacoes", 2, "observacao", [&](const std::string&, const std::string& o) {
    Contrato.observacoes.Add().observacao = o;
  });
}

void LerIdeVinculo(const TLeitorIniEvento& Ini, TIdeVinculo& IdeVinculo, bool LeCodCateg) {
  IdeVinculo.cpfTrab = Ini.Texto("ideVinculo", "cpfTrab");
  IdeVinculo.nisTrab = Ini.Texto("ideVinculo", "nisTrab");
  IdeVinculo.matricula = Ini.Texto("ideVinculo", "matricula");
  // Without LeCodCateg the field stays untouched, even if the file has the key.
  if (LeCodCateg)
    IdeVinculo.codCateg = Ini.Inteiro("ideVinculo", "codCateg");
}

void LerEnderecoBrasil(const TLeitorIniEvento& Ini, const std::string& Secao,
                       const std::string& ChaveComplemento, TBrasil& Endereco) {
  if (!Ini.Presente(Secao, "tpLograd"))
    return;
  Endereco.TpLograd = Ini.Texto(Secao, "tpLograd");
  Endereco.DscLograd = Ini.Texto(Secao, "dscLograd");
  Endereco.NrLograd = Ini.Texto(Secao, "nrLograd");
  // Only the key looked up varies with the caller; the field filled is the same. LerEndereco
  // passes "complemento".
  Endereco.Complemento = Ini.Texto(Secao, ChaveComplemento);
  Endereco.Bairro = Ini.Texto(Secao, "bairro");
  Endereco.Cep = Ini.Texto(Secao, "cep");
  Endereco.CodMunic = Ini.Inteiro(Secao, "codMunic");
  Endereco.UF = Ini.CodigoSeDado(Secao, "uf", StrTotpuf);
}

// There is no presence test, so the caller has to decide beforehand whether there is an issuer to
// read.
void LerEmitente(const TLeitorIniEvento& Ini, const std::string& Secao, TEmitente& Emitente) {
  Emitente.nmEmit = Ini.Texto(Secao, "nmEmit");
  Emitente.ideOC = Ini.CodigoSeDado(Secao, "ideOC", StrTotpIdeOC);
  Emitente.nrOc = Ini.Texto(Secao, "nrOc");
  Emitente.ufOC = Ini.Texto(Secao, "ufOC");
}
