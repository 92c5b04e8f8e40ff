// The work environments and their risk factors, which the risk exposure event and the
// insalubrity and special retirement event both report: one writer and one INI reader of the
// nested lists (environment, factor, equipment) for both.

#pragma once

#include "esocial/core/pcesGerador.h"
#include "esocial/core/pcesLeitorIni.h"

#include <string>

// How much of each environment an event reports.
enum class TDetalheAmbiente {
  daCodigo,   // codAmb only (the end of a condition)
  daFatores,  // codAmb and the codes of its risk factors
  daCompleto, // codAmb, activity, factors with intensity, technique and protective equipment
};

class TEventoAmbienteRisco : public TeSocialEvento {
public:
  using TeSocialEvento::TeSocialEvento;

protected:
  // A period group: its date, then its environments under TagAmbiente.
  void GerarPeriodo(const std::string& Tag, const std::string& TagData, TDateTime Data,
                    const TInfoAmbCollection& InfoAmb, const std::string& TagAmbiente,
                    TDetalheAmbiente Detalhe);
  // One group per environment under Tag, then the list-limit alert.
  void GerarInfoAmb(const TInfoAmbCollection& pInfoAmb, const std::string& Tag,
                    TDetalheAmbiente Detalhe);

private:
  void GerarFatRisco(const TFatRiscoCollection& pFatRisco, TDetalheAmbiente Detalhe);
  void GerarEpcEpi(const TEpcEpi& pEpcEpi);
  void GerarEpc(const TEpcCollection& pEpc);
  void GerarEpi(const TEpiCollection& pEpi);
};

// Reads the numbered environments infoAmb01.., with infoAtiv01.., fatRisco01001.., and
// epc0100101.. / epi0100101.. as Detalhe asks. The periods of an event share these sections,
// so each period reads them again into its own list.
void LerInfoAmb(const TLeitorIniEvento& Ini, TInfoAmbCollection& InfoAmb, TDetalheAmbiente Detalhe);
// A period section: read, with the environments, only when its date key is given.
void LerPeriodoAmbientes(const TLeitorIniEvento& Ini, const std::string& Secao,
                         const std::string& ChaveData, TDateTime& Data, TInfoAmbCollection& InfoAmb,
                         TDetalheAmbiente Detalhe);
