// S-2298 event: the reinstatement of a dismissed worker, written and read from INI text.

#include "esocial/events/pcesS2298.h"

#include "esocial/core/pcesLeitorIni.h"

void TEvtReintegr::GerarConteudo() {
  GerarIdeEvento2(IdeEvento);
  GerarIdeEmpregador(IdeEmpregador);
  GerarIdeVinculo(IdeVinculo);
  GerarInfoReintegr(InfoReintegr);
}

void TEvtReintegr::GerarInfoReintegr(const TInfoReintegr& info) {
  Grupo("infoReintegr");
  Campo(tcStr, "tpReint", 1, 1, 1, tpTpReintToStr(info.tpReint));
  // The court case backs a court reinstatement only; the law backs an amnesty only.
  if (info.tpReint == tpTpReint::trReintegracaoDecisaoJudicial)
    Campo(tcStr, "nrProcJud", 1, 20, 0, info.nrProcJud);
  if (info.tpReint == tpTpReint::trReintegracaoAnistiaLegal && info.nrLeiAnistia)
    Campo(tcStr, "nrLeiAnistia", 1, 13, 0, tpNrLeiAnistiaToStr(*info.nrLeiAnistia));
  Campo(tcDat, "dtEfetRetorno", 10, 10, 1, info.dtEfetRetorno);
  Campo(tcDat, "dtEfeito", 10, 10, 1, info.dtEfeito);
  Campo(tcStr, "indPagtoJuizo", 1, 1, 1,
        info.indPagtoJuizo ? tpSimNaoToStr(*info.indPagtoJuizo) : std::string());
  Grupo("/infoReintegr");
}

bool TEvtReintegr::LerArqIni(const std::string& AIniString) {
  const TLeitorIniEvento ini(AIniString);
  LerCabecalhoEventoRetif(ini, "evtReintegr", *this, IdeEvento, IdeEmpregador,
                          Owner().TipoEmpregador());
  IdeVinculo.cpfTrab = ini.Texto("ideVinculo", "cpfTrab");
  IdeVinculo.nisTrab = ini.Texto("ideVinculo", "nisTrab");
  IdeVinculo.matricula = ini.Texto("ideVinculo", "matricula");

  const std::string s = "infoReintegr";
  InfoReintegr.tpReint = ini.Codigo(s, "tpReint", "1", StrTotpTpReint);
  InfoReintegr.nrProcJud = ini.Texto(s, "nrProcJud");
  // The law is also written as its number with "_" before the year ("LEI6683_1979"), a form the
  // schema refuses: it is read as the code it names.
  InfoReintegr.nrLeiAnistia =
      ini.CodigoSeDado(s, "nrLeiAnistia", [](bool& ok, std::string_view texto) {
        std::string codigo(texto);
        std::erase(codigo, '_');
        return StrTotpNrLeiAnistia(ok, codigo);
      });
  InfoReintegr.dtEfetRetorno = ini.Data(s, "dtEfetRetorno");
  InfoReintegr.dtEfeito = ini.Data(s, "dtEfeito");
  InfoReintegr.indPagtoJuizo = ini.CodigoSeDado(s, "indPagtoJuizo", StrTotpSimNao);
  GerarXML();
  return true;
}
