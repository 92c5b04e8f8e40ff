// S-2250: a prior notice of dismissal, or the cancellation of one given earlier.

#pragma once

#include "esocial/core/pcesEventoColecao.h"

// Holds a notice and its cancellation as two separate parts of one event. Either part counts as
// absent while its date is 0, the initial value, so setting the other fields alone has no effect
// on the XML. TEvtAvPrevio holds both and converts them from INI text and to XML.
class TDetAvPrevio {
public:
  TDateTime dtAvPrv = 0;
  TDateTime dtPrevDeslig = 0;
  tpTpAvPrevio tpAvPrevio{};
  std::string observacao;
};

// mtvCancAvPrevio starts at the enumerator valued 0, so dtCancAvPrv is what tells a real
// cancellation from an untouched one.
class TCancAvPrevio {
public:
  TDateTime dtCancAvPrv = 0;
  std::string observacao;
  tpMtvCancAvPrevio mtvCancAvPrevio{};
};

class TInfoAvPrevio {
public:
  TDetAvPrevio DetAvPrevio;
  TCancAvPrevio CancAvPrevio;
};

class TEvtAvPrevio : public TeSocialEvento {
public:
  explicit TEvtAvPrevio(IZEVeeSocial& AZEVeeSocial) : TeSocialEvento(AZEVeeSocial) {}

  TTipoEvento TipoEvento() const override { return TTipoEvento::teS2250; }
  bool LerArqIni(const std::string& AIniString) override;

  TIdeEvento2 IdeEvento;
  TIdeEmpregador IdeEmpregador;
  TIdeVinculo IdeVinculo;
  TInfoAvPrevio InfoAvPrevio;

protected:
  const TIdeEmpregador& EmpregadorDoEvento() const override { return IdeEmpregador; }
  void GerarConteudo() override;

private:
  void GerarInfoAvPrevio(const TInfoAvPrevio& info);
  void GerarDetAvPrevio(const TDetAvPrevio& det);
  void GerarCancAvPrevio(const TCancAvPrevio& canc);
};

class TS2250CollectionItem : public TEventoCollectionItem<TEvtAvPrevio> {
public:
  using TEventoCollectionItem::TEventoCollectionItem;
  TEvtAvPrevio& EvtAvPrevio() { return Evento(); }
};
using TS2250Collection = TEventoCollection<TS2250CollectionItem, TTipoEvento::teS2250>;
