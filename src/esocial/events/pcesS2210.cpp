// S-2210 event: the work accident report - registrar, accident, body parts, agents, certificate
// and the original report written, and read from INI text.

#include "esocial/events/pcesS2210.h"

#include "esocial/events/pcesLeitorIniTrabalhador.h"

#include <string>

namespace {

// Optional codes kept as integers go out as their decimal text; 0 is no code, not "0".
std::string CodigoOpcional(int valor) {
  // Only 0 is special: a codMunic of 0 gives empty text, while 12 gives "12", with no padding.
  return valor == 0 ? std::string() : std::to_string(valor);
}

} // namespace

// The order of the calls is the order of the groups in the XML. The registrar comes before the
// employer here, unlike in the other events, where the employer directly follows the event's
// identification.
void TEvtCAT::GerarConteudo() {
  GerarIdeEvento2(IdeEvento);
  GerarIdeRegistrador(IdeRegistrador);
  GerarIdeEmpregador(IdeEmpregador);
  GerarIdeTrabalhador2(IdeTrabalhador);
  GerarCAT(Cat);
}

// Both codes are plain enums without an empty state, so each is always passed as text; only the
// number can be left blank.
void TEvtCAT::GerarIdeRegistrador(const TIdeRegistrador& reg) {
  Grupo("ideRegistrador");
  Campo(tcStr, "tpRegistrador", 1, 2, 1, tpTpRegistradorToStr(reg.tpRegistrador));
  Campo(tcStr, "tpInsc", 1, 1, 1, tpTpInscToStr(reg.tpInsc));
  Campo(tcStr, "nrInsc", 1, 15, 0, reg.nrInsc);
  Grupo("/ideRegistrador");
}

// Writes the accident's own fields first and then the nested groups. Place, body parts and agents
// are handed to their writers unconditionally, whereas the certificate and the original report
// depend on their dates.
void TEvtCAT::GerarCAT(const TCat& cat) {
  Grupo("cat");
  Campo(tcDat, "dtAcid", 10, 10, 1, cat.dtAcid);
  Campo(tcStr, "tpAcid", 1, 6, 1, cat.TpAcid);
  Campo(tcStr, "hrAcid", 4, 4, 1, cat.hrAcid);
  Campo(tcStr, "hrsTrabAntesAcid", 4, 4, 1, cat.hrsTrabAntesAcid);
  // An empty optional becomes empty text instead of some default code, so a report type that was
  // not given is never replaced by an invented one. The same pattern serves iniciatCAT below.
  Campo(tcStr, "tpCat", 1, 1, 1, cat.tpCat ? tpTpCatToStr(*cat.tpCat) : std::string());
  Campo(tcStr, "indCatObito", 1, 1, 1, SimNaoDado(cat.indCatObito));
  Campo(tcDat, "dtObito", 10, 10, 0, cat.dtOBito);
  Campo(tcStr, "indComunPolicia", 1, 1, 1, SimNaoDado(cat.indComunPolicia));
  Campo(tcStr, "codSitGeradora", 1, 9, 0, CodigoOpcional(cat.codSitGeradora));
  Campo(tcStr, "iniciatCAT", 1, 1, 1,
        cat.iniciatCAT ? tpIniciatCATToStr(*cat.iniciatCAT) : std::string());
  Campo(tcStr, "observacao", 1, 255, 0, cat.observacao);
  GerarLocalAcidente(cat.LocalAcidente);
  GerarParteAtingida(cat.ParteAtingida);
  GerarAgenteCausador(cat.AgenteCausador);
  // The attendance date decides whether there is a certificate at all. DateOf drops the time of
  // day, so a value of 0.5, noon with no date, counts as 0 and writes nothing, while 45000.5
  // counts as 45000 and writes the group.
  if (platform::DateOf(cat.Atestado.dtAtendimento) > 0)
    GerarAtestado(cat.Atestado);
  // Here too the date decides: a number in nrCatOrig without dtCatOrig does not bring the group
  // out.
  if (platform::DateOf(cat.CatOrigem.dtCatOrig) > 0)
    GerarCatOrigem(cat.CatOrigem);
  Grupo("/cat");
}

void TEvtCAT::GerarLocalAcidente(const TLocalAcidente& local) {
  Grupo("localAcidente");
  Campo(tcStr, "tpLocal", 1, 1, 1, local.tpLocal ? tpTpLocalToStr(*local.tpLocal) : std::string());
  Campo(tcStr, "dscLocal", 1, 80, 0, local.dscLocal);
  Campo(tcStr, "dscLograd", 1, 80, 0, local.dscLograd);
  Campo(tcStr, "nrLograd", 1, 10, 0, local.nrLograd);
  // The municipality is kept as an integer, so "not given" is 0 and has to become empty text
  // before it is passed as a seven-character field.
  Campo(tcStr, "codMunic", 7, 7, 0, CodigoOpcional(local.codMunic));
  Campo(tcStr, "uf", 2, 2, 0, local.uf ? tpufToStr(*local.uf) : std::string());
  Campo(tcStr, "cnpjLocalAcid", 14, 14, 0, local.cnpjLocalAcid);
  Campo(tcStr, "pais", 1, 3, 0, local.pais);
  Campo(tcStr, "codPostal", 1, 12, 0, local.codPostal);
  Grupo("/localAcidente");
}

// Each item becomes its own parteAtingida element; the lambda opens and closes the group, so the
// two Grupo calls must stay paired within it.
void TEvtCAT::GerarParteAtingida(const TParteAtingidaColecao& lista) {
  GerarLista(lista, 99, "parteAtingida", "Lista de Partes Atingidas",
             [&](const TParteAtingidaItem& parte) {
               Grupo("parteAtingida");
               // Converted directly and not through CodigoOpcional: an item in the list is written
               // with its code even if that is 0.
               Campo(tcStr, "codParteAting", 1, 9, 1, std::to_string(parte.codParteAting));
               Campo(tcStr, "lateralidade", 1, 1, 1,
                     parte.lateralidade ? tpLateralidadeToStr(*parte.lateralidade) : std::string());
               Grupo("/parteAtingida");
             });
}

void TEvtCAT::GerarAgenteCausador(const TAgenteCausadorColecao& lista) {
  GerarLista(lista, 99, "agenteCausador", "Lista de Agentes Causadores",
             [&](const TAgenteCausadorItem& agente) {
               Grupo("agenteCausador");
               Campo(tcStr, "codAgntCausador", 1, 9, 1, std::to_string(agente.codAgntCausador));
               Grupo("/agenteCausador");
             });
}

// Relies on GerarCAT having checked the attendance date, and so writes the group without a test of
// its own.
void TEvtCAT::GerarAtestado(const TAtestado& at) {
  Grupo("atestado");
  Campo(tcStr, "codCNES", 1, 7, 0, at.codCNES);
  Campo(tcDat, "dtAtendimento", 10, 10, 1, at.dtAtendimento);
  Campo(tcStr, "hrAtendimento", 4, 4, 1, at.hrAtendimento);
  Campo(tcStr, "indInternacao", 1, 1, 1, SimNaoDado(at.indInternacao));
  // A duration of 0 is written as "0" and is not treated as missing, unlike dscLesao below, which
  // is a numeric code despite its name and turns 0 into empty text.
  Campo(tcStr, "durTrat", 1, 4, 1, std::to_string(at.durTrat));
  Campo(tcStr, "indAfast", 1, 1, 1, SimNaoDado(at.indAfast));
  Campo(tcStr, "dscLesao", 1, 9, 0, CodigoOpcional(at.dscLesao));
  Campo(tcStr, "dscCompLesao", 1, 200, 0, at.dscCompLesao);
  Campo(tcStr, "diagProvavel", 1, 100, 0, at.diagProvavel);
  Campo(tcStr, "codCID", 1, 4, 1, at.codCID);
  Campo(tcStr, "observacao", 1, 255, 0, at.observacao);
  GerarEmitente(at.Emitente);
  Grupo("/atestado");
}

void TEvtCAT::GerarCatOrigem(const TCatOrigem& orig) {
  Grupo("catOrigem");
  Campo(tcDat, "dtCatOrig", 10, 10, 1, orig.dtCatOrig);
  Campo(tcStr, "nrCatOrig", 1, 40, 0, orig.nrCatOrig);
  Grupo("/catOrigem");
}

namespace {

// Reads the accident, its place and the two lists. Codes the file does not give stay empty
// optionals, which the writers turn into empty text; the certificate and the original report are
// left to the caller.
void LerCat(const TLeitorIniEvento& ini, TCat& cat) {
  const std::string s = "cat";
  cat.dtAcid = ini.Data(s, "dtAcid");
  cat.TpAcid = ini.Texto(s, "tpAcid");
  cat.hrAcid = ini.Texto(s, "hrAcid");
  cat.hrsTrabAntesAcid = ini.Texto(s, "hrsTrabAntesAcid");
  cat.tpCat = ini.CodigoSeDado(s, "tpCat", StrTotpTpCat);
  cat.indCatObito = ini.CodigoSeDado(s, "indCatObito", StrTotpSimNao);
  cat.dtOBito = ini.Data(s, "dtObito");
  cat.indComunPolicia = ini.CodigoSeDado(s, "indComunPolicia", StrTotpSimNao);
  cat.codSitGeradora = ini.Inteiro(s, "codSitGeradora");
  cat.iniciatCAT = ini.CodigoSeDado(s, "iniciatCAT", StrTotpIniciatCAT);
  cat.observacao = ini.Texto(s, "observacao");

  const std::string l = "localAcidente";
  TLocalAcidente& local = cat.LocalAcidente;
  local.tpLocal = ini.CodigoSeDado(l, "tpLocal", StrTotpTpLocal);
  local.dscLocal = ini.Texto(l, "dscLocal");
  local.dscLograd = ini.Texto(l, "dscLograd");
  local.nrLograd = ini.Texto(l, "nrLograd");
  local.codMunic = ini.Inteiro(l, "codMunic");
  local.uf = ini.CodigoSeDado(l, "uf", StrTotpuf);
  local.cnpjLocalAcid = ini.Texto(l, "cnpjLocalAcid");
  local.pais = ini.Texto(l, "pais");
  local.codPostal = ini.Texto(l, "codPostal");

  // The section name passed to the callback identifies the entry, so further keys of the same body
  // part, such as lateralidade, are read from it. The key's value is ignored because the code is
  // read again as an integer.
  ini.Lista("parteAtingida", 2, "codParteAting", [&](const std::string& sec, const std::string&) {
    TParteAtingidaItem& parte = cat.ParteAtingida.Add();
    parte.codParteAting = ini.Inteiro(sec, "codParteAting");
    parte.lateralidade = ini.CodigoSeDado(sec, "lateralidade", StrTotpLateralidade);
  });
  ini.Lista("agenteCausador", 2, "codAgntCausador",
            [&](const std::string& sec, const std::string&) {
              cat.AgenteCausador.Add().codAgntCausador = ini.Inteiro(sec, "codAgntCausador");
            });
}

// Returning early leaves dtAtendimento at its initial 0 in a new event, which is what makes
// GerarCAT omit the certificate. The issuer is therefore read only along with a certificate.
void LerAtestado(const TLeitorIniEvento& ini, TAtestado& at) {
  const std::string s = "atestado";
  if (!ini.Presente(s, "dtAtendimento"))
    return;
  at.codCNES = ini.Texto(s, "codCNES");
  at.dtAtendimento = ini.Data(s, "dtAtendimento");
  at.hrAtendimento = ini.Texto(s, "hrAtendimento");
  at.indInternacao = ini.CodigoSeDado(s, "indInternacao", StrTotpSimNao);
  at.durTrat = ini.Inteiro(s, "durTrat");
  at.indAfast = ini.CodigoSeDado(s, "indAfast", StrTotpSimNao);
  at.dscLesao = ini.Inteiro(s, "dscLesao");
  at.dscCompLesao = ini.Texto(s, "dscCompLesao");
  at.diagProvavel = ini.Texto(s, "diagProvavel");
  at.codCID = ini.Texto(s, "codCID");
  at.observacao = ini.Texto(s, "observacao");
  LerEmitente(ini, "emitente", at.Emitente);
}

} // namespace

bool TEvtCAT::LerArqIni(const std::string& AIniString) {
  const TLeitorIniEvento ini(AIniString);
  LerCabecalhoEventoRetif(ini, "evtCAT", *this, IdeEvento, IdeEmpregador, Owner().TipoEmpregador());
  IdeRegistrador.tpRegistrador =
      ini.Codigo("ideRegistrador", "tpRegistrador", "1", StrTotpTpRegistrador);
  IdeRegistrador.tpInsc = ini.Codigo("ideRegistrador", "tpInsc", "1", StrTotpTpInsc);
  IdeRegistrador.nrInsc = ini.Texto("ideRegistrador", "nrInsc");
  IdeTrabalhador.cpfTrab = ini.Texto("ideTrabalhador", "cpfTrab");
  IdeTrabalhador.nisTrab = ini.Texto("ideTrabalhador", "nisTrab");
  LerCat(ini, Cat);
  LerAtestado(ini, Cat.Atestado);
  // Tests the same date that GerarCAT uses to decide about the group, so reading and writing agree
  // on when an original report exists.
  if (ini.Presente("catOrigem", "dtCatOrig")) {
    Cat.CatOrigem.dtCatOrig = ini.Data("catOrigem", "dtCatOrig");
    Cat.CatOrigem.nrCatOrig = ini.Texto("catOrigem", "nrCatOrig");
  }
  // Comes last because the certificate and the original report are filled after LerCat and belong
  // in the XML as well.
  GerarXML();
  return true;
}
