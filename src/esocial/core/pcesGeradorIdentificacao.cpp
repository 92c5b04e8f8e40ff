// Writers of the identification, period and operation groups shared by the events.

#include "esocial/core/pcesGerador.h"

#include "platform/Utf8.h"

// Writes the groups that tell which event, employer, worker and period a message is about. The
// event identification is layered: this base writer emits environment, issuing process and
// version, and GerarIdeEvento2 and GerarIdeEvento3 put rectification and period fields before it.
// GeraGrupo set to false lets a writer run inside a group its caller has already opened, so just
// one of them may write the tags. The worker identification is layered the same way.
void TeSocialEvento::GerarIdeEvento(const TIdeEvento& pEvt, bool GeraGrupo) {
  if (GeraGrupo)
    Grupo("ideEvento");
  Campo(tcStr, "tpAmb", 1, 1, 1, TpTpAmbToStr(pEvt.TpAmb));
  Campo(tcStr, "procEmi", 1, 1, 1, TpProcEmiToStr(pEvt.ProcEmi));
  Campo(tcStr, "verProc", 1, 20, 1, pEvt.VerProc);
  if (GeraGrupo)
    Grupo("/ideEvento");
}

void TeSocialEvento::GerarIdeEvento2(const TIdeEvento2& pEvt, bool GeraGrupo, bool GeraRetif) {
  if (GeraGrupo)
    Grupo("ideEvento");
  if (GeraRetif)
    Campo(tcStr, "indRetif", 1, 1, 1, tpIndRetificacaoToStr(pEvt.indRetif));
  // The receipt depends on the rectification code, not on GeraRetif: with a code other than "2" a
  // filled NrRecibo is ignored.
  if (tpIndRetificacaoToStr(pEvt.indRetif) == "2")
    Campo(tcStr, "nrRecibo", 1, 40, 0, pEvt.NrRecibo);
  // The base fields come last and only when this call owns the group. With GeraGrupo false the
  // caller has to write them, as GerarIdeEvento3 does after its period fields.
  if (GeraGrupo) {
    GerarIdeEvento(pEvt, false);
    Grupo("/ideEvento");
  }
}

void TeSocialEvento::GerarIdeEvento3(const TIdeEvento3& pEvt, bool IndRetif) {
  Grupo("ideEvento");
  // GeraGrupo is false to avoid a second ideEvento and to hold back the base fields. The order
  // becomes indRetif, nrRecibo, indApuracao, perApur, tpAmb, procEmi, verProc. With IndRetif false
  // the receipt is left out too.
  if (IndRetif)
    GerarIdeEvento2(pEvt, false, true);
  Campo(tcStr, "indApuracao", 1, 1, 1, tpIndApuracaoToStr(pEvt.IndApuracao));
  Campo(tcStr, "perApur", 7, 7, 1, pEvt.perApur);
  GerarIdeEvento(pEvt, false);
  Grupo("/ideEvento");
}

// Has the fields of GerarIdeEvento3 without rectification. The base fields are written out here,
// so a change to GerarIdeEvento does not reach this group.
void TeSocialEvento::GerarIdeEvento4(const TIdeEvento4& pEvt) {
  Grupo("ideEvento");
  Campo(tcStr, "indApuracao", 1, 1, 1, tpIndApuracaoToStr(pEvt.IndApuracao));
  Campo(tcStr, "perApur", 7, 7, 1, pEvt.perApur);
  Campo(tcStr, "tpAmb", 1, 1, 1, TpTpAmbToStr(pEvt.TpAmb));
  Campo(tcStr, "procEmi", 1, 1, 1, TpProcEmiToStr(pEvt.ProcEmi));
  Campo(tcStr, "verProc", 1, 20, 1, pEvt.VerProc);
  Grupo("/ideEvento");
}

void TeSocialEvento::GerarIdeEmpregador(const TIdeEmpregador& pEmp) {
  Grupo("ideEmpregador");
  Campo(tcStr, "tpInsc", 1, 1, 1, tpTpInscToStr(pEmp.TpInsc));
  // An employer identified by the root sends only the first 8 characters: 12345678000199 becomes
  // 12345678. Otherwise the whole number goes out with a length of exactly 14, which leaves no
  // room for punctuation.
  if (IdentificadoPelaRaiz())
    Campo(tcStr, "nrInsc", 8, 8, 1, platform::Utf8Copy(pEmp.NrInsc, 0, 8));
  else
    Campo(tcStr, "nrInsc", 14, 14, 1, pEmp.NrInsc);
  Grupo("/ideEmpregador");
}

void TeSocialEvento::GerarIdePeriodo(const TIdePeriodo& pIdePeriodo, const std::string& GroupName) {
  Grupo(GroupName);
  Campo(tcStr, "iniValid", 7, 7, 1, pIdePeriodo.IniValid);
  Campo(tcStr, "fimValid", 7, 7, 0, pIdePeriodo.FimValid);
  Grupo("/" + GroupName);
}

// The operation itself names the group. GerarFimModoLancamento must receive the same value, or its
// closing tag will not match.
void TeSocialEvento::GerarInicioModoLancamento(TModoLancamento pModoLancamento) {
  Grupo(TModoLancamentoToStr(pModoLancamento));
}

void TeSocialEvento::GerarFimModoLancamento(TModoLancamento pModoLancamento) {
  Grupo("/" + TModoLancamentoToStr(pModoLancamento));
}

void TeSocialEvento::GerarFimeSocial() {
  Grupo("/eSocial");
}

void TeSocialEvento::GerarIdeTrabalhador(const TideTrabalhador& pIdeTrabalhador, bool GeraGrupo) {
  if (GeraGrupo)
    Grupo("ideTrabalhador");
  Campo(tcStr, "cpfTrab", 11, 11, 1, pIdeTrabalhador.cpfTrab);
  if (GeraGrupo)
    Grupo("/ideTrabalhador");
}

void TeSocialEvento::GerarIdeTrabalhador2(const TideTrabalhador2& pIdeTrabalhador, bool GeraGrupo) {
  if (GeraGrupo)
    Grupo("ideTrabalhador");
  // Called without tags so that cpfTrab and nisTrab share one group, opened and closed here.
  GerarIdeTrabalhador(pIdeTrabalhador, false);
  Campo(tcStr, "nisTrab", 1, 11, 0, pIdeTrabalhador.nisTrab);
  if (GeraGrupo)
    Grupo("/ideTrabalhador");
}

void TeSocialEvento::GerarIdeVinculo(const TIdeVinculo& pIdeVinculo) {
  Grupo("ideVinculo");
  Campo(tcStr, "cpfTrab", 11, 11, 1, pIdeVinculo.cpfTrab);
  Campo(tcStr, "nisTrab", 1, 11, 1, pIdeVinculo.nisTrab);
  Campo(tcStr, "matricula", 1, 30, 0, pIdeVinculo.matricula);
  Campo(tcInt, "codCateg", 1, 3, 0, pIdeVinculo.codCateg);
  Grupo("/ideVinculo");
}

// The category is required and the NIS optional here, while GerarIdeVinculo has it the other way
// round.
void TeSocialEvento::GerarIdeTrabSemVinculo(const TideTrabSemVinc& pIdeTrabSemVinc) {
  Grupo("ideTrabSemVinculo");
  Campo(tcStr, "cpfTrab", 11, 11, 1, pIdeTrabSemVinc.cpfTrab);
  Campo(tcStr, "nisTrab", 1, 11, 0, pIdeTrabSemVinc.nisTrab);
  Campo(tcStr, "codCateg", 1, 3, 1, std::to_string(pIdeTrabSemVinc.codCateg));
  Grupo("/ideTrabSemVinculo");
}

void TeSocialEvento::GerarIdeFolhaPagto(const TIdeFolhaPagto& pIdeFolhaPagto) {
  if (pIdeFolhaPagto.perApur.empty())
    return;
  Grupo("ideFolhaPagto");
  Campo(tcStr, "indApuracao", 1, 1, 1, tpIndApuracaoToStr(pIdeFolhaPagto.indApuracao));
  Campo(tcStr, "perApur", 7, 7, 1, pIdeFolhaPagto.perApur);
  Grupo("/ideFolhaPagto");
}

void TeSocialEvento::GerarIdeRespInf(const TIdeRespInf& pIdeRespInf) {
  Grupo("ideRespInf");
  Campo(tcStr, "nmResp", 1, 70, 1, pIdeRespInf.nmResp);
  Campo(tcStr, "cpfResp", 11, 11, 1, pIdeRespInf.cpfResp);
  Campo(tcStr, "telefone", 1, 13, 1, pIdeRespInf.telefone);
  Campo(tcStr, "email", 1, 60, 0, pIdeRespInf.email);
  Grupo("/ideRespInf");
}

void TeSocialEvento::GerarProcesso(const std::string& GroupName, const TProcesso& pProcesso) {
  Grupo(GroupName);
  CampoNrProcJud("nrProc", pProcesso.nrProc);
  // Trim only decides presence: a codSusp made of blanks is left out, but a filled one is passed
  // on untrimmed.
  if (!platform::Trim(pProcesso.codSusp).empty())
    Campo(tcStr, "codSusp", 1, 14, 1, pProcesso.codSusp);
  Grupo("/" + GroupName);
}

void TeSocialEvento::GerarObservacoes(const TObservacoesCollection& pObservacoes) {
  GerarLista(pObservacoes, 99, "observacoes", "Lista de Observações",
             [this](const TObservacoesCollectionItem& item) {
               Grupo("observacoes");
               Campo(tcStr, "observacao", 1, 255, 1, item.observacao);
               Grupo("/observacoes");
             });
}
