// S-1250: the rural production that one establishment acquired in a period, by kind of
// acquisition and producer, with the producers' invoices and court cases. Every list exists
// from the start; an empty one writes nothing.

#pragma once

#include "esocial/core/pcesEventoColecao.h"

namespace pcesS1250 {

class TIdeProdutorItem {
public:
  tpTpInsc tpInscProd{};
  std::string nrInscProd;
  double vlrBruto = 0;
  double vrCPDescPR = 0;
  double vrRatDescPR = 0;
  double vrSenarDesc = 0;
  TNfsColecao Nfs;
  TInfoProcJudCollection InfoProcJud;
};
using TIdeProdutorColecao = TColecao<TIdeProdutorItem>;

class TTpAquisItem {
public:
  tpIdAquis indAquis{};
  double vlrTotAquis = 0;
  TIdeProdutorColecao IdeProdutor;
};
using TTpAquisColecao = TColecao<TTpAquisItem>;

class TIdeEstabAdquir {
public:
  tpTpInsc tpInscAdq{};
  std::string nrInscAdq;
  TTpAquisColecao TpAquis;
};

class TInfoAquisProd {
public:
  TIdeEstabAdquir IdeEstabAdquir;
};

} // namespace pcesS1250

class TEvtAqProd : public TeSocialEvento {
public:
  explicit TEvtAqProd(IZEVeeSocial& AZEVeeSocial) : TeSocialEvento(AZEVeeSocial) {}

  TTipoEvento TipoEvento() const override { return TTipoEvento::teS1250; }
  bool LerArqIni(const std::string& AIniString) override;

  TIdeEvento3 IdeEvento;
  TIdeEmpregador IdeEmpregador;
  pcesS1250::TInfoAquisProd InfoAquisProd;

protected:
  const TIdeEmpregador& EmpregadorDoEvento() const override { return IdeEmpregador; }
  void GerarConteudo() override;

private:
  void GerarTpAquis(const pcesS1250::TTpAquisItem& item);
  void GerarIdeProdutor(const pcesS1250::TIdeProdutorItem& item);
  void GerarInfoProcJud(const TInfoProcJudCollection& lista);
};

class TS1250CollectionItem : public TEventoCollectionItem<TEvtAqProd> {
public:
  using TEventoCollectionItem::TEventoCollectionItem;
  TEvtAqProd& EvtAqProd() { return Evento(); }
};
using TS1250Collection = TEventoCollection<TS1250CollectionItem, TTipoEvento::teS1250>;
