// S-2300 event: the start of a worker without bond with the complements of each kind (FGTS,
// union officer, lent worker, end), written and read from INI text.

#include "esocial/events/pcesS2300.h"

#include "esocial/events/pcesLeitorIniTrabalhador.h"

#include <string>

using namespace pcesS2300;

// Writes the worker first and the start of service after it, in schema order.
void TEvtTSVInicio::GerarConteudo() {
  GerarIdeEvento2(IdeEvento);
  GerarIdeEmpregador(IdeEmpregador);
  // The category is kept in infoTSVInicio and not in the worker, so it has to be passed along for
  // GerarTrabalhador to take it into account.
  GerarTrabalhador(Trabalhador, "trabalhador", TEventoTrabalhador::etTSVInicio,
                   infoTSVInicio.codCateg);
  GerarInfoTSVInicio(infoTSVInicio);
}

// Writes the start of service; the closing groups, from the complements to the end date, are
// optional.
void TEvtTSVInicio::GerarInfoTSVInicio(const TinfoTSVInicio& info) {
  Grupo("infoTSVInicio");
  // Without an answer the required field goes out empty and the schema refuses it; neither yes nor
  // no is assumed.
  Campo(tcStr, "cadIni", 1, 1, 1, info.cadIni ? tpSimNaoToStr(*info.cadIni) : std::string());
  Campo(tcStr, "codCateg", 0, 3, 1, std::to_string(info.codCateg));
  Campo(tcDat, "dtInicio", 10, 10, 1, info.dtInicio);
  // The category goes with the activity because whether the activity applies depends on the kind
  // of worker.
  GerarNatAtividade(info.codCateg, info.natAtividade);
  GerarInfoComplementares(info.infoComplementares);
  GerarAfastamento(info.afastamento);
  GerarTermino(info.termino);
  Grupo("/infoTSVInicio");
}

namespace {

// A worker who did not opt for FGTS has no option date, and a union leader's admission date
// at the origin is optional: neither date can decide whether the group was given.
bool TemFgts(const TFGTS& f) {
  // A worker marked as not opting, with date 0, still gets the group; one marked as opting with
  // date 0 does not.
  return f.DtOpcFGTS > 0 || f.OpcFGTS == tpOpcFGTS::ofNaoOptante;
}

bool TemDirSind(const TinfoDirSind& d) {
  // Either value is enough: a category of 101 without a date counts as given.
  return d.categOrig != 0 || d.dtAdmOrig > 0;
}

} // namespace

// Each test here has to agree with the one inside the matching writer below. If they drifted
// apart, the XML could get an empty infoComplementares, or a group that was given would be lost.
void TEvtTSVInicio::GerarInfoComplementares(const TinfoComplementares& c) {
  // Written exactly when one of its groups is.
  const bool algum = TemCargo(c.cargoFuncao) || TemRemuneracao(c.Remuneracao, true) ||
                     TemFgts(c.Fgts) || TemDirSind(c.infoDirSind) ||
                     c.infoTrabCedido.dtAdmCed > 0 || TemEstagio(c.infoEstagiario);
  if (!algum)
    return;
  Grupo("infoComplementares");
  GerarCargoFuncao(c.cargoFuncao);
  // The flag must equal the one passed to TemRemuneracao above, because both have to judge the pay
  // by the same rule. S-2306 passes false in both places.
  GerarRemuneracaoTSV(c.Remuneracao, true);
  GerarFgtsTSV(c.Fgts);
  GerarInfoDirSind(c.infoDirSind);
  GerarInfoTrabCedido(c.infoTrabCedido);
  GerarInfoEstagiario(c.infoEstagiario, true);
  Grupo("/infoComplementares");
}

// Shares TemFgts with the caller, so the outer and inner groups cannot disagree. The date is
// optional because a worker who did not opt has none.
void TEvtTSVInicio::GerarFgtsTSV(const TFGTS& fgts) {
  if (!TemFgts(fgts))
    return;
  Grupo("fgts");
  Campo(tcStr, "opcFGTS", 1, 1, 1, tpOpcFGTSToStr(fgts.OpcFGTS));
  Campo(tcDat, "dtOpcFGTS", 10, 10, 0, fgts.DtOpcFGTS);
  Grupo("/fgts");
}

// The category is the one required field; the CNPJ, date and registration of the origin may be
// missing.
void TEvtTSVInicio::GerarInfoDirSind(const TinfoDirSind& dir) {
  if (!TemDirSind(dir))
    return;
  Grupo("infoDirigenteSindical");
  Campo(tcStr, "categOrig", 1, 3, 1, std::to_string(dir.categOrig));
  Campo(tcStr, "cnpjOrigem", 14, 14, 0, dir.cnpjOrigem);
  Campo(tcDat, "dtAdmOrig", 10, 10, 0, dir.dtAdmOrig);
  Campo(tcStr, "matricOrig", 1, 30, 0, dir.matricOrig);
  Grupo("/infoDirigenteSindical");
}

// The admission date at the lending company decides for the whole group, as it does in
// GerarInfoComplementares; the other fields alone write nothing.
void TEvtTSVInicio::GerarInfoTrabCedido(const TinfoTrabCedido& ced) {
  if (ced.dtAdmCed <= 0)
    return;
  Grupo("infoTrabCedido");
  Campo(tcStr, "categOrig", 1, 3, 1, std::to_string(ced.categOrig));
  Campo(tcStr, "cnpjCednt", 14, 14, 1, ced.cnpjCednt);
  Campo(tcStr, "matricCed", 1, 30, 1, ced.matricCed);
  Campo(tcDat, "dtAdmCed", 10, 10, 1, ced.dtAdmCed);
  Campo(tcStr, "tpRegTrab", 1, 1, 1, tpTpRegTrabToStr(ced.tpRegTrab));
  Campo(tcStr, "tpRegPrev", 1, 1, 1, tpTpRegPrevToStr(ced.tpRegPrev));
  Campo(tcStr, "infOnus", 1, 1, 1, tpInfOnusToStr(ced.infOnus));
  Grupo("/infoTrabCedido");
}

// A date of 0 means the service has no end set, and the group is left out.
void TEvtTSVInicio::GerarTermino(const TTermino& termino) {
  if (termino.dtTerm <= 0)
    return;
  Grupo("termino");
  Campo(tcDat, "dtTerm", 10, 10, 1, termino.dtTerm);
  Grupo("/termino");
}

namespace {

// Reads each kind of worker from its own section, and only when the key that identifies the
// section is present. Groups that are not found keep their initial values, which is what the tests
// before writing rely on.
void LerComplementares(const TLeitorIniEvento& ini, TinfoComplementares& c) {
  LerCargoFuncao(ini, "cargoFuncao", c.cargoFuncao);
  LerRemuneracaoTSV(ini, c.Remuneracao);
  if (ini.Presente("FGTS", "opcFGTS")) {
    c.Fgts.OpcFGTS = ini.Codigo("FGTS", "opcFGTS", "1", StrTotpOpcFGTS);
    c.Fgts.DtOpcFGTS = ini.Data("FGTS", "dtOpcFGTS");
  }
  const std::string d = "infoDirigenteSindical";
  if (ini.Presente(d, "categOrig")) {
    c.infoDirSind.categOrig = ini.Inteiro(d, "categOrig", 1);
    c.infoDirSind.cnpjOrigem = ini.Texto(d, "cnpjOrigem");
    c.infoDirSind.dtAdmOrig = ini.Data(d, "dtAdmOrig");
    c.infoDirSind.matricOrig = ini.Texto(d, "matricOrig");
  }
  const std::string t = "infoTrabCedido";
  // The category marks the section as present for reading, while writing looks at dtAdmCed; a lent
  // worker needs both to appear in the XML.
  if (ini.Presente(t, "categOrig")) {
    TinfoTrabCedido& ced = c.infoTrabCedido;
    ced.categOrig = ini.Inteiro(t, "categOrig", 1);
    ced.cnpjCednt = ini.Texto(t, "cnpjCednt");
    ced.matricCed = ini.Texto(t, "matricCed");
    ced.dtAdmCed = ini.Data(t, "dtAdmCed");
    ced.tpRegTrab = ini.Codigo(t, "tpRegTrab", "1", StrTotpTpRegTrab);
    ced.tpRegPrev = ini.Codigo(t, "tpRegPrev", "1", StrTotpTpRegPrev);
    ced.infOnus = ini.Codigo(t, "infOnus", "1", StrTotpInfOnus);
  }
  LerInfoEstagiario(ini, c.infoEstagiario);
}

} // namespace

// Reads the header, the worker's personal data and the start of service, then builds the XML from
// them. The order of the reads follows that of the XML, but only GerarXML has to stay last.
bool TEvtTSVInicio::LerArqIni(const std::string& AIniString) {
  const TLeitorIniEvento ini(AIniString);
  LerCabecalhoEventoRetif(ini, "evtTSVInicio", *this, IdeEvento, IdeEmpregador,
                          Owner().TipoEmpregador());
  Trabalhador.CpfTrab = ini.Texto("trabalhador", "cpfTrab");
  LerDadosPessoais(ini, "trabalhador", Trabalhador);
  LerNascimento(ini, Trabalhador.Nascimento);
  LerDadosTrabalhador(ini, Trabalhador);

  TinfoTSVInicio& info = infoTSVInicio;
  const std::string s = "infoTSVInicio";
  // Read as an optional, unlike natAtividade below, which is given a fallback code: a missing
  // cadIni must stay visible as missing.
  info.cadIni = ini.CodigoSeDado(s, "cadIni", StrTotpSimNao);
  info.codCateg = ini.Inteiro(s, "codCateg");
  info.dtInicio = ini.Data(s, "dtInicio");
  info.natAtividade = ini.Codigo(s, "natAtividade", "1", StrTotpNatAtividade);
  LerComplementares(ini, info.infoComplementares);
  // Leave is read only when its start date is given, so the fallback reason "00" is not set on a
  // worker without leave.
  if (ini.Presente("afastamento", "dtIniAfast")) {
    info.afastamento.DtIniAfast = ini.Data("afastamento", "dtIniAfast");
    info.afastamento.codMotAfast =
        ini.Codigo("afastamento", "codMotAfast", "00", StrTotpMotivosAfastamento);
  }
  if (ini.Presente("termino", "dtTerm"))
    info.termino.dtTerm = ini.Data("termino", "dtTerm");
  GerarXML();
  return true;
}
