// S-1000 event: who the employer is - identification, registration data with its exemption,
// contact, public-body and software-house groups written, and read from INI text.

#include "esocial/core/pcesS1000.h"

#include "esocial/core/pcesLeitorIni.h"

// Writes the employer record as nested groups and fills the same record from INI sections. Both
// directions meet in infoEmpregador: the readers create an optional group only when its key field
// is present, and the writers emit it only when it exists. GerarDados opens infoCadastro and hands
// each subgroup to a method that opens and closes its own group; LerDados goes through
// LerInfoCadastro to the file-local readers. The order of the Campo and Grupo calls is the order
// of the output, so moving one changes the document produced.
void TevtInfoEmpregador::GerarIdentificacao() {
  GerarIdePeriodo(infoEmpregador.idePeriodo, "idePeriodo");
}

// Null means no new validity was given. The Inst test comes first so that the group is not asked
// for when it is absent. The pointer leads into infoEmpregador, so it must not outlive the event.
const TIdePeriodo* TevtInfoEmpregador::NovaValidadeInformada() const {
  return infoEmpregador.novaValidadeInst() ? &infoEmpregador.novaValidade() : nullptr;
}

void TevtInfoEmpregador::GerarDados() {
  // The group is required in inclusion and alteration: asking for it creates it.
  const TInfoCadastro& c = infoEmpregador.infoCadastro();
  // Decides whether natJurid, indCoop, indConstr and indEntEd are written. For any other
  // registration type those values are left out without notice, even when the record holds them.
  const bool cnpj = ideEmpregador.TpInsc == tpTpInsc::tiCNPJ;

  Grupo("infoCadastro");
  Campo(tcStr, "nmRazao", 1, 100, 1, c.NmRazao);
  Campo(tcStr, "classTrib", 2, 2, 1, TpClassTribToStr(c.ClassTrib));
  if (cnpj) {
    Campo(tcStr, "natJurid", 4, 4, 0, c.NatJurid);
    Campo(tcStr, "indCoop", 1, 1, 0, TpIndCoopToStr(c.IndCoop));
    Campo(tcStr, "indConstr", 1, 1, 0, TpIndConstrToStr(c.IndConstr));
  }
  Campo(tcStr, "indDesFolha", 1, 1, 1, TpIndDesFolhaToStr(c.IndDesFolha));
  Campo(tcStr, "indOptRegEletron", 1, 1, 1, TpIndOptRegEletronToStr(c.IndOptRegEletron));
  // Kept apart from the earlier CNPJ block because indEntEd comes after indOptRegEletron in the
  // output. An answer not given is passed as an empty string, since dereferencing an empty
  // optional is undefined.
  if (cnpj)
    Campo(tcStr, "indEntEd", 1, 1, 0, c.IndEntEd ? tpSimNaoToStr(*c.IndEntEd) : std::string());
  // Asked of both registration types. An empty string goes through when there is no answer, so the
  // gap stays visible instead of turning into a yes or a no.
  Campo(tcStr, "indEtt", 1, 1, 1, c.IndEtt ? tpSimNaoToStr(*c.IndEtt) : std::string());
  Campo(tcStr, "nrRegEtt", 0, 30, 0, c.nrRegEtt);

  if (c.dadosIsencaoInst())
    GerarDadosIsencao(c.DadosIsencao());
  GerarContatoEmpregador(c.Contato);
  // InfoOp is a plain member with no absent state, so its SIAFI number decides. When that is
  // empty, infoEFR and infoEnte inside it are skipped too, even if they are filled.
  if (!c.InfoOp.nrSiafi.empty())
    GerarInfoOP(c.InfoOp);
  if (c.infoOrgInternacionalInst())
    GerarInfoOrgInternacional(c.InfoOrgInternacional());
  GerarSoftwareHouse(c.SoftwareHouse);
  GerarInfoComplementares(c.InfoComplementares);
  Grupo("/infoCadastro");
}

void TevtInfoEmpregador::GerarDadosIsencao(const TDadosIsencao& d) {
  Grupo("dadosIsencao");
  Campo(tcStr, "ideMinLei", 1, 70, 1, d.IdeMinLei);
  Campo(tcStr, "nrCertif", 1, 40, 1, d.NrCertif);
  Campo(tcDat, "dtEmisCertif", 10, 10, 1, d.DtEmisCertif);
  Campo(tcDat, "dtVencCertif", 10, 10, 1, d.DtVencCertif);
  Campo(tcStr, "nrProtRenov", 0, 40, 0, d.NrProtRenov);
  // Zero is the unset date in TDadosIsencao, so the two optional dates are tested before they
  // reach Campo. The two certificate dates above are required and are passed whatever they hold.
  if (!platform::IsZeroDate(d.DtProtRenov))
    Campo(tcDat, "dtProtRenov", 10, 10, 0, d.DtProtRenov);
  if (!platform::IsZeroDate(d.DtDou))
    Campo(tcDat, "dtDou", 10, 10, 0, d.DtDou);
  Campo(tcStr, "pagDou", 1, 5, 0, d.PagDou);
  Grupo("/dadosIsencao");
}

void TevtInfoEmpregador::GerarContatoEmpregador(const TContato& c) {
  Grupo("contato");
  Campo(tcStr, "nmCtt", 1, 70, 1, c.NmCtt);
  Campo(tcStr, "cpfCtt", 11, 11, 1, c.CpfCtt);
  Campo(tcStr, "foneFixo", 1, 13, 0, c.FoneFixo);
  Campo(tcStr, "foneCel", 1, 13, 0, c.FoneCel);
  Campo(tcStr, "email", 1, 60, 0, c.Email);
  Grupo("/contato");
}

void TevtInfoEmpregador::GerarInfoOP(const TInfoOP& op) {
  Grupo("infoOP");
  Campo(tcStr, "nrSiafi", 1, 6, 1, op.nrSiafi);
  if (!op.infoEFR.cnpjEFR.empty())
    GerarInfoEFR(op.infoEFR);
  // TInfoEnte is a plain member as well, so the name stands for the whole group: with nmEnte
  // empty, a filled uf or vrSubteto is not written.
  if (!op.infoEnte.nmEnte.empty())
    GerarInfoEnte(op.infoEnte);
  Grupo("/infoOP");
}

void TevtInfoEmpregador::GerarInfoEFR(const TInfoEFR& efr) {
  Grupo("infoEFR");
  Campo(tcStr, "ideEFR", 1, 1, 1, tpSimNaoToStr(efr.ideEFR));
  Campo(tcStr, "cnpjEFR", 14, 14, 0, efr.cnpjEFR);
  Grupo("/infoEFR");
}

void TevtInfoEmpregador::GerarInfoEnte(const TInfoEnte& ente) {
  Grupo("infoEnte");
  Campo(tcStr, "nmEnte", 1, 100, 1, ente.nmEnte);
  Campo(tcStr, "uf", 2, 2, 1, ente.uf ? tpufToStr(*ente.uf) : std::string());
  Campo(tcInt, "codMunic", 7, 7, 0, ente.codMunic);
  Campo(tcStr, "indRPPS", 1, 1, 1, tpSimNaoToStr(ente.indRPPS));
  Campo(tcInt, "subteto", 1, 1, 1, tpIdeSubtetoToStr(ente.subteto));
  Campo(tcDe2, "vrSubteto", 1, 14, 1, ente.vrSubteto);
  Grupo("/infoEnte");
}

void TevtInfoEmpregador::GerarInfoOrgInternacional(const TInfoOrgInternacional& org) {
  Grupo("infoOrgInternacional");
  Campo(tcStr, "indAcordoIsenMulta", 1, 1, 1, tpIndAcordoIsencaoMultaToStr(org.IndAcordoIsenMulta));
  Grupo("/infoOrgInternacional");
}

// Writes one softwareHouse group per item, and none for an empty list. The count is checked after
// the loop and nothing is cut: 100 items give 100 groups, and then 100 is compared with the limit
// of 99.
void TevtInfoEmpregador::GerarSoftwareHouse(const TSoftwareHouseCollection& lista) {
  for (const TSoftwareHouseCollectionItem& sh : lista) {
    Grupo("softwareHouse");
    Campo(tcStr, "cnpjSoftHouse", 14, 14, 1, sh.CnpjSoftHouse);
    Campo(tcStr, "nmRazao", 1, 100, 1, sh.NmRazao);
    Campo(tcStr, "nmCont", 1, 70, 1, sh.NmCont);
    Campo(tcStr, "telefone", 1, 13, 1, sh.Telefone);
    Campo(tcStr, "email", 1, 60, 0, sh.email);
    Grupo("/softwareHouse");
  }
  AlertaLimiteLista(lista.Count(), 99, "softwareHouse", "Lista de Software House");
}

// The outer group is written even when neither situation exists, in which case nothing is placed
// between its opening and its closing.
void TevtInfoEmpregador::GerarInfoComplementares(const TInfoComplementares& info) {
  Grupo("infoComplementares");
  if (info.situacaoPJInst())
    GerarSituacaoPJ(info.SituacaoPJ());
  if (info.situacaoPFInst())
    GerarSituacaoPF(info.SituacaoPF());
  Grupo("/infoComplementares");
}

void TevtInfoEmpregador::GerarSituacaoPJ(const TSituacaoPJ& s) {
  Grupo("situacaoPJ");
  Campo(tcStr, "indSitPJ", 1, 1, 1, tpIndSitPJToStr(s.IndSitPJ));
  Grupo("/situacaoPJ");
}

void TevtInfoEmpregador::GerarSituacaoPF(const TSituacaoPF& s) {
  Grupo("situacaoPF");
  Campo(tcStr, "indSitPF", 1, 1, 1, tpIndSitPFToStr(s.IndSitPF));
  Grupo("/situacaoPF");
}

namespace {

// The presence of ideMinLei stands for the whole section; without it the other exemption keys are
// ignored. The return must stay ahead of DadosIsencao(), because that call creates the group and
// GerarDados would then write an exemption nobody gave.
void LerDadosIsencao(const TLeitorIniEvento& ini, TInfoCadastro& c) {
  const std::string s = "dadosIsencao";
  if (!ini.Presente(s, "ideMinLei"))
    return;
  TDadosIsencao& d = c.DadosIsencao();
  d.IdeMinLei = ini.Texto(s, "ideMinLei");
  d.NrCertif = ini.Texto(s, "nrCertif");
  d.DtEmisCertif = ini.Data(s, "dtEmisCertif");
  d.DtVencCertif = ini.Data(s, "dtVencCertif");
  d.NrProtRenov = ini.Texto(s, "nrProtRenov");
  d.DtProtRenov = ini.Data(s, "dtProtRenov");
  d.DtDou = ini.Data(s, "dtDou");
  d.PagDou = ini.Texto(s, "pagDou");
}

// Has no presence test, unlike the optional groups: TContato is a plain member of the registration
// data and GerarDados writes it unconditionally.
void LerContato(const TLeitorIniEvento& ini, TContato& c) {
  const std::string s = "contato";
  c.NmCtt = ini.Texto(s, "nmCtt");
  c.CpfCtt = ini.Texto(s, "cpfCtt");
  c.FoneFixo = ini.Texto(s, "foneFixo");
  c.FoneCel = ini.Texto(s, "foneCel");
  c.Email = ini.Texto(s, "email");
}

void LerInfoEnte(const TLeitorIniEvento& ini, TInfoEnte& e) {
  const std::string s = "infoEnte";
  e.nmEnte = ini.Texto(s, "nmEnte");
  // Read with CodigoSeDado so that a state not given stays an empty optional instead of becoming
  // one of the enumeration's values.
  e.uf = ini.CodigoSeDado(s, "uf", StrTotpuf);
  e.codMunic = ini.Inteiro(s, "codMunic");
  e.indRPPS = ini.Codigo(s, "indRPPS", "S", StrTotpSimNao);
  e.subteto = ini.Codigo(s, "subteto", "1", StrTotpIdeSubteto);
  e.vrSubteto = ini.Decimal(s, "vrSubteto");
}

// infoEFR and infoEnte belong to infoOP: without a SIAFI number none of the three is read.
void LerInfoOP(const TLeitorIniEvento& ini, TInfoOP& op) {
  if (!ini.Presente("infoOP", "nrSiafi"))
    return;
  op.nrSiafi = ini.Texto("infoOP", "nrSiafi");
  // Tested only once nrSiafi has been found, so an infoEFR section standing alone in the INI text
  // has no effect.
  if (ini.Presente("infoEFR", "ideEFR")) {
    op.infoEFR.ideEFR = ini.Codigo("infoEFR", "ideEFR", "S", StrTotpSimNao);
    op.infoEFR.cnpjEFR = ini.Texto("infoEFR", "cnpjEFR");
  }
  if (ini.Presente("infoEnte", "nmEnte"))
    LerInfoEnte(ini, op.infoEnte);
}

void LerSoftwareHouse(const TLeitorIniEvento& ini, TSoftwareHouseCollection& lista) {
  // Lista passes the callback the section it found and the value of the key named here, which is
  // why cnpjSoftHouse is not read again inside. Items are appended and nothing here clears the
  // list first.
  ini.Lista("softwareHouse", 2, "cnpjSoftHouse",
            [&](const std::string& secao, const std::string& cnpj) {
              TSoftwareHouseCollectionItem& sh = lista.Add();
              sh.CnpjSoftHouse = cnpj;
              sh.NmRazao = ini.Texto(secao, "nmRazao");
              sh.NmCont = ini.Texto(secao, "nmCont");
              sh.Telefone = ini.Texto(secao, "telefone");
              sh.email = ini.Texto(secao, "email");
            });
}

// Both situations come from this one section, although they are written as separate groups. With
// only indSitPJ given, SituacaoPJ is created, SituacaoPF stays absent and GerarInfoComplementares
// writes just the first.
void LerInfoComplementares(const TLeitorIniEvento& ini, TInfoComplementares& info) {
  const std::string s = "infoComplementares";
  if (ini.Presente(s, "indSitPJ"))
    info.SituacaoPJ().IndSitPJ = ini.Codigo(s, "indSitPJ", "0", StrTotpIndSitPJ);
  if (ini.Presente(s, "indSitPF"))
    info.SituacaoPF().IndSitPF = ini.Codigo(s, "indSitPF", "0", StrTotpIndSitPF);
}

void LerInfoCadastro(const TLeitorIniEvento& ini, TInfoCadastro& c) {
  const std::string s = "infoCadastro";
  c.NmRazao = ini.Texto(s, "nmRazao");
  c.ClassTrib = ini.Codigo(s, "classTrib", "00", StrToTpClassTrib);
  c.NatJurid = ini.Texto(s, "natJurid");
  c.IndCoop = ini.Codigo(s, "indCoop", "0", StrToTpIndCoop);
  c.IndConstr = ini.Codigo(s, "indConstr", "0", StrToTpIndConstr);
  c.IndDesFolha = ini.Codigo(s, "indDesFolha", "0", StrToTpIndDesFolha);
  c.IndOptRegEletron = ini.Codigo(s, "indOptRegEletron", "0", StrToTpIndOptRegEletron);
  // These two answers keep "not given" distinct from yes and no, and the writer relies on that.
  // Reading them with Codigo, as the fields above are, would lose the distinction.
  c.IndEntEd = ini.CodigoSeDado(s, "indEntEd", StrTotpSimNao);
  c.IndEtt = ini.CodigoSeDado(s, "indEtt", StrTotpSimNao);
  c.nrRegEtt = ini.Texto(s, "nrRegEtt");

  LerDadosIsencao(ini, c);
  LerContato(ini, c.Contato);
  LerInfoOP(ini, c.InfoOp);
  // The test guards the accessor: calling InfoOrgInternacional() creates the group, and GerarDados
  // writes it as soon as it exists.
  if (ini.Presente("infoOrgInternacional", "indAcordoIsenMulta"))
    c.InfoOrgInternacional().IndAcordoIsenMulta =
        ini.Codigo("infoOrgInternacional", "indAcordoIsenMulta", "0", StrTotpIndAcordoIsencaoMulta);
  LerSoftwareHouse(ini, c.SoftwareHouse);
  LerInfoComplementares(ini, c.InfoComplementares);
}

} // namespace

void TevtInfoEmpregador::LerIdentificacao(const TLeitorIniEvento& Ini) {
  LerPeriodo(Ini, "idePeriodo", infoEmpregador.idePeriodo);
}

// Asking for infoCadastro() creates the group before any key is looked at, so it exists afterwards
// even if the INI text had no registration section.
void TevtInfoEmpregador::LerDados(const TLeitorIniEvento& Ini) {
  LerInfoCadastro(Ini, infoEmpregador.infoCadastro());
}
