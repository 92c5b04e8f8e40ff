// The periodic events sent from their own records share one start and header; the period's
// control events read the payroll month and the closing boxes.

#include "app/builders/uBuildersPeriodicos.h"

#include "app/builders/eConversoreseSocial.h"
#include "app/builders/uBuildersTrabalhador.h"
#include "app/builders/uContextoBuilder.h"
#include "app/common/eFuncoeseSocial.h"
#include "app/data/uDMeSocial.h"
#include "esocial/transmission/ZEVeeSocial.h"
#include "platform/FormatSettings.h"
#include "platform/Utf8.h"

#include <climits>
#include <optional>

using platform::DbfRecord;

namespace {

// Trimmed on both uses it serves, values sent and values compared, so a column holding only spaces
// comes out empty and is caught by the blank tests further down.
std::string Texto(const DbfRecord& r, std::string_view campo) {
  return platform::Trim(CampoTexto(r, campo));
}

// For columns that act as keys or flags and are compared as text, such as NO_REG or INDAPUR. No
// width is asked for here, whereas TipoInscricao asks for one digit.
std::string Codigo(const DbfRecord& r, std::string_view campo) {
  return CampoCodigo(r, campo);
}

// Amounts go through the money type first and become the double of the event's fields only at the
// end.
double Valor(const DbfRecord& r, std::string_view campo) {
  return Reais(CampoDinheiro(r, campo));
}

// A key of a grouping query: a number as its integer, a text trimmed.
std::string TextoDaChave(const platform::DbfValue& v) {
  // A null key takes the text path as well, so asInteger is never asked of it. A numeric 2 and a
  // text "2" both come out as "2", which is what the indicator tables compare.
  if (v.kind() == platform::DbfValue::Kind::Text || v.isNull())
    return platform::Trim(v.asText());
  return std::to_string(v.asInteger());
}

// TPINSC of an establishment or lotação row (`tabela`) as its own event reads it.
tpTpInsc TipoInscricao(TContextoBuilder& ctx, const DbfRecord& r, const std::string& tabela) {
  // The table name is only joined to the field's name for the validation entry; the column read is
  // TPINSC in both tables. CNPJ is the default handed over for a code that is not 1 to 4.
  return CodigoOuPadrao(ctx.Validacoes, tabela + ".TPINSC", CampoCodigo(r, "TPINSC", 1), "1 2 3 4",
                        tpTpInsc::tiCNPJ);
}

// The period of a record: as stored, annual when INDAPUR is 2.
void Periodo(TIdeEvento3& ide, const DbfRecord& registro) {
  // The period is not checked against the flag: any INDAPUR other than "2", blank included, makes
  // the event monthly, whatever the text of PERAPUR looks like.
  ide.perApur = Texto(registro, "PERAPUR");
  ide.IndApuracao =
      Codigo(registro, "INDAPUR") == "2" ? tpIndApuracao::ipaAnual : tpIndApuracao::iapuMensal;
}

// The common start of a record's event: header, progress line and staging row; false when
// "Exclusão" built the exclusion instead.
bool Inicia(TContextoBuilder& ctx, const TEntradaBuilder& entrada, int tipoReg,
            const std::string& evento, const std::string& descricao, const std::string& rotulo) {
  // The record is dereferenced without a test, so callers must have checked `Registro` before. The
  // staging row is registered under NO_REG ahead of the exclusion test, so an exclusion gets its
  // row too.
  ctx.IniciaERegistra(tipoReg, evento, descricao, rotulo, Codigo(*entrada.Registro, "NO_REG"));
  if (!ctx.Exclusao())
    return true;
  // The hook may be unset. False is returned either way, so the caller stops before adding the
  // ordinary event.
  if (ctx.ConstroiExclusao)
    ctx.ConstroiExclusao(ctx, entrada);
  return false;
}

// Works for any event type with Sequencial, IdeEvento and IdeEmpregador. PreencheIdeEvento gets an
// empty period and Periodo runs after it, so the record's own period and annual flag are the ones
// that stay; swapping the two could lose them.
template <class T> void Cabecalho(TContextoBuilder& ctx, T& evento, const DbfRecord& registro) {
  evento.Sequencial = static_cast<int>(registro.GetInteger("NO_REG"));
  ctx.PreencheIdeEvento(evento.IdeEvento, "");
  Periodo(evento.IdeEvento, registro);
  ctx.PreencheIdeEmpregador(evento.IdeEmpregador);
}

// The establishment of the record: its COD_S1005 is the NO_REG of the ES_1005 row.
std::optional<DbfRecord> Estabelecimento(TContextoBuilder& ctx, const DbfRecord& registro) {
  // The code is kept in a variable because a failed search names it in the validation entry.
  const std::string codigo = Codigo(registro, "COD_S1005");
  const auto& linhas = ctx.DM().LinhasPorChave("ES_1005", "", "NO_REG", codigo);
  if (linhas.empty()) {
    // A missing establishment does not stop the event: the entry is recorded and the caller,
    // getting nothing, leaves out the fields that depend on it.
    ctx.Validacoes.AdicionaValidacao("Estabelecimento ", "", codigo + " não encontrado");
    return std::nullopt;
  }
  // Handed back as a copy of the first row, so the caller does not depend on how long the list
  // behind `linhas` lives.
  return linhas.front();
}

// Shared by S-1250 and S-1260, whose note queries use the same NF_ columns. It fills the item the
// caller has just added to its list and returns that same item.
TNfsItem& NotaFiscal(TContextoBuilder& ctx, TNfsItem& nf, const DbfRecord& r) {
  nf.serie = Texto(r, "NF_SERIE");
  nf.nrDocto = Texto(r, "NF_NRDOC");
  nf.dtEmisNF = CampoData(r, "NF_DTEMIS");
  // Zero is how a missing date shows here. The note stays in the event, and the entry names its
  // number, which is why nrDocto has to be filled before this test.
  if (nf.dtEmisNF == 0)
    ctx.Validacoes.AdicionaValidacao("dtEmisNF ", "", " não informado Nota:" + nf.nrDocto);
  nf.vlrBruto = Valor(r, "NF_VRBRUTO");
  nf.vrCPDescPR = Valor(r, "NF_VRCPDPR");
  nf.vrRatDescPR = Valor(r, "NF_RATDPR");
  nf.vrSenarDesc = Valor(r, "NF_VRSEND");
  return nf;
}

// The person in charge comes from the company's DADOS row, not from any record, which lets S-1295
// and S-1299 share it. Only the telephone loses its separators.
void RespInf(TContextoBuilder& ctx, TIdeRespInf& resp) {
  const DbfRecord dados = ctx.DM().DADOS();
  resp.nmResp = Texto(dados, "RESP_BU");
  resp.cpfResp = Texto(dados, "CPF_BU");
  resp.telefone = SemSeparadores(Texto(dados, "FONE_BU"));
  resp.email = Texto(dados, "EMAIL_BU");
}

// The suspension code of a process: only digits, as many as the layout allows and the event
// holds. Anything else is an entry naming where it was read, never a silent zero.
int CodigoSuspensao(TContextoBuilder& ctx, const DbfRecord& r, const std::string& tabela) {
  // Zero is returned in every refused case, so a caller cannot tell the reason from the result;
  // the validation entry carries it. `origem` is built first because all three entries name the
  // table and the process number.
  const std::string codigo = Codigo(r, "PJD_CODSUS");
  const std::string origem = tabela + ".PJD_CODSUS do processo " + Texto(r, "PJD_NR");
  if (EstaEmBranco(codigo)) {
    ctx.Validacoes.AdicionaValidacao("codSusp ", "", origem + " não informado");
    return 0;
  }
  // Digits are tested before the conversion because std::stoll would read "12A" as 12 and throw on
  // "A12". The limit of 14 digits also keeps the value well inside a long long, so the conversion
  // cannot overflow.
  const bool digitos = codigo.find_first_not_of("0123456789") == std::string::npos;
  if (!digitos || codigo.size() > 14) {
    ctx.Validacoes.AdicionaValidacao("codSusp ", "", origem + " inválido: " + codigo);
    return 0;
  }
  const long long valor = std::stoll(codigo);
  // The event holds an int, so a code can satisfy the layout and still not fit. With a 32-bit int,
  // 2147483647 passes, while 2147483648, only ten digits long, is refused instead of being changed
  // by the cast.
  if (valor > INT_MAX) {
    ctx.Validacoes.AdicionaValidacao("codSusp ", "",
                                     origem + " acima do suportado pelo programa: " + codigo);
    return 0;
  }
  return static_cast<int>(valor);
}

// A field as its text reads: a number without its trailing zeros ("1.00" reads "1").
std::string ComoTexto(const DbfRecord& r, std::string_view campo) {
  // The value's own kind decides, not the column's name: text and null are trimmed as text, and
  // anything else is formatted as a number.
  const platform::DbfValue v = r.Get(campo);
  if (v.isNull() || v.kind() == platform::DbfValue::Kind::Text)
    return platform::Trim(v.asText());
  return platform::FloatToStr(v.asNumber());
}

// Pairs a code as stored in the payroll tables with the integer of the enumerator it becomes.
// Since `valor` is cast straight to the enum, an entry must change together with the order of that
// enum.
struct TIndicador {
  const char* codigo;
  int valor;
};

// The array's size is deduced, so a table can grow without other changes. A code that is not
// listed gives no value, and the caller then records an entry instead of sending a guessed one.
template <class T, std::size_t N>
std::optional<T> Indicador(const TIndicador (&tabela)[N], const std::string& codigo) {
  for (const TIndicador& i : tabela)
    if (codigo == i.codigo)
      return static_cast<T>(i.valor);
  return std::nullopt;
}

// Here the enumerator is the stored code less one: "3" becomes 2.
constexpr TIndicador kAquisicoes[] = {{"1", 0}, {"2", 1}, {"3", 2}};
// The integers are not consecutive: "8" gives 3 and "9" gives 4, and no code gives 2. They cannot
// be worked out from an entry's position in the table.
constexpr TIndicador kComercializacoes[] = {{"2", 0}, {"3", 1}, {"8", 3}, {"9", 4}};

// A year in "Mês da Folha" is the 13th salary's period: the control events close, reopen and
// totalise it as the annual period.
tpIndApuracao ApuracaoDoPeriodo(const std::string& periodo) {
  // PeriodoAnual answers with an empty text when the period is not a lone year, so empty means
  // monthly. Callers pass the perApur already filled by PeriodoDoMes, which must therefore be set
  // first.
  return PeriodoAnual(periodo).empty() ? tpIndApuracao::iapuMensal : tpIndApuracao::ipaAnual;
}

} // namespace

// Built in three nested levels: the record's producers grouped by kind of acquisition, the
// producers of each kind, and the notes of each producer. Each level is a query of its own, keyed
// by what the level above returned.
void GeraS1250(TContextoBuilder& ctx, const TEntradaBuilder& entrada) {
  // Without a record nothing happens at all: no staging row and no event.
  if (!entrada.Registro)
    return;
  const DbfRecord& registro = *entrada.Registro;
  // Tested before Add(), because an item added for an exclusion would stay in the batch as an
  // empty S-1250.
  if (!Inicia(ctx, entrada, 76, "S-1250", "Aquisição de Produção Rural", "Aquis. Prod.Rural"))
    return;
  TEvtAqProd& evento = ctx.Componente->Eventos().Periodicos().S1250.Add().EvtAqProd();
  Cabecalho(ctx, evento, registro);
  pcesS1250::TIdeEstabAdquir& adquirente = evento.InfoAquisProd.IdeEstabAdquir;
  if (const auto estab = Estabelecimento(ctx, registro)) {
    adquirente.tpInscAdq = TipoInscricao(ctx, *estab, "ES_1005");
    adquirente.nrInscAdq = Texto(*estab, "NRINSC");
  }

  const std::string noReg = Codigo(registro, "NO_REG");
  for (const platform::DbfGroup& grupo : ctx.DM().adsq_s1250Adq(noReg)) {
    // The same text serves twice: to find the enumerator and, further down, to filter the
    // producers of this group. It must stay the stored code and not the converted value.
    const std::string indicador = TextoDaChave(grupo.keys.at(0));
    pcesS1250::TTpAquisItem& aquis = adquirente.TpAquis.Add();
    if (const auto v = Indicador<tpIdAquis>(kAquisicoes, indicador))
      aquis.indAquis = *v;
    else
      ctx.Validacoes.AdicionaValidacao("S1250P IndAqui", "", " não implementado no Varnelo");
    // The total is the sum made by the grouping query; it is not added up again from the producers
    // listed below.
    aquis.vlrTotAquis = grupo.sums.at(0);

    const platform::DbfRowSet produtores = ctx.DM().adsq_s1250P(noReg, indicador);
    for (const DbfRecord& p : produtores.rows()) {
      pcesS1250::TIdeProdutorItem& prod = aquis.IdeProdutor.Add();
      // Only "1" is read as CNPJ. Any other content, blank included, is sent as CPF.
      prod.tpInscProd = Texto(p, "PRO_TPINS") == "1" ? tpTpInsc::tiCNPJ : tpTpInsc::tiCPF;
      prod.nrInscProd = Texto(p, "PRO_NRINS");
      prod.vlrBruto = Valor(p, "PRO_VRBRUT");
      prod.vrCPDescPR = Valor(p, "PRO_VRCPD");
      prod.vrRatDescPR = Valor(p, "PRO_VRRATD");
      prod.vrSenarDesc = Valor(p, "PRO_VRSEND");
      // The notes hang on the producer row's own NO_REG, not on `noReg`, which is the number of
      // the whole record.
      const platform::DbfRowSet notas = ctx.DM().adsq_s1250N(Codigo(p, "NO_REG"));
      for (const DbfRecord& n : notas.rows())
        NotaFiscal(ctx, prod.Nfs.Add(), n);
      // A producer row carries at most one process, in its PJD_ columns. A blank number means
      // there is none, and the group is not created. Skipping the rest is harmless only while the
      // process stays the last step of the loop.
      if (EstaEmBranco(Texto(p, "PJD_NR")))
        continue;
      TInfoProcJudItem& proc = prod.InfoProcJud.Add();
      proc.nrProcJud = Texto(p, "PJD_NR");
      proc.codSusp = CodigoSuspensao(ctx, p, "ES_1250P");
      proc.vrCPNRet = Valor(p, "PJD_VRCPNR");
      proc.vrRatNRet = Valor(p, "PJD_VRRATR");
      proc.vrSenarNRet = Valor(p, "PJD_VRSENR");
    }
  }
}

// Follows the same grouping as S-1250, with sales by kind, then acquirers, then notes, but the
// establishment found also replaces the employer's identification in the header.
void GeraS1260(TContextoBuilder& ctx, const TEntradaBuilder& entrada) {
  if (!entrada.Registro)
    return;
  const DbfRecord& registro = *entrada.Registro;
  if (!Inicia(ctx, entrada, 77, "S-1260", "Comercialização Produção Rural Física",
              "Com. Prod.Rural Física"))
    return;
  TEvtComProd& evento = ctx.Componente->Eventos().Periodicos().S1260.Add().EvtComProd();
  Cabecalho(ctx, evento, registro);
  // The rural establishment is the employer of this event.
  if (const auto estab = Estabelecimento(ctx, registro)) {
    // These overwrite what Cabecalho has just put there, so they must come after it. When the
    // establishment is not found, the identification given by PreencheIdeEmpregador remains.
    evento.IdeEmpregador.TpInsc = TipoInscricao(ctx, *estab, "ES_1005");
    evento.IdeEmpregador.NrInsc = Texto(*estab, "NRINSC");
    evento.InfoComProd.IdeEstabel.nrInscEstabRural = Texto(*estab, "NRINSC");
  }

  const std::string noReg = Codigo(registro, "NO_REG");
  for (const platform::DbfGroup& grupo : ctx.DM().adsq_s1260IndCom(noReg)) {
    const std::string indicador = TextoDaChave(grupo.keys.at(0));
    pcesS1260::TTpComercItem& venda = evento.InfoComProd.IdeEstabel.TpComerc.Add();
    if (const auto v = Indicador<tpIndComerc>(kComercializacoes, indicador))
      venda.indComerc = *v;
    else
      ctx.Validacoes.AdicionaValidacao("S1260A IndCom", "", " não implementado no Varnelo");
    venda.vrTotCom = grupo.sums.at(0);

    const platform::DbfRowSet adquirentes = ctx.DM().adsq_s1260A(noReg, indicador);
    for (const DbfRecord& a : adquirentes.rows()) {
      pcesS1260::TIdeAdquirItem& adq = venda.IdeAdquir.Add();
      adq.tpInsc = Texto(a, "ADQ_TPINS") == "1" ? tpTpInsc::tiCNPJ : tpTpInsc::tiCPF;
      adq.nrInsc = Texto(a, "ADQ_NRINS");
      adq.vrComerc = Valor(a, "ADQ_VRCOM");
      // No column of the acquirer row feeds this amount; it is sent as zero.
      adq.vrRetPR = 0;
      const platform::DbfRowSet notas = ctx.DM().adsq_s1260N(Codigo(a, "NO_REG"));
      for (const DbfRecord& n : notas.rows())
        NotaFiscal(ctx, adq.nfs().Add(), n);
      if (EstaEmBranco(Texto(a, "PJD_NR")))
        continue;
      // The process is added to the sale and not to the acquirer, unlike S-1250, where it sits
      // under the producer. Two acquirers with a process each give two items in this one list.
      TInfoProcJudItem& proc = venda.InfoProcJud.Add();
      // Anything other than "1" is taken as judicial, blank included.
      proc.tpProc = Codigo(a, "PJD_TP") == "1" ? tpTpProc::tpAdministrativo : tpTpProc::tpJudicial;
      proc.nrProcJud = Texto(a, "PJD_NR");
      proc.codSusp = CodigoSuspensao(ctx, a, "ES_1260A");
      proc.vrCPSusp = Valor(a, "PJD_VRCPS");
      proc.vrRatSusp = Valor(a, "PJD_VRRATS");
      proc.vrSenarSusp = Valor(a, "PJD_VRSENA");
    }
  }
}

// One record gives one event with a single remuneration item: the lotação supplies its
// identification and the record supplies the amounts.
void GeraS1270(TContextoBuilder& ctx, const TEntradaBuilder& entrada) {
  if (!entrada.Registro)
    return;
  const DbfRecord& registro = *entrada.Registro;
  if (!Inicia(ctx, entrada, 73, "S-1270", "S-1270:" + Texto(registro, "PERAPUR"), "S-1270"))
    return;
  TEvtContratAvNP& evento = ctx.Componente->Eventos().Periodicos().S1270.Add().EvtContratAvNP();
  Cabecalho(ctx, evento, registro);

  pcesS1270::TRemunAvNPItem& remun = evento.remunAvNp.Add();
  // COD_S1020 is the NO_REG of the lotação's ES_1020 row; the code the lotação was registered
  // with is sent, so that the event refers to it.
  const std::string lotacao = Codigo(registro, "COD_S1020");
  const auto& linhas = ctx.DM().LinhasPorChave("ES_1020", "", "NO_REG", lotacao);
  if (!linhas.empty()) {
    const DbfRecord& linha = linhas.front();
    remun.tpInsc = TipoInscricao(ctx, linha, "ES_1020");
    remun.nrInsc = Texto(linha, "NRINSC");
    // The registered code wins. With CD_ESOCIAL "A10" on row 7 the event carries "A10"; with
    // CD_ESOCIAL blank it carries "7".
    remun.codLotacao = Texto(linha, "CD_ESOCIAL");
    if (remun.codLotacao.empty())
      remun.codLotacao = lotacao;
  } else {
    // The event is still built, with the record's own COD_S1020 as the code and without a
    // registration type or number.
    ctx.Validacoes.AdicionaValidacao("Lotação ", "", lotacao + " não encontrada");
    remun.codLotacao = lotacao;
  }
  remun.vrBcCp00 = Valor(registro, "VRBCCP_00");
  remun.vrBcCp15 = Valor(registro, "VRBCCP_15");
  remun.vrBcCp20 = Valor(registro, "VRBCCP_20");
  remun.vrBcCp25 = Valor(registro, "VRBCCP_25");
  remun.vrBcCp13 = Valor(registro, "VRBCCP_13");
  remun.vrBcFgts = Valor(registro, "VRBCFGTS");
  remun.vrDescCP = Valor(registro, "VRDESCCP");
}

void GeraS1280(TContextoBuilder& ctx, const TEntradaBuilder& entrada) {
  if (!entrada.Registro)
    return;
  const DbfRecord& registro = *entrada.Registro;
  if (!Inicia(ctx, entrada, 74, "S-1280", "S-1280:" + Texto(registro, "PERAPUR"), "S-1280"))
    return;
  TEvtInfoComplPer& evento = ctx.Componente->Eventos().Periodicos().S1280.Add().EvtInfoComplPer();
  Cabecalho(ctx, evento, registro);

  const std::string substituicao = ComoTexto(registro, "PERCREDCON");
  pcesS1280::TInfoSubstPatr& subst = evento.InfoSubstPatr();
  // A value other than 1 or 2 leaves the indicator as the event created it, and no entry is
  // recorded.
  if (substituicao == "1")
    subst.indSubstPatr = tpIndSubstPatrOpPort::spIntegralmenteSubstituida;
  else if (substituicao == "2")
    subst.indSubstPatr = tpIndSubstPatrOpPort::spParcialmenteSubstituida;
  subst.percRedContrib = registro.GetNumber("PERCREDCON");
  // Factors, not money, so they are read as plain numbers and do not go through Valor.
  evento.InfoAtivConcom().fatorMes = registro.GetNumber("FATORMES");
  evento.InfoAtivConcom().fator13 = registro.GetNumber("FATOR13");
}

void GeraS1300(TContextoBuilder& ctx, const TEntradaBuilder& entrada) {
  if (!entrada.Registro)
    return;
  const DbfRecord& registro = *entrada.Registro;
  if (!Inicia(ctx, entrada, 75, "S-1300", "S-1300:" + Texto(registro, "PERAPUR"), "S-1300"))
    return;
  TEvtContrSindPatr& evento = ctx.Componente->Eventos().Periodicos().S1300.Add().EvtContrSindPatr();
  Cabecalho(ctx, evento, registro);
  // An annual period is the year alone, so a PERAPUR of "2023-12" is cut to "2023". It depends on
  // Cabecalho having filled both the period and the annual flag.
  if (evento.IdeEvento.IndApuracao == tpIndApuracao::ipaAnual)
    evento.IdeEvento.perApur = platform::Utf8Copy(evento.IdeEvento.perApur, 0, 4);

  pcesS1300::TContribSindItem& contrib = evento.ContribSind.Add();
  // The union of the record, never whichever one the table stands on.
  const std::string entidade = Codigo(registro, "COD_ENT");
  // Searched by the record's code in the union table. If no row answers, the contribution is still
  // sent with its type and amount, and cnpjSindic stays unfilled.
  const auto& uniao = ctx.DM().LinhasPorChave("FOENTIDA", "ARQ_ENT", "CODIGO_ENT", entidade);
  if (uniao.empty())
    ctx.Validacoes.AdicionaValidacao("Entidade ", "", entidade + " não encontrada");
  else
    contrib.cnpjSindic = SemSeparadores(Texto(uniao.front(), "CGC_ENT"));
  contrib.tpContribSind =
      CodigoOuPadrao(ctx.Validacoes, "ES_1300.TPCONTRIB", CampoCodigo(registro, "TPCONTRIB", 1),
                     "1 2 3 4", tpTpContribSind::csContribSindical);
  contrib.vlrContribSind = Valor(registro, "VRCONTRIB");
}

void GeraS1295(TContextoBuilder& ctx, const TEntradaBuilder&) {
  // Type 0 and an empty key: there is no record behind this event for the staging row to point to.
  ctx.IniciaERegistra(0, "S-1295", "xxx:", "Contigência S-1295", "");
  TEvtTotConting& evento = ctx.Componente->Eventos().Periodicos().S1295.Add().evtTotConting();
  ctx.PreencheIdeEvento(evento.IdeEvento, PeriodoDoMes(ctx.MesFolha));
  // Set after PreencheIdeEvento, so that whatever it put in these fields is replaced: this event
  // always goes out as an original, with no receipt number.
  evento.IdeEvento.indRetif = tpIndRetificacao::ireOriginal;
  evento.IdeEvento.NrRecibo.clear();
  evento.IdeEvento.IndApuracao = ApuracaoDoPeriodo(evento.IdeEvento.perApur);
  ctx.PreencheIdeEmpregador(evento.IdeEmpregador);
  RespInf(ctx, evento.IdeRespInf);
}

void GeraS1298(TContextoBuilder& ctx, const TEntradaBuilder&) {
  ctx.rdgGrupo = 2; // the periodic events' batch
  ctx.IniciaERegistra(0, "S-1298", "Reabertura:", "Reabertura Periódicos", "");
  TEvtReabreEvPer& evento = ctx.Componente->Eventos().Periodicos().S1298.Add().EvtReabreEvPer();
  // This header is filled field by field and not through PreencheIdeEvento, so a change made there
  // does not reach the reopening event.
  evento.IdeEvento.TpAmb = ctx.TpAmb;
  evento.IdeEvento.ProcEmi = TpProcEmi::peAplicEmpregador;
  evento.IdeEvento.VerProc = "1.0";
  evento.IdeEvento.perApur = PeriodoDoMes(ctx.MesFolha);
  evento.IdeEvento.IndApuracao = ApuracaoDoPeriodo(evento.IdeEvento.perApur);
  ctx.PreencheIdeEmpregador(evento.IdeEmpregador);
}

void GeraS1299(TContextoBuilder& ctx, const TEntradaBuilder&) {
  ctx.rdgGrupo = 2; // the periodic events' batch
  ctx.IniciaERegistra(0, "S-1299", "Fechamento:", "Fechamento S-1299", "");
  TEvtFechaEvPer& evento = ctx.Componente->Eventos().Periodicos().S1299.Add().EvtFechaEvPer();
  ctx.PreencheIdeEvento(evento.IdeEvento, PeriodoDoMes(ctx.MesFolha));
  evento.IdeEvento.indRetif = tpIndRetificacao::ireOriginal;
  evento.IdeEvento.NrRecibo.clear();
  // Reads the perApur that PreencheIdeEvento filled above, so it cannot be moved ahead of that
  // call.
  evento.IdeEvento.IndApuracao = ApuracaoDoPeriodo(evento.IdeEvento.perApur);
  ctx.PreencheIdeEmpregador(evento.IdeEmpregador);
  RespInf(ctx, evento.IdeRespInf);
  pcesS1299::TInfoFech& fech = evento.InfoFech;
  auto sn = [](bool marcado) { return marcado ? tpSimNao::tpSim : tpSimNao::tpNao; };
  // Each box is answered explicitly, yes or no. The boxes come from the context as they stand;
  // nothing here compares them with the events actually sent.
  fech.evtRemun = sn(ctx.cb_Renum);
  fech.evtPgtos = sn(ctx.cb_Pgto);
  fech.evtAqProd = sn(ctx.cb_AqProd);
  fech.evtComProd = sn(ctx.cb_ComProd);
  fech.evtContratAvNP = sn(ctx.cb_ContratAvNP);
  fech.evtInfoComplPer = sn(ctx.cb_Deso_Simples);
  // The month without movement is given only when its box is ticked; a text left in the field with
  // the box clear is ignored.
  if (ctx.cb_Sem_Movim)
    fech.compSemMovto = ctx.edt_Mes_sem_Movimento;
}
