// S-5011: the employer's social-security contributions of one period, consolidated by eSocial
// and returned with the event that closed the period.

#pragma once

#include "esocial/transmission/pcesTotalizadores.h"

namespace pcesS5011 {

// Holds the S-5011 result as nested objects, with TInfoCS at the top. Below it, each establishment
// owns its allocations, purchases, sales and totals by code, and each allocation owns its pay
// bases and port data. Single groups are plain members and repeated ones are collections, so a
// missing group looks like one full of zeros and empty texts, while a missing list has no items.
// TEvtCS fills the tree from the document and TS5011 owns the event.
class TInfoCPSeg {
public:
  double vrDescCP = 0;
  double vrCpSeg = 0;
};

class TInfoAtConc {
public:
  // Both factors start at 0, not 1, so a product made with an unread factor is 0.
  double fatorMes = 0;
  double fator13 = 0;
};

class TInfoPJ {
public:
  int indCoop = 0;
  int indConstr = 0;
  // Filled from indSubstPatr or, when that has no value, from indSubstPart.
  int indSubstPart = 0;
  double percRedContrib = 0;
  TInfoAtConc infoAtConc;
};

class TInfoContrib {
public:
  std::string classTrib;
  TInfoPJ infoPJ;
};

class TInfoComplObra {
public:
  // Follows the same two-spelling rule as indSubstPart, with indSubstPatrObra tried first.
  int indSubstPartObra = 0;
};

class TInfoEstab {
public:
  std::string cnaePrep;
  // Starts at the type's zero value, which does not prove that the document held that code.
  tpAliqRat AliqRat{};
  double fap = 0;
  double aliqRatAjust = 0;
  TInfoComplObra infoComplObra;
};

class TInfoTercSuspCollectionItem {
public:
  std::string codTerc;
};
using TInfoTercSuspCollection = TColecao<TInfoTercSuspCollectionItem>;

class TInfoEmprParcial {
public:
  int tpInscContrat = 0;
  std::string nrInscContrat;
  int tpInscProp = 0;
  std::string nrInscProp;
};

class TdadosOpPort {
public:
  std::string cnpjOpPortuario;
  // Separate from the establishment's own AliqRat, fap and aliqRatAjust in TInfoEstab; reading one
  // set does not touch the other.
  tpAliqRat AliqRat{};
  double fap = 0;
  double aliqRatAjust = 0;
};

class TbasesCp {
public:
  double vrBcCp00 = 0, vrBcCp15 = 0, vrBcCp20 = 0, vrBcCp25 = 0;
  double vrSuspBcCp00 = 0, vrSuspBcCp15 = 0, vrSuspBcCp20 = 0, vrSuspBcCp25 = 0;
  double vrDescSest = 0, vrCalcSest = 0, vrDescSenat = 0, vrCalcSenat = 0;
  double vrSalFam = 0, vrSalMat = 0;
};

class TbasesremunCollectionItem {
public:
  int indIncid = 0;
  int codCateg = 0;
  // Present in each item even when the entry had no basesCp group; its amounts are then 0.
  TbasesCp basesCp;
};
using TbasesRemunCollection = TColecao<TbasesremunCollectionItem>;

class TbasesAvNport {
public:
  // Shares four field names with TbasesCp but is a separate type, filled once per allocation and
  // not once per category.
  double vrBcCp00 = 0, vrBcCp15 = 0, vrBcCp20 = 0, vrBcCp25 = 0;
  double vrBcCp13 = 0, vrBcFgts = 0, vrDescCP = 0;
};

class TinfoSubstPatrOpPortCollectionItem {
public:
  std::string cnpjOpPortuario;
};
using TinfoSubstPatrOpPortCollection = TColecao<TinfoSubstPatrOpPortCollectionItem>;

class TideLotacaoCollectionItem {
public:
  std::string codLotacao;
  int fpas = 0;
  std::string codTercs;
  std::string codTercsSusp;
  TInfoTercSuspCollection infoTercSusp;
  TInfoEmprParcial InfoEmprParcial;
  TdadosOpPort dadosOpPort;
  // Read from the tag basesRemun; the member's spelling differs from the document's in case.
  TbasesRemunCollection basesremun;
  TbasesAvNport basesAvNPort;
  TinfoSubstPatrOpPortCollection infoSubstPatrOpPort;
};
using TideLotacaoCollection = TColecao<TideLotacaoCollectionItem>;

class TbasesAquisCollectionItem {
public:
  int indAquis = 0;
  double vlrAquis = 0, vrCPDescPR = 0, vrCPNRet = 0, vrRatNRet = 0, vrSenarNRet = 0;
  double vrCPCalcPR = 0, vrRatDescPR = 0, vrRatCalcPR = 0, vrSenarDesc = 0, vrSenarCalc = 0;
};
using TbasesAquisCollection = TColecao<TbasesAquisCollectionItem>;

class TbasesComercCollectionItem {
public:
  int indComerc = 0;
  double vrBcComPr = 0, vrCPSusp = 0, vrRatSusp = 0, vrSenarSusp = 0;
};
using TbasesComercCollection = TColecao<TbasesComercCollectionItem>;

class TinfoCREstabCollectionItem {
public:
  int tpCR = 0;
  double vrCR = 0;
  // Named in the other word order in TInfoCRContribCollectionItem, where it is vrCRSusp.
  double vrSuspCR = 0;
};
using TinfoCREstabCollection = TColecao<TinfoCREstabCollectionItem>;

class TideEstabCollectionItem {
public:
  tpTpInsc TpInsc{};
  std::string NrInsc;
  TInfoEstab infoEstab;
  TideLotacaoCollection ideLotacao;
  TbasesAquisCollection basesAquis;
  TbasesComercCollection basesComerc;
  TinfoCREstabCollection infoCREstab;
};
using TideEstabCollection = TColecao<TideEstabCollectionItem>;

class TInfoCRContribCollectionItem {
public:
  // Text here, while the establishment's tpCR is an int, so matching the two lists by code needs a
  // conversion.
  std::string tpCR;
  double vrCR = 0;
  double vrCRSusp = 0;
};
using TInfoCRContribCollection = TColecao<TInfoCRContribCollectionItem>;

class TInfoCS {
public:
  // The receipt number is stored here for this totalizer; the reading leaves
  // IdeEvento.nrRecArqBase alone.
  std::string nrRecArqBase;
  int indExistInfo = 0;
  TInfoCPSeg InfoCpSeg;
  TInfoContrib InfoContrib;
  TideEstabCollection ideEstab;
  TInfoCRContribCollection infoCRContrib;
};

class TEvtCS : public TEventoTotalizador {
public:
  TideTrabalhador3 IdeTrabalhador; // not in this totalizer: stays empty
  TInfoCS InfoCS;

protected:
  // Must match the document's element name, since LerXML reports an error and skips LerConteudo
  // when it does not find it.
  const char* Raiz() const override { return "evtCS"; }
  void LerConteudo(TLeituraTotalizador& L) override;
};

class TS5011 : public TTotalizador<TEvtCS, TTipoEvento::teS5011> {
public:
  // Gives direct, writable access to the event this wrapper owns; the reference must not outlive
  // the wrapper.
  TEvtCS& EvtCS() { return Evento(); }
};

} // namespace pcesS5011

using pcesS5011::TS5011;
