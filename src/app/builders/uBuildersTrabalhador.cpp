// An employee's registration and contract changes from his row, the exclusion with the groups
// its excluded type carries, and the steps the worker builders share.

#include "app/builders/uBuildersTrabalhador.h"

#include "app/builders/eConversoreseSocial.h"
#include "app/builders/uBuilderS2200.h"
#include "app/builders/uContextoBuilder.h"
#include "app/common/eFuncoeseSocial.h"
#include "app/data/uDMeSocial.h"
#include "esocial/core/pcesRelogio.h"
#include "esocial/transmission/ZEVeeSocial.h"
#include "platform/DateTime.h"
#include "platform/FormatSettings.h"
#include "platform/Utf8.h"

#include <cctype>
#include <cmath>

using platform::DbfRecord;
using platform::DbfRowSet;

namespace {

using C = TConversor;

// The header line that the S-2190, S-2205 and S-2206 builders pass to IniciaERegistra; with a
// blank name only the label is left.
std::string DescricaoFuncionario(const DbfRecord& funcionario) {
  return "Funcionário:" + CampoTexto(funcionario, "NOME_FUN");
}

// --- S-2205: the worker's registration data

void PreencheDocumentos(TContextoBuilder& ctx, TDocumentos& d, const DbfRecord& f) {
  PreencheCtps(d, f);

  // A blank issuer raises an entry but does not stop the filling, so the operator gets the missing
  // issuer and the missing date in one pass.
  if (!CampoEmBranco(f, "CART_I_FUN")) {
    d.RG.NrRg = CampoTexto(f, "CART_I_FUN");
    d.RG.OrgaoEmissor = CampoTexto(f, "CI_EXP");
    if (platform::Trim(d.RG.OrgaoEmissor).empty())
      Entrada(ctx, "RG.OrgaoEmissor");
    // Separators alone ("  /  /    ") are no date either: the entry, never a date of 0.
    d.RG.DtExped = DataOuEntrada(ctx, f, "CI_DTEXP", "Trabalhador.Documentos.RG.DtExped");
  }
  if (!CampoEmBranco(f, "RNE_NO")) {
    d.RNE.NrRne = CampoTexto(f, "RNE_NO");
    d.RNE.OrgaoEmissor = CampoTexto(f, "RNE_EMIS");
    d.RNE.DtExped = DataOuEntrada(ctx, f, "RNE_DTEX", "Trabalhador.RNE.DtExped");
  }
  if (!CampoEmBranco(f, "OC_NO")) {
    d.OC.NrOc = CampoTexto(f, "OC_NO");
    d.OC.OrgaoEmissor = CampoTexto(f, "OC_EMIS");
    d.OC.DtExped = DataOuEntrada(ctx, f, "OC_DTEXP", "Trabalhador.OC.DtExped");
  }
  if (!CampoEmBranco(f, "CNH_NO")) {
    d.CNH.nrRegCnh = CampoTexto(f, "CNH_NO");
    d.CNH.DtExped = DataOuEntrada(ctx, f, "CNH_DTEXP", "Trabalhador.CNH.DtExped");
    // Coded columns take two steps: Converte turns the table's code into the layout's text, with
    // ctx.Validacoes at hand, and DoCodigo turns that text into the enum through the StrTo
    // function given. The licence category below goes the same way.
    d.CNH.ufCnh =
        DoCodigo(StrTotpuf, Converte(C::Busca_UF, CampoTexto(f, "CNH_UFEMIS"), ctx.Validacoes));
    d.CNH.DtValid = DataOuEntrada(ctx, f, "CNH_DTVAL", "Trabalhador.CNH.DtVal");
    d.CNH.dtPriHab = DataOuEntrada(ctx, f, "CNH_DTPHAB", "Trabalhador.Documentos.CNH.dtPriHab");
    d.CNH.categoriaCnh = DoCodigo(
        StrTotpCnh, Converte(C::Busca_Categoria_Cnh, CampoTexto(f, "CNH_CATEG"), ctx.Validacoes));
  }
}

// Town and state are required here: a blank column leaves the field at its default and raises an
// entry under the field's path. The street type goes through TipoLogradouro, so a blank one is
// sent as "R" and needs no entry.
void PreencheEndereco(TContextoBuilder& ctx, TBrasil& b, const DbfRecord& f) {
  b.TpLograd = TipoLogradouro(CampoTexto(f, "TP_LOGRAD"));
  PreencheLogradouro(b, f);
  if (CampoEmBranco(f, "COD_MUN"))
    Entrada(ctx, "Trabalhador.Endereco.Brasil.CodMunic");
  else
    b.CodMunic = CampoInteiro(f, "COD_MUN");
  if (CampoEmBranco(f, "ESTADO_FUN"))
    Entrada(ctx, "Trabalhador.Endereco.Brasil.UF");
  else
    b.UF = DoCodigo(StrTotpuf, Converte(C::Busca_UF, CampoTexto(f, "ESTADO_FUN"), ctx.Validacoes));
}

// Adds one item for each FODEPEND row of the employee's code, so an employee without dependants
// leaves the list empty. The birth date is the one column whose absence raises an entry here, and
// its label is the same for each dependant: two blank dates give two entries that read alike.
void PreencheDependentes(TContextoBuilder& ctx, TDependenteCollection& lista, const DbfRecord& f) {
  DbfRowSet dependentes = ctx.DM().adsq_FODEPEND(CampoTexto(f, "CODIGO_FUN"));
  for (const DbfRecord& d : dependentes.rows()) {
    TDependenteCollectionItem& dep = lista.Add();
    dep.tpDep = DoCodigo(StrTotpTpDep, Converte(C::BuscaTipoDependente,
                                                CampoCodigo(d, "TP_E_DEP", 2), ctx.Validacoes));
    dep.nmDep = CampoTexto(d, "NOME_DEP");
    dep.dtNascto = DataOuEntrada(ctx, d, "DTNASC_DEP", "Depedend.DtNacto");
    dep.cpfDep = CampoTexto(d, "DEP_CPF");
    dep.depIRRF = CampoSimNao(d, "DEP_IRRF");
    dep.depSF = CampoSimNao(d, "DEP_SF");
    dep.incTrab = CampoSimNao(d, "DEP_INCT");
  }
}

// Fills the whole worker group of the S-2205 from the employee row, in place, leaving documents,
// address, disability with contacts, and dependants to their own steps. Optional values are
// assigned only when the row has them, so the component's default stands otherwise.
void PreencheTrabalhadorS2205(TContextoBuilder& ctx, TTrabalhador& t, const DbfRecord& f) {
  t.NisTrab = CampoTexto(f, "NO_PIS_FUN");
  t.NmTrab = CampoTexto(f, "NOME_FUN");
  t.Sexo = CampoTexto(f, "SEXO_FUN") == "1" ? "M" : "F";
  t.RacaCor =
      platform::StrToInt(Converte(C::BuscaRacaCor, CampoTexto(f, "RACA_FUN"), ctx.Validacoes));
  t.EstCiv = platform::StrToInt(
      Converte(C::BuscaEstadoCivil, CampoTexto(f, "ESTCIV_FUN"), ctx.Validacoes));
  const std::string grau =
      Converte(C::BuscaGrauInstrucao, CampoTexto(f, "GRAU_I_FUN"), ctx.Validacoes);
  // An empty conversion result must not overwrite the default of GrauInstr.
  if (!grau.empty())
    t.GrauInstr = grau;
  t.IndPriEmpr = CampoOpcional(f, "ES_1OEMP") == "S" ? tpSimNao::tpSim : tpSimNao::tpNao;
  if (!EstaEmBranco(CampoOpcional(f, "NMSOC")))
    t.nmSoc = CampoOpcional(f, "NMSOC");

  TNascimento& n = t.Nascimento;
  // DataOuEntrada stores 0 here when the column is blank, always together with an entry, so a zero
  // birth date never passes unnoticed.
  n.dtNascto = DataOuEntrada(ctx, f, "DT_NAS_FUN", "Trabalhador.Nascimento.DtNascto");
  // Born abroad: no Brazilian town to give, as in the admission.
  if (CampoEmBranco(f, "COD_M_NAS")) {
    // The town is demanded only of someone born in Brazil; for any other country the blank column
    // is accepted and codMunic is not assigned.
    if (NoBrasil(CampoCodigo(f, "PAIS_NASC", 3)))
      Entrada(ctx, "Trabalhador.Nascimento.codMunic");
  } else {
    n.codMunic = CampoInteiro(f, "COD_M_NAS");
  }
  n.UF = CampoTexto(f, "UF_NAS");
  n.PaisNascto = CampoTexto(f, "PAIS_NASC");
  n.PaisNac = CampoTexto(f, "PAIS_NAC");
  n.NmMae = CampoTexto(f, "MAE_FUN");

  // These steps write into members of t by reference, so t must outlive the calls; they do not
  // depend on one another's results.
  PreencheDocumentos(ctx, t.Documentos, f);
  PreencheEndereco(ctx, t.Endereco.Brasil, f);

  PreencheDeficienciaEContato(t, f);

  PreencheDependentes(ctx, t.Dependente, f);
}

// --- S-2206: the contract

// NO_HOR_SEM, else the monthly hours over five (halves to the even number), at least 1.
int HorasSemanais(const DbfRecord& f) {
  // Blank and 0 both count as no weekly figure. A row with 44 weekly and 220 monthly passes 44 and
  // 0; a row with the weekly column blank and 220 monthly passes 0 and 220, which over five gives
  // 44.
  const int semana = CampoEmBranco(f, "NO_HOR_SEM") ? 0 : CampoInteiro(f, "NO_HOR_SEM");
  // The monthly count is read only when the weekly one gives none.
  const int mes = semana >= 1 || CampoEmBranco(f, "NO_HOR_FUN") ? 0 : CampoInteiro(f, "NO_HOR_FUN");
  // The leading :: is required: inside this unnamed namespace the plain name finds the
  // one-argument function above, which hides the two-argument one.
  return ::HorasSemanais(semana, mes);
}

// Fills the contract group of the S-2206 from the employee row and from the related rows in cad.
// Those may be absent, so each is tested before it is read. Missing data base and category raise
// entries; an absent job row only leaves CodCargo unassigned.
void PreencheContratoS2206(TContextoBuilder& ctx, TAltContratual& alt, const DbfRecord& f,
                           const TCadastrosFuncionario& cad) {
  // Only the day is kept; DateOf drops the time of day from the current eSocial time.
  alt.dtALteracao = platform::DateOf(AgoraeSocial());
  alt.dscAlt.clear();
  const std::string regTra = CampoTexto(f, "TP_REG_TRA");
  const std::string regPre = CampoTexto(f, "TP_REG_PRE");
  // "2" selects the statutory regime and any other code, blank included, gives CLT. The pension
  // regime below works alike, with "2" for RPPS, "3" for RPPE and RGPS for the rest.
  alt.Vinculo.TpRegTrab = regTra == "2" ? tpTpRegTrab::trEstatutario : tpTpRegTrab::trCLT;
  alt.Vinculo.TpRegPrev = regPre == "2"   ? tpTpRegPrev::rpRPPS
                          : regPre == "3" ? tpTpRegPrev::rpRPPE
                                          : tpTpRegPrev::rpRGPS;

  TInfoCeletista& clt = alt.infoRegimeTrab.InfoCeletista;
  clt.TpRegJor = RegimeDeJornada(ctx.Validacoes, f);
  clt.NatAtividade =
      CampoTexto(f, "NATATIVIDA") == "2" ? tpNatAtividade::navRural : tpNatAtividade::navUrbano;
  // The order of the test matters: the union row is dereferenced only after it is known to be
  // there. An absent row and a blank month lead to the same entry.
  if (!cad.Sindicato || CampoEmBranco(*cad.Sindicato, "MES_DTBASE"))
    Entrada(ctx, "InfoRegimeTrab.InfoCeletista.dtBase", " Data Base não informada");
  else
    clt.dtBase = CampoInteiro(*cad.Sindicato, "MES_DTBASE");
  // Kept in a local because it is used twice: as the union of the category and, further down, for
  // the worker's own membership. Without an entity row it is empty.
  const std::string cnpjEntidade =
      cad.Entidade ? SemSeparadores(CampoTexto(*cad.Entidade, "CGC_ENT")) : "";
  clt.cnpjSindCategProf = cnpjEntidade;

  TInfoContratoS2206& c = alt.infoContrato;
  if (cad.Funcao)
    c.CodCargo = CampoTexto(*cad.Funcao, "CD_ESOCIAL");
  c.Remuneracao.VrSalFx = CampoValor(f, "SAL_CONT");
  c.Remuneracao.UndSalFixo =
      DoCodigo(StrTotpUndSalFixo,
               Converte(C::BuscaTipoSalarioFixo, CampoCodigo(f, "TP_SAL_FUN", 1), ctx.Validacoes));
  if (!CampoEmBranco(f, "DSCSALVAR"))
    c.Remuneracao.DscSalVar = CampoTexto(f, "DSCSALVAR");
  if (CampoEmBranco(f, "CODCATEG"))
    Entrada(ctx, "Trabalhador.Vinculo.InfoContrato.CodCateg");
  else
    c.CodCateg = CampoInteiro(f, "CODCATEG");

  c.Duracao.TpContr =
      CampoTexto(f, "CONT_TP") == "2" ? tpTpContr::PrazoDeterminado : tpTpContr::PrazoIndeterminado;
  // The end date is taken only for a fixed-term contract. A column of nothing but blanks is
  // skipped without an entry, while one holding bare separators, "  /  /    ", survives Trim and
  // reaches DataOuEntrada, which raises the entry.
  if (c.Duracao.TpContr == tpTpContr::PrazoDeterminado &&
      !platform::Trim(CampoTexto(f, "CONT_DTTER")).empty())
    c.Duracao.dtTerm =
        DataOuEntrada(ctx, f, "CONT_DTTER", "Trabalhador.InfoContrato.Duracao.dtTerm");

  // The place of work is given as the employer itself, identified by ctx.IdEmpregador as a CNPJ.
  c.LocalTrabalho.LocalTrabGeral.TpInsc = tpTpInsc::tiCNPJ;
  c.LocalTrabalho.LocalTrabGeral.NrInsc = ctx.IdEmpregador;

  THorContratual& h = c.HorContratual;
  h.QtdHrsSem = HorasSemanais(f);
  h.TpJornada = TipoDeJornada(ctx.Validacoes, f);
  if (h.TpJornada == tpTpJornada::tjDemaisTiposJornada)
    h.DscTpJorn = CampoTexto(f, "DSCSALVAR");
  h.tmpParc = tpTmpParc::tpNaoeTempoParcial;
  // The employee's HORARIO code selects the timetable, and each row found becomes one item with
  // its weekday and the timetable's eSocial code. When no row is found the list stays empty and no
  // entry is raised here.
  const DbfRowSet dias = ctx.DM().adsq_Auxiliar_HORARIO(CampoTexto(f, "HORARIO"));
  for (const DbfRecord& dia : dias.rows()) {
    THorarioCollectionItem& item = h.horario.Add();
    item.Dia = DoCodigo(StrTotpTpDia,
                        Converte(C::BuscaHorarioDia, CampoTexto(dia, "DIA_ESC"), ctx.Validacoes));
    item.CodHorContrat = CampoTexto(dia, "CD_ESOCIAL");
  }

  // Membership needs both the "1" in SINDICAL and a CNPJ; without the second test a member whose
  // entity row is missing would get an item with an empty number.
  if (CampoTexto(f, "SINDICAL") == "1" && !EstaEmBranco(cnpjEntidade))
    c.FiliacaoSindical.Add().CnpjSindTrab = cnpjEntidade;
  if (!EstaEmBranco(CampoOpcional(f, "MENNR_PROC")))
    c.AlvaraJudicial.NrProcJud = CampoOpcional(f, "MENNR_PROC");
  if (!CampoEmBranco(f, "OBS_FUN"))
    c.observacoes.Add().observacao = CampoTexto(f, "OBS_FUN");
}

// --- S-3000

enum class TGrupoExclusao { Folha, FolhaSemNis, Producao, Preliminar, Trabalhador };

// Decides which groups GeraS3000 fills. Types not listed fall to Trabalhador, the group that asks
// for both CPF and NIS, so a new type that needs a pay period or no worker must get its own case
// here.
TGrupoExclusao GrupoExclusao(TTipoEvento tipo) {
  switch (tipo) {
  case TTipoEvento::teS1200:
    return TGrupoExclusao::Folha;
  case TTipoEvento::teS1210:
    return TGrupoExclusao::FolhaSemNis;
  case TTipoEvento::teS1250:
  case TTipoEvento::teS1260:
  case TTipoEvento::teS1270:
  case TTipoEvento::teS1280:
  case TTipoEvento::teS1300:
    return TGrupoExclusao::Producao;
  case TTipoEvento::teS2190:
    return TGrupoExclusao::Preliminar;
  default:
    return TGrupoExclusao::Trabalhador;
  }
}

} // namespace

// For example "12.345-678" gives "12345678". Other characters stay, so "(11) 4444-5555" becomes
// "(11)44445555".
std::string SemSeparadores(std::string_view texto) {
  std::string s;
  for (char ch : texto)
    if (ch != '.' && ch != ':' && ch != ',' && ch != '/' && ch != '-' && ch != ' ')
      s += ch;
  return s;
}

// " 45 " gives 45 and "12A" gives 0. The parse never fails outwardly, so a key with letters cannot
// be told from key 0 by the result.
int SequencialDaChave(const std::string& chave) {
  int n = 0;
  return platform::TryStrToInt(platform::Trim(chave), n) ? n : 0;
}

// Callers assign the result without testing it; on a blank column they store 0, and the entry
// under rotulo is the only sign that the date is missing.
platform::TDateTime DataOuEntrada(TContextoBuilder& ctx, const DbfRecord& r, std::string_view campo,
                                  std::string_view rotulo) {
  if (CampoEmBranco(r, campo)) {
    Entrada(ctx, rotulo);
    return 0;
  }
  return CampoData(r, campo);
}

// The comparison works on a trimmed upper-case copy, so " Rua " gives "R", but any other type is
// returned exactly as it came, with its own case and blanks.
std::string TipoLogradouro(const std::string& tipo) {
  std::string maiusculo = platform::Trim(tipo);
  // The cast to unsigned char is needed because toupper has undefined behaviour for negative
  // values, which accented bytes are where char is signed.
  for (char& ch : maiusculo)
    ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  return EstaEmBranco(tipo) || maiusculo == "RUA" ? "R" : tipo;
}

// Builders call this after registering their staging row, since its key becomes the sequence of
// the S-3000, and before adding their own event, so that no empty event stays in the component.
bool ConstroiExclusaoSeEscolhida(TContextoBuilder& ctx, const TEntradaBuilder& entrada,
                                 const std::string& registro) {
  if (!ctx.Exclusao())
    return false;
  // A copy, so the caller's entrada keeps its own key. The builder set in ctx.ConstroiExclusao
  // takes precedence; GeraS3000 serves when none is set.
  TEntradaBuilder exclusao = entrada;
  exclusao.Chave = registro;
  (ctx.ConstroiExclusao ? ctx.ConstroiExclusao : GeraS3000)(ctx, exclusao);
  return true;
}

// Callers can read the returned row without testing whether the worker was found; recno() tells
// them when they need to know, as PreencheIdeVinculo does.
DbfRecord IniciaEventoDaPessoa(TContextoBuilder& ctx, const TCadastroPessoa& cadastro,
                               const std::string& codigo, int tipoReg, const std::string& evento,
                               const std::string& rotulo) {
  std::optional<DbfRecord> achado =
      ctx.LocalizaRegistro(cadastro.tabela, "", cadastro.chave, codigo);
  // The blank row comes from the same table, so it has the columns that callers will read. The
  // name is then blank and the header is just rotulo.
  DbfRecord pessoa = achado ? *achado : ctx.DM().Tabela(cadastro.tabela).NewRecord();
  ctx.IniciaEvento(tipoReg, evento, rotulo + CampoTexto(pessoa, cadastro.nome));
  if (!achado)
    Entrada(ctx, cadastro.naoCadastrado, codigo);
  return pessoa;
}

void PreencheCtps(TDocumentos& d, const DbfRecord& f) {
  d.CTPS.NrCtps = CampoTexto(f, "CART_FUN");
  d.CTPS.SerieCtps = CampoTexto(f, "SERIE_FUN");
  d.CTPS.UfCtps = CampoTexto(f, "UF_CART_FU");
}

// Column names are built from the suffix: "AUT" reads END_AUT, NRO_AUT and so on, so the table of
// r must use that suffix in all five. The CEP loses its separators, and a blank complement is not
// assigned.
void PreencheLogradouro(TBrasil& b, const DbfRecord& r, const std::string& sufixo) {
  b.DscLograd = CampoTexto(r, "END_" + sufixo);
  b.NrLograd = CampoTexto(r, "NRO_" + sufixo);
  if (!CampoEmBranco(r, "COMPL_" + sufixo))
    b.Complemento = CampoTexto(r, "COMPL_" + sufixo);
  b.Bairro = CampoTexto(r, "BAIRRO_" + sufixo);
  b.Cep = SemSeparadores(CampoTexto(r, "CEP_" + sufixo));
}

void PreencheDeficiencias(TInfoDeficiencia& def, const DbfRecord& r, const char* fisica) {
  using D = TInfoDeficiencia;
  // Pairs each flag, as a pointer to member, with its column, so one loop fills them all. A new
  // flag needs only a new pair, but its column must exist in both the employee table and the table
  // of workers without bond.
  const std::pair<tpSimNao D::*, const char*> flags[] = {
      {&D::DefFisica, fisica},     {&D::DefVisual, "DEF_VIS"},       {&D::DefAuditiva, "DEF_AUD"},
      {&D::DefMental, "DEF_MENT"}, {&D::DefIntelectual, "DEF_INTE"}, {&D::ReabReadap, "DEF_REAB"}};
  for (const auto& [flag, coluna] : flags)
    def.*flag = CampoSimNao(r, coluna);
}

void PreencheDeficienciaEContato(TTrabalhador& t, const DbfRecord& f) {
  TInfoDeficiencia& def = t.InfoDeficiencia;
  PreencheDeficiencias(def, f, "DEF_MOT");
  def.infoCota = CampoSimNao(f, "DEF_COTA");
  if (!CampoEmBranco(f, "DEF_OBS"))
    def.Observacao = CampoTexto(f, "DEF_OBS");
  t.Aposentadoria.TrabAposent = CampoSimNao(f, "TRAAPOS");

  // Phones are stripped before the blank test, so a column holding only "-" counts as no phone and
  // leaves the contact unassigned.
  const std::string fone = SemSeparadores(CampoTexto(f, "FONE_FUN"));
  const std::string fone2 = SemSeparadores(CampoTexto(f, "FONE2_FUN"));
  if (!EstaEmBranco(fone))
    t.Contato.FonePrinc = fone;
  if (!EstaEmBranco(fone2))
    t.Contato.FoneAlternat = fone2;
  if (!CampoEmBranco(f, "EMAIL_FUN"))
    t.Contato.EmailPrinc = CampoTexto(f, "EMAIL_FUN");
  if (!CampoEmBranco(f, "EMAIL2_FUN"))
    t.Contato.EmailAlternat = CampoTexto(f, "EMAIL2_FUN");
}

void PreencheIdeVinculo(TContextoBuilder& ctx, TIdeVinculo& ide, const DbfRecord& funcionario) {
  ide.cpfTrab = CampoTexto(funcionario, "CPF_FUN");
  ide.nisTrab = CampoTexto(funcionario, "NO_PIS_FUN");
  ide.matricula = CampoTexto(funcionario, "CD_ESOCIAL");
  // The blank row of a worker not found has already raised its entry; stopping here avoids three
  // more for the same cause.
  if (funcionario.recno() == 0)
    return;
  // Holds pointers to the fields just filled, so the check must come after the assignments above.
  const std::pair<const char*, const std::string*> exigidos[] = {
      {"IdeVinculo.cpfTrab", &ide.cpfTrab},
      {"IdeVinculo.nisTrab", &ide.nisTrab},
      {"IdeVinculo.matricula", &ide.matricula}};
  for (const auto& [rotulo, valor] : exigidos)
    if (EstaEmBranco(*valor))
      Entrada(ctx, rotulo);
}

// Needs entrada.Registro to be set, as do the S-2205 and S-2206 builders, which follow the same
// order: register the staging row under CODIGO_FUN, hand over to the exclusion if chosen, then add
// the event and fill it in place. The same code becomes the event's sequence.
void GeraS2190(TContextoBuilder& ctx, const TEntradaBuilder& entrada) {
  const DbfRecord& f = *entrada.Registro;
  const std::string codigo = CampoTexto(f, "CODIGO_FUN");
  ctx.IniciaERegistra(78, "S-2190", DescricaoFuncionario(f), "Funcionário", codigo);
  if (ConstroiExclusaoSeEscolhida(ctx, entrada, codigo))
    return;

  TEvtAdmPrelim& e = ctx.Componente->Eventos().NaoPeriodicos().S2190.Add().EvtAdmPrelim();
  IdentificaEvento(ctx, e, codigo);
  if (CampoEmBranco(f, "CPF_FUN"))
    Entrada(ctx, "Trabalhador.Nascimento.cpfTrab");
  else
    e.InfoRegPrelim.cpfTrab = CampoTexto(f, "CPF_FUN");
  e.InfoRegPrelim.dtNascto = DataOuEntrada(ctx, f, "DT_NAS_FUN", "Trabalhador.Nascimento.DtNascto");
  e.InfoRegPrelim.dtAdm = DataOuEntrada(ctx, f, "DT_ADM_FUN", "Trabalhador.Nascimento.dtAdm");
}

// Sends the registration as the row now holds it, dated at the current eSocial time; nothing here
// compares it with what was sent before.
void GeraS2205(TContextoBuilder& ctx, const TEntradaBuilder& entrada) {
  const DbfRecord& f = *entrada.Registro;
  const std::string codigo = CampoTexto(f, "CODIGO_FUN");
  ctx.IniciaERegistra(58, "S-2205", DescricaoFuncionario(f), "Funcionário", codigo);
  if (ConstroiExclusaoSeEscolhida(ctx, entrada, codigo))
    return;

  TEvtAltCadastral& e = ctx.Componente->Eventos().NaoPeriodicos().S2205.Add().EvtAltCadastral();
  IdentificaEvento(ctx, e, codigo);
  e.dtAlteracao = AgoraeSocial();
  e.IdeTrabalhador.cpfTrab = CampoTexto(f, "CPF_FUN");
  PreencheTrabalhadorS2205(ctx, e.Trabalhador, f);
}

void GeraS2206(TContextoBuilder& ctx, const TEntradaBuilder& entrada) {
  const DbfRecord& f = *entrada.Registro;
  const std::string codigo = CampoTexto(f, "CODIGO_FUN");
  ctx.IniciaERegistra(59, "S-2206", DescricaoFuncionario(f), "Funcionário", codigo);
  // Runs before the exclusion test, so the related rows are looked up under "Exclusão" too; cad is
  // used only when the contract is filled.
  const TCadastrosFuncionario cad = ctx.ChecaCadastrosFuncionario(f);
  if (ConstroiExclusaoSeEscolhida(ctx, entrada, codigo))
    return;

  TEvtAltContratual& e = ctx.Componente->Eventos().NaoPeriodicos().S2206.Add().EvtAltContratual();
  IdentificaEvento(ctx, e, codigo);
  PreencheIdeVinculo(ctx, e.IdeVinculo, f);
  PreencheContratoS2206(ctx, e.AltContratual, f, cad);
}

// Works out the type to exclude first, because that type decides, through GrupoExclusao, which of
// pay period, sequence, CPF and NIS are filled and which are demanded. A missing value raises an
// entry and the event is still built.
void GeraS3000(TContextoBuilder& ctx, const TEntradaBuilder& entrada) {
  const std::string escolhido = platform::Trim(ctx.cbEvento);
  if (escolhido.empty())
    Entrada(ctx, "Evento 3000 não foi Informado Tipo de Evento");
  ctx.rdgGrupo = 1;
  TEvtExclusao& e = ctx.Componente->Eventos().NaoPeriodicos().S3000.Add().EvtExclusao();
  ctx.PreencheIdeEvento(e.IdeEvento);
  ctx.PreencheIdeEmpregador(e.IdeEmpregador);

  TInfoExclusao& info = e.InfoExclusao;
  // No type chosen: the entry above blocks the send; the converter names nothing then.
  const std::string tipo = escolhido.empty()
                               ? "S-1200"
                               : Converte(C::BuscaTipoEventoExclusao, escolhido, ctx.Validacoes);
  info.tpEvento = DoCodigo(StrToTTipoEvento, tipo);
  info.nrRecEvt = ctx.edRetificador;

  // The sequence of the record excluded: the staging key its builder registered.
  std::string chave = entrada.Chave;
  if (chave.empty() && entrada.Registro && entrada.Registro->layout().FieldIndex("CODIGO_FUN"))
    chave = CampoTexto(*entrada.Registro, "CODIGO_FUN");
  const std::string cpf = platform::Trim(ctx.edCPF);
  const std::string nis = platform::Trim(ctx.edNIS);

  // The first switch fills the period shared by three groups; the second fills the worker. perApur
  // must be set before indApuracao, which is derived from it. PeriodoExcluido wins over the
  // window's month when it is given.
  switch (GrupoExclusao(info.tpEvento)) {
  case TGrupoExclusao::Folha:
  case TGrupoExclusao::FolhaSemNis:
  case TGrupoExclusao::Producao:
    info.IdeFolhaPagto.perApur =
        PeriodoDoMes(ctx.PeriodoExcluido.empty() ? ctx.MesFolha : ctx.PeriodoExcluido);
    // A 13th-salary statement is excluded under its year.
    info.IdeFolhaPagto.indApuracao = PeriodoAnual(info.IdeFolhaPagto.perApur).empty()
                                         ? tpIndApuracao::iapuMensal
                                         : tpIndApuracao::ipaAnual;
    break;
  default:
    break;
  }
  switch (GrupoExclusao(info.tpEvento)) {
  case TGrupoExclusao::Folha:
    e.Sequencial = SequencialDaChave(chave);
    info.IdeTrabalhador.cpfTrab = cpf;
    info.IdeTrabalhador.nisTrab = nis;
    if (nis.empty())
      Entrada(ctx, "Evento 3000 NrINsc");
    break;
  case TGrupoExclusao::FolhaSemNis:
    e.Sequencial = SequencialDaChave(chave);
    info.IdeTrabalhador.cpfTrab = cpf;
    break;
  // These events belong to no single worker, so the period alone goes in, and the sequence is not
  // assigned.
  case TGrupoExclusao::Producao:
    break;
  case TGrupoExclusao::Preliminar:
    e.Sequencial = SequencialDaChave(chave);
    info.IdeTrabalhador.cpfTrab = cpf;
    if (cpf.empty())
      Entrada(ctx, "Evento 3000 CPF");
    break;
  case TGrupoExclusao::Trabalhador:
    e.Sequencial = SequencialDaChave(chave);
    info.IdeTrabalhador.cpfTrab = cpf;
    info.IdeTrabalhador.nisTrab = nis;
    if (nis.empty())
      Entrada(ctx, "Evento 3000 NrINsc");
    if (cpf.empty())
      Entrada(ctx, "Evento 3000 CPF");
    break;
  }
}
