// The answer of the send service: the batch's status and, when it was received, its protocol.

#pragma once

#include "esocial/transmission/pcesRetornoClass.h"

class TRetEnvioLote {
public:
  TLeitor& Leitor() { return FLeitor; }
  TIdeEmpregador& IdeEmpregador() { return FIdeEmpregador; }
  TIdeTransmissor& IdeTransmissor() { return FIdeTransmissor; }
  TStatus& Status() { return FStatus; }
  TDadosRecepcaoLote& DadosRecLote() { return FDadosRecLote; }

  // Reads Leitor().Arquivo(). False when the answer has no "retornoEnvioLoteEventos" or a
  // value in it cannot be read (the others are still read, what failed in MsgErroLeitura).
  bool LerXml();
  const std::string& MsgErroLeitura() const { return FMsgErroLeitura; }

private:
  TLeitor FLeitor;
  TIdeEmpregador FIdeEmpregador;
  TIdeTransmissor FIdeTransmissor;
  TStatus FStatus;
  TDadosRecepcaoLote FDadosRecLote;
  std::string FMsgErroLeitura;
};
