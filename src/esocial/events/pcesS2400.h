// S-2400: a beneficiary of the employer's own pension regime and the start, change or end of
// the benefit.

#pragma once

#include "esocial/core/pcesEventoColecao.h"

// Holds the data of an S-2400 event as nested plain classes and declares the event that reads and
// writes them. LerArqIni fills the event's public fields, and the private writers walk the same
// tree from the outside in. A collection item wraps one event, so that several can be kept in a
// TS2400Collection.
class TDadosBenef {
public:
  TNascimento dadosNasc;
  TEndereco endereco;
};

class TIdeBenef {
public:
  std::string cpfBenef;
  std::string nmBenefic;
  TDadosBenef dadosBenef;
};

class TInfoPenMorte {
public:
  std::string idQuota;
  std::string cpfInst;
};

// The start and the change of a benefit carry the same fields.
class TBeneficio {
public:
  int tpBenef = 0;
  std::string nrBenefic;
  TDateTime dtIniBenef = 0;
  double vrBenef = 0;
  // infoPenMorteInst() asks whether the group exists; infoPenMorte() on a writable object creates
  // it, so test before touching.
  GRUPO_OPCIONAL(TInfoPenMorte, infoPenMorte, infoPenMorteInst);
};

class TFimBeneficio {
public:
  int tpBenef = 0;
  std::string nrBenefic;
  TDateTime dtFimBenef = 0;
  int mtvFim = 0;
};

class TInfoBeneficio {
public:
  ::tpPlanRP tpPlanRP{};
  // Nothing here makes the three groups exclusive; whichever exist are written.
  GRUPO_OPCIONAL(TBeneficio, iniBeneficio, iniBeneficioInst);
  GRUPO_OPCIONAL(TBeneficio, altBeneficio, altBeneficioInst);
  GRUPO_OPCIONAL(TFimBeneficio, fimBeneficio, fimBeneficioInst);
};

class TEvtCdBenPrRP : public TeSocialEvento {
public:
  explicit TEvtCdBenPrRP(IZEVeeSocial& AZEVeeSocial) : TeSocialEvento(AZEVeeSocial) {}

  TTipoEvento TipoEvento() const override { return TTipoEvento::teS2400; }
  bool LerArqIni(const std::string& AIniString) override;

  TIdeEvento2 IdeEvento;
  TIdeEmpregador IdeEmpregador;
  TIdeBenef ideBenef;
  TInfoBeneficio infoBeneficio;

protected:
  // Gives the base class a way to the employer, since the field is declared here and not there.
  const TIdeEmpregador& EmpregadorDoEvento() const override { return IdeEmpregador; }
  void GerarConteudo() override;

private:
  void GerarIdeBenef(const TIdeBenef& ide);
  void GerarDadosBenef(const TDadosBenef& dados);
  void GerarInfoBeneficio(const TInfoBeneficio& info);
  void GerarBeneficio(const TBeneficio& ben, const std::string& GroupName);
  void GerarFimBeneficio(const TFimBeneficio& fim);
  void GerarInfoPenMorte(const TInfoPenMorte& pen);
};

class TS2400CollectionItem : public TEventoCollectionItem<TEvtCdBenPrRP> {
public:
  using TEventoCollectionItem::TEventoCollectionItem;
  TEvtCdBenPrRP& evtCdBenPrRP() { return Evento(); }
};
using TS2400Collection = TEventoCollection<TS2400CollectionItem, TTipoEvento::teS2400>;
