// S-1050 event: one working-hours entry with its breaks, written and read from INI text.

#include "esocial/core/pcesS1050.h"

#include "esocial/core/pcesLeitorIni.h"

// Writes one working-hours entry as an identification group and a data group with its breaks
// nested inside, and fills the same InfoHorContratual from INI sections. Reading keeps whatever
// the INI gives, and the choice of what belongs in the output is left to the writing side. A null
// result here means that no new validity was created; testing first avoids creating one by
// accident.
const TIdePeriodo* TEvtTabHorTur::NovaValidadeInformada() const {
  return InfoHorContratual.novaValidadeInst() ? &InfoHorContratual.novaValidade() : nullptr;
}

void TEvtTabHorTur::GerarIdentificacao() {
  const auto& ide = InfoHorContratual.ideHorContratual;
  GerarIdeCodigo("ideHorContratual", "codHorContrat", 1, 30, ide.codHorContrat, ide.iniValid,
                 ide.fimValid);
}

void TEvtTabHorTur::GerarDados() {
  // Required in inclusion and alteration: asking for it creates it.
  const TDadosHorContratual& dados = InfoHorContratual.dadosHorContratual();
  Grupo("dadosHorContratual");
  Campo(tcStr, "hrEntr", 4, 4, 1, dados.hrEntr);
  Campo(tcStr, "hrSaida", 4, 4, 1, dados.hrSaida);
  // Kept as an int and turned into text here, so 480 is written as "480" without leading zeros;
  // 9999 is the largest value that fits the four characters.
  Campo(tcStr, "durJornada", 1, 4, 1, std::to_string(dados.durJornada));
  Campo(tcStr, "perHorFlexivel", 1, 1, 1, tpSimNaoToStr(dados.perHorFlexivel));
  GerarHorarioIntervalo(dados.horarioIntervalo);
  Grupo("/dadosHorContratual");
}

// Each break gets its own horarioIntervalo group directly under dadosHorContratual, with no
// enclosing list group, so an empty list writes no tags.
void TEvtTabHorTur::GerarHorarioIntervalo(const THorarioIntervaloCollection& lista) {
  for (const THorarioIntervaloCollectionItem& intervalo : lista) {
    Grupo("horarioIntervalo");
    Campo(tcStr, "tpInterv", 1, 1, 1, tpTpIntervaloToStr(intervalo.tpInterv));
    Campo(tcStr, "durInterv", 1, 3, 1, std::to_string(intervalo.durInterv));
    // A variable break has no fixed start and end.
    if (intervalo.tpInterv == tpTpIntervalo::tinHorarioFixo) {
      Campo(tcStr, "iniInterv", 4, 4, 1, intervalo.iniInterv);
      Campo(tcStr, "termInterv", 4, 4, 1, intervalo.termInterv);
    }
    Grupo("/horarioIntervalo");
  }
  // Checked after the loop, so with 100 breaks all 100 are already written when the count is
  // compared with 99.
  AlertaLimiteLista(lista.Count(), 99, "horarioIntervalo", "Lista de Horário de Intervalo");
}

void TEvtTabHorTur::LerIdentificacao(const TLeitorIniEvento& Ini) {
  auto& ide = InfoHorContratual.ideHorContratual;
  LerIdeCodigo(Ini, "ideHorContratual", "codHorContrat", ide.codHorContrat, ide.iniValid,
               ide.fimValid);
}

void TEvtTabHorTur::LerDados(const TLeitorIniEvento& Ini) {
  const std::string s = "dadosHorContratual";
  TDadosHorContratual& d = InfoHorContratual.dadosHorContratual();
  d.hrEntr = Ini.Texto(s, "hrEntr");
  d.hrSaida = Ini.Texto(s, "hrSaida");
  d.durJornada = Ini.Inteiro(s, "durJornada");
  d.perHorFlexivel = Ini.Codigo(s, "perHorFlexivel", "S", StrTotpSimNao);

  // Breaks are appended in the order the callback receives them, and nothing in this method clears
  // the list, so reading twice into one event adds to the first set.
  Ini.Lista("horarioIntervalo", 2, "tpInterv",
            [&](const std::string& secao, const std::string& tipo) {
              THorarioIntervaloCollectionItem& intervalo = d.horarioIntervalo.Add();
              bool ok = false;
              intervalo.tpInterv = StrTotpTpIntervalo(ok, tipo);
              intervalo.durInterv = Ini.Inteiro(secao, "durInterv");
              // Both times are read for either kind of break; GerarHorarioIntervalo writes them
              // only for a fixed one.
              intervalo.iniInterv = Ini.Texto(secao, "iniInterv");
              intervalo.termInterv = Ini.Texto(secao, "termInterv");
            });
}
