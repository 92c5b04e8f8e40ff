// The admission: the worker, the bond and its contract from the employee row and the rows it
// points to, with the checks that keep an incomplete admission from being sent.

#include "app/builders/uBuilderS2200.h"

#include "app/builders/uBuildersTabelasLeitura.h"
#include "app/builders/uBuildersTrabalhador.h"
#include "app/builders/uContextoBuilder.h"
#include "app/data/uDMeSocial.h"
#include "esocial/transmission/ZEVeeSocial.h"
#include "platform/Utf8.h"

#include <cmath>
#include <stdexcept>

using leitura::LeAbaEmpresa;
using platform::DbfRecord;

namespace {

constexpr const char* kBrasil = "105";

// A country code of zeros names no country.
bool PaisZero(const std::string& pais) {
  // True for "0" or "000", false for "". The empty text is excluded because find_first_not_of
  // finds nothing there either, and would make it look like zeros.
  return !pais.empty() && pais.find_first_not_of('0') == std::string::npos;
}

// Copies the worker's own data and adds entries for some gaps on the way. Texts such as CPF and
// NIS are copied even when blank, since VerificacoesFinais checks them once the whole worker is
// filled.
void PreencheTrabalhador(TContextoBuilder& ctx, const DbfRecord& f, TTrabalhador& t) {
  TValidacoes& v = ctx.Validacoes;
  t.CpfTrab = CampoTexto(f, "CPF_FUN");
  t.NisTrab = CampoTexto(f, "NO_PIS_FUN");
  t.NmTrab = CampoTexto(f, "NOME_FUN");
  t.Sexo = CampoCodigo(f, "SEXO_FUN", 1) == "1" ? "M" : "F";
  // stoi throws on an empty text, but this converter gives digits in every case: a code from its
  // list or the fallback "6". The marital status below relies on the same, with "2".
  t.RacaCor = std::stoi(Converte(TConversor::BuscaRacaCor, CampoCodigo(f, "RACA_FUN", 1), v));
  t.EstCiv = std::stoi(Converte(TConversor::BuscaEstadoCivil, CampoCodigo(f, "ESTCIV_FUN", 1), v));
  const std::string grau =
      Converte(TConversor::BuscaGrauInstrucao, CampoCodigo(f, "GRAU_I_FUN", 1), v);
  // This converter's fallback is "", so an unknown schooling code leaves GrauInstr at the value it
  // had.
  if (!grau.empty())
    t.GrauInstr = grau;
  t.IndPriEmpr = CampoSimNao(f, "ES_1OEMP");
  if (!CampoEmBranco(f, "nmSoc"))
    t.nmSoc = CampoTexto(f, "nmSoc");

  TNascimento& n = t.Nascimento;
  n.dtNascto = DataOuEntrada(ctx, f, "DT_NAS_FUN", "Trabalhador.Nascimento.DtNascto");
  // Born abroad: no Brazilian town or state to give.
  const std::string paisNascto = CampoCodigo(f, "PAIS_NASC", 3);
  // A blank or zeroed country counts as Brazil, so a worker with no birth country recorded still
  // owes the town of birth.
  const bool nascidoNoBrasil = NoBrasil(paisNascto);
  if (CampoEmBranco(f, "COD_M_NAS")) {
    if (nascidoNoBrasil)
      v.AdicionaValidacao("Trabalhador.Nascimento.codMunic", "", "");
  } else {
    n.codMunic = CampoInteiroOuZero(f, "COD_M_NAS");
  }
  // Copied without a check here; VerificacoesFinais asks for it only from those born in Brazil.
  n.UF = CampoTexto(f, "UF_NAS");
  n.PaisNascto = paisNascto;
  n.PaisNac = CampoCodigo(f, "PAIS_NAC", 3);
  n.NmMae = CampoTexto(f, "MAE_FUN");
  if (!CampoEmBranco(f, "PAI_FUN"))
    n.NmPai = CampoTexto(f, "PAI_FUN");

  TDocumentos& d = t.Documentos;
  PreencheCtps(d, f);
  // Each document below is filled only when its number is present, so a document the worker does
  // not have raises no entries about its dates or issuer.
  if (!CampoEmBranco(f, "RIC_NO")) {
    d.RIC.NrRic = CampoTexto(f, "RIC_NO");
    d.RIC.OrgaoEmissor = CampoTexto(f, "RIC_EMIS");
    d.RIC.DtExped = DataOuEntrada(ctx, f, "RIC_DTEXP", "Trabalhador.Documentos.RIC.dtExp");
  }
  if (!CampoEmBranco(f, "CART_I_FUN")) {
    d.RG.NrRg = CampoTexto(f, "CART_I_FUN");
    d.RG.OrgaoEmissor = CampoTexto(f, "CI_EXP");
    // The issuer goes in as the value, so the entry appears only when it is blank.
    v.AdicionaValidacao("RG.OrgaoEmissor", d.RG.OrgaoEmissor, "");
    d.RG.DtExped = DataOuEntrada(ctx, f, "CI_DTEXP", "Trabalhador.Documentos.RG.dtExped");
  }
  if (!CampoEmBranco(f, "RNE_NO")) {
    d.RNE.NrRne = CampoTexto(f, "RNE_NO");
    d.RNE.OrgaoEmissor = CampoTexto(f, "RNE_EMIS");
    d.RNE.DtExped = DataOuEntrada(ctx, f, "RNE_DTEX", "Trabalhador.Documentos.RNE.dtExped");
  }
  if (!CampoEmBranco(f, "OC_NO")) {
    d.OC.NrOc = CampoTexto(f, "OC_NO");
    d.OC.OrgaoEmissor = CampoTexto(f, "OC_EMIS");
    d.OC.DtExped = CampoDataExigida(f, "OC_DTEXP");
    d.OC.DtValid = CampoDataExigida(f, "OC_DTVAL");
  }
  if (!CampoEmBranco(f, "CNH_NO")) {
    d.CNH.nrRegCnh = CampoTexto(f, "CNH_NO");
    d.CNH.DtExped = DataOuEntrada(ctx, f, "CNH_DTEXP", "Trabalhador.Documentos.CNH.dtExped");
    d.CNH.ufCnh = Convertido(TConversor::Busca_UF, CampoTexto(f, "CNH_UFEMIS"), v, tpuf::ufMG);
    d.CNH.DtValid = DataOuEntrada(ctx, f, "CNH_DTVAL", "Trabalhador.Documentos.CNH.dtVal");
    d.CNH.dtPriHab = DataOuEntrada(ctx, f, "CNH_DTPHAB", "Trabalhador.Documentos.CNH.dtPriHab");
    d.CNH.categoriaCnh =
        Convertido(TConversor::Busca_Categoria_Cnh, CampoTexto(f, "CNH_CATEG"), v, tpCnh::cnA);
  }

  // A worker living abroad gives the foreign address; the Brazilian one is then not asked for.
  // Brazil's code, or zeros, in the country of residence still mean an address in Brazil.
  t.ExtrangeiroSN = !NoBrasil(platform::Trim(CampoCodigo(f, "REX_PAIS", 3)));
  TBrasil& b = t.Endereco.Brasil;
  const std::string tpLograd = CampoTexto(f, "TP_LOGRAD");
  // A blank type and "RUA" in upper or lower case both become "R"; another type, such as "AV",
  // goes as recorded.
  b.TpLograd = EstaEmBranco(tpLograd) || platform::AsciiUpper(tpLograd) == "RUA" ? "R" : tpLograd;
  // Runs before the residence is tested, so it is also called for a worker living abroad.
  PreencheLogradouro(b, f);
  if (!t.ExtrangeiroSN) {
    if (CampoEmBranco(f, "COD_MUN"))
      v.AdicionaValidacao("Trabalhador.Endereco.Brasil.CodMunic", "", "");
    else
      b.CodMunic = CampoInteiroOuZero(f, "COD_MUN");
    if (CampoEmBranco(f, "ESTADO_FUN"))
      v.AdicionaValidacao("Trabalhador.Endereco.Brasil.UF", "", "");
    else
      b.UF = Convertido(TConversor::Busca_UF, CampoTexto(f, "ESTADO_FUN"), v, tpuf::ufMG);
  } else {
    // These reads take no validation list, so a blank part of the foreign address adds no entry,
    // and VerificacoesFinais looks only at the Brazilian address.
    TExterior& x = t.Endereco.Exterior;
    x.PaisResid = CampoCodigo(f, "REX_PAIS", 3);
    x.DscLograd = CampoTexto(f, "REX_L_DES");
    x.NrLograd = CampoTexto(f, "REX_L_NO");
    x.Complemento = CampoTexto(f, "REX_COMPL");
    x.Bairro = CampoTexto(f, "REX_BAIRRO");
    x.NmCid = CampoTexto(f, "REX_CIDADE");
    x.CodPostal = CampoTexto(f, "REX_CEP");
  }

  // The arrival date makes the worker a foreign worker, never the class alone: installations
  // fill E_CLASTRA for everyone. A foreign national owes the date, which the group requires.
  if (!CampoEmBranco(f, "TE_DT_CHE")) {
    TTrabEstrangeiro& te = t.TrabEstrangeiro;
    // Reached only when the date is present, so the required read has something to convert.
    te.DtChegada = CampoDataExigida(f, "TE_DT_CHE");
    te.ClassTrabEstrang =
        Convertido(TConversor::BuscaClassTrabEstrang, CampoCodigo(f, "E_CLASTRA", 1), v,
                   tpClassTrabEstrang::ctVistoPermanente);
    // Only the exact text "S" counts as yes; a blank or another letter gives "N".
    te.CasadoBr = CampoTexto(f, "TE_CASADO") == "S" ? "S" : "N";
    te.FilhosBr = CampoTexto(f, "TE_FILHOS") == "S" ? "S" : "N";
  } else if (!NoBrasil(n.PaisNac)) {
    // Nationality decides here: blank, zeros or "105" asks for nothing, while another country
    // without an arrival date adds this entry.
    v.AdicionaValidacao("Trabalhador.TrabEstrangeiro.DtChegada", "", "");
  }

  PreencheDeficienciaEContato(t, f);
}

// cadIni, and the leave the worker is on when the employer's events start.
void PreencheCadastroInicial(TContextoBuilder& ctx, const DbfRecord& f, TVinculo& vinc) {
  // Compares the admission with the date the employer's non-periodic events start. An admission on
  // that day or later is a new one and ends here; an earlier one is initial registration and may
  // bring a current leave.
  TValidacoes& v = ctx.Validacoes;
  const TAbaEmpresa aba = LeAbaEmpresa(ctx);
  const bool semAdmissao = CampoEmBranco(f, "DT_ADM_FUN");
  // A missing date adds the entry and then falls through to the initial registration branch below.
  if (semAdmissao)
    v.AdicionaValidacao("Data de Admissão não informada", "", "");
  // The blank test comes first so that the required date is not read from an empty field.
  if (!semAdmissao && CampoDataExigida(f, "DT_ADM_FUN") >= aba.DataInicioNaoPeriodicos) {
    vinc.cadIni = tpSimNao::tpNao;
    return;
  }
  vinc.cadIni = tpSimNao::tpSim;
  // No leave reason means no leave, and the group stays untouched.
  if (CampoEmBranco(f, "SITAFA_ES"))
    return;
  // DT_DEM_FUN serves as the start of the leave here. A reason without that date is an entry, and
  // neither field of the group is filled.
  if (CampoEmBranco(f, "DT_DEM_FUN")) {
    v.AdicionaValidacao("afastamento.DtIniAfast", "", "Motivo Afastamento sem data informada");
    return;
  }
  vinc.Afastamento.DtIniAfast = CampoDataExigida(f, "DT_DEM_FUN");
  vinc.Afastamento.codMotAfast =
      Convertido(TConversor::Busca_MotivoAfastamento, CampoCodigo(f, "SITAFA_ES", 2), v,
                 tpMotivosAfastamento::mtvAcidenteDoencaTrabalho);
}

void PreencheCeletista(TContextoBuilder& ctx, const DbfRecord& f, const TCadastrosFuncionario& cad,
                       const std::string& cnpjEntidade, TInfoCeletista& c) {
  TValidacoes& v = ctx.Validacoes;
  // No entry for a blank date, because PreencheCadastroInicial, which GeraS2200 calls first, has
  // already added one.
  if (!CampoEmBranco(f, "DT_ADM_FUN"))
    c.DtAdm = CampoDataExigida(f, "DT_ADM_FUN");
  // The converter's line is of kind BrancoPadrao: a blank type is taken as "1" without an entry,
  // while an unknown code adds one.
  c.TpAdmissao = Convertido(TConversor::Busca_Tipo_Admissao, CampoCodigo(f, "TP_ADM_ES", 1), v,
                            tpTpAdmissao::taAdmissao);
  const std::string indAdmis = CampoCodigo(f, "IND_ADMIS", 1);
  // Only "2" and "3" are told apart; a blank or another code is a normal admission.
  c.IndAdmissao = indAdmis == "2"   ? tpTpIndAdmissao::iaDecorrenteAcaoFiscal
                  : indAdmis == "3" ? tpTpIndAdmissao::iaDecorrenteDecisaoJudicial
                                    : tpTpIndAdmissao::iaNormal;
  c.TpRegJor = RegimeDeJornada(v, f);
  const std::string categ = CampoCodigo(f, "CODCATEG", 3);
  c.NatAtividade =
      CampoCodigo(f, "NATATIVIDA", 1) == "2" ? tpNatAtividade::navRural : tpNatAtividade::navUrbano;
  // The category overrides the recorded activity: "104" is urban even when NATATIVIDA is "2", and
  // "102" is rural even when it is not. Other categories keep the recorded one.
  if (categ == "104")
    c.NatAtividade = tpNatAtividade::navUrbano;
  else if (categ == "102")
    c.NatAtividade = tpNatAtividade::navRural;
  // The union's row may be absent, so the pointer is tested before the field is read; both cases
  // give the same entry and leave dtBase as it was.
  if (!cad.Sindicato || CampoEmBranco(*cad.Sindicato, "MES_DTBASE"))
    v.AdicionaValidacao("InfoRegimeTrab.InfoCeletista.dtBase", "", " Data Base não informada");
  else
    c.dtBase = CampoInteiroOuZero(*cad.Sindicato, "MES_DTBASE");
  c.cnpjSindCategProf = cnpjEntidade;
  // Adds an entry only when the CNPJ is blank, as happens when the employee's union entity was not
  // found.
  v.AdicionaValidacao("InfoCeletista.cnpjSindCategProf ", cnpjEntidade,
                      " Informar CNPJ do Sindicato");
  c.FGTS.OpcFGTS = tpOpcFGTS::ofOptante;
  c.FGTS.DtOpcFGTS = CampoDataExigida(f, "DT_OPC_FUN");
  const std::string hipLeg = CampoTexto(f, "T_HIPLEG");
  // An empty text and "0" both mean that the worker is not temporary, and the three fields stay
  // untouched.
  if (hipLeg != "0" && !hipLeg.empty()) {
    c.TrabTemporario.hipLeg = CampoInteiroOuZero(f, "T_HIPLEG");
    c.TrabTemporario.justContr = CampoTexto(f, "T_JUSTCONT");
    c.TrabTemporario.tpinclContr =
        Convertido(TConversor::Busca_TemporarioTipoContrato, CampoCodigo(f, "T_TPCONT", 1), v,
                   tpInclContr::icLocaisSemFiliais);
  }
  // Tested apart from T_HIPLEG. The item is created only when there is a CPF, so no empty
  // substitute enters the collection.
  if (!CampoEmBranco(f, "T_CPFTSUBS"))
    c.TrabTemporario.IdeTrabSubstituido.Add().CpfTrabSubst = CampoTexto(f, "T_CPFTSUBS");
}

void PreencheContrato(TContextoBuilder& ctx, const DbfRecord& f, const TCadastrosFuncionario& cad,
                      const std::string& cnpjSindical, TInfoContrato& c) {
  TValidacoes& v = ctx.Validacoes;
  // Without a job row CodCargo keeps its initial value, and no entry is added at this point.
  if (cad.Funcao)
    c.CodCargo = CampoTexto(*cad.Funcao, "CD_ESOCIAL");
  if (CampoEmBranco(f, "CODCATEG"))
    v.AdicionaValidacao("Trabalhador.Vinculo.InfoContrato.CodCateg", "", "");
  else
    c.CodCateg = CampoInteiroOuZero(f, "CODCATEG");
  c.Remuneracao.VrSalFx = CampoValor(f, "SAL_CONT");
  c.Remuneracao.UndSalFixo =
      Convertido(TConversor::BuscaTipoSalarioFixo, CampoCodigo(f, "TP_SAL_FUN", 1), v,
                 tpUndSalFixo::sfPorHora);
  if (!CampoEmBranco(f, "DSCSALVAR"))
    c.Remuneracao.DscSalVar = CampoTexto(f, "DSCSALVAR");
  c.Duracao.TpContr = CampoCodigo(f, "CONT_TP", 1) == "2" ? tpTpContr::PrazoDeterminado
                                                          : tpTpContr::PrazoIndeterminado;
  // The clause is read only together with the end date: a contract for an indefinite term, or one
  // with a blank CONT_DTTER, gets neither.
  if (c.Duracao.TpContr == tpTpContr::PrazoDeterminado &&
      !platform::Trim(CampoTexto(f, "CONT_DTTER")).empty()) {
    c.Duracao.dtTerm = CampoDataExigida(f, "CONT_DTTER");
    c.Duracao.clauAssec = CampoSimNao(f, "CLAUASSEC");
  }
  // The place of work is the employer itself, identified by its CNPJ, whatever the employee's row
  // says.
  c.LocalTrabalho.LocalTrabGeral.TpInsc = tpTpInsc::tiCNPJ;
  c.LocalTrabalho.LocalTrabGeral.NrInsc = ctx.IdEmpregador;

  THorContratual& h = c.HorContratual;
  h.QtdHrsSem =
      HorasSemanais(CampoInteiroOuZero(f, "NO_HOR_SEM"), CampoInteiroOuZero(f, "NO_HOR_FUN"));
  h.TpJornada = TipoDeJornada(v, f);
  if (h.TpJornada == tpTpJornada::tjDemaisTiposJornada)
    h.DscTpJorn = CampoTexto(f, "DSCSALVAR");
  // The rows are held in a named variable for as long as the loop reads them. Each row becomes one
  // day of the schedule, and no rows means no days.
  const platform::DbfRowSet dias = ctx.DM().adsq_Auxiliar_HORARIO(CampoTexto(f, "HORARIO"));
  for (const DbfRecord& dia : dias.rows()) {
    THorarioCollectionItem& item = h.horario.Add();
    // The converter pads the day to two digits first, so "3" and "03" both give day 3. A blank day
    // adds an entry.
    item.Dia = Convertido(TConversor::BuscaHorarioDia, CampoTexto(dia, "DIA_ESC"), v,
                          tpTpDia::diSegundaFeira);
    item.CodHorContrat = CampoTexto(dia, "CD_ESOCIAL");
  }
  // GeraS2200 passes this blank unless SINDICAL is "1", so a worker who is not a member gets no
  // membership item, though the category's union is still named in InfoCeletista.
  if (!EstaEmBranco(cnpjSindical))
    c.FiliacaoSindical.Add().CnpjSindTrab = cnpjSindical;
  if (!CampoEmBranco(f, "OBS_FUN"))
    c.observacoes.Add().observacao = CampoTexto(f, "OBS_FUN");
  if (!CampoEmBranco(f, "MENNR_PROC"))
    c.AlvaraJudicial.NrProcJud = CampoTexto(f, "MENNR_PROC");
}

// Adds one item per FODEPEND row of this employee; a worker without rows gets none. Only the
// relationship type can add an entry here, since the other reads are not given the list.
void PreencheDependentes(TContextoBuilder& ctx, const DbfRecord& f, TTrabalhador& t) {
  const platform::DbfRowSet dependentes = ctx.DM().adsq_FODEPEND(CampoTexto(f, "CODIGO_FUN"));
  for (const DbfRecord& d : dependentes.rows()) {
    TDependenteCollectionItem& dep = t.Dependente.Add();
    dep.tpDep = Convertido(TConversor::BuscaTipoDependente, CampoCodigo(d, "TP_E_DEP", 2),
                           ctx.Validacoes, tpTpDep::tdConjuge);
    dep.nmDep = CampoTexto(d, "NOME_DEP");
    dep.dtNascto = CampoDataExigida(d, "DTNASC_DEP");
    dep.cpfDep = CampoTexto(d, "DEP_CPF");
    dep.depIRRF = CampoSimNao(d, "DEP_IRRF");
    dep.depSF = CampoSimNao(d, "DEP_SF");
    dep.incTrab = CampoSimNao(d, "DEP_INCT");
  }
}

// Looks at the filled event rather than the row, so it must run after the worker's data is
// complete.
void VerificacoesFinais(TValidacoes& v, const TTrabalhador& t) {
  const auto vazio = [&](const char* rotulo, const std::string& valor) {
    // AdicionaValidacao adds an entry only for a blank value, so each call below is a check that
    // the field is filled.
    v.AdicionaValidacao(rotulo, platform::Trim(valor), "");
  };
  vazio("Trabalhador.CpfTrab", t.CpfTrab);
  vazio("Trabalhador.NisTrab", t.NisTrab);
  vazio("Nascimento.PaisNac", t.Nascimento.PaisNac);
  if (NoBrasil(t.Nascimento.PaisNascto))
    vazio("Nascimento.UF", t.Nascimento.UF);
  // The same flag that chose which address to fill, so a worker living abroad is not asked for a
  // Brazilian street.
  if (!t.ExtrangeiroSN) {
    const TBrasil& b = t.Endereco.Brasil;
    vazio("Trabalhador.Endereco.Brasil.TpLograd", b.TpLograd);
    vazio("Trabalhador.Endereco.Brasil.DscLograd", b.DscLograd);
    vazio("Trabalhador.Endereco.Brasil.NrLograd", b.NrLograd);
    vazio("Trabalhador.Endereco.Brasil.Bairro", b.Bairro);
    vazio("Trabalhador.Endereco.Brasil.Cep", b.Cep);
  }
  // Zeros are not blank and pass the checks above. For the nationality the two tests complement
  // each other: "" is caught there and "000" here, so one gap gives one entry.
  if (PaisZero(t.Nascimento.PaisNascto))
    v.AdicionaValidacao("Trabalhador.Nascimento.PaisNascto", "", "");
  if (PaisZero(t.Nascimento.PaisNac))
    v.AdicionaValidacao("Trabalhador.Nascimento.PaisNac", "", "");
}

} // namespace

// True for a blank, for "000" and for "105"; another code, such as "106", is abroad. Callers thus
// treat an unrecorded country as Brazil, and only VerificacoesFinais reports it.
bool NoBrasil(const std::string& pais) {
  return EstaEmBranco(pais) || PaisZero(pais) || pais == kBrasil;
}

// The accepted codes repeat the BuscaTpRegJor line of the converters' table, which is not
// consulted here, so a new code has to be added in both places.
tpTpRegJor RegimeDeJornada(TValidacoes& v, const DbfRecord& funcionario) {
  return CodigoOuPadrao(v, "FUNCIONA.TPREGJOR", CampoOpcional(funcionario, "TPREGJOR", 1),
                        "1 2 3 4", tpTpRegJor::rjSubmetidosHorarioTrabalho);
}

// The list likewise repeats the BuscaTpJornada line. Code 9 is the one for which PreencheContrato
// also writes a description.
tpTpJornada TipoDeJornada(TValidacoes& v, const DbfRecord& funcionario) {
  return CodigoOuPadrao(v, "FUNCIONA.TPJORNADA", CampoOpcional(funcionario, "TPJORNADA", 1),
                        "1 2 3 9", tpTpJornada::tjJornadaComHorarioDiarioFolgaFixos);
}

int HorasSemanais(int horasSemana, int horasMes) {
  int n = horasSemana;
  if (n < 1)
    n = static_cast<int>(std::nearbyint(horasMes / 5.0));
  return n < 1 ? 1 : n;
}

void GeraS2200(TContextoBuilder& ctx, const TEntradaBuilder& entrada) {
  // Thrown before anything is registered or added to the component.
  if (!entrada.Registro)
    throw std::invalid_argument("Nenhum funcionário localizado para o evento");
  const DbfRecord& f = *entrada.Registro;
  const std::string codigo = CampoTexto(f, "CODIGO_FUN");
  // Comes before the register checks and before the exclusion branch, so both kinds of send are
  // registered the same way.
  ctx.IniciaERegistra(51, "S-2200", "Funcionário:" + CampoTexto(f, "NOME_FUN"), "Funcionário",
                      codigo);
  const TCadastrosFuncionario cad = ctx.ChecaCadastrosFuncionario(f);
  // The entity may be missing; the CNPJ is then empty, which PreencheCeletista turns into an
  // entry.
  const std::string cnpjEntidade =
      cad.Entidade ? SemSeparadores(CampoTexto(*cad.Entidade, "CGC_ENT")) : std::string();

  // An exclusion hands over to the context's own builder and returns before an S-2200 is added, so
  // the batch does not carry both.
  if (ctx.Exclusao()) {
    // An unset callable is an error in the program's setup, not in the payroll data, so it throws
    // instead of adding an entry.
    if (!ctx.ConstroiExclusao)
      throw std::logic_error("Evento de exclusão sem construtor");
    ctx.ConstroiExclusao(ctx, entrada);
    return;
  }

  const std::string cnpjSindical = CampoTexto(f, "SINDICAL") == "1" ? cnpjEntidade : std::string();
  // The event is created in the component's collection first and filled in place through this
  // reference.
  TEvtAdmissao& e = ctx.Componente->Eventos().NaoPeriodicos().S2200.Add().EvtAdmissao();
  e.Sequencial = CampoInteiroOuZero(f, "CODIGO_FUN");
  ctx.PreencheIdeEvento(e.IdeEvento);
  ctx.PreencheIdeEmpregador(e.IdeEmpregador);

  PreencheTrabalhador(ctx, f, e.Trabalhador);

  TVinculo& vinc = e.Vinculo;
  vinc.Matricula = CampoTexto(f, "CD_ESOCIAL");
  // Only "2" selects the statutory regime; a blank or another code is CLT. The social security
  // regime below defaults to RGPS in the same way.
  vinc.TpRegTrab =
      CampoCodigo(f, "TP_REG_TRA", 1) == "2" ? tpTpRegTrab::trEstatutario : tpTpRegTrab::trCLT;
  const std::string regPre = CampoCodigo(f, "TP_REG_PRE", 1);
  vinc.TpRegPrev = regPre == "2"   ? tpTpRegPrev::rpRPPS
                   : regPre == "3" ? tpTpRegPrev::rpRPPE
                                   : tpTpRegPrev::rpRGPS;
  if (!CampoEmBranco(f, "REG_PRELIM"))
    vinc.NrRecInfPrelim = CampoTexto(f, "REG_PRELIM");
  // Must come before PreencheCeletista, which skips a blank admission date and relies on the entry
  // added here.
  PreencheCadastroInicial(ctx, f, vinc);
  PreencheCeletista(ctx, f, cad, cnpjEntidade, vinc.InfoRegimeTrab.InfoCeletista);
  if (!CampoEmBranco(f, "NO_PRO_JUD"))
    vinc.InfoRegimeTrab.InfoEstatutario.infoDecJud.nrProcJud = CampoTexto(f, "NO_PRO_JUD");
  PreencheContrato(ctx, f, cad, cnpjSindical, vinc.InfoContrato);
  // Joining the two texts tests both at once: either the former employer's CNPJ or the transfer
  // date is enough to open the group, and the date is then asked for if missing.
  if (!EstaEmBranco(CampoTexto(f, "EANT_CNPJ") + CampoTexto(f, "DT_TRANSF"))) {
    TSucessaoVinc& s = vinc.SucessaoVinc;
    s.cnpjEmpregAnt = CampoTexto(f, "EANT_CNPJ");
    s.dtTransf = DataOuEntrada(ctx, f, "DT_TRANSF", "Vinculo.SucessaoVinc.dtTransf");
    s.MatricAnt = CampoTexto(f, "EANT_MAT");
    s.Observacao = CampoTexto(f, "EANT_OBS");
  }

  PreencheDependentes(ctx, f, e.Trabalhador);
  // Runs last, when the worker is filled, and adds its entries under this event's header.
  VerificacoesFinais(ctx.Validacoes, e.Trabalhador);
}
