// S-2240 event: a worker's exposure to risk factors and who keeps the environmental records,
// written and read from INI text.

#include "esocial/events/pcesS2240.h"

#include "esocial/events/pcesLeitorIniTrabalhador.h"

// Writes a worker's exposure as up to three periods followed by those who keep the records, and
// reads the same data back from INI text. The periods share one writing and one reading routine,
// which are told the tag, the date's name and how much detail the environments carry. LerArqIni
// fills the fields and ends with GerarXML, and GerarConteudo then depends on nothing but those
// fields.
void TEvtExpRisco::GerarConteudo() {
  GerarIdeEvento2(IdeEvento);
  GerarIdeEmpregador(IdeEmpregador);
  GerarIdeVinculo(IdeVinculo);
  GerarInfoExpRisco(infoExpRisco);
}

void TEvtExpRisco::GerarInfoExpRisco(const TinfoExpRisco& info) {
  Grupo("infoExpRisco");
  // The three conditions are independent: a text may start, change and end them at once.
  const TiniExpRisco& ini = info.iniExpRisco;
  // A period exists when its date has a day part above 0. Environments filled in under a zero date
  // are not written.
  if (platform::DateOf(ini.dtCondicao) > 0)
    GerarPeriodo("iniExpRisco", "dtIniCondicao", ini.dtCondicao, ini.InfoAmb, "infoAmb",
                 TDetalheAmbiente::daCompleto);
  const TaltExpRisco& alt = info.altExpRisco;
  if (platform::DateOf(alt.dtCondicao) > 0)
    GerarPeriodo("altExpRisco", "dtAltCondicao", alt.dtCondicao, alt.InfoAmb, "infoAmb",
                 TDetalheAmbiente::daCompleto);
  const TfimExpRisco& fim = info.fimExpRisco;
  // The end uses daCodigo where the start and the change use daCompleto. LerArqIni passes the same
  // levels, and the two sides must change together.
  if (platform::DateOf(fim.dtFimCondicao) > 0)
    GerarPeriodo("fimExpRisco", "dtFimCondicao", fim.dtFimCondicao, fim.infoAmb, "infoAmb",
                 TDetalheAmbiente::daCodigo);
  GerarRespReg(info.respReg);
  Grupo("/infoExpRisco");
}

void TEvtExpRisco::GerarRespReg(const TRespRegCollection& lista) {
  GerarLista(lista, 9, "respReg", "Lista de Responsáveis pelo registro",
             [&](const TRespRegItem& resp) {
               Grupo("respReg");
               Campo(tcDat, "dtIni", 10, 10, 1, resp.dtIni);
               Campo(tcDat, "dtFim", 10, 10, 0, resp.dtFim);
               Campo(tcStr, "nisResp", 1, 11, 1, resp.nisResp);
               Campo(tcStr, "nrOc", 1, 14, 1, resp.nrOc);
               // An empty ufOC is turned into empty text here, since dereferencing it would be
               // undefined.
               Campo(tcStr, "ufOC", 2, 2, 0, resp.ufOC ? tpufToStr(*resp.ufOC) : std::string());
               Grupo("/respReg");
             });
}

bool TEvtExpRisco::LerArqIni(const std::string& AIniString) {
  const TLeitorIniEvento ini(AIniString);
  LerCabecalhoEventoRetif(ini, "evtExpRisco", *this, IdeEvento, IdeEmpregador,
                          Owner().TipoEmpregador());
  LerIdeVinculo(ini, IdeVinculo);

  TinfoExpRisco& info = infoExpRisco;
  // The date and the list are passed by reference and filled in place, under the same names that
  // GerarInfoExpRisco writes.
  LerPeriodoAmbientes(ini, "iniExpRisco", "dtIniCondicao", info.iniExpRisco.dtCondicao,
                      info.iniExpRisco.InfoAmb, TDetalheAmbiente::daCompleto);
  LerPeriodoAmbientes(ini, "altExpRisco", "dtAltCondicao", info.altExpRisco.dtCondicao,
                      info.altExpRisco.InfoAmb, TDetalheAmbiente::daCompleto);
  LerPeriodoAmbientes(ini, "fimExpRisco", "dtFimCondicao", info.fimExpRisco.dtFimCondicao,
                      info.fimExpRisco.infoAmb, TDetalheAmbiente::daCodigo);
  ini.Lista("respReg", 1, "dtIni", [&](const std::string& s, const std::string&) {
    // The lambda ignores its second argument, the raw text of dtIni, and reads the key again
    // through Data to get a date.
    TRespRegItem& resp = info.respReg.Add();
    resp.dtIni = ini.Data(s, "dtIni");
    resp.dtFim = ini.Data(s, "dtFim");
    resp.nisResp = ini.Texto(s, "nisResp");
    resp.nrOc = ini.Texto(s, "nrOc");
    resp.ufOC = ini.CodigoSeDado(s, "ufOC", StrTotpuf);
  });
  // The XML is built from the fields above, so new readings belong before this call.
  GerarXML();
  return true;
}
