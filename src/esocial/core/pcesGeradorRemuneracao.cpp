// Writers of the remuneration, process and payment groups shared by the events.

#include "esocial/core/pcesGerador.h"

#include "platform/Utf8.h"

void TeSocialEvento::GerarAliqGilRat(const TIdeEmpregador& pEmp, const TAliqGilRat& pAliqRat,
                                     const std::string& GroupName) {
  Grupo(GroupName);
  Campo(tcStr, "aliqRat", 1, 1, 1, tpAliqRatToStr(pAliqRat.AliqRat));
  if (pEmp.TpInsc == tpTpInsc::tiCNPJ) {
    Campo(tcDe4, "fap", 1, 5, 0, pAliqRat.Fap);
    Campo(tcDe4, "aliqRatAjust", 1, 5, 0, pAliqRat.AliqRatAjust);
  }
  if (pAliqRat.procAdmJudRatInst())
    GerarProcAdmJudRat(pAliqRat.ProcAdmJudRat());
  if (pAliqRat.procAdmJudFapInst())
    GerarProcAdmJudFap(pAliqRat.ProcAdmJudFap());
  Grupo("/" + GroupName);
}

void TeSocialEvento::GerarProcAdmJud(const std::string& GroupName, tpTpProc tpProc,
                                     const TProcesso& pProc) {
  Grupo(GroupName);
  Campo(tcStr, "tpProc", 1, 1, 1, tpTpProcToStr(tpProc));
  Campo(tcStr, "nrProc", 1, 20, 1, pProc.nrProc);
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
