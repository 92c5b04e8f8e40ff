#include "app/uBuildersTabelas.h"

#include "app/eFuncoeseSocial.h"
#include "app/uBuildersTabelasLeitura.h"
#include "app/uContextoBuilder.h"
#include "app/uDMeSocial.h"
#include "esocial/transmission/ZEVeeSocial.h"
#include "platform/Utf8.h"

#include <stdexcept>

using platform::DbfRecord;
using namespace leitura;

namespace {

// The maker of the program, as the employer's S-1000 names it.
constexpr const char* kCnpjSoftHouse = "45618233000190";
constexpr const char* kNomeSoftHouse = "Varnelo Sistemas de Folha Ltda";
constexpr const char* kContatoSoftHouse = "Suporte Varnelo";
constexpr const char* kTelefoneSoftHouse = "3534210000";
constexpr const char* kEmailSoftHouse = "suporte@varnelo.com.br";

const DbfRecord& Registro(const TEntradaBuilder& entrada) {
  if (!entrada.Registro)
    throw std::invalid_argument("Nenhum registro localizado para o evento");
  return *entrada.Registro;
}

// Record kind, header of the entries, progress line and staging row of the event.
void Inicia(TContextoBuilder& ctx, int tipoReg, const std::string& codigo,
            const std::string& descricao, const std::string& tipo, const std::string& registro) {
  ctx.IniciaEvento(tipoReg, codigo, descricao);
  ctx.MostraAguarde();
  ctx.RegistraEnvio(tipo, registro);
}

void PreencheCabecalho(TContextoBuilder& ctx, TeSocialEventoTabela& e, int sequencial) {
  e.Sequencial = sequencial;
  e.ModoLancamento = static_cast<TModoLancamento>(ctx.IndiceOperacao);
  ctx.PreencheIdeEvento(e.ideEvento);
  ctx.PreencheIdeEmpregador(e.ideEmpregador);
}

// Start of validity from the row, else the company's; end only when the row gives one.
void Validade(const DbfRecord& r, const TAbaEmpresa& aba, const char* ini, const char* fim,
              std::string& iniValid, std::string& fimValid) {
  iniValid = Branco(r, ini) ? aba.INI_VALIDAD_TABELAS : Competencia(r, ini);
  if (!Branco(r, fim))
    fimValid = Competencia(r, fim);
}

// A judicial process number has the 20 digits of the courts' single numbering; the payroll
// tables keep no type beside the RAT and FAP process numbers.
tpTpProc TipoDoProcesso(const std::string& numero) {
  return platform::OnlyDigits(numero).size() == 20 ? tpTpProc::tpJudicial
                                                   : tpTpProc::tpAdministrativo;
}

// --- S-1000

enum class TFormaS1000 { Normal, Remocao };

void PreencheS1000(TContextoBuilder& ctx, const DbfRecord& r, TFormaS1000 forma) {
  const std::string noReg = Texto(r, "NO_REG");
  ctx.IniciaEvento(56, "S-1000", "Empresa Raiz:" + noReg);
  ctx.eMostraMsgAguarde = true;
  ctx.MostraAguarde();
  ctx.RegistraEnvio("Empresa", noReg);

  const TAbaEmpresa aba = LeAbaEmpresa(ctx);
  TValidacoes& v = ctx.Validacoes;
  TS1000Collection& lista = ctx.Componente->Eventos().Iniciais().S1000;
  lista.Clear();
  TevtInfoEmpregador& e = lista.Add().evtInfoEmpregador();
  PreencheCabecalho(ctx, e, Inteiro(r, "NO_REG"));

  TInfoEmpregador& info = e.infoEmpregador;
  Validade(r, aba, "INIVALID", "FIMVALID", info.idePeriodo.IniValid, info.idePeriodo.FimValid);
  TInfoCadastro& cad = info.infoCadastro();
  if (forma == TFormaS1000::Normal) {
    cad.NmRazao = aba.EMPRESANOME;
    cad.ClassTrib =
        Convertido(TConversor::BuscaClassTrib, Codigo(r, "CLASSTRIB", 2), v, TpClassTrib::ct00);
  } else if (ctx.TpAmb == TpTpAmb::taProducaoRestrita) {
    // The operation of this event is taken; the events built after it are inclusions.
    ctx.IndiceOperacao = 0;
    cad.NmRazao = "RemoverEmpregadorDaBaseDeDadosDaProducaoRestrita";
    cad.ClassTrib = TpClassTrib::ct00;
    if (ctx.OnAguarde)
      ctx.OnAguarde("Esta operação pode falhar se tiver Consulta de Protocolo Pendentes");
  }
  cad.NatJurid = Texto(r, "NATJURID");
  cad.IndCoop =
      Enumerado(v, "ES_1000.INDCOOP", Codigo(r, "INDCOOP", 1), TpIndCoop::icNaoecooperativa);
  cad.IndConstr = Enumerado(v, "ES_1000.INDCONSTR", Codigo(r, "INDCONSTR", 1),
                            TpIndConstr::iconEmpresaConstrutora);
  cad.IndDesFolha = Enumerado(v, "ES_1000.INDDESFOL", Codigo(r, "INDDESFOL", 1),
                              TpIndDesFolha::idfEmpresaenquadradanosArt7_9);
  cad.IndOptRegEletron = Enumerado(v, "ES_1000.INDOPREGP", Codigo(r, "INDOPREGP", 1),
                                   TpIndOptRegEletron::iorOptoupeloregistro);
  cad.IndEntEd = SimNao(r, "INDENTED");
  cad.IndEtt = SimNao(r, "INDETT");
  if (Texto(r, "INDENTED") == "S" && !platform::Trim(Texto(ctx.DM().DADOS(), "NRREGETT")).empty())
    cad.nrRegEtt = Texto(r, "NRREGETT");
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

  const std::string sitPJ = Codigo(r, "INDSITPJ", 1);
  if (auto pj = EnumeradoOpcional<tpIndSitPJ>(v, "ES_1000.INDSITPJ", sitPJ))
    cad.InfoComplementares.SituacaoPJ().IndSitPJ = *pj;
  else if (EstaEmBranco(sitPJ))
    if (auto pf = EnumeradoOpcional<tpIndSitPF>(v, "ES_1000.INDSITPF", Codigo(r, "INDSITPF", 1)))
      cad.InfoComplementares.SituacaoPF().IndSitPF = *pf;

  v.AdicionaValidacao("NmRazao", cad.NmRazao, "");
  v.AdicionaValidacao("NatJurid", cad.NatJurid, "");
}

} // namespace

void GeraS1000(TContextoBuilder& ctx, const TEntradaBuilder& entrada) {
  PreencheS1000(ctx, Registro(entrada), TFormaS1000::Normal);
}

void GeraS1000Remocao(TContextoBuilder& ctx, const TEntradaBuilder& entrada) {
  PreencheS1000(ctx, Registro(entrada), TFormaS1000::Remocao);
}

// --- S-1005

void GeraS1005(TContextoBuilder& ctx, const TEntradaBuilder& entrada) {
  const DbfRecord& r = Registro(entrada);
  const std::string noReg = Texto(r, "NO_REG");
  Inicia(ctx, 57, "S-1005", "Empresa/Departamento/Seção: " + noReg, "Estabelecimentos/CEI", noReg);
  const TAbaEmpresa aba = LeAbaEmpresa(ctx);
  TValidacoes& v = ctx.Validacoes;
  TEvtTabEstab& e = ctx.Componente->Eventos().Iniciais().S1005.Add().evtTabEstab();
  PreencheCabecalho(ctx, e, Inteiro(r, "NO_REG"));

  TIdeEstab& ide = e.infoEstab.IdeEstab;
  ide.tpInsc = Enumerado(v, "ES_1005.TPINSC", Codigo(r, "TPINSC", 1), tpTpInsc::tiCNPJ);
  ide.nrInsc = Texto(r, "NRINSC");
  Validade(r, aba, "INIVALID", "FIMVALID", ide.iniValid, ide.fimValid);

  const std::string regPt = Codigo(r, "REGPT", 1);
  v.AdicionaValidacao("Tipo de Ponto", regPt, "");

  TDadosEstab& dados = e.infoEstab.DadosEstab();
  dados.cnaePrep = Texto(r, "CNAEPREP");
  TAliqGilRat& rat = dados.aliqGilrat;
  rat.AliqRat = Enumerado(v, "ES_1005.ALIQRAT", Codigo(r, "ALIQRAT", 1), tpAliqRat::arat1);
  rat.Fap = Numero(r, "FAP");
  rat.AliqRatAjust = Inteiro(r, "ALIQRAT") * rat.Fap;
  if (!Branco(r, "R_NRPROC")) {
    TProcAdmJudRat& p = rat.ProcAdmJudRat();
    p.nrProc = Texto(r, "R_NRPROC");
    p.tpProc = TipoDoProcesso(p.nrProc);
    p.codSusp = Texto(r, "R_CODSUSP");
  }
  if (!Branco(r, "F_NRPROC")) {
    TProcAdmJudFap& p = rat.ProcAdmJudFap();
    p.nrProc = Texto(r, "F_NRPROC");
    p.tpProc = TipoDoProcesso(p.nrProc);
    p.codSusp = Texto(r, "F_CODSUSP");
  }
  if (auto obra = EnumeradoOpcional<tpIndSubstPatronalObra>(v, "ES_1005.INDSUBSPOB",
                                                            Codigo(r, "INDSUBSPOB", 1)))
    dados.infoObra().indSubstPatrObra = *obra;

  TInfoTrab& trab = dados.infoTrab;
  trab.regPt =
      Enumerado(v, "infoEstab.DadosEstab.infoTrab.regPt", regPt, tpRegPt::rpNaoUtiliza, false);
  const std::string contApr = Codigo(r, "APR_CONT", 1);
  trab.infoApr.contApr = Enumerado(v, "ES_1005.APR_CONT", contApr, tpContApr::caDispensado);
  if (contApr == "1" && !Branco(r, "APR_NRPROC"))
    trab.infoApr.nrProcJud = Texto(r, "APR_NRPROC");
  trab.infoApr.contEntEd = tpSimNao::tpNao;
  if (!Branco(r, "NRINS_ED") && Texto(r, "CONTENTED") == "S") {
    trab.infoApr.contEntEd = tpSimNao::tpSim;
    trab.infoApr.infoEntEduc.Add().nrInsc = Texto(r, "NRINS_ED");
  }
  const std::string contPCD = Codigo(r, "PCD_CONT", 1);
  if (auto pcd = EnumeradoOpcional<tpContPCD>(v, "infoEstab.DadosEstab.infoTrab.infoPCD.contPCD",
                                              contPCD)) {
    trab.infoPCD().contPCD = *pcd;
    if (contPCD == "1" && !Branco(r, "PCD_NRPROC"))
      trab.infoPCD().nrProcJud = Texto(r, "PCD_NRPROC");
  }

  v.AdicionaValidacao("infoEstab.DadosEstab.cnaePrep", dados.cnaePrep, "");
  v.AdicionaValidacao("infoEstab.DadosEstab.infoTrab.infoPCD.contPCD", contPCD, "");
  v.AdicionaValidacao("infoEstab.DadosEstab.infoTrab.regPt", regPt, "");
}

// --- S-1010

void GeraS1010(TContextoBuilder& ctx, const TEntradaBuilder& entrada) {
  const DbfRecord& r = Registro(entrada);
  const std::string codigo = Texto(r, "CODIGO_EVE");
  Inicia(ctx, 49, "S-1010", "Rubricas", "Rubricas", codigo);
  const TAbaEmpresa aba = LeAbaEmpresa(ctx);
  TValidacoes& v = ctx.Validacoes;
  TEvtTabRubrica& e = ctx.Componente->Eventos().Tabelas().S1010.Add().EvtTabRubrica();
  PreencheCabecalho(ctx, e, Inteiro(r, "CODIGO_EVE"));

  TIdeRubrica& ide = e.InfoRubrica.ideRubrica;
  ide.CodRubr = Texto(r, "CD_ESOCIAL");
  ide.ideTabRubr = ctx.SufixoEstabelecimento();
  Validade(r, aba, "INI_VALID", "FIM_VALID", ide.iniValid, ide.fimValid);

  TDadosRubrica& d = e.InfoRubrica.DadosRubrica();
  d.dscRubr = TiraAcentos(Texto(r, "DESC_EVE"));
  if (Branco(r, "NATRUBR"))
    v.AdicionaValidacao("natRubr", "", "");
  else
    d.natRubr = Inteiro(r, "NATRUBR");

  const std::string tpRubr = Codigo(r, "TPRUBR", 1);
  if (!EstaEmBranco(tpRubr)) {
    d.tpRubr = Enumerado(v, "infoRubrica.DadosRubrica.tpRubr", tpRubr, tpTpRubr::tpVencimento);
  } else {
    const std::string tipo = Texto(r, "TIPO_EVE");
    if (tipo == "P")
      d.tpRubr = tpTpRubr::tpVencimento;
    else if (tipo == "D")
      d.tpRubr = tpTpRubr::tpDesconto;
    else
      v.AdicionaValidacao("infoRubrica.DadosRubrica.tpRubr", "", " Não configurado no Cordalis");
  }
  d.codIncCP = Convertido(TConversor::BuscaCodIncCP, Codigo(r, "codinccp", 2), v,
                          tpCodIncCP::cicNaoeBasedeCalculo);
  d.codIncIRRF =
      Convertido(TConversor::BuscaCodIncIRRF, Codigo(r, "codIncIRRF", 2), v, tpCodIncIRRF{});
  d.codIncFGTS =
      Convertido(TConversor::BuscaCodIncFGTS, Codigo(r, "codIncFGTS", 2), v, tpCodIncFGTS{});
  d.codIncSIND =
      Convertido(TConversor::BuscaCodIncSIND, Codigo(r, "codIncSIND", 2), v, tpCodIncSIND{});
  d.observacao = Texto(r, "OBS");
}

// --- S-1020

void GeraS1020(TContextoBuilder& ctx, const TEntradaBuilder& entrada) {
  const DbfRecord& r = Registro(entrada);
  const std::string noReg = Texto(r, "NO_REG");
  ctx.IniciaEvento(47, "S-1020", "S-1020:" + noReg);
  ctx.eMostraMsgAguarde = true;
  ctx.MostraAguarde();
  ctx.RegistraEnvio("S-1020", noReg);
  const TAbaEmpresa aba = LeAbaEmpresa(ctx);
  TValidacoes& v = ctx.Validacoes;
  TevtTabLotacao& e = ctx.Componente->Eventos().Tabelas().S1020.Add().EvtTabLotacao();
  PreencheCabecalho(ctx, e, Inteiro(r, "NO_REG"));

  TIdeLotacao& ide = e.infoLotacao.ideLotacao;
  ide.codLotacao = Texto(r, "CD_ESOCIAL");
  Validade(r, aba, "INIVALID", "FIMVALID", ide.iniValid, ide.fimValid);

  TDadosLotacao& d = e.infoLotacao.dadosLotacao();
  d.tpLotacao = Codigo(r, "TP_LOTA", 2);
  if (!Branco(r, "O_NRINS")) {
    d.tpInsc = Enumerado(v, "ES_1020.O_TPINS", Codigo(r, "O_TPINS", 1), tpTpInsc::tiCNPJ);
    d.nrInsc = Texto(r, "O_NRINS");
  }
  d.fPasLotacao.Fpas = Codigo(r, "FPAS", 3);
  d.fPasLotacao.codTercs = Codigo(r, "CDTERC", 4);
  if (!Branco(r, "CDTERC_SUS"))
    d.fPasLotacao.codTercsSusp = Codigo(r, "CDTERC_SUS", 4);

  v.AdicionaValidacao("DadosLotacao.Fpas", d.fPasLotacao.Fpas, "");
  v.AdicionaValidacao("DadosLotacao.codTercs", d.fPasLotacao.codTercs, "");
  v.AdicionaValidacao("DadosLotacao.tpLotacao", d.tpLotacao, "");
}

// --- S-1030

void GeraS1030(TContextoBuilder& ctx, const TEntradaBuilder& entrada) {
  const DbfRecord& r = Registro(entrada);
  Inicia(ctx, 48, "S-1030", "Funções ", "Funções ", Texto(r, "COD_FUNC"));
  const TAbaEmpresa aba = LeAbaEmpresa(ctx);
  TEvtTabCargo& e = ctx.Componente->Eventos().Tabelas().S1030.Add().EvtTabCargo();
  PreencheCabecalho(ctx, e, Inteiro(r, "COD_FUNC"));

  TIdeCargo& ide = e.InfoCargo.IdeCargo;
  ide.CodCargo = Texto(r, "CD_ESOCIAL");
  Validade(r, aba, "INI_VALID", "FIM_VALID", ide.iniValid, ide.fimValid);
  TDadosCargo& d = e.InfoCargo.DadosCargo();
  d.nmCargo = TiraAcentos(Texto(r, "DESC_FUNC"));
  d.codCBO = Codigo(r, "CBO_FUNC", 6);
}

// --- S-1050

void GeraS1050(TContextoBuilder& ctx, const TEntradaBuilder& entrada) {
  const DbfRecord& r = Registro(entrada);
  const std::string codigo = Texto(r, "COD_ESC");
  Inicia(ctx, 50, "S-1050", "Horarios(FOTABESC) " + codigo, "FOTABESC", codigo);
  const TAbaEmpresa aba = LeAbaEmpresa(ctx);
  TValidacoes& v = ctx.Validacoes;
  TEvtTabHorTur& e = ctx.Componente->Eventos().Tabelas().S1050.Add().EvtTabHorContratual();
  PreencheCabecalho(ctx, e, Inteiro(r, "COD_ESC"));

  TideHorContratual& ide = e.InfoHorContratual.ideHorContratual;
  ide.codHorContrat = Texto(r, "CD_ESOCIAL");
  Validade(r, aba, "INI_VALID", "FIM_VALID", ide.iniValid, ide.fimValid);

  TDadosHorContratual& d = e.InfoHorContratual.dadosHorContratual();
  d.hrEntr = SemSeparadores(Texto(r, "ENT_01"));
  d.hrSaida = SemSeparadores(Texto(r, "SAI_01"));
  d.durJornada = Inteiro(r, "DURJORNADA");
  d.perHorFlexivel = SimNao(r, "PERHORFLEX");
  const std::string tpInterv = Codigo(r, "TPINTERV", 1);
  if (tpInterv != "0") {
    THorarioIntervaloCollectionItem& i = d.horarioIntervalo.Add();
    i.tpInterv =
        tpInterv == "1" ? tpTpIntervalo::tinHorarioFixo : tpTpIntervalo::tinHorarioVariavel;
    if (tpInterv != "1" && tpInterv != "2" && !EstaEmBranco(tpInterv))
      v.AdicionaValidacao("FOTABESC.TPINTERV", "", "código " + tpInterv + " não reconhecido");
    i.durInterv = Inteiro(r, "durInterv");
    i.iniInterv = SemSeparadores(Texto(r, "iniInterv"));
    i.termInterv = SemSeparadores(Texto(r, "termInterv"));
  }

  v.AdicionaValidacao("InfoHorContratual.dadosHorContratual.hrEntr ", d.hrEntr, "");
  v.AdicionaValidacao("InfoHorContratual.dadosHorContratual.hrSaida ", d.hrSaida, "");
  if (d.durJornada == 0)
    v.AdicionaValidacao("InfoHorContratual.dadosHorContratual.durJornada ", "", "");
}

// --- S-1070

void GeraS1070(TContextoBuilder& ctx, const TEntradaBuilder& entrada) {
  const DbfRecord& r = Registro(entrada);
  Inicia(ctx, 55, "S-1070", "Processos Judiciais", "Processos Jud", Texto(r, "COD_REG"));
  const TAbaEmpresa aba = LeAbaEmpresa(ctx);
  TValidacoes& v = ctx.Validacoes;
  TEvtTabProcesso& e = ctx.Componente->Eventos().Tabelas().S1070.Add().EvtTabProcesso();
  // The row's own code, so that its receipt finds the row again.
  PreencheCabecalho(ctx, e, Inteiro(r, "COD_REG"));

  TIdeProcesso& ide = e.InfoProcesso.ideProcesso;
  ide.tpProc = Enumerado(v, "ES_PROCJ.TPPROC", Codigo(r, "TPPROC", 1), tpTpProc::tpAdministrativo);
  ide.nrProc = Texto(r, "NRPROC");
  Validade(r, aba, "INI_VALID", "FIM_VALID", ide.iniValid, ide.fimValid);

  const bool judicial = ide.tpProc == tpTpProc::tpJudicial;
  TDadosProc& d = e.InfoProcesso.dadosProc();
  d.indAutoria = Enumerado(v, "ES_PROCJ.INDAUTORI", Codigo(r, "INDAUTORI", 1),
                           tpindAutoria::iaProprioContribuinte, judicial);
  d.indMatProc = Enumerado(v, "ES_PROCJ.INDMATPRO", std::to_string(Inteiro(r, "INDMATPRO")),
                           tpIndMatProc::impTributaria);
  // The court of a judicial process; an administrative one has none to give.
  if (judicial) {
    TDadosProcJud& jud = d.DadosProcJud();
    jud.UfVara = Texto(r, "UFVARA");
    jud.codMunic = Inteiro(r, "CODMUNIC");
    jud.idVara = Texto(r, "IDVARA");
  }
  TInfoSuspCollectionItem& susp = d.infoSusp().Add();
  susp.codSusp = Texto(r, "CODSUSP");
  susp.indSusp = Convertido(TConversor::BuscacodSupessaoProcessoJudicial, Codigo(r, "INDSUSP", 2),
                            v, tpIndSusp::siLiminarMandadoSeguranca);
  susp.dtDecisao = Data(r, "DTDECISAO");
  susp.indDeposito = SimNao(r, "INDDEPOS");
}
