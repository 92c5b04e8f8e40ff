// The processing result of a batch: its status and, for every event, its own result (reception,
// processing code and occurrences, receipt) with the totalizers eSocial computed from it.

#pragma once

// Each event is read on its own: a value that cannot be read ends the reading of that event
// only, is reported in its ErroLeitura, and the events after it are still read.

#include "esocial/core/pcesEventoeSocial.h"
#include "esocial/transmission/pcesRetornoClass.h"

#include <memory>
#include <string>

class TtotCollectionItem {
public:
  std::string tipo; // as the answer writes it: "S5001", "S5002", "S5011", "S5012"
  std::string XML;  // the totalizer's own document
  // The reader of the totalizer; null for a tipo that has none.
  std::shared_ptr<IEventoeSocial> Evento;
};
using TtotCollection = TColecao<TtotCollectionItem>;

// The totalizer object for the `tipo` of a returned "tot" ("S5001", "S5002", "S5011",
// "S5012", letter case counts); null for any other kind.
std::shared_ptr<IEventoeSocial> CriarTotalizador(const std::string& tipo);

class TRetEventosCollectionItem {
public:
  std::string Id;
  bool evtDupl = false;
  TInscricao IdeEmpregador;
  TRecepcao Recepcao;
  TProcessamento Processamento;
  TRecibo Recibo;
  TtotCollection tot;
  // Why this event's result could not be read whole; empty when it was.
  std::string ErroLeitura;
};
using TRetEventosCollection = TColecao<TRetEventosCollectionItem>;

class TRetConsultaLote {
public:
  TLeitor& Leitor() { return FLeitor; }
  TInscricao& IdeEmpregador() { return FIdeEmpregador; }
  TInscricao& IdeTransmissor() { return FIdeTransmissor; }
  TStatus& Status() { return FStatus; }
  TDadosRecepcaoLote& DadosRecLote() { return FDadosRecLote; }
  TdadosProcLote& DadosProcLote() { return FDadosProcLote; }
  TRetEventosCollection& RetEventos() { return FRetEventos; }

  // Reads Leitor().Arquivo(). True when "retornoProcessamentoLoteEventos" was found and every
  // value was read; false otherwise, with what could be read kept and the failures in
  // MsgErroLeitura.
  bool LerXml();
  const std::string& MsgErroLeitura() const { return FMsgErroLeitura; }

private:
  void LerCabecalho();
  void LerEvento(int k);
  void LerRetornoEvento(TLeituraRetorno& L, TRetEventosCollectionItem& Item);
  void LerTotalizadores(TRetEventosCollectionItem& Item);
  void RegistrarErro(const std::string& Msg);

  TLeitor FLeitor;
  TInscricao FIdeEmpregador;
  TInscricao FIdeTransmissor;
  TStatus FStatus;
  TDadosRecepcaoLote FDadosRecLote;
  TdadosProcLote FDadosProcLote;
  TRetEventosCollection FRetEventos;
  std::string FMsgErroLeitura;
};
