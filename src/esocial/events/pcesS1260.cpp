// S-1260 event: the sale of the employer's own rural production, by kind of sale and acquirer,
// written and read from INI text.

#include "esocial/events/pcesS1260.h"

#include "esocial/events/pcesLeitorIniPeriodicos.h"

using namespace pcesS1260;

// Writes the S-1260 content from memory and reads it back from INI text, going from the
// establishment to each kind of sale and then to its acquirers. Invoices hang on the acquirer, but
// court cases hang on the sale, so they are written after all of its acquirers. The INI sections
// nest differently from the XML: LerArqIni finds the cases while it is inside an acquirer and
// stores them one level up. GerarXML follows once both levels are filled.
void TEvtComProd::GerarConteudo() {
  GerarIdeEvento3(IdeEvento);
  GerarIdeEmpregador(IdeEmpregador);
  const TIdeEstabel& estab = InfoComProd.IdeEstabel;
  Grupo("infoComProd");
  Grupo("ideEstabel");
  Campo(tcStr, "nrInscEstabRural", 1, 15, 1, estab.nrInscEstabRural);
  GerarLista(estab.TpComerc, 4, "tpComerc", "Lista de Comercialização",
             [this](const TTpComercItem& item) { GerarTpComerc(item); });
  Grupo("/ideEstabel");
  Grupo("/infoComProd");
}

void TEvtComProd::GerarTpComerc(const TTpComercItem& item) {
  Grupo("tpComerc");
  Campo(tcStr, "indComerc", 1, 1, 1, tpIndComercToStr(item.indComerc));
  Campo(tcDe2, "vrTotCom", 1, 14, 1, item.vrTotCom);
  GerarLista(item.IdeAdquir, 9999, "ideAdquir", "Lista de Adquirentes de Produção",
             [this](const TIdeAdquirItem& a) { GerarIdeAdquir(a); });
  GerarInfoProcJud(item.InfoProcJud);
  Grupo("/tpComerc");
}

void TEvtComProd::GerarIdeAdquir(const TIdeAdquirItem& item) {
  Grupo("ideAdquir");
  Campo(tcStr, "tpInsc", 1, 1, 1, tpTpInscToStr(item.tpInsc));
  Campo(tcStr, "nrInsc", 1, 15, 1, item.nrInsc);
  Campo(tcDe2, "vrComerc", 1, 14, 1, item.vrComerc);
  // The invoice list is an optional group, so its existence is tested before it is used; an
  // acquirer that never got one skips the call.
  if (item.nfsInst())
    GerarNfs(item.nfs());
  Grupo("/ideAdquir");
}

void TEvtComProd::GerarInfoProcJud(const TInfoProcJudCollection& lista) {
  GerarLista(lista, 10, "infoProcJud", "Lista de Informações de Processos",
             [this](const TInfoProcJudItem& p) {
               Grupo("infoProcJud");
               Campo(tcStr, "tpProc", 1, 1, 1, tpTpProcToStr(p.tpProc));
               CampoNrProcJud("nrProc", p.nrProcJud);
               Campo(tcInt, "codSusp", 1, 14, 1, p.codSusp);
               // The three suspended amounts pass 0 and are optional, unlike the amounts not
               // withheld in S-1250, which pass 1.
               Campo(tcDe2, "vrCPSusp", 1, 14, 0, p.vrCPSusp);
               Campo(tcDe2, "vrRatSusp", 1, 14, 0, p.vrRatSusp);
               Campo(tcDe2, "vrSenarSusp", 1, 14, 0, p.vrSenarSusp);
               Grupo("/infoProcJud");
             });
}

bool TEvtComProd::LerArqIni(const std::string& AIniString) {
  const TLeitorIniEvento ini(AIniString);
  LerCabecalhoPeriodico(ini, "evtComProd", *this, IdeEvento, IdeEmpregador,
                        Owner().TipoEmpregador());
  TIdeEstabel& estab = InfoComProd.IdeEstabel;
  estab.nrInscEstabRural = ini.Texto("ideEstabel", "nrInscEstabRural");
  ini.Lista("tpComerc", 1, "indComerc", [&](const std::string& s, const std::string& v) {
    TTpComercItem& com = estab.TpComerc.Add();
    bool ok = false;
    com.indComerc = StrTotpIndComerc(ok, v);
    com.vrTotCom = ini.Decimal(s, "vrTotCom");
    // The sale's single digit leads the section name: acquirer 5 of sale 1 is read from
    // ideAdquir10005.
    ini.Lista("ideAdquir" + Posicao(s, 1), 4, "tpInsc",
              [&](const std::string& sa, const std::string& tp) {
                TIdeAdquirItem& a = com.IdeAdquir.Add();
                bool oka = false;
                a.tpInsc = StrTotpTpInsc(oka, tp);
                a.nrInsc = ini.Texto(sa, "nrInsc");
                a.vrComerc = ini.Decimal(sa, "vrComerc");
                // One sale digit and four acquirer digits make the five: ideAdquir10005 gives
                // 10005, which then prefixes both the invoices and the court cases.
                const std::string posicoes = Posicao(sa, 5);
                // Invoice sections take three digits here against four in S-1250. The list is
                // handed over as a callback because calling a.nfs() directly would create the
                // optional group before any invoice is known.
                LerNfs(ini, "nfs" + posicoes, 3, [&]() -> TNfsColecao& { return a.nfs(); });
                // The field's files number the sale's court cases under each acquirer, so
                // they are read here, all into the sale's one list.
                ini.Lista("infoProcJud" + posicoes, 2, "nrProc",
                          [&](const std::string& sj, const std::string& nr) {
                            // The entry goes to com, not to a: one case under each of two
                            // acquirers leaves two entries in the sale's list.
                            TInfoProcJudItem& j = com.InfoProcJud.Add();
                            j.nrProcJud = nr;
                            j.tpProc = ini.Codigo(sj, "tpProc", "1", StrTotpTpProc);
                            j.codSusp = ini.Inteiro(sj, "codSusp");
                            j.vrCPSusp = ini.Decimal(sj, "vrCPSusp");
                            j.vrRatSusp = ini.Decimal(sj, "vrRatSusp");
                            j.vrSenarSusp = ini.Decimal(sj, "vrSenarSusp");
                          });
              });
  });
  GerarXML();
  return true;
}
