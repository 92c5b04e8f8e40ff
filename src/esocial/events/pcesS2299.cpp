// S-2299 event: the end of an employment bond - reason, succession, final pay by period, FGTS
// loans and the fields each reason and layout version asks for; XML writer and INI reader.

#include "esocial/events/pcesS2299.h"

#include "esocial/events/pcesLeitorIniPeriodicos.h"

#include "platform/FormatSettings.h"
#include "platform/Utf8.h"

#include <string>

using namespace pcesS2299;

namespace {

// Reasons that hand the bond over to a successor company.
bool MotivoComSucessora(const std::string& mtvDeslig) {
  // The code is compared as a number, so text that does not parse becomes 0 and lands in the
  // default: no successor.
  switch (platform::StrToIntDef(mtvDeslig, 0)) {
  case 11:
  case 12:
  case 13:
  case 25:
  case 28:
  case 29:
  case 30:
    return true;
  default:
    return false;
  }
}

} // namespace

// An exact match, not a minimum: any version other than 02_04_02, including one added later, takes
// the older branches of this event until this test is changed.
bool TEvtDeslig::Versao02() const {
  return Owner().VersaoDF() == TVersaoeSocial::ve02_04_02;
}

// The calls write one after another, so their order is the order of the groups in the XML, which
// the eSocial schema fixes as a sequence.
void TEvtDeslig::GerarConteudo() {
  GerarIdeEvento2(IdeEvento);
  GerarIdeEmpregador(IdeEmpregador);
  GerarIdeVinculo(IdeVinculo);
  GerarInfoDeslig(InfoDeslig);
}

// Writes the fields in schema order while the reason and the layout version switch some of them on
// or off. The reader fills the fields whatever the reason is, so this is where a value that does
// not fit the reason is dropped.
void TEvtDeslig::GerarInfoDeslig(const TInfoDeslig& info) {
  Grupo("infoDeslig");
  Campo(tcStr, "mtvDeslig", 1, 2, 1, info.mtvDeslig);
  Campo(tcDat, "dtDeslig", 10, 10, 1, info.dtDeslig);
  // A missing answer goes out as empty text in a required field, so the schema refuses the event
  // instead of a default being declared for the employer.
  Campo(tcStr, "indPagtoAPI", 1, 1, 1,
        info.indPagtoAPI ? tpSimNaoToStr(*info.indPagtoAPI) : std::string());
  // An empty optional never equals tpSim, so the projected end date is written only after an
  // explicit yes.
  if (info.indPagtoAPI == tpSimNao::tpSim)
    Campo(tcDat, "dtProjFimAPI", 10, 10, 0, info.dtProjFimAPI);
  // The enumerator's own number is the code in the XML: the one with value 2 is written as "2".
  // Reordering tpPensaoAlim would change what is declared.
  Campo(tcStr, "pensAlim", 1, 1, 1,
        info.pensAlim ? std::to_string(static_cast<int>(*info.pensAlim)) : std::string());
  Campo(tcDe2, "percAliment", 1, 5, 0, info.percAliment);
  Campo(tcDe2, "vrAlim", 1, 14, 0, info.vrAlim);
  // A death needs its certificate; a labour-court decision its case.
  if (info.mtvDeslig == "09" || info.mtvDeslig == "10")
    Campo(tcStr, "nrCertObito", 1, 32, 0, info.nrCertObito);
  // The reason is compared as text here and for the certificate above, while the successor check
  // parses it as a number. A leading zero therefore counts: "09" matches, "9" does not.
  if (info.mtvDeslig == "17")
    Campo(tcStr, "nrProcTrab", 1, 20, 0, info.nrProcTrab);
  Campo(tcStr, "indCumprParc", 1, 1, 1,
        info.indCumprParc ? tpCumprParcialAvisoToStr(*info.indCumprParc) : std::string());
  // The layouts differ in two places here: 02_04_02 takes the intermittent days and a list of
  // observations, the others a single observation and no days.
  if (Versao02()) {
    // Zero stands for not given, so the field is left out instead of declaring 0 days.
    if (info.QtdDiasInterm > 0)
      Campo(tcInt, "qtdDiasInterm", 1, 2, 0, info.QtdDiasInterm);
    GerarObservacoes(info.observacoes);
  } else {
    Campo(tcStr, "observacao", 1, 255, 0, info.Observacao);
  }
  // This call and the next are made for every reason; each method tests the reason itself and
  // writes nothing when it does not apply.
  GerarSucessaoVincS2299(info);
  GerarTransfTit(info);
  // The test comes before the access, so an event without final pay gets no verbasResc group at
  // all.
  if (info.verbasRescInst())
    GerarVerbasResc(info.VerbasResc());
  GerarQuarentena(info.Quarentena);
  GerarConsigFGTS(info.consigFGTS);
  Grupo("/infoDeslig");
}

// Both conditions must hold. Reason "11" without a CNPJ writes nothing, and so does a CNPJ given
// with reason "02". The tag is cnpjSucessora, although the INI key is cnpjEmpSucessora.
void TEvtDeslig::GerarSucessaoVincS2299(const TInfoDeslig& info) {
  if (!MotivoComSucessora(info.mtvDeslig) || info.SucessaoVinc.CnpjEmpSucessora.empty())
    return;
  Grupo("sucessaoVinc");
  Campo(tcStr, "cnpjSucessora", 14, 14, 1, info.SucessaoVinc.CnpjEmpSucessora);
  Grupo("/sucessaoVinc");
}

// Only reason "34" names a substitute, and the CPF decides whether one was given; a birth date
// alone writes nothing.
void TEvtDeslig::GerarTransfTit(const TInfoDeslig& info) {
  if (info.mtvDeslig != "34" || info.transfTit.cpfSubstituto.empty())
    return;
  Grupo("transfTit");
  Campo(tcStr, "cpfSubstituto", 11, 11, 1, info.transfTit.cpfSubstituto);
  Campo(tcDat, "dtNascto", 10, 10, 1, info.transfTit.dtNascto);
  Grupo("/transfTit");
}

// The statements come first, then the lawsuits and multiple bonds through the base class, then
// procCS. That last group exists only in 02_04_02, so under another version a process number that
// was read is left out.
void TEvtDeslig::GerarVerbasResc(const TVerbasRescS2299& verbas) {
  Grupo("verbasResc");
  GerarListaDmDev(verbas.dmDev, [this](const TDMDevCollectionItem& d) { GerarDmDev(d); });
  GerarProcJudTrabEInfoMV(verbas);
  if (Versao02())
    GerarProcCS(verbas.ProcCS);
  Grupo("/verbasResc");
}

// A statement can hold the current period, earlier periods or both. Each part is tested before it
// is read, so one that was never filled leaves no empty group behind.
void TEvtDeslig::GerarDmDev(const TDMDevCollectionItem& dmDev) {
  Grupo("dmDev");
  Campo(tcStr, "ideDmDev", 1, 30, 1, dmDev.ideDmDev);
  if (dmDev.infoPerApurInst())
    GerarInfoPerApur(dmDev.infoPerApur());
  if (dmDev.infoPerAntInst())
    GerarInfoPerAnt(dmDev.infoPerAnt());
  GerarInfoTrabInterm(dmDev.infoTrabInterm);
  Grupo("/dmDev");
}

void TEvtDeslig::GerarInfoPerApur(const TInfoPerApur& perApur) {
  Grupo("infoPerApur");
  GerarIdeEstabLot(perApur.ideEstabLot);
  Grupo("/infoPerApur");
}

// Nests agreement, period and establishment: each ideADC holds its periods, and each period holds
// establishments of the same type as the current period.
void TEvtDeslig::GerarInfoPerAnt(const TInfoPerAnt& perAnt) {
  Grupo("infoPerAnt");
  GerarLista(perAnt.ideADC, 8, "ideADC", "Lista de Identificação de ADC",
             [this](const TIdeADCItem& adc) { GerarIdeADC(adc); });
  Grupo("/infoPerAnt");
}

void TEvtDeslig::GerarIdeADC(const TIdeADCItem& adc) {
  Grupo("ideADC");
  Campo(tcDat, "dtAcConv", 10, 10, 1, adc.dtAcConv);
  Campo(tcStr, "tpAcConv", 1, 1, 1, tpTpAcConvToStr(adc.tpAcConv));
  Campo(tcStr, "compAcConv", 7, 7, 0, adc.compAcConv);
  Campo(tcDat, "dtEfAcConv", 10, 10, 1, adc.dtEfAcConv);
  Campo(tcStr, "dsc", 1, 255, 1, adc.dsc);
  GerarLista(adc.idePeriodo, 180, "idePeriodo", "Lista de Identificação de Periodos",
             [this](const TIdePeriodoItem& p) { GerarIdePeriodoADC(p); });
  Grupo("/ideADC");
}

// GerarIdeEstabLot also serves the current period, so a change in how it writes an establishment
// shows in both places.
void TEvtDeslig::GerarIdePeriodoADC(const TIdePeriodoItem& periodo) {
  Grupo("idePeriodo");
  Campo(tcStr, "perRef", 7, 7, 1, periodo.perRef);
  GerarIdeEstabLot(periodo.ideEstabLot);
  Grupo("/idePeriodo");
}

// The callback writes the opening and closing tags of its item, so each agreement code gets a
// group of its own.
void TEvtDeslig::GerarInfoTrabInterm(const TInfoTrabIntermCollection& interm) {
  GerarLista(interm, 99, "infoTrabInterm", "Lista de Trabalhos Intermitente",
             [this](const TInfoTrabIntermItem& item) {
               Grupo("infoTrabInterm");
               Campo(tcStr, "codConv", 1, 30, 1, item.codConv);
               Grupo("/infoTrabInterm");
             });
}

// With two loans, 02_04_02 writes two groups and the older layout none; with no loan, the older
// layout still writes one group holding "N".
void TEvtDeslig::GerarConsigFGTS(const TConsigFGTSCollection& consig) {
  if (Versao02()) {
    GerarLista(consig, 9, "consigFGTS",
               "Informações sobre operação de crédito consignado com garantia de FGTS",
               [this](const TConsigFGTSItem& item) {
                 // The newer layout has no flag: a group is a loan, and "N" says there is none.
                 if (item.idConsig == tpSimNao::tpNao)
                   return;
                 Grupo("consigFGTS");
                 Campo(tcStr, "insConsig", 0, 5, 0, item.insConsig);
                 Campo(tcStr, "nrContr", 0, 40, 0, item.nrContr);
                 Grupo("/consigFGTS");
               });
    return;
  }
  // The older layout requires exactly one group. No loan given is stated as "N"; more loans
  // than it can hold write none, so the schema refuses the event instead of losing a loan.
  if (consig.Count() > 1)
    return;
  Grupo("consigFGTS");
  if (consig.empty()) {
    Campo(tcStr, "idConsig", 1, 1, 1, tpSimNaoToStr(tpSimNao::tpNao));
  } else {
    // The flag is written as it was given, so a single item marked "N" still yields its group
    // here, while the newer layout skips it.
    Campo(tcStr, "idConsig", 1, 1, 1, tpSimNaoToStr(consig[0].idConsig));
    Campo(tcStr, "insConsig", 0, 5, 0, consig[0].insConsig);
    Campo(tcStr, "nrContr", 0, 40, 0, consig[0].nrContr);
  }
  Grupo("/consigFGTS");
}

// Trimming serves only the test: a number made of blanks counts as absent, but a real one is
// written as it was given.
void TEvtDeslig::GerarProcCS(const TProcCS& proc) {
  if (platform::Trim(proc.nrProcJud).empty())
    return;
  Grupo("procCS");
  Campo(tcStr, "nrProcJud", 1, 20, 1, proc.nrProcJud);
  Grupo("/procCS");
}

namespace {

// Section names grow by one counter per level. Statement 01, establishment 01 and agreement 2 give
// the suffix "01012"; period 001 makes it "01012001", and its establishment 01 is read from
// ideEstabLot0101200101. The widths passed to Posicao, 8 and 10, are the sums 2+2+1+3 and
// 2+2+1+3+2, so changing the width of one counter means changing every width below it.
void LerIdePeriodo(const TLeitorIniEvento& ini, const std::string& sufixo, TIdeADCItem& adc) {
  const std::string nome = "idePeriodo" + sufixo;
  ini.Lista(nome, 3, "perRef", [&](const std::string& s, const std::string& perRef) {
    TIdePeriodoItem& periodo = adc.idePeriodo.Add();
    periodo.perRef = perRef;
    // These sections share the name ideEstabLot with those of the current period; only the length
    // of the suffix, 10 digits against 4, keeps the two apart.
    const std::string nomeEstab = "ideEstabLot" + Posicao(s, 8);
    ini.Lista(nomeEstab, 2, "tpInsc", [&](const std::string& e, const std::string&) {
      TideEstabLotItem& estab = periodo.ideEstabLot.Add();
      LerEstabLot(ini, e, estab);
      LerDetVerbas(ini, Posicao(e, 10), estab.detVerbas);
    });
  });
}

// The agreements of earlier periods are numbered under each establishment of the period of
// the statement, but all belong to the statement.
void LerIdeADC(const TLeitorIniEvento& ini, const std::string& sufixo, TDMDevCollectionItem& dm) {
  ini.Lista("ideADC" + sufixo, 1, "dtAcConv", [&](const std::string& s, const std::string&) {
    // The group is reached inside the callback, so a statement without agreements never gets an
    // infoPerAnt. Agreements found under establishments 01 and 02 end up in the same list.
    TIdeADCItem& adc = dm.infoPerAnt().ideADC.Add();
    adc.dtAcConv = ini.Data(s, "dtAcConv");
    adc.tpAcConv = ini.Codigo(s, "tpAcConv", "A", StrTotpTpAcConv);
    adc.compAcConv = ini.Texto(s, "compAcConv");
    adc.dtEfAcConv = ini.Data(s, "dtEfAcConv");
    adc.dsc = ini.Texto(s, "dsc");
    LerIdePeriodo(ini, Posicao(s, 5), adc);
  });
}

// Walks the numbered sections from the statement down: dmDev01, then ideEstabLot0102 for its
// second establishment, then the rubrics and other details under the suffix "0102". Each level
// takes its suffix from the name of the section just found.
void LerDmDev(const TLeitorIniEvento& ini, TInfoDeslig& info) {
  ini.Lista("dmDev", 2, "ideDmDev", [&](const std::string& s, const std::string& ide) {
    // VerbasResc() is first reached here, once a statement exists; without one, and without
    // lawsuits or procCS, the group stays absent and is not written.
    TDMDevCollectionItem& dm = info.VerbasResc().dmDev.Add();
    dm.ideDmDev = ide;
    const std::string dd = Posicao(s, 2);
    ini.Lista("ideEstabLot" + dd, 2, "tpInsc", [&](const std::string& e, const std::string&) {
      TideEstabLotItem& estab = dm.infoPerApur().ideEstabLot.Add();
      LerEstabLot(ini, e, estab);
      const std::string ddee = Posicao(e, 4);
      LerDetVerbas(ini, ddee, estab.detVerbas);
      LerDetOper(ini, ddee, "tpDep", estab);
      LerAgNocivoESimples(ini, ddee, estab);
      // The suffix is the establishment's but the target is the statement, because the XML keeps
      // the earlier periods beside the current one and not inside an establishment.
      LerIdeADC(ini, ddee, dm);
    });
    // The code is also the key that marks the section as present, so its value arrives as an
    // argument and the section name is not needed.
    ini.Lista("infoTrabInterm" + dd, 2, "codConv", [&](const std::string&, const std::string& cod) {
      dm.infoTrabInterm.Add().codConv = cod;
    });
  });
}

// Copies the fields without looking at the reason or the version; GerarInfoDeslig decides later
// which of them are written.
void LerInfoDeslig(const TLeitorIniEvento& ini, TInfoDeslig& info) {
  const std::string s = "infoDeslig";
  info.mtvDeslig = ini.Texto(s, "mtvDeslig");
  info.dtDeslig = ini.Data(s, "dtDeslig");
  // CodigoSeDado leaves the optional empty when the key is missing, which keeps "not given" apart
  // from a real answer. The two other optional codes below are read the same way.
  info.indPagtoAPI = ini.CodigoSeDado(s, "indPagtoAPI", StrTotpSimNao);
  info.dtProjFimAPI = ini.Data(s, "dtProjFimAPI");
  info.pensAlim = ini.CodigoSeDado(s, "pensAlim", StrTotpPensaoAlim);
  info.percAliment = ini.Decimal(s, "percAliment");
  info.vrAlim = ini.Decimal(s, "vrAlim");
  info.nrCertObito = ini.Texto(s, "nrCertObito");
  info.nrProcTrab = ini.Texto(s, "nrProcTrab");
  info.indCumprParc = ini.CodigoSeDado(s, "indCumprParc", StrTotpCumprParcialAviso);
  // One observation serves both layouts: the single field of 02_04_01 and the list of 02_04_02.
  info.Observacao = ini.Texto(s, "observacao");
  // Without this test a missing observation would add an empty item to the list.
  if (!info.Observacao.empty())
    info.observacoes.Add().observacao = info.Observacao;
  info.QtdDiasInterm = ini.Inteiro(s, "qtdDiasInterm");
}

} // namespace

// Fills the event from INI text and then builds its XML. Lists are filled with Add and nothing
// here clears them first, so reading a second text into the same event would need that done
// beforehand.
bool TEvtDeslig::LerArqIni(const std::string& AIniString) {
  const TLeitorIniEvento ini(AIniString);
  LerCabecalhoEventoRetif(ini, "evtDeslig", *this, IdeEvento, IdeEmpregador,
                          Owner().TipoEmpregador());
  IdeVinculo.cpfTrab = ini.Texto("ideVinculo", "cpfTrab");
  IdeVinculo.nisTrab = ini.Texto("ideVinculo", "nisTrab");
  IdeVinculo.matricula = ini.Texto("ideVinculo", "matricula");

  TInfoDeslig& info = InfoDeslig;
  LerInfoDeslig(ini, info);
  if (ini.Presente("sucessaoVinc", "cnpjEmpSucessora"))
    info.SucessaoVinc.CnpjEmpSucessora = ini.Texto("sucessaoVinc", "cnpjEmpSucessora");
  if (ini.Presente("transfTit", "cpfSubstituto")) {
    info.transfTit.cpfSubstituto = ini.Texto("transfTit", "cpfSubstituto");
    info.transfTit.dtNascto = ini.Data("transfTit", "dtNascto");
  }
  LerDmDev(ini, info);
  // The group is handed over as a function, so it is reached only if the reader calls it. The
  // explicit return type is needed: without it the lambda would return a copy, and what was read
  // would not reach the event.
  LerProcJudTrabEInfoMV(ini, [&info]() -> TVerbasResc& { return info.VerbasResc(); });
  if (ini.Presente("ProcCS", "nrProcJud"))
    info.VerbasResc().ProcCS.nrProcJud = ini.Texto("ProcCS", "nrProcJud");
  if (ini.Presente("quarentena", "dtFimQuar"))
    info.Quarentena.dtFimQuar = ini.Data("quarentena", "dtFimQuar");
  // The flag is the key that marks a loan section, so it has to be given even for 02_04_02, whose
  // XML has no such field.
  ini.Lista("consigFGTS", 2, "idConsig", [&](const std::string& s, const std::string& id) {
    TConsigFGTSItem& c = info.consigFGTS.Add();
    bool ok = false;
    c.idConsig = StrTotpSimNao(ok, id);
    c.insConsig = ini.Texto(s, "insConsig");
    c.nrContr = ini.Texto(s, "nrContr");
  });
  // Comes last because the XML is built from the fields filled above.
  GerarXML();
  return true;
}
