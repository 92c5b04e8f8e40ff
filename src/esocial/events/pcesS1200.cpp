// S-1200 event: a worker's remuneration for a period - statements by establishment and
// allocation, earlier periods and complements written, and read from INI text.

#include "esocial/events/pcesS1200.h"

#include "esocial/events/pcesLeitorIniPeriodicos.h"

using namespace pcesS1200;

namespace {

// An equality, not an ordering: just 02_04_02 takes the newer branches, and any other value of
// TVersaoeSocial gets the older form of the groups. A further version has to be added here to
// share them.
bool Layout0102(TVersaoeSocial v) {
  return v == TVersaoeSocial::ve02_04_02;
}

} // namespace

// The calls fix the order of the groups in the XML: event, employer, worker, then up to 99
// statements.
void TEvtRemun::GerarConteudo() {
  GerarIdeEvento3(ideEvento);
  GerarIdeEmpregador(ideEmpregador);
  GerarIdeTrabalhador(ideTrabalhador);
  GerarLista(dmDev, 99, "dmDev", "Lista de Demostrativo de Valores",
             [this](const TDMDevCollectionItem& dm) { GerarDmDev(dm); });
}

void TEvtRemun::GerarIdeTrabalhador(const TeS1200IdeTrabalhador& trab) {
  Grupo("ideTrabalhador");
  Campo(tcStr, "cpfTrab", 11, 11, 1, trab.cpfTrab);
  Campo(tcStr, "nisTrab", 1, 11, 0, trab.nisTrab);
  // The readers create an optional group by using its accessor, so the writer asks the matching
  // Inst() first. A group that was not created leaves no tag.
  if (trab.infoMVInst())
    GerarInfoMV(trab.infoMV());
  if (trab.infoComplemInst())
    GerarInfoComplem(trab.infoComplem());
  if (trab.procJudTrabInst())
    GerarProcJudTrab(trab.procJudTrab());
  // The reader stores these days whatever the version; this test is what keeps them out of the
  // older layout.
  if (Layout0102(VersaoDF()) && trab.infoIntermInst()) {
    Grupo("infoInterm");
    Campo(tcInt, "qtdDiasInterm", 1, 2, 1, trab.infoInterm().qtdDiasInterm);
    Grupo("/infoInterm");
  }
  Grupo("/ideTrabalhador");
}

void TEvtRemun::GerarInfoComplem(const TInfoComplem& info) {
  Grupo("infoComplem");
  Campo(tcStr, "nmTrab", 1, 70, 1, info.nmTrab);
  Campo(tcDat, "dtNascto", 10, 10, 1, info.dtNascto);
  // From 02_04_02 the occupation and activity go with each statement (infoComplCont).
  if (!Layout0102(VersaoDF())) {
    Campo(tcStr, "codCBO", 1, 6, 1, info.codCBO);
    // navNaoInformar means that no activity was stated, so the tag is skipped instead of being
    // written with a code.
    if (info.natAtividade != tpNatAtividade::navNaoInformar)
      Campo(tcStr, "natAtividade", 1, 1, 0, tpNatAtividadeToStr(info.natAtividade));
    Campo(tcInt, "qtdDiasTrab", 1, 2, 0, info.qtdDiasTrab);
  }
  // The succession is nested in the complement, so it can only be written when infoComplem exists.
  // LerIdeTrabalhador therefore creates it through infoComplem().
  if (info.sucessaoVincInst())
    GerarSucessaoVinc(info.sucessaoVinc());
  Grupo("/infoComplem");
}

void TEvtRemun::GerarSucessaoVinc(const pcesS1200::TSucessaoVinc& suc) {
  Grupo("sucessaoVinc");
  Campo(tcStr, "cnpjEmpregAnt", 14, 14, 1, suc.cnpjEmpregAnt);
  Campo(tcStr, "matricAnt", 1, 30, 0, suc.matricAnt);
  Campo(tcDat, "dtAdm", 10, 10, 1, suc.dtAdm);
  Campo(tcStr, "observacao", 1, 255, 0, suc.observacao);
  Grupo("/sucessaoVinc");
}

// A statement can carry the current period, earlier periods, or both. The two version tests are
// opposites: the older layout puts the convocations here, while 02_04_02 moves them down to each
// remuneration item and puts the occupation here instead.
void TEvtRemun::GerarDmDev(const TDMDevCollectionItem& dm) {
  Grupo("dmDev");
  Campo(tcStr, "ideDmDev", 1, 30, 1, dm.ideDmDev);
  Campo(tcInt, "codCateg", 1, 3, 1, dm.codCateg);
  if (dm.infoPerApurInst()) {
    Grupo("infoPerApur");
    GerarIdeEstabLot(dm.infoPerApur().ideEstabLot, false);
    Grupo("/infoPerApur");
  }
  if (dm.infoPerAntInst()) {
    Grupo("infoPerAnt");
    GerarLista(dm.infoPerAnt().ideADC, 8, "ideADC", "Lista de Identificação de Instrumentos",
               [this](const TIdeADCCollectionItem& adc) { GerarIdeADC(adc); });
    Grupo("/infoPerAnt");
  }
  if (!Layout0102(VersaoDF()))
    GerarInfoTrabInterm(dm.infoTrabInterm);
  if (Layout0102(VersaoDF()) && dm.infoComplContInst())
    GerarInfoComplCont(dm.infoComplCont());
  Grupo("/dmDev");
}

// Serves both branches of a statement. PeriodoAnterior chooses the limit (99 for an earlier
// period, 500 for the current one), the remuneration list that is written, and whether qtdDiasAv
// appears, which belongs to the current period only.
void TEvtRemun::GerarIdeEstabLot(const TIdeEstabLotCollection& lista, bool PeriodoAnterior) {
  const std::size_t maximo = PeriodoAnterior ? 99 : 500;
  const std::string descricao =
      PeriodoAnterior ? "Lista de Estabelecimento/Lotação" : "Lista de Estabelecimentos/Locação";
  GerarLista(lista, maximo, "ideEstabLot", descricao,
             [this, PeriodoAnterior](const TIdeEstabLotCollectionItem& est) {
               Grupo("ideEstabLot");
               Campo(tcInt, "tpInsc", 1, 1, 1, tpTpInscToStr(est.tpInsc));
               Campo(tcStr, "nrInsc", 1, 15, 1, est.nrInsc);
               Campo(tcStr, "codLotacao", 1, 30, 1, est.codLotacao);
               if (PeriodoAnterior) {
                 GerarRemunPer(est.remunPerAnt, "remunPerAnt");
               } else {
                 Campo(tcInt, "qtdDiasAv", 1, 2, 0, est.qtdDiasAv);
                 GerarRemunPer(est.remunPerApur, "remunPerApur");
               }
               Grupo("/ideEstabLot");
             });
}

// GroupName is both the tag and the switch for the health plans, so the text passed by
// GerarIdeEstabLot must stay exactly "remunPerApur" for them to be written. The lambda holds it by
// reference, and the callers pass a literal that becomes a temporary string, so the lambda must
// not outlive this call.
void TEvtRemun::GerarRemunPer(const TRemunPer1200Collection& lista, const std::string& GroupName) {
  GerarLista(lista, 8, GroupName, "Lista de " + GroupName,
             [this, &GroupName](const TRemunPer1200CollectionItem& rem) {
               Grupo(GroupName);
               Campo(tcStr, "matricula", 1, 30, 0, rem.matricula);
               if (rem.indSimples != tpIndSimples::idsNenhum)
                 Campo(tcStr, "indSimples", 1, 1, 0, tpIndSimplesToStr(rem.indSimples));
               GerarRubricas(rem.itensRemun, "itensRemun");
               // Health plans are declared for the period itself only.
               if (GroupName == "remunPerApur" && rem.infoSaudeColetInst())
                 GerarInfoSaudeColet(rem.infoSaudeColet());
               if (rem.infoAgNocivoInst())
                 GerarInfoAgNocivo(rem.infoAgNocivo());
               if (Layout0102(VersaoDF()))
                 GerarInfoTrabInterm(rem.infoTrabInterm);
               Grupo("/" + GroupName);
             });
}

// Each agreement holds up to 180 reference periods, and each period goes back through
// GerarIdeEstabLot with true, so it ends in remunPerAnt items without health plans or qtdDiasAv.
void TEvtRemun::GerarIdeADC(const TIdeADCCollectionItem& adc) {
  Grupo("ideADC");
  Campo(tcDat, "dtAcConv", 10, 10, 0, adc.dtAcConv);
  Campo(tcStr, "tpAcConv", 1, 1, 1, tpTpAcConvToStr(adc.tpAcConv));
  Campo(tcStr, "compAcConv", 7, 7, 0, adc.compAcConv);
  Campo(tcDat, "dtEfAcConv", 10, 10, 0, adc.dtEfAcConv);
  Campo(tcStr, "dsc", 1, 255, 1, adc.dsc);
  Campo(tcStr, "remunSuc", 1, 1, 1, tpSimNaoToStr(adc.remunSuc));
  GerarLista(adc.idePeriodo, 180, "idePeriodo", "Lista de Periodos",
             [this](const TIdePeriodoCollectionItem& per) {
               Grupo("idePeriodo");
               Campo(tcStr, "perRef", 7, 7, 1, per.perRef);
               GerarIdeEstabLot(per.ideEstabLot, true);
               Grupo("/idePeriodo");
             });
  Grupo("/ideADC");
}

// Called by GerarDmDev and by GerarRemunPer under opposite version tests, so a given layout writes
// the convocations at one level only.
void TEvtRemun::GerarInfoTrabInterm(const TInfoTrabIntermCollection& lista) {
  GerarLista(lista, 99, "infoTrabInterm", "Lista de Informações de Convocação",
             [this](const TInfoTrabIntermCollectionItem& item) {
               Grupo("infoTrabInterm");
               Campo(tcStr, "codConv", 1, 30, 1, item.codConv);
               Grupo("/infoTrabInterm");
             });
}

void TEvtRemun::GerarInfoComplCont(const TInfoComplCont& info) {
  Grupo("infoComplCont");
  Campo(tcStr, "codCBO", 1, 6, 1, info.codCBO);
  if (info.natAtividade != tpNatAtividade::navNaoInformar)
    Campo(tcStr, "natAtividade", 1, 1, 0, tpNatAtividadeToStr(info.natAtividade));
  Campo(tcInt, "qtdDiasTrab", 1, 2, 0, info.qtdDiasTrab);
  Grupo("/infoComplCont");
}

// INI input ---------------------------------------------------------------------------------

namespace {

// The convocations "infoTrabInterm" + Posicoes + item: the statement's in 02_04_01, each
// remuneration item's in 02_04_02.
void LerInfoTrabInterm(const TLeitorIniEvento& ini, const std::string& Posicoes,
                       TInfoTrabIntermCollection& lista) {
  // With Posicoes "02" the sections are infoTrabInterm02 plus two digits, for statement 02. With
  // "020031" they belong to one remuneration item. The different lengths keep the two levels
  // apart.
  ini.Lista("infoTrabInterm" + Posicoes, 2, "codConv",
            [&](const std::string&, const std::string& c) { lista.Add().codConv = c; });
}

// nome picks the current or the earlier period's sections and sufixo carries the positions of the
// enclosing levels. The item's position has one digit, enough for the limit of 8 that
// GerarRemunPer sets.
void LerRemunPer(const TLeitorIniEvento& ini, const std::string& nome, const std::string& sufixo,
                 TRemunPer1200Collection& lista, bool LeSaude) {
  ini.Lista(nome + sufixo, 1, "matricula", [&](const std::string& s, const std::string& v) {
    TRemunPer1200CollectionItem& rem = lista.Add();
    rem.matricula = v;
    // A default would declare the contribution substituted for every worker.
    if (ini.Presente(s, "indSimples"))
      rem.indSimples = ini.Codigo(s, "indSimples", "1", StrTotpIndSimples);
    // Posicao must be given the same width as the Lista call that found s. For sufixo "02003" and
    // section remunPerApur020031 this gives "020031", the suffix of everything below the item,
    // such as infoAgNocivo020031.
    const std::string sr = sufixo + Posicao(s, 1);
    LerRubricas(ini, "itensRemun" + sr, 3, [&]() -> TRubricaCollection& { return rem.itensRemun; });
    if (LeSaude)
      LerSaudeColet(ini, sr, rem);
    // The test comes before the accessor because infoAgNocivo() creates the group, which would
    // then be written for a worker with no such exposure stated.
    if (ini.Presente("infoAgNocivo" + sr, "grauExp"))
      rem.infoAgNocivo().grauExp = ini.Codigo("infoAgNocivo" + sr, "grauExp", "1", StrTotpGrauExp);
    LerInfoTrabInterm(ini, sr, rem.infoTrabInterm);
  });
}

// Lista gives the list to fill, so that a group holding it is created with its first item.
template <class Lista>
void LerIdeEstabLot(const TLeitorIniEvento& ini, const std::string& sufixo, Lista&& lista,
                    bool PeriodoAnterior) {
  // lista() is called inside the callback, so it runs only once an establishment has been found.
  // Calling it before the loop would create infoPerApur for a statement that has no current
  // period.
  ini.Lista("ideEstabLot" + sufixo, 3, "nrInsc", [&](const std::string& s, const std::string& v) {
    TIdeEstabLotCollectionItem& est = lista().Add();
    est.nrInsc = v;
    est.tpInsc = ini.Codigo(s, "tpInsc", "1", StrTotpTpInsc);
    est.codLotacao = ini.Texto(s, "codLotacao");
    // Three digits, matching the Lista call above: in statement 02, section ideEstabLot02003 gives
    // "02003".
    const std::string se = sufixo + Posicao(s, 3);
    if (PeriodoAnterior) {
      LerRemunPer(ini, "remunPerAnt", se, est.remunPerAnt, false);
    } else {
      est.qtdDiasAv = ini.Inteiro(s, "qtdDiasAv");
      LerRemunPer(ini, "remunPerApur", se, est.remunPerApur, true);
    }
  });
}

void LerIdeADC(const TLeitorIniEvento& ini, const std::string& sd, TDMDevCollectionItem& dm) {
  // The value handed over is ignored because dtAcConv is read again through Data, as a date. As
  // with the establishments, infoPerAnt() is used inside the callback, so the group appears with
  // its first agreement.
  ini.Lista("ideADC" + sd, 1, "dtAcConv", [&](const std::string& s, const std::string&) {
    TIdeADCCollectionItem& adc = dm.infoPerAnt().ideADC.Add();
    adc.dtAcConv = ini.Data(s, "dtAcConv");
    adc.tpAcConv = ini.Codigo(s, "tpAcConv", "A", StrTotpTpAcConv);
    adc.compAcConv = ini.Texto(s, "compAcConv");
    adc.dtEfAcConv = ini.Data(s, "dtEfAcConv");
    adc.dsc = ini.Texto(s, "dsc");
    if (ini.Presente(s, "remunSuc"))
      adc.remunSuc = ini.Codigo(s, "remunSuc", "S", StrTotpSimNao);
    // The positions grow by level. In statement 02, section ideADC021 gives "021", its period
    // idePeriodo021004 passes on "021004", and an establishment there is ideEstabLot021004003. The
    // current period's establishments have five digits, so the two sets of sections do not mix.
    const std::string sa = sd + Posicao(s, 1);
    ini.Lista("idePeriodo" + sa, 3, "perRef", [&](const std::string& sp, const std::string& v) {
      TIdePeriodoCollectionItem& per = adc.idePeriodo.Add();
      per.perRef = v;
      LerIdeEstabLot(
          ini, sa + Posicao(sp, 3), [&]() -> TIdeEstabLotCollection& { return per.ideEstabLot; },
          true);
    });
  });
}

// 02_04_02 gives the occupation with each statement rather than with the worker.
void LerInfoComplCont(const TLeitorIniEvento& ini, const std::string& s, TDMDevCollectionItem& dm) {
  // codCBO stands for the group. Returning before infoComplCont() is used keeps an empty one from
  // being created and then written.
  if (!ini.Presente(s, "codCBO"))
    return;
  TInfoComplCont& c = dm.infoComplCont();
  c.codCBO = ini.Texto(s, "codCBO");
  if (ini.Presente(s, "natAtividade"))
    c.natAtividade = ini.Codigo(s, "natAtividade", "1", StrTotpNatAtividade);
  c.qtdDiasTrab = ini.Inteiro(s, "qtdDiasTrab");
}

// Reads the places of both layouts, the statement's convocations and each item's, without looking
// at the version; GerarDmDev and GerarRemunPer choose what is written. dm stays a reference into
// lista while the nested readers run, so they must not add to lista themselves.
void LerDmDev(const TLeitorIniEvento& ini, TDMDevCollection& lista) {
  ini.Lista("dmDev", 2, "ideDmDev", [&](const std::string& s, const std::string& v) {
    TDMDevCollectionItem& dm = lista.Add();
    dm.ideDmDev = v;
    dm.codCateg = ini.Inteiro(s, "codCateg");
    const std::string sd = Posicao(s, 2);
    LerIdeEstabLot(
        ini, sd, [&]() -> TIdeEstabLotCollection& { return dm.infoPerApur().ideEstabLot; }, false);
    LerIdeADC(ini, sd, dm);
    LerInfoTrabInterm(ini, sd, dm.infoTrabInterm);
    LerInfoComplCont(ini, "infoComplCont" + sd, dm);
  });
}

// The optional groups are created only after their key has been found, since their existence alone
// makes GerarIdeTrabalhador write them.
void LerIdeTrabalhador(const TLeitorIniEvento& ini, TeS1200IdeTrabalhador& trab) {
  trab.cpfTrab = ini.Texto("ideTrabalhador", "cpfTrab");
  trab.nisTrab = ini.Texto("ideTrabalhador", "nisTrab");

  if (ini.Presente("infoMV", "indMV")) {
    TInfoMV& mv = trab.infoMV();
    mv.indMV = ini.Codigo("infoMV", "indMV", "1", StrTotpIndMV);
    // The other employers belong to infoMV, so their sections are read only when indMV is given.
    ini.Lista("remunOutrEmpr", 2, "nrInsc", [&](const std::string& s, const std::string& v) {
      TRemunOutrEmprCollectionItem& o = mv.remunOutrEmpr.Add();
      o.nrInsc = v;
      o.tpInsc = ini.Codigo(s, "tpInsc", "1", StrTotpTpInsc);
      o.codCateg = ini.Inteiro(s, "codCateg");
      o.vlrRemunOE = ini.Decimal(s, "vlrRemunOE");
    });
  }

  // Only 02_04_02 writes it; the days of an intermittent worker.
  if (ini.Presente("infoInterm", "qtdDiasInterm"))
    trab.infoInterm().qtdDiasInterm = ini.Inteiro("infoInterm", "qtdDiasInterm");

  if (ini.Presente("infoComplem", "nmTrab")) {
    TInfoComplem& c = trab.infoComplem();
    c.nmTrab = ini.Texto("infoComplem", "nmTrab");
    c.dtNascto = ini.Data("infoComplem", "dtNascto");
    c.codCBO = ini.Texto("infoComplem", "codCBO");
    // Without this test the fallback "1" would state an activity that the file does not give.
    if (ini.Presente("infoComplem", "natAtividade"))
      c.natAtividade = ini.Codigo("infoComplem", "natAtividade", "1", StrTotpNatAtividade);
    c.qtdDiasTrab = ini.Inteiro("infoComplem", "qtdDiasTrab");
  }
  // Tested apart from infoComplem, though stored inside it: infoComplem() creates the complement
  // here if the block above did not.
  if (ini.Presente("sucessaoVinc", "cnpjEmpregAnt")) {
    pcesS1200::TSucessaoVinc& suc = trab.infoComplem().sucessaoVinc();
    suc.cnpjEmpregAnt = ini.Texto("sucessaoVinc", "cnpjEmpregAnt");
    suc.matricAnt = ini.Texto("sucessaoVinc", "matricAnt");
    suc.dtAdm = ini.Data("sucessaoVinc", "dtAdm");
    suc.observacao = ini.Texto("sucessaoVinc", "observacao");
  }

  // A callable is passed instead of the list because procJudTrab() would create the group at once,
  // and GerarIdeTrabalhador would then find it present.
  LerProcJudTrab(ini, [&]() -> TProcJudTrabCollection& { return trab.procJudTrab(); });
}

} // namespace

// The header, the worker and the statements must be filled before GerarXML, which builds the XML
// from them. LerDmDev appends and does not clear, so statements already in dmDev stay ahead of
// those read. The result is true whenever the function returns and says nothing about what the
// text contained.
bool TEvtRemun::LerArqIni(const std::string& AIniString) {
  const TLeitorIniEvento ini(AIniString);
  LerCabecalhoPeriodico(ini, "evtRemun", *this, ideEvento, ideEmpregador, Owner().TipoEmpregador());
  LerIdeTrabalhador(ini, ideTrabalhador);
  LerDmDev(ini, dmDev);
  GerarXML();
  return true;
}
