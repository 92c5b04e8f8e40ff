// S-1020: one entry of the employer's table of tax and work locations: its kind, the place or
// contractor it stands for, its FPAS code and the other entities it collects for.

#pragma once

#include "esocial/core/pcesEventoTabela.h"

// Holds the S-1020 data between its two uses: LerIdentificacao and LerDados fill TInfoLotacao from
// INI text, and the Gerar methods write it out as nested groups. TevtTabLotacao supplies the event
// type, the group name and these hooks to TeSocialEventoTabela. The location data and the new
// validity are optional groups that come into being when first asked for, so the Inst queries must
// be used to test for them.
class TIdeLotacao {
public:
  std::string codLotacao;
  std::string iniValid;
  std::string fimValid;
};

class TProcJudTerceiroCollectionItem : public TProcesso {
public:
  std::string codTerc;
  // Gives the inherited nrProc the name used in this event; both names reach the same string, so
  // there is no second copy to keep in step.
  std::string& nrProcJud() { return nrProc; }
  const std::string& nrProcJud() const { return nrProc; }
};
using TProcJudTerceiroCollection = TColecao<TProcJudTerceiroCollectionItem>;

class TInfoProcJudTerceiros {
public:
  TProcJudTerceiroCollection procJudTerceiro;
};

class TFPasLotacao {
public:
  std::string Fpas;
  std::string codTercs;
  std::string codTercsSusp;

  GRUPO_OPCIONAL(TInfoProcJudTerceiros, infoProcJudTerceiros, infoProcJudTerceirosInst);
};

class TInfoEmprParcial {
public:
  TptpInscContratante tpInscContrat{};
  // Decides whether infoEmprParcial is written: while it is empty, GerarDados leaves out the
  // group, including the other three fields.
  std::string NrInscContrat;
  TpTpInscProp tpInscProp{};
  std::string nrInscProp;
};

class TDadosLotacao {
public:
  std::string tpLotacao; // two digits, "01" ...
  // Written only when tpLotacao converts to 2 through 9; with "01" it is kept here but not
  // written.
  tpTpInsc tpInsc{};
  std::string nrInsc;
  TFPasLotacao fPasLotacao;
  TInfoEmprParcial infoEmprParcial;
};

class TInfoLotacao {
public:
  TIdeLotacao ideLotacao;
  bool ideLotacaoInst() const { return true; }

  GRUPO_OPCIONAL(TDadosLotacao, dadosLotacao, dadosLotacaoInst);
  GRUPO_OPCIONAL(TIdePeriodo, novaValidade, novaValidadeInst);
};

class TevtTabLotacao : public TeSocialEventoTabela {
public:
  using TeSocialEventoTabela::TeSocialEventoTabela;

  TTipoEvento TipoEvento() const override { return TTipoEvento::teS1020; }

  TInfoLotacao infoLotacao;

protected:
  std::string GrupoInformacao() const override { return "infoLotacao"; }
  void GerarIdentificacao() override;
  void GerarDados() override;
  const TIdePeriodo* NovaValidadeInformada() const override;
  void LerIdentificacao(const TLeitorIniEvento& Ini) override;
  void LerDados(const TLeitorIniEvento& Ini) override;
  TIdePeriodo& NovaValidadeParaLer() override { return infoLotacao.novaValidade(); }

private:
  void GerarFPasLotacao(const TFPasLotacao& fpas);
  void GerarInfoProcJudTerceiros(const TProcJudTerceiroCollection& lista);
  // "00120" is written as "120" and "000" as "0"; blank text writes no field.
  void GerarCodSusp(const std::string& codSusp);
  void GerarInfoEmprParcial(const TInfoEmprParcial& info);
};

class TS1020CollectionItem : public TEventoCollectionItem<TevtTabLotacao> {
public:
  using TEventoCollectionItem::TEventoCollectionItem;
  TevtTabLotacao& EvtTabLotacao() { return Evento(); }
};
using TS1020Collection = TEventoCollection<TS1020CollectionItem, TTipoEvento::teS1020>;
