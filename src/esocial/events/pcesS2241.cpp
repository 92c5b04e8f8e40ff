#include "esocial/events/pcesS2241.h"

#include "esocial/events/pcesLeitorIniTrabalhador.h"

void TEvtInsApo::GerarConteudo() {
  GerarIdeEvento2(IdeEvento);
  GerarIdeEmpregador(IdeEmpregador);
  GerarIdeVinculo(IdeVinculo);
  GerarPeriodos("insalPeric", "InsalPeric", InsalPeric.iniInsalPeric, InsalPeric.altInsalPeric,
                InsalPeric.fimInsalPeric);
  GerarPeriodos("aposentEsp", "AposentEsp", AposentEsp.iniAposentEsp, AposentEsp.altAposentEsp,
                AposentEsp.fimAposentEsp);
}

void TEvtInsApo::GerarPeriodos(const std::string& Tag, const std::string& Assunto,
                               const TiniInsalPeric& ini, const TaltInsalPeric& alt,
                               const TfimInsalPeric& fim) {
  Grupo(Tag);
  if (platform::DateOf(ini.DtiniCondicao) > 0)
    GerarPeriodo("ini" + Assunto, "dtIniCondicao", ini.DtiniCondicao, ini.InfoAmb, "infoAmb",
                 TDetalheAmbiente::daFatores);
  // The layout names the change's environments in lower case.
  if (platform::DateOf(alt.DtaltCondicao) > 0)
    GerarPeriodo("alt" + Assunto, "dtAltCondicao", alt.DtaltCondicao, alt.InfoAmb, "infoamb",
                 TDetalheAmbiente::daFatores);
  if (platform::DateOf(fim.DtfimCondicao) > 0)
    GerarPeriodo("fim" + Assunto, "dtFimCondicao", fim.DtfimCondicao, fim.InfoAmb, "infoAmb",
                 TDetalheAmbiente::daCodigo);
  Grupo("/" + Tag);
}

namespace {

void LerPeriodos(const TLeitorIniEvento& ini, const std::string& Assunto, TiniInsalPeric& inicio,
                 TaltInsalPeric& alt, TfimInsalPeric& fim) {
  const std::string si = "ini" + Assunto, sa = "alt" + Assunto, sf = "fim" + Assunto;
  if (ini.Presente(si, "dtIniCondicao")) {
    inicio.DtiniCondicao = ini.Data(si, "dtIniCondicao");
    LerInfoAmb(ini, inicio.InfoAmb, TDetalheAmbiente::daFatores);
  }
  if (ini.Presente(sa, "dtAltCondicao")) {
    alt.DtaltCondicao = ini.Data(sa, "dtAltCondicao");
    LerInfoAmb(ini, alt.InfoAmb, TDetalheAmbiente::daFatores);
  }
  if (ini.Presente(sf, "dtFimCondicao")) {
    fim.DtfimCondicao = ini.Data(sf, "dtFimCondicao");
    LerInfoAmb(ini, fim.InfoAmb, TDetalheAmbiente::daCodigo);
  }
}

} // namespace

bool TEvtInsApo::LerArqIni(const std::string& AIniString) {
  const TLeitorIniEvento ini(AIniString);
  LerCabecalhoEventoRetif(ini, "evtInsApo", *this, IdeEvento, IdeEmpregador,
                          Owner().TipoEmpregador());
  LerIdeVinculo(ini, IdeVinculo);
  LerPeriodos(ini, "InsalPeric", InsalPeric.iniInsalPeric, InsalPeric.altInsalPeric,
              InsalPeric.fimInsalPeric);
  LerPeriodos(ini, "AposentEsp", AposentEsp.iniAposentEsp, AposentEsp.altAposentEsp,
              AposentEsp.fimAposentEsp);
  GerarXML();
  return true;
}
