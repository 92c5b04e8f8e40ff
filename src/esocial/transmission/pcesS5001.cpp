// Reading the S-5001 totalizer: a worker's contribution bases by establishment and allocation.

#include "esocial/transmission/pcesS5001.h"

namespace pcesS5001 {

// Copies the S-5001 document into the event's members, walking down its tree by level numbers.
// LerConteudo reads the head, the worker and the infoCpCalc list, then hands each ideEstabLot
// entry to LerIdeEstabLot, which reads the categories inside it and their amounts. Each lambda
// fills the item passed to it, so nested lists land under their own parent.
void TEvtBasesTrab::LerConteudo(TLeituraTotalizador& L) {
  LerIdeEventoEEmpregador(L);
  if (L.Grupo(2, "ideTrabalhador")) {
    L.Texto("cpfTrab", IdeTrabalhador.cpfTrab);
    L.Lista(3, "procJudTrab", IdeTrabalhador.procJudTrab, [&](TProcJudTrabCollectionItem& p) {
      L.Texto("nrProcJud", p.nrProcJud);
      L.InteiroDeTexto("codSusp", p.codSusp);
    });
  }
  L.Lista(2, "infoCpCalc", InfoCpCalc, [&](TInfoCpCalcCollectionItem& c) {
    L.Texto("tpCR", c.tpCR);
    L.Decimal("vrCpSeg", c.vrCpSeg);
    L.Decimal("vrDescSeg", c.vrDescSeg);
  });
  if (L.Grupo(2, "infoCp"))
    L.Lista(3, "ideEstabLot", InfoCp.IdeEstabLot,
            [&](TIdeEstabLotCollectionItem& e) { LerIdeEstabLot(L, e); });
}

// Starts its lists at level 4 because LerConteudo has already opened the entry at level 3;
// infoBaseCS and calcTerc, one step deeper, use 5.
void TEvtBasesTrab::LerIdeEstabLot(TLeituraTotalizador& L, TIdeEstabLotCollectionItem& e) {
  L.Codigo("tpInsc", e.tpInsc, StrTotpTpInsc);
  L.Texto("nrInsc", e.nrInsc);
  L.Texto("codLotacao", e.codLotacao);
  L.Lista(4, "infoCategIncid", e.InfoCategIncid, [&](TInfoCategIncidCollectionItem& c) {
    L.Texto("matricula", c.matricula);
    L.Inteiro("codCateg", c.codCateg);
    L.Codigo("indSimples", c.indSimples, StrTotpIndSimples);
    L.Lista(5, "infoBaseCS", c.InfoBaseCS, [&](TInfoBaseCSCollectionItem& b) {
      L.Inteiro("ind13", b.ind13);
      L.Inteiro("tpValor", b.tpValor);
      L.Decimal("valor", b.valor);
    });
    L.Lista(5, "calcTerc", c.CalcTerc, [&](TCalcTercCollectionItem& t) {
      // Kept as a number here, while infoCpCalc holds its tpCR as text.
      L.Inteiro("tpCR", t.tpCR);
      L.Decimal("vrCsSegTerc", t.vrCsSegTerc);
      L.Decimal("vrDescTerc", t.vrDescTerc);
    });
  });
}

} // namespace pcesS5001
