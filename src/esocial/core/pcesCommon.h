// Records of the layout groups that many events share. Pure data: they validate and convert
// nothing; writers turn coded fields into layout codes when they write.

#pragma once

// A fresh record is zeroed: empty texts, 0, false, date 0 and every enumeration at its first
// value, except the disability and retirement flags, which start at "N" so that an event
// built without them does not declare a fact about the worker that nobody gave.
// Owned parts are plain members; parts created on first access are declared with
// GRUPO_OPCIONAL (pcesColecao.h).

#include "esocial/core/pcesColecao.h"
#include "esocial/core/pcesConversaoeSocial.h"
#include "platform/DateTime.h"

#include <optional>
#include <string>

using platform::TDateTime;
using TDate = platform::TDateTime;

// Identification, header and employer -------------------------------------------------------

class TeSocial {
public:
  // Virtual so that an object of a derived class can be deleted through a TeSocial pointer.
  virtual ~TeSocial() = default;
  std::string Id;
  int Sequencial = 0;
};

// Root of the chain TIdeEvento, TIdeEvento2, TIdeEvento3, in which each step adds two fields. Code
// that takes a TIdeEvento reference therefore also accepts the longer headers.
class TIdeEvento {
public:
  virtual ~TIdeEvento() = default;
  TpTpAmb TpAmb{};
  TpProcEmi ProcEmi{};
  std::string VerProc;
};

class TIdeEvento2 : public TIdeEvento {
public:
  // Starts at the enumeration's zero value while NrRecibo starts empty. Nothing here ties the two
  // together, so whoever changes one has to set the other to match.
  tpIndRetificacao indRetif{};
  std::string NrRecibo;
};

class TIdeEvento3 : public TIdeEvento2 {
public:
  tpIndApuracao IndApuracao{};
  std::string perApur;
};

// Repeats the fields of TIdeEvento and the period pair of TIdeEvento3 without deriving from
// either. It cannot be passed where a TIdeEvento is expected, and a field added to that base does
// not appear here.
class TIdeEvento4 {
public:
  TpTpAmb TpAmb{};
  TpProcEmi ProcEmi{};
  std::string VerProc;
  tpIndApuracao IndApuracao{};
  std::string perApur;
};

class TIdeEvento5 {
public:
  std::string nrRecArqBase;
  tpIndApuracao IndApuracao{};
  std::string perApur;
};

// A fresh record already holds some TpInsc, so only an empty NrInsc shows that no registration was
// filled in.
class TInscricao {
public:
  virtual ~TInscricao() = default;
  tpTpInsc TpInsc{};
  std::string NrInsc;
};

class TIdeEmpregador : public TInscricao {
public:
  bool OrgaoPublico = false;
};

// Adds no field, but is a type of its own that still converts to a TIdeEmpregador reference, and
// OrgaoPublico comes along with it.
class TIdeTransmissor : public TIdeEmpregador {};

class TIdePeriodo {
public:
  std::string IniValid; // "YYYY-MM"
  // Same text form as IniValid. It starts empty, and nothing here checks that it is not earlier
  // than IniValid.
  std::string FimValid;
};

class TIdeFolhaPagto {
public:
  tpIndApuracao indApuracao{};
  std::string perApur;
};

class TideTrabalhador {
public:
  virtual ~TideTrabalhador() = default;
  std::string cpfTrab;
};

class TideTrabalhador2 : public TideTrabalhador {
public:
  std::string nisTrab;
};

class TProcJudTrabCollectionItem {
public:
  tpTpTributo tpTrib{};
  std::string nrProcJud;
  // A number here but text in TProcesso, so a value moved between the two records needs a
  // conversion, and leading zeros do not survive in this one.
  int codSusp = 0;
};
using TProcJudTrabCollection = TColecao<TProcJudTrabCollectionItem>;

// Extends TideTrabalhador directly, so it has no nisTrab. The list it holds cannot be copied or
// moved, and that makes this record, like any other that holds a TColecao, one to pass by
// reference.
class TideTrabalhador3 : public TideTrabalhador {
public:
  TProcJudTrabCollection procJudTrab;
};

class TideTrabSemVinc : public TideTrabalhador2 {
public:
  int codCateg = 0;
};

// Has the same four values as TideTrabSemVinc plus matricula, but shares no base with it, so the
// two are not interchangeable.
class TIdeVinculo {
public:
  std::string cpfTrab;
  std::string nisTrab;
  std::string matricula;
  int codCateg = 0;
};

class TIdeRespInf {
public:
  std::string nmResp;
  std::string cpfResp;
  std::string telefone;
  std::string email;
};

class TcargoFuncao {
public:
  std::string codCargo;
  std::string codFuncao;
};

class TContato {
public:
  std::string NmCtt;
  std::string CpfCtt;
  std::string FoneFixo;
  std::string FoneCel;
  std::string Email;
};

// Worker ------------------------------------------------------------------------------------

class TNascimento {
public:
  TDateTime dtNascto = 0;
  int codMunic = 0;
  std::string UF;
  std::string PaisNascto;
  std::string PaisNac;
  std::string NmMae;
  std::string NmPai;
};

class TCTPS {
public:
  std::string NrCtps;
  std::string SerieCtps;
  std::string UfCtps;
};

class TRIC {
public:
  std::string NrRic;
  std::string OrgaoEmissor;
  TDateTime DtExped = 0;
};

class TRG {
public:
  std::string NrRg;
  std::string OrgaoEmissor;
  TDateTime DtExped = 0;
};

class TRNE {
public:
  std::string NrRne;
  std::string OrgaoEmissor;
  TDateTime DtExped = 0;
};

class TOC {
public:
  std::string NrOc;
  std::string OrgaoEmissor;
  TDateTime DtExped = 0;
  TDateTime DtValid = 0;
};

class TCNH {
public:
  std::string nrRegCnh;
  TDateTime DtExped = 0;
  std::optional<tpuf> ufCnh; // empty: not given, and the schema refuses it
  TDateTime DtValid = 0;
  TDateTime dtPriHab = 0;
  tpCnh categoriaCnh{};
};

// The documents are plain members and exist from the start, with no Inst test to ask. Whether one
// was given can only be read from its own fields, such as an empty NrRg.
class TDocumentos {
public:
  TCTPS CTPS;
  TRIC RIC;
  TRG RG;
  TRNE RNE;
  TOC OC;
  TCNH CNH;
};

// Also serves as the domestic workplace through the alias TLocalTrabDom, so a field added or
// renamed here changes TLocalTrabalho as well as TEndereco.
class TBrasil {
public:
  std::string TpLograd;
  std::string DscLograd;
  std::string NrLograd;
  std::string Complemento;
  std::string Bairro;
  std::string Cep;
  int CodMunic = 0;
  std::optional<tpuf> UF; // empty: not given, and the schema refuses it
};

class TExterior {
public:
  std::string PaisResid;
  std::string DscLograd;
  std::string NrLograd;
  std::string Complemento;
  std::string Bairro;
  std::string NmCid;
  std::string CodPostal;
};

// Both addresses always exist, and nothing in this record says which one applies.
class TEndereco {
public:
  TBrasil Brasil;
  TExterior Exterior;
};

class TTrabEstrangeiro {
public:
  TDateTime DtChegada = 0;
  tpClassTrabEstrang ClassTrabEstrang{};
  std::string CasadoBr; // "S" or "N"
  // Text like CasadoBr, and it starts empty rather than at "N", so a fresh record gives no answer
  // to either question.
  std::string FilhosBr;
};

class TInfoDeficiencia {
public:
  // The value is spelled out because {} would take the enumeration's zero value, which need not be
  // tpNao. A flag added to this record needs the same initializer.
  tpSimNao DefFisica = tpSimNao::tpNao;
  tpSimNao DefMental = tpSimNao::tpNao;
  tpSimNao DefIntelectual = tpSimNao::tpNao;
  tpSimNao DefMotora = tpSimNao::tpNao;
  tpSimNao DefVisual = tpSimNao::tpNao;
  tpSimNao DefAuditiva = tpSimNao::tpNao;
  tpSimNao ReabReadap = tpSimNao::tpNao;
  tpSimNao infoCota = tpSimNao::tpNao;
  std::string Observacao;
};

class TDependenteCollectionItem {
public:
  tpTpDep tpDep{};
  std::string nmDep;
  TDateTime dtNascto = 0;
  std::string cpfDep;
  // Flags start at "N": a fresh dependant is not declared for any benefit nobody stated.
  tpSimNao depIRRF = tpSimNao::tpNao;
  tpSimNao depSF = tpSimNao::tpNao;
  tpSimNao incTrab = tpSimNao::tpNao;
};
using TDependenteCollection = TColecao<TDependenteCollectionItem>;

class TAposentadoria {
public:
  tpSimNao TrabAposent = tpSimNao::tpNao;
};

class TContatoTrabalhador {
public:
  std::string FonePrinc;
  std::string FoneAlternat;
  std::string EmailPrinc;
  std::string EmailAlternat;
};

// Every group is a plain member, so reading one never creates anything. The list Dependente makes
// the whole record impossible to copy: fill it in place and hand it on by reference.
class TTrabalhador {
public:
  std::string CpfTrab;
  std::string NisTrab;
  std::string NmTrab;
  std::string Sexo;
  int RacaCor = 0;
  int EstCiv = 0;
  std::string GrauInstr;
  std::string nmSoc;
  std::optional<tpSimNao> IndPriEmpr; // empty: not given
  TNascimento Nascimento;
  TDocumentos Documentos;
  TEndereco Endereco;
  TTrabEstrangeiro TrabEstrangeiro;
  TInfoDeficiencia InfoDeficiencia;
  TDependenteCollection Dependente;
  TAposentadoria Aposentadoria;
  TContatoTrabalhador Contato;
  bool ExtrangeiroSN = false;
};

// Bond and contract -------------------------------------------------------------------------

class TFGTS {
public:
  tpOpcFGTS OpcFGTS{};
  TDateTime DtOpcFGTS = 0;
};

class TIdeEstabVinc : public TInscricao {};

// Carries two registrations: the inherited one, and a second inside ideEstabVinc.
// IdeTomadorServ.NrInsc and IdeTomadorServ.ideEstabVinc.NrInsc are different fields, and setting
// one leaves the other empty.
class TIdeTomadorServ : public TInscricao {
public:
  TIdeEstabVinc ideEstabVinc;
};

class TIdeTrabSubstituidoCollectionItem {
public:
  std::string CpfTrabSubst;
};
using TIdeTrabSubstituidoCollection = TColecao<TIdeTrabSubstituidoCollectionItem>;

class TTrabTemporario {
public:
  int hipLeg = 0;
  std::string justContr;
  // The name differs from its type tpInclContr only in the case of one letter, which is enough for
  // both to be used in this class.
  tpInclContr tpinclContr{};
  std::string justProrr;
  TIdeTomadorServ IdeTomadorServ;
  TIdeTrabSubstituidoCollection IdeTrabSubstituido;
};

class TAprend : public TInscricao {};

class TInfoCeletista {
public:
  TDate DtAdm = 0;
  tpTpAdmissao TpAdmissao{};
  tpTpIndAdmissao IndAdmissao{};
  tpTpRegJor TpRegJor{};
  tpNatAtividade NatAtividade{};
  // The initial 0 lies outside 1 to 12, so it cannot be mistaken for a month somebody gave.
  int dtBase = 0; // month number
  std::string cnpjSindCategProf;
  TFGTS FGTS;
  TTrabTemporario TrabTemporario;
  TAprend aprend;
};

class TInfoDecJud {
public:
  std::string nrProcJud;
};

class TInfoEstatutario {
public:
  tpIndProvim IndProvim{};
  tpTpProv TpProv{};
  TDate DtNomeacao = 0;
  TDate DtPosse = 0;
  TDate DtExercicio = 0;
  // The leading :: is needed because the member has the same name as its type. Without it the name
  // would change meaning inside the class, which the language does not allow.
  std::optional<::tpPlanRP> tpPlanRP; // empty: not given
  TInfoDecJud infoDecJud;
};

// Both regimes are always present as members. Nothing here keeps a caller from filling both, and
// the regime value itself, TpRegTrab, is kept in TVinculo.
class TInfoRegimeTrab {
public:
  TInfoCeletista InfoCeletista;
  TInfoEstatutario InfoEstatutario;
};

class TRemuneracao {
public:
  // Amounts are binary doubles, so a value such as 0.10 is held only approximately. Compare
  // amounts after rounding, not with ==.
  double VrSalFx = 0;
  tpUndSalFixo UndSalFixo{};
  std::string DscSalVar;
};

class TDuracao {
public:
  tpTpContr TpContr{};
  TDateTime dtTerm = 0;
  std::optional<tpSimNao> clauAssec; // empty: not given
};

// Has the same pair as TInscricao but does not derive from it, so code written for a TInscricao
// reference does not accept this record.
class TLocalTrabGeral {
public:
  tpTpInsc TpInsc{};
  std::string NrInsc;
  std::string DescComp;
};

// A domestic worker's workplace is the employer's address in Brazil.
using TLocalTrabDom = TBrasil;

class TLocalTrabalho {
public:
  TLocalTrabGeral LocalTrabGeral;
  TLocalTrabDom LocalTrabDom;
};

// One day with its schedule code. The list keeps the order of Add and does not look for
// duplicates, so adding the same Dia twice leaves two items.
class THorarioCollectionItem {
public:
  tpTpDia Dia{};
  std::string CodHorContrat;
};
using THorarioCollection = TColecao<THorarioCollectionItem>;

class THorarioIntervaloCollectionItem {
public:
  tpTpIntervalo tpInterv{};
  // Held apart from the start and end texts: setting iniInterv and termInterv does not compute it,
  // and it stays 0 until assigned.
  int durInterv = 0;
  std::string iniInterv;
  std::string termInterv;
};
using THorarioIntervaloCollection = TColecao<THorarioIntervaloCollectionItem>;

// The horario list makes this record impossible to copy, and with it TInfoContrato and TVinculo,
// which contain it by value.
class THorContratual {
public:
  double QtdHrsSem = 0;
  tpTpJornada TpJornada{};
  std::string DscTpJorn;
  tpTmpParc tmpParc{};
  THorarioCollection horario;
};

class TDescAtividadeCollectionItem {
public:
  std::string descAtivDesemp;
};
using TDescAtividadeCollection = TColecao<TDescAtividadeCollectionItem>;

// Wraps the list as a group of its own. The group always exists, so DescAtividade.empty() is the
// test for whether anything was given.
class TInfoAtivDesemp {
public:
  TDescAtividadeCollection DescAtividade;
};

class TFiliacaoSindicalItem {
public:
  std::string CnpjSindTrab;
};
using TFiliacaoSindical = TColecao<TFiliacaoSindicalItem>;

class TAlvaraJudicial {
public:
  std::string NrProcJud;
};

class TObservacoesCollectionItem {
public:
  std::string observacao;
};
using TObservacoesCollection = TColecao<TObservacoesCollectionItem>;

// The nested groups are built together with the contract and live exactly as long as it does, so a
// reference to one of them must not outlive the contract.
class TInfoContrato {
public:
  std::string CodCargo;
  std::string CodFuncao;
  int CodCateg = 0;
  std::string codCarreira;
  TDate dtIngrCarr = 0;
  TRemuneracao Remuneracao;
  TDuracao Duracao;
  TLocalTrabalho LocalTrabalho;
  THorContratual HorContratual;
  TInfoAtivDesemp InfoAtivDesemp;
  TFiliacaoSindical FiliacaoSindical;
  TAlvaraJudicial AlvaraJudicial;
  TObservacoesCollection observacoes;
};

class TSucessaoVinc {
public:
  std::string cnpjEmpregAnt;
  std::string CnpjEmpSucessora;
  std::string MatricAnt;
  TDateTime dtTransf = 0;
  std::string Observacao;
};

class TtransfDom {
public:
  std::string cpfSubstituido;
  std::string matricAnt;
  TDate dtTransf = 0;
};

class TAfastamento {
public:
  TDate DtIniAfast = 0;
  // Holds a reason even in a fresh record, so it says nothing on its own. DtIniAfast still at 0 is
  // the sign that no leave was filled in.
  tpMotivosAfastamento codMotAfast{};
};

class TDesligamento {
public:
  TDate DtDeslig = 0;
};

class TInfoASO {
public:
  TDate DtAso = 0;
  std::string NrCRM;
  tpuf UfCRM{};
};

// Gathers the contract with the groups about succession, transfer, leave, termination and medical
// examination. They are all plain members, present even when they do not apply, and have to be
// judged by their dates and texts.
class TVinculo {
public:
  std::string Matricula;
  tpTpRegTrab TpRegTrab{};
  tpTpRegPrev TpRegPrev{};
  std::string NrRecInfPrelim;
  std::optional<tpSimNao> cadIni; // empty: not given, and the schema refuses it
  TInfoRegimeTrab InfoRegimeTrab;
  TInfoContrato InfoContrato;
  TSucessaoVinc SucessaoVinc;
  TtransfDom transfDom;
  TAfastamento Afastamento;
  TDesligamento Desligamento;
  TInfoASO InfoASO;
};

class TQuarentena {
public:
  TDate dtFimQuar = 0;
};

// The name and address a trainee's school and integration agent both give.
class TEntidadeEstagio {
public:
  std::string nmRazao;
  std::string dscLograd;
  std::string nrLograd;
  std::string bairro;
  std::string Cep;
  int codMunic = 0;
  std::optional<tpuf> Uf;
};

// Shares name and address with TageIntegracao through the base, so one function taking a
// TEntidadeEstagio reference can handle both. The base destructor is not virtual: do not delete
// either type through a base pointer.
class TinstEnsino : public TEntidadeEstagio {
public:
  std::string cnpjInstEnsino;
};

class TageIntegracao : public TEntidadeEstagio {
public:
  std::string cnpjAgntInteg;
};

class TsupervisorEstagio {
public:
  std::string cpfSupervisor;
  std::string nmSuperv;
};

class TinfoEstagiario {
public:
  tpNatEstagio natEstagio{};
  tpNivelEstagio nivEstagio{};
  std::string areaAtuacao;
  std::string nrApol;
  double vlrBolsa = 0;
  TDate dtPrevTerm = 0;
  TinstEnsino instEnsino;
  TageIntegracao ageIntegracao;
  TsupervisorEstagio supervisorEstagio;
};

// Remuneration, processes and payments ------------------------------------------------------

class TRubricaCollectionItem {
public:
  virtual ~TRubricaCollectionItem() = default;
  std::string matricula; // held, not written by the shared writer
  std::string codRubr;
  std::string ideTabRubr;
  // Quantity, factor, unit value and total are stored independently. With qtdRubr 2 and vrUnit 50,
  // vrRubr stays 0 until the caller sets it to 100.
  double qtdRubr = 0;
  double fatorRubr = 0;
  double vrUnit = 0;
  double vrRubr = 0;
};
using TRubricaCollection = TColecao<TRubricaCollectionItem>;

class TDetPlanoCollectionItem {
public:
  tpTpDep tpDep{};
  std::string cpfDep;
  TDate dtNascto = 0;
  std::string nmDep;
  double vlrPgDep = 0;
};
using TDetPlanoCollection = TColecao<TDetPlanoCollectionItem>;

// Each operator owns its dependants' plan lines. Deleting an operator from its list runs the
// destructor of detPlano, which deletes those lines, so references to them end there too.
class TDetOperCollectionItem {
public:
  std::string cnpjOper;
  std::string regANS;
  double vrPgTit = 0;
  TDetPlanoCollection detPlano;
};
using TDetOperCollection = TColecao<TDetOperCollectionItem>;

class TInfoSaudeColet {
public:
  TDetOperCollection detOper;
};

// The enumeration always holds some value, so the record cannot say by itself that nothing was
// given. In TideEstabLotItem that answer comes from infoAgNocivoInst().
class TInfoAgNocivo {
public:
  tpGrauExp grauExp{};
};

class TinfoSimples {
public:
  tpIndSimples indSimples{};
};

class TRemunPerCollectionItem {
public:
  virtual ~TRemunPerCollectionItem() = default;
  std::string matricula;
  TRubricaCollection itensRemun;
  // On a non-const record even a read creates the group: infoSaudeColet().detOper.Count() returns
  // 0, and from then on infoSaudeColetInst() is true. Ask infoSaudeColetInst() first.
  GRUPO_OPCIONAL(TInfoSaudeColet, infoSaudeColet, infoSaudeColetInst);
};

class TideEstabLotItem {
public:
  tpTpInsc tpInsc{};
  std::string nrInsc;
  std::string codLotacao;
  TRubricaCollection detVerbas;

  // The macro ends in a private section, so plain fields have to stay above these lines. The next
  // use of the macro reopens the public part for its own accessors.
  GRUPO_OPCIONAL(TInfoSaudeColet, infoSaudeColet, infoSaudeColetInst);
  GRUPO_OPCIONAL(TInfoAgNocivo, infoAgNocivo, infoAgNocivoInst);
  GRUPO_OPCIONAL(TinfoSimples, infoSimples, infoSimplesInst);
};
using TideEstabLotCollection = TColecao<TideEstabLotItem>;

class TProcesso {
public:
  virtual ~TProcesso() = default;
  std::string nrProc;
  // Text here, unlike the int codSusp of TProcJudTrabCollectionItem and TInfoProcJudItem.
  std::string codSusp;
};

class TProcAdmJudRat : public TProcesso {
public:
  tpTpProc tpProc{};
};

// Same shape as TProcAdmJudRat but a separate type, so the compiler stops one process from being
// passed where the other is meant.
class TProcAdmJudFap : public TProcesso {
public:
  tpTpProc tpProc{};
};

class TAliqGilRat {
public:
  tpAliqRat AliqRat{};
  double Fap = 0;
  // Stored as given: changing AliqRat or Fap does not update it. Fap starts at 0, not at a neutral
  // 1, so a calculation that multiplies by an unset Fap gives 0.
  double AliqRatAjust = 0;

  // The test's name is a separate macro argument, which is why it can start in lower case while
  // the accessor and the member FProcAdmJudRat keep the capital.
  GRUPO_OPCIONAL(TProcAdmJudRat, ProcAdmJudRat, procAdmJudRatInst);
  GRUPO_OPCIONAL(TProcAdmJudFap, ProcAdmJudFap, procAdmJudFapInst);
};

// Holds two parallel sets of three amounts, one ending in NRet and one in Susp. They are
// independent, and none is derived from another.
class TInfoProcJudItem {
public:
  tpTpProc tpProc{};
  tpTpTributo tpTrib{};
  std::string nrProcJud;
  int codSusp = 0;
  double vrCPNRet = 0;
  double vrRatNRet = 0;
  double vrSenarNRet = 0;
  double vrCPSusp = 0;
  double vrRatSusp = 0;
  double vrSenarSusp = 0;
};
using TInfoProcJudCollection = TColecao<TInfoProcJudItem>;

class TRemunOutrEmprCollectionItem {
public:
  tpTpInsc tpInsc{};
  std::string nrInsc;
  int codCateg = 0;
  double vlrRemunOE = 0;
};
using TRemunOutrEmprCollection = TColecao<TRemunOutrEmprCollectionItem>;

class TInfoMV {
public:
  tpIndMV indMV{};
  TRemunOutrEmprCollection remunOutrEmpr;
};

class TVerbasResc {
public:
  virtual ~TVerbasResc() = default;
  // The optional group is itself a list, which gives three states: not created, created but empty,
  // and with items. procJudTrabInst() is already true for the empty list, so test Count() as well
  // where items are required.
  GRUPO_OPCIONAL(TProcJudTrabCollection, procJudTrab, procJudTrabInst);
  GRUPO_OPCIONAL(TInfoMV, infoMV, infoMVInst);
};

class TPensaoAlimCollectionItem {
public:
  std::string cpfBenef;
  TDate dtNasctoBenef = 0;
  std::string nmBenefic;
  double vlrPensao = 0;
};
using TPensaoAlimCollection = TColecao<TPensaoAlimCollectionItem>;

class TNfsItem {
public:
  std::string serie;
  std::string nrDocto;
  TDateTime dtEmisNF = 0;
  double vlrBruto = 0;
  double vrCPDescPR = 0;
  double vrRatDescPR = 0;
  double vrSenarDesc = 0;
};
using TNfsColecao = TColecao<TNfsItem>;

class TEmitente {
public:
  std::string nmEmit;
  std::optional<tpIdeOC> ideOC; // empty: not given, and the schema refuses it
  std::string nrOc;
  std::string ufOC; // state code as text
};

// Close to TExterior, but without the country and with complem in place of Complemento. The two
// share no base, so an address is copied between them field by field.
class TEndExt {
public:
  std::string dscLograd;
  std::string nrLograd;
  std::string complem;
  std::string bairro;
  std::string nmCid;
  std::string codPostal;
};

class TIdePais {
public:
  std::string codPais;
  tpIndNIF indNIF{};
  std::string nifBenef;
};

// Work environment and protective equipment -------------------------------------------------

class TInfoAtiv {
public:
  std::string dscAtivDes;
};

// A yes/no nobody stated goes out empty: the schema then refuses the event rather than a guess.
inline std::string SimNaoDado(const std::optional<tpSimNao>& valor) {
  // The condition tests whether an answer is present, not whether it is yes. A stated tpNao is
  // therefore converted to its code like a stated yes, and only a missing answer gives the empty
  // text.
  return valor ? tpSimNaoToStr(*valor) : std::string();
}

class TEpcCollectionItem {
public:
  std::string dscEpc;
  std::optional<tpSimNao> eficEpc;
};
using TEpcCollection = TColecao<TEpcCollectionItem>;

// Each question stays unanswered on its own, so a partly filled item keeps a stated "no" apart
// from a question nobody answered.
class TEpiCollectionItem {
public:
  std::string caEPI;
  std::optional<tpSimNao> eficEpi;
  std::optional<tpSimNao> medProtecao;
  std::optional<tpSimNao> condFuncto;
  std::optional<tpSimNao> przValid;
  std::optional<tpSimNao> periodicTroca;
  std::optional<tpSimNao> higienizacao;
};
using TEpiCollection = TColecao<TEpiCollectionItem>;

// The two enumerations and the two lists are set separately: adding an item to epc() does not
// change utilizEPC, and choosing a value creates no list.
class TEpcEpi {
public:
  tpUtilizEPC utilizEPC{};
  tpUtilizEPI utilizEPI{};
  GRUPO_OPCIONAL(TEpcCollection, epc, epcInst);
  GRUPO_OPCIONAL(TEpiCollection, epi, epiInst);
};

class TFatRiscoItem {
public:
  std::string codFatRis;
  std::string intConc;
  std::string tecMedicao;
  TEpcEpi epcEpi;
};
using TFatRiscoCollection = TColecao<TFatRiscoItem>;

class TInfoAmbItem {
public:
  std::string codAmb;
  TInfoAtiv InfoAtiv;
  TFatRiscoCollection FatRisco;
  // A different list from the one inside each risk's epcEpi, though the item type is the same.
  // Filling one leaves the other as it was.
  TEpiCollection EPI;
};
using TInfoAmbCollection = TColecao<TInfoAmbItem>;
