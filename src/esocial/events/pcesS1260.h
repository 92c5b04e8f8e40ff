// S-1260: the sale of the employer's own rural production by one rural establishment in a
// period, by kind of sale, with the acquirers, their invoices and the court cases that suspend
// the contribution on that kind of sale.

#pragma once

#include "esocial/core/pcesEventoColecao.h"

namespace pcesS1260 {

class TIdeAdquirItem {
public:
  tpTpInsc tpInsc{};
  std::string nrInsc;
  double vrComerc = 0;
  // Kept for the payroll product; the layout has no place for it.
  double vrRetPR = 0;
  GRUPO_OPCIONAL(TNfsColecao, nfs, nfsInst);
};
using TIdeAdquirColecao = TColecao<TIdeAdquirItem>;

class TTpComercItem {
public:
  tpIndComerc indComerc{};
  double vrTotCom = 0;
  TIdeAdquirColecao IdeAdquir;
  TInfoProcJudCollection InfoProcJud;
};
using TTpComercColecao = TColecao<TTpComercItem>;

class TIdeEstabel {
public:
  std::string nrInscEstabRural;
  TTpComercColecao TpComerc;
};

class TInfoComProd {
public:
  TIdeEstabel IdeEstabel;
};

} // namespace pcesS1260

class TEvtComProd : public TeSocialEvento {
public:
  explicit TEvtComProd(IZEVeeSocial& AZEVeeSocial) : TeSocialEvento(AZEVeeSocial) {}

  TTipoEvento TipoEvento() const override { return TTipoEvento::teS1260; }
  bool LerArqIni(const std::string& AIniString) override;

  TIdeEvento3 IdeEvento;
  TIdeEmpregador IdeEmpregador;
  pcesS1260::TInfoComProd InfoComProd;

protected:
  const TIdeEmpregador& EmpregadorDoEvento() const override { return IdeEmpregador; }
  void GerarConteudo() override;

private:
  void GerarTpComerc(const pcesS1260::TTpComercItem& item);
  void GerarIdeAdquir(const pcesS1260::TIdeAdquirItem& item);
  void GerarInfoProcJud(const TInfoProcJudCollection& lista);
};

class TS1260CollectionItem : public TEventoCollectionItem<TEvtComProd> {
public:
  using TEventoCollectionItem::TEventoCollectionItem;
  TEvtComProd& EvtComProd() { return Evento(); }
};
using TS1260Collection = TEventoCollection<TS1260CollectionItem, TTipoEvento::teS1260>;
