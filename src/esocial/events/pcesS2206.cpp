// S-2206 event: a change of an employment contract - its own regime and contract groups written,
// and read from INI text.

#include "esocial/events/pcesS2206.h"

#include "esocial/events/pcesLeitorIniTrabalhador.h"

#include <string>

// Writes a contract change and reads it back from INI text into the same members. The regime and
// contract groups are produced by methods of this class, while the shared writers supply the
// identification and the part of the bond this event needs. LerArqIni fills AltContratual and then
// calls GerarXML. Reader and writer share conventions for what is not given, such as an empty
// justification or a base month of 0, so a change to one side has to be matched in the other.
void TEvtAltContratual::GerarConteudo() {
  GerarIdeEvento2(IdeEvento);
  GerarIdeEmpregador(IdeEmpregador);
  GerarIdeVinculo(IdeVinculo);
  GerarAltContratual(AltContratual);
}

void TEvtAltContratual::GerarAltContratual(const TAltContratual& alt) {
  Grupo("altContratual");
  Campo(tcDat, "dtAlteracao", 10, 10, 1, alt.dtALteracao);
  Campo(tcDat, "dtEf", 10, 10, 0, alt.dtEf);
  Campo(tcStr, "dscAlt", 1, 150, 0, alt.dscAlt);
  GerarVinculo(alt.Vinculo, TEventoVinculo::evAltContratual);

  // One regime or the other: the union's CNPJ marks a CLT contract.
  Grupo("infoRegimeTrab");
  // The choice rests on this one field: with "" the statutory group is written, whatever the other
  // CLT members hold. Exactly one of the two groups goes out.
  if (!alt.infoRegimeTrab.InfoCeletista.cnpjSindCategProf.empty())
    GerarInfoCeletista(alt.infoRegimeTrab.InfoCeletista);
  else
    GerarInfoEstatutario(alt.infoRegimeTrab.InfoEstatutario);
  Grupo("/infoRegimeTrab");

  // The regime travels along because GerarCamposContrato takes it together with the contract's
  // fields.
  GerarInfoContrato(alt.infoContrato, alt.infoRegimeTrab);
  Grupo("/altContratual");
}

void TEvtAltContratual::GerarInfoCeletista(const TInfoCeletista& clt) {
  Grupo("infoCeletista");
  Campo(tcStr, "tpRegJor", 1, 1, 1, tpTpRegJorToStr(clt.TpRegJor));
  Campo(tcStr, "natAtividade", 1, 1, 1, tpNatAtividadeToStr(clt.NatAtividade));
  // 0 means no base month and writes nothing; 5 goes out as "5", without a leading zero.
  if (clt.dtBase > 0)
    Campo(tcStr, "dtBase", 1, 2, 0, std::to_string(clt.dtBase));
  Campo(tcStr, "cnpjSindCategProf", 14, 14, 1, clt.cnpjSindCategProf);
  GerarTrabTemp(clt.TrabTemporario);
  GerarAprend(clt.aprend);
  Grupo("/infoCeletista");
}

// The extension's justification is the group's only content, so an empty one drops the whole group
// instead of leaving an empty trabTemp.
void TEvtAltContratual::GerarTrabTemp(const TTrabTemporario& temp) {
  if (temp.justProrr.empty())
    return;
  Grupo("trabTemp");
  Campo(tcStr, "justProrr", 1, 999, 1, temp.justProrr);
  Grupo("/trabTemp");
}

void TEvtAltContratual::GerarInfoEstatutario(const TInfoEstatutario& est) {
  Grupo("infoEstatutario");
  // tpPlanRP is tested before it is dereferenced, since reading an empty optional is undefined
  // behaviour; a missing plan is passed on as empty text.
  Campo(tcInt, "tpPlanRP", 1, 1, 1, est.tpPlanRP ? tpPlanRPToStr(*est.tpPlanRP) : std::string());
  Grupo("/infoEstatutario");
}

void TEvtAltContratual::GerarInfoContrato(const TInfoContratoS2206& contrato,
                                          const TInfoRegimeTrab& regime) {
  Grupo("infoContrato");
  GerarCamposContrato(contrato, TEventoVinculo::evAltContratual, regime);
  // Asks whether the group exists before reaching for it, so a contract without public-service
  // data gets no servPubl element.
  if (contrato.servPublInst())
    GerarServPubl(contrato.servPubl());
  Grupo("/infoContrato");
}

void TEvtAltContratual::GerarServPubl(const TServPubl& serv) {
  Grupo("servPubl");
  Campo(tcInt, "mtvAlter", 1, 1, 1, tpMtvAltToStr(serv.mtvAlter));
  Grupo("/servPubl");
}

namespace {

// Without tpRegJor the reader stops at once, so the extension and the apprentice data are skipped
// too. In the admission those groups are read independently of the CLT fields.
void LerInfoCeletista(const TLeitorIniEvento& ini, TInfoCeletista& clt) {
  const std::string s = "infoCeletista";
  if (!ini.Presente(s, "tpRegJor"))
    return;
  clt.TpRegJor = ini.Codigo(s, "tpRegJor", "1", StrTotpTpRegJor);
  clt.NatAtividade = ini.Codigo(s, "natAtividade", "1", StrTotpNatAtividade);
  clt.dtBase = ini.Inteiro(s, "dtBase");
  clt.cnpjSindCategProf = ini.Texto(s, "cnpjSindCategProf");
  // The layout names the key justProrr; older files name it justContr.
  std::string just = ini.Texto("trabTemp", "justProrr");
  // The older key is consulted only when justProrr gave nothing; if a file has both, justProrr
  // wins.
  if (just.empty())
    just = ini.Texto("trabTemp", "justContr");
  if (!just.empty())
    clt.TrabTemporario.justProrr = just;
  if (ini.Presente("aprend", "tpInsc")) {
    clt.aprend.TpInsc = ini.Codigo("aprend", "tpInsc", "1", StrTotpTpInsc);
    clt.aprend.NrInsc = ini.Texto("aprend", "nrInsc");
  }
}

} // namespace

bool TEvtAltContratual::LerArqIni(const std::string& AIniString) {
  const TLeitorIniEvento ini(AIniString);
  LerCabecalhoEventoRetif(ini, "evtAltContratual", *this, IdeEvento, IdeEmpregador,
                          Owner().TipoEmpregador());
  IdeVinculo.cpfTrab = ini.Texto("ideVinculo", "cpfTrab");
  IdeVinculo.nisTrab = ini.Texto("ideVinculo", "nisTrab");
  IdeVinculo.matricula = ini.Texto("ideVinculo", "matricula");

  TAltContratual& alt = AltContratual;
  alt.dtALteracao = ini.Data("altContratual", "dtAlteracao");
  alt.dtEf = ini.Data("altContratual", "dtEf");
  alt.dscAlt = ini.Texto("altContratual", "dscAlt");
  // The social-security regime is the only member of the bond read here.
  alt.Vinculo.TpRegPrev = ini.Codigo("vinculo", "tpRegPrev", "1", StrTotpTpRegPrev);
  LerInfoCeletista(ini, alt.infoRegimeTrab.InfoCeletista);
  if (ini.Presente("infoEstatutario", "tpPlanRP"))
    alt.infoRegimeTrab.InfoEstatutario.tpPlanRP =
        ini.Codigo("infoEstatutario", "tpPlanRP", "1", StrTotpPlanRP);

  // TInfoContratoS2206 derives from TInfoContrato, so the shared reader can fill the common
  // fields; servPubl is this event's addition and is read separately below.
  LerInfoContrato(ini, alt.infoContrato, {"qtdHrsSem", false});
  if (ini.Presente("servPubl", "mtvAlter"))
    alt.infoContrato.servPubl().mtvAlter = ini.Codigo("servPubl", "mtvAlter", "1", StrTotpMtvAlt);
  GerarXML();
  return true;
}
