// S-2200 event: the admission of an employee - worker and bond through the shared writers, and
// both read from INI text with temporary work, regime and end of bond.

#include "esocial/events/pcesS2200.h"

#include "esocial/events/pcesLeitorIniTrabalhador.h"

// Writes an admission as four groups in a fixed order and fills the same members from INI text.
// LerArqIni reads the header, then the worker, then the bond, and calls GerarXML last, so the XML
// is built from what was just read. Optional groups of the bond are read only after a test for one
// telling key; where that key is absent, the group's members keep the values they already had.
void TEvtAdmissao::GerarConteudo() {
  GerarIdeEvento2(IdeEvento);
  GerarIdeEmpregador(IdeEmpregador);
  GerarTrabalhador(Trabalhador, "trabalhador", TEventoTrabalhador::etAdmissao);
  GerarVinculo(Vinculo, TEventoVinculo::evAdmissao);
}

namespace {

void LerTrabalhador(const TLeitorIniEvento& ini, TTrabalhador& t) {
  const std::string s = "trabalhador";
  t.CpfTrab = ini.Texto(s, "cpfTrab");
  LerDadosPessoais(ini, s, t);
  // An absent key never gets as far as Codigo and its "S", so a file that says nothing about a
  // first job leaves the field as it was.
  if (ini.Presente(s, "indPriEmpr"))
    t.IndPriEmpr = ini.Codigo(s, "indPriEmpr", "S", StrTotpSimNao);
  LerNascimento(ini, t.Nascimento);
  LerDadosTrabalhador(ini, t);
}

// Has three independent parts: the temporary work with its client, the client's establishment, and
// the replaced workers. The key hipLeg decides only about the first, so justContr or
// ideTomadorServ without hipLeg is not read.
void LerTrabTemporario(const TLeitorIniEvento& ini, TTrabTemporario& tt) {
  if (ini.Presente("trabTemporario", "hipLeg")) {
    tt.hipLeg = ini.Inteiro("trabTemporario", "hipLeg", 1);
    tt.justContr = ini.Texto("trabTemporario", "justContr");
    tt.tpinclContr = ini.Codigo("trabTemporario", "tpinclContr", "", StrTotpInclContr);
    tt.IdeTomadorServ.TpInsc = ini.Codigo("ideTomadorServ", "tpInsc", "1", StrTotpTpInsc);
    tt.IdeTomadorServ.NrInsc = ini.Texto("ideTomadorServ", "nrInsc");
  }
  // Read whether or not the temporary work itself was given, as the file may list them alone.
  TIdeEstabVinc& estab = tt.IdeTomadorServ.ideEstabVinc;
  if (ini.Presente("ideEstabVinc", "tpInsc")) {
    estab.TpInsc = ini.Codigo("ideEstabVinc", "tpInsc", "1", StrTotpTpInsc);
    estab.NrInsc = ini.Texto("ideEstabVinc", "nrInsc");
  }
  // The callback's second argument is the value of cpfTrabSubst, the only datum of an item, so the
  // section name is not needed and stays unnamed. Two listed workers give two items.
  ini.Lista("ideTrabSubstituido", 1, "cpfTrabSubst",
            [&tt](const std::string&, const std::string& cpf) {
              tt.IdeTrabSubstituido.Add().CpfTrabSubst = cpf;
            });
}

// The admission date stands for the whole CLT group: without dtAdm neither the union's CNPJ nor
// the FGTS option is read, even if the file has them.
void LerInfoCeletista(const TLeitorIniEvento& ini, TInfoCeletista& clt) {
  const std::string s = "infoCeletista";
  if (ini.Presente(s, "dtAdm")) {
    clt.DtAdm = ini.Data(s, "dtAdm");
    clt.TpAdmissao = ini.Codigo(s, "tpAdmissao", "1", StrTotpTpAdmissao);
    clt.IndAdmissao = ini.Codigo(s, "indAdmissao", "1", StrTotpTpIndAdmissao);
    clt.TpRegJor = ini.Codigo(s, "tpRegJor", "1", StrTotpTpRegJor);
    clt.NatAtividade = ini.Codigo(s, "natAtividade", "1", StrTotpNatAtividade);
    clt.dtBase = ini.Inteiro(s, "dtBase");
    clt.cnpjSindCategProf = ini.Texto(s, "cnpjSindCategProf");
    clt.FGTS.OpcFGTS = ini.Codigo("FGTS", "opcFGTS", "1", StrTotpOpcFGTS);
    clt.FGTS.DtOpcFGTS = ini.Data("FGTS", "dtOpcFGTS");
  }
  // Kept outside the dtAdm test, as is the apprentice group below; each checks its own keys, so
  // either can be filled while the CLT fields stay at their defaults.
  LerTrabTemporario(ini, clt.TrabTemporario);
  if (ini.Presente("aprend", "tpInsc")) {
    clt.aprend.TpInsc = ini.Codigo("aprend", "tpInsc", "1", StrTotpTpInsc);
    clt.aprend.NrInsc = ini.Texto("aprend", "nrInsc");
  }
}

// Uses indProvim as the sign of a statutory bond and leaves est untouched without it.
void LerInfoEstatutario(const TLeitorIniEvento& ini, TInfoEstatutario& est) {
  const std::string s = "infoEstatutario";
  if (!ini.Presente(s, "indProvim"))
    return;
  est.IndProvim = ini.Codigo(s, "indProvim", "1", StrTotpIndProvim);
  est.TpProv = ini.Codigo(s, "tpProv", "1", StrTotpTpProv);
  est.DtNomeacao = ini.Data(s, "dtNomeacao");
  est.DtPosse = ini.Data(s, "dtPosse");
  est.DtExercicio = ini.Data(s, "dtExercicio");
  // The plan is optional within the group, so it needs its own test; otherwise the fallback "1"
  // could be taken for a plan the file never gave.
  if (ini.Presente(s, "tpPlanRP"))
    est.tpPlanRP = ini.Codigo(s, "tpPlanRP", "1", StrTotpPlanRP);
  // The lawsuit number sits in the infoEstatutario section itself, although it is stored in the
  // nested infoDecJud.
  est.infoDecJud.nrProcJud = ini.Texto(s, "nrProcJud");
}

// Reads four groups that do not depend on each other. A file with only dtDeslig in desligamento
// fills the termination and leaves succession, transfer and leave alone.
void LerFimDoVinculo(const TLeitorIniEvento& ini, TVinculo& v) {
  if (ini.Presente("sucessaoVinc", "cnpjEmpregAnt")) {
    v.SucessaoVinc.cnpjEmpregAnt = ini.Texto("sucessaoVinc", "cnpjEmpregAnt");
    v.SucessaoVinc.MatricAnt = ini.Texto("sucessaoVinc", "matricAnt");
    v.SucessaoVinc.dtTransf = ini.Data("sucessaoVinc", "dtTransf");
    v.SucessaoVinc.Observacao = ini.Texto("sucessaoVinc", "observacao");
  }
  if (ini.Presente("transfDom", "cpfSubstituido")) {
    v.transfDom.cpfSubstituido = ini.Texto("transfDom", "cpfSubstituido");
    v.transfDom.matricAnt = ini.Texto("transfDom", "matricAnt");
    v.transfDom.dtTransf = ini.Data("transfDom", "dtTransf");
  }
  if (ini.Presente("afastamento", "dtIniAfast")) {
    v.Afastamento.DtIniAfast = ini.Data("afastamento", "dtIniAfast");
    v.Afastamento.codMotAfast =
        ini.Codigo("afastamento", "codMotAfast", "00", StrTotpMotivosAfastamento);
  }
  if (ini.Presente("desligamento", "dtDeslig"))
    v.Desligamento.DtDeslig = ini.Data("desligamento", "dtDeslig");
}

// Offers both regimes to their readers without looking at tpRegTrab; what gets filled depends on
// whether dtAdm or indProvim is present in the file.
void LerVinculo(const TLeitorIniEvento& ini, TVinculo& v) {
  const std::string s = "vinculo";
  v.Matricula = ini.Texto(s, "matricula");
  v.TpRegTrab = ini.Codigo(s, "tpRegTrab", "1", StrTotpTpRegTrab);
  v.TpRegPrev = ini.Codigo(s, "tpRegPrev", "1", StrTotpTpRegPrev);
  v.NrRecInfPrelim = ini.Texto(s, "nrRecInfPrelim");
  v.cadIni = ini.CodigoSeDado(s, "cadIni", StrTotpSimNao);
  LerInfoCeletista(ini, v.InfoRegimeTrab.InfoCeletista);
  LerInfoEstatutario(ini, v.InfoRegimeTrab.InfoEstatutario);
  LerInfoContrato(ini, v.InfoContrato, {"tpJornada", true});
  LerFimDoVinculo(ini, v);
}

} // namespace

bool TEvtAdmissao::LerArqIni(const std::string& AIniString) {
  const TLeitorIniEvento ini(AIniString);
  LerCabecalhoEventoRetif(ini, "evtAdmissao", *this, IdeEvento, IdeEmpregador,
                          Owner().TipoEmpregador());
  LerTrabalhador(ini, Trabalhador);
  LerVinculo(ini, Vinculo);
  // Must stay after both readers, since it works on the members they fill. The true that follows
  // means the reading ran to its end, not that every key was found.
  GerarXML();
  return true;
}
