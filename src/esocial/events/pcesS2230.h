// S-2230: the start and the end of a worker's temporary leave, and the rectification of an
// earlier one.

#pragma once

#include "esocial/core/pcesEventoColecao.h"

#include <optional>

// Keeps the start, the rectification and the end of a leave side by side as nested values. No
// separate flag says which of these are present: a zero date or a zero origRetif means not given,
// so the initial values here steer what is written. Certificates and their issuers can be absent
// as a whole and go through GRUPO_OPCIONAL, which pairs an accessor with a presence test.
// TEvtAfastTemp holds the data that LerArqIni fills and GerarConteudo writes.
class TinfoAtestadoItem {
public:
  std::string codCID;
  int qtDiasAfast = 0;
  GRUPO_OPCIONAL(TEmitente, Emitente, emitenteInst);
};
using TinfoAtestado = TColecao<TinfoAtestadoItem>;

// An empty cnpjCess means no assignment. infOnus cannot show that, as it starts at the enumerator
// valued 0.
class TinfoCessao {
public:
  std::string cnpjCess;
  tpInfOnus infOnus{};
};

class TinfoMandSind {
public:
  std::string cnpjSind;
  tpOnusRemun infOnusRemun{};
};

// The start date and the reason code, DtIniAfast and codMotAfast, are inherited from TAfastamento.
class TiniAfastamento : public TAfastamento {
public:
  std::optional<tpSimNao> infoMesmoMtv;
  // No accident is the value tpatNao here, not an empty optional as in infoMesmoMtv.
  tpTpAcidTransito tpAcidTransito{};
  std::string Observacao;
  TinfoCessao infoCessao;
  TinfoMandSind infoMandSind;
  GRUPO_OPCIONAL(TinfoAtestado, infoAtestado, infoAtestadoInst);
};

// A change of the leave's reason: held, not written.
class TAltEmpr {
public:
  std::string codCID;
  int qtdDiasAfast = 0;
  std::string nmEmit;
  tpIdeOC ideOC{};
  std::string nrOc;
  tpuf ufOC{};
};

class TaltAfastamento {
public:
  TDateTime dtAltMot = 0;
  std::string codMotAnt;
  std::string codMotAfast;
  tpSimNao infoMesmoMtv{};
  tpSimNao indEfRetroativo{};
  tpOrigemAltAfast origAlt{};
  std::string nrProcJud;
  GRUPO_OPCIONAL(TAltEmpr, altEmpr, altEmprInst);
};

class TinfoRetif {
public:
  int origRetif = 0;
  tpTpProc tpProc{};
  std::string nrProc;
};

class TfimAfastamento {
public:
  TDateTime dtTermAfast = 0;
};

class TinfoAfastamento {
public:
  TiniAfastamento iniAfastamento;
  TaltAfastamento altAfastamento;
  TinfoRetif infoRetif;
  TfimAfastamento fimAfastamento;
};

class TEvtAfastTemp : public TeSocialEvento {
public:
  explicit TEvtAfastTemp(IZEVeeSocial& AZEVeeSocial) : TeSocialEvento(AZEVeeSocial) {}

  TTipoEvento TipoEvento() const override { return TTipoEvento::teS2230; }
  bool LerArqIni(const std::string& AIniString) override;

  TIdeEvento2 IdeEvento;
  TIdeEmpregador IdeEmpregador;
  TIdeVinculo IdeVinculo;
  TinfoAfastamento infoAfastamento;

protected:
  // Returns the member itself, not a copy, so the base class sees the employer as last read or
  // set.
  const TIdeEmpregador& EmpregadorDoEvento() const override { return IdeEmpregador; }
  void GerarConteudo() override;

private:
  void GerarInfoAfastamento(const TinfoAfastamento& info);
  void GerarIniAfastamento(const TiniAfastamento& ini);
  void GerarInfoAtestado(const TinfoAtestado& lista);
  void GerarInfoCessao(const TinfoCessao& cessao);
  void GerarInfoMandSind(const TinfoMandSind& mand);
  void GerarInfoRetif(const TinfoRetif& retif);
  void GerarFimAfastamento(const TfimAfastamento& fim);
};

class TS2230CollectionItem : public TEventoCollectionItem<TEvtAfastTemp> {
public:
  using TEventoCollectionItem::TEventoCollectionItem;
  TEvtAfastTemp& EvtAfastTemp() { return Evento(); }
};
using TS2230Collection = TEventoCollection<TS2230CollectionItem, TTipoEvento::teS2230>;
