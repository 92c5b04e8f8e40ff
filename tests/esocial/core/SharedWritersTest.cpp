// The writers many events share: employer number, rectification, periods, operation groups,
// list limits, accident rate, and process numbers by layout version.

#include "EventProbe.h"

#include <gtest/gtest.h>

using testenv::TeSocialTestOwner;

namespace {

// Runs the shared writers through a probe event and compares the exact XML they append and the
// alerts they raise. A test fills plain data structures, calls the writers on a TEventoSonda, then
// reads the result back through SaidaXml and AlertasDe. Employer type and layout version are
// settings of the owner, so the tests that vary them set them before building the probe. Output
// and alerts pile up inside one probe, which is why the table-driven tests build a new one for
// each row.
class EscritorTest : public ::testing::Test {
protected:
  // Must stay declared before evento: members are initialized in declaration order, and evento is
  // built from owner.
  TeSocialTestOwner owner;
  TEventoSonda evento{owner};

  const std::string& xml() const { return SaidaXml(evento); }
  std::vector<std::string> alertas() const { return AlertasDe(evento); }
};

// Opening of the list-limit alert; the test appends the limit itself.
const char* const kLimite = "Número de ocorrências maior que o máximo permitido - Máximo ";

} // namespace

// A 14-digit number is cut to its first 8 digits for a legal entity or an ordinary public body,
// but kept whole for the federal executive. The last row passes 11 digits while TpInsc still says
// CNPJ: the number is written whole, tpInsc stays 1, and one alert is expected.
TEST_F(EscritorTest, EmployerNumberIsTheRootOrTheWholeNumberByEmployerType) {
  struct Caso {
    TEmpregador tipo;
    const char* numero;
    const char* esperado;
    bool alerta;
  };
  const Caso casos[] = {
      {TEmpregador::tePessoaJuridica, "12345678000190", "<nrInsc>12345678</nrInsc>", false},
      {TEmpregador::teOrgaoPublico, "12345678000190", "<nrInsc>12345678</nrInsc>", false},
      {TEmpregador::teOrgaoPublicoExecutivoFederal, "12345678000190",
       "<nrInsc>12345678000190</nrInsc>", false},
      {TEmpregador::tePessoaFisica, "12345678901", "<nrInsc>12345678901</nrInsc>", true},
  };
  for (const Caso& c : casos) {
    TeSocialTestOwner o;
    o.tipoEmpregador = c.tipo;
    TEventoSonda e(o);
    TIdeEmpregador emp;
    emp.TpInsc = tpTpInsc::tiCNPJ;
    emp.NrInsc = c.numero;
    e.GerarIdeEmpregador(emp);
    EXPECT_EQ(SaidaXml(e),
              std::string("<ideEmpregador><tpInsc>1</tpInsc>") + c.esperado + "</ideEmpregador>");
    EXPECT_EQ(AlertasDe(e).size(), c.alerta ? 1u : 0u) << c.numero;
  }
}

// A filled receipt is ignored for an original event, and a blank one in a retification drops the
// element without raising an alert.
TEST_F(EscritorTest, RetificationReceiptOnlyForARetification) {
  struct Caso {
    tpIndRetificacao ind;
    const char* recibo;
    bool geraRetif;
    const char* esperado;
  };
  const Caso casos[] = {
      {tpIndRetificacao::ireOriginal, "1.2.345", true, "<indRetif>1</indRetif><tpAmb>"},
      {tpIndRetificacao::ireRetificacao, "1.2.345", true,
       "<indRetif>2</indRetif><nrRecibo>1.2.345</nrRecibo><tpAmb>"},
      {tpIndRetificacao::ireRetificacao, "", true, "<indRetif>2</indRetif><tpAmb>"},
  };
  for (const Caso& c : casos) {
    TEventoSonda e(owner);
    TIdeEvento2 ide;
    ide.indRetif = c.ind;
    ide.NrRecibo = c.recibo;
    ide.VerProc = "1.0";
    e.GerarIdeEvento2(ide);
    // Each expected text runs on to <tpAmb>, so a receipt written where none belongs would split
    // the fragment and fail the search.
    EXPECT_NE(SaidaXml(e).find(std::string("<ideEvento>") + c.esperado), std::string::npos)
        << SaidaXml(e);
    EXPECT_TRUE(AlertasDe(e).empty());
  }
}

TEST_F(EscritorTest, PeriodicIdentificationWithoutRetificationFlag) {
  TIdeEvento3 ide;
  ide.indRetif = tpIndRetificacao::ireRetificacao;
  ide.NrRecibo = "1.2.3";
  ide.perApur = "2018-06";
  ide.VerProc = "1.0";
  // With false as second argument both indRetif and nrRecibo must vanish, although the structure
  // holds a retification and its receipt.
  evento.GerarIdeEvento3(ide, false);
  EXPECT_EQ(xml(), "<ideEvento><indApuracao>1</indApuracao><perApur>2018-06</perApur>"
                   "<tpAmb>1</tpAmb><procEmi>1</procEmi><verProc>1.0</verProc></ideEvento>");
}

TEST_F(EscritorTest, PeriodWritesEndOnlyWhenGiven) {
  TIdePeriodo p;
  p.IniValid = "2018-01";
  evento.GerarIdePeriodo(p, "novaValidade");
  EXPECT_EQ(xml(), "<novaValidade><iniValid>2018-01</iniValid></novaValidade>");

  // A blank start is not skipped as a blank end is: the empty element is written and one alert
  // reports the missing value.
  TEventoSonda e(owner);
  e.GerarIdePeriodo(TIdePeriodo{}, "idePeriodo");
  EXPECT_EQ(SaidaXml(e), "<idePeriodo><iniValid/></idePeriodo>");
  // Asserted rather than expected, because the next line indexes the first alert.
  ASSERT_EQ(AlertasDe(e).size(), 1u);
  EXPECT_NE(AlertasDe(e)[0].find("Nenhum valor informado"), std::string::npos);
}

// Opening and closing tags come from two separate calls that must receive the same mode; with
// nothing written between them the group stays an open and close pair.
TEST_F(EscritorTest, OperationGroupsByMode) {
  const std::pair<TModoLancamento, const char*> casos[] = {
      {TModoLancamento::mlInclusao, "<inclusao></inclusao>"},
      {TModoLancamento::mlAlteracao, "<alteracao></alteracao>"},
      {TModoLancamento::mlExclusao, "<exclusao></exclusao>"},
  };
  for (const auto& [modo, esperado] : casos) {
    TEventoSonda e(owner);
    e.GerarInicioModoLancamento(modo);
    e.GerarFimModoLancamento(modo);
    EXPECT_EQ(SaidaXml(e), esperado);
  }
}

TEST_F(EscritorTest, PayrollIdentificationAndProcessSkipWhatIsBlank) {
  // Must add nothing: the process below goes to the same output, and the comparison covers all of
  // it.
  evento.GerarIdeFolhaPagto(TIdeFolhaPagto{});
  TProcesso proc;
  proc.nrProc = "123";
  // Only spaces count as blank, so no codSusp element may appear.
  proc.codSusp = "   ";
  evento.GerarProcesso("ideProcessoFGTS", proc);
  EXPECT_EQ(xml(), "<ideProcessoFGTS><nrProc>123</nrProc></ideProcessoFGTS>");
}

// The limit is 99 and going over it drops nothing. With 100 items all 100 are written with one
// alert; with 150 there is still one alert, not 51.
TEST_F(EscritorTest, ListLimitWritesEveryItemAndOneAlert) {
  struct Caso {
    std::size_t itens;
    std::size_t alertas;
  };
  for (const Caso c : {Caso{0, 0}, Caso{99, 0}, Caso{100, 1}, Caso{150, 1}}) {
    TEventoSonda e(owner);
    TObservacoesCollection obs;
    for (std::size_t i = 0; i < c.itens; ++i)
      obs.Add().observacao = "obs " + std::to_string(i);
    e.GerarObservacoes(obs);
    EXPECT_EQ(Ocorrencias(SaidaXml(e), "<observacoes>"), c.itens);
    const auto a = AlertasDe(e);
    ASSERT_EQ(a.size(), c.alertas) << c.itens;
    if (c.alertas) {
      EXPECT_NE(a[0].find(std::string(kLimite) + "99"), std::string::npos) << a[0];
      // The alert must also name the element and its description, so that the user can find the
      // list.
      EXPECT_NE(a[0].find("/observacoes(Lista de Observações)"), std::string::npos) << a[0];
    }
  }
}

TEST_F(EscritorTest, AccidentRateWritesFapOnlyForACnpjAndProcessesOnlyWhenRead) {
  TIdeEmpregador cpf;
  cpf.TpInsc = tpTpInsc::tiCPF;
  TAliqGilRat aliq;
  aliq.AliqRat = tpAliqRat::arat2;
  aliq.Fap = 1.5;
  aliq.AliqRatAjust = 3;
  // For a CPF employer both Fap and AliqRatAjust are left out, although they hold 1.5 and 3.
  evento.GerarAliqGilRat(cpf, aliq, "aliqGilrat");
  EXPECT_EQ(xml(), "<aliqGilrat><aliqRat>2</aliqRat></aliqGilrat>");
  // Writing must not bring the process group into being merely by looking at it.
  EXPECT_FALSE(aliq.procAdmJudRatInst());

  TEventoSonda e(owner);
  TIdeEmpregador cnpj;
  // A zero Fap is left out even for a CNPJ, while the adjusted rate 3 is still written, with four
  // decimals.
  aliq.Fap = 0;
  // Using the accessor is what makes the FAP process group appear; the RAT group is never touched,
  // so the expected XML has none.
  aliq.ProcAdmJudFap().nrProc = "0001";
  aliq.ProcAdmJudFap().codSusp = " ";
  e.GerarAliqGilRat(cnpj, aliq, "aliqGilrat");
  EXPECT_EQ(SaidaXml(e), "<aliqGilrat><aliqRat>2</aliqRat><aliqRatAjust>3.0000</aliqRatAjust>"
                         "<procAdmJudFap><tpProc>1</tpProc><nrProc>0001</nrProc></procAdmJudFap>"
                         "</aliqGilrat>");
}

TEST_F(EscritorTest, WorkerProcessFollowsTheLayoutBeingWritten) {
  struct Caso {
    TVersaoeSocial versao;
    std::size_t tamanho;
    int codSusp;
    bool escreveCodSusp;
    std::size_t alertas;
  };
  const auto v1 = TVersaoeSocial::ve02_04_01, v2 = TVersaoeSocial::ve02_04_02;
  // In 02_04_02 lengths 3 and 21 pass while 2 and 22 raise an alert, and a zero codSusp is
  // silently skipped. In 02_04_01 length 20 passes and 21 does not, and a zero codSusp raises an
  // alert even with a good length.
  for (const Caso c : {Caso{v2, 21, 0, false, 0}, Caso{v2, 3, 7, true, 0}, Caso{v2, 22, 7, true, 1},
                       Caso{v2, 2, 7, true, 1}, Caso{v1, 20, 7, true, 0}, Caso{v1, 21, 7, true, 1},
                       Caso{v1, 20, 0, false, 1}}) {
    owner.versao = c.versao;
    TEventoSonda e(owner);
    TProcJudTrabCollection procs;
    procs.Add().nrProcJud = std::string(c.tamanho, '1');
    procs[0].codSusp = c.codSusp;
    e.GerarProcJudTrab(procs, false);
    const std::string contexto = std::to_string(c.tamanho) + "/" + std::to_string(c.codSusp);
    EXPECT_EQ(SaidaXml(e).find("<codSusp>") != std::string::npos, c.escreveCodSusp) << contexto;
    // Zero means not given, so it must not reach the XML as a literal 0 in either layout.
    EXPECT_EQ(SaidaXml(e).find("<codSusp>0<"), std::string::npos) << contexto;
    EXPECT_EQ(AlertasDe(e).size(), c.alertas) << contexto;
  }
}

// The table events' process numbers are sized as the worker events' are: 1 to 20 characters in
// 02_04_01, 3 to 21 in 02_04_02.
TEST_F(EscritorTest, TableProcessNumbersFollowTheLayoutBeingWritten) {
  struct Caso {
    TVersaoeSocial versao;
    std::size_t tamanho;
    std::size_t alertas; // one per writer
  };
  const auto v1 = TVersaoeSocial::ve02_04_01, v2 = TVersaoeSocial::ve02_04_02;
  // Rows sit on the edges of each range. Both writers below check the same number, so a bad length
  // gives two alerts: 21 characters pass in 02_04_02 but count twice in 02_04_01.
  for (const Caso c : {Caso{v1, 1, 0}, Caso{v1, 20, 0}, Caso{v2, 3, 0}, Caso{v2, 21, 0},
                       Caso{v1, 21, 2}, Caso{v2, 2, 2}, Caso{v2, 22, 2}}) {
    owner.versao = c.versao;
    TEventoSonda e(owner);
    TProcAdmJudRat p;
    p.nrProc = std::string(c.tamanho, '1');
    e.GerarProcesso("procAdmJudCP", p);
    e.GerarProcAdmJudRat(p);
    EXPECT_EQ(AlertasDe(e).size(), c.alertas)
        << c.tamanho << (c.versao == v1 ? " 02_04_01" : " 02_04_02");
  }
}
