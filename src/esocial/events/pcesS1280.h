// S-1280: what completes a period: the substitution of the employer's contribution, the port
// operators it applies to, and the factors of concurrent activities. Each block exists only
// once read, and only the blocks that exist are written.

#pragma once

#include "esocial/core/pcesEventoColecao.h"

namespace pcesS1280 {

class TInfoSubstPatr {
public:
  tpIndSubstPatrOpPort indSubstPatr{};
  double percRedContrib = 0;
};

class TInfoSubstPatrOpPortItem {
public:
  std::string cnpjOpPortuario;
};
using TInfoSubstPatrOpPortColecao = TColecao<TInfoSubstPatrOpPortItem>;

class TInfoAtivConcom {
public:
  double fatorMes = 0;
  double fator13 = 0;
};

} // namespace pcesS1280

class TEvtInfoComplPer : public TeSocialEvento {
public:
  explicit TEvtInfoComplPer(IZEVeeSocial& AZEVeeSocial) : TeSocialEvento(AZEVeeSocial) {}

  TTipoEvento TipoEvento() const override { return TTipoEvento::teS1280; }
  bool LerArqIni(const std::string& AIniString) override;

  TIdeEvento3 IdeEvento;
  TIdeEmpregador IdeEmpregador;

protected:
  const TIdeEmpregador& EmpregadorDoEvento() const override { return IdeEmpregador; }
  void GerarConteudo() override;

private:
  void GerarInfoSubstPatr(const pcesS1280::TInfoSubstPatr& info);
  void GerarInfoSubstPatrOpPort(const pcesS1280::TInfoSubstPatrOpPortColecao& lista);
  void GerarInfoAtivConcom(const pcesS1280::TInfoAtivConcom& info);

  GRUPO_OPCIONAL(pcesS1280::TInfoSubstPatr, InfoSubstPatr, infoSubstPatrInst);
  GRUPO_OPCIONAL(pcesS1280::TInfoAtivConcom, InfoAtivConcom, infoAtivConcomInst);
  GRUPO_OPCIONAL(pcesS1280::TInfoSubstPatrOpPortColecao, InfoSubstPatrOpPort,
                 infoSubstPatrOpPortInst);
};

class TS1280CollectionItem : public TEventoCollectionItem<TEvtInfoComplPer> {
public:
  using TEventoCollectionItem::TEventoCollectionItem;
  TEvtInfoComplPer& EvtInfoComplPer() { return Evento(); }
};
using TS1280Collection = TEventoCollection<TS1280CollectionItem, TTipoEvento::teS1280>;
