// S-1005: one establishment of the employer, valid from a period on.

#pragma once

#include "esocial/core/pcesEventoTabela.h"

// Models one establishment as nested values under TInfoEstab, which TEvtTabEstab owns, writes and
// reads. Its identification always exists; the data and the new validity are optional groups
// created by their accessors and tested through their Inst methods. TS1005Collection gathers these
// events under the type teS1005.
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

// The field bears the name of its own type, so the type is written with the global qualifier;
// without it the name would change meaning within the class.
class TinfoCaepf {
public:
  ::tpCaepf tpCaepf{};
};

class TInfoEntEducCollectionItem {
public:
  std::string nrInsc;
};
using TInfoEntEducCollection = TColecao<TInfoEntEducCollectionItem>;

// infoEntEduc is an ordinary list that always exists; leaving it empty writes no entity group.
class TInfoApr {
public:
  tpContApr contApr{};
  std::string nrProcJud;
  std::optional<tpSimNao> contEntEd; // empty: not given, left out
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

  // Optional, unlike infoApr: reading creates it only when contPCD is given.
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

class TEvtTabEstab : public TeSocialEventoTabela {
public:
  using TeSocialEventoTabela::TeSocialEventoTabela;

  TTipoEvento TipoEvento() const override { return TTipoEvento::teS1005; }

  TInfoEstab infoEstab;

protected:
  std::string GrupoInformacao() const override { return "infoEstab"; }
  void GerarIdentificacao() override;
  void GerarDados() override;
  const TIdePeriodo* NovaValidadeInformada() const override;
  void LerIdentificacao(const TLeitorIniEvento& Ini) override;
  void LerDados(const TLeitorIniEvento& Ini) override;
  // Creates the new-validity group when called, so merely asking for it makes
  // NovaValidadeInformada report a new period.
  TIdePeriodo& NovaValidadeParaLer() override { return infoEstab.NovaValidade(); }

private:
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
  // Gives the item's event with its concrete type, for filling infoEstab in place.
  TEvtTabEstab& evtTabEstab() { return Evento(); }
};
using TS1005Collection = TEventoCollection<TS1005CollectionItem, TTipoEvento::teS1005>;
