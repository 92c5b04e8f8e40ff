// The final pay that a dismissal (S-2299) and the end of a worker without bond (S-2399) both
// carry: pay statements by establishment, with their rubrics, health plans, harmful agents,
// court cases and multiple bonds. Each event adds what its own statements hold.

#pragma once

#include "esocial/core/pcesEventoColecao.h"
#include "esocial/core/pcesLeitorIni.h"

#include <functional>
#include <string>

class TEventoVerbasResc : public TeSocialEvento {
public:
  using TeSocialEvento::TeSocialEvento;

protected:
  // Every pay statement, then the layout's limit of 50.
  template <class Lista, class EscreverItem>
  void GerarListaDmDev(const Lista& pDmDev, EscreverItem&& Escrever) {
    GerarLista(pDmDev, 50, "dmDev", "Lista de Demonstrativos", Escrever);
  }
  // What follows the statements in both events: court cases, then multiple bonds.
  void GerarProcJudTrabEInfoMV(const TVerbasResc& pVerbasResc);
};

// Readers of the final pay's numbered sections. Sufixo is the numbering of the enclosing
// items, e.g. "0102" for the second establishment of the first statement.

// tpInsc, nrInsc and codLotacao of one establishment section.
void LerEstabLot(const TLeitorIniEvento& Ini, const std::string& Secao, TideEstabLotItem& Estab);
// detVerbas + Sufixo + vvv, until the stop key codRubr.
void LerDetVerbas(const TLeitorIniEvento& Ini, const std::string& Sufixo,
                  TRubricaCollection& DetVerbas);
// detOper + Sufixo + oo with their plans detPlano + ... + pp (ended by ParadaPlano) into the
// establishment's health plan group, which is created only when an operator is found.
void LerDetOper(const TLeitorIniEvento& Ini, const std::string& Sufixo,
                const std::string& ParadaPlano, TideEstabLotItem& Estab);
// infoAgNocivo + Sufixo and infoSimples + Sufixo, each only when its key is given.
void LerAgNocivoESimples(const TLeitorIniEvento& Ini, const std::string& Sufixo,
                         TideEstabLotItem& Estab);
// procJudTrab + nn and infoMV with remunOutrEmpr + nn. Verbas is asked for only when one of
// them is found, so a final pay nobody gave is not created.
void LerProcJudTrabEInfoMV(const TLeitorIniEvento& Ini,
                           const std::function<TVerbasResc&()>& Verbas);
