// Reading the S-5012 totalizer: the income tax the employer withheld in a period.

#include "esocial/transmission/pcesS5012.h"

namespace pcesS5012 {

void TEvtIrrf::LerConteudo(TLeituraTotalizador& L) {
  if (L.Grupo(2, "ideEvento"))
    L.Texto("perApur", IdeEvento.perApur);
  if (L.Grupo(2, "ideEmpregador"))
    L.Inscricao(IdeEmpregador);
  if (!L.Grupo(2, "infoIRRF"))
    return;
  L.Texto("nrRecArqBase", InfoIRRF.nrRecArqBase);
  L.Inteiro("indExistInfo", InfoIRRF.indExistInfo);
  L.Lista(3, "infoCRContrib", InfoIRRF.InfoCRContrib, [&](TInfoCRContribCollectionItem& c) {
    L.Texto("tpCR", c.tpCR);
    L.Decimal("vrCR", c.vrCR);
  });
}

} // namespace pcesS5012
