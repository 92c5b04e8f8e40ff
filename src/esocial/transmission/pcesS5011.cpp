// Reading the S-5011 totalizer: the employer's contributions of a period by establishment and
// allocation, under both spellings of the substitution flag.

#include "esocial/transmission/pcesS5011.h"

namespace pcesS5011 {

namespace {

// The layout spells these "indSubstPatr"; a document under the older spelling is read too.
void LerIndSubst(TLeituraTotalizador& L, const std::string& Tag, const std::string& Antiga,
                 int& Campo) {
  // Read as text first, only to learn whether the current spelling has a value; an int field could
  // not tell a missing tag from a 0.
  std::string texto;
  L.Texto(Tag, texto);
  // The current spelling wins when both are present. With indSubstPatr holding 1, texto is "1" and
  // Campo is read from that tag; with only indSubstPart holding 2, texto is empty and Campo is
  // read from the older tag. Text that is no number still selects the current tag, so the older
  // one does not replace it.
  L.Inteiro(texto.empty() ? Antiga : Tag, Campo);
}

void LerInfoContrib(TLeituraTotalizador& L, TInfoContrib& c) {
  L.Texto("classTrib", c.classTrib);
  // classTrib is read before this exit, so it is kept for an employer without infoPJ.
  if (!L.Grupo(4, "infoPJ"))
    return;
  L.Inteiro("indCoop", c.infoPJ.indCoop);
  L.Inteiro("indConstr", c.infoPJ.indConstr);
  // The member keeps the older spelling whichever tag supplied the value.
  LerIndSubst(L, "indSubstPatr", "indSubstPart", c.infoPJ.indSubstPart);
  L.Decimal("percRedContrib", c.infoPJ.percRedContrib);
  if (L.Grupo(5, "infoAtConc")) {
    L.Decimal("fatorMes", c.infoPJ.infoAtConc.fatorMes);
    L.Decimal("fator13", c.infoPJ.infoAtConc.fator13);
  }
}

void LerInfoEstab(TLeituraTotalizador& L, TInfoEstab& e) {
  L.Texto("cnaePrep", e.cnaePrep);
  L.Codigo("AliqRat", e.AliqRat, StrTotpAliqRat);
  L.Decimal("fap", e.fap);
  L.Decimal("aliqRatAjust", e.aliqRatAjust);
  if (L.Grupo(5, "infoComplObra"))
    LerIndSubst(L, "indSubstPatrObra", "indSubstPartObra", e.infoComplObra.indSubstPartObra);
}

// Expects the caller to have opened basesCp, since the fields are looked up by tag alone, without
// a level.
void LerBasesCp(TLeituraTotalizador& L, TbasesCp& b) {
  L.Decimal("vrBcCp00", b.vrBcCp00);
  L.Decimal("vrBcCp15", b.vrBcCp15);
  L.Decimal("vrBcCp20", b.vrBcCp20);
  L.Decimal("vrBcCp25", b.vrBcCp25);
  L.Decimal("vrSuspBcCp00", b.vrSuspBcCp00);
  L.Decimal("vrSuspBcCp15", b.vrSuspBcCp15);
  L.Decimal("vrSuspBcCp20", b.vrSuspBcCp20);
  L.Decimal("vrSuspBcCp25", b.vrSuspBcCp25);
  L.Decimal("vrDescSest", b.vrDescSest);
  L.Decimal("vrCalcSest", b.vrCalcSest);
  L.Decimal("vrDescSenat", b.vrDescSenat);
  L.Decimal("vrCalcSenat", b.vrCalcSenat);
  L.Decimal("vrSalFam", b.vrSalFam);
  L.Decimal("vrSalMat", b.vrSalMat);
}

// The four vrBcCp tags also occur in basesCp, so it is the group opened by the caller that decides
// which amounts arrive here.
void LerBasesAvNPort(TLeituraTotalizador& L, TbasesAvNport& b) {
  L.Decimal("vrBcCp00", b.vrBcCp00);
  L.Decimal("vrBcCp15", b.vrBcCp15);
  L.Decimal("vrBcCp20", b.vrBcCp20);
  L.Decimal("vrBcCp25", b.vrBcCp25);
  L.Decimal("vrBcCp13", b.vrBcCp13);
  L.Decimal("vrBcFgts", b.vrBcFgts);
  L.Decimal("vrDescCP", b.vrDescCP);
}

// Works inside an ideLotacao entry opened at level 4, so its children are at 5 and basesCp, inside
// basesRemun, is at 6. The entry's own fields are read before any child group is opened, an order
// to keep when adding a field, because Texto and Inteiro name no level.
void LerIdeLotacao(TLeituraTotalizador& L, TideLotacaoCollectionItem& l) {
  L.Texto("codLotacao", l.codLotacao);
  L.Inteiro("fpas", l.fpas);
  L.Texto("codTercs", l.codTercs);
  L.Texto("codTercsSusp", l.codTercsSusp);
  L.Lista(5, "infoTercSusp", l.infoTercSusp,
          [&](TInfoTercSuspCollectionItem& t) { L.Texto("codTerc", t.codTerc); });
  if (L.Grupo(5, "infoEmprParcial")) {
    TInfoEmprParcial& p = l.InfoEmprParcial;
    L.Inteiro("tpInscContrat", p.tpInscContrat);
    L.Texto("nrInscContrat", p.nrInscContrat);
    L.Inteiro("tpInscProp", p.tpInscProp);
    L.Texto("nrInscProp", p.nrInscProp);
  }
  if (L.Grupo(5, "dadosOpPort")) {
    TdadosOpPort& d = l.dadosOpPort;
    L.Texto("cnpjOpPortuario", d.cnpjOpPortuario);
    L.Codigo("AliqRat", d.AliqRat, StrTotpAliqRat);
    L.Decimal("fap", d.fap);
    L.Decimal("aliqRatAjust", d.aliqRatAjust);
  }
  L.Lista(5, "basesRemun", l.basesremun, [&](TbasesremunCollectionItem& b) {
    L.Inteiro("indIncid", b.indIncid);
    L.Inteiro("codCateg", b.codCateg);
    // An entry without this group is still added to the list, with its indIncid and codCateg.
    if (L.Grupo(6, "basesCp"))
      LerBasesCp(L, b.basesCp);
  });
  if (L.Grupo(5, "basesAvNPort"))
    LerBasesAvNPort(L, l.basesAvNPort);
  // This cnpjOpPortuario belongs to the list entry and is stored apart from the one in
  // dadosOpPort.
  L.Lista(5, "infoSubstPatrOpPort", l.infoSubstPatrOpPort,
          [&](TinfoSubstPatrOpPortCollectionItem& s) {
            L.Texto("cnpjOpPortuario", s.cnpjOpPortuario);
          });
}

void LerIdeEstab(TLeituraTotalizador& L, TideEstabCollectionItem& e) {
  L.Codigo("tpInsc", e.TpInsc, StrTotpTpInsc);
  L.Texto("nrInsc", e.NrInsc);
  if (L.Grupo(4, "infoEstab"))
    LerInfoEstab(L, e.infoEstab);
  L.Lista(4, "ideLotacao", e.ideLotacao,
          [&](TideLotacaoCollectionItem& l) { LerIdeLotacao(L, l); });
  L.Lista(4, "basesAquis", e.basesAquis, [&](TbasesAquisCollectionItem& a) {
    L.Inteiro("indAquis", a.indAquis);
    L.Decimal("vlrAquis", a.vlrAquis);
    L.Decimal("vrCPDescPR", a.vrCPDescPR);
    L.Decimal("vrCPNRet", a.vrCPNRet);
    L.Decimal("vrRatNRet", a.vrRatNRet);
    L.Decimal("vrSenarNRet", a.vrSenarNRet);
    L.Decimal("vrCPCalcPR", a.vrCPCalcPR);
    L.Decimal("vrRatDescPR", a.vrRatDescPR);
    L.Decimal("vrRatCalcPR", a.vrRatCalcPR);
    L.Decimal("vrSenarDesc", a.vrSenarDesc);
    L.Decimal("vrSenarCalc", a.vrSenarCalc);
  });
  L.Lista(4, "basesComerc", e.basesComerc, [&](TbasesComercCollectionItem& c) {
    L.Inteiro("indComerc", c.indComerc);
    L.Decimal("vrBcComPr", c.vrBcComPr);
    L.Decimal("vrCPSusp", c.vrCPSusp);
    L.Decimal("vrRatSusp", c.vrRatSusp);
    L.Decimal("vrSenarSusp", c.vrSenarSusp);
  });
  // The suspended amount is tagged vrSuspCR here but vrCRSusp in infoCRContrib, and tpCR is a
  // number here but text there, so the two readers cannot be swapped.
  L.Lista(4, "infoCREstab", e.infoCREstab, [&](TinfoCREstabCollectionItem& c) {
    L.Inteiro("tpCR", c.tpCR);
    L.Decimal("vrCR", c.vrCR);
    L.Decimal("vrSuspCR", c.vrSuspCR);
  });
}

} // namespace

// Reads its own head instead of calling LerIdeEventoEEmpregador, because this totalizer takes
// nrRecArqBase from infoCS and not from ideEvento.
void TEvtCS::LerConteudo(TLeituraTotalizador& L) {
  if (L.Grupo(2, "ideEvento")) {
    L.Codigo("IndApuracao", IdeEvento.IndApuracao, StrTotpIndApuracao);
    L.Texto("perApur", IdeEvento.perApur);
  }
  if (L.Grupo(2, "ideEmpregador"))
    L.Inscricao(IdeEmpregador);
  // By this point the period and the employer are already stored, so they remain available when
  // there is no infoCS.
  if (!L.Grupo(2, "infoCS"))
    return;
  L.Texto("nrRecArqBase", InfoCS.nrRecArqBase);
  L.Inteiro("indExistInfo", InfoCS.indExistInfo);
  if (L.Grupo(3, "infoCPSeg")) {
    L.Decimal("vrDescCP", InfoCS.InfoCpSeg.vrDescCP);
    L.Decimal("vrCpSeg", InfoCS.InfoCpSeg.vrCpSeg);
  }
  if (L.Grupo(3, "infoContrib"))
    LerInfoContrib(L, InfoCS.InfoContrib);
  L.Lista(3, "ideEstab", InfoCS.ideEstab, [&](TideEstabCollectionItem& e) { LerIdeEstab(L, e); });
  L.Lista(3, "infoCRContrib", InfoCS.infoCRContrib, [&](TInfoCRContribCollectionItem& c) {
    L.Texto("tpCR", c.tpCR);
    L.Decimal("vrCR", c.vrCR);
    L.Decimal("vrCRSusp", c.vrCRSusp);
  });
}

} // namespace pcesS5011
