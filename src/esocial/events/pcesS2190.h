// S-2190: the preliminary registration of an admission, sent before the full admission.

#pragma once

#include "esocial/core/pcesEventoColecao.h"

// Holds the data of one preliminary registration and turns it into the event's content. Callers
// fill the public members or hand INI text to LerArqIni, and GerarConteudo works with
// GerarInfoRegPrelim for the worker's part. TS2190Collection groups such events through items that
// each carry one.
class TInfoRegPrelim {
public:
  std::string cpfTrab;
  TDateTime dtNascto = 0;
  TDateTime dtAdm = 0;
};

class TEvtAdmPrelim : public TeSocialEvento {
public:
  explicit TEvtAdmPrelim(IZEVeeSocial& AZEVeeSocial) : TeSocialEvento(AZEVeeSocial) {}

  TTipoEvento TipoEvento() const override { return TTipoEvento::teS2190; }
  bool LerArqIni(const std::string& AIniString) override;

  TIdeEvento IdeEvento;
  TIdeEmpregador IdeEmpregador;
  TInfoRegPrelim InfoRegPrelim;

protected:
  // Returned by reference, so it follows later changes to IdeEmpregador and is valid only while
  // the event exists.
  const TIdeEmpregador& EmpregadorDoEvento() const override { return IdeEmpregador; }
  void GerarConteudo() override;

private:
  void GerarInfoRegPrelim(const TInfoRegPrelim& info);
};

class TS2190CollectionItem : public TEventoCollectionItem<TEvtAdmPrelim> {
public:
  using TEventoCollectionItem::TEventoCollectionItem;
  TEvtAdmPrelim& EvtAdmPrelim() { return Evento(); }
};
using TS2190Collection = TEventoCollection<TS2190CollectionItem, TTipoEvento::teS2190>;
