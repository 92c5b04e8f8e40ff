// Writers of the worker's personal data block shared by the admission, the registration
// change and the start of a worker without bond.

#include "esocial/core/pcesGerador.h"

#include <string>

namespace {

// Workers without bond of these categories have no NIS of their own.
bool CategoriaSemNis(int CodCateg) {
  // 901 gives true and 902 false. GerarTrabalhador turns the answer into the occurrence argument
  // of nisTrab, 0 or 1.
  return CodCateg == 901 || CodCateg == 903 || CodCateg == 904;
}

// Decides whether infoDeficiencia is written at all. Any flag other than tpNao counts, ReabReadap
// included; infoCota and Observacao are not tested, so neither opens the group by itself.
bool AlgumaDeficiencia(const TInfoDeficiencia& d) {
  for (tpSimNao flag :
       {d.DefFisica, d.DefVisual, d.DefAuditiva, d.DefMental, d.DefIntelectual, d.ReabReadap})
    if (flag != tpSimNao::tpNao)
      return true;
  return false;
}

} // namespace

// GroupName is both the tag written and a switch for part of the contents, while Evento and
// CodCateg switch other parts, so a caller must choose the three to agree. The calls run in the
// order the elements take in the XML; moving one changes a sequence that the event's schema fixes.
void TeSocialEvento::GerarTrabalhador(const TTrabalhador& pTrabalhador,
                                      const std::string& GroupName, TEventoTrabalhador Evento,
                                      int CodCateg) {
  const bool admissao = GroupName == "trabalhador";
  Grupo(GroupName);
  // The CPF goes out only under "trabalhador"; under another name, such as "dadosTrabalhador", it
  // is not written here.
  if (admissao)
    Campo(tcStr, "cpfTrab", 11, 11, 1, pTrabalhador.CpfTrab);
  // Category 903 passes 0, so the number is not demanded; category 902 passes 1. The value is
  // handed over either way, so a number that was filled in is not dropped at this point.
  Campo(tcStr, "nisTrab", 1, 11, CategoriaSemNis(CodCateg) ? 0 : 1, pTrabalhador.NisTrab);
  Campo(tcStr, "nmTrab", 1, 70, 1, pTrabalhador.NmTrab);
  Campo(tcStr, "sexo", 1, 1, 1, pTrabalhador.Sexo);
  Campo(tcStr, "racaCor", 1, 1, 1, std::to_string(pTrabalhador.RacaCor));
  // A code outside 1 to 5, 0 included, counts as not stated: the optional field is skipped rather
  // than written as "0".
  if (pTrabalhador.EstCiv >= 1 && pTrabalhador.EstCiv <= 5)
    Campo(tcStr, "estCiv", 1, 1, 0, std::to_string(pTrabalhador.EstCiv));
  Campo(tcStr, "grauInstr", 2, 2, 1, pTrabalhador.GrauInstr);
  // Only the admission has this field. An unset optional becomes an empty text, which keeps "not
  // informed" distinct from a no.
  if (Evento == TEventoTrabalhador::etAdmissao)
    Campo(tcStr, "indPriEmpr", 1, 1, 0,
          pTrabalhador.IndPriEmpr ? tpSimNaoToStr(*pTrabalhador.IndPriEmpr) : std::string());
  Campo(tcStr, "nmSoc", 1, 70, 0, pTrabalhador.nmSoc);

  // The registration change carries the birth group from layout 02_04_02 on.
  if (admissao ||
      (GroupName == "dadosTrabalhador" && Owner().VersaoDF() == TVersaoeSocial::ve02_04_02))
    GerarNascimento(pTrabalhador.Nascimento, "nascimento");

  GerarDocumentos(pTrabalhador.Documentos);
  // ExtrangeiroSN alone picks the foreign or the Brazilian address; whatever is filled in the
  // other one is ignored.
  GerarEndereco(pTrabalhador.Endereco, pTrabalhador.ExtrangeiroSN);
  GerarTrabEstrangeiro(pTrabalhador.TrabEstrangeiro);
  GerarInfoDeficiencia(pTrabalhador.InfoDeficiencia, Evento);
  GerarDependente(pTrabalhador.Dependente);
  // The start of a worker without bond takes no retirement group, so Aposentadoria is ignored
  // there even when it says yes.
  if (Evento != TEventoTrabalhador::etTSVInicio)
    GerarAposentadoria(pTrabalhador.Aposentadoria);
  GerarContato(pTrabalhador.Contato);
  // A name with a leading "/" closes the group, so each opening call needs its counterpart. This
  // is why the writers below make their early returns before opening a group and not after.
  Grupo("/" + GroupName);
}

void TeSocialEvento::GerarNascimento(const TNascimento& pNascimento, const std::string& GroupName) {
  Grupo(GroupName);
  Campo(tcDat, "dtNascto", 10, 10, 1, pNascimento.dtNascto);
  // 0 means no municipality was given; without this test to_string would send the text "0".
  if (pNascimento.codMunic != 0)
    Campo(tcStr, "codMunic", 1, 7, 0, std::to_string(pNascimento.codMunic));
  Campo(tcStr, "uf", 2, 2, 0, pNascimento.UF);
  Campo(tcStr, "paisNascto", 1, 3, 1, pNascimento.PaisNascto);
  Campo(tcStr, "paisNac", 1, 3, 1, pNascimento.PaisNac);
  Campo(tcStr, "nmMae", 1, 70, 0, pNascimento.NmMae);
  Campo(tcStr, "nmPai", 1, 70, 0, pNascimento.NmPai);
  Grupo("/" + GroupName);
}

// The outer group is opened whatever the worker holds; each writer called here decides by itself
// whether its document appears.
void TeSocialEvento::GerarDocumentos(const TDocumentos& pDocumentos) {
  Grupo("documentos");
  GerarCTPS(pDocumentos.CTPS);
  GerarRIC(pDocumentos.RIC);
  GerarRG(pDocumentos.RG);
  GerarRNE(pDocumentos.RNE);
  GerarOC(pDocumentos.OC);
  GerarCNH(pDocumentos.CNH);
  Grupo("/documentos");
}

void TeSocialEvento::GerarCTPS(const TCTPS& pCTPS) {
  // The number stands for the whole document: without it the series and the state are dropped too.
  if (pCTPS.NrCtps.empty())
    return;
  Grupo("CTPS");
  Campo(tcStr, "nrCtps", 1, 11, 1, pCTPS.NrCtps);
  Campo(tcStr, "serieCtps", 1, 5, 1, pCTPS.SerieCtps);
  Campo(tcStr, "ufCtps", 2, 2, 1, pCTPS.UfCtps);
  Grupo("/CTPS");
}

// Common body of RIC, RG and RNE, which differ only in the group name and the tag of the number.
// An empty Numero writes nothing, so a worker with only an RG gets one group and not three.
void TeSocialEvento::GerarDocumentoIdentidade(const std::string& GroupName,
                                              const std::string& TagNumero,
                                              const std::string& Numero,
                                              const std::string& OrgaoEmissor, TDateTime DtExped) {
  if (Numero.empty())
    return;
  Grupo(GroupName);
  Campo(tcStr, TagNumero, 1, 14, 1, Numero);
  Campo(tcStr, "orgaoEmissor", 1, 20, 1, OrgaoEmissor);
  Campo(tcDat, "dtExped", 10, 10, 0, DtExped);
  Grupo("/" + GroupName);
}

void TeSocialEvento::GerarRIC(const TRIC& pRIC) {
  GerarDocumentoIdentidade("RIC", "nrRic", pRIC.NrRic, pRIC.OrgaoEmissor, pRIC.DtExped);
}

void TeSocialEvento::GerarRG(const TRG& pRG) {
  GerarDocumentoIdentidade("RG", "nrRg", pRG.NrRg, pRG.OrgaoEmissor, pRG.DtExped);
}

void TeSocialEvento::GerarRNE(const TRNE& pRNE) {
  GerarDocumentoIdentidade("RNE", "nrRne", pRNE.NrRne, pRNE.OrgaoEmissor, pRNE.DtExped);
}

// Has its own body because an expiry date follows the issue date, and GerarDocumentoIdentidade has
// no place for one.
void TeSocialEvento::GerarOC(const TOC& pOC) {
  if (pOC.NrOc.empty())
    return;
  Grupo("OC");
  Campo(tcStr, "nrOc", 1, 14, 1, pOC.NrOc);
  Campo(tcStr, "orgaoEmissor", 1, 20, 1, pOC.OrgaoEmissor);
  Campo(tcDat, "dtExped", 10, 10, 0, pOC.DtExped);
  Campo(tcDat, "dtValid", 10, 10, 0, pOC.DtValid);
  Grupo("/OC");
}

void TeSocialEvento::GerarCNH(const TCNH& pCNH) {
  if (pCNH.nrRegCnh.empty())
    return;
  Grupo("CNH");
  Campo(tcStr, "nrRegCnh", 1, 12, 1, pCNH.nrRegCnh);
  Campo(tcDat, "dtExped", 10, 10, 0, pCNH.DtExped);
  // The state may be unset in the data although the field is passed as required; the test avoids
  // reading an empty optional and hands over an empty text.
  Campo(tcStr, "ufCnh", 2, 2, 1, pCNH.ufCnh ? tpufToStr(*pCNH.ufCnh) : std::string());
  Campo(tcDat, "dtValid", 10, 10, 1, pCNH.DtValid);
  Campo(tcDat, "dtPriHab", 10, 10, 0, pCNH.dtPriHab);
  Campo(tcStr, "categoriaCnh", 1, 2, 1, tpCnhToStr(pCNH.categoriaCnh));
  Grupo("/CNH");
}

namespace {

// Complemento, Bairro and UF are not looked at: an address with only a UF still counts as empty,
// while a Cep alone makes it count as given.
bool EnderecoVazio(const TBrasil& b) {
  return b.TpLograd.empty() && b.DscLograd.empty() && b.NrLograd.empty() && b.Cep.empty() &&
         b.CodMunic == 0;
}

} // namespace

// Writes at most one of the two address forms. A foreign address is written without a test for
// emptiness; only a Brazilian one can be skipped whole.
void TeSocialEvento::GerarEndereco(const TEndereco& pEndereco, bool Exterior) {
  // Nobody gave an address: writing one would assert a state nobody named, so the schema
  // refuses the event instead.
  if (!Exterior && EnderecoVazio(pEndereco.Brasil))
    return;
  Grupo("endereco");
  if (Exterior)
    GerarExterior(pEndereco.Exterior);
  else
    GerarBrasil(pEndereco.Brasil, "brasil");
  Grupo("/endereco");
}

void TeSocialEvento::GerarBrasil(const TBrasil& pBrasil, const std::string& GroupName) {
  Grupo(GroupName);
  Campo(tcStr, "tpLograd", 1, 4, 1, pBrasil.TpLograd);
  Campo(tcStr, "dscLograd", 1, 80, 1, pBrasil.DscLograd);
  Campo(tcStr, "nrLograd", 1, 10, 1, pBrasil.NrLograd);
  Campo(tcStr, "complemento", 1, 30, 0, pBrasil.Complemento);
  Campo(tcStr, "bairro", 1, 60, 0, pBrasil.Bairro);
  Campo(tcStr, "cep", 1, 8, 1, pBrasil.Cep);
  Campo(tcStr, "codMunic", 7, 7, 1, std::to_string(pBrasil.CodMunic));
  // An unset UF is passed as an empty text, so no state is made up for the worker.
  Campo(tcStr, "uf", 2, 2, 1, pBrasil.UF ? tpufToStr(*pBrasil.UF) : std::string());
  Grupo("/" + GroupName);
}

void TeSocialEvento::GerarExterior(const TExterior& pExterior) {
  Grupo("exterior");
  Campo(tcStr, "paisResid", 1, 3, 1, pExterior.PaisResid);
  Campo(tcStr, "dscLograd", 1, 80, 1, pExterior.DscLograd);
  Campo(tcStr, "nrLograd", 1, 10, 1, pExterior.NrLograd);
  Campo(tcStr, "complemento", 1, 30, 0, pExterior.Complemento);
  Campo(tcStr, "bairro", 1, 60, 0, pExterior.Bairro);
  Campo(tcStr, "nmCid", 1, 50, 1, pExterior.NmCid);
  Campo(tcStr, "codPostal", 1, 12, 0, pExterior.CodPostal);
  Grupo("/exterior");
}

void TeSocialEvento::GerarTrabEstrangeiro(const TTrabEstrangeiro& pTrabEstrangeiro) {
  // The arrival date is the presence key: at 0, the value for no date, or below, the class and the
  // two family answers are left out with it.
  if (pTrabEstrangeiro.DtChegada <= 0)
    return;
  Grupo("trabEstrangeiro");
  Campo(tcDat, "dtChegada", 10, 10, 1, pTrabEstrangeiro.DtChegada);
  Campo(tcStr, "classTrabEstrang", 1, 2, 1,
        tpClassTrabEstrangToStr(pTrabEstrangeiro.ClassTrabEstrang));
  Campo(tcStr, "casadoBr", 1, 1, 1, pTrabEstrangeiro.CasadoBr);
  Campo(tcStr, "filhosBr", 1, 1, 1, pTrabEstrangeiro.FilhosBr);
  Grupo("/trabEstrangeiro");
}

void TeSocialEvento::GerarInfoDeficiencia(const TInfoDeficiencia& pInfoDeficiencia,
                                          TEventoTrabalhador Evento) {
  // One flag is enough to write all six: with only DefVisual at yes, the group carries defVisual
  // as yes and the other five as no.
  if (!AlgumaDeficiencia(pInfoDeficiencia))
    return;
  Grupo("infoDeficiencia");
  Campo(tcStr, "defFisica", 1, 1, 1, tpSimNaoToStr(pInfoDeficiencia.DefFisica));
  Campo(tcStr, "defVisual", 1, 1, 1, tpSimNaoToStr(pInfoDeficiencia.DefVisual));
  Campo(tcStr, "defAuditiva", 1, 1, 1, tpSimNaoToStr(pInfoDeficiencia.DefAuditiva));
  Campo(tcStr, "defMental", 1, 1, 1, tpSimNaoToStr(pInfoDeficiencia.DefMental));
  Campo(tcStr, "defIntelectual", 1, 1, 1, tpSimNaoToStr(pInfoDeficiencia.DefIntelectual));
  Campo(tcStr, "reabReadap", 1, 1, 1, tpSimNaoToStr(pInfoDeficiencia.ReabReadap));
  // The quota answer is not written at the start of a worker without bond, which is the only
  // reason Evento is passed to this method.
  if (Evento != TEventoTrabalhador::etTSVInicio)
    Campo(tcStr, "infoCota", 1, 1, 1, tpSimNaoToStr(pInfoDeficiencia.infoCota));
  Campo(tcStr, "observacao", 1, 255, 0, pInfoDeficiencia.Observacao);
  Grupo("/infoDeficiencia");
}

void TeSocialEvento::GerarDependente(const TDependenteCollection& pDependente) {
  // GerarLista does the walking; the lambda writes one complete group for each item it is given,
  // so opening and closing must both stay inside it.
  GerarLista(pDependente, 99, "dependente", "Lista de Dependentes",
             [this](const TDependenteCollectionItem& dep) {
               Grupo("dependente");
               Campo(tcStr, "tpDep", 1, 2, 1, tpTpDepToStr(dep.tpDep));
               Campo(tcStr, "nmDep", 1, 70, 1, dep.nmDep);
               Campo(tcDat, "dtNascto", 10, 10, 1, dep.dtNascto);
               // The CPF is the only field of a dependant passed as optional.
               Campo(tcStr, "cpfDep", 11, 11, 0, dep.cpfDep);
               Campo(tcStr, "depIRRF", 1, 1, 1, tpSimNaoToStr(dep.depIRRF));
               Campo(tcStr, "depSF", 1, 1, 1, tpSimNaoToStr(dep.depSF));
               Campo(tcStr, "incTrab", 1, 1, 1, tpSimNaoToStr(dep.incTrab));
               Grupo("/dependente");
             });
}

void TeSocialEvento::GerarAposentadoria(const TAposentadoria& pAposentadoria) {
  // Only a yes is written. Any other value leaves the group out, so trabAposent never goes out as
  // a no.
  if (pAposentadoria.TrabAposent != tpSimNao::tpSim)
    return;
  Grupo("aposentadoria");
  Campo(tcStr, "trabAposent", 1, 1, 1, tpSimNaoToStr(pAposentadoria.TrabAposent));
  Grupo("/aposentadoria");
}

void TeSocialEvento::GerarContato(const TContatoTrabalhador& pContato) {
  // The group is opened even with no contact filled in; its four fields are optional and accept a
  // length of 0.
  Grupo("contato");
  Campo(tcStr, "fonePrinc", 0, 13, 0, pContato.FonePrinc);
  Campo(tcStr, "foneAlternat", 0, 13, 0, pContato.FoneAlternat);
  Campo(tcStr, "emailPrinc", 0, 60, 0, pContato.EmailPrinc);
  Campo(tcStr, "emailAlternat", 0, 60, 0, pContato.EmailAlternat);
  Grupo("/contato");
}
