// S-2220 event: an occupational health certificate with its examinations, health service and
// physician, written and read from INI text.

#include "esocial/events/pcesS2220.h"

#include "esocial/events/pcesLeitorIniTrabalhador.h"

#include <string>

// Writes a health certificate and reads it back from INI text. The writers follow the nesting of
// the data: the certificate holds the examinations and the health service, each examination its
// responsible person, and the service its physician with the CRM registration. LerArqIni fills the
// same tree and calls GerarXML at the end. Optional codes stay empty when the file lacks them and
// are passed on as empty text.
void TevtMonit::GerarConteudo() {
  GerarIdeEvento2(IdeEvento);
  GerarIdeEmpregador(IdeEmpregador);
  GerarIdeVinculo(IdeVinculo);
  GerarAso(Aso);
}

// The certificate's type and result are optionals, so each is tested before it is dereferenced.
void TevtMonit::GerarAso(const TAso& aso) {
  Grupo("aso");
  Campo(tcDat, "dtAso", 10, 10, 1, aso.DtAso);
  Campo(tcStr, "tpAso", 1, 1, 1, aso.tpAso ? tpTpAsoToStr(*aso.tpAso) : std::string());
  Campo(tcStr, "resAso", 1, 1, 1, aso.ResAso ? tpResAsoToStr(*aso.ResAso) : std::string());
  GerarExame(aso.Exame);
  GerarIdeServSaude(aso.IdeServSaude);
  Grupo("/aso");
}

// One exame element per item, with the responsible person nested inside it; GerarRespMonit must
// therefore run before the group is closed.
void TevtMonit::GerarExame(const TExameColecao& lista) {
  GerarLista(lista, 99, "exame", "Lista de Exames", [&](const TExameColecaoItem& exame) {
    Grupo("exame");
    Campo(tcDat, "dtExm", 10, 10, 1, exame.DtExm);
    // 0 is no procedure code, not the code "0".
    Campo(tcStr, "procRealizado", 1, 8, 0,
          exame.ProcRealizado == 0 ? std::string() : std::to_string(exame.ProcRealizado));
    Campo(tcStr, "obsProc", 1, 200, 0, exame.obsProc);
    Campo(tcInt, "interprExm", 1, 1, 1, tpInterprExmToStr(exame.interprExm));
    Campo(tcInt, "ordExame", 1, 1, 1, tpOrdExameToStr(exame.ordExame));
    Campo(tcDat, "dtIniMonit", 10, 10, 1, exame.dtIniMonit);
    Campo(tcDat, "dtFimMonit", 10, 10, 0, exame.dtFimMonit);
    // The result indicator may be missing, whereas interprExm and ordExame above are plain enums
    // and always have a value to write.
    Campo(tcInt, "indResult", 1, 1, 0,
          exame.indResult ? tpIndResultToStr(*exame.indResult) : std::string());
    GerarRespMonit(exame.respMonit);
    Grupo("/exame");
  });
}

// Called for each examination without a condition, so the group appears even when its fields are
// blank.
void TevtMonit::GerarRespMonit(const TRespMonit& resp) {
  Grupo("respMonit");
  Campo(tcStr, "nisResp", 1, 11, 1, resp.NisResp);
  Campo(tcStr, "nrConsClasse", 1, 8, 1, resp.NrConsClasse);
  const std::string uf = resp.UfConsClasse ? tpufToStr(*resp.UfConsClasse) : std::string();
  // The field is skipped altogether when no state was given. GerarCRM differs: it passes ufCRM on
  // even when it is empty.
  if (!uf.empty())
    Campo(tcStr, "ufConsClasse", 2, 2, 0, uf);
  Grupo("/respMonit");
}

void TevtMonit::GerarIdeServSaude(const TIdeServSaude& serv) {
  Grupo("ideServSaude");
  Campo(tcStr, "codCNES", 1, 7, 0, serv.CodCNES);
  Campo(tcStr, "frmCtt", 1, 100, 1, serv.FrmCtt);
  Campo(tcStr, "email", 1, 60, 0, serv.Email);
  GerarMedico(serv.Medico);
  Grupo("/ideServSaude");
}

void TevtMonit::GerarMedico(const TMedico& medico) {
  Grupo("medico");
  Campo(tcStr, "nmMed", 1, 70, 1, medico.NmMed);
  GerarCRM(medico.CRM);
  Grupo("/medico");
}

void TevtMonit::GerarCRM(const TCrm& crm) {
  Grupo("crm");
  Campo(tcStr, "nrCRM", 1, 8, 1, crm.NrCRM);
  Campo(tcStr, "ufCRM", 2, 2, 1, crm.UfCRM ? tpufToStr(*crm.UfCRM) : std::string());
  Grupo("/crm");
}

namespace {

// Fills one examination from two sections, its own and the matching one of the responsible person.
void LerExame(const TLeitorIniEvento& ini, const std::string& s, TExameColecaoItem& exame) {
  exame.DtExm = ini.Data(s, "dtExm");
  exame.ProcRealizado = ini.Inteiro(s, "procRealizado");
  exame.obsProc = ini.Texto(s, "obsProc");
  exame.interprExm = ini.Codigo(s, "interprExm", "1", StrTotpInterprExm);
  exame.ordExame = ini.Codigo(s, "ordExame", "1", StrTotpOrdExame);
  exame.dtIniMonit = ini.Data(s, "dtIniMonit");
  exame.dtFimMonit = ini.Data(s, "dtFimMonit");
  exame.indResult = ini.CodigoSeDado(s, "indResult", StrTotpIndResult);
  // Swaps the prefix and keeps the suffix: "exame" has five characters, so "exame01" leaves "01"
  // and gives "respMonit01". The section name must begin with "exame"; a name shorter than that
  // prefix would make substr throw.
  const std::string r = "respMonit" + s.substr(std::string("exame").size());
  exame.respMonit.NisResp = ini.Texto(r, "nisResp");
  exame.respMonit.NrConsClasse = ini.Texto(r, "nrConsClasse");
  exame.respMonit.UfConsClasse = ini.CodigoSeDado(r, "ufConsClasse", StrTotpuf);
}

} // namespace

bool TevtMonit::LerArqIni(const std::string& AIniString) {
  const TLeitorIniEvento ini(AIniString);
  LerCabecalhoEventoRetif(ini, "evtMonit", *this, IdeEvento, IdeEmpregador,
                          Owner().TipoEmpregador());
  LerIdeVinculo(ini, IdeVinculo);
  Aso.DtAso = ini.Data("aso", "dtAso");
  Aso.tpAso = ini.CodigoSeDado("aso", "tpAso", StrTotpTpAso);
  Aso.ResAso = ini.CodigoSeDado("aso", "resAso", StrTotpResAso);
  // Each listed section adds one item, which LerExame fills in place through the reference. The
  // value of dtExm only marks the entry here and is read again as a date.
  ini.Lista("exame", 2, "dtExm",
            [&](const std::string& s, const std::string&) { LerExame(ini, s, Aso.Exame.Add()); });
  TIdeServSaude& serv = Aso.IdeServSaude;
  serv.CodCNES = ini.Texto("ideServSaude", "codCNES");
  serv.FrmCtt = ini.Texto("ideServSaude", "frmCtt");
  serv.Email = ini.Texto("ideServSaude", "email");
  serv.Medico.NmMed = ini.Texto("medico", "nmMed");
  // The registration is read from the medico section, although it is stored and written as a
  // nested crm group.
  serv.Medico.CRM.NrCRM = ini.Texto("medico", "nrCRM");
  serv.Medico.CRM.UfCRM = ini.CodigoSeDado("medico", "ufCRM", StrTotpuf);
  // Run only after the physician's data are in, since the whole tree goes into the XML.
  GerarXML();
  return true;
}
