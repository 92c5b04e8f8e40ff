#include "esocial/transmission/pcesRetEnvioLote.h"

#include <exception>

bool TRetEnvioLote::LerXml() {
  TLeitor& l = FLeitor;
  const retorno::TLeituraNormalizada normalizado(l);
  l.Grupo(l.Arquivo());
  if (l.rExtrai(1, "retornoEnvioLoteEventos").empty())
    return false;
  try {
    if (!l.rExtrai(2, "ideEmpregador").empty())
      retorno::LerInscricao(l, FIdeEmpregador);
    if (!l.rExtrai(2, "ideTransmissor").empty())
      retorno::LerInscricao(l, FIdeTransmissor);
    retorno::LerStatus(l, 2, FStatus);
    retorno::LerDadosRecepcaoLote(l, 2, FDadosRecLote);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}
