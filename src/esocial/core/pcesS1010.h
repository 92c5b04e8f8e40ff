// S-1010: one entry of the employer's table of pay items, with its incidences and the
// proceedings that suspend them.

#pragma once

#include "esocial/core/pcesEventoTabela.h"

// Holds one pay item as nested values under TInfoRubrica, which TEvtTabRubrica owns, writes and
// reads. Identification always exists, while the data, the new validity and the lists of
// proceedings are optional groups created by their accessors. TS1010Collection gathers these
// events under the type teS1010.
class TIdeRubrica {
public:
  std::string CodRubr;
  std::string ideTabRubr;
  std::string iniValid;
  std::string fimValid;
};

// Adds the kind of proceeding and the extent of the decision to the number and suspension code
// inherited from TProcesso.
class TIdeProcessoCPCollectionItem : public TProcesso {
public:
  tpTpProc tpProc{};
  tpExtDecisao ExtDecisao{};
};
using TIdeProcessoCPCollection = TColecao<TIdeProcessoCPCollectionItem>;

using TProcessoCollection = TColecao<TProcesso>;
using TIdeProcessoIRRFCollection = TProcessoCollection;
using TIdeProcessoFGTSCollection = TProcessoCollection;
using TIdeProcessoSindCollection = TProcessoCollection;

class TDadosRubrica {
public:
  std::string dscRubr;
  int natRubr = 0;
  tpTpRubr tpRubr{};
  tpCodIncCP codIncCP{};
  tpCodIncIRRF codIncIRRF{};
  tpCodIncFGTS codIncFGTS{};
  tpCodIncSIND codIncSIND{};
  std::string observacao;

  // A list that was never created and one that exists but is empty both give no proceeding groups.
  GRUPO_OPCIONAL(TIdeProcessoCPCollection, IdeProcessoCP, ideProcessoCPInst);
  // This list and the two below are aliases of the same type, so the compiler will not notice if
  // one is passed in place of another.
  GRUPO_OPCIONAL(TIdeProcessoIRRFCollection, IdeProcessoIRRF, ideProcessoIRRFInst);
  GRUPO_OPCIONAL(TIdeProcessoFGTSCollection, IdeProcessoFGTS, ideProcessoFGTSInst);
  GRUPO_OPCIONAL(TIdeProcessoSindCollection, IdeProcessoSIND, ideProcessoSINDInst);
};

class TInfoRubrica {
public:
  TIdeRubrica ideRubrica;

  GRUPO_OPCIONAL(TDadosRubrica, DadosRubrica, dadosRubricaInst);
  // The test is spelled novaValidadInst, without the final e that its accessor has.
  GRUPO_OPCIONAL(TIdePeriodo, novaValidade, novaValidadInst);
};

class TEvtTabRubrica : public TeSocialEventoTabela {
public:
  using TeSocialEventoTabela::TeSocialEventoTabela;

  TTipoEvento TipoEvento() const override { return TTipoEvento::teS1010; }

  TInfoRubrica InfoRubrica;

protected:
  std::string GrupoInformacao() const override { return "infoRubrica"; }
  void GerarIdentificacao() override;
  void GerarDados() override;
  const TIdePeriodo* NovaValidadeInformada() const override;
  void LerIdentificacao(const TLeitorIniEvento& Ini) override;
  void LerDados(const TLeitorIniEvento& Ini) override;
  // Creates the new-validity group when called; NovaValidadeInformada then returns it instead of
  // null.
  TIdePeriodo& NovaValidadeParaLer() override { return InfoRubrica.novaValidade(); }

private:
  void GerarIdeProcessoCP(const TIdeProcessoCPCollection& lista);
  // Serves the three lists whose items are plain TProcesso; the first argument names the group
  // written for each item.
  void GerarProcessos(const std::string& Grupo, const TProcessoCollection& lista);
};

class TS1010CollectionItem : public TEventoCollectionItem<TEvtTabRubrica> {
public:
  using TEventoCollectionItem::TEventoCollectionItem;
  // Gives the item's event with its concrete type, for filling InfoRubrica in place.
  TEvtTabRubrica& EvtTabRubrica() { return Evento(); }
};
using TS1010Collection = TEventoCollection<TS1010CollectionItem, TTipoEvento::teS1010>;
