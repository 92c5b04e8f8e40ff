// The work environments, their risk factors, protective equipment and periods, written once for
// the risk exposure and the insalubrity events, and read from INI text.

#include "esocial/events/pcesAmbienteRisco.h"

// Grupo opens a group with the bare name and closes it with the same name after a slash, so both
// calls must stay paired around everything written between them. The date goes out before the
// environments, and Detalhe is passed down unchanged.
void TEventoAmbienteRisco::GerarPeriodo(const std::string& Tag, const std::string& TagData,
                                        TDateTime Data, const TInfoAmbCollection& InfoAmb,
                                        const std::string& TagAmbiente, TDetalheAmbiente Detalhe) {
  Grupo(Tag);
  Campo(tcDat, TagData, 10, 10, 1, Data);
  GerarInfoAmb(InfoAmb, TagAmbiente, Detalhe);
  Grupo("/" + Tag);
}

void TEventoAmbienteRisco::GerarInfoAmb(const TInfoAmbCollection& pInfoAmb, const std::string& Tag,
                                        TDetalheAmbiente Detalhe) {
  // The limit of 99 and the list's title go to GerarLista together, while the lambda writes one
  // environment. It fits the two digits LerInfoAmb reads environment numbers with.
  GerarLista(pInfoAmb, 99, Tag, "Lista de Informações Ambientais", [&](const TInfoAmbItem& amb) {
    Grupo(Tag);
    Campo(tcStr, "codAmb", 1, 30, 1, amb.codAmb);
    if (Detalhe == TDetalheAmbiente::daCompleto) {
      Grupo("infoAtiv");
      Campo(tcStr, "dscAtivDes", 1, 999, 1, amb.InfoAtiv.dscAtivDes);
      Grupo("/infoAtiv");
    }
    // The activity needs daCompleto, but the factors are wanted by daFatores as well, so this test
    // excludes daCodigo instead of naming one level. A level added to the enumeration would
    // therefore get factors unless this line changes. LerInfoAmb makes the same two tests, and
    // both sides must agree or data read would not be written.
    if (Detalhe != TDetalheAmbiente::daCodigo)
      GerarFatRisco(amb.FatRisco, Detalhe);
    Grupo("/" + Tag);
  });
}

void TEventoAmbienteRisco::GerarFatRisco(const TFatRiscoCollection& pFatRisco,
                                         TDetalheAmbiente Detalhe) {
  GerarLista(pFatRisco, 999, "fatRisco", "Lista de Fatores de Riscos",
             [&](const TFatRiscoItem& fat) {
               Grupo("fatRisco");
               Campo(tcStr, "codFatRis", 1, 10, 1, fat.codFatRis);
               // With daFatores a factor is just its code: the epcEpi group is left out whole, not
               // written empty.
               if (Detalhe == TDetalheAmbiente::daCompleto) {
                 Campo(tcStr, "intConc", 1, 15, 0, fat.intConc);
                 Campo(tcStr, "tecMedicao", 1, 40, 0, fat.tecMedicao);
                 GerarEpcEpi(fat.epcEpi);
               }
               Grupo("/fatRisco");
             });
}

// The two usage codes are written for every factor that gets here, while the equipment lists
// depend on epcInst() and epiInst(). A factor whose lists were never asked for thus yields an
// epcEpi group with the codes alone.
void TEventoAmbienteRisco::GerarEpcEpi(const TEpcEpi& pEpcEpi) {
  Grupo("epcEpi");
  Campo(tcInt, "utilizEPC", 1, 1, 1, tpUtilizEPCToStr(pEpcEpi.utilizEPC));
  Campo(tcInt, "utilizEPI", 1, 1, 1, tpUtilizEPIToStr(pEpcEpi.utilizEPI));
  if (pEpcEpi.epcInst())
    GerarEpc(pEpcEpi.epc());
  if (pEpcEpi.epiInst())
    GerarEpi(pEpcEpi.epi());
  Grupo("/epcEpi");
}

void TEventoAmbienteRisco::GerarEpc(const TEpcCollection& pEpc) {
  GerarLista(pEpc, 50, "epc", "Lista de EPC", [&](const TEpcCollectionItem& epc) {
    Grupo("epc");
    Campo(tcStr, "dscEpc", 1, 70, 1, epc.dscEpc);
    Campo(tcStr, "eficEpc", 1, 1, 0, SimNaoDado(epc.eficEpc));
    Grupo("/epc");
  });
}

void TEventoAmbienteRisco::GerarEpi(const TEpiCollection& pEpi) {
  GerarLista(pEpi, 50, "epi", "Lista de EPI", [&](const TEpiCollectionItem& epi) {
    Grupo("epi");
    Campo(tcStr, "caEPI", 1, 20, 0, epi.caEPI);
    Campo(tcStr, "eficEpi", 1, 1, 1, SimNaoDado(epi.eficEpi));
    Campo(tcStr, "medProtecao", 1, 1, 1, SimNaoDado(epi.medProtecao));
    Campo(tcStr, "condFuncto", 1, 1, 1, SimNaoDado(epi.condFuncto));
    Campo(tcStr, "przValid", 1, 1, 1, SimNaoDado(epi.przValid));
    Campo(tcStr, "periodicTroca", 1, 1, 1, SimNaoDado(epi.periodicTroca));
    Campo(tcStr, "higienizacao", 1, 1, 1, SimNaoDado(epi.higienizacao));
    Grupo("/epi");
  });
}

namespace {

// The result is optional so that a key missing from the INI text stays distinct from an answer of
// no; the writer hands the same optional to SimNaoDado.
std::optional<tpSimNao> SimNao(const TLeitorIniEvento& ini, const std::string& secao,
                               const std::string& chave) {
  return ini.CodigoSeDado(secao, chave, StrTotpSimNao);
}

// numero carries five digits, two for the environment and three for the factor, and each list adds
// two of its own. For factor 2 of environment 1 it is 01002, and the second EPI is read from
// epi0100202.
void LerEpcEpi(const TLeitorIniEvento& ini, const std::string& numero, TEpcEpi& epcEpi) {
  // epc() is called only inside the callback, once a section was found, because GerarEpcEpi
  // decides by epcInst() whether there is a list to write. Calling it before the loop could make
  // an absent list look present. The EPI list below follows the same rule.
  ini.Lista("epc" + numero, 2, "dscEpc", [&](const std::string& s, const std::string& dsc) {
    TEpcCollectionItem& epc = epcEpi.epc().Add();
    epc.dscEpc = dsc;
    epc.eficEpc = SimNao(ini, s, "eficEpc");
  });
  ini.Lista("epi" + numero, 2, "caEPI", [&](const std::string& s, const std::string& ca) {
    TEpiCollectionItem& epi = epcEpi.epi().Add();
    epi.caEPI = ca;
    epi.eficEpi = SimNao(ini, s, "eficEpi");
    epi.medProtecao = SimNao(ini, s, "medProtecao");
    epi.condFuncto = SimNao(ini, s, "condFuncto");
    epi.przValid = SimNao(ini, s, "przValid");
    epi.periodicTroca = SimNao(ini, s, "periodicTroca");
    epi.higienizacao = SimNao(ini, s, "higienizacao");
  });
}

void LerFatRisco(const TLeitorIniEvento& ini, const std::string& numeroAmb,
                 TFatRiscoCollection& lista, TDetalheAmbiente detalhe) {
  ini.Lista("fatRisco" + numeroAmb, 3, "codFatRis",
            [&](const std::string& s, const std::string& cod) {
              TFatRiscoItem& fat = lista.Add();
              fat.codFatRis = cod;
              // The item is already in the list with its code, so returning here keeps the factor
              // and skips only the details that GerarFatRisco would not write at this level.
              if (detalhe != TDetalheAmbiente::daCompleto)
                return;
              fat.intConc = ini.Texto(s, "intConc");
              fat.tecMedicao = ini.Texto(s, "tecMedicao");
              // The two usage codes are read with 0 to fall back on, unlike the yes or no answers
              // of the equipment, which may stay unanswered.
              fat.epcEpi.utilizEPC = ini.Codigo(s, "utilizEPC", "0", StrTotpUtilizEPC);
              fat.epcEpi.utilizEPI = ini.Codigo(s, "utilizEPI", "0", StrTotpUtilizEPI);
              // The factor's own number continues the environment's: epc0100201.
              LerEpcEpi(ini, s.substr(std::string("fatRisco").size()), fat.epcEpi);
            });
}

} // namespace

// Items are appended and InfoAmb is not emptied first, so each period must bring its own list;
// reading twice into one list would double its environments.
void LerInfoAmb(const TLeitorIniEvento& Ini, TInfoAmbCollection& InfoAmb,
                TDetalheAmbiente Detalhe) {
  Ini.Lista("infoAmb", 2, "codAmb", [&](const std::string& s, const std::string& cod) {
    TInfoAmbItem& amb = InfoAmb.Add();
    amb.codAmb = cod;
    // The digits after the prefix tie the nested sections to their environment: infoAmb02 leaves
    // 02, which leads to infoAtiv02 and to fatRisco02001 onwards.
    const std::string numero = s.substr(std::string("infoAmb").size());
    if (Detalhe == TDetalheAmbiente::daCompleto)
      amb.InfoAtiv.dscAtivDes = Ini.Texto("infoAtiv" + numero, "dscAtivDes");
    if (Detalhe != TDetalheAmbiente::daCodigo)
      LerFatRisco(Ini, numero, amb.FatRisco, Detalhe);
  });
}

void LerPeriodoAmbientes(const TLeitorIniEvento& Ini, const std::string& Secao,
                         const std::string& ChaveData, TDateTime& Data, TInfoAmbCollection& InfoAmb,
                         TDetalheAmbiente Detalhe) {
  // Without the date key both Data and InfoAmb keep what they held. The test matters because the
  // environment sections do not carry the period's name: an absent period would otherwise pick up
  // the environments of another one.
  if (!Ini.Presente(Secao, ChaveData))
    return;
  Data = Ini.Data(Secao, ChaveData);
  LerInfoAmb(Ini, InfoAmb, Detalhe);
}
