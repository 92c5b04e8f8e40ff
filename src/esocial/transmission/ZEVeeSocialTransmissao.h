// What the send and query services and their batch use of the eSocial component, so that they
// depend on this small interface and the component on them, never the other way round.

#pragma once

#include "esocial/core/pcesConversaoeSocial.h"

#include <string>

class TZEVeDFe;
class TConfiguracoeseSocial;
class TEventos;

// Scheme and host that begin every eSocial name space and SOAP action.
inline constexpr const char* kNameSpaceeSocial = "http://www.esocial.gov.br";

// The component as its services see it. The component implements it.
class IZEVeeSocialTransmissao {
public:
  // The document component the SOAP steps run on: facade, file saving, error policy and the
  // name space of the services.
  virtual TZEVeDFe& Componente() = 0;
  virtual TConfiguracoeseSocial& Configuracoes() = 0;
  // The signed events the batch carries.
  virtual TEventos& Eventos() = 0;
  // The address of a service for the configured environment, with the layout's version.
  virtual void LerServicoDeParams(TLayOut LayOutServico, double& Versao, std::string& URL) = 0;
  virtual void SetStatus(TStatusZEVeeSocial stNewStatus) = 0;
  // Every message the services send and receive, with its kind.
  virtual void NotificarTransmissao(const std::string& XML, TeSocialEventos Tipo) = 0;

protected:
  ~IZEVeeSocialTransmissao() = default;
};
