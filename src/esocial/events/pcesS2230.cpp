// S-2230 event: a worker's temporary leave - start with certificate, assignment or union mandate,
// rectification and end written, and read from INI text.

#include "esocial/events/pcesS2230.h"

#include "esocial/events/pcesLeitorIniTrabalhador.h"

// Turns a leave into the nested groups of the event and fills the same fields from INI text.
// LerArqIni loads the header, the worker and the leave and then calls GerarXML, while
// GerarConteudo walks the fields from the outer group inwards. The main groups are chosen by a key
// value inside them, such as a date or a CNPJ, so data set without its key value stays out of the
// XML. Start, rectification and end do not depend on one another, and an event may carry several
// of them.
void TEvtAfastTemp::GerarConteudo() {
  GerarIdeEvento2(IdeEvento);
  GerarIdeEmpregador(IdeEmpregador);
  GerarIdeVinculo(IdeVinculo);
  GerarInfoAfastamento(infoAfastamento);
}

// infoAfastamento is opened and closed even when none of its parts qualifies.
void TEvtAfastTemp::GerarInfoAfastamento(const TinfoAfastamento& info) {
  Grupo("infoAfastamento");
  if (!platform::IsZeroDate(info.iniAfastamento.DtIniAfast))
    GerarIniAfastamento(info.iniAfastamento);
  // origRetif starts at 0, which stands for no rectification; a value of 1 or more writes the
  // group.
  if (info.infoRetif.origRetif > 0)
    GerarInfoRetif(info.infoRetif);
  // The time of day does not count: 45000.25 has day part 45000 and writes an end, while 0.5 has
  // day part 0 and writes none.
  if (platform::DateOf(info.fimAfastamento.dtTermAfast) > 0)
    GerarFimAfastamento(info.fimAfastamento);
  Grupo("/infoAfastamento");
}

void TEvtAfastTemp::GerarIniAfastamento(const TiniAfastamento& ini) {
  Grupo("iniAfastamento");
  Campo(tcDat, "dtIniAfast", 10, 10, 1, ini.DtIniAfast);
  Campo(tcStr, "codMotAfast", 1, 2, 1, tpMotivosAfastamentoToStr(ini.codMotAfast));
  // Only an accident or illness says whether it repeats a reason or was a traffic accident.
  const bool acidente = ini.codMotAfast == tpMotivosAfastamento::mtvAcidenteDoencaTrabalho ||
                        ini.codMotAfast == tpMotivosAfastamento::mtvAcidenteDoencaNaoTrabalho;
  // For another reason the two values may still be held, but they are left out of the XML.
  if (acidente) {
    // An empty optional must not be dereferenced. It writes no element at all, which is not the
    // same as answering no.
    if (ini.infoMesmoMtv)
      Campo(tcStr, "infoMesmoMtv", 1, 1, 0, tpSimNaoToStr(*ini.infoMesmoMtv));
    if (ini.tpAcidTransito != tpTpAcidTransito::tpatNao)
      Campo(tcStr, "tpAcidTransito", 1, 1, 0, tpTpAcidTransitoToStr(ini.tpAcidTransito));
  }
  Campo(tcStr, "observacao", 1, 255, 0, ini.Observacao);
  // The presence test comes first, so that the list is reached only when the leave has one.
  if (ini.infoAtestadoInst())
    GerarInfoAtestado(ini.infoAtestado());
  // The CNPJ decides for the whole group: infOnus set beside an empty cnpjCess is not written.
  if (!ini.infoCessao.cnpjCess.empty())
    GerarInfoCessao(ini.infoCessao);
  if (!ini.infoMandSind.cnpjSind.empty())
    GerarInfoMandSind(ini.infoMandSind);
  Grupo("/iniAfastamento");
}

// The lambda writes one certificate, with its issuer inside the same infoAtestado group, so an
// issuer stays with the certificate it belongs to.
void TEvtAfastTemp::GerarInfoAtestado(const TinfoAtestado& lista) {
  GerarLista(lista, 9, "infoAtestado", "Lista de Informações de Atestados",
             [&](const TinfoAtestadoItem& at) {
               Grupo("infoAtestado");
               Campo(tcStr, "codCID", 1, 4, 0, at.codCID);
               Campo(tcInt, "qtdDiasAfast", 1, 3, 1, at.qtDiasAfast);
               if (at.emitenteInst())
                 GerarEmitente(at.Emitente());
               Grupo("/infoAtestado");
             });
}

void TEvtAfastTemp::GerarInfoCessao(const TinfoCessao& cessao) {
  Grupo("infoCessao");
  Campo(tcStr, "cnpjCess", 14, 14, 1, cessao.cnpjCess);
  Campo(tcStr, "infOnus", 1, 1, 1, tpInfOnusToStr(cessao.infOnus));
  Grupo("/infoCessao");
}

void TEvtAfastTemp::GerarInfoMandSind(const TinfoMandSind& mand) {
  Grupo("infoMandSind");
  Campo(tcStr, "cnpjSind", 14, 14, 1, mand.cnpjSind);
  Campo(tcStr, "infOnusRemun", 1, 1, 1, tpOnusRemunToStr(mand.infOnusRemun));
  Grupo("/infoMandSind");
}

void TEvtAfastTemp::GerarInfoRetif(const TinfoRetif& retif) {
  Grupo("infoRetif");
  Campo(tcInt, "origRetif", 1, 1, 1, retif.origRetif);
  Campo(tcStr, "tpProc", 1, 1, 0, tpTpProcToStr(retif.tpProc));
  Campo(tcStr, "nrProc", 1, 20, 0, retif.nrProc);
  Grupo("/infoRetif");
}

void TEvtAfastTemp::GerarFimAfastamento(const TfimAfastamento& fim) {
  Grupo("fimAfastamento");
  Campo(tcDat, "dtTermAfast", 10, 10, 1, fim.dtTermAfast);
  Grupo("/fimAfastamento");
}

namespace {

// Without dtIniAfast the start fields keep the values they had. Whatever else is read then stays
// in memory, since GerarInfoAfastamento skips the whole start group on a zero date.
void LerIniAfastamento(const TLeitorIniEvento& ini, TiniAfastamento& afast) {
  const std::string s = "iniAfastamento";
  if (ini.Presente(s, "dtIniAfast")) {
    afast.DtIniAfast = ini.Data(s, "dtIniAfast");
    // A missing reason falls back to "00", whereas infoMesmoMtv has no fallback and stays empty.
    afast.codMotAfast = ini.Codigo(s, "codMotAfast", "00", StrTotpMotivosAfastamento);
    afast.infoMesmoMtv = ini.CodigoSeDado(s, "infoMesmoMtv", StrTotpSimNao);
    // No key, no traffic accident: a default would declare one.
    afast.tpAcidTransito = ini.Presente(s, "tpAcidTransito")
                               ? ini.Codigo(s, "tpAcidTransito", "1", StrTotpTpAcidTransito)
                               : tpTpAcidTransito::tpatNao;
    afast.Observacao = ini.Texto(s, "observacao");
  }
  // Certificates, assignment and union mandate are read even without a start date.
  ini.Lista("infoAtestado", 1, "codCID", [&](const std::string& sec, const std::string& cid) {
    // Add() appends to what the list already holds, so the reading expects an event that has not
    // been filled before.
    TinfoAtestadoItem& at = afast.infoAtestado().Add();
    at.codCID = cid;
    at.qtDiasAfast = ini.Inteiro(sec, "qtDiasAfast");
    // The issuer's section shares the certificate's suffix. "infoAtestado" has 12 characters, so a
    // section "infoAtestado01" leaves "01" and gives "emitente01".
    const std::string em = "emitente" + sec.substr(std::string("infoAtestado").size());
    // Either key is enough for an issuer. With neither, the return ends the lambda for this
    // certificate alone and Emitente() is not touched.
    if (!ini.Presente(em, "nmEmit") && !ini.Presente(em, "nrOc"))
      return;
    LerEmitente(ini, em, at.Emitente());
  });
  if (ini.Presente("infoCessao", "cnpjCess")) {
    afast.infoCessao.cnpjCess = ini.Texto("infoCessao", "cnpjCess");
    afast.infoCessao.infOnus = ini.Codigo("infoCessao", "infOnus", "1", StrTotpInfOnus);
  }
  if (ini.Presente("infoMandSind", "cnpjSind")) {
    afast.infoMandSind.cnpjSind = ini.Texto("infoMandSind", "cnpjSind");
    afast.infoMandSind.infOnusRemun =
        ini.Codigo("infoMandSind", "infOnusRemun", "1", StrTotpOnusRemun);
  }
}

} // namespace

// Returns true whatever the text held, so the result does not tell a caller which groups were
// found.
bool TEvtAfastTemp::LerArqIni(const std::string& AIniString) {
  const TLeitorIniEvento ini(AIniString);
  LerCabecalhoEventoRetif(ini, "evtAfastTemp", *this, IdeEvento, IdeEmpregador,
                          Owner().TipoEmpregador());
  LerIdeVinculo(ini, IdeVinculo, true);
  TinfoAfastamento& info = infoAfastamento;
  LerIniAfastamento(ini, info.iniAfastamento);
  // An origRetif given as 0 is read here, but GerarInfoAfastamento then leaves the group out.
  if (ini.Presente("infoRetif", "origRetif")) {
    info.infoRetif.origRetif = ini.Inteiro("infoRetif", "origRetif", 1);
    info.infoRetif.tpProc = ini.Codigo("infoRetif", "tpProc", "1", StrTotpTpProc);
    info.infoRetif.nrProc = ini.Texto("infoRetif", "nrProc");
  }
  if (ini.Presente("fimAfastamento", "dtTermAfast"))
    info.fimAfastamento.dtTermAfast = ini.Data("fimAfastamento", "dtTermAfast");
  // Must stay last: it works from the fields filled above, and anything read after it would miss
  // the XML.
  GerarXML();
  return true;
}
