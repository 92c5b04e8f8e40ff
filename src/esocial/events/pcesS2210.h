// S-2210: the work accident report (CAT): who registers it, the accident, the body parts and
// agents, the medical certificate and, for a reopening or a death, the report it refers to.

#pragma once

#include "esocial/core/pcesEventoColecao.h"

#include <optional>

// Models an accident report as plain data under TCat, with the event class and its collection on
// top. TEvtCAT holds the registrar, employer, worker and report; LerArqIni fills them and the
// private writers, led by GerarConteudo, put them out group by group. Values that may be missing
// are marked in one of three ways: an empty optional, an empty string, or 0 for dates and some
// integer codes. The writers depend on these marks, so the defaults given here matter.
class TIdeRegistrador {
public:
  tpTpRegistrador tpRegistrador{};
  tpTpInsc tpInsc{};
  std::string nrInsc;
};

class TLocalAcidente {
public:
  std::optional<tpTpLocal> tpLocal; // empty: not given, and the schema refuses it
  std::string dscLocal;
  std::string dscLograd;
  std::string nrLograd;
  // 0 means not given and is written as empty text.
  int codMunic = 0;
  std::optional<tpuf> uf;
  std::string cnpjLocalAcid;
  std::string pais;
  std::string codPostal;
};

class TParteAtingidaItem {
public:
  int codParteAting = 0;
  std::optional<tpLateralidade> lateralidade;
};
using TParteAtingidaColecao = TColecao<TParteAtingidaItem>;

class TAgenteCausadorItem {
public:
  int codAgntCausador = 0;
};
using TAgenteCausadorColecao = TColecao<TAgenteCausadorItem>;

class TAtestado {
public:
  std::string codCNES;
  // While this is 0 the certificate counts as absent and none of its other fields are written.
  TDateTime dtAtendimento = 0;
  std::string hrAtendimento;
  std::optional<tpSimNao> indInternacao;
  // Here 0 is an ordinary value and is written as "0".
  int durTrat = 0;
  std::optional<tpSimNao> indAfast;
  int dscLesao = 0;
  std::string dscCompLesao;
  std::string diagProvavel;
  std::string codCID;
  std::string observacao;
  TEmitente Emitente;
};

class TCatOrigem {
public:
  // 0 means there is no original report, and the group is left out.
  TDateTime dtCatOrig = 0;
  std::string nrCatOrig;
};

class TCat {
public:
  TDateTime dtAcid = 0;
  std::string TpAcid;
  std::string hrAcid;
  std::string hrsTrabAntesAcid;
  std::optional<tpTpCat> tpCat; // empty: not given, and the schema refuses it
  std::optional<tpSimNao> indCatObito;
  TDateTime dtOBito = 0;
  std::optional<tpSimNao> indComunPolicia;
  // 0 means no code, not a code of its own.
  int codSitGeradora = 0;
  std::optional<tpIniciatCAT> iniciatCAT; // empty: not given, and the schema refuses it
  std::string observacao;
  TLocalAcidente LocalAcidente;
  // Owned by value, like the other groups, so the report needs no clean-up of its own.
  TParteAtingidaColecao ParteAtingida;
  TAgenteCausadorColecao AgenteCausador;
  TAtestado Atestado;
  TCatOrigem CatOrigem;
};

class TEvtCAT : public TeSocialEvento {
public:
  explicit TEvtCAT(IZEVeeSocial& AZEVeeSocial) : TeSocialEvento(AZEVeeSocial) {}

  TTipoEvento TipoEvento() const override { return TTipoEvento::teS2210; }
  bool LerArqIni(const std::string& AIniString) override;

  TIdeEvento2 IdeEvento;
  TIdeRegistrador IdeRegistrador;
  TIdeEmpregador IdeEmpregador;
  TideTrabalhador2 IdeTrabalhador;
  TCat Cat;

protected:
  const TIdeEmpregador& EmpregadorDoEvento() const override { return IdeEmpregador; }
  void GerarConteudo() override;

private:
  void GerarIdeRegistrador(const TIdeRegistrador& reg);
  void GerarCAT(const TCat& cat);
  void GerarLocalAcidente(const TLocalAcidente& local);
  void GerarParteAtingida(const TParteAtingidaColecao& lista);
  void GerarAgenteCausador(const TAgenteCausadorColecao& lista);
  void GerarAtestado(const TAtestado& at);
  void GerarCatOrigem(const TCatOrigem& orig);
};

class TS2210CollectionItem : public TEventoCollectionItem<TEvtCAT> {
public:
  using TEventoCollectionItem::TEventoCollectionItem;
  TEvtCAT& EvtCAT() { return Evento(); }
};
using TS2210Collection = TEventoCollection<TS2210CollectionItem, TTipoEvento::teS2210>;
