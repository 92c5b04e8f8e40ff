// S-1280 event: the period's complements (contribution substitution, port operators, concurrent
// activities), written block by block as read from INI text.

#include "esocial/events/pcesS1280.h"

#include "esocial/events/pcesLeitorIniPeriodicos.h"

using namespace pcesS1280;

void TEvtInfoComplPer::GerarConteudo() {
  GerarIdeEvento3(IdeEvento);
  GerarIdeEmpregador(IdeEmpregador);
  const TEvtInfoComplPer& self = *this;
  if (infoSubstPatrInst())
    GerarInfoSubstPatr(self.InfoSubstPatr());
  if (infoSubstPatrOpPortInst())
    GerarInfoSubstPatrOpPort(self.InfoSubstPatrOpPort());
  if (infoAtivConcomInst())
    GerarInfoAtivConcom(self.InfoAtivConcom());
}

void TEvtInfoComplPer::GerarInfoSubstPatr(const TInfoSubstPatr& info) {
  Grupo("infoSubstPatr");
  Campo(tcStr, "indSubstPatr", 1, 1, 1, tpIndSubstPatrOpPortToStr(info.indSubstPatr));
  Campo(tcDe2, "percRedContrib", 1, 5, 1, info.percRedContrib);
  Grupo("/infoSubstPatr");
}

void TEvtInfoComplPer::GerarInfoSubstPatrOpPort(const TInfoSubstPatrOpPortColecao& lista) {
  GerarLista(lista, 9999, "infoSubstPatrOpPort", "Lista de Operadores Portuarios",
             [this](const TInfoSubstPatrOpPortItem& item) {
               Grupo("infoSubstPatrOpPort");
               Campo(tcStr, "cnpjOpPortuario", 14, 14, 1, item.cnpjOpPortuario);
               Grupo("/infoSubstPatrOpPort");
             });
}

void TEvtInfoComplPer::GerarInfoAtivConcom(const TInfoAtivConcom& info) {
  Grupo("infoAtivConcom");
  Campo(tcDe2, "fatorMes", 1, 5, 1, info.fatorMes);
  Campo(tcDe2, "fator13", 1, 5, 1, info.fator13);
  Grupo("/infoAtivConcom");
}

bool TEvtInfoComplPer::LerArqIni(const std::string& AIniString) {
  const TLeitorIniEvento ini(AIniString);
  LerCabecalhoPeriodico(ini, "evtInfoComplPer", *this, IdeEvento, IdeEmpregador,
                        Owner().TipoEmpregador());
  if (ini.Presente("infoSubstPatr", "indSubstPatr")) {
    InfoSubstPatr().indSubstPatr =
        ini.Codigo("infoSubstPatr", "indSubstPatr", "1", StrTotpIndSubstPatrOpPort);
    InfoSubstPatr().percRedContrib = ini.Decimal("infoSubstPatr", "percRedContrib");
  }
  ini.Lista("infoSubstPatrOpPort", 4, "cnpjOpPortuario",
            [&](const std::string& s, const std::string& v) {
              InfoSubstPatrOpPort().Add().cnpjOpPortuario = v;
              // The field's files carry the factors in each operator's section; the last
              // one decides them.
              InfoAtivConcom().fatorMes = ini.Decimal(s, "fatorMes");
              InfoAtivConcom().fator13 = ini.Decimal(s, "fator13");
            });
  // A Simples employer with concurrent activities need not have port operators: its own
  // group gives the factors, and decides them.
  if (ini.Presente("infoAtivConcom", "fatorMes") || ini.Presente("infoAtivConcom", "fator13")) {
    InfoAtivConcom().fatorMes = ini.Decimal("infoAtivConcom", "fatorMes");
    InfoAtivConcom().fator13 = ini.Decimal("infoAtivConcom", "fator13");
  }
  GerarXML();
  return true;
}
