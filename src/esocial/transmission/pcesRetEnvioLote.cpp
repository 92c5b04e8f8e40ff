// Reading the send service's answer: the batch's status and, once received, its protocol.

#include "esocial/transmission/pcesRetEnvioLote.h"

#include <exception>

bool TRetEnvioLote::LerXml() {
  TLeitor& l = FLeitor;
  std::string erros;
  try {
    const retorno::TLeituraNormalizada normalizado(l);
    l.Grupo(l.Arquivo());
    if (l.rExtrai(1, "retornoEnvioLoteEventos").empty())
      return false;
    TLeituraRetorno L(l, erros);
    retorno::LerCabecalhoDoLote(L, FIdeEmpregador, FIdeTransmissor, FStatus, FDadosRecLote);
  } catch (const std::exception& e) {
    erros += e.what();
  }
  FMsgErroLeitura = erros;
  return erros.empty();
}
