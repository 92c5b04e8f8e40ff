// The worker's month as the payroll events send it: the worker located for the rows, the
// statements with their rubrics and health plans (S-1200), and the payments (S-1210).

#include "app/builders/uBuildersFolha.h"

#include "app/builders/eConversoreseSocial.h"
#include "app/builders/uContextoBuilder.h"
#include "app/common/eFuncoeseSocial.h"
#include "app/data/uDMeSocial.h"
#include "esocial/transmission/ZEVeeSocial.h"
#include "platform/FormatSettings.h"
#include "platform/Utf8.h"

#include <algorithm>
#include <cstdio>
#include <new>
#include <optional>
#include <stdexcept>
#include <vector>

using platform::DbfRecord;

namespace {

constexpr int kSemVinculo = 80000; // added to a worker without bond's code in the identifier

// The eSocial value of a code that a converter has already recognised.
template <class T> T Valor(T (*conversao)(bool&, std::string_view), const std::string& codigo) {
  // The converter's own success flag is dropped here, so a caller must pass a code that Converte
  // has already settled; an unrecognised code would go unnoticed.
  bool ok = false;
  return conversao(ok, codigo);
}

// The rubric table's identifier, "0001" without a CNPJ, as SufixoEstabelecimento gives it, from
// the company row the month's reads keep.
std::string SufixoDoMes(TContextoBuilder& ctx) {
  // Reads the four characters that follow the first eight of the CGC, counting from zero:
  // "12345678000195" gives "0001". This holds only for a CGC kept as bare digits, since
  // punctuation would shift the positions.
  const std::string cgc = ctx.DM().DADOSLido().GetText("CGC");
  return EstaEmBranco(cgc) ? "0001" : platform::Utf8Copy(cgc, 8, 4);
}

std::string Texto(const DbfRecord& r, std::string_view campo) {
  return platform::Trim(CampoTexto(r, campo));
}

int Inteiro(const DbfRecord& r, std::string_view campo) {
  return CampoInteiroOuZero(r, campo);
}

std::string ComDigitos(int n, int digitos) {
  // The width only pads and never cuts: 7 with three digits gives "007", while 1234 stays "1234".
  // The callers ask for three or five digits, so the buffer has room for any int.
  char s[24];
  std::snprintf(s, sizeof s, "%0*d", digitos, n);
  return s;
}

// The rubric code as the rubric table keys it: its number with three digits ("7" is "007");
// a code that is no number stays as it is.
std::string CodigoRubrica(const DbfRecord& r) {
  const std::string codigo = platform::Trim(CampoCodigo(r, "CODIGO_EVE"));
  int n = 0;
  return platform::TryStrToInt(codigo, n) ? ComDigitos(n, 3) : codigo;
}

// The worker of a payroll row: an employee (FUNCIONA) when TP_TRAB is "F", else a worker
// without bond (FOCADAUT).
struct TBeneficiario {
  // The worker as the rest of the builder passes him around, with his register row when one was
  // found. Cpf, Nis and an unbonded worker's Categoria dereference that row unchecked, so they may
  // be called only after TrabalhadorPresente has returned true.
  bool empregado = true;
  std::string codigo;
  std::string nome;
  // Empty when the code is in no register row; nome is then empty too, and codigo keeps the code
  // that was asked for.
  std::optional<DbfRecord> registro;

  // The number the event carries for the worker. The two registers number their people separately,
  // so code 123 gives 123 for an employee and 80123 for a worker without bond. A code that is no
  // number counts as 0 before the addition.
  int Sequencial() const {
    const int n = platform::StrToIntDef(codigo, 0);
    return empregado ? n : n + kSemVinculo;
  }
  std::string Cpf() const { return Texto(*registro, empregado ? "CPF_FUN" : "CPF_AUT"); }
  std::string Nis() const { return Texto(*registro, empregado ? "NO_PIS_FUN" : "INSC_AUT"); }
  std::string Categoria() const { return empregado ? "" : Texto(*registro, "CODCATEG"); }
  // A worker without bond of categories 701, 711, 712 is declared with his particulars.
  bool Complementa() const {
    // The row is tested before its category is read, so this may also be asked of a worker who was
    // not found, as DmDev does; the answer is then false. A true answer therefore also vouches for
    // registro.
    return !empregado && registro &&
           Checa_Categoria_TSV(platform::Trim(CampoCodigo(*registro, "CODCATEG", 3)));
  }
};

// Tells which register a row comes from by its key column. The row a caller hands over may belong
// to some other table, and its fields must not be read as a worker's.
bool TabelaDoTrabalhador(const DbfRecord& r, bool empregado) {
  return r.layout().FieldIndex(empregado ? "CODIGO_FUN" : "CODCAD_AUT").has_value();
}

// The worker located for the code, never whatever row a table stands on; an entry when there
// is none.
TBeneficiario LocalizaTrabalhador(TContextoBuilder& ctx, const std::string& tipo,
                                  const std::string& codigo, const DbfRecord* dado) {
  TBeneficiario t;
  t.empregado = platform::Trim(tipo) == "F";
  t.codigo = platform::Trim(codigo);
  // A row of the right register is taken as it is, without comparing its code with the one asked
  // for. Only without such a row is the register searched by code.
  if (dado && TabelaDoTrabalhador(*dado, t.empregado)) {
    t.registro = *dado;
  } else {
    const auto& linhas = t.empregado
                             ? ctx.DM().LinhasPorChave("FUNCIONA", "", "CODIGO_FUN", t.codigo)
                             : ctx.DM().LinhasPorChave("FOCADAUT", "", "CODCAD_AUT", t.codigo);
    if (!linhas.empty())
      t.registro = linhas.front();
  }
  // The code is taken again from the register row, so that later comparisons, texts and numbers
  // use the register's own form, whatever form the caller's key had. A worker not found keeps the
  // caller's code for the entry that reports him.
  if (t.registro) {
    t.codigo = Texto(*t.registro, t.empregado ? "CODIGO_FUN" : "CODCAD_AUT");
    t.nome = Texto(*t.registro, t.empregado ? "NOME_FUN" : "NOME_AUT");
  }
  return t;
}

// The rows handed over from the query's current row on.
std::vector<const DbfRecord*> LinhasDoTrabalhador(const TEntradaBuilder& entrada) {
  // The pointers lead into the rows of entrada.Linhas, so that row set has to stay alive and
  // unchanged while the event is built. Without a row set the result is empty, which the callers
  // handle as a month without movement.
  std::vector<const DbfRecord*> linhas;
  if (!entrada.Linhas)
    return linhas;
  const auto& todas = entrada.Linhas->rows();
  // Starts at the current position, not at the first row, and runs to the end: with the position
  // at 3 in a set of 5 rows, rows 3 and 4 are taken. The caller must therefore hand over a set
  // that ends with this worker's rows.
  for (std::size_t i = entrada.Linhas->position(); i < todas.size(); ++i)
    linhas.push_back(&todas[i]);
  return linhas;
}

// The worker of the first row (its kind and code, unless the caller names the code).
TBeneficiario TrabalhadorDasLinhas(TContextoBuilder& ctx, const TEntradaBuilder& entrada,
                                   const std::vector<const DbfRecord*>& linhas) {
  // The first row decides the kind of worker and leaves it in the context. Without rows, the kind
  // already in the context is used, so the caller must have set it.
  if (!linhas.empty())
    ctx.sTipoTrabalhador = Texto(*linhas.front(), "TP_TRAB");
  // The caller's key comes first when it is not blank. With no rows there is nothing else to take
  // the code from, so even a blank key is used, and the worker is then searched for by it.
  const std::string codigo = !platform::Trim(entrada.Chave).empty() || linhas.empty()
                                 ? entrada.Chave
                                 : Texto(*linhas.front(), "CODTRAB");
  return LocalizaTrabalhador(ctx, ctx.sTipoTrabalhador, codigo, entrada.Registro);
}

bool Empregado(const DbfRecord& linha) {
  return Texto(linha, "TP_TRAB") == "F";
}

// Hands the exclusion over to the callback in the context, and does nothing when none is set. The
// row pointer leads into the worker object itself, so it is good only while that object lives.
void ExcluiEvento(TContextoBuilder& ctx, const TBeneficiario& t) {
  if (!ctx.ConstroiExclusao)
    return;
  TEntradaBuilder exclusao;
  exclusao.Registro = t.registro ? &*t.registro : nullptr;
  exclusao.Chave = t.codigo;
  ctx.ConstroiExclusao(ctx, exclusao);
}

// Only 2 means an annual event; a blank or any other number counts as monthly.
tpIndApuracao Apuracao(const DbfRecord& linha) {
  return Inteiro(linha, "INDAPUR") == 2 ? tpIndApuracao::ipaAnual : tpIndApuracao::iapuMensal;
}

// The month's payment of a worker without bond: FOAUTONO keeps the worker's code in CODAUT_AUT,
// with five digits where the code is kept as text.
const DbfRecord* PagamentoAutonomo(TContextoBuilder& ctx, const std::string& codigo) {
  // The code is tried first as it came. PagamentoAutonomo answers null when neither form finds a
  // row, and the caller then leaves the days out.
  const auto& linhas = ctx.DM().LinhasPorChave("FOAUTONO", "", "CODAUT_AUT", codigo);
  if (!linhas.empty())
    return &linhas.front();
  int n = 0;
  if (!platform::TryStrToInt(codigo, n))
    return nullptr;
  // Second attempt with leading zeros: "123" is searched for as "00123". A code that is no number
  // has no such form, and the search has ended before this point.
  const auto& comDigitos = ctx.DM().LinhasPorChave("FOAUTONO", "", "CODAUT_AUT", ComDigitos(n, 5));
  return comDigitos.empty() ? nullptr : &comDigitos.front();
}

// Worker-not-found: nothing to build, and the send is blocked.
bool TrabalhadorPresente(TContextoBuilder& ctx, const TBeneficiario& t) {
  if (t.registro)
    return true;
  ctx.Validacoes.AdicionaValidacao(t.empregado ? "Funcionário " : "Trabalhador sem vínculo ", "",
                                   t.codigo + " não encontrado");
  return false;
}

// How a payroll event names itself: its record kinds (of an employee, of a worker without bond),
// and the label of its header, which shows as much of the worker's name as fits.
struct TEventoFolha {
  int tipoEmpregado;
  int tipoSemVinculo;
  const char* evento;
  const char* rotulo;
  std::size_t letrasDoNome;
};

constexpr TEventoFolha kS1200{52, 65, "S-1200", "Remuneração", 25};
// Both kinds are 65 because GeraS1200TSV locates its worker with kind "A", which is never an
// employee.
constexpr TEventoFolha kS1200TSV{65, 65, "S-1200", "Remuneração TSV", 20};
constexpr TEventoFolha kS1210{53, 66, "S-1210", "Renum. Pgto", 20};

// The start the payroll events share: the record kind and header, the worker present (else an
// entry and no event), the progress line, the staging row and, under "Exclusão", the exclusion
// instead. False when the builder ends there.
bool IniciaEventoFolha(TContextoBuilder& ctx, const TEventoFolha& ev, const TBeneficiario& t,
                       const std::string& envio, const std::string& registro, bool checaCadastros) {
  // The steps keep this order for a reason: the header comes before the check for the worker, so
  // that one who is not found still has his event named. On false the caller must return before it
  // adds an event to the component.
  ctx.IniciaEvento(t.empregado ? ev.tipoEmpregado : ev.tipoSemVinculo, ev.evento,
                   std::string(ev.rotulo) + ":" + t.codigo + " " +
                       platform::Utf8Copy(t.nome, 0, ev.letrasDoNome));
  if (!TrabalhadorPresente(ctx, t))
    return false;
  ctx.MostraAguarde();
  // Comes before the test for exclusion, so an exclusion also gets its staging row, but after the
  // check for the worker, so one who is not found gets none.
  ctx.RegistraEnvio(envio, registro);
  // The register row can be dereferenced here because TrabalhadorPresente has just confirmed it.
  if (checaCadastros && t.empregado)
    ctx.ChecaCadastrosFuncionario(*t.registro);
  if (ctx.Exclusao()) {
    ExcluiEvento(ctx, t);
    return false;
  }
  return true;
}

// Needs a worker with a register row; both callers ask Complementa first, which guarantees one. A
// birth date of 0 means none was read: the group is still filled, and the entry reports the gap.
void PreencheComplemento(TContextoBuilder& ctx, pcesS1200::TInfoComplem& c,
                         const TBeneficiario& t) {
  c.nmTrab = t.nome;
  c.dtNascto = CampoData(*t.registro, "DATA_NAS");
  if (c.dtNascto == 0)
    ctx.Validacoes.AdicionaValidacao("InfoComplem.dtNascto ", "",
                                     " não informado Trabalhador:" + t.codigo);
  c.codCBO = Texto(*t.registro, "CBO_AUT");
  c.natAtividade = tpNatAtividade::navNaoInformar;
}

// --- S-1200

class TConstrutorS1200 {
public:
  // Keeps references to the worker and to the event, so both must outlive the builder. The
  // establishment suffix is read once, since it depends on the company and not on the row.
  TConstrutorS1200(TContextoBuilder& ctx, const TBeneficiario& t, TEvtRemun& evento)
      : ctx(ctx), t(t), evento(evento), sufixo(SufixoDoMes(ctx)) {}

  void InfoMV(const DbfRecord& linha);
  void DmDev(const DbfRecord& linha);

private:
  TBeneficiario TrabalhadorDoDemonstrativo(const DbfRecord& linha);
  void Rubricas(const DbfRecord& linha, const TBeneficiario& w,
                pcesS1200::TRemunPer1200CollectionItem& rem);
  void PlanoDoEmpregado(const TBeneficiario& w, pcesS1200::TRemunPer1200CollectionItem& rem,
                        int64_t total);
  void PlanosDoDemonstrativo(const std::string& noReg, pcesS1200::TRemunPer1200CollectionItem& rem);
  std::optional<DbfRecord> Plano(const std::string& plano);
  TDetOperCollectionItem& Operadora(pcesS1200::TRemunPer1200CollectionItem& rem,
                                    const std::optional<DbfRecord>& registro,
                                    const std::string& plano);

  TContextoBuilder& ctx;
  // The worker the event is for. A statement may belong to another bond of the same person, so the
  // methods that fill a statement are given its own worker and do not read this one.
  const TBeneficiario& t;
  TEvtRemun& evento;
  const std::string sufixo;
};

// Adds the remunerations the worker has with other employers, which belong to the worker's group
// and not to a statement. GeraS1200 therefore calls it once per event, with the first row.
void TConstrutorS1200::InfoMV(const DbfRecord& linha) {
  const platform::DbfRowSet outros = ctx.DM().ADSq_ES1200OE(CampoCodigo(linha, "NO_REG"));
  if (outros.empty())
    return;
  // Converted once, and only after other remunerations were found, so that a blank INDMV raises no
  // question for a worker who has none.
  const tpIndMV indMV = Valor(StrTotpIndMV, Converte(TConversor::BuscaINdMultiploVinculos,
                                                     Texto(linha, "INDMV"), ctx.Validacoes));
  for (const DbfRecord& r : outros.rows()) {
    const int64_t valor = CampoDinheiro(r, "VLRRENUMOE");
    if (valor <= 0)
      continue;
    // The group is written only with a remuneration in it: the schema wants one.
    TInfoMV& mv = evento.ideTrabalhador.infoMV();
    mv.indMV = indMV;
    TRemunOutrEmprCollectionItem& oe = mv.remunOutrEmpr.Add();
    oe.tpInsc = CodigoOuPadrao(ctx.Validacoes, "ES1200OE.TPINSC", CampoCodigo(r, "TPINSC", 1),
                               "1 2 3 4", tpTpInsc::tiCNPJ);
    oe.nrInsc = Texto(r, "NrInsc");
    oe.codCateg = Inteiro(r, "CODCATEG");
    oe.vlrRemunOE = Reais(valor);
  }
}

// A CPF's month may hold statements of more than one bond of the same person (an employee who
// is also a director): each statement is declared with its own worker's data.
TBeneficiario TConstrutorS1200::TrabalhadorDoDemonstrativo(const DbfRecord& linha) {
  // The kind is compared as well as the code, because an employee 123 and a worker without bond
  // 123 are different register rows. Codes match as text or as numbers, so "00123" equals "123".
  // The different defaults, -1 and -2, keep two codes that are no numbers from matching through
  // their fallback.
  const std::string codigo = Texto(linha, "CODTRAB");
  const bool mesmo = Empregado(linha) == t.empregado &&
                     (codigo == t.codigo ||
                      platform::StrToIntDef(codigo, -1) == platform::StrToIntDef(t.codigo, -2));
  // A statement that names no worker is taken as the event worker's own.
  if (mesmo || codigo.empty())
    return t;
  // No row is handed over, so the register is searched for this statement's code. A worker not
  // found is reported but still returned, and DmDev must test registro before it reads his data.
  TBeneficiario w = LocalizaTrabalhador(ctx, Texto(linha, "TP_TRAB"), codigo, nullptr);
  TrabalhadorPresente(ctx, w);
  return w;
}

// Adds one statement to the event: its identification, one establishment with one remuneration,
// the rubrics, the health plans and, for some workers without bond, the complement. Everything
// about the person comes from the statement's own worker.
void TConstrutorS1200::DmDev(const DbfRecord& linha) {
  const TBeneficiario w = TrabalhadorDoDemonstrativo(linha);
  const std::string noReg = CampoCodigo(linha, "NO_REG");
  pcesS1200::TDMDevCollectionItem& dm = evento.dmDev.Add();
  dm.ideDmDev = Texto(linha, "IDEDMDEV");
  const std::string categoria = Texto(linha, "CODCATEG");
  if (EstaEmBranco(categoria))
    ctx.Validacoes.AdicionaValidacao("Categoria ", "", " não informada");
  else
    dm.codCateg = Inteiro(linha, "CODCATEG");

  pcesS1200::TIdeEstabLotCollectionItem& estab = dm.infoPerApur().ideEstabLot.Add();
  estab.tpInsc = tpTpInsc::tiCNPJ;
  estab.nrInsc = ctx.IdEmpregador;
  estab.codLotacao = Texto(linha, "CODLOTACAO");
  // Only a positive number is set; with zero or a blank the field stays untouched, so the event
  // does not state a count of days.
  const int dias = Inteiro(linha, "QTDDIASAV");
  if (dias > 0)
    estab.qtdDiasAv = dias;

  pcesS1200::TRemunPer1200CollectionItem& rem = estab.remunPerApur.Add();
  if (w.empregado && w.registro)
    rem.matricula = Texto(*w.registro, "CD_ESOCIAL");
  const std::string simples = Texto(linha, "INDSIMPLES");
  if (!EstaEmBranco(simples))
    rem.indSimples =
        Valor(StrTotpIndSimples, Converte(TConversor::BuscatpIndSimples, simples, ctx.Validacoes));

  // Rubricas and PlanosDoDemonstrativo both add health plans to this remuneration, but never for
  // the same statement: the first adds the employee's plan only when ES1200SA has no row for it,
  // and the second has rows to work on only in the other case.
  Rubricas(linha, w, rem);
  // A statement identified as "02" sends its rubrics, but not its ES1200SA plans.
  if (Texto(linha, "IDEDMDEV") != "02")
    PlanosDoDemonstrativo(noReg, rem);
  if (w.empregado)
    rem.infoAgNocivo().grauExp =
        Valor(StrTotpGrauExp, Converte(TConversor::BuscaGrauExpAgNocivo,
                                       CampoCodigo(linha, "GRAUEXP", 2), ctx.Validacoes));
  rem.infoTrabInterm.Clear();

  // Repeated here for each statement, with the data of that statement's worker. The event may be
  // an employee's and still hold a statement of a person without bond, who needs this group.
  if (w.Complementa()) {
    pcesS1200::TInfoComplCont& cont = dm.infoComplCont();
    cont.codCBO = Texto(*w.registro, "CBO_AUT");
    cont.natAtividade = tpNatAtividade::navNaoInformar;
    if (const DbfRecord* pagamento = PagamentoAutonomo(ctx, w.codigo))
      cont.qtdDiasTrab = Inteiro(*pagamento, "DIAS_TRAB");
  }
}

// The ranges include both ends: 31, 35, 51 and 83 are left out of the event, while 36, 50 and 84
// stay in it.
bool IrrfForaDoEvento(int inc) {
  return (inc >= 31 && inc <= 35) || (inc >= 51 && inc <= 55) || (inc >= 81 && inc <= 83);
}

// The statement's rubrics in the order of their query (ADSq_ES1200RE: NO_REG, IDEDMDEV), read
// in place: a month has many.
std::vector<const DbfRecord*> RubricasDoDemonstrativo(TContextoBuilder& ctx,
                                                      const std::string& noReg) {
  // Each row's IDEDMDEV decoded once, not at every comparison.
  struct TRubrica {
    // Points at the row in the table's own storage, so the sort moves these small entries and not
    // the records.
    const DbfRecord* linha;
    bool texto;
    std::string chave;
    double numero;
  };
  std::vector<TRubrica> rubricas;
  for (const DbfRecord& r : ctx.DM().LinhasPorChave("ES1200RE", "", "NO_REG", noReg)) {
    const platform::DbfValue v = r.Get("IDEDMDEV");
    const bool texto = v.kind() == platform::DbfValue::Kind::Text;
    rubricas.push_back({&r, texto, platform::TrimRight(v.asText()), texto ? 0 : v.asNumber()});
  }
  // The sort is stable, so rubrics with the same IDEDMDEV keep the order in which the table gave
  // them.
  std::stable_sort(rubricas.begin(), rubricas.end(), [](const TRubrica& a, const TRubrica& b) {
    // Numbers are compared as numbers, which puts 2 before 10; as text, "10" would come first. The
    // text form, with trailing blanks removed, decides as soon as either side is text.
    return a.texto || b.texto ? a.chave < b.chave : a.numero < b.numero;
  });
  std::vector<const DbfRecord*> linhas;
  linhas.reserve(rubricas.size());
  for (const TRubrica& r : rubricas)
    linhas.push_back(r.linha);
  return linhas;
}

void TConstrutorS1200::Rubricas(const DbfRecord& linha, const TBeneficiario& w,
                                pcesS1200::TRemunPer1200CollectionItem& rem) {
  int inc = 0, nat = 0;
  for (const DbfRecord* linhaRubrica : RubricasDoDemonstrativo(ctx, CampoCodigo(linha, "NO_REG"))) {
    const DbfRecord& r = *linhaRubrica;
    const int64_t total = CampoDinheiro(r, "VR_TOTAL");
    // A rubric with a zero or negative total is passed over before the rubric table is searched,
    // so it raises no entry even when it is not registered.
    if (total <= 0)
      continue;
    const std::string codigo = CodigoRubrica(r);
    const auto& eventos = ctx.DM().LinhasPorChave("EVENTOS", "ARQ_EVE", "CODIGO_EVE", codigo);
    if (eventos.empty()) {
      // A rubric paid but not in the rubric table would vanish from the worker's pay.
      ctx.Validacoes.AdicionaValidacao("Rubrica ", "", codigo + " não cadastrada em EVENTOS");
      continue;
    }
    const DbfRecord& rubrica = eventos.front();
    const std::string detalhe = " não informado evento:" + Texto(rubrica, "CODIGO_EVE");
    if (EstaEmBranco(CampoCodigo(rubrica, "codIncIRRF")))
      ctx.Validacoes.AdicionaValidacao("codIncIRRF ", "", detalhe);
    else
      inc = Inteiro(rubrica, "codIncIRRF");
    if (EstaEmBranco(CampoCodigo(rubrica, "NATRUBR")))
      ctx.Validacoes.AdicionaValidacao("CodNaturezaRubr ", "", detalhe);
    else
      nat = Inteiro(rubrica, "NATRUBR");
    if (IrrfForaDoEvento(inc))
      continue;

    TRubricaCollectionItem& item = rem.itensRemun.Add();
    item.ideTabRubr = sufixo;
    // What is sent is the rubric's CD_ESOCIAL and not the payroll's own code, which serves only to
    // find the rubric. An item without it is still added, and the entry names the payroll code so
    // that the rubric can be found.
    item.codRubr = Texto(rubrica, "CD_ESOCIAL");
    if (item.codRubr.empty())
      ctx.Validacoes.AdicionaValidacao("codRubr incorreta ", "", Texto(r, "CODIGO_EVE"));
    item.qtdRubr = r.GetNumber("QTDE");
    item.fatorRubr = r.GetNumber("FATOR_EVE");
    item.vrUnit = Reais(CampoDinheiro(r, "VR_UNIT"));
    item.vrRubr = Reais(total);

    // The health plan's rubric: its plan comes from ES1200SA when the statement has one,
    // else it is the employee's own.
    if (nat == 9219 && ctx.DM().ADSq_ES1200SA(CampoCodigo(linha, "NO_REG")).empty())
      PlanoDoEmpregado(w, rem, total);
  }
}

// Returns its own copy of the plan's row, or nothing after reporting it. A missing plan does not
// stop the event, since Operadora accepts an empty result.
std::optional<DbfRecord> TConstrutorS1200::Plano(const std::string& plano) {
  const auto& planos = ctx.DM().LinhasPorChave("FOPLANO", "ARQ_EVE", "COD_PLA", plano);
  if (planos.empty()) {
    ctx.Validacoes.AdicionaValidacao("Plano de Saude ", "", plano + " não encontrado");
    return std::nullopt;
  }
  return planos.front();
}

// Adds an operator item even without a plan row, so that the amount paid still has a place; the
// blank fields then raise their own entries. The caller sets the holder's amount through the
// returned reference, which must be done before the next item is added.
TDetOperCollectionItem& TConstrutorS1200::Operadora(pcesS1200::TRemunPer1200CollectionItem& rem,
                                                    const std::optional<DbfRecord>& registro,
                                                    const std::string& plano) {
  TDetOperCollectionItem& oper = rem.infoSaudeColet().detOper.Add();
  if (registro) {
    oper.cnpjOper = Texto(*registro, "CNPJ_PLA");
    // Cut to six characters: "1234567" becomes "123456". The excess can no longer be seen
    // afterwards, so a check of the length has to read the plan's row.
    oper.regANS = platform::Utf8Copy(Texto(*registro, "REG_ANS"), 0, 6);
  }
  if (EstaEmBranco(oper.cnpjOper))
    ctx.Validacoes.AdicionaValidacao("CNPJ Operadora Plano de Saude ", "",
                                     plano + " não encontrado");
  if (EstaEmBranco(oper.regANS))
    ctx.Validacoes.AdicionaValidacao("regANS Operadora Plano de Saude ", "",
                                     plano + " não encontrado");
  return oper;
}

void TConstrutorS1200::PlanoDoEmpregado(const TBeneficiario& w,
                                        pcesS1200::TRemunPer1200CollectionItem& rem,
                                        int64_t total) {
  // A worker without bond has no plan of his own in the payroll.
  if (!w.empregado || !w.registro) {
    ctx.Validacoes.AdicionaValidacao("Plano de Saude ", "", "");
    return;
  }
  // The employee's register holds the plan as a number, while the search uses five digits: 12
  // becomes "00012".
  const std::string plano = ComDigitos(Inteiro(*w.registro, "COD_PLANO"), 5);
  Operadora(rem, Plano(plano), plano).vrPgTit = Reais(total);
}

// Turns the statement's plan rows into one operator item per run of equal COD_PLANO, with the
// dependants inside it. Rows of plans A, A, B give two items. The grouping relies on the query
// bringing each plan's rows together: the order A, B, A would give three.
void TConstrutorS1200::PlanosDoDemonstrativo(const std::string& noReg,
                                             pcesS1200::TRemunPer1200CollectionItem& rem) {
  const platform::DbfRowSet linhas = ctx.DM().ADSq_ES1200SA(noReg);
  const auto& todas = linhas.rows();
  // The loop has no step of its own: the inner loop moves past the whole plan, and the branch for
  // a blank code moves past a single row.
  for (std::size_t i = 0; i < todas.size();) {
    const std::string codigo = Texto(todas[i], "COD_PLANO");
    const std::string plano = ComDigitos(Inteiro(todas[i], "COD_PLANO"), 5);
    const std::optional<DbfRecord> registro = Plano(plano);
    // Tested on the untouched text, before Operadora cuts the number to six characters.
    if (registro && platform::Utf8Length(Texto(*registro, "REG_ANS")) > 6)
      ctx.Validacoes.AdicionaValidacao("regANS Operadora Plano de Saude ", "",
                                       plano + " Invalido, maximo 6 digitos");
    TDetOperCollectionItem& oper = Operadora(rem, registro, plano);
    if (EstaEmBranco(codigo)) {
      ctx.Validacoes.AdicionaValidacao("Código Plano de Saude ", "", codigo + " não encontrado");
      // Without this step the same blank row would be read again for ever.
      ++i;
      continue;
    }
    // The holder's own amounts; each dependant's goes into his own item only.
    int64_t titular = 0;
    for (; i < todas.size() && Texto(todas[i], "COD_PLANO") == codigo; ++i) {
      const DbfRecord& r = todas[i];
      // Added before the test on the dependant, so that a row without one still counts for the
      // holder. Rows with 50.00 and 20.00 for the holder give 70.00, whatever their dependants
      // paid.
      titular += CampoDinheiro(r, "VLRPGTIT");
      const int64_t dependente = CampoDinheiro(r, "VLRPGDEP");
      const std::string tipo = CampoCodigo(r, "tpDep", 2);
      if (EstaEmBranco(tipo) || dependente <= 0)
        continue;
      TDetPlanoCollectionItem& dep = oper.detPlano.Add();
      dep.tpDep =
          Valor(StrTotpTpDep, Converte(TConversor::BuscaTipoDependente, tipo, ctx.Validacoes));
      dep.cpfDep = Texto(r, "CPFDEP");
      dep.nmDep = Texto(r, "nmDep");
      dep.dtNascto = CampoData(r, "DtNascto");
      if (dep.dtNascto == 0)
        ctx.Validacoes.AdicionaValidacao("DtNascto ", "",
                                         " não encontrado no Dependente:" + dep.nmDep);
      dep.vlrPgDep = Reais(dependente);
    }
    // Set only after the last row of the plan, when the sum is complete.
    oper.vrPgTit = Reais(titular);
  }
}

// --- S-1210

class TConstrutorS1210 {
public:
  TConstrutorS1210(TContextoBuilder& ctx, const TBeneficiario& t, TEvtPgtos& evento)
      : ctx(ctx), t(t), evento(evento), sufixo(SufixoDoMes(ctx)) {}

  void InfoPgto(const DbfRecord& linha);

private:
  void RubricasPagas(const DbfRecord& linha, pcesS1210::TdetPgtoFlItem& det);
  void Ferias(const DbfRecord& linha, pcesS1210::TInfoPgtoItem& pgto);
  void PeriodosAnteriores(const DbfRecord& linha, pcesS1210::TInfoPgtoItem& pgto);

  TContextoBuilder& ctx;
  const TBeneficiario& t;
  TEvtPgtos& evento;
  const std::string sufixo;
};

// The period a payment refers to, as eSocial takes it: a month ("2018-07", or "07/2018" as
// the payroll product writes it) or, for a 13th-salary payment made in a month, its year.
std::string PeriodoDeReferencia(const DbfRecord& linha) {
  // The month is tried before the year, and text that is neither raises an error. InfoPgto runs
  // inside DaLinha, which adds the row's number to the message.
  const std::string perRef = Texto(linha, "PER_REF");
  if (std::string mes = PeriodoPostado(perRef); !mes.empty())
    return mes;
  if (std::string ano = PeriodoAnual(perRef); !ano.empty())
    return ano;
  throw platform::EConvertError("\"" + perRef +
                                "\" não é um mês (AAAA-MM) nem um ano (AAAA) (PER_REF)");
}

void TConstrutorS1210::InfoPgto(const DbfRecord& linha) {
  // Read before the payment is added, so that a period that cannot be read leaves no half-filled
  // item behind. This applies to each kind of payment, even those that do not send the period.
  const std::string perRef = PeriodoDeReferencia(linha);

  pcesS1210::TInfoPgtoItem& pgto = evento.IdeBenef.InfoPgto.Add();
  pgto.DtPgto = CampoData(linha, "DT_PGTO");
  if (pgto.DtPgto == 0)
    ctx.Validacoes.AdicionaValidacao("EvtPgto.DTPgto", "", "");
  // The row's own number is kept beside the converted value, because the vacation and
  // earlier-period groups are chosen by it, 7 and 9.
  const int tipo = Inteiro(linha, "TP_PGTO");
  pgto.TpPgto = Valor(StrTotpTpPgto, Converte(TConversor::BuscaTpPgto1210, tipo, ctx.Validacoes));
  // Anything but "N" counts as yes, a blank included; INDPGTOTOT below follows the same rule.
  pgto.IndResBr = Texto(linha, "INDRESBR") == "N" ? tpSimNao::tpNao : tpSimNao::tpSim;

  // Payroll and final-pay payments; vacations and earlier periods have groups of their own.
  if (pgto.TpPgto == tpTpPgto::tpPgtoRemun1200 || pgto.TpPgto == tpTpPgto::tpPgtoResc2299 ||
      pgto.TpPgto == tpTpPgto::tpPgtoResc2399) {
    pcesS1210::TdetPgtoFlItem& det = pgto.detPgtoFl().Add();
    det.perRef = perRef;
    det.ideDmDev = Texto(linha, "IDEDMDEV");
    det.indPagtoTt = Texto(linha, "INDPGTOTOT") == "N" ? tpSimNao::tpNao : tpSimNao::tpSim;
    det.vrLiq = Reais(CampoDinheiro(linha, "VR_LIQUI"));
    RubricasPagas(linha, det);
  }
  if (tipo == 7)
    Ferias(linha, pgto);
  if (tipo == 9)
    PeriodosAnteriores(linha, pgto);
}

// Lists the rubrics of a payment and, under each, the alimony withheld through it. A rubric that
// is not in EVENTOS is reported and skipped, together with its alimony rows.
void TConstrutorS1210::RubricasPagas(const DbfRecord& linha, pcesS1210::TdetPgtoFlItem& det) {
  const std::string noReg = CampoCodigo(linha, "NO_REG");
  const platform::DbfRowSet rubricas = ctx.DM().ADSq_ES1210rp(noReg);
  for (const DbfRecord& r : rubricas.rows()) {
    const std::string codigo = CodigoRubrica(r);
    const auto& eventos = ctx.DM().LinhasPorChave("EVENTOS", "ARQ_EVE", "CODIGO_EVE", codigo);
    if (eventos.empty()) {
      ctx.Validacoes.AdicionaValidacao("Rubrica ", "", codigo + " não cadastrada em EVENTOS");
      continue;
    }
    pcesS1210::TRubricasComPensaoItem& item = det.retPagtoTot().Add();
    item.ideTabRubr = sufixo;
    item.codRubr = Texto(eventos.front(), "CD_ESOCIAL");
    if (item.codRubr.empty())
      ctx.Validacoes.AdicionaValidacao("codRubr incorreta ", "", Texto(r, "CODIGO_EVE"));
    item.qtdRubr = r.GetNumber("QTDE");
    // The whole total is sent as one unit, so the factor is 1 and the unit value equals the
    // rubric's value.
    item.fatorRubr = 1;
    item.vrUnit = item.vrRubr = Reais(CampoDinheiro(r, "VR_TOTAL"));

    // The alimony is looked up with the rubric row's number and the rubric's three-digit code. Its
    // group is reached only inside the loop, so a rubric without alimony does not touch it.
    const platform::DbfRowSet pensoes = ctx.DM().ADSq_ES1210PA(CampoCodigo(r, "NO_REG"), codigo);
    for (const DbfRecord& p : pensoes.rows()) {
      TPensaoAlimCollectionItem& pen = item.penAlim().Add();
      pen.cpfBenef = Texto(p, "CPFBENIF");
      pen.dtNasctoBenef = CampoData(p, "DTNASCBEN");
      // A missing date or name is reported but does not drop the beneficiary: the amount is still
      // sent with what is known.
      if (pen.dtNasctoBenef == 0)
        ctx.Validacoes.AdicionaValidacao("dtNasctoBenef ", "",
                                         " não informado Colaborador:" + Texto(linha, "CODTRAB"));
      pen.nmBenefic = Texto(p, "nmBenefic");
      if (EstaEmBranco(pen.nmBenefic))
        ctx.Validacoes.AdicionaValidacao("nmBenefic ", "",
                                         " não informado Colaborador:" + Texto(linha, "CODTRAB"));
      pen.vlrPensao = Reais(CampoDinheiro(p, "VRPensao"));
    }
  }
}

// A closed list: a vacation rubric whose income tax code is not in it, such as 31, is left out of
// the vacation's details.
bool IrrfDeFerias(int inc) {
  for (int i : {0, 1, 9, 13, 33, 43, 46, 53, 63, 75, 93})
    if (inc == i)
      return true;
  return false;
}

void TConstrutorS1210::Ferias(const DbfRecord& linha, pcesS1210::TInfoPgtoItem& pgto) {
  const std::string noReg = CampoCodigo(linha, "NO_REG");
  const platform::DbfRowSet ferias = ctx.DM().ADSq_ES1210F(noReg);
  for (const DbfRecord& f : ferias.rows()) {
    pcesS1210::TDetPgtoFerItem& fer = pgto.detPgtoFer().Add();
    // The register row is certain to be there, since GeraS1210 goes on only after
    // IniciaEventoFolha has confirmed it.
    if (t.empregado)
      fer.matricula = Texto(*t.registro, "CD_ESOCIAL");
    fer.codCateg = Inteiro(f, "CATEGOR");
    fer.dtIniGoz = CampoData(f, "DTINIGOZ");
    if (fer.dtIniGoz == 0)
      ctx.Validacoes.AdicionaValidacao("dtIniGoz ", "",
                                       " não informado Colaborador:" + Texto(linha, "CODTRAB"));
    fer.qtDias = Inteiro(f, "QTDDIAS");
    fer.vrLiq = Reais(CampoDinheiro(f, "VR_LIQ"));

    int inc = 0;
    const platform::DbfRowSet rubricas = ctx.DM().ADSq_ES1210RF(noReg);
    for (const DbfRecord& r : rubricas.rows()) {
      std::optional<DbfRecord> rubrica;
      // Gives the code to send and, through the pointer, the rubric's row. When no row comes back,
      // there is no tax code to judge by, and the rubric is passed over.
      const std::string codRubr = ctx.Busca_CodRubr(CodigoRubrica(r), &rubrica);
      if (!rubrica)
        continue;
      if (EstaEmBranco(CampoCodigo(*rubrica, "codIncIRRF")))
        ctx.Validacoes.AdicionaValidacao("codIncIRRF ", "",
                                         " não informado evento:" + Texto(*rubrica, "CODIGO_EVE"));
      else
        inc = Inteiro(*rubrica, "codIncIRRF");
      if (!IrrfDeFerias(inc))
        continue;
      pcesS1210::TRubricasComPensaoItem& item = fer.detRubrFer.Add();
      item.ideTabRubr = sufixo;
      item.codRubr = codRubr;
      item.qtdRubr = r.GetNumber("QTDE");
      item.fatorRubr = r.GetNumber("FATOR_EVE");
      item.vrUnit = Reais(CampoDinheiro(r, "VR_UNIT"));
      item.vrRubr = Reais(CampoDinheiro(r, "VR_TOTAL"));
    }
  }
}

void TConstrutorS1210::PeriodosAnteriores(const DbfRecord& linha, pcesS1210::TInfoPgtoItem& pgto) {
  const platform::DbfRowSet bases = ctx.DM().ADSq_ES1210IA(CampoCodigo(linha, "NO_REG"));
  // Leaves before the group is touched, so that a payment without bases gets no empty
  // earlier-period group.
  if (bases.empty())
    return;
  pcesS1210::TDetPgtoAntItem& ant = pgto.detPgtoAnt().Add();
  const DbfRecord& primeira = bases.rows().front();
  // One group serves all the bases, so the category comes from the first row alone; 101 is used
  // when that row has none.
  ant.codCateg =
      EstaEmBranco(CampoCodigo(primeira, "CODCATEG")) ? 101 : Inteiro(primeira, "CODCATEG");
  for (const DbfRecord& b : bases.rows()) {
    pcesS1210::TInfoPgtoAntItem& info = ant.infoPgtoAnt.Add();
    info.tpBcIRRF =
        Valor(StrTotpCodIncIRRF, Converte(TConversor::BuscaTp1200iaPagAnt,
                                          CampoCodigo(b, "TIPO_BASE", 2), ctx.Validacoes));
    info.vrBcIRRF = Reais(CampoDinheiro(b, "VALOR_BASE"));
  }
}

// A row whose data does not read stops its worker's event: the error names the row, for the
// clerk to find it.
template <class F> void DaLinha(const char* tabela, const DbfRecord& linha, F&& constroi) {
  // Runs the building of one row and turns its error into one that names the row and table, such
  // as "linha 15 do ES1200: ...", keeping the original message. The original type is lost, so
  // callers cannot tell the errors apart by it.
  try {
    // Memory exhaustion has nothing to do with the row and passes on unchanged. Its handler must
    // stand first, because std::bad_alloc is also a std::exception and the general one would take
    // it.
    constroi();
  } catch (const std::bad_alloc&) {
    throw;
  } catch (const std::exception& e) {
    throw std::runtime_error("linha " + CampoCodigo(linha, "NO_REG") + " do " + tabela + ": " +
                             e.what());
  }
}

// The period of a worker's statements or payments is their rows' own, posted; the window's
// month only when there are none.
std::string PeriodoDasLinhas(const TContextoBuilder& ctx,
                             const std::vector<const DbfRecord*>& linhas) {
  // The first row speaks for all the rows, so a caller must not mix periods in one event.
  return linhas.empty() ? PeriodoDoMes(ctx.MesFolha)
                        : ChaveDoPeriodo(Texto(*linhas.front(), "PERAPUR"));
}

} // namespace

void GeraS1200(TContextoBuilder& ctx, const TEntradaBuilder& entrada) {
  // Every statement handed over goes into the event: the individual mode hands over only the
  // worker's own kind, the month's run every statement of the CPF.
  const std::vector<const DbfRecord*> linhas = LinhasDoTrabalhador(entrada);
  const TBeneficiario t = TrabalhadorDasLinhas(ctx, entrada, linhas);

  if (!IniciaEventoFolha(ctx, kS1200, t, "Remuneração " + ctx.MesFolha, t.codigo, true))
    return;

  // The event is added to the component only now, after the worker has been found and an exclusion
  // ruled out; an earlier return leaves no empty event there.
  TEvtRemun& evento = ctx.Componente->Eventos().Periodicos().S1200.Add().evtRemun();
  evento.Sequencial = t.Sequencial();
  ctx.PreencheIdeEvento(evento.ideEvento, PeriodoDasLinhas(ctx, linhas));
  // Comes after PreencheIdeEvento, so that the row's own kind of period is the one that remains.
  if (!linhas.empty())
    evento.ideEvento.IndApuracao = Apuracao(*linhas.front());
  ctx.PreencheIdeEmpregador(evento.ideEmpregador);
  evento.ideTrabalhador.cpfTrab = t.Cpf();
  evento.ideTrabalhador.nisTrab = t.Nis();
  if (t.Complementa())
    PreencheComplemento(ctx, evento.ideTrabalhador.infoComplem(), t);

  TConstrutorS1200 construtor(ctx, t, evento);
  // With no statements the event stays in the component with its header and worker only, and the
  // entry reports that there is nothing to pay.
  if (linhas.empty()) {
    ctx.Validacoes.AdicionaValidacao("Sem 1200re  ", "", " sem movimento de Rubricas");
    return;
  }
  // Taken once, from the first row, and only when that row names a statement.
  if (!EstaEmBranco(Texto(*linhas.front(), "IDEDMDEV")))
    DaLinha("ES1200", *linhas.front(), [&] { construtor.InfoMV(*linhas.front()); });
  for (const DbfRecord* linha : linhas)
    DaLinha("ES1200", *linha, [&] { construtor.DmDev(*linha); });
}

// Builds the remuneration straight from a FOAUTONO payment row, without the ES1200 tables: one
// statement, one establishment and two rubrics. Without a payment row it does nothing at all, not
// even open the event's header.
void GeraS1200TSV(TContextoBuilder& ctx, const TEntradaBuilder& entrada) {
  if (!entrada.Registro)
    return;
  const DbfRecord& pagamento = *entrada.Registro;
  const std::string chave = Texto(pagamento, "CODAUT_AUT");
  // The worker's register row has his payment's CODAUT_AUT as its CODCAD_AUT.
  const TBeneficiario t = LocalizaTrabalhador(
      ctx, "A", platform::Trim(CampoCodigo(pagamento, "CODAUT_AUT", 5)), nullptr);
  ctx.sTipoTrabalhador = "A";
  if (!IniciaEventoFolha(ctx, kS1200TSV, t, "Remuneração TSV", chave, false))
    return;

  TEvtRemun& evento = ctx.Componente->Eventos().Periodicos().S1200.Add().evtRemun();
  // As every worker without bond, so that the receipt finds its history row.
  evento.Sequencial = Inteiro(pagamento, "CODIGO_AUT") + kSemVinculo;
  // A payment row is not asked for its period here, so the month of the window is used.
  ctx.PreencheIdeEvento(evento.ideEvento, PeriodoDoMes(ctx.MesFolha));
  ctx.PreencheIdeEmpregador(evento.ideEmpregador);
  evento.ideTrabalhador.cpfTrab = t.Cpf();
  evento.ideTrabalhador.nisTrab = t.Nis();
  const bool complementa = t.Complementa();
  if (complementa)
    PreencheComplemento(ctx, evento.ideTrabalhador.infoComplem(), t);

  pcesS1200::TDMDevCollectionItem& dm = evento.dmDev.Add();
  // There is no statement row to number this one, so it has a fixed identifier; the 30 days below
  // are fixed as well.
  dm.ideDmDev = "10";
  if (EstaEmBranco(t.Categoria()))
    ctx.Validacoes.AdicionaValidacao("evtRemun.dmDev.codcateg", "", "");
  else
    dm.codCateg = Inteiro(*t.registro, "CODCATEG");
  pcesS1200::TIdeEstabLotCollectionItem& estab = dm.infoPerApur().ideEstabLot.Add();
  estab.tpInsc = tpTpInsc::tiCNPJ;
  estab.nrInsc = ctx.IdEmpregador;
  estab.codLotacao = ctx.BuscaLotacao(Texto(pagamento, "SECAO_AUT"));
  estab.qtdDiasAv = 30;
  pcesS1200::TRemunPer1200CollectionItem& rem = estab.remunPerApur.Add();
  rem.indSimples = tpIndSimples::idsIntegralmente;
  const std::string sufixo = SufixoDoMes(ctx);
  // The two rubrics with the payment column each amount comes from. The first code depends on
  // whether the worker is sent with his particulars. The codes go out as written here, with no
  // search in EVENTOS.
  const struct {
    const char* codigo;
    const char* campo;
  } itens[] = {{complementa ? "524" : "521", "VRSAL_AUT"}, {"13", "VR_GPS"}};
  // Both items are added whatever their amounts, unlike in Rubricas, where a total of zero drops
  // the rubric.
  for (const auto& i : itens) {
    TRubricaCollectionItem& item = rem.itensRemun.Add();
    item.ideTabRubr = sufixo;
    item.codRubr = i.codigo;
    item.qtdRubr = 1;
    item.fatorRubr = 1;
    item.vrUnit = item.vrRubr = Reais(CampoDinheiro(pagamento, i.campo));
  }
}

// Follows the same path as GeraS1200, but with payment rows, and skips the check of the employee's
// register data. Without rows the event keeps its header and beneficiary and gets no payment.
void GeraS1210(TContextoBuilder& ctx, const TEntradaBuilder& entrada) {
  const std::vector<const DbfRecord*> linhas = LinhasDoTrabalhador(entrada);
  const TBeneficiario t = TrabalhadorDasLinhas(ctx, entrada, linhas);

  if (!IniciaEventoFolha(ctx, kS1210, t, "Renum. Pgto " + ctx.MesFolha, t.codigo, false))
    return;

  TEvtPgtos& evento = ctx.Componente->Eventos().Periodicos().S1210.Add().evtPgtos();
  evento.Sequencial = t.Sequencial();
  ctx.PreencheIdeEvento(evento.IdeEvento, PeriodoDasLinhas(ctx, linhas));
  ctx.PreencheIdeEmpregador(evento.IdeEmpregador);
  // The rows' own CPF is preferred, and the register's serves only when there are no rows.
  evento.IdeBenef.CpfBenef = linhas.empty() ? t.Cpf() : Texto(*linhas.front(), "CPF");
  if (!linhas.empty()) {
    // The deduction belongs to the beneficiary and not to a payment, so it is read from the first
    // row and not summed. The group is created only for a positive amount.
    const int64_t deducao = CampoDinheiro(*linhas.front(), "VRDEDDEP");
    if (deducao > 0)
      evento.IdeBenef.deps().vrDedDep = Reais(deducao);
  }
  TConstrutorS1210 construtor(ctx, t, evento);
  for (const DbfRecord* linha : linhas)
    DaLinha("ES1210", *linha, [&] { construtor.InfoPgto(*linha); });
}

void GeraS1202(TContextoBuilder&, const TEntradaBuilder&) {}
void GeraS1207(TContextoBuilder&, const TEntradaBuilder&) {}
