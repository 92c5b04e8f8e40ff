// Reading the S-5002 totalizer: a beneficiary's income-tax bases, with payments abroad.

#include "esocial/transmission/pcesS5002.h"

namespace pcesS5002 {

namespace {

// Fills the event with one beneficiary's tax figures. LerConteudo reads the head, the worker and
// the deduction, then builds one InfoIrrf item per infoIrrf entry, with its bases and tax amounts.
// When an entry has an idePgtoExt group, LerPgtoExt adds the country and the address abroad to
// that same item.
void LerPgtoExt(TLeituraTotalizador& L, TidePgtoExt& p) {
  if (L.Grupo(4, "idePais")) {
    L.Texto("codPais", p.idePais.codPais);
    L.Codigo("indNIF", p.idePais.indNIF, StrTotpIndNIF);
    L.Texto("nifBenef", p.idePais.nifBenef);
  }
  if (L.Grupo(4, "endExt")) {
    TEndExt& e = p.endExt;
    L.Texto("dscLograd", e.dscLograd);
    L.Texto("nrLograd", e.nrLograd);
    L.Texto("complem", e.complem);
    L.Texto("bairro", e.bairro);
    L.Texto("nmCid", e.nmCid);
    L.Texto("codPostal", e.codPostal);
  }
}

} // namespace

void TEvtIrrfBenef::LerConteudo(TLeituraTotalizador& L) {
  LerIdeEventoEEmpregador(L);
  if (L.Grupo(2, "ideTrabalhador"))
    L.Texto("cpfTrab", IdeTrabalhador.cpfTrab);
  if (L.Grupo(2, "infoDep"))
    L.Decimal("vrDedDep", InfoDep.vrDedDep);
  L.Lista(2, "infoIrrf", InfoIrrf, [&](TInfoIrrfCollectionItem& i) {
    L.Inteiro("codCateg", i.CodCateg);
    L.Texto("indResBr", i.indResBr);
    L.Lista(3, "basesIrrf", i.basesIrrf, [&](TbasesIrrfCollectionItem& b) {
      L.Inteiro("tpValor", b.tpValor);
      L.Decimal("valor", b.valor);
    });
    L.Lista(3, "irrf", i.irrf, [&](TirrfCollectionItem& r) {
      L.Texto("tpCR", r.tpCR);
      L.Decimal("vrIrrfDesc", r.vrIrrfDesc);
    });
    // The group has to be opened before the call, because LerPgtoExt starts with the level 4
    // groups inside it.
    if (L.Grupo(3, "idePgtoExt"))
      LerPgtoExt(L, i.idePgtoExt);
  });
}

} // namespace pcesS5002
