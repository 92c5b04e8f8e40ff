// S-2241 event: the insalubrity, danger and special-retirement periods of a worker, written and
// read from INI text.

#include "esocial/events/pcesS2241.h"

#include "esocial/events/pcesLeitorIniTrabalhador.h"

// Writes and reads two subjects, each with a start, a change and an end period, through one pair
// of routines. This works because the special-retirement types are aliases of the insalubrity
// ones, and the subject's name is passed in to build tags and section names. LerArqIni fills both
// subjects before it calls GerarXML.
void TEvtInsApo::GerarConteudo() {
  GerarIdeEvento2(IdeEvento);
  GerarIdeEmpregador(IdeEmpregador);
  GerarIdeVinculo(IdeVinculo);
  GerarPeriodos("insalPeric", "InsalPeric", InsalPeric.iniInsalPeric, InsalPeric.altInsalPeric,
                InsalPeric.fimInsalPeric);
  GerarPeriodos("aposentEsp", "AposentEsp", AposentEsp.iniAposentEsp, AposentEsp.altAposentEsp,
                AposentEsp.fimAposentEsp);
}

// Assunto has a capital because it follows a prefix: "InsalPeric" gives "iniInsalPeric",
// "altInsalPeric" and "fimInsalPeric", inside the outer tag "insalPeric".
void TEvtInsApo::GerarPeriodos(const std::string& Tag, const std::string& Assunto,
                               const TiniInsalPeric& ini, const TaltInsalPeric& alt,
                               const TfimInsalPeric& fim) {
  // The outer group is written even when none of the three dates is set.
  Grupo(Tag);
  if (platform::DateOf(ini.DtiniCondicao) > 0)
    GerarPeriodo("ini" + Assunto, "dtIniCondicao", ini.DtiniCondicao, ini.InfoAmb, "infoAmb",
                 TDetalheAmbiente::daFatores);
  // The layout names the change's environments in lower case.
  if (platform::DateOf(alt.DtaltCondicao) > 0)
    GerarPeriodo("alt" + Assunto, "dtAltCondicao", alt.DtaltCondicao, alt.InfoAmb, "infoamb",
                 TDetalheAmbiente::daFatores);
  // An end carries less detail, daCodigo against daFatores, and LerPeriodos reads it at the same
  // level.
  if (platform::DateOf(fim.DtfimCondicao) > 0)
    GerarPeriodo("fim" + Assunto, "dtFimCondicao", fim.DtfimCondicao, fim.InfoAmb, "infoAmb",
                 TDetalheAmbiente::daCodigo);
  Grupo("/" + Tag);
}

namespace {

// Here ini is the text reader and inicio the start period, while in GerarPeriodos ini is the start
// period. The section names are built like the tags there.
void LerPeriodos(const TLeitorIniEvento& ini, const std::string& Assunto, TiniInsalPeric& inicio,
                 TaltInsalPeric& alt, TfimInsalPeric& fim) {
  LerPeriodoAmbientes(ini, "ini" + Assunto, "dtIniCondicao", inicio.DtiniCondicao, inicio.InfoAmb,
                      TDetalheAmbiente::daFatores);
  LerPeriodoAmbientes(ini, "alt" + Assunto, "dtAltCondicao", alt.DtaltCondicao, alt.InfoAmb,
                      TDetalheAmbiente::daFatores);
  LerPeriodoAmbientes(ini, "fim" + Assunto, "dtFimCondicao", fim.DtfimCondicao, fim.InfoAmb,
                      TDetalheAmbiente::daCodigo);
}

} // namespace

bool TEvtInsApo::LerArqIni(const std::string& AIniString) {
  const TLeitorIniEvento ini(AIniString);
  LerCabecalhoEventoRetif(ini, "evtInsApo", *this, IdeEvento, IdeEmpregador,
                          Owner().TipoEmpregador());
  LerIdeVinculo(ini, IdeVinculo);
  LerPeriodos(ini, "InsalPeric", InsalPeric.iniInsalPeric, InsalPeric.altInsalPeric,
              InsalPeric.fimInsalPeric);
  // Calls the same routine with "AposentEsp", so the sections read are "iniAposentEsp",
  // "altAposentEsp" and "fimAposentEsp".
  LerPeriodos(ini, "AposentEsp", AposentEsp.iniAposentEsp, AposentEsp.altAposentEsp,
              AposentEsp.fimAposentEsp);
  GerarXML();
  return true;
}
