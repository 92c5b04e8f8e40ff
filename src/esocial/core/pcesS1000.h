// S-1000: who the employer is, valid from a period on.

#pragma once

#include "esocial/core/pcesEventoTabela.h"

// Holds the employer record as a tree of plain values, owned by TevtInfoEmpregador, which supplies
// the table event's reading and writing steps. Groups declared with GRUPO_OPCIONAL come into being
// when their accessor is called and have an Inst test to ask first. Groups held as ordinary
// members always exist, so the writer either emits them unconditionally or judges them by one of
// their fields. TS1000Collection gathers such events under the type teS1000.
class TDadosIsencao {
public:
  std::string IdeMinLei;
  std::string NrCertif;
  TDateTime DtEmisCertif = 0;
  TDateTime DtVencCertif = 0;
  std::string NrProtRenov;
  // Zero means not given; the writer leaves this date and DtDou out when they are zero.
  TDateTime DtProtRenov = 0;
  TDateTime DtDou = 0;
  std::string PagDou;
};

// ideEFR starts at its zero value and has no unset state, so the field alone cannot tell whether
// it was filled.
class TInfoEFR {
public:
  tpSimNao ideEFR{};
  std::string cnpjEFR;
};

class TInfoEnte {
public:
  std::string nmEnte;
  std::optional<tpuf> uf; // empty: not given, and the schema refuses it
  int codMunic = 0;
  tpSimNao indRPPS{};
  tpIdeSubteto subteto{};
  double vrSubteto = 0;
};

// An empty nrSiafi keeps this group and both groups inside it out of the output.
class TInfoOP {
public:
  std::string nrSiafi;
  TInfoEFR infoEFR;
  TInfoEnte infoEnte;
};

class TInfoOrgInternacional {
public:
  tpIndAcordoIsencaoMulta IndAcordoIsenMulta{};
};

class TSoftwareHouseCollectionItem {
public:
  std::string CnpjSoftHouse;
  std::string NmRazao;
  std::string NmCont;
  std::string Telefone;
  std::string email;
};
using TSoftwareHouseCollection = TColecao<TSoftwareHouseCollectionItem>;

class TSituacaoPJ {
public:
  tpIndSitPJ IndSitPJ{};
};

class TSituacaoPF {
public:
  tpIndSitPF IndSitPF{};
};

// The two situations are independent here: neither, either or both may exist, and nothing in the
// type makes them exclusive.
class TInfoComplementares {
public:
  GRUPO_OPCIONAL(TSituacaoPJ, SituacaoPJ, situacaoPJInst);
  GRUPO_OPCIONAL(TSituacaoPF, SituacaoPF, situacaoPFInst);
};

class TInfoCadastro {
public:
  std::string NmRazao;
  TpClassTrib ClassTrib{};
  std::string NatJurid;
  TpIndCoop IndCoop{};
  TpIndConstr IndConstr{};
  TpIndDesFolha IndDesFolha{};
  TpIndOptRegEletron IndOptRegEletron{};
  std::optional<tpSimNao> IndEntEd; // empty: not given, left out
  std::optional<tpSimNao> IndEtt;   // empty: not given, and the schema refuses it
  std::string nrRegEtt;
  TContato Contato;
  TInfoOP InfoOp;
  TSoftwareHouseCollection SoftwareHouse;
  TInfoComplementares InfoComplementares;

  // InfoOp always exists; the writer decides on its SIAFI number.
  bool infoOpInst() const { return true; }
  GRUPO_OPCIONAL(TDadosIsencao, DadosIsencao, dadosIsencaoInst);
  GRUPO_OPCIONAL(TInfoOrgInternacional, InfoOrgInternacional, infoOrgInternacionalInst);
};

class TInfoEmpregador {
public:
  TIdePeriodo idePeriodo;

  // On a record that can be changed, the accessor creates the group, so ask infoCadastroInst()
  // when only checking.
  GRUPO_OPCIONAL(TInfoCadastro, infoCadastro, infoCadastroInst);
  GRUPO_OPCIONAL(TIdePeriodo, novaValidade, novaValidadeInst);
};

class TevtInfoEmpregador : public TeSocialEventoTabela {
public:
  using TeSocialEventoTabela::TeSocialEventoTabela;

  TTipoEvento TipoEvento() const override { return TTipoEvento::teS1000; }

  TInfoEmpregador infoEmpregador;

protected:
  std::string GrupoInformacao() const override { return "infoEmpregador"; }
  void GerarIdentificacao() override;
  void GerarDados() override;
  const TIdePeriodo* NovaValidadeInformada() const override;
  void LerIdentificacao(const TLeitorIniEvento& Ini) override;
  void LerDados(const TLeitorIniEvento& Ini) override;
  // Calling this creates the new-validity group, after which NovaValidadeInformada no longer
  // returns null. Call it only when there is a new period to fill.
  TIdePeriodo& NovaValidadeParaLer() override { return infoEmpregador.novaValidade(); }

private:
  void GerarDadosIsencao(const TDadosIsencao& d);
  void GerarContatoEmpregador(const TContato& c);
  void GerarInfoOP(const TInfoOP& op);
  void GerarInfoEFR(const TInfoEFR& efr);
  void GerarInfoEnte(const TInfoEnte& ente);
  void GerarInfoOrgInternacional(const TInfoOrgInternacional& org);
  void GerarSoftwareHouse(const TSoftwareHouseCollection& lista);
  void GerarInfoComplementares(const TInfoComplementares& info);
  void GerarSituacaoPJ(const TSituacaoPJ& s);
  void GerarSituacaoPF(const TSituacaoPF& s);
};

class TS1000CollectionItem : public TEventoCollectionItem<TevtInfoEmpregador> {
public:
  using TEventoCollectionItem::TEventoCollectionItem;
  // Gives the item's event with its concrete type, so infoEmpregador can be filled directly
  // through the reference.
  TevtInfoEmpregador& evtInfoEmpregador() { return Evento(); }
};
using TS1000Collection = TEventoCollection<TS1000CollectionItem, TTipoEvento::teS1000>;
