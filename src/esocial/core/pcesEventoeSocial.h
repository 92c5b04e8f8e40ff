// A totalizer that eSocial returns with a processed event. The processing result holds every
// kind through this interface; the application asks its type and casts to the kind it reads.

#pragma once

#include "esocial/core/pcesConversaoeSocial.h"

#include <string>

class IEventoeSocial {
public:
  virtual ~IEventoeSocial() = default;
  virtual std::string Xml() const = 0;
  // Giving the document makes the totalizer read it; raises when a value cannot be read.
  virtual void SetXml(const std::string& Value) = 0;
  virtual TTipoEvento TipoEvento() const = 0;
};
