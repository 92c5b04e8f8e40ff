// S-1070 event: one proceeding of the employer - its judicial data and the suspension decisions
// written, and read from INI text.

#include "esocial/core/pcesS1070.h"

#include "esocial/core/pcesLeitorIni.h"

// Reads one proceeding from INI text and writes its identification, its data, and the optional
// judicial data and suspension decisions. The kind of proceeding stored in the identification also
// steers the data group, so tpProc must be set before GerarDados runs. The readers create an
// optional part only when the INI has something for it, and the writers test the Inst queries, so
// absent parts leave no group behind.
const TIdePeriodo* TEvtTabProcesso::NovaValidadeInformada() const {
  return InfoProcesso.novaValidadeInst() ? &InfoProcesso.novaValidade() : nullptr;
}

// A proceeding is identified by kind and number together, while GerarIdeCodigo, used by the other
// tables, takes a single code; the group is therefore built by hand. GerarValidade has to come
// before the closing tag so that the dates fall inside ideProcesso.
void TEvtTabProcesso::GerarIdentificacao() {
  const TIdeProcesso& ide = InfoProcesso.ideProcesso;
  Grupo("ideProcesso");
  Campo(tcStr, "tpProc", 1, 1, 1, tpTpProcToStr(ide.tpProc));
  CampoNrProcJud("nrProc", ide.nrProc);
  GerarValidade(ide.iniValid, ide.fimValid);
  Grupo("/ideProcesso");
}

void TEvtTabProcesso::GerarDados() {
  // Required in inclusion and alteration: asking for it creates it.
  const TDadosProc& dados = InfoProcesso.dadosProc();
  Grupo("dadosProc");
  // Who filed it matters only for a judicial proceeding.
  if (InfoProcesso.ideProcesso.tpProc == tpTpProc::tpJudicial)
    Campo(tcInt, "indAutoria", 1, 1, 1, tpindAutoriaToStr(dados.indAutoria));
  Campo(tcInt, "indMatProc", 1, 2, 1, tpIndMatProcToStr(dados.indMatProc));
  if (VersaoDF() == TVersaoeSocial::ve02_04_02)
    Campo(tcStr, "observacao", 1, 255, 0, dados.observacao);
  // dados is const, so its optional parts cannot be created from here; each is tested before it is
  // read.
  if (dados.dadosProcJudInst())
    GerarDadosProcJud(dados.DadosProcJud());
  if (dados.infoSuspInst())
    GerarInfoSusp(dados.infoSusp());
  Grupo("/dadosProc");
}

void TEvtTabProcesso::GerarDadosProcJud(const TDadosProcJud& jud) {
  Grupo("dadosProcJud");
  Campo(tcStr, "ufVara", 2, 2, 1, jud.UfVara);
  // The number becomes text without padding: 3550308 fills the seven characters, while the initial
  // 0 gives only "0".
  Campo(tcStr, "codMunic", 7, 7, 1, std::to_string(jud.codMunic));
  Campo(tcStr, "idVara", 1, 4, 1, jud.idVara);
  Grupo("/dadosProcJud");
}

// One infoSusp group is written per decision, without a wrapper; the count is compared with 99
// only after all of them are out.
void TEvtTabProcesso::GerarInfoSusp(const TInfoSuspCollection& lista) {
  for (const TInfoSuspCollectionItem& susp : lista) {
    Grupo("infoSusp");
    Campo(tcStr, "codSusp", 1, 14, 1, susp.codSusp);
    Campo(tcStr, "indSusp", 2, 2, 1, tpIndSuspToStr(susp.indSusp));
    Campo(tcDat, "dtDecisao", 10, 10, 1, susp.dtDecisao);
    Campo(tcStr, "indDeposito", 1, 1, 1, tpSimNaoToStr(susp.indDeposito));
    Grupo("/infoSusp");
  }
  AlertaLimiteLista(lista.Count(), 99, "infoSusp", "Lista de Informações de Suspensão");
}

void TEvtTabProcesso::LerIdentificacao(const TLeitorIniEvento& Ini) {
  const std::string s = "ideProcesso";
  TIdeProcesso& ide = InfoProcesso.ideProcesso;
  ide.tpProc = Ini.Codigo(s, "tpProc", "1", StrTotpTpProc);
  ide.nrProc = Ini.Texto(s, "nrProc");
  LerValidade(Ini, s, ide.iniValid, ide.fimValid);
}

namespace {

void LerDadosProcJud(const TLeitorIniEvento& ini, TDadosProc& dados) {
  const std::string s = "dadosProcJud";
  // UfVara acts as the marker for the whole section: without it the function returns before
  // DadosProcJud() is called, so the group is not created and codMunic and idVara are ignored.
  if (!ini.Presente(s, "UfVara"))
    return;
  TDadosProcJud& jud = dados.DadosProcJud();
  jud.UfVara = ini.Texto(s, "UfVara");
  jud.codMunic = ini.Inteiro(s, "codMunic");
  jud.idVara = ini.Texto(s, "idVara");
}

void LerInfoSusp(const TLeitorIniEvento& ini, TDadosProc& dados) {
  ini.Lista("infoSusp", 2, "codSusp", [&](const std::string& secao, const std::string& cod) {
    // infoSusp() is called inside the callback, so the collection comes into being with the first
    // decision and an INI without any leaves infoSuspInst() unchanged.
    TInfoSuspCollectionItem& susp = dados.infoSusp().Add();
    susp.codSusp = cod;
    susp.indSusp = ini.Codigo(secao, "indSusp", "01", StrTotpIndSusp);
    susp.dtDecisao = ini.Data(secao, "dtDecisao");
    susp.indDeposito = ini.Codigo(secao, "indDeposito", "S", StrTotpSimNao);
  });
}

} // namespace

void TEvtTabProcesso::LerDados(const TLeitorIniEvento& Ini) {
  const std::string s = "dadosProc";
  TDadosProc& d = InfoProcesso.dadosProc();
  d.indAutoria = Ini.Codigo(s, "indAutoria", "1", StrTotpindAutoria);
  d.indMatProc = Ini.Codigo(s, "indMatProc", "1", StrTotpIndMatProc);
  // The remark that layout 02_04_02 writes.
  d.observacao = Ini.Texto(s, "observacao");
  LerDadosProcJud(Ini, d);
  LerInfoSusp(Ini, d);
}
