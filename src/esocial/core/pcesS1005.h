#pragma once

// S-1005: one establishment of the employer, valid from a period on.

#include "esocial/core/pcesEventoColecao.h"

class TIdeEstab {
public:
  tpTpInsc tpInsc{};
  std::string nrInsc;
  std::string iniValid;
  std::string fimValid;
};

class TInfoObra {
public:
  tpIndSubstPatronalObra indSubstPatrObra{};
};

class TinfoCaepf {
public:
  ::tpCaepf tpCaepf{};
};

class TInfoEntEducCollectionItem {
public:
  std::string nrInsc;
};
using TInfoEntEducCollection = TColecao<TInfoEntEducCollectionItem>;

class TInfoApr {
public:
  tpContApr contApr{};
  std::string nrProcJud;
  tpSimNao contEntEd{};
  TInfoEntEducCollection infoEntEduc;
};

class TInfoPCD {
public:
  tpContPCD contPCD{};
  std::string nrProcJud;
};

class TInfoTrab {
public:
  tpRegPt regPt{};
  TInfoApr infoApr;

  GRUPO_OPCIONAL(TInfoPCD, infoPCD, infoPCDInst);
};

class TDadosEstab {
public:
  std::string cnaePrep;
  TAliqGilRat aliqGilrat;
  TInfoTrab infoTrab;

  GRUPO_OPCIONAL(TInfoObra, infoObra, infoObraInst);
  GRUPO_OPCIONAL(TinfoCaepf, infoCaepf, infoCaepfInst);
};

class TInfoEstab {
public:
  TIdeEstab IdeEstab;

  GRUPO_OPCIONAL(TDadosEstab, DadosEstab, dadosEstabInst);
  GRUPO_OPCIONAL(TIdePeriodo, NovaValidade, NovaValidadeInst);
};

class TEvtTabEstab : public TeSocialEvento {
public:
  explicit TEvtTabEstab(IZEVeeSocial& AZEVeeSocial) : TeSocialEvento(AZEVeeSocial) {}

  TTipoEvento TipoEvento() const override { return TTipoEvento::teS1005; }
  bool LerArqIni(const std::string& AIniString) override;

  TModoLancamento ModoLancamento = TModoLancamento::mlInclusao;
  TIdeEvento ideEvento;
  TIdeEmpregador ideEmpregador;
  TInfoEstab infoEstab;

protected:
  const TIdeEmpregador& EmpregadorDoEvento() const override { return ideEmpregador; }
  void GerarConteudo() override;

private:
  void GerarIdeEstab(const TIdeEstab& ide);
  void GerarDadosEstab(const TDadosEstab& dados);
  void GerarInfoCaepf(const TinfoCaepf& caepf);
  void GerarInfoObra(const TInfoObra& obra);
  void GerarInfoTrab(const TInfoTrab& trab);
  void GerarInfoApr(const TInfoApr& apr);
  void GerarInfoEntEduc(const TInfoEntEducCollection& lista);
  void GerarInfoPCD(const TInfoPCD& pcd);
};

class TS1005CollectionItem : public TEventoCollectionItem<TEvtTabEstab> {
public:
  using TEventoCollectionItem::TEventoCollectionItem;
  TEvtTabEstab& evtTabEstab() { return Evento(); }
};
using TS1005Collection = TEventoCollection<TS1005CollectionItem, TTipoEvento::teS1005>;
