// S-1005 event: one establishment - its rate group with its processes, works, apprentice and
// disability quotas written, and read from INI text.

#include "esocial/core/pcesS1005.h"

#include "esocial/core/pcesLeitorIni.h"

// Writes one establishment and reads it back from INI sections, with infoEstab as the state both
// directions share. Identification carries the registration and the validity period, while the
// data part nests the rate group, the optional CAEPF and works groups, and the labour quotas. The
// file-local readers create an optional group only when its key field is present, and the writers
// test for existence before asking for it. The order of the writing calls fixes the order of the
// output.
const TIdePeriodo* TEvtTabEstab::NovaValidadeInformada() const {
  return infoEstab.NovaValidadeInst() ? &infoEstab.NovaValidade() : nullptr;
}

void TEvtTabEstab::GerarIdentificacao() {
  const TIdeEstab& ide = infoEstab.IdeEstab;
  Grupo("ideEstab");
  Campo(tcStr, "tpInsc", 1, 1, 1, tpTpInscToStr(ide.tpInsc));
  Campo(tcStr, "nrInsc", 1, 15, 1, ide.nrInsc);
  // The validity dates are written inside ideEstab, beside the registration, so this call has to
  // come before the group is closed.
  GerarValidade(ide.iniValid, ide.fimValid);
  Grupo("/ideEstab");
}

void TEvtTabEstab::GerarDados() {
  // Required in inclusion and alteration: asking for it creates it.
  const TDadosEstab& dados = infoEstab.DadosEstab();
  Grupo("dadosEstab");
  Campo(tcStr, "cnaePrep", 1, 7, 1, dados.cnaePrep);
  GerarAliqGilRat(ideEmpregador, dados.aliqGilrat, "aliqGilrat");
  // infoCaepf and infoObra depend on the establishment and are written only if they were created.
  // The rate group before them and infoTrab after them are plain members and are written
  // unconditionally.
  if (dados.infoCaepfInst())
    GerarInfoCaepf(dados.infoCaepf());
  if (dados.infoObraInst())
    GerarInfoObra(dados.infoObra());
  GerarInfoTrab(dados.infoTrab);
  Grupo("/dadosEstab");
}

void TEvtTabEstab::GerarInfoCaepf(const TinfoCaepf& caepf) {
  Grupo("infoCaepf");
  Campo(tcStr, "tpCaepf", 1, 1, 1, tpCaepfToStr(caepf.tpCaepf));
  Grupo("/infoCaepf");
}

void TEvtTabEstab::GerarInfoObra(const TInfoObra& obra) {
  Grupo("infoObra");
  Campo(tcStr, "indSubstPatrObra", 1, 1, 1, tpIndSubstPatronalObraToStr(obra.indSubstPatrObra));
  Grupo("/infoObra");
}

void TEvtTabEstab::GerarInfoTrab(const TInfoTrab& trab) {
  Grupo("infoTrab");
  Campo(tcInt, "regPt", 1, 1, 1, tpRegPtToStr(trab.regPt));
  // The apprentice group is written unconditionally, whereas the disability quota below needs to
  // have been created.
  GerarInfoApr(trab.infoApr);
  if (trab.infoPCDInst())
    GerarInfoPCD(trab.infoPCD());
  Grupo("/infoTrab");
}

void TEvtTabEstab::GerarInfoApr(const TInfoApr& apr) {
  Grupo("infoApr");
  Campo(tcStr, "contApr", 1, 1, 1, tpContAprToStr(apr.contApr));
  Campo(tcStr, "nrProcJud", 1, 20, 0, apr.nrProcJud);
  // An establishment exempt from hiring apprentices has no contEntEd written, even if the record
  // holds an answer. The list of educational entities that follows does not depend on this test.
  if (apr.contApr != tpContApr::caDispensado)
    Campo(tcStr, "contEntEd", 1, 1, 0,
          apr.contEntEd ? tpSimNaoToStr(*apr.contEntEd) : std::string());
  GerarInfoEntEduc(apr.infoEntEduc);
  Grupo("/infoApr");
}

void TEvtTabEstab::GerarInfoEntEduc(const TInfoEntEducCollection& lista) {
  for (const TInfoEntEducCollectionItem& item : lista) {
    Grupo("infoEntEduc");
    Campo(tcStr, "nrInsc", 1, 15, 1, item.nrInsc);
    Grupo("/infoEntEduc");
  }
  // Checked after all items are written, so an over-long list is not shortened: 100 entities still
  // give 100 groups.
  AlertaLimiteLista(lista.Count(), 99, "infoEntEduc",
                    "Lista de Informações das Entidades Educativas");
}

void TEvtTabEstab::GerarInfoPCD(const TInfoPCD& pcd) {
  Grupo("infoPCD");
  Campo(tcInt, "contPCD", 1, 1, 1, tpContPCDToStr(pcd.contPCD));
  Campo(tcStr, "nrProcJud", 0, 20, 0, pcd.nrProcJud);
  Grupo("/infoPCD");
}

namespace {

// Both processes of the rate group have the same keys.
template <class Processo>
void LerProcessoRat(const TLeitorIniEvento& ini, const std::string& secao, Processo& proc) {
  proc.tpProc = ini.Codigo(secao, "tpProc", "1", StrTotpTpProc);
  proc.nrProc = ini.Texto(secao, "nrProc");
  proc.codSusp = ini.Texto(secao, "codSusp");
}

void LerAliqGilRat(const TLeitorIniEvento& ini, TAliqGilRat& aliq) {
  const std::string s = "aliqGilrat";
  aliq.AliqRat = ini.Codigo(s, "aliqRat", "1", StrTotpAliqRat);
  aliq.Fap = ini.Decimal(s, "fap");
  aliq.AliqRatAjust = ini.Decimal(s, "aliqRatAjust");
  // Each process is gated by its own tpProc, so a rate process can be read without a factor
  // process and the reverse. The accessors create the groups, hence the tests before them.
  if (ini.Presente("procAdmJudRat", "tpProc"))
    LerProcessoRat(ini, "procAdmJudRat", aliq.ProcAdmJudRat());
  if (ini.Presente("procAdmJudFap", "tpProc"))
    LerProcessoRat(ini, "procAdmJudFap", aliq.ProcAdmJudFap());
}

void LerInfoTrab(const TLeitorIniEvento& ini, TInfoTrab& trab) {
  trab.regPt = ini.Codigo("infoTrab", "regPt", "0", StrTotpRegPt);

  // The apprentice data sit in their own section instead of under infoTrab, and the entities in a
  // list of sections besides, though all of it ends up in the one TInfoTrab.
  const std::string s = "infoApr";
  TInfoApr& apr = trab.infoApr;
  apr.contApr = ini.Codigo(s, "contApr", "0", StrTotpContApr);
  apr.nrProcJud = ini.Texto(s, "nrProcJud");
  apr.contEntEd = ini.CodigoSeDado(s, "contEntEd", StrTotpSimNao);
  // nrInsc is the entity's only field and arrives as the callback's second argument, so the
  // section name is not needed.
  ini.Lista("infoEntEduc", 2, "nrInsc", [&apr](const std::string&, const std::string& nr) {
    apr.infoEntEduc.Add().nrInsc = nr;
  });

  // Without contPCD the group is not created and a lone nrProcJud in the section is ignored, so
  // GerarInfoTrab writes no infoPCD.
  if (ini.Presente("infoPCD", "contPCD")) {
    TInfoPCD& pcd = trab.infoPCD();
    pcd.contPCD = ini.Codigo("infoPCD", "contPCD", "0", StrTotpContPCD);
    pcd.nrProcJud = ini.Texto("infoPCD", "nrProcJud");
  }
}

void LerDadosEstab(const TLeitorIniEvento& ini, TDadosEstab& dados) {
  dados.cnaePrep = ini.Texto("dadosEstab", "cnaePrep");
  LerAliqGilRat(ini, dados.aliqGilrat);
  if (ini.Presente("infoCaepf", "tpCaepf"))
    dados.infoCaepf().tpCaepf = ini.Codigo("infoCaepf", "tpCaepf", "1", StrTotpCaepf);
  if (ini.Presente("infoObra", "indSubstPatrObra"))
    dados.infoObra().indSubstPatrObra =
        ini.Codigo("infoObra", "indSubstPatrObra", "1", StrTotpIndSubstPatronalObra);
  LerInfoTrab(ini, dados.infoTrab);
}

} // namespace

void TEvtTabEstab::LerIdentificacao(const TLeitorIniEvento& Ini) {
  TIdeEstab& ide = infoEstab.IdeEstab;
  ide.tpInsc = Ini.Codigo("ideEstab", "tpInsc", "1", StrTotpTpInsc);
  ide.nrInsc = Ini.Texto("ideEstab", "nrInsc");
  // Reads the dates from the same ideEstab section, matching GerarIdentificacao, which writes them
  // within that group.
  LerValidade(Ini, "ideEstab", ide.iniValid, ide.fimValid);
}

// DadosEstab() creates the data group before anything is read, so it exists afterwards even when
// the sections are empty.
void TEvtTabEstab::LerDados(const TLeitorIniEvento& Ini) {
  LerDadosEstab(Ini, infoEstab.DadosEstab());
}
