// S-1030: one entry of the employer's table of posts, with the law behind a public post.

#pragma once

#include "esocial/core/pcesEventoTabela.h"

// Keeps one post in memory between the INI reader and the writer of the S-1030 groups.
// TEvtTabCargo plugs into TeSocialEventoTabela by overriding the hooks for identification, data
// and new validity, which all work on the single InfoCargo member. Optional parts are created by
// their accessor, so presence has to be checked with the matching Inst query.
class TIdeCargo {
public:
  std::string CodCargo;
  std::string iniValid;
  std::string fimValid;
};

class TLeiCargo {
public:
  std::string nrLei;
  TDate dtLei = 0;
  tpSitCargo sitCargo{};
};

class TCargoPublico {
public:
  tpAcumCargo acumCargo{};
  tpContagemEsp contagemEsp{};
  tpSimNao dedicExcl{};
  TLeiCargo leiCargo;
};

class TDadosCargo {
public:
  std::string nmCargo;
  std::string codCBO;

  // The reader creates this only if acumCargo is present in the INI section cargoPublico;
  // otherwise GerarDados writes no cargoPublico group and no law.
  GRUPO_OPCIONAL(TCargoPublico, cargoPublico, cargoPublicInst);
};

class TInfoCargo {
public:
  TIdeCargo IdeCargo;

  GRUPO_OPCIONAL(TDadosCargo, DadosCargo, dadosCargoInst);
  GRUPO_OPCIONAL(TIdePeriodo, NovaValidade, novaValidadeInst);
};

class TEvtTabCargo : public TeSocialEventoTabela {
public:
  using TeSocialEventoTabela::TeSocialEventoTabela;

  TTipoEvento TipoEvento() const override { return TTipoEvento::teS1030; }

  TInfoCargo InfoCargo;

protected:
  std::string GrupoInformacao() const override { return "infoCargo"; }
  void GerarIdentificacao() override;
  void GerarDados() override;
  const TIdePeriodo* NovaValidadeInformada() const override;
  void LerIdentificacao(const TLeitorIniEvento& Ini) override;
  void LerDados(const TLeitorIniEvento& Ini) override;
  // Asking for the period creates it, after which NovaValidadeInformada no longer returns null.
  TIdePeriodo& NovaValidadeParaLer() override { return InfoCargo.NovaValidade(); }

private:
  void GerarCargoPublico(const TCargoPublico& cargo);
};

class TS1030CollectionItem : public TEventoCollectionItem<TEvtTabCargo> {
public:
  using TEventoCollectionItem::TEventoCollectionItem;
  TEvtTabCargo& EvtTabCargo() { return Evento(); }
};
using TS1030Collection = TEventoCollection<TS1030CollectionItem, TTipoEvento::teS1030>;
