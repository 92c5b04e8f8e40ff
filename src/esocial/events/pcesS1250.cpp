// S-1250 event: the rural production acquired in a period, by kind of acquisition and producer,
// written and read from INI text.

#include "esocial/events/pcesS1250.h"

#include "esocial/events/pcesLeitorIniPeriodicos.h"

using namespace pcesS1250;

// Writes the S-1250 content from the fields in memory and fills those same fields from INI text.
// On the way out, control descends one level per method: establishment, kind of acquisition,
// producer, then the producer's invoices and court cases, with each parent group closed after its
// children. LerArqIni walks the same tree through nested callbacks, where the digits in a parent's
// section name select the sections of its children. GerarXML runs last, once the tree is complete.
void TEvtAqProd::GerarConteudo() {
  GerarIdeEvento3(IdeEvento);
  GerarIdeEmpregador(IdeEmpregador);
  const TIdeEstabAdquir& estab = InfoAquisProd.IdeEstabAdquir;
  Grupo("infoAquisProd");
  Grupo("ideEstabAdquir");
  Campo(tcStr, "tpInscAdq", 1, 1, 1, tpTpInscToStr(estab.tpInscAdq));
  // The 0 before the value marks this number as optional, while the type above it passes 1.
  Campo(tcStr, "nrInscAdq", 1, 15, 0, estab.nrInscAdq);
  GerarLista(estab.TpAquis, 3, "tpAquis", "Lista de Aquisições",
             [this](const TTpAquisItem& item) { GerarTpAquis(item); });
  Grupo("/ideEstabAdquir");
  Grupo("/infoAquisProd");
}

void TEvtAqProd::GerarTpAquis(const TTpAquisItem& item) {
  Grupo("tpAquis");
  Campo(tcStr, "indAquis", 1, 1, 1, tpIdAquisToStr(item.indAquis));
  Campo(tcDe2, "vlrTotAquis", 1, 14, 1, item.vlrTotAquis);
  GerarLista(item.IdeProdutor, 9999, "ideProdutor", "Lista de Produtores",
             [this](const TIdeProdutorItem& p) { GerarIdeProdutor(p); });
  Grupo("/tpAquis");
}

void TEvtAqProd::GerarIdeProdutor(const TIdeProdutorItem& item) {
  Grupo("ideProdutor");
  Campo(tcStr, "tpInscProd", 1, 1, 1, tpTpInscToStr(item.tpInscProd));
  Campo(tcStr, "nrInscProd", 1, 14, 1, item.nrInscProd);
  Campo(tcDe2, "vlrBruto", 1, 14, 1, item.vlrBruto);
  Campo(tcDe2, "vrCPDescPR", 1, 14, 1, item.vrCPDescPR);
  Campo(tcDe2, "vrRatDescPR", 1, 14, 1, item.vrRatDescPR);
  Campo(tcDe2, "vrSenarDesc", 1, 14, 1, item.vrSenarDesc);
  // Calls run in the order of the XML elements, so moving one changes the document.
  GerarNfs(item.Nfs);
  GerarInfoProcJud(item.InfoProcJud);
  Grupo("/ideProdutor");
}

void TEvtAqProd::GerarInfoProcJud(const TInfoProcJudCollection& lista) {
  GerarLista(lista, 10, "infoProcJud", "Lista de Processos Judiciais",
             [this](const TInfoProcJudItem& p) {
               Grupo("infoProcJud");
               // S-1260 writes the same nrProcJud field under the tag nrProc, so the tag is passed
               // separately from the value.
               CampoNrProcJud("nrProcJud", p.nrProcJud);
               Campo(tcInt, "codSusp", 1, 14, 1, p.codSusp);
               Campo(tcDe2, "vrCPNRet", 1, 14, 1, p.vrCPNRet);
               Campo(tcDe2, "vrRatNRet", 1, 14, 1, p.vrRatNRet);
               Campo(tcDe2, "vrSenarNRet", 1, 14, 1, p.vrSenarNRet);
               Grupo("/infoProcJud");
             });
}

bool TEvtAqProd::LerArqIni(const std::string& AIniString) {
  const TLeitorIniEvento ini(AIniString);
  LerCabecalhoPeriodico(ini, "evtAqProd", *this, IdeEvento, IdeEmpregador,
                        Owner().TipoEmpregador());
  TIdeEstabAdquir& estab = InfoAquisProd.IdeEstabAdquir;
  estab.tpInscAdq = ini.Codigo("ideEstabAdquir", "tpInscAdq", "1", StrTotpTpInsc);
  estab.nrInscAdq = ini.Texto("ideEstabAdquir", "nrInscAdq");
  // The value of indAquis arrives as v, so the callback converts it without reading the key again.
  ini.Lista("tpAquis", 1, "indAquis", [&](const std::string& s, const std::string& v) {
    TTpAquisItem& aq = estab.TpAquis.Add();
    bool ok = false;
    aq.indAquis = StrTotpIdAquis(ok, v);
    aq.vlrTotAquis = ini.Decimal(s, "vlrTotAquis");
    // Producers repeat their acquisition's digit before four of their own: producer 3 of
    // acquisition 2 is read from ideProdutor20003.
    ini.Lista("ideProdutor" + Posicao(s, 1), 4, "tpInscProd",
              [&](const std::string& sp, const std::string& tp) {
                TIdeProdutorItem& p = aq.IdeProdutor.Add();
                bool okp = false;
                p.tpInscProd = StrTotpTpInsc(okp, tp);
                p.nrInscProd = ini.Texto(sp, "nrInscProd");
                p.vlrBruto = ini.Decimal(sp, "vlrBruto");
                p.vrCPDescPR = ini.Decimal(sp, "vrCPDescPR");
                p.vrRatDescPR = ini.Decimal(sp, "vrRatDescPR");
                p.vrSenarDesc = ini.Decimal(sp, "vrSenarDesc");
                // Five is one acquisition digit plus four producer digits: ideProdutor20003 gives
                // 20003, hence the prefixes nfs20003 and infoProcJud20003. If either width above
                // changes, this 5 must change with it.
                const std::string posicoes = Posicao(sp, 5);
                LerNfs(ini, "nfs" + posicoes, 4, [&]() -> TNfsColecao& { return p.Nfs; });
                ini.Lista("infoProcJud" + posicoes, 2, "nrProcJud",
                          [&](const std::string& sj, const std::string& nr) {
                            TInfoProcJudItem& j = p.InfoProcJud.Add();
                            j.nrProcJud = nr;
                            j.codSusp = ini.Inteiro(sj, "codSusp");
                            j.vrCPNRet = ini.Decimal(sj, "vrCPNRet");
                            j.vrRatNRet = ini.Decimal(sj, "vrRatNRet");
                            j.vrSenarNRet = ini.Decimal(sj, "vrSenarNRet");
                          });
              });
  });
  GerarXML();
  return true;
}
