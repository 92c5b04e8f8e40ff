// S-2400 event: a beneficiary of the own pension regime and the start, change or end of the
// benefit, written and read from INI text.

#include "esocial/events/pcesS2400.h"

#include "esocial/events/pcesLeitorIniTrabalhador.h"

#include <string>

// Moves an S-2400 event between INI text, its fields and XML. LerArqIni fills the public fields
// and ends with GerarXML; GerarConteudo turns those fields into XML through one method per group,
// each opening and closing its own tag. The fields are the shared state, so they must be complete
// before the XML is built. An optional group comes into being when its accessor is called on a
// writable object, which is why reading and writing both test for presence first.
void TEvtCdBenPrRP::GerarConteudo() {
  GerarIdeEvento2(IdeEvento);
  GerarIdeEmpregador(IdeEmpregador);
  GerarIdeBenef(ideBenef);
  GerarInfoBeneficio(infoBeneficio);
}

void TEvtCdBenPrRP::GerarIdeBenef(const TIdeBenef& ide) {
  Grupo("ideBenef");
  Campo(tcStr, "cpfBenef", 11, 11, 1, ide.cpfBenef);
  Campo(tcStr, "nmBenefic", 0, 70, 1, ide.nmBenefic);
  GerarDadosBenef(ide.dadosBenef);
  Grupo("/ideBenef");
}

void TEvtCdBenPrRP::GerarDadosBenef(const TDadosBenef& dados) {
  Grupo("dadosBenef");
  GerarNascimento(dados.dadosNasc, "dadosNasc");
  // The flag is true as soon as a country of residence is filled in the Exterior part, and so
  // marks the address as one abroad.
  GerarEndereco(dados.endereco, !dados.endereco.Exterior.PaisResid.empty());
  Grupo("/dadosBenef");
}

void TEvtCdBenPrRP::GerarInfoBeneficio(const TInfoBeneficio& info) {
  Grupo("infoBeneficio");
  Campo(tcStr, "tpPlanRP", 1, 1, 1, tpPlanRPToStr(info.tpPlanRP));
  // The three groups are tested separately, so an event holding both a start and an end writes
  // both, in this fixed order.
  if (info.iniBeneficioInst())
    GerarBeneficio(info.iniBeneficio(), "iniBeneficio");
  if (info.altBeneficioInst())
    GerarBeneficio(info.altBeneficio(), "altBeneficio");
  if (info.fimBeneficioInst())
    GerarFimBeneficio(info.fimBeneficio());
  Grupo("/infoBeneficio");
}

// GroupName supplies both the opening and the closing tag, so one body serves iniBeneficio and
// altBeneficio.
void TEvtCdBenPrRP::GerarBeneficio(const TBeneficio& ben, const std::string& GroupName) {
  Grupo(GroupName);
  Campo(tcInt, "tpBenef", 1, 2, 1, ben.tpBenef);
  Campo(tcStr, "nrBenefic", 1, 20, 1, ben.nrBenefic);
  Campo(tcDat, "dtIniBenef", 10, 10, 1, ben.dtIniBenef);
  Campo(tcDe2, "vrBenef", 1, 14, 1, ben.vrBenef);
  if (ben.infoPenMorteInst())
    GerarInfoPenMorte(ben.infoPenMorte());
  Grupo("/" + GroupName);
}

void TEvtCdBenPrRP::GerarFimBeneficio(const TFimBeneficio& fim) {
  Grupo("fimBeneficio");
  Campo(tcInt, "tpBenef", 1, 2, 1, fim.tpBenef);
  Campo(tcStr, "nrBenefic", 1, 20, 1, fim.nrBenefic);
  Campo(tcDat, "dtFimBenef", 10, 10, 1, fim.dtFimBenef);
  Campo(tcInt, "mtvFim", 1, 2, 1, fim.mtvFim);
  Grupo("/fimBeneficio");
}

void TEvtCdBenPrRP::GerarInfoPenMorte(const TInfoPenMorte& pen) {
  Grupo("infoPenMorte");
  Campo(tcStr, "idQuota", 1, 30, 1, pen.idQuota);
  Campo(tcStr, "cpfInst", 11, 11, 1, pen.cpfInst);
  Grupo("/infoPenMorte");
}

namespace {

// The start and the change share their keys; the one infoPenMorte section serves both.
void LerBeneficio(const TLeitorIniEvento& ini, const std::string& s, TBeneficio& ben) {
  ben.tpBenef = ini.Inteiro(s, "tpBenef");
  ben.nrBenefic = ini.Texto(s, "nrBenefic");
  ben.dtIniBenef = ini.Data(s, "dtIniBenef");
  ben.vrBenef = ini.Decimal(s, "vrBenef");
  // idQuota alone decides: a section with only cpfInst is ignored. When the INI gives both a start
  // and a change, each gets its own copy of these values.
  if (ini.Presente("infoPenMorte", "idQuota")) {
    ben.infoPenMorte().idQuota = ini.Texto("infoPenMorte", "idQuota");
    ben.infoPenMorte().cpfInst = ini.Texto("infoPenMorte", "cpfInst");
  }
}

} // namespace

bool TEvtCdBenPrRP::LerArqIni(const std::string& AIniString) {
  const TLeitorIniEvento ini(AIniString);
  LerCabecalhoEventoRetif(ini, "evtCdBenPrRP", *this, IdeEvento, IdeEmpregador,
                          Owner().TipoEmpregador());
  ideBenef.cpfBenef = ini.Texto("ideBenef", "cpfBenef");
  ideBenef.nmBenefic = ini.Texto("ideBenef", "nmBenefic");
  LerNascimento(ini, ideBenef.dadosBenef.dadosNasc, "dadosNasc");
  LerEndereco(ini, ideBenef.dadosBenef.endereco);

  infoBeneficio.tpPlanRP = ini.Codigo("infoBeneficio", "tpPlanRP", "1", StrTotpPlanRP);
  // The presence test must come before infoBeneficio.iniBeneficio(), because that call creates the
  // group and GerarInfoBeneficio would then write it.
  if (ini.Presente("iniBeneficio", "tpBenef"))
    LerBeneficio(ini, "iniBeneficio", infoBeneficio.iniBeneficio());
  if (ini.Presente("altBeneficio", "tpBenef"))
    LerBeneficio(ini, "altBeneficio", infoBeneficio.altBeneficio());
  if (ini.Presente("fimBeneficio", "tpBenef")) {
    TFimBeneficio& fim = infoBeneficio.fimBeneficio();
    fim.tpBenef = ini.Inteiro("fimBeneficio", "tpBenef");
    fim.nrBenefic = ini.Texto("fimBeneficio", "nrBenefic");
    fim.dtFimBenef = ini.Data("fimBeneficio", "dtFimBenef");
    fim.mtvFim = ini.Inteiro("fimBeneficio", "mtvFim");
  }
  // Runs last, since it writes what the lines above have stored; true means only that the end was
  // reached.
  GerarXML();
  return true;
}
