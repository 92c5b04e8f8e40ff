// S-1010 event: one pay item of the employer's table - its incidences and the proceedings that
// suspend each of them written, and read from INI text.

#include "esocial/core/pcesS1010.h"

#include "esocial/core/pcesLeitorIni.h"
#include "platform/Utf8.h"

// Writes one pay item and reads it from INI text, with InfoRubrica shared by both directions.
// After the description and the four incidence codes come up to four lists of proceedings, one for
// each incidence. Each list is itself an optional group, created by the reader when the first
// matching section turns up and tested by GerarDados before it is written. Social security
// proceedings have their own routines, as they carry more fields; the other three lists share one
// writer and one reader.
const TIdePeriodo* TEvtTabRubrica::NovaValidadeInformada() const {
  return InfoRubrica.novaValidadInst() ? &InfoRubrica.novaValidade() : nullptr;
}

void TEvtTabRubrica::GerarIdentificacao() {
  const TIdeRubrica& ide = InfoRubrica.ideRubrica;
  Grupo("ideRubrica");
  Campo(tcStr, "codRubr", 1, 30, 1, ide.CodRubr);
  // The table identifier may be absent, and then the field is not written at all. When it is
  // present it goes through as a required field of 1 to 8 characters.
  if (!ide.ideTabRubr.empty())
    Campo(tcStr, "ideTabRubr", 1, 8, 1, ide.ideTabRubr);
  GerarValidade(ide.iniValid, ide.fimValid);
  Grupo("/ideRubrica");
}

void TEvtTabRubrica::GerarDados() {
  // Required in inclusion and alteration: asking for it creates it.
  const TDadosRubrica& dados = InfoRubrica.DadosRubrica();
  Grupo("dadosRubrica");
  Campo(tcStr, "dscRubr", 1, 100, 1, dados.dscRubr);
  Campo(tcInt, "natRubr", 1, 4, 1, dados.natRubr);
  Campo(tcStr, "tpRubr", 1, 1, 1, tpTpRubrToStr(dados.tpRubr));
  Campo(tcStr, "codIncCP", 2, 2, 1, tpCodIncCPToStr(dados.codIncCP));
  Campo(tcStr, "codIncIRRF", 2, 2, 1, tpCodIncIRRFToStr(dados.codIncIRRF));
  Campo(tcStr, "codIncFGTS", 2, 2, 1, tpCodIncFGTSToStr(dados.codIncFGTS));
  Campo(tcStr, "codIncSIND", 2, 2, 1, tpCodIncSINDToStr(dados.codIncSIND));
  Campo(tcStr, "observacao", 0, 255, 0, dados.observacao);
  // The list is tested for existence before it is asked for, and the same goes for the three
  // below. Their order here is the order in which they are written.
  if (dados.ideProcessoCPInst())
    GerarIdeProcessoCP(dados.IdeProcessoCP());
  if (dados.ideProcessoIRRFInst())
    GerarProcessos("ideProcessoIRRF", dados.IdeProcessoIRRF());
  if (dados.ideProcessoFGTSInst())
    GerarProcessos("ideProcessoFGTS", dados.IdeProcessoFGTS());
  if (dados.ideProcessoSINDInst())
    GerarProcessos("ideProcessoSIND", dados.IdeProcessoSIND());
  Grupo("/dadosRubrica");
}

void TEvtTabRubrica::GerarIdeProcessoCP(const TIdeProcessoCPCollection& lista) {
  for (const TIdeProcessoCPCollectionItem& proc : lista) {
    Grupo("ideProcessoCP");
    Campo(tcStr, "tpProc", 1, 1, 1, tpTpProcToStr(proc.tpProc));
    Campo(tcStr, "nrProc", 1, 20, 1, proc.nrProc);
    Campo(tcStr, "extDecisao", 1, 1, 1, tpExtDecisaoToStr(proc.ExtDecisao));
    // A suspension code made only of blanks counts as not given: "   " trims to empty and the
    // field is skipped. The trimming serves the test alone; the value is passed on as it was
    // stored.
    if (!platform::Trim(proc.codSusp).empty())
      Campo(tcStr, "codSusp", 1, 14, 1, proc.codSusp);
    Grupo("/ideProcessoCP");
  }
  AlertaLimiteLista(lista.Count(), 99, "ideProcessoCP", "Lista de Processos");
}

// Nome is the group written for each item and also the name used in the limit check, so one
// routine serves income tax, FGTS and union dues.
void TEvtTabRubrica::GerarProcessos(const std::string& Nome, const TProcessoCollection& lista) {
  for (const TProcesso& proc : lista)
    GerarProcesso(Nome, proc);
  // The limit is checked after the items are written, so the 100th proceeding is still in the
  // output.
  AlertaLimiteLista(lista.Count(), 99, Nome, "Lista de Processos: " + Nome);
}

void TEvtTabRubrica::LerIdentificacao(const TLeitorIniEvento& Ini) {
  const std::string s = "ideRubrica";
  TIdeRubrica& ide = InfoRubrica.ideRubrica;
  ide.CodRubr = Ini.Texto(s, "codRubr");
  ide.ideTabRubr = Ini.Texto(s, "ideTabRubr");
  LerValidade(Ini, s, ide.iniValid, ide.fimValid);
}

namespace {

void LerProcessosCP(const TLeitorIniEvento& ini, TDadosRubrica& dados) {
  ini.Lista("ideProcessoCP", 2, "tpProc", [&](const std::string& secao, const std::string& tp) {
    // The list is asked for inside the callback, so it is created only once a section has been
    // found. Asking for it before Lista would leave an empty list marked as present.
    TIdeProcessoCPCollectionItem& proc = dados.IdeProcessoCP().Add();
    bool ok = false;
    // The type is the list's key and reaches the callback as text, so it is converted directly
    // instead of being looked up again.
    proc.tpProc = StrTotpTpProc(ok, tp);
    proc.nrProc = ini.Texto(secao, "nrProc");
    proc.ExtDecisao = ini.Codigo(secao, "extDecisao", "1", StrTotpExtDecisao);
    proc.codSusp = ini.Texto(secao, "codSusp");
  });
}

// The lists of the other incidences; only income tax carries a suspension code.
template <class Lista>
void LerProcessos(const TLeitorIniEvento& ini, const std::string& nome, bool comSuspensao,
                  Lista&& lista) {
  // lista is a function that returns the list, not the list itself: it runs for each section
  // found, and with no section the optional list is never created. When comSuspensao is false, a
  // codSusp in the INI text is ignored.
  ini.Lista(nome, 2, "nrProc", [&](const std::string& secao, const std::string& nr) {
    TProcesso& proc = lista().Add();
    proc.nrProc = nr;
    if (comSuspensao)
      proc.codSusp = ini.Texto(secao, "codSusp");
  });
}

} // namespace

void TEvtTabRubrica::LerDados(const TLeitorIniEvento& Ini) {
  const std::string s = "dadosRubrica";
  // Creates the data group at once, even if the INI text has no dadosRubrica section.
  TDadosRubrica& d = InfoRubrica.DadosRubrica();
  d.dscRubr = Ini.Texto(s, "dscRubr");
  d.natRubr = Ini.Inteiro(s, "natRubr");
  d.tpRubr = Ini.Codigo(s, "tpRubr", "1", StrTotpTpRubr);
  d.codIncCP = Ini.Codigo(s, "codIncCP", "00", StrTotpCodIncCP);
  d.codIncIRRF = Ini.Codigo(s, "codIncIRRF", "00", StrTotpCodIncIRRF);
  d.codIncFGTS = Ini.Codigo(s, "codIncFGTS", "00", StrTotpCodIncFGTS);
  d.codIncSIND = Ini.Codigo(s, "codIncSIND", "00", StrTotpCodIncSIND);
  d.observacao = Ini.Texto(s, "observacao");

  LerProcessosCP(Ini, d);
  // The return type has to be spelled out as a reference. A lambda without it would return a copy,
  // and the proceedings would be added to a temporary and lost.
  LerProcessos(Ini, "ideProcessoIRRF", true,
               [&]() -> TProcessoCollection& { return d.IdeProcessoIRRF(); });
  LerProcessos(Ini, "ideProcessoFGTS", false,
               [&]() -> TProcessoCollection& { return d.IdeProcessoFGTS(); });
  LerProcessos(Ini, "ideProcessoSIND", false,
               [&]() -> TProcessoCollection& { return d.IdeProcessoSIND(); });
}
