// S-2399 event: the end of the service of a worker without bond with its final pay, written and
// read from INI text.

#include "esocial/events/pcesS2399.h"

#include "esocial/events/pcesLeitorIniPeriodicos.h"
#include "esocial/events/pcesTrabSemVinculo.h"

#include <string>

using namespace pcesS2399;

// Identifies the event, the employer and the worker before the end of service, the order the
// schema asks for.
void TEvtTSVTermino::GerarConteudo() {
  GerarIdeEvento2(IdeEvento);
  GerarIdeEmpregador(IdeEmpregador);
  GerarIdeTrabSemVinculo(IdeTrabSemVInc);
  GerarInfoTSVTermino(InfoTSVTermino);
}

// Final pay and quarantine are optional, so an end of service may consist of its date and reason
// alone.
void TEvtTSVTermino::GerarInfoTSVTermino(const TInfoTSVTermino& info) {
  Grupo("infoTSVTermino");
  Campo(tcDat, "dtTerm", 10, 10, 1, info.dtTerm);
  Campo(tcStr, "mtvDesligTSV", 1, 2, 0, info.mtvDesligTSV);
  const TVerbasRescS2399& verbas = info.verbasResc;
  // The list of lawsuits is an optional group: its existence is asked first, and an existing but
  // empty list counts as none.
  const bool comProcessos = verbas.procJudTrabInst() && !verbas.procJudTrab().empty();
  // Unlike in S-2299, verbasResc is a plain member that is always there, so its content has to
  // decide. Without this test a worker with no final pay would get an empty group.
  if (!verbas.dmDev.empty() || comProcessos)
    GerarVerbasResc(verbas);
  GerarQuarentena(info.quarentena);
  Grupo("/infoTSVTermino");
}

// Writes the statements before the lawsuits, as S-2299 does, through the same helpers of the base
// class.
void TEvtTSVTermino::GerarVerbasResc(const TVerbasRescS2399& verbas) {
  Grupo("verbasResc");
  GerarListaDmDev(verbas.dmDev, [this](const TDmDevCollectionItem& d) { GerarDmDev(d); });
  GerarProcJudTrabEInfoMV(verbas);
  Grupo("/verbasResc");
}

// The establishments sit directly in the statement, with no split between the current and earlier
// periods.
void TEvtTSVTermino::GerarDmDev(const TDmDevCollectionItem& dmDev) {
  Grupo("dmDev");
  Campo(tcStr, "ideDmDev", 1, 30, 1, dmDev.ideDmDev);
  GerarIdeEstabLot(dmDev.ideEstabLot);
  Grupo("/dmDev");
}

namespace {

// Operators, plans, harmful agents and Simples indicators are numbered under each rubric but
// belong to the establishment: the operators add up, the indicators keep the last one given.
void LerEstabelecimentos(const TLeitorIniEvento& ini, const std::string& dd,
                         TDmDevCollectionItem& dm) {
  // The second establishment of statement 01 is ideEstabLot0102, and its suffix "0102" leads to
  // the rubrics. Here nrInsc marks a section as present, where S-2299 uses tpInsc.
  ini.Lista("ideEstabLot" + dd, 2, "nrInsc", [&](const std::string& e, const std::string&) {
    TideEstabLotItem& estab = dm.ideEstabLot.Add();
    LerEstabLot(ini, e, estab);
    const std::string ddee = Posicao(e, 4);
    LerDetVerbas(ini, ddee, estab.detVerbas);
    // Must follow LerDetVerbas, since the number of rubrics just read sets how many suffixes are
    // tried. It counts from 1 because the sections do; with no rubrics the loop does not run.
    for (std::size_t i = 1; i <= estab.detVerbas.Count(); ++i) {
      // Three digits are added for the rubric: the third one under "0102" gives "0102003".
      const std::string ddeevvv = ddee + TLeitorIniEvento::Numero(static_cast<int>(i), 3);
      LerDetOper(ini, ddeevvv, "cpfDep", estab);
      LerAgNocivoESimples(ini, ddeevvv, estab);
    }
  });
}

} // namespace

// Reads the whole event and then builds its XML. Statements are added to the list without clearing
// it here, so the event is expected to start empty.
bool TEvtTSVTermino::LerArqIni(const std::string& AIniString) {
  const TLeitorIniEvento ini(AIniString);
  LerCabecalhoEventoRetif(ini, "evtTSVTermino", *this, IdeEvento, IdeEmpregador,
                          Owner().TipoEmpregador());
  LerIdeTrabSemVinculo(ini, IdeTrabSemVInc);

  TInfoTSVTermino& info = InfoTSVTermino;
  info.dtTerm = ini.Data("infoTSVTermino", "dtTerm");
  info.mtvDesligTSV = ini.Texto("infoTSVTermino", "mtvDesligTSV");
  ini.Lista("dmDev", 2, "ideDmDev", [&](const std::string& s, const std::string& ide) {
    TDmDevCollectionItem& dm = info.verbasResc.dmDev.Add();
    dm.ideDmDev = ide;
    LerEstabelecimentos(ini, Posicao(s, 2), dm);
  });
  // The explicit reference type makes the lawsuits land in this event; a deduced type would return
  // a copy.
  LerProcJudTrabEInfoMV(ini, [&info]() -> TVerbasResc& { return info.verbasResc; });
  if (ini.Presente("quarentena", "dtFimQuar"))
    info.quarentena.dtFimQuar = ini.Data("quarentena", "dtFimQuar");
  GerarXML();
  return true;
}
