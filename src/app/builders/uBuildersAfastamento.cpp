// The leave of an employee and of a worker without bond share one start and one body; the
// intermittent call and the reinstatement share the start of an employee's own record.

#include "app/builders/uBuildersAfastamento.h"

#include "app/builders/eConversoreseSocial.h"
#include "app/builders/uBuildersTrabalhador.h"
#include "app/builders/uContextoBuilder.h"
#include "app/common/eFuncoeseSocial.h"
#include "app/data/uDMeSocial.h"
#include "esocial/transmission/ZEVeeSocial.h"
#include "platform/FormatSettings.h"
#include "platform/Utf8.h"

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

using platform::DbfRecord;

namespace {

using C = TConversor;

// True for ve02_04_02 alone; every other configured version counts as the other layout. Two rules
// hang on it: whether an attestation may go without its issuer, and whether an intermittent call
// owes its payment date.
bool Versao02(TContextoBuilder& ctx) {
  return ctx.Componente->Configuracoes().Geral().VersaoDF() == TVersaoeSocial::ve02_04_02;
}

// --- S-2230

// The health professional a leave names; none when it names none, an entry when it names one
// that is not there. ES_PROFS is keyed by NO_REG, as the batch finds it; an installation whose
// table has no NO_REG keeps the code in COD_PROFS.
std::optional<DbfRecord> ProfissionalDoAfastamento(TContextoBuilder& ctx, const DbfRecord& afa) {
  // The layout is asked first, so the value is read only from a table that has the column.
  if (!afa.layout().FieldIndex("COD_PROFS") || CampoEmBranco(afa, "COD_PROFS"))
    return std::nullopt;
  const std::string codigo = platform::Trim(CampoTexto(afa, "COD_PROFS"));
  int n = 0;
  // A code that reads as zero, "0" or "000", names nobody and makes no entry. Text that is no
  // number falls through to the lookup as it stands.
  if (platform::TryStrToInt(codigo, n) && n == 0)
    return std::nullopt;
  // The key is chosen from the table's own layout on each call, so both kinds of installation work
  // with the same search below.
  const char* chave =
      ctx.DM().Tabela("ES_PROFS").layout().FieldIndex("NO_REG") ? "NO_REG" : "COD_PROFS";
  std::optional<DbfRecord> p = ctx.LocalizaRegistro("ES_PROFS", "", chave, codigo);
  // The entry carries the code that was not found. The result is still empty, so the caller then
  // treats the leave like one that names nobody.
  if (!p)
    Entrada(ctx, "Profissional de Saúde não Cadastrado", codigo);
  return p;
}

// The leave's day count for its attestations; the table of leaves of workers without bond
// need not keep one, and a count not kept is 0, as a blank one is.
int DiasDoAfastamento(const DbfRecord& afa) {
  if (!afa.layout().FieldIndex("DIAS_AFA") || CampoEmBranco(afa, "DIAS_AFA"))
    return 0;
  return CampoInteiro(afa, "DIAS_AFA");
}

// One attestation of the leave: its CID, the leave's own day count, and the professional who
// issued it when the leave names one.
void IncluiAtestadoS2230(TiniAfastamento& ini, const std::string& cid, int dias,
                         const std::optional<DbfRecord>& profissional) {
  // Tested before Add, so that a blank CID leaves no empty item in the list. IncluiAtestados
  // already filters blanks; the guard holds for any other caller.
  if (EstaEmBranco(cid))
    return;
  TinfoAtestadoItem& at = ini.infoAtestado().Add();
  at.codCID = cid;
  at.qtDiasAfast = dias;
  // Without a professional the attestation keeps its CID and days, and the issuer group is not
  // touched.
  if (!profissional)
    return;
  TEmitente& em = at.Emitente();
  em.nmEmit = CampoTexto(*profissional, "NOME");
  const std::string ide = CampoTexto(*profissional, "OC_IDE");
  // Only "2" and "3" select another council; "1", a blank and any unknown code all go as CRM.
  em.ideOC = ide == "2" ? tpIdeOC::idCRO : ide == "3" ? tpIdeOC::idRMS : tpIdeOC::idCRM;
  em.nrOc = CampoTexto(*profissional, "OC_NR");
  em.ufOC = CampoTexto(*profissional, "OC_UF");
}

// Gathers the filled CIDs first, then resolves issuer and days once for all of them. With CODCID01
// and CODCID03 filled and DIAS_AFA at 5, two attestations go out, each with 5 days: the count is
// repeated, not divided.
void IncluiAtestados(TContextoBuilder& ctx, TiniAfastamento& ini, const DbfRecord& afa) {
  std::vector<std::string> cids;
  for (int i = 1; i <= 9; ++i) {
    char campo[24];
    // Builds CODCID01 to CODCID09. A table may have fewer of these columns, and gaps between
    // filled ones are allowed, so the loop skips what is missing instead of stopping there.
    std::snprintf(campo, sizeof campo, "CODCID%02d", i);
    if (afa.layout().FieldIndex(campo) && !EstaEmBranco(CampoTexto(afa, campo)))
      cids.push_back(CampoTexto(afa, campo));
  }
  // Without a CID there is no attestation, so neither its issuer nor its days are needed.
  if (cids.empty())
    return;
  // Looked up outside the loop, so a code that is not found makes one entry and not one for each
  // CID.
  const std::optional<DbfRecord> profissional = ProfissionalDoAfastamento(ctx, afa);
  const int dias = DiasDoAfastamento(afa);
  for (const std::string& cid : cids) {
    // The earlier layout takes no attestation without its issuer.
    if (!profissional && !Versao02(ctx)) {
      // Each CID left out gets its own entry, and the loop goes on to the next. Three CIDs without
      // an issuer make three entries here.
      Entrada(ctx, "infoAtestado.emitente",
              "Profissional de Saúde não informado (CID " + cid + ")");
      continue;
    }
    IncluiAtestadoS2230(ini, cid, dias, profissional);
  }
}

// Only a traffic accident's kind; any other code states none.
tpTpAcidTransito AcidenteTransito(const DbfRecord& afa, const std::string& motivo) {
  // TPACIDTRA has a second use: in a cession PreencheAfastamento reads it as who bears the cost.
  // This test on the reason keeps such a code from being sent as a kind of accident.
  if (motivo != "01" && motivo != "03")
    return tpTpAcidTransito::tpatNao;
  const std::string tp = CampoTexto(afa, "TPACIDTRA");
  return tp == "1"   ? tpTpAcidTransito::tpatAtropelamento
         : tp == "2" ? tpTpAcidTransito::tpatColisao
         : tp == "3" ? tpTpAcidTransito::tpatOutros
                     : tpTpAcidTransito::tpatNao;
}

// Body shared by the two leaves; `tsv` marks the worker without bond.
void PreencheAfastamento(TContextoBuilder& ctx, TinfoAfastamento& info, const DbfRecord& afa,
                         bool tsv) {
  TiniAfastamento& ini = info.iniAfastamento;
  // These branches decide the start date alone; reason, remark and attestations below are filled
  // in every case.
  if (ctx.SoFimDoAfastamento) {
    // The start has its receipt: this event is the end alone.
  } else if (tsv) {
    // The worker without bond always owes the start date, and it is not compared with the start of
    // the non-periodic events.
    ini.DtIniAfast = DataOuEntrada(ctx, afa, "DTINI_AFA", "iniAfastamento.dtIniAfast");
  } else if (!CampoEmBranco(afa, "DTINI_AFA")) {
    // A leave begun before the non-periodic events reports only its end.
    const platform::TDateTime inicio = CampoData(afa, "DTINI_AFA");
    // The comparison includes the first day: a leave begun on the day the non-periodic events
    // start sends its date, one begun the day before leaves DtIniAfast unset.
    if (inicio >= ctx.dDataInicio_eSocial_NaoPeriodicos)
      ini.DtIniAfast = inicio;
  }
  // Kept in a variable because it serves twice: converted for the layout here, and as plain text
  // to decide whether an accident kind applies.
  const std::string motivo = CampoCodigo(afa, "CODMOTAFA", 2);
  ini.codMotAfast = DoCodigo(StrTotpMotivosAfastamento,
                             Converte(C::Busca_MotivoAfastamento, motivo, ctx.Validacoes));
  const std::string mesmo = CampoTexto(afa, "INFOMTV");
  if (tsv) {
    // The two defaults are opposite. Here only "S" means yes and a blank quietly means no; for an
    // employee only "N" means no, and a blank makes an entry.
    ini.infoMesmoMtv = mesmo == "S" ? tpSimNao::tpSim : tpSimNao::tpNao;
  } else {
    if (EstaEmBranco(mesmo))
      Entrada(ctx, "infoAfastamento.InfoMtv", "INformar se s,n Afastamento com o mesmo motivo");
    ini.infoMesmoMtv = mesmo == "N" ? tpSimNao::tpNao : tpSimNao::tpSim;
  }
  ini.tpAcidTransito = AcidenteTransito(afa, motivo);
  ini.Observacao = CampoTexto(afa, "OBS_AFA");
  // A leave still open has no end date, and its end group stays as it was.
  if (!CampoEmBranco(afa, "DTFIM_AFA"))
    info.fimAfastamento.dtTermAfast = CampoData(afa, "DTFIM_AFA");

  // Cession exists for employees only, and a filled CNPJCESS is what marks it. TPACIDTRA then
  // tells who bears the cost: "1" the assignor, "2" the assignee, "3" both; any other code goes
  // into the entry.
  if (!tsv && !CampoEmBranco(afa, "CNPJCESS")) {
    ini.infoCessao.cnpjCess = CampoTexto(afa, "CNPJCESS");
    const std::string onus = CampoTexto(afa, "TPACIDTRA");
    if (onus == "1")
      ini.infoCessao.infOnus = tpInfOnus::ocCedente;
    else if (onus == "2")
      ini.infoCessao.infOnus = tpInfOnus::ocCessionario;
    else if (onus == "3")
      ini.infoCessao.infOnus = tpInfOnus::ocCedenteCessionario;
    else
      Entrada(ctx, "infoAfastamento.infoCessao.infOnus", onus);
  }
  IncluiAtestados(ctx, ini, afa);
}

// --- S-2260

void PreencheLocalIntermitente(TContextoBuilder& ctx, TlocalTrab& local, const DbfRecord& c) {
  local.indLocal = CampoTexto(c, "LOC_IND");
  // Only place "1" carries an address; for any other value the address group is left untouched and
  // its columns are not checked.
  if (local.indLocal != "1")
    return;
  TBrasil& end = local.localTrabInterm;
  const std::string tipo = CampoTexto(c, "LOC_TPLOG");
  // "RUA" and a blank both become "R"; any other kind of street goes as the row has it.
  end.TpLograd = tipo == "RUA" || tipo.empty() ? "R" : tipo;
  end.DscLograd = CampoTexto(c, "LOC_DSC");
  end.NrLograd = CampoTexto(c, "LOC_NRLOG");
  end.Complemento = CampoTexto(c, "LOC_COMPL");
  end.Bairro = CampoTexto(c, "LOC_BAIRRO");
  end.Cep = SemSeparadores(CampoTexto(c, "LOC_CEP"));
  if (CampoEmBranco(c, "LOC_CODMUN"))
    Entrada(ctx, "localTrabInterm.codMunic");
  else
    end.CodMunic = CampoInteiro(c, "LOC_CODMUN");
  end.UF = DoCodigo(StrTotpuf, Converte(C::Busca_UF, CampoTexto(c, "LOC_UF"), ctx.Validacoes));
}

// --- S-2300

bool ComDadosComplementares(const std::string& categoria) {
  // The comparison is by exact text, so the category must come as three characters. 721 and 722
  // have to stay in this list, or the FGTS choice in PreencheComplementares is never reached.
  for (const char* c : {"201", "202", "305", "721", "722", "723", "771"})
    if (categoria == c)
      return true;
  return false;
}

// An entry does not stop the filling: pay kind, pay value and function are each checked and the
// rest is still set, so one pass reports all that is missing.
void PreencheComplementares(TContextoBuilder& ctx, pcesS2300::TinfoComplementares& c,
                            const DbfRecord& a, const std::string& categoria) {
  if (platform::Trim(CampoTexto(a, "TP_SAL_AUT")).empty())
    Entrada(ctx, "Trabalhador.Remuneracao.UndSalFixo");
  if (platform::Trim(CampoTexto(a, "VR_SAL_AUT")).empty())
    Entrada(ctx, "Trabalhador.Remuneracao.VrSalFx");
  // The row holds the payroll's own function code; what is sent is the CD_ESOCIAL that the FUNCAO
  // table keeps for it.
  const std::string funcao = CampoTexto(a, "CODFUN_AUT");
  if (std::optional<DbfRecord> f = ctx.LocalizaRegistro("FUNCAO", "ARQ_FUN", "COD_FUNC", funcao))
    c.cargoFuncao.codCargo = CampoTexto(*f, "CD_ESOCIAL");
  else
    Entrada(ctx, "Função ", funcao);
  c.Remuneracao.VrSalFx = CampoValor(a, "VR_SAL_AUT");
  c.Remuneracao.UndSalFixo =
      DoCodigo(StrTotpUndSalFixo,
               Converte(C::BuscaTipoSalarioFixo, CampoCodigo(a, "TP_SAL_AUT", 1), ctx.Validacoes));
  // The description goes only with pay by task or pay kind not applicable; for other kinds
  // DSCSALVAR is ignored even when filled.
  if (c.Remuneracao.UndSalFixo == tpUndSalFixo::sfPorTarefa ||
      c.Remuneracao.UndSalFixo == tpUndSalFixo::sfNaoaplicavel)
    c.Remuneracao.DscSalVar = CampoTexto(a, "DSCSALVAR");
  // Only these two categories state an FGTS option; the others in the list leave it unset.
  if (categoria == "721")
    c.Fgts.OpcFGTS = tpOpcFGTS::ofOptante;
  else if (categoria == "722")
    c.Fgts.OpcFGTS = tpOpcFGTS::ofNaoOptante;
}

// Optional columns are copied only when filled, so a blank is not sent as a number 0 or an empty
// name. CPF, birth date and state make their entries here; most other gaps are reported later by
// ChecagensFinaisTSV.
void PreencheTrabalhadorTSV(TContextoBuilder& ctx, TTrabalhador& t, const DbfRecord& a) {
  t.CpfTrab = CampoTexto(a, "CPF_AUT");
  if (EstaEmBranco(t.CpfTrab))
    Entrada(ctx, "Trabalhador.CpfTrab");
  t.NisTrab = CampoTexto(a, "INSC_AUT");
  t.NmTrab = CampoTexto(a, "NOME_AUT");
  // Anything but "F" goes as "M", a blank included; the blank itself is reported by
  // ChecagensFinaisTSV.
  t.Sexo = CampoTexto(a, "SEXO") == "F" ? "F" : "M";
  if (!CampoEmBranco(a, "RACACOR"))
    t.RacaCor = CampoInteiro(a, "RACACOR");
  const std::string grau =
      Converte(C::BuscaGrauInstrucao, CampoTexto(a, "GRAUINSTR"), ctx.Validacoes);
  // An empty conversion result must not overwrite the field.
  if (!grau.empty())
    t.GrauInstr = grau;
  if (!CampoEmBranco(a, "ESTCIV"))
    t.EstCiv = CampoInteiro(a, "ESTCIV");

  TNascimento& n = t.Nascimento;
  n.dtNascto = DataOuEntrada(ctx, a, "DATA_NAS", "Trabalhador.Nascimento.DtNascto");
  if (!CampoEmBranco(a, "NAS_CODMU"))
    n.codMunic = CampoInteiro(a, "NAS_CODMU");
  n.UF = CampoTexto(a, "NAS_UF");
  n.PaisNascto = CampoTexto(a, "NAS_PAIS");
  n.PaisNac = CampoTexto(a, "NAS_P_NAC");
  if (!CampoEmBranco(a, "MAE_AUT"))
    n.NmMae = CampoTexto(a, "MAE_AUT");
  if (!CampoEmBranco(a, "PAI_AUT"))
    n.NmPai = CampoTexto(a, "PAI_AUT");

  PreencheDeficiencias(t.InfoDeficiencia, a, "DEF_FIS");

  TBrasil& b = t.Endereco.Brasil;
  b.TpLograd = TipoLogradouro(CampoTexto(a, "END_TP"));
  PreencheLogradouro(b, a, "AUT");
  if (!CampoEmBranco(a, "END_CODM"))
    b.CodMunic = CampoInteiro(a, "END_CODM");
  // Checked before the conversion, so a blank state gets an entry naming the field and does not
  // reach Converte.
  if (CampoEmBranco(a, "ESTADO_AUT"))
    Entrada(ctx, "Trabalhador.Endereco.Brasil.UF");
  else
    b.UF = DoCodigo(StrTotpuf, Converte(C::Busca_UF, CampoTexto(a, "ESTADO_AUT"), ctx.Validacoes));

  t.Aposentadoria.TrabAposent = CampoSimNao(a, "TRABAPOS");
  if (!CampoEmBranco(a, "FONE_AUT"))
    t.Contato.FonePrinc = SemSeparadores(CampoTexto(a, "FONE_AUT"));
}

// Must run after PreencheTrabalhadorTSV: the house number is read from the filled worker, the
// other values from the row. Entries come in table order, and a blank NAS_CODMU makes two of them,
// since two labels test it.
void ChecagensFinaisTSV(TContextoBuilder& ctx, const TTrabalhador& t, const DbfRecord& a) {
  const auto vazio = [](const std::string& s) { return platform::Trim(s).empty(); };
  const struct {
    const char* rotulo;
    bool falta;
  } checagens[] = {
      {"Trabalhador.Nascimento.SEXO", vazio(CampoTexto(a, "SEXO"))},
      {"Trabalhador.Nascimento.RaçaCor", vazio(CampoTexto(a, "RACACOR"))},
      {"Trabalhador.Nascimento.GrauInstrução", vazio(CampoTexto(a, "GRAUINSTR"))},
      {"Trabalhador.Nascimento.EstadoCivil", vazio(CampoTexto(a, "ESTCIV"))},
      {"Trabalhador.Nascimento.codMunic", vazio(CampoTexto(a, "NAS_CODMU"))},
      {"Trabalhador.Nascimento.UF", vazio(CampoTexto(a, "NAS_UF"))},
      {"Trabalhador.Nascimento.PaisNascto", vazio(CampoTexto(a, "NAS_PAIS"))},
      {"Trabalhador.Nascimento.PaisNacionalidade", vazio(CampoTexto(a, "NAS_P_NAC"))},
      {"Trabalhador.Nascimento.CodMunicipio", vazio(CampoTexto(a, "NAS_CODMU"))},
      {"Trabalhador.Endereco.CodMunicipio", vazio(CampoTexto(a, "END_CODM"))},
      {"Trabalhador.Endereco.Brasil.Nr", vazio(t.Endereco.Brasil.NrLograd)},
  };
  for (const auto& c : checagens)
    if (c.falta)
      Entrada(ctx, c.rotulo);
}

// Who a leave belongs to: an employee or a worker without bond, each in its own table.
struct TDonoAfastamento {
  // Where IniciaEventoDaPessoa looks the person up.
  TCadastroPessoa cadastro;
  // Differs between the two owners although both send S-2230.
  int tipoReg;
  const char* rotulo;
  // Name under which RegistraEnvio stages the leave; it tells an employee's leave from one of a
  // worker without bond.
  const char* envio;
};

constexpr TDonoAfastamento kFuncionario{kCadastroFuncionario, 64, "Funcionário:", "Afastamento"};
constexpr TDonoAfastamento kTSV{
    {"FOCADAUT", "CODCAD_AUT", "NOME_AUT", "TSV  não Cadastrado"}, 72, "TSV:", "TSV Afastamento"};

// The start both leave events share: the person located by the leave's code (an entry when
// absent, and a blank row, so nothing of another worker is sent), the header, the progress line
// and the staging row. No event when the S-3000 was built instead.
struct TInicioAfastamento {
  DbfRecord pessoa;
  // Null means the exclusion was built and the caller must stop. Otherwise it points at the event
  // held by the component's list, which this struct does not own.
  TEvtAfastTemp* evento = nullptr;
};

// Two codes are at work: CODFUN_AFA finds the person, while CODIGO_AFA identifies the leave in the
// staging row, the exclusion and the event. Two leaves of one person thus stay distinct.
TInicioAfastamento IniciaAfastamento(TContextoBuilder& ctx, const TEntradaBuilder& entrada,
                                     const TDonoAfastamento& dono) {
  const DbfRecord& afa = *entrada.Registro;
  const std::string codigo = CampoTexto(afa, "CODFUN_AFA");
  const std::string registro = CampoTexto(afa, "CODIGO_AFA");
  TInicioAfastamento inicio{
      IniciaEventoDaPessoa(ctx, dono.cadastro, codigo, dono.tipoReg, "S-2230", dono.rotulo)};
  ctx.MostraAguarde();
  ctx.RegistraEnvio(dono.envio, registro);
  // Decided before Add, so an exclusion leaves no empty S-2230 in the batch.
  if (ConstroiExclusaoSeEscolhida(ctx, entrada, registro))
    return inicio;

  TEvtAfastTemp& e = ctx.Componente->Eventos().NaoPeriodicos().S2230.Add().EvtAfastTemp();
  IdentificaEvento(ctx, e, registro);
  inicio.evento = &e;
  return inicio;
}

} // namespace

// The employee's identification comes from PreencheIdeVinculo; `false` selects the employee's
// rules for start date, same reason and cession.
void GeraS2230(TContextoBuilder& ctx, const TEntradaBuilder& entrada) {
  const auto [f, e] = IniciaAfastamento(ctx, entrada, kFuncionario);
  if (!e)
    return;
  PreencheIdeVinculo(ctx, e->IdeVinculo, f);
  PreencheAfastamento(ctx, e->infoAfastamento, *entrada.Registro, false);
}

// Identification is set by hand from FOCADAUT, because a worker without bond is known by CPF, NIS
// and category and not through an employee row.
void GeraS2230TSV(TContextoBuilder& ctx, const TEntradaBuilder& entrada) {
  const auto [a, e] = IniciaAfastamento(ctx, entrada, kTSV);
  if (!e)
    return;
  e->IdeVinculo.cpfTrab = CampoTexto(a, "CPF_AUT");
  e->IdeVinculo.nisTrab = CampoTexto(a, "INSC_AUT");
  if (CampoEmBranco(a, "CODCATEG"))
    Entrada(ctx, "IdeVinculo.codCateg");
  else
    e->IdeVinculo.codCateg = CampoInteiro(a, "CODCATEG");
  PreencheAfastamento(ctx, e->infoAfastamento, *entrada.Registro, true);
}

// One notice row yields either the notice or its cancellation, never both. The employee's code
// serves as lookup key, staging key and event key alike.
void GeraS2250(TContextoBuilder& ctx, const TEntradaBuilder& entrada) {
  const DbfRecord& aviso = *entrada.Registro;
  const std::string codigo = CampoTexto(aviso, "CODIGO_FUN");
  const DbfRecord f =
      IniciaEventoDaPessoa(ctx, kCadastroFuncionario, codigo, 62, "S-2250", "Funcionário:");
  ctx.MostraAguarde();
  ctx.RegistraEnvio("Aviso Prévio", codigo);
  if (ConstroiExclusaoSeEscolhida(ctx, entrada, codigo))
    return;

  TEvtAvPrevio& e = ctx.Componente->Eventos().NaoPeriodicos().S2250.Add().EvtAvPrevio();
  IdentificaEvento(ctx, e, codigo);
  PreencheIdeVinculo(ctx, e.IdeVinculo, f);
  // The cancellation date decides: once it is filled, the notice's own dates and kind are no
  // longer read.
  if (CampoEmBranco(aviso, "DTCANCAV")) {
    TDetAvPrevio& det = e.InfoAvPrevio.DetAvPrevio;
    det.dtAvPrv = DataOuEntrada(ctx, aviso, "DTAVPRV", "InfoAvPrevio.DetAvPrevio.dtAvPrv");
    det.dtPrevDeslig =
        DataOuEntrada(ctx, aviso, "DTPREVDES", "InfoAvPrevio.DetAvPrevio.dtPrevDeslig");
    det.tpAvPrevio =
        DoCodigo(StrTotpTpAvPrevio, Converte(C::Busca_TipoDesligamento,
                                             CampoCodigo(aviso, "TPAVPREV", 1), ctx.Validacoes));
    det.observacao = CampoTexto(aviso, "OBS");
  } else {
    TCancAvPrevio& canc = e.InfoAvPrevio.CancAvPrevio;
    canc.dtCancAvPrv = CampoData(aviso, "DTCANCAV");
    canc.mtvCancAvPrevio = DoCodigo(StrTotpMtvCancAvPrevio,
                                    Converte(C::Busca_Cancela_TipoDesligamento,
                                             CampoCodigo(aviso, "MTVCANC", 1), ctx.Validacoes));
    canc.observacao = CampoTexto(aviso, "OBS_CANC");
  }
}

namespace {

// The start every event of an employee's own record shares: the employee located by the
// record's code (an entry when absent, and a blank row), the header, the progress line and the
// staging row. `excluido` tells that the S-3000 was built instead of the event.
DbfRecord IniciaDoFuncionario(TContextoBuilder& ctx, const TEntradaBuilder& entrada, int tipoReg,
                              const std::string& evento, const std::string& registro,
                              bool& excluido) {
  // The employee's code only locates the person; staging and exclusion use `registro`, the key of
  // the record itself. `evento` also serves as staging name and, with a colon, as label:
  // "S-2260:".
  const std::string codigo = CampoTexto(*entrada.Registro, "CODIGO_FUN");
  const DbfRecord f =
      IniciaEventoDaPessoa(ctx, kCadastroFuncionario, codigo, tipoReg, evento, evento + ":");
  ctx.MostraAguarde();
  ctx.RegistraEnvio(evento, registro);
  ctx.rdgGrupo = 1;
  // Handed back through a parameter because the return value is the employee row. The caller has
  // to test it before adding its event.
  excluido = ConstroiExclusaoSeEscolhida(ctx, entrada, registro);
  return f;
}

} // namespace

void GeraS2260(TContextoBuilder& ctx, const TEntradaBuilder& entrada) {
  const DbfRecord& chamada = *entrada.Registro;
  const std::string registro = CampoTexto(chamada, "NO_REG");
  bool excluido = false;
  const DbfRecord f = IniciaDoFuncionario(ctx, entrada, 67, "S-2260", registro, excluido);
  if (excluido)
    return;

  TEvtConvInterm& e = ctx.Componente->Eventos().NaoPeriodicos().S2260.Add().EvtConvInterm();
  IdentificaEvento(ctx, e, registro);
  PreencheIdeVinculo(ctx, e.IdeVinculo, f);
  TInfoConvInterm& info = e.InfoConvInterm;
  // Each call is a call of its own: a worker's second call is not the first one again.
  info.codConv = platform::Trim(registro);
  info.dtInicio = DataOuEntrada(ctx, chamada, "DTINICIO", "InfoConvInterm.dtInicio");
  info.dtFim = DataOuEntrada(ctx, chamada, "DTFIM", "InfoConvInterm.dtFim");
  // The column is optional; without it the date keeps its initial value, which the next test
  // judges.
  if (chamada.layout().FieldIndex("DTPREVPGTO"))
    info.dtPrevPgto = CampoData(chamada, "DTPREVPGTO");
  // A payment date of 0 counts as not given, and only layout 02 demands one.
  if (Versao02(ctx) && info.dtPrevPgto == 0)
    Entrada(ctx, "InfoConvInterm.dtPrevPgto");
  const std::string escala = CampoTexto(chamada, "COD_ESC");
  // The schedule is sent by its CD_ESOCIAL, not by the payroll's COD_ESC; an unknown schedule
  // makes an entry with its code.
  if (std::optional<DbfRecord> esc = ctx.LocalizaRegistro("FOTABESC", "", "COD_ESC", escala))
    info.jornada.codHorContrat = CampoTexto(*esc, "CD_ESOCIAL");
  else
    Entrada(ctx, "Escala ", escala);
  info.jornada.dscJornada = CampoTexto(chamada, "DSC_JOR");
  PreencheLocalIntermitente(ctx, info.localTrab, chamada);
}

void GeraS2298(TContextoBuilder& ctx, const TEntradaBuilder& entrada) {
  const DbfRecord& reint = *entrada.Registro;
  const std::string registro = CampoTexto(reint, "NO_REG");
  bool excluido = false;
  const DbfRecord f = IniciaDoFuncionario(ctx, entrada, 68, "S-2298", registro, excluido);
  if (excluido)
    return;

  TEvtReintegr& e = ctx.Componente->Eventos().NaoPeriodicos().S2298.Add().EvtReintegr();
  IdentificaEvento(ctx, e, registro);
  PreencheIdeVinculo(ctx, e.IdeVinculo, f);
  TInfoReintegr& info = e.InfoReintegr;
  info.tpReint =
      DoCodigo(StrTotpTpReint, Converte(C::BuscaTipoReintegracao, CampoCodigo(reint, "TPREINT", 1),
                                        ctx.Validacoes));
  if (!CampoEmBranco(reint, "NRPROCJUD"))
    info.nrProcJud = CampoTexto(reint, "NRPROCJUD");
  // The product keeps the two dates crosswise to their names.
  info.dtEfeito = DataOuEntrada(ctx, reint, "DTEFTRET", "InfoReintegr.dtEfeito");
  // With DTEFEITO on the 1st and DTEFTRET on the 5th, dtEfetRetorno gets the 1st and dtEfeito the
  // 5th. An entry for a blank date names the field sent, not the column.
  info.dtEfetRetorno = DataOuEntrada(ctx, reint, "DTEFEITO", "InfoReintegr.dtEfetRetorno");
  info.indPagtoJuizo = CampoSimNao(reint, "INDPGTOJUI");
}

// The record is the worker's own row, so nobody has to be looked up, and CODCAD_AUT is both the
// person's code and the event's key.
void GeraS2300(TContextoBuilder& ctx, const TEntradaBuilder& entrada) {
  const DbfRecord& a = *entrada.Registro;
  const std::string registro = CampoTexto(a, "CODCAD_AUT");
  ctx.IniciaERegistra(61, "S-2300", "Autônomos:" + CampoTexto(a, "NOME_AUT"), "Autonomo", registro);
  ctx.rdgGrupo = 1;
  if (ConstroiExclusaoSeEscolhida(ctx, entrada, registro))
    return;

  TEvtTSVInicio& e = ctx.Componente->Eventos().NaoPeriodicos().S2300.Add().EvtTSVInicio();
  IdentificaEvento(ctx, e, registro);
  PreencheTrabalhadorTSV(ctx, e.Trabalhador, a);

  pcesS2300::TinfoTSVInicio& info = e.infoTSVInicio;
  const std::string categoria = CampoCodigo(a, "CODCATEG", 3);
  // Without an admission date the worker goes as an initial registration and dtInicio stays unset,
  // next to the entry.
  if (CampoEmBranco(a, "DATA_ADM")) {
    Entrada(ctx, "Data de Admissão não informada");
    info.cadIni = tpSimNao::tpSim;
  } else {
    info.dtInicio = CampoData(a, "DATA_ADM");
    // An admission on the first day of the non-periodic events is already a new one (tpNao); the
    // day before makes it an initial registration (tpSim).
    info.cadIni =
        info.dtInicio >= ctx.dDataInicio_eSocial_NaoPeriodicos ? tpSimNao::tpNao : tpSimNao::tpSim;
  }
  if (EstaEmBranco(categoria)) {
    Entrada(ctx, "infoTSVInicio.codCateg");
  } else {
    info.codCateg = CampoInteiro(a, "CODCATEG");
    // One or the other is filled: category 721 gets pay, function and FGTS option, while one
    // outside the list, such as 701, gets only the urban nature of activity.
    if (ComDadosComplementares(categoria))
      PreencheComplementares(ctx, info.infoComplementares, a, categoria);
    else
      info.natAtividade = tpNatAtividade::navUrbano;
  }
  ChecagensFinaisTSV(ctx, e.Trabalhador, a);
}
