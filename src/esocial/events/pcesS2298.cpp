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
  if (info.tpReint == tpTpReint::trReintegracaoAnistiaLegal)
    Campo(tcStr, "nrLeiAnistia", 1, 13, 0, tpNrLeiAnistiaToStr(info.nrLeiAnistia));
  Campo(tcDat, "dtEfetRetorno", 10, 10, 1, info.dtEfetRetorno);
  Campo(tcDat, "dtEfeito", 10, 10, 1, info.dtEfeito);
  Campo(tcStr, "indPagtoJuizo", 1, 1, 1, tpSimNaoToStr(info.indPagtoJuizo));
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
  InfoReintegr.nrLeiAnistia = ini.Codigo(s, "nrLeiAnistia", "LEI6683_1979", StrTotpNrLeiAnistia);
  InfoReintegr.dtEfetRetorno = ini.Data(s, "dtEfetRetorno");
  InfoReintegr.dtEfeito = ini.Data(s, "dtEfeito");
  InfoReintegr.indPagtoJuizo = ini.Codigo(s, "indPagtoJuizo", "S", StrTotpSimNao);
  GerarXML();
  return true;
}
