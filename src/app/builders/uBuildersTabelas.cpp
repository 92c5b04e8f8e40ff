// The employer-table events: each row's identification, validity and data, its codes mapped
// through their tables, and the maker's own data in the S-1000.

#include "app/builders/uBuildersTabelas.h"

#include "app/builders/uBuildersTabelasLeitura.h"
#include "app/builders/uBuildersTrabalhador.h"
#include "app/builders/uContextoBuilder.h"
#include "app/builders/uValidadeTabela.h"
#include "app/common/eFuncoeseSocial.h"
#include "app/data/uDMeSocial.h"
#include "esocial/transmission/ZEVeeSocial.h"
#include "platform/Utf8.h"

#include <stdexcept>

using leitura::LeAbaEmpresa;
using platform::DbfRecord;

namespace {

// The maker of the program, as the employer's S-1000 names it.
constexpr const char* kCnpjSoftHouse = "45618233000190";
constexpr const char* kNomeSoftHouse = "Varnelo Sistemas de Folha Ltda";
constexpr const char* kContatoSoftHouse = "Suporte Varnelo";
constexpr const char* kTelefoneSoftHouse = "3534210000";
constexpr const char* kEmailSoftHouse = "suporte@varnelo.com.br";

// Unlike the periodic builders, which return quietly, the table builders throw here when no row
// was located. Each of them calls this first, so nothing has been registered or added by then. The
// reference points into `entrada` and lasts no longer than it does.
const DbfRecord& Registro(const TEntradaBuilder& entrada) {
  if (!entrada.Registro)
    throw std::invalid_argument("Nenhum registro localizado para o evento");
  return *entrada.Registro;
}

// The event's operation is taken from the context at this moment. ValidadeDoEvento may turn it
// into an inclusion, so it has to run before this. The index is cast directly, so its values must
// keep matching those of TModoLancamento.
void PreencheCabecalho(TContextoBuilder& ctx, TeSocialEventoTabela& e, int sequencial) {
  e.Sequencial = sequencial;
  e.ModoLancamento = static_cast<TModoLancamento>(ctx.IndiceOperacao);
  ctx.PreencheIdeEvento(e.ideEvento);
  ctx.PreencheIdeEmpregador(e.ideEmpregador);
}

// The period the event names: the row's, unless the record is sent again over a period
// eSocial holds (ctx.ValidadeMantida): then the held one, moved by a new validity where the
// row's differs, or the row's as an inclusion once the held period ends before it. Taken
// before the staging row is registered, which carries the operation.
TPostagemDeValidade ValidadeDoEvento(TContextoBuilder& ctx, const DbfRecord& r,
                                     const TAbaEmpresa& aba, const char* ini, const char* fim) {
  // The column names come from the caller because the tables differ: ES_1000, ES_1005 and ES_1020
  // use INIVALID and FIMVALID, the others INI_VALID and FIM_VALID.
  const TValidade linha = ValidadeDaLinha(r, aba.INI_VALIDAD_TABELAS, ini, fim);
  // With no held period, or for an inclusion, the row's own period is named and there is nothing
  // to move. The first member tells whether the posting is an inclusion, so it follows the
  // operation index, 0 being inclusion.
  if (!ctx.ValidadeMantida || ctx.IndiceOperacao == 0)
    return {ctx.IndiceOperacao == 0, linha, std::nullopt};
  // An exclusion names the period as held, even if the row's validity has been edited since, and
  // never carries a new validity.
  if (ctx.Exclusao())
    return {false, *ctx.ValidadeMantida, std::nullopt};
  // Only the first posting is used here, so the list must have at least one. Its order therefore
  // matters: a later posting in it would not be sent by this call.
  TPostagemDeValidade p = PostagensDaValidade(*ctx.ValidadeMantida, linha).front();
  // This changes the context itself and not just the result, so the staging row and the header
  // that PreencheCabecalho fills both see an inclusion.
  if (p.inclusao)
    ctx.IndiceOperacao = 0;
  return p;
}

// Takes two strings instead of a period object because the identification groups keep the start
// and end as fields of their own; only the S-1000 has them inside idePeriodo.
void Validade(const TPostagemDeValidade& p, std::string& iniValid, std::string& fimValid) {
  iniValid = p.ide.ini;
  fimValid = p.ide.fim;
}

// The new validity of an alteration that moves the period; `grupo` gives the event's group.
template <class Grupo> void NovaValidade(const TPostagemDeValidade& p, Grupo grupo) {
  if (!p.nova)
    return;
  TIdePeriodo& nova = grupo();
  nova.IniValid = p.nova->ini;
  nova.FimValid = p.nova->fim;
}

// A judicial process number has the 20 digits of the courts' single numbering; the payroll
// tables keep no type beside the RAT and FAP process numbers.
tpTpProc TipoDoProcesso(const std::string& numero) {
  // Punctuation does not count: "0001234-56.2023.8.26.0100" leaves 20 digits and is judicial,
  // while a shorter number such as "12345/2023" is administrative.
  return platform::OnlyDigits(numero).size() == 20 ? tpTpProc::tpJudicial
                                                   : tpTpProc::tpAdministrativo;
}

// --- S-1000

enum class TFormaS1000 { Normal, Remocao };

// Serves both the normal S-1000 and the removal one. They differ only in the company name and the
// tax classification; everything after that is filled from the same row and company tab.
void PreencheS1000(TContextoBuilder& ctx, const DbfRecord& r, TFormaS1000 forma) {
  const std::string noReg = CampoTexto(r, "NO_REG");
  const TAbaEmpresa aba = LeAbaEmpresa(ctx);
  const TPostagemDeValidade validade = ValidadeDoEvento(ctx, r, aba, "INIVALID", "FIMVALID");
  ctx.eMostraMsgAguarde = true;
  ctx.IniciaERegistra(56, "S-1000", "Empresa Raiz:" + noReg, "Empresa", noReg);

  TValidacoes& v = ctx.Validacoes;
  TS1000Collection& lista = ctx.Componente->Eventos().Iniciais().S1000;
  // The list is emptied first, so the batch never holds more than one S-1000; building it again
  // replaces the earlier one.
  lista.Clear();
  TevtInfoEmpregador& e = lista.Add().evtInfoEmpregador();
  PreencheCabecalho(ctx, e, CampoInteiroOuZero(r, "NO_REG"));

  TInfoEmpregador& info = e.infoEmpregador;
  Validade(validade, info.idePeriodo.IniValid, info.idePeriodo.FimValid);
  // The lambda states its return type because without it the group would be returned by value, and
  // the new validity would be written into a copy.
  NovaValidade(validade, [&]() -> TIdePeriodo& { return info.novaValidade(); });
  TInfoCadastro& cad = info.infoCadastro();
  if (forma == TFormaS1000::Normal) {
    cad.NmRazao = aba.EMPRESANOME;
    cad.ClassTrib = Convertido(TConversor::BuscaClassTrib, CampoCodigo(r, "CLASSTRIB", 2), v,
                               TpClassTrib::ct00);
  } else if (ctx.TpAmb == TpTpAmb::taProducaoRestrita) {
    // The operation of this event is taken; the events built after it are inclusions.
    ctx.IndiceOperacao = 0;
    // This exact name, together with classification 00, is how eSocial's restricted production
    // environment recognises the request to remove the employer's data. It must not be reworded or
    // translated.
    cad.NmRazao = "RemoverEmpregadorDaBaseDeDadosDaProducaoRestrita";
    cad.ClassTrib = TpClassTrib::ct00;
    // The notice is optional: the callback may be unset, and the event is built all the same.
    if (ctx.OnAguarde)
      ctx.OnAguarde("Esta operação pode falhar se tiver Consulta de Protocolo Pendentes");
  }
  cad.NatJurid = CampoTexto(r, "NATJURID");
  // A blank column does not apply to the employer: it says no, as "0" does, rather than
  // declaring a construction company, payroll relief or an option nobody stated.
  cad.IndCoop = CodigoOuPadrao(v, "ES_1000.INDCOOP", CampoCodigo(r, "INDCOOP", 1), "0 1 2 3",
                               TpIndCoop::icNaoecooperativa);
  cad.IndConstr = CodigoOuPadrao(v, "ES_1000.INDCONSTR", CampoCodigo(r, "INDCONSTR", 1), "0 1",
                                 TpIndConstr::iconNaoeConstrutora);
  cad.IndDesFolha = CodigoOuPadrao(v, "ES_1000.INDDESFOL", CampoCodigo(r, "INDDESFOL", 1), "0 1",
                                   TpIndDesFolha::idfNaoAplicavel);
  cad.IndOptRegEletron = CodigoOuPadrao(v, "ES_1000.INDOPREGP", CampoCodigo(r, "INDOPREGP", 1),
                                        "0 1", TpIndOptRegEletron::iorNaooptou);
  cad.IndEntEd = CampoSimNao(r, "INDENTED");
  cad.IndEtt = CampoSimNao(r, "INDETT");
  if (CampoTexto(r, "INDENTED") == "S" &&
      !platform::Trim(CampoTexto(ctx.DM().DADOS(), "NRREGETT")).empty())
    cad.nrRegEtt = CampoTexto(r, "NRREGETT");
  cad.Contato.NmCtt = aba.CONTATO_NOME;
  cad.Contato.CpfCtt = aba.CONTATO_CPF;
  cad.Contato.FoneFixo = aba.CONTATO_TELEFONE;
  cad.Contato.FoneCel = aba.CONTATO_CELULAR;
  cad.Contato.Email = aba.CONTATO_EMAIL;
  TSoftwareHouseCollectionItem& sh = cad.SoftwareHouse.Add();
  sh.CnpjSoftHouse = kCnpjSoftHouse;
  sh.NmRazao = kNomeSoftHouse;
  sh.NmCont = kContatoSoftHouse;
  sh.Telefone = kTelefoneSoftHouse;
  sh.email = kEmailSoftHouse;

  // The two situations exclude each other. The individual's column is looked at only when the
  // company's is blank, so an INDSITPJ outside 0 to 4 gives neither group, even if INDSITPF is
  // filled.
  const std::string sitPJ = CampoCodigo(r, "INDSITPJ", 1);
  if (auto pj = CodigoOuSemGrupo<tpIndSitPJ>(sitPJ, "0 1 2 3 4"))
    cad.InfoComplementares.SituacaoPJ().IndSitPJ = *pj;
  else if (EstaEmBranco(sitPJ))
    if (auto pf = CodigoOuSemGrupo<tpIndSitPF>(CampoCodigo(r, "INDSITPF", 1), "0 1 2"))
      cad.InfoComplementares.SituacaoPF().IndSitPF = *pf;

  // Passed the values as filled in the event, not as read from the row, so these checks must stay
  // after the assignments above.
  v.AdicionaValidacao("NmRazao", cad.NmRazao, "");
  v.AdicionaValidacao("NatJurid", cad.NatJurid, "");
}

} // namespace

void GeraS1000(TContextoBuilder& ctx, const TEntradaBuilder& entrada) {
  PreencheS1000(ctx, Registro(entrada), TFormaS1000::Normal);
}

// Needs a located row just as the normal event does, since the identification, validity and
// remaining data still come from it.
void GeraS1000Remocao(TContextoBuilder& ctx, const TEntradaBuilder& entrada) {
  PreencheS1000(ctx, Registro(entrada), TFormaS1000::Remocao);
}

// --- S-1005

void GeraS1005(TContextoBuilder& ctx, const TEntradaBuilder& entrada) {
  // The establishment's validity sits in its identification and its rates, time clock, apprentice
  // and disability data in DadosEstab. The optional groups are opened only when their columns give
  // something to send.
  const DbfRecord& r = Registro(entrada);
  const std::string noReg = CampoTexto(r, "NO_REG");
  // Runs before the registration and the header because it may change the operation that both of
  // them take from the context.
  const TPostagemDeValidade validade =
      ValidadeDoEvento(ctx, r, LeAbaEmpresa(ctx), "INIVALID", "FIMVALID");
  ctx.IniciaERegistra(57, "S-1005", "Empresa/Departamento/Seção: " + noReg, "Estabelecimentos/CEI",
                      noReg);
  TValidacoes& v = ctx.Validacoes;
  TEvtTabEstab& e = ctx.Componente->Eventos().Iniciais().S1005.Add().evtTabEstab();
  PreencheCabecalho(ctx, e, CampoInteiroOuZero(r, "NO_REG"));

  TIdeEstab& ide = e.infoEstab.IdeEstab;
  ide.tpInsc =
      CodigoOuPadrao(v, "ES_1005.TPINSC", CampoCodigo(r, "TPINSC", 1), "1 2 3 4", tpTpInsc::tiCNPJ);
  ide.nrInsc = CampoTexto(r, "NRINSC");
  Validade(validade, ide.iniValid, ide.fimValid);
  NovaValidade(validade, [&]() -> TIdePeriodo& { return e.infoEstab.NovaValidade(); });

  // Kept as the text read, since it is checked by that text in two entries and converted further
  // down. After the conversion a blank could no longer be told from the default.
  const std::string regPt = CampoCodigo(r, "REGPT", 1);
  v.AdicionaValidacao("Tipo de Ponto", regPt, "");

  TDadosEstab& dados = e.infoEstab.DadosEstab();
  dados.cnaePrep = CampoTexto(r, "CNAEPREP");
  TAliqGilRat& rat = dados.aliqGilrat;
  rat.AliqRat =
      CodigoOuPadrao(v, "ES_1005.ALIQRAT", CampoCodigo(r, "ALIQRAT", 1), "1 2 3", tpAliqRat::arat1);
  // The factor multiplies the rate to give the adjusted one: a rate of 2 with a FAP of 1.5 gives
  // 3. A FAP of zero makes the adjusted rate zero too.
  rat.Fap = CampoValor(r, "FAP");
  // The rate sent, adjusted: a blank rate is the 1 sent, not 0.
  rat.AliqRatAjust = std::stoi(tpAliqRatToStr(rat.AliqRat)) * rat.Fap;
  // The process number decides whether the group exists; a suspension code without a number is not
  // sent. The code goes as text here, with none of the checks the periodic events apply to theirs.
  if (!CampoEmBranco(r, "R_NRPROC")) {
    TProcAdmJudRat& p = rat.ProcAdmJudRat();
    p.nrProc = CampoTexto(r, "R_NRPROC");
    p.tpProc = TipoDoProcesso(p.nrProc);
    p.codSusp = CampoTexto(r, "R_CODSUSP");
  }
  // Independent of the RAT process above: either, both or neither may be present.
  if (!CampoEmBranco(r, "F_NRPROC")) {
    TProcAdmJudFap& p = rat.ProcAdmJudFap();
    p.nrProc = CampoTexto(r, "F_NRPROC");
    p.tpProc = TipoDoProcesso(p.nrProc);
    p.codSusp = CampoTexto(r, "F_CODSUSP");
  }
  // The group is for construction works only, so a code other than 1 or 2 leaves it out instead of
  // falling back to a default.
  if (auto obra = CodigoOuSemGrupo<tpIndSubstPatronalObra>(CampoCodigo(r, "INDSUBSPOB", 1), "1 2"))
    dados.infoObra().indSubstPatrObra = *obra;

  TInfoTrab& trab = dados.infoTrab;
  trab.regPt = CodigoOuPadrao(v, "ES_1005.REGPT", regPt, "0 1 2 3 4 5 6", tpRegPt::rpNaoUtiliza);
  // The stored code is kept beside the converted one because the process number is sent only when
  // the column itself says "1", not when a default was applied.
  const std::string contApr = CampoCodigo(r, "APR_CONT", 1);
  trab.infoApr.contApr =
      CodigoOuPadrao(v, "ES_1005.APR_CONT", contApr, "0 1 2", tpContApr::caDispensado);
  if (contApr == "1" && !CampoEmBranco(r, "APR_NRPROC"))
    trab.infoApr.nrProcJud = CampoTexto(r, "APR_NRPROC");
  // Starts as no and becomes yes only with both an "S" and the entity's number. An "S" with
  // NRINS_ED blank is sent as no, so the yes never goes out without the entity it refers to.
  trab.infoApr.contEntEd = tpSimNao::tpNao;
  if (!CampoEmBranco(r, "NRINS_ED") && CampoTexto(r, "CONTENTED") == "S") {
    trab.infoApr.contEntEd = tpSimNao::tpSim;
    trab.infoApr.infoEntEduc.Add().nrInsc = CampoTexto(r, "NRINS_ED");
  }
  const std::string contPCD = CampoCodigo(r, "PCD_CONT", 1);
  // Without a recognised code the whole group is left out, process number included. The codes are
  // not a run: 9 is accepted, 3 to 8 are not.
  if (auto pcd = CodigoOuSemGrupo<tpContPCD>(contPCD, "0 1 2 9")) {
    trab.infoPCD().contPCD = *pcd;
    if (contPCD == "1" && !CampoEmBranco(r, "PCD_NRPROC"))
      trab.infoPCD().nrProcJud = CampoTexto(r, "PCD_NRPROC");
  }

  v.AdicionaValidacao("infoEstab.DadosEstab.cnaePrep", dados.cnaePrep, "");
  v.AdicionaValidacao("infoEstab.DadosEstab.infoTrab.regPt", regPt, "");
}

// --- S-1010

void GeraS1010(TContextoBuilder& ctx, const TEntradaBuilder& entrada) {
  const DbfRecord& r = Registro(entrada);
  // Two codes are at work: CODIGO_EVE is the payroll's key, used for the staging row and the
  // sequence number, while CD_ESOCIAL is the code the event registers.
  const std::string codigo = CampoTexto(r, "CODIGO_EVE");
  const TPostagemDeValidade validade =
      ValidadeDoEvento(ctx, r, LeAbaEmpresa(ctx), "INI_VALID", "FIM_VALID");
  ctx.IniciaERegistra(49, "S-1010", "Rubricas", "Rubricas", codigo);
  TValidacoes& v = ctx.Validacoes;
  TEvtTabRubrica& e = ctx.Componente->Eventos().Tabelas().S1010.Add().EvtTabRubrica();
  PreencheCabecalho(ctx, e, CampoInteiroOuZero(r, "CODIGO_EVE"));

  TIdeRubrica& ide = e.InfoRubrica.ideRubrica;
  ide.CodRubr = CampoTexto(r, "CD_ESOCIAL");
  // The rubric table's identifier comes from the context and not from the row, so it is the same
  // for all rubrics built under one establishment.
  ide.ideTabRubr = ctx.SufixoEstabelecimento();
  Validade(validade, ide.iniValid, ide.fimValid);
  NovaValidade(validade, [&]() -> TIdePeriodo& { return e.InfoRubrica.novaValidade(); });

  TDadosRubrica& d = e.InfoRubrica.DadosRubrica();
  d.dscRubr = TiraAcentos(CampoTexto(r, "DESC_EVE"));
  // A blank nature is reported and the field left untouched; reading it through CampoInteiroOuZero
  // would turn the blank into a zero in the event.
  if (CampoEmBranco(r, "NATRUBR"))
    v.AdicionaValidacao("natRubr", "", "");
  else
    d.natRubr = CampoInteiroOuZero(r, "NATRUBR");

  // TPRUBR has priority. TIPO_EVE is consulted only when it is blank, and then "P" becomes an
  // earning and "D" a deduction. Any other letter is reported and leaves tpRubr unassigned.
  const std::string tpRubr = CampoCodigo(r, "TPRUBR", 1);
  if (!EstaEmBranco(tpRubr)) {
    d.tpRubr = CodigoOuPadrao(v, "EVENTOS.TPRUBR", tpRubr, "1 2 3 4", tpTpRubr::tpVencimento);
  } else {
    const std::string tipo = CampoTexto(r, "TIPO_EVE");
    if (tipo == "P")
      d.tpRubr = tpTpRubr::tpVencimento;
    else if (tipo == "D")
      d.tpRubr = tpTpRubr::tpDesconto;
    else
      v.AdicionaValidacao("infoRubrica.DadosRubrica.tpRubr", "", " Não configurado no Cordalis");
  }
  // Each incidence has its own conversion function, so the four codes are not interchangeable. The
  // last argument is the default: stated by name for the social security one, and the enumerator
  // of value zero for the others, which is what the empty braces give.
  d.codIncCP = Convertido(TConversor::BuscaCodIncCP, CampoCodigo(r, "codinccp", 2), v,
                          tpCodIncCP::cicNaoeBasedeCalculo);
  d.codIncIRRF =
      Convertido(TConversor::BuscaCodIncIRRF, CampoCodigo(r, "codIncIRRF", 2), v, tpCodIncIRRF{});
  d.codIncFGTS =
      Convertido(TConversor::BuscaCodIncFGTS, CampoCodigo(r, "codIncFGTS", 2), v, tpCodIncFGTS{});
  d.codIncSIND =
      Convertido(TConversor::BuscaCodIncSIND, CampoCodigo(r, "codIncSIND", 2), v, tpCodIncSIND{});
  d.observacao = CampoTexto(r, "OBS");
}

// --- S-1020

void GeraS1020(TContextoBuilder& ctx, const TEntradaBuilder& entrada) {
  // The sequence number and staging key come from NO_REG, while the lotação is registered under
  // CD_ESOCIAL. The S-1270 sends that same code, so the two must keep reading the same column.
  const DbfRecord& r = Registro(entrada);
  const std::string noReg = CampoTexto(r, "NO_REG");
  const TPostagemDeValidade validade =
      ValidadeDoEvento(ctx, r, LeAbaEmpresa(ctx), "INIVALID", "FIMVALID");
  ctx.eMostraMsgAguarde = true;
  ctx.IniciaERegistra(47, "S-1020", "S-1020:" + noReg, "S-1020", noReg);
  TValidacoes& v = ctx.Validacoes;
  TevtTabLotacao& e = ctx.Componente->Eventos().Tabelas().S1020.Add().EvtTabLotacao();
  PreencheCabecalho(ctx, e, CampoInteiroOuZero(r, "NO_REG"));

  TIdeLotacao& ide = e.infoLotacao.ideLotacao;
  ide.codLotacao = CampoTexto(r, "CD_ESOCIAL");
  Validade(validade, ide.iniValid, ide.fimValid);
  NovaValidade(validade, [&]() -> TIdePeriodo& { return e.infoLotacao.novaValidade(); });

  TDadosLotacao& d = e.infoLotacao.dadosLotacao();
  d.tpLotacao = CampoCodigo(r, "TP_LOTA", 2);
  // Type and number go together: without a number the type is not read either, which avoids
  // sending a default CNPJ type that identifies nobody.
  if (!CampoEmBranco(r, "O_NRINS")) {
    d.tpInsc = CodigoOuPadrao(v, "ES_1020.O_TPINS", CampoCodigo(r, "O_TPINS", 1), "1 2 3 4",
                              tpTpInsc::tiCNPJ);
    d.nrInsc = CampoTexto(r, "O_NRINS");
  }
  // The widths are those of the codes themselves, three digits for FPAS and four for the third
  // parties.
  d.fPasLotacao.Fpas = CampoCodigo(r, "FPAS", 3);
  d.fPasLotacao.codTercs = CampoCodigo(r, "CDTERC", 4);
  // Left out when blank, since a suspended code would otherwise be declared for a lotação that has
  // none.
  if (!CampoEmBranco(r, "CDTERC_SUS"))
    d.fPasLotacao.codTercsSusp = CampoCodigo(r, "CDTERC_SUS", 4);

  v.AdicionaValidacao("DadosLotacao.Fpas", d.fPasLotacao.Fpas, "");
  v.AdicionaValidacao("DadosLotacao.codTercs", d.fPasLotacao.codTercs, "");
  v.AdicionaValidacao("DadosLotacao.tpLotacao", d.tpLotacao, "");
}

// --- S-1030

void GeraS1030(TContextoBuilder& ctx, const TEntradaBuilder& entrada) {
  // The shortest of the table events: identification, description and CBO, with no checks of its
  // own recorded here.
  const DbfRecord& r = Registro(entrada);
  const TPostagemDeValidade validade =
      ValidadeDoEvento(ctx, r, LeAbaEmpresa(ctx), "INI_VALID", "FIM_VALID");
  ctx.IniciaERegistra(48, "S-1030", "Funções ", "Funções ", CampoTexto(r, "COD_FUNC"));
  TEvtTabCargo& e = ctx.Componente->Eventos().Tabelas().S1030.Add().EvtTabCargo();
  PreencheCabecalho(ctx, e, CampoInteiroOuZero(r, "COD_FUNC"));

  TIdeCargo& ide = e.InfoCargo.IdeCargo;
  ide.CodCargo = CampoTexto(r, "CD_ESOCIAL");
  Validade(validade, ide.iniValid, ide.fimValid);
  NovaValidade(validade, [&]() -> TIdePeriodo& { return e.InfoCargo.NovaValidade(); });
  TDadosCargo& d = e.InfoCargo.DadosCargo();
  // Only the description loses its accents, as the rubric's does; the code is sent as the row has
  // it.
  d.nmCargo = TiraAcentos(CampoTexto(r, "DESC_FUNC"));
  d.codCBO = CampoCodigo(r, "CBO_FUNC", 6);
}

// --- S-1050

void GeraS1050(TContextoBuilder& ctx, const TEntradaBuilder& entrada) {
  // Entry, exit and length of the day come straight from the row. The length is not worked out
  // from the two times, so nothing here notices if they disagree.
  const DbfRecord& r = Registro(entrada);
  const std::string codigo = CampoTexto(r, "COD_ESC");
  const TPostagemDeValidade validade =
      ValidadeDoEvento(ctx, r, LeAbaEmpresa(ctx), "INI_VALID", "FIM_VALID");
  ctx.IniciaERegistra(50, "S-1050", "Horarios(FOTABESC) " + codigo, "FOTABESC", codigo);
  TValidacoes& v = ctx.Validacoes;
  TEvtTabHorTur& e = ctx.Componente->Eventos().Tabelas().S1050.Add().EvtTabHorContratual();
  PreencheCabecalho(ctx, e, CampoInteiroOuZero(r, "COD_ESC"));

  TideHorContratual& ide = e.InfoHorContratual.ideHorContratual;
  ide.codHorContrat = CampoTexto(r, "CD_ESOCIAL");
  Validade(validade, ide.iniValid, ide.fimValid);
  NovaValidade(validade, [&]() -> TIdePeriodo& { return e.InfoHorContratual.novaValidade(); });

  TDadosHorContratual& d = e.InfoHorContratual.dadosHorContratual();
  // Times are sent as bare digits: "08:00" goes as "0800".
  d.hrEntr = SemSeparadores(CampoTexto(r, "ENT_01"));
  d.hrSaida = SemSeparadores(CampoTexto(r, "SAI_01"));
  d.durJornada = CampoInteiroOuZero(r, "DURJORNADA");
  d.perHorFlexivel = CampoSimNao(r, "PERHORFLEX");
  const std::string tpInterv = CampoCodigo(r, "TPINTERV", 1);
  // "0" means the schedule has no interval, and then no item is added. Otherwise exactly one is,
  // with its type, length and limits all from this row.
  if (tpInterv != "0") {
    THorarioIntervaloCollectionItem& i = d.horarioIntervalo.Add();
    i.tpInterv =
        CodigoOuPadrao(v, "FOTABESC.TPINTERV", tpInterv, "1 2", tpTpIntervalo::tinHorarioVariavel);
    i.durInterv = CampoInteiroOuZero(r, "durInterv");
    i.iniInterv = SemSeparadores(CampoTexto(r, "iniInterv"));
    i.termInterv = SemSeparadores(CampoTexto(r, "termInterv"));
  }

  v.AdicionaValidacao("InfoHorContratual.dadosHorContratual.hrEntr ", d.hrEntr, "");
  v.AdicionaValidacao("InfoHorContratual.dadosHorContratual.hrSaida ", d.hrSaida, "");
  // CampoInteiroOuZero gives zero for a blank, so a zero length is reported as missing; a day of
  // zero length cannot be told from an unfilled one.
  if (d.durJornada == 0)
    v.AdicionaValidacao("InfoHorContratual.dadosHorContratual.durJornada ", "", "");
}

// --- S-1070

void GeraS1070(TContextoBuilder& ctx, const TEntradaBuilder& entrada) {
  // The process is identified by type and number; COD_REG serves only to tie the event to its row.
  const DbfRecord& r = Registro(entrada);
  const TPostagemDeValidade validade =
      ValidadeDoEvento(ctx, r, LeAbaEmpresa(ctx), "INI_VALID", "FIM_VALID");
  ctx.IniciaERegistra(55, "S-1070", "Processos Judiciais", "Processos Jud",
                      CampoTexto(r, "COD_REG"));
  TValidacoes& v = ctx.Validacoes;
  TEvtTabProcesso& e = ctx.Componente->Eventos().Tabelas().S1070.Add().EvtTabProcesso();
  // The row's own code, so that its receipt finds the row again.
  PreencheCabecalho(ctx, e, CampoInteiroOuZero(r, "COD_REG"));

  TIdeProcesso& ide = e.InfoProcesso.ideProcesso;
  ide.tpProc = CodigoOuPadrao(v, "ES_PROCJ.TPPROC", CampoCodigo(r, "TPPROC", 1), "1 2 3",
                              tpTpProc::tpAdministrativo);
  ide.nrProc = CampoTexto(r, "NRPROC");
  Validade(validade, ide.iniValid, ide.fimValid);
  NovaValidade(validade, [&]() -> TIdePeriodo& { return e.InfoProcesso.novaValidade(); });

  // Tested on the converted type and not on the column, so that the group below always agrees with
  // the type sent, even when that type is the default.
  const bool judicial = ide.tpProc == tpTpProc::tpJudicial;
  TDadosProc& d = e.InfoProcesso.dadosProc();
  d.indAutoria = CodigoOuPadrao(v, "ES_PROCJ.INDAUTORI", CampoCodigo(r, "INDAUTORI", 1), "1 2",
                                tpindAutoria::iaProprioContribuinte);
  // The list jumps from 8 to 99, so the column has to be matched as a code and not as a range.
  d.indMatProc = CodigoOuPadrao(v, "ES_PROCJ.INDMATPRO", CampoCodigo(r, "INDMATPRO", 1),
                                "1 2 3 4 5 6 7 8 99", tpIndMatProc::impTributaria);
  // The court of a judicial process; an administrative one has none to give.
  if (judicial) {
    TDadosProcJud& jud = d.DadosProcJud();
    jud.UfVara = CampoTexto(r, "UFVARA");
    jud.codMunic = CampoInteiroOuZero(r, "CODMUNIC");
    jud.idVara = CampoTexto(r, "IDVARA");
  }
  // One suspension item is added for each process, whatever the row holds, because a row has a
  // single set of suspension columns.
  TInfoSuspCollectionItem& susp = d.infoSusp().Add();
  susp.codSusp = CampoTexto(r, "CODSUSP");
  susp.indSusp = Convertido(TConversor::BuscacodSupessaoProcessoJudicial,
                            CampoCodigo(r, "INDSUSP", 2), v, tpIndSusp::siLiminarMandadoSeguranca);
  susp.dtDecisao = CampoDataExigida(r, "DTDECISAO");
  susp.indDeposito = CampoSimNao(r, "INDDEPOS");
}
