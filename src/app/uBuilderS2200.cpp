/*
 * Builds the S-2200 admission event from one employee row. GeraS2200 opens the event and registers
 * the send, then either hands over to the exclusion builder or adds an event to the component and
 * lets one helper after another fill its parts. Gaps in the data mostly do not stop the build:
 * they become entries in the context's shared validation list. The order of the helpers matters,
 * since the contract part reads the working-time regime set by the CLT part, and the final checks
 * read the worker's finished fields.
 */
#include "app/uBuilderS2200.h"

#include "app/uBuildersTabelasLeitura.h"
#include "app/uContextoBuilder.h"
#include "app/uDMeSocial.h"
#include "esocial/transmission/ZEVeeSocial.h"
#include "platform/Utf8.h"

#include <cmath>
#include <stdexcept>

using platform::DbfRecord;
using namespace leitura;

namespace {

// Compared as text, so a country code must arrive as exactly these three characters to count as
// Brazil.
constexpr const char* kBrasil = "105";

// A country code of zeros names no country.
bool PaisZero(const std::string& pais) {
  // The search also finds nothing in an empty string, so emptiness is excluded first: "000" is
  // true, "105" and "" are false.
  return !pais.empty() && pais.find_first_not_of('0') == std::string::npos;
}

// Brazil, or no country given.
bool NoBrasil(const std::string& pais) {
  // EstaEmBranco keeps zeros, so "000" needs its own test. Blank, "000" and "105" all count as
  // Brazil; "063" does not.
  return EstaEmBranco(pais) || PaisZero(pais) || pais == kBrasil;
}

// The date of a column the Part tests for blank first: an entry, and no date, when blank.
platform::TDateTime DataOuEntrada(TValidacoes& v, const DbfRecord& r, const char* campo,
                                  const char* rotulo) {
  if (Branco(r, campo)) {
    v.AdicionaValidacao(rotulo, "", "");
    return 0;
  }
  return Data(r, campo);
}

// Fills the personal data of the worker. Optional columns are copied only when filled, so an
// absent one leaves the field as the event created it. The country tests made here are matched in
// VerificacoesFinais, and the two must stay in step.
void PreencheTrabalhador(TContextoBuilder& ctx, const DbfRecord& f, TTrabalhador& t) {
  TValidacoes& v = ctx.Validacoes;
  t.CpfTrab = Texto(f, "CPF_FUN");
  t.NisTrab = Texto(f, "NO_PIS_FUN");
  t.NmTrab = Texto(f, "NOME_FUN");
  t.Sexo = Codigo(f, "SEXO_FUN", 1) == "1" ? "M" : "F";
  // std::stoi throws on text without a leading number, so this line and the next rely on the
  // converter answering with digits for every code, a blank one included.
  t.RacaCor = std::stoi(Converte(TConversor::BuscaRacaCor, Codigo(f, "RACA_FUN", 1), v));
  t.EstCiv = std::stoi(Converte(TConversor::BuscaEstadoCivil, Codigo(f, "ESTCIV_FUN", 1), v));
  const std::string grau = Converte(TConversor::BuscaGrauInstrucao, Codigo(f, "GRAU_I_FUN", 1), v);
  if (!grau.empty())
    t.GrauInstr = grau;
  t.IndPriEmpr = SimNao(f, "ES_1OEMP");
  if (!Branco(f, "nmSoc"))
    t.nmSoc = Texto(f, "nmSoc");

  TNascimento& n = t.Nascimento;
  n.dtNascto = DataOuEntrada(v, f, "DT_NAS_FUN", "Trabalhador.Nascimento.DtNascto");
  // Born abroad: no Brazilian town or state to give.
  const std::string paisNascto = Codigo(f, "PAIS_NASC", 3);
  const bool nascidoNoBrasil = NoBrasil(paisNascto);
  // A missing town is reported only for a worker born in Brazil. A town that is filled in is
  // copied whatever the country of birth.
  if (Branco(f, "COD_M_NAS")) {
    if (nascidoNoBrasil)
      v.AdicionaValidacao("Trabalhador.Nascimento.codMunic", "", "");
  } else {
    n.codMunic = Inteiro(f, "COD_M_NAS");
  }
  n.UF = Texto(f, "UF_NAS");
  n.PaisNascto = paisNascto;
  n.PaisNac = Codigo(f, "PAIS_NAC", 3);
  n.NmMae = Texto(f, "MAE_FUN");
  if (!Branco(f, "PAI_FUN"))
    n.NmPai = Texto(f, "PAI_FUN");

  TDocumentos& d = t.Documentos;
  d.CTPS.NrCtps = Texto(f, "CART_FUN");
  d.CTPS.SerieCtps = Texto(f, "SERIE_FUN");
  d.CTPS.UfCtps = Texto(f, "UF_CART_FU");
  // The number decides whether a document is given at all. Once it is filled, a blank issue date
  // becomes an entry; with no number, the document's other columns are not even read. The RG, RNE
  // and CNH below follow the same rule.
  if (!Branco(f, "RIC_NO")) {
    d.RIC.NrRic = Texto(f, "RIC_NO");
    d.RIC.OrgaoEmissor = Texto(f, "RIC_EMIS");
    d.RIC.DtExped = DataOuEntrada(v, f, "RIC_DTEXP", "Trabalhador.Documentos.RIC.dtExp");
  }
  if (!Branco(f, "CART_I_FUN")) {
    d.RG.NrRg = Texto(f, "CART_I_FUN");
    d.RG.OrgaoEmissor = Texto(f, "CI_EXP");
    v.AdicionaValidacao("RG.OrgaoEmissor", d.RG.OrgaoEmissor, "");
    d.RG.DtExped = DataOuEntrada(v, f, "CI_DTEXP", "Trabalhador.Documentos.RG.dtExped");
  }
  if (!Branco(f, "RNE_NO")) {
    d.RNE.NrRne = Texto(f, "RNE_NO");
    d.RNE.OrgaoEmissor = Texto(f, "RNE_EMIS");
    d.RNE.DtExped = DataOuEntrada(v, f, "RNE_DTEX", "Trabalhador.Documentos.RNE.dtExped");
  }
  if (!Branco(f, "OC_NO")) {
    d.OC.NrOc = Texto(f, "OC_NO");
    d.OC.OrgaoEmissor = Texto(f, "OC_EMIS");
    // These two dates are read directly, so unlike those of the other documents a blank one makes
    // no entry here.
    d.OC.DtExped = Data(f, "OC_DTEXP");
    d.OC.DtValid = Data(f, "OC_DTVAL");
  }
  if (!Branco(f, "CNH_NO")) {
    d.CNH.nrRegCnh = Texto(f, "CNH_NO");
    d.CNH.DtExped = DataOuEntrada(v, f, "CNH_DTEXP", "Trabalhador.Documentos.CNH.dtExped");
    d.CNH.ufCnh = Convertido(TConversor::Busca_UF, Texto(f, "CNH_UFEMIS"), v, tpuf::ufMG);
    d.CNH.DtValid = DataOuEntrada(v, f, "CNH_DTVAL", "Trabalhador.Documentos.CNH.dtVal");
    d.CNH.dtPriHab = DataOuEntrada(v, f, "CNH_DTPHAB", "Trabalhador.Documentos.CNH.dtPriHab");
    d.CNH.categoriaCnh =
        Convertido(TConversor::Busca_Categoria_Cnh, Texto(f, "CNH_CATEG"), v, tpCnh::cnA);
  }

  // A worker living abroad gives the foreign address; the Brazilian one is then not asked for.
  // Brazil's code, or zeros, in the country of residence still mean an address in Brazil.
  t.ExtrangeiroSN = !NoBrasil(platform::Trim(Codigo(f, "REX_PAIS", 3)));
  // The Brazilian address is filled from the row even for a worker living abroad; only the town
  // and the state depend on ExtrangeiroSN, and VerificacoesFinais then skips its checks on this
  // address.
  TBrasil& b = t.Endereco.Brasil;
  const std::string tpLograd = Texto(f, "TP_LOGRAD");
  // The condition covers both tests before the "?" applies: blank, "Rua" and "RUA" become "R",
  // while any other type is kept as written.
  b.TpLograd = EstaEmBranco(tpLograd) || platform::AsciiUpper(tpLograd) == "RUA" ? "R" : tpLograd;
  b.DscLograd = Texto(f, "END_FUN");
  b.NrLograd = Texto(f, "NRO_FUN");
  if (!Branco(f, "COMPL_FUN"))
    b.Complemento = Texto(f, "COMPL_FUN");
  b.Bairro = Texto(f, "BAIRRO_FUN");
  b.Cep = SemSeparadores(Texto(f, "CEP_FUN"));
  if (!t.ExtrangeiroSN) {
    if (Branco(f, "COD_MUN"))
      v.AdicionaValidacao("Trabalhador.Endereco.Brasil.CodMunic", "", "");
    else
      b.CodMunic = Inteiro(f, "COD_MUN");
    if (Branco(f, "ESTADO_FUN"))
      v.AdicionaValidacao("Trabalhador.Endereco.Brasil.UF", "", "");
    else
      b.UF = Convertido(TConversor::Busca_UF, Texto(f, "ESTADO_FUN"), v, tpuf::ufMG);
  } else {
    TExterior& x = t.Endereco.Exterior;
    x.PaisResid = Codigo(f, "REX_PAIS", 3);
    x.DscLograd = Texto(f, "REX_L_DES");
    x.NrLograd = Texto(f, "REX_L_NO");
    x.Complemento = Texto(f, "REX_COMPL");
    x.Bairro = Texto(f, "REX_BAIRRO");
    x.NmCid = Texto(f, "REX_CIDADE");
    x.CodPostal = Texto(f, "REX_CEP");
  }

  // Only a worker with foreign-worker data is declared a foreign worker.
  const bool temChegada = !Branco(f, "TE_DT_CHE");
  const bool temClasse = !Branco(f, "E_CLASTRA");
  // Either column is enough to open the group. With a class but no arrival date, the group is
  // still filled and the missing date becomes an entry.
  if (temChegada || temClasse) {
    TTrabEstrangeiro& te = t.TrabEstrangeiro;
    if (temChegada)
      te.DtChegada = Data(f, "TE_DT_CHE");
    else
      v.AdicionaValidacao("Trabalhador.TrabEstrangeiro.DtChegada", "", "");
    te.ClassTrabEstrang = Convertido(TConversor::BuscaClassTrabEstrang, Codigo(f, "E_CLASTRA", 1),
                                     v, tpClassTrabEstrang::ctVistoPermanente);
    te.CasadoBr = Texto(f, "TE_CASADO") == "S" ? "S" : "N";
    te.FilhosBr = Texto(f, "TE_FILHOS") == "S" ? "S" : "N";
  }

  TInfoDeficiencia& def = t.InfoDeficiencia;
  def.DefFisica = SimNao(f, "DEF_MOT");
  def.DefVisual = SimNao(f, "DEF_VIS");
  def.DefAuditiva = SimNao(f, "DEF_AUD");
  def.DefMental = SimNao(f, "DEF_MENT");
  def.DefIntelectual = SimNao(f, "DEF_INTE");
  def.ReabReadap = SimNao(f, "DEF_REAB");
  def.infoCota = SimNao(f, "DEF_COTA");
  if (!Branco(f, "DEF_OBS"))
    def.Observacao = Texto(f, "DEF_OBS");
  t.Aposentadoria.TrabAposent = SimNao(f, "TRAAPOS");

  // The blank test below runs on the cleaned number, so what is tested is exactly what would be
  // stored.
  const std::string fone = SemSeparadores(Texto(f, "FONE_FUN"));
  const std::string fone2 = SemSeparadores(Texto(f, "FONE2_FUN"));
  if (!EstaEmBranco(fone))
    t.Contato.FonePrinc = fone;
  if (!EstaEmBranco(fone2))
    t.Contato.FoneAlternat = fone2;
  if (!Branco(f, "EMAIL_FUN"))
    t.Contato.EmailPrinc = Texto(f, "EMAIL_FUN");
  if (!Branco(f, "EMAIL2_FUN"))
    t.Contato.EmailAlternat = Texto(f, "EMAIL2_FUN");
}

// cadIni, and the leave the worker is on when the employer's events start.
void PreencheCadastroInicial(TContextoBuilder& ctx, const DbfRecord& f, TVinculo& vinc) {
  TValidacoes& v = ctx.Validacoes;
  const TAbaEmpresa aba = LeAbaEmpresa(ctx);
  const bool semAdmissao = Branco(f, "DT_ADM_FUN");
  if (semAdmissao)
    v.AdicionaValidacao("Data de Admissão não informada", "", "");
  // An admission on the very day the non-periodic events start is already a normal one, because
  // the comparison includes equality. A blank admission date cannot be compared and falls through
  // to the initial registration, with its entry made above.
  if (!semAdmissao && Data(f, "DT_ADM_FUN") >= aba.DataInicioNaoPeriodicos) {
    vinc.cadIni = tpSimNao::tpNao;
    return;
  }
  vinc.cadIni = tpSimNao::tpSim;
  // No leave code means the worker is not on leave, and the group stays untouched.
  if (Branco(f, "SITAFA_ES"))
    return;
  if (Branco(f, "DT_DEM_FUN")) {
    v.AdicionaValidacao("afastamento.DtIniAfast", "", "Motivo Afastamento sem data informada");
    return;
  }
  // The leave starts on the date in DT_DEM_FUN, which is read here only when SITAFA_ES holds a
  // leave code.
  vinc.Afastamento.DtIniAfast = Data(f, "DT_DEM_FUN");
  vinc.Afastamento.codMotAfast =
      Convertido(TConversor::Busca_MotivoAfastamento, Codigo(f, "SITAFA_ES", 2), v,
                 tpMotivosAfastamento::mtvAcidenteDoencaTrabalho);
}

// Fills the CLT regime data. It must run before PreencheContrato, which reads TpRegJor from the
// same structure.
void PreencheCeletista(TContextoBuilder& ctx, const DbfRecord& f, const TCadastrosFuncionario& cad,
                       const std::string& cnpjEntidade, TInfoCeletista& c) {
  TValidacoes& v = ctx.Validacoes;
  // A blank admission date makes no entry here because PreencheCadastroInicial has already made
  // one.
  if (!Branco(f, "DT_ADM_FUN"))
    c.DtAdm = Data(f, "DT_ADM_FUN");
  c.TpAdmissao = Convertido(TConversor::Busca_Tipo_Admissao, Codigo(f, "TP_ADM_ES", 1), v,
                            tpTpAdmissao::taAdmissao);
  const std::string indAdmis = Codigo(f, "IND_ADMIS", 1);
  c.IndAdmissao = indAdmis == "2"   ? tpTpIndAdmissao::iaDecorrenteAcaoFiscal
                  : indAdmis == "3" ? tpTpIndAdmissao::iaDecorrenteDecisaoJudicial
                                    : tpTpIndAdmissao::iaNormal;
  // The converter answers "1" for any code; a code it does not know is reported here.
  const std::string regJor = Codigo(f, "TPREGJOR", 1);
  c.TpRegJor = Enumerado(v, "FUNCIONA.TPREGJOR", regJor, tpTpRegJor::rjSubmetidosHorarioTrabalho);
  const std::string categ = Codigo(f, "CODCATEG", 3);
  c.NatAtividade =
      Codigo(f, "NATATIVIDA", 1) == "2" ? tpNatAtividade::navRural : tpNatAtividade::navUrbano;
  // These two categories override the column: NATATIVIDA "2" with category 104 ends up urban, and
  // category 102 is rural whatever the column says.
  if (categ == "104")
    c.NatAtividade = tpNatAtividade::navUrbano;
  else if (categ == "102")
    c.NatAtividade = tpNatAtividade::navRural;
  // The union record may be absent, so the pointer is tested before the column is read through it;
  // both cases give the same entry.
  if (!cad.Sindicato || Branco(*cad.Sindicato, "MES_DTBASE"))
    v.AdicionaValidacao("InfoRegimeTrab.InfoCeletista.dtBase", "", " Data Base não informada");
  else
    c.dtBase = Inteiro(*cad.Sindicato, "MES_DTBASE");
  // The union's CNPJ is given here whether or not the worker is a member. Membership is a separate
  // matter, settled by the cnpjSindical passed to PreencheContrato.
  c.cnpjSindCategProf = cnpjEntidade;
  v.AdicionaValidacao("InfoCeletista.cnpjSindCategProf ", cnpjEntidade,
                      " Informar CNPJ do Sindicato");
  c.FGTS.OpcFGTS = tpOpcFGTS::ofOptante;
  c.FGTS.DtOpcFGTS = Data(f, "DT_OPC_FUN");
  const std::string hipLeg = Texto(f, "T_HIPLEG");
  // Both "0" and an empty text mean there is no temporary contract, and its reason and type are
  // then not read.
  if (hipLeg != "0" && !hipLeg.empty()) {
    c.TrabTemporario.hipLeg = Inteiro(f, "T_HIPLEG");
    c.TrabTemporario.justContr = Texto(f, "T_JUSTCONT");
    c.TrabTemporario.tpinclContr =
        Convertido(TConversor::Busca_TemporarioTipoContrato, Codigo(f, "T_TPCONT", 1), v,
                   tpInclContr::icLocaisSemFiliais);
  }
  // This test stands outside the one above, so a substituted worker is added whenever the CPF is
  // filled, even when T_HIPLEG is "0".
  if (!Branco(f, "T_CPFTSUBS"))
    c.TrabTemporario.IdeTrabSubstituido.Add().CpfTrabSubst = Texto(f, "T_CPFTSUBS");
}

// Fills the contract: post, pay, duration, workplace, hours and union membership. The `celetista`
// argument must already be filled, since its working-time regime decides whether an unknown
// TPJORNADA is reported.
void PreencheContrato(TContextoBuilder& ctx, const DbfRecord& f, const TCadastrosFuncionario& cad,
                      const std::string& cnpjSindical, const TInfoCeletista& celetista,
                      TInfoContrato& c) {
  TValidacoes& v = ctx.Validacoes;
  // Without a job record the post code keeps its initial value, and no entry is made at this
  // point.
  if (cad.Funcao)
    c.CodCargo = Texto(*cad.Funcao, "CD_ESOCIAL");
  if (Branco(f, "CODCATEG"))
    v.AdicionaValidacao("Trabalhador.Vinculo.InfoContrato.CodCateg", "", "");
  else
    c.CodCateg = Inteiro(f, "CODCATEG");
  c.Remuneracao.VrSalFx = Numero(f, "SAL_CONT");
  c.Remuneracao.UndSalFixo = Convertido(TConversor::BuscaTipoSalarioFixo,
                                        Codigo(f, "TP_SAL_FUN", 1), v, tpUndSalFixo::sfPorHora);
  if (!Branco(f, "DSCSALVAR"))
    c.Remuneracao.DscSalVar = Texto(f, "DSCSALVAR");
  c.Duracao.TpContr =
      Codigo(f, "CONT_TP", 1) == "2" ? tpTpContr::PrazoDeterminado : tpTpContr::PrazoIndeterminado;
  // The end date and the CLAUASSEC flag go together: an open-ended contract, or one with no end
  // date written, gets neither.
  if (c.Duracao.TpContr == tpTpContr::PrazoDeterminado &&
      !platform::Trim(Texto(f, "CONT_DTTER")).empty()) {
    c.Duracao.dtTerm = Data(f, "CONT_DTTER");
    c.Duracao.clauAssec = SimNao(f, "CLAUASSEC");
  }
  c.LocalTrabalho.LocalTrabGeral.TpInsc = tpTpInsc::tiCNPJ;
  c.LocalTrabalho.LocalTrabGeral.NrInsc = ctx.IdEmpregador;

  THorContratual& h = c.HorContratual;
  h.QtdHrsSem = HorasSemanais(Inteiro(f, "NO_HOR_SEM"), Inteiro(f, "NO_HOR_FUN"));
  // The converter answers "1" for any code; a code it does not know is reported here, when
  // the worker's hours are sent at all.
  h.TpJornada = Enumerado(v, "FUNCIONA.TPJORNADA", Codigo(f, "TPJORNADA", 1),
                          tpTpJornada::tjJornadaComHorarioDiarioFolgaFixos,
                          celetista.TpRegJor == tpTpRegJor::rjSubmetidosHorarioTrabalho);
  if (h.TpJornada == tpTpJornada::tjDemaisTiposJornada)
    h.DscTpJorn = Texto(f, "DSCSALVAR");
  // The row set is held in a local because the loop walks the rows inside it. Each row becomes one
  // schedule item, and a schedule without rows adds none.
  const platform::DbfRowSet dias = ctx.DM().adsq_Auxiliar_HORARIO(Texto(f, "HORARIO"));
  for (const DbfRecord& dia : dias.rows()) {
    THorarioCollectionItem& item = h.horario.Add();
    item.Dia =
        Convertido(TConversor::BuscaHorarioDia, Texto(dia, "DIA_ESC"), v, tpTpDia::diSegundaFeira);
    item.CodHorContrat = Texto(dia, "CD_ESOCIAL");
  }
  // GeraS2200 passes an empty CNPJ for a worker who is not a member, so this test is what leaves
  // the membership out.
  if (!EstaEmBranco(cnpjSindical))
    c.FiliacaoSindical.Add().CnpjSindTrab = cnpjSindical;
  if (!Branco(f, "OBS_FUN"))
    c.observacoes.Add().observacao = Texto(f, "OBS_FUN");
  if (!Branco(f, "MENNR_PROC"))
    c.AlvaraJudicial.NrProcJud = Texto(f, "MENNR_PROC");
}

// Adds one dependant for each row found under the employee's code; without rows the list stays
// empty. The type goes through the converter, which gets the validation list, while the other
// columns are copied as they are.
void PreencheDependentes(TContextoBuilder& ctx, const DbfRecord& f, TTrabalhador& t) {
  const platform::DbfRowSet dependentes = ctx.DM().adsq_FODEPEND(Texto(f, "CODIGO_FUN"));
  for (const DbfRecord& d : dependentes.rows()) {
    TDependenteCollectionItem& dep = t.Dependente.Add();
    dep.tpDep = Convertido(TConversor::BuscaTipoDependente, Codigo(d, "TP_E_DEP", 2),
                           ctx.Validacoes, tpTpDep::tdConjuge);
    dep.nmDep = Texto(d, "NOME_DEP");
    dep.dtNascto = Data(d, "DTNASC_DEP");
    dep.cpfDep = Texto(d, "DEP_CPF");
    dep.depIRRF = SimNao(d, "DEP_IRRF");
    dep.depSF = SimNao(d, "DEP_SF");
    dep.incTrab = SimNao(d, "DEP_INCT");
  }
}

// Checks the finished worker and not the row, so it must run after PreencheTrabalhador. It changes
// only the validation list.
void VerificacoesFinais(TValidacoes& v, const TTrabalhador& t) {
  const auto vazio = [&](const char* rotulo, const std::string& valor) {
    // Trimming first makes a field that holds only spaces reach the list as an empty value.
    v.AdicionaValidacao(rotulo, platform::Trim(valor), "");
  };
  vazio("Trabalhador.CpfTrab", t.CpfTrab);
  vazio("Trabalhador.NisTrab", t.NisTrab);
  vazio("Nascimento.PaisNac", t.Nascimento.PaisNac);
  // The state of birth is asked for under the same test that PreencheTrabalhador uses for the
  // town, so a worker born abroad gets neither entry.
  if (NoBrasil(t.Nascimento.PaisNascto))
    vazio("Nascimento.UF", t.Nascimento.UF);
  if (!t.ExtrangeiroSN) {
    const TBrasil& b = t.Endereco.Brasil;
    vazio("Trabalhador.Endereco.Brasil.TpLograd", b.TpLograd);
    vazio("Trabalhador.Endereco.Brasil.DscLograd", b.DscLograd);
    vazio("Trabalhador.Endereco.Brasil.NrLograd", b.NrLograd);
    vazio("Trabalhador.Endereco.Brasil.Bairro", b.Bairro);
    vazio("Trabalhador.Endereco.Brasil.Cep", b.Cep);
  }
  // A code such as "000" is not empty and would pass as a filled value, so zeros are reported
  // separately for both countries.
  if (PaisZero(t.Nascimento.PaisNascto))
    v.AdicionaValidacao("Trabalhador.Nascimento.PaisNascto", "", "");
  if (PaisZero(t.Nascimento.PaisNac))
    v.AdicionaValidacao("Trabalhador.Nascimento.PaisNac", "", "");
}

} // namespace

// Gives the weekly hours, falling back on a fifth of the monthly ones: 44 and 220 give 44, 0 and
// 220 give 44, 0 and 183 give 37 (36.6 rounded), 0 and 0 give 1. A fifth of a whole number never
// ends in .5, so there are no ties to round.
int HorasSemanais(int horasSemana, int horasMes) {
  int n = horasSemana;
  if (n < 1)
    n = static_cast<int>(std::nearbyint(horasMes / 5.0));
  return n < 1 ? 1 : n;
}

// Entry point for one employee. A missing row is refused before anything is opened or registered.
void GeraS2200(TContextoBuilder& ctx, const TEntradaBuilder& entrada) {
  if (!entrada.Registro)
    throw std::invalid_argument("Nenhum funcionário localizado para o evento");
  const DbfRecord& f = *entrada.Registro;
  const std::string codigo = Texto(f, "CODIGO_FUN");
  ctx.IniciaEvento(51, "S-2200", "Funcionário:" + Texto(f, "NOME_FUN"));
  ctx.MostraAguarde();
  ctx.RegistraEnvio("Funcionário", codigo);
  const TCadastrosFuncionario cad = ctx.ChecaCadastrosFuncionario(f);
  const std::string cnpjEntidade =
      cad.Entidade ? SemSeparadores(Texto(*cad.Entidade, "CGC_ENT")) : std::string();

  // An exclusion leaves here, after the send has been registered and the related records checked
  // but before any S-2200 is added to the component.
  if (ctx.Exclusao()) {
    // Tested first so that an unset function gives a clear message instead of the standard
    // library's bad_function_call.
    if (!ctx.ConstroiExclusao)
      throw std::logic_error("Evento de exclusão sem construtor");
    ctx.ConstroiExclusao(ctx, entrada);
    return;
  }

  // Membership is declared only by SINDICAL "1"; otherwise the empty CNPJ makes PreencheContrato
  // leave it out.
  const std::string cnpjSindical = Texto(f, "SINDICAL") == "1" ? cnpjEntidade : std::string();
  // From here the event belongs to the component and is filled in place through this reference.
  TEvtAdmissao& e = ctx.Componente->Eventos().NaoPeriodicos().S2200.Add().EvtAdmissao();
  e.Sequencial = Inteiro(f, "CODIGO_FUN");
  ctx.PreencheIdeEvento(e.IdeEvento);
  ctx.PreencheIdeEmpregador(e.IdeEmpregador);

  PreencheTrabalhador(ctx, f, e.Trabalhador);

  TVinculo& vinc = e.Vinculo;
  vinc.Matricula = Texto(f, "CD_ESOCIAL");
  vinc.TpRegTrab =
      Codigo(f, "TP_REG_TRA", 1) == "2" ? tpTpRegTrab::trEstatutario : tpTpRegTrab::trCLT;
  // Only "2" and "3" select another pension regime; a blank or any other code falls back to
  // rpRGPS.
  const std::string regPre = Codigo(f, "TP_REG_PRE", 1);
  vinc.TpRegPrev = regPre == "2"   ? tpTpRegPrev::rpRPPS
                   : regPre == "3" ? tpTpRegPrev::rpRPPE
                                   : tpTpRegPrev::rpRGPS;
  if (!Branco(f, "REG_PRELIM"))
    vinc.NrRecInfPrelim = Texto(f, "REG_PRELIM");
  PreencheCadastroInicial(ctx, f, vinc);
  PreencheCeletista(ctx, f, cad, cnpjEntidade, vinc.InfoRegimeTrab.InfoCeletista);
  if (!Branco(f, "NO_PRO_JUD"))
    vinc.InfoRegimeTrab.InfoEstatutario.infoDecJud.nrProcJud = Texto(f, "NO_PRO_JUD");
  PreencheContrato(ctx, f, cad, cnpjSindical, vinc.InfoRegimeTrab.InfoCeletista, vinc.InfoContrato);
  // The two columns are joined so that either one opens the group. With the CNPJ filled and the
  // date blank, the group is written and the missing transfer date becomes an entry.
  if (!EstaEmBranco(Texto(f, "EANT_CNPJ") + Texto(f, "DT_TRANSF"))) {
    TSucessaoVinc& s = vinc.SucessaoVinc;
    s.cnpjEmpregAnt = Texto(f, "EANT_CNPJ");
    s.dtTransf = DataOuEntrada(ctx.Validacoes, f, "DT_TRANSF", "Vinculo.SucessaoVinc.dtTransf");
    s.MatricAnt = Texto(f, "EANT_MAT");
    s.Observacao = Texto(f, "EANT_OBS");
  }

  PreencheDependentes(ctx, f, e.Trabalhador);
  // Kept last so that it sees the worker's fields as they will stand in the event.
  VerificacoesFinais(ctx.Validacoes, e.Trabalhador);
}
