// Writers of the remuneration, process and payment groups shared by the events.

#include "esocial/core/pcesGerador.h"

#include "platform/Utf8.h"

// Writes the pay, process and payment groups. Lists go through GerarLista with a callback that
// writes one item, and nested lists are written inside the parent's callback, so dependants land
// within their operator and operators within their establishment. Common parts sit in shared
// writers, such as GerarProcAdmJud for the two rate processes and CampoNrProcJud for process
// numbers. The layout version, read through Owner(), changes the rules for process numbers and for
// one suspension code.
void TeSocialEvento::GerarAliqGilRat(const TIdeEmpregador& pEmp, const TAliqGilRat& pAliqRat,
                                     const std::string& GroupName) {
  Grupo(GroupName);
  Campo(tcStr, "aliqRat", 1, 1, 1, tpAliqRatToStr(pAliqRat.AliqRat));
  // Only an employer registered by CNPJ sends fap and aliqRatAjust; for another registration type
  // aliqRat is the only rate written.
  if (pEmp.TpInsc == tpTpInsc::tiCNPJ) {
    Campo(tcDe4, "fap", 1, 5, 0, pAliqRat.Fap);
    Campo(tcDe4, "aliqRatAjust", 1, 5, 0, pAliqRat.AliqRatAjust);
  }
  // Each process is read only after its Inst test says it exists. The two tests are independent,
  // so none, one or both groups may follow the rates.
  if (pAliqRat.procAdmJudRatInst())
    GerarProcAdmJudRat(pAliqRat.ProcAdmJudRat());
  if (pAliqRat.procAdmJudFapInst())
    GerarProcAdmJudFap(pAliqRat.ProcAdmJudFap());
  Grupo("/" + GroupName);
}

// The process type comes as its own argument because pProc is taken as the general TProcesso, used
// here just for nrProc and codSusp; the two callers read tpProc from their own types.
void TeSocialEvento::GerarProcAdmJud(const std::string& GroupName, tpTpProc tpProc,
                                     const TProcesso& pProc) {
  Grupo(GroupName);
  Campo(tcStr, "tpProc", 1, 1, 1, tpTpProcToStr(tpProc));
  CampoNrProcJud("nrProc", pProc.nrProc);
  if (!platform::Trim(pProc.codSusp).empty())
    Campo(tcStr, "codSusp", 1, 14, 1, pProc.codSusp);
  Grupo("/" + GroupName);
}

void TeSocialEvento::GerarProcAdmJudRat(const TProcAdmJudRat& pProcAdmJudRat) {
  GerarProcAdmJud("procAdmJudRat", pProcAdmJudRat.tpProc, pProcAdmJudRat);
}

void TeSocialEvento::GerarProcAdmJudFap(const TProcAdmJudFap& pProcAdmJudFap) {
  GerarProcAdmJud("procAdmJudFap", pProcAdmJudFap.tpProc, pProcAdmJudFap);
}

void TeSocialEvento::GerarIdeEstabLot(const TideEstabLotCollection& pIdeEstabLot) {
  GerarLista(pIdeEstabLot, 24, "ideEstabLot", "Lista de Identificação de Estabecimentos/Lotação",
             [this](const TideEstabLotItem& item) {
               Grupo("ideEstabLot");
               Campo(tcInt, "tpInsc", 1, 1, 1, tpTpInscToStr(item.tpInsc));
               Campo(tcStr, "nrInsc", 1, 15, 1, item.nrInsc);
               Campo(tcStr, "codLotacao", 1, 30, 1, item.codLotacao);
               GerarRubricas(item.detVerbas, "detVerbas");
               // The three parts below are optional for each establishment and are read only after
               // their Inst test. infoSimples has a second filter: GerarInfoSimples writes nothing
               // for idsNenhum even when the part exists.
               if (item.infoSaudeColetInst())
                 GerarInfoSaudeColet(item.infoSaudeColet());
               if (item.infoAgNocivoInst())
                 GerarInfoAgNocivo(item.infoAgNocivo());
               if (item.infoSimplesInst())
                 GerarInfoSimples(item.infoSimples());
               Grupo("/ideEstabLot");
             });
}

void TeSocialEvento::GerarRubricas(const TRubricaCollection& pRubricas,
                                   const std::string& GroupName) {
  // GroupName is captured by reference, so the callback is valid only while this call runs and
  // must not be kept for later. The same name labels the list and tags each item.
  GerarLista(pRubricas, 200, GroupName, "Lista de " + GroupName,
             [this, &GroupName](const TRubricaCollectionItem& item) {
               Grupo(GroupName);
               GerarCamposRubrica(item);
               Grupo("/" + GroupName);
             });
}

// Writes the fields without tags, leaving the group to the caller. Code, table and total value are
// required; quantity, factor and unit value are optional.
void TeSocialEvento::GerarCamposRubrica(const TRubricaCollectionItem& pRubrica) {
  Campo(tcStr, "codRubr", 1, 30, 1, pRubrica.codRubr);
  Campo(tcStr, "ideTabRubr", 1, 8, 1, pRubrica.ideTabRubr);
  Campo(tcDe2, "qtdRubr", 1, 6, 0, pRubrica.qtdRubr);
  Campo(tcDe2, "fatorRubr", 1, 5, 0, pRubrica.fatorRubr);
  Campo(tcDe2, "vrUnit", 1, 14, 0, pRubrica.vrUnit);
  Campo(tcDe2, "vrRubr", 1, 14, 1, pRubrica.vrRubr);
}

void TeSocialEvento::GerarInfoSaudeColet(const TInfoSaudeColet& pInfoSaudeColet) {
  Grupo("infoSaudeColet");
  // The surrounding group has no guard and is written even when detOper is empty; GerarIdeEstabLot
  // decides whether it is called.
  GerarDetOper(pInfoSaudeColet.detOper);
  Grupo("/infoSaudeColet");
}

void TeSocialEvento::GerarDetOper(const TDetOperCollection& pDetOper) {
  GerarLista(pDetOper, 99, "detOper", "Lista de Detalhamento de valores",
             [this](const TDetOperCollectionItem& item) {
               Grupo("detOper");
               Campo(tcStr, "cnpjOper", 14, 14, 1, item.cnpjOper);
               Campo(tcStr, "regANS", 1, 6, 1, item.regANS);
               Campo(tcDe2, "vrPgTit", 1, 14, 1, item.vrPgTit);
               // Must run before detOper closes, so that the dependants belong to this operator.
               GerarDetPlano(item.detPlano);
               Grupo("/detOper");
             });
}

void TeSocialEvento::GerarDetPlano(const TDetPlanoCollection& pDetPlano) {
  GerarLista(pDetPlano, 99, "detPlano", "Lista de Informações do Dependentes",
             [this](const TDetPlanoCollectionItem& item) {
               Grupo("detPlano");
               Campo(tcStr, "tpDep", 1, 2, 1, tpTpDepToStr(item.tpDep));
               // A dependant may lack a CPF, but name, birth date and amount are required.
               Campo(tcStr, "cpfDep", 11, 11, 0, item.cpfDep);
               Campo(tcStr, "nmDep", 1, 70, 1, item.nmDep);
               Campo(tcDat, "dtNascto", 10, 10, 1, item.dtNascto);
               Campo(tcDe2, "vlrPgDep", 1, 14, 1, item.vlrPgDep);
               Grupo("/detPlano");
             });
}

void TeSocialEvento::GerarPensaoAlim(const TPensaoAlimCollection& pPensaoAlim,
                                     const std::string& GroupName) {
  GerarLista(pPensaoAlim, 99, GroupName, "Lista de " + GroupName,
             [this, &GroupName](const TPensaoAlimCollectionItem& item) {
               Grupo(GroupName);
               Campo(tcStr, "cpfBenef", 11, 11, 1, item.cpfBenef);
               // The birth date is optional for a pension beneficiary, unlike dtNascto of a plan
               // dependant.
               Campo(tcDat, "dtNasctoBenef", 10, 10, 0, item.dtNasctoBenef);
               Campo(tcStr, "nmBenefic", 1, 70, 1, item.nmBenefic);
               Campo(tcDe2, "vlrPensao", 1, 14, 1, item.vlrPensao);
               Grupo("/" + GroupName);
             });
}

void TeSocialEvento::CampoNrProcJud(const std::string& tag, const std::string& valor) {
  // Layout 02_04_01 takes 1 to 20 characters, the other versions 3 to 21. A 21-character number
  // thus fits only outside 02_04_01, and a 2-character one only within it. The tag is a parameter
  // because some groups call the field nrProc and others nrProcJud.
  if (Owner().VersaoDF() == TVersaoeSocial::ve02_04_01)
    Campo(tcStr, tag, 1, 20, 1, valor);
  else
    Campo(tcStr, tag, 3, 21, 1, valor);
}

void TeSocialEvento::GerarProcJudTrab(const TProcJudTrabCollection& pProcJudTrab, bool GeraTpTrib) {
  GerarLista(pProcJudTrab, 99, "procJudTrab", "Lista de Processos Judiciais",
             [this, GeraTpTrib](const TProcJudTrabCollectionItem& item) {
               Grupo("procJudTrab");
               // The tax type is written only when the caller asks for it, so one writer serves
               // events with and without tpTrib.
               if (GeraTpTrib)
                 Campo(tcStr, "tpTrib", 1, 1, 1, tpTpTributoToStr(item.tpTrib));
               CampoNrProcJud("nrProcJud", item.nrProcJud);
               // 0 is what an absent key reads as: never assert it as a code. Only
               // 02_04_01 requires the code, so only there is its absence an alert.
               const bool exigido = Owner().VersaoDF() == TVersaoeSocial::ve02_04_01;
               // A code of 15 goes out as "15", while 0 becomes an empty text. For that empty text
               // the flag makes the difference: 1 in 02_04_01 and 0 in the other versions.
               Campo(tcStr, "codSusp", 1, 14, exigido ? 1 : 0,
                     item.codSusp != 0 ? std::to_string(item.codSusp) : std::string());
               Grupo("/procJudTrab");
             });
}

void TeSocialEvento::GerarInfoMV(const TInfoMV& pInfoMV) {
  Grupo("infoMV");
  Campo(tcStr, "indMV", 1, 1, 1, tpIndMVToStr(pInfoMV.indMV));
  // indMV and its group are written even when the callback then skips every employer for having no
  // pay.
  GerarRemunOutrEmpr(pInfoMV.remunOutrEmpr);
  Grupo("/infoMV");
}

void TeSocialEvento::GerarRemunOutrEmpr(const TRemunOutrEmprCollection& pRemunOutrEmpr) {
  // Entries without pay are skipped inside the callback, so the collection handed to GerarLista
  // with the figure 10 still contains them.
  GerarLista(pRemunOutrEmpr, 10, "remunOutrEmpr", "Lista de Informações de Remuneração",
             [this](const TRemunOutrEmprCollectionItem& item) {
               // A bond elsewhere that paid nothing has nothing to declare.
               if (item.vlrRemunOE <= 0)
                 return;
               Grupo("remunOutrEmpr");
               Campo(tcStr, "tpInsc", 1, 1, 1, tpTpInscToStr(item.tpInsc));
               Campo(tcStr, "nrInsc", 1, 15, 1, item.nrInsc);
               Campo(tcStr, "codCateg", 1, 3, 1, std::to_string(item.codCateg));
               Campo(tcDe2, "vlrRemunOE", 1, 14, 1, item.vlrRemunOE);
               Grupo("/remunOutrEmpr");
             });
}

void TeSocialEvento::GerarInfoAgNocivo(const TInfoAgNocivo& pInfoAgNocivo) {
  Grupo("infoAgNocivo");
  Campo(tcStr, "grauExp", 1, 1, 1, tpGrauExpToStr(pInfoAgNocivo.grauExp));
  Grupo("/infoAgNocivo");
}

void TeSocialEvento::GerarInfoSimples(const TinfoSimples& pInfoSimples) {
  // idsNenhum stands for no option, and the group is dropped. With the test here, callers only
  // need to check that the object exists.
  if (pInfoSimples.indSimples == tpIndSimples::idsNenhum)
    return;
  Grupo("infoSimples");
  Campo(tcStr, "indSimples", 1, 1, 1, tpIndSimplesToStr(pInfoSimples.indSimples));
  Grupo("/infoSimples");
}

void TeSocialEvento::GerarNfs(const TNfsColecao& pNfs) {
  // The series may be empty, but number, issue date, gross value and the three deduction fields
  // are marked as required for each note.
  GerarLista(pNfs, 9999, "nfs", "Lista de Notas Fiscais", [this](const TNfsItem& item) {
    Grupo("nfs");
    Campo(tcStr, "serie", 1, 5, 0, item.serie);
    Campo(tcStr, "nrDocto", 1, 20, 1, item.nrDocto);
    Campo(tcDat, "dtEmisNF", 10, 10, 1, item.dtEmisNF);
    Campo(tcDe2, "vlrBruto", 1, 14, 1, item.vlrBruto);
    Campo(tcDe2, "vrCPDescPR", 1, 14, 1, item.vrCPDescPR);
    Campo(tcDe2, "vrRatDescPR", 1, 14, 1, item.vrRatDescPR);
    Campo(tcDe2, "vrSenarDesc", 1, 14, 1, item.vrSenarDesc);
    Grupo("/nfs");
  });
}

void TeSocialEvento::GerarEmitente(const TEmitente& pEmitente) {
  Grupo("emitente");
  Campo(tcStr, "nmEmit", 1, 70, 1, pEmitente.nmEmit);
  // ideOC is required, yet it may be unset in the model. An unset value is passed as an empty
  // text, because dereferencing it would be undefined.
  Campo(tcStr, "ideOC", 1, 1, 1, pEmitente.ideOC ? tpIdeOCToStr(*pEmitente.ideOC) : std::string());
  Campo(tcStr, "nrOc", 1, 14, 1, pEmitente.nrOc);
  Campo(tcStr, "ufOC", 2, 2, 0, pEmitente.ufOC);
  Grupo("/emitente");
}

// Only street and city are required; number, complement, district and postal code are optional.
void TeSocialEvento::GerarEndExt(const TEndExt& pEndExt) {
  Grupo("endExt");
  Campo(tcStr, "dscLograd", 1, 80, 1, pEndExt.dscLograd);
  Campo(tcStr, "nrLograd", 1, 10, 0, pEndExt.nrLograd);
  Campo(tcStr, "complem", 1, 30, 0, pEndExt.complem);
  Campo(tcStr, "bairro", 1, 60, 0, pEndExt.bairro);
  Campo(tcStr, "nmCid", 1, 50, 1, pEndExt.nmCid);
  Campo(tcStr, "codPostal", 1, 12, 0, pEndExt.codPostal);
  Grupo("/endExt");
}

void TeSocialEvento::GerarIdePais(const TIdePais& pIdePais) {
  Grupo("idePais");
  Campo(tcStr, "codPais", 1, 3, 1, pIdePais.codPais);
  Campo(tcStr, "indNIF", 1, 1, 1, tpIndNIFToStr(pIdePais.indNIF));
  // nifBenef is optional and is not checked against indNIF, so whoever fills the model must keep
  // the two consistent.
  Campo(tcStr, "nifBenef", 1, 20, 0, pIdePais.nifBenef);
  Grupo("/idePais");
}
