// The payroll builders over the demo month: every statement and payment signed, valid, staged
// and right to the cent, their entries and exclusions, and receipts reaching their rows.

#include "app/builders/BuildersFolhaColunas.h"
#include "app/builders/FolhaTeste.h"

#include "platform/DbfTestSupport.h"

#include "app/builders/uBuildersFolha.h"
#include "platform/FormatSettings.h"
#include "platform/Utf8.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <set>

namespace {

using folhateste::Empresa;
using platform::DbfRecord;
using platform::DbfRowSet;

// DBF character columns are padded with blanks to their width, so values are trimmed here before
// they are compared with literals such as "00003".
std::string T(const DbfRecord& r, const char* campo) {
  return platform::Trim(r.GetText(campo));
}

// The statements of one kind of worker, as the individual mode hands them over: an employee
// and a worker without bond may share a code.
DbfRowSet DoTipo(const DbfRowSet& linhas, const std::string& tipo) {
  // The test is "F" or not "F", so passing "A" selects all the rows of workers who are not
  // employees, whatever letter TP_TRAB holds for them.
  return linhas.Where({{"TP_TRAB", tipo == "F" ? platform::DbfOp::Equal : platform::DbfOp::NotEqual,
                        platform::DbfValue::Text("F")}});
}

// Amounts are compared as whole cents because decimal fractions are inexact in a double: a product
// that lands just under 18959 must still give 18959, where a plain cast would cut it to 18958.
int64_t Centavos(double v) {
  return std::llround(v * 100);
}

// Rubrics of the demo month that are not remuneration of the S-1200: nothing paid, withheld
// contributions and tax (incidences 31 to 35), alimony (51 to 55), a judicial deposit (81).
const std::set<std::string> kForaDoS1200 = {"030", "901", "902", "905", "910", "950"};

// The parameter is the layout version, so each test below runs once per layout. The helpers read
// rows through e.dm, call a builder with e.ctx and take the result from the event lists of e.comp;
// the tests then check the event, the staging rows and the validation entries.
class BuildersFolha : public testing::TestWithParam<TVersaoeSocial> {
protected:
  // GoogleTest makes a new fixture for each test and each parameter, so the event lists, staging
  // rows and entries do not carry over from one test to the next.
  Empresa e{GetParam()};

  // Takes the last event of the list, so a builder must have added one before: on an empty list
  // Count() - 1 is no valid index. After several builds, only the newest event is reached this
  // way.
  TEvtRemun& UltimoS1200() {
    auto& lista = e.comp.comp.Eventos().Periodicos().S1200;
    return lista[lista.Count() - 1].evtRemun();
  }
  // Same condition as UltimoS1200: the list of payments may not be empty.
  TEvtPgtos& UltimoS1210() {
    auto& lista = e.comp.comp.Eventos().Periodicos().S1210;
    return lista[lista.Count() - 1].evtPgtos();
  }
  // The worker's S-1200 as the individual mode asks for it: the statements of that code and
  // of that kind of worker.
  void Gera1200(const std::string& codigo, const std::string& tipo) {
    // The query goes by code alone, and code 00001 belongs both to an employee and to a trainee.
    // DoTipo keeps the rows of the kind asked for, so one worker's statements do not end up in the
    // other's event.
    DbfRowSet linhas = DoTipo(e.dm.ADSq_ES1200("2018-07", "1", codigo), tipo);
    // The kind stays in the context after the call, so it is set again on each build.
    e.ctx.sTipoTrabalhador = tipo;
    TEntradaBuilder entrada;
    // The input holds only the address of the rows; they have to live until the builder returns.
    entrada.Linhas = &linhas;
    entrada.Chave = codigo;
    GeraS1200(e.ctx, entrada);
  }
  // For builds that do add an event. Where none is expected, as in an exclusion, call Gera1200
  // instead, since the lookup of the last event needs a non-empty list.
  TEvtRemun& S1200(const std::string& codigo, const std::string& tipo) {
    Gera1200(codigo, tipo);
    return UltimoS1200();
  }
  // Payments are asked for by CPF, not by code, so two workers who share a code need no filter by
  // kind here.
  TEvtPgtos& S1210(const std::string& cpf) {
    DbfRowSet linhas = e.dm.ADSq_ES1210("2018-07", cpf);
    TEntradaBuilder entrada;
    entrada.Linhas = &linhas;
    GeraS1210(e.ctx, entrada);
    return UltimoS1210();
  }
  // Returns `campo` of the first row whose `chave` equals the code. It serves both registries,
  // FUNCIONA for employees and FOCADAUT for workers without bond.
  std::string Cpf(const std::string& tabela, const char* chave, const std::string& codigo,
                  const char* campo) {
    for (const DbfRecord& r : e.Linhas(tabela))
      if (T(r, chave) == codigo)
        return T(r, campo);
    // ASSERT macros need a function that returns void, so an unknown code is recorded as a plain
    // failure and the test goes on with an empty CPF.
    ADD_FAILURE() << codigo;
    return {};
  }
  // The month as the dispatcher walks it: one S-1200 and one S-1210 per CPF.
  void GeraMes() {
    // The third key of each group is the CPF, which then fetches that person's statements in one
    // set. The worker's code comes from the current row of the set, as a group has no single code
    // when one person works under two.
    for (const platform::DbfGroup& g : e.dm.ADSq_ES1200CPFMes("2018-07", "1")) {
      DbfRowSet linhas = e.dm.ADSq_ES1200PorCPF("2018-07", "1", g.keys[2].asText());
      TEntradaBuilder entrada;
      entrada.Linhas = &linhas;
      entrada.Chave = T(linhas.Current(), "CODTRAB");
      GeraS1200(e.ctx, entrada);
    }
    // The payments come after all the remunerations, so the staging rows start with those of the
    // S-1200; the test of the whole month relies on that order.
    for (const platform::DbfGroup& g : e.dm.ADSq_ES1210CPFMes("2018-07", "1"))
      S1210(g.keys[2].asText());
  }
};

TEST_P(BuildersFolha, TheWholeMonthIsSignedValidAndStaged) {
  GeraMes();
  for (const DbfRecord& a : e.Linhas("FOAUTONO")) {
    // Only the payment of self-employed worker 00003 is built this way. GeraMes already gave him
    // an S-1200 from his statement, so he has two, which is where the extra one in the counts
    // below comes from.
    if (T(a, "CODAUT_AUT") != "00003")
      continue;
    TEntradaBuilder entrada;
    // A build from a payment takes one record instead of a set of rows. The pointer is to the
    // loop's row, so it is used within the same iteration.
    entrada.Registro = &a;
    GeraS1200TSV(e.ctx, entrada);
  }
  EXPECT_EQ(e.ctx.Validacoes.sMsgErro(), "");

  const std::size_t cpfs = e.dm.ADSq_ES1200CPFMes("2018-07", "1").size();
  EXPECT_EQ(e.comp.comp.Eventos().Periodicos().S1200.Count(), cpfs + 1);
  EXPECT_EQ(e.comp.comp.Eventos().Periodicos().S1210.Count(), cpfs);
  // Counts the staging rows by kind. Kinds 52 and 65 are the S-1200 of employees and of workers
  // without bond; 53 and 66 are their S-1210. A kind that is not there counts as zero through
  // operator[].
  std::map<int, int> porTipo;
  for (const TvtEnvio& v : e.dm.vt_esENVIO()) {
    ++porTipo[v.TIPO_REG];
    EXPECT_EQ(v.OPCAO, 1);
  }
  // Each person gives one row of either kind, so only the sum can be set against the number of
  // CPFs; the next check fixes the share of the workers without bond.
  EXPECT_EQ(porTipo[52] + porTipo[65], static_cast<int>(cpfs) + 1);
  EXPECT_EQ(porTipo[65], 4) << "trainee, director, self-employed twice";
  EXPECT_EQ(porTipo[53] + porTipo[66], static_cast<int>(cpfs));
  // The front row is a remuneration because GeraMes builds those first. The label writes the month
  // as 07/2018, while the queries take 2018-07.
  EXPECT_EQ(e.dm.vt_esENVIO().front().TIPO, "Remuneração 07/2018");

  e.GeraEVerifica();
}

// Every statement's rubrics reach its dmDev, under its category and lotação, rubric by rubric
// to the cent; those that are no remuneration do not.
TEST_P(BuildersFolha, StatementsCarryTheirRubricsPerCategoryAndLotacao) {
  GeraMes();
  // Needed before the searches in XML() at the end of the loop.
  e.comp.comp.Eventos().GerarXMLs();
  std::map<std::string, std::vector<DbfRecord>> rubricas;
  for (const DbfRecord& r : e.Linhas("ES1200RE"))
    rubricas[T(r, "NO_REG")].push_back(r);
  // The final count is compared with the size of this list, so a statement of another period left
  // in it would make the test fail.
  std::vector<DbfRecord> demonstrativos;
  for (const DbfRecord& s : e.Linhas("ES1200"))
    if (T(s, "PERAPUR") == "2018-07") // not the year's 13th salary
      demonstrativos.push_back(s);

  // The loop walks what was built, so a statement that reached no event would go unnoticed there.
  // Counting the matched ones and comparing with the source at the end covers that case.
  std::size_t vistos = 0;
  auto& lista = e.comp.comp.Eventos().Periodicos().S1200;
  for (std::size_t i = 0; i < lista.Count(); ++i) {
    const TEvtRemun& ev = lista[i].evtRemun();
    for (std::size_t d = 0; d < ev.dmDev.Count(); ++d) {
      const auto& dm = ev.dmDev[d];
      // A statement is found by CPF and ideDmDev together, as the identifier is looked up within
      // its person. The pointer is into `demonstrativos`, which is not changed during the loop and
      // so keeps it valid.
      const DbfRecord* fonte = nullptr;
      for (const DbfRecord& s : demonstrativos)
        if (T(s, "CPF") == ev.ideTrabalhador.cpfTrab && T(s, "IDEDMDEV") == dm.ideDmDev)
          fonte = &s;
      ASSERT_TRUE(fonte) << ev.ideTrabalhador.cpfTrab << " " << dm.ideDmDev;
      // The event holds the category as a number and the table as text, so the number is turned
      // into text, 101 into "101".
      EXPECT_EQ(std::to_string(dm.codCateg), T(*fonte, "CODCATEG"));
      ASSERT_EQ(dm.infoPerApur().ideEstabLot.Count(), 1u);
      const auto& estab = dm.infoPerApur().ideEstabLot[0];
      EXPECT_EQ(estab.codLotacao, T(*fonte, "CODLOTACAO"));
      EXPECT_EQ(estab.nrInsc, testenv::kCnpjEmpregador);

      // Both sides are summed by rubric code, so neither the order of the items nor a code split
      // over two rows matters: 100.00 and 50.50 under one code compare as 15050. Comparing the
      // whole maps shows a missing code, an extra code and a wrong amount alike.
      std::map<std::string, int64_t> esperado, enviado;
      for (const DbfRecord& r : rubricas[T(*fonte, "NO_REG")])
        if (!kForaDoS1200.count(T(r, "CODIGO_EVE")))
          esperado[T(r, "CODIGO_EVE")] += Centavos(r.GetNumber("VR_TOTAL"));
      for (std::size_t k = 0; k < estab.remunPerApur[0].itensRemun.Count(); ++k) {
        const auto& item = estab.remunPerApur[0].itensRemun[k];
        enviado[item.codRubr] += Centavos(item.vrRubr);
        // Characters 9 to 12 of the CNPJ are the branch number, which follows the root of eight
        // digits.
        EXPECT_EQ(item.ideTabRubr, e.dm.DADOS().GetText("CGC").substr(8, 4));
      }
      EXPECT_EQ(enviado, esperado) << ev.ideTrabalhador.cpfTrab << " " << dm.ideDmDev;
      ++vistos;
    }
    // Makes sure the XML does hold rubrics. Without this, the searches for absent codes below
    // would also pass on an empty text.
    ASSERT_NE(ev.XML().find("<itensRemun>"), std::string::npos);
    for (const std::string& codigo : kForaDoS1200)
      EXPECT_EQ(ev.XML().find(folhateste::Xml("codRubr", codigo)), std::string::npos) << codigo;
  }
  EXPECT_EQ(vistos, demonstrativos.size());
}

// The payments of workers without bond keep the worker's code in CODAUT_AUT only.
TEST_P(BuildersFolha, KeyValuesOfEachKindOfWorker) {
  // Has to run before the builds, since it deletes the table's file and creates it again. With
  // CODCAD_AUT gone, the worker's code can be read only from CODAUT_AUT.
  folhateste::SemColuna(e, "FOAUTONO", "CODCAD_AUT");
  // What each worker's event should hold. The number is the code itself for an employee, 00010
  // giving 10, and the code plus 80000 for a worker without bond, 00001 giving 80001, so that two
  // people with one code get different numbers.
  const struct Caso {
    const char* codigo;
    const char* tipo;
    int sequencial;
    std::size_t demonstrativos;
    bool matricula, complemento, outrosEmpregadores;
  } casos[] = {
      {"00001", "F", 1, 1, true, false, false},
      {"00002", "F", 2, 2, true, false, false},      // also the advance of the 13th
      {"00010", "F", 10, 1, true, false, true},      // another employer
      {"00001", "A", 80001, 1, false, false, false}, // trainee with the code of employee 1
      {"00002", "A", 80002, 1, false, false, false}, // director with the code of employee 2
      {"00003", "A", 80003, 1, false, true, false},  // self-employed: his particulars
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.codigo) + c.tipo);
    const TEvtRemun& ev = S1200(c.codigo, c.tipo);
    EXPECT_EQ(ev.Sequencial, c.sequencial);
    EXPECT_EQ(ev.ideEvento.perApur, "2018-07");
    EXPECT_EQ(ev.ideEvento.IndApuracao, tpIndApuracao::iapuMensal);
    const bool empregado = std::string(c.tipo) == "F";
    EXPECT_EQ(ev.ideTrabalhador.cpfTrab, empregado
                                             ? Cpf("FUNCIONA", "CODIGO_FUN", c.codigo, "CPF_FUN")
                                             : Cpf("FOCADAUT", "CODCAD_AUT", c.codigo, "CPF_AUT"));
    // Stops the test when the count is wrong, because the first statement is indexed right after.
    ASSERT_EQ(ev.dmDev.Count(), c.demonstrativos);
    const auto& rem = ev.dmDev[0].infoPerApur().ideEstabLot[0].remunPerApur[0];
    // The demo company's registrations are "MAT" followed by the code, as in MAT00001; workers
    // without bond have none.
    EXPECT_EQ(rem.matricula, c.matricula ? std::string("MAT") + c.codigo : "");
    // The Inst() calls ask whether an optional group is present. The contents of a group are read
    // below only in the cases that expect it.
    EXPECT_EQ(rem.infoAgNocivoInst(), empregado);
    EXPECT_EQ(ev.ideTrabalhador.infoComplemInst(), c.complemento);
    EXPECT_EQ(ev.dmDev[0].infoComplContInst(), c.complemento);
    if (c.complemento) {
      EXPECT_EQ(ev.ideTrabalhador.infoComplem().codCBO, "715210");
      EXPECT_EQ(ev.dmDev[0].infoComplCont().qtdDiasTrab, 12);
    }
    EXPECT_EQ(ev.ideTrabalhador.infoMVInst(), c.outrosEmpregadores);
    if (c.outrosEmpregadores) {
      EXPECT_EQ(ev.ideTrabalhador.infoMV().remunOutrEmpr.Count(), 1u);
      // The other employer's remuneration, 3000.00.
      EXPECT_EQ(Centavos(ev.ideTrabalhador.infoMV().remunOutrEmpr[0].vlrRemunOE), 300000);
    }
  }
  // The self-employed worker's S-1200 from his payment.
  for (const DbfRecord& a : e.Linhas("FOAUTONO"))
    if (T(a, "CODAUT_AUT") == "00003") {
      TEntradaBuilder entrada;
      entrada.Registro = &a;
      GeraS1200TSV(e.ctx, entrada);
    }
  // Built from the payment record, yet numbered 80003 like the event from his statement in the
  // table above.
  const TEvtRemun& tsv = UltimoS1200();
  EXPECT_EQ(tsv.Sequencial, 80003);
  EXPECT_EQ(tsv.ideTrabalhador.cpfTrab, Cpf("FOCADAUT", "CODCAD_AUT", "00003", "CPF_AUT"));
  EXPECT_EQ(tsv.dmDev[0].codCateg, 701);
  // The code reaches the staging row even though the payment table has lost CODCAD_AUT.
  EXPECT_EQ(e.dm.vt_esENVIO().back().REGISTRO, "00003");
  EXPECT_EQ(e.ctx.Validacoes.sMsgErro(), "");
}

// A person paid in the month as an employee and as a director has one S-1200 for his CPF: every
// statement goes into it, each with its own worker's data.
TEST_P(BuildersFolha, EveryStatementOfTheCpfGoesIntoItsEvent) {
  const std::string cpf = Cpf("FUNCIONA", "CODIGO_FUN", "00002", "CPF_FUN");
  const std::string diretor = Cpf("FOCADAUT", "CODCAD_AUT", "00002", "CPF_AUT");
  // The order of these two changes matters. The director's row is found by his CPF, so it gets its
  // own identifier "3" first; once the CPF is replaced, that search would find nothing.
  e.Altera("ES1200", "CPF", diretor, "IDEDMDEV", "3");
  e.Altera("ES1200", "CPF", diretor, "CPF", cpf);
  DbfRowSet linhas = e.dm.ADSq_ES1200PorCPF("2018-07", "1", cpf);
  // The two statements of employee 00002, payroll and advance of the 13th, plus the one of the
  // director.
  ASSERT_EQ(linhas.size(), 3u);
  TEntradaBuilder entrada;
  entrada.Linhas = &linhas;
  entrada.Chave = T(linhas.Current(), "CODTRAB");
  GeraS1200(e.ctx, entrada);
  EXPECT_EQ(e.ctx.Validacoes.sMsgErro(), "");

  const TEvtRemun& ev = UltimoS1200();
  // The event takes the employee's number, 2 and not 80002, although one of its statements is the
  // director's.
  EXPECT_EQ(ev.Sequencial, 2);
  EXPECT_EQ(ev.ideTrabalhador.cpfTrab, cpf);
  ASSERT_EQ(ev.dmDev.Count(), 3u);
  for (std::size_t i = 0; i < ev.dmDev.Count(); ++i) {
    const auto& dm = ev.dmDev[i];
    SCOPED_TRACE(dm.ideDmDev);
    // The identifier given above tells the director's statement apart. He has no registration and
    // no group of harmful agents, while the employee's two statements in the same event keep both.
    const bool doDiretor = dm.ideDmDev == "3";
    const auto& rem = dm.infoPerApur().ideEstabLot[0].remunPerApur[0];
    EXPECT_EQ(rem.matricula, doDiretor ? "" : "MAT00002");
    EXPECT_EQ(rem.infoAgNocivoInst(), !doDiretor);
    EXPECT_GT(rem.itensRemun.Count(), 0u);
  }
  e.GeraEVerifica();
}

TEST_P(BuildersFolha, HealthPlansOfTheStatementOrOfTheEmployee) {
  // Employee 2: the statement's plans, the holder's amount apart from each dependant's; the
  // advance of the 13th ("02") carries none.
  const TEvtRemun& ev = S1200("00002", "F");
  ASSERT_EQ(ev.dmDev.Count(), 2u);
  // The advance comes first and the month's payroll second, so the plans are looked for at index
  // 1.
  const auto& adiantamento = ev.dmDev[0];
  EXPECT_EQ(adiantamento.ideDmDev, "02");
  EXPECT_FALSE(adiantamento.infoPerApur().ideEstabLot[0].remunPerApur[0].infoSaudeColetInst());
  const auto& rem = ev.dmDev[1].infoPerApur().ideEstabLot[0].remunPerApur[0];
  ASSERT_TRUE(rem.infoSaudeColetInst());
  const auto& oper = rem.infoSaudeColet().detOper;
  ASSERT_EQ(oper.Count(), 2u);
  const std::vector<DbfRecord> planos = e.Linhas("FIRMA0/FOPLANO");
  EXPECT_EQ(oper[0].cnpjOper, T(planos[0], "CNPJ_PLA"));
  EXPECT_EQ(oper[0].regANS, "412345");
  EXPECT_EQ(Centavos(oper[0].vrPgTit), 18000);
  // One item per dependant of the employee, each with its own amount.
  std::size_t dependentes = 0;
  // The comparison adds 1 for a dependant of employee 00002 and 0 for the others.
  for (const DbfRecord& d : e.Linhas("FODEPEND"))
    dependentes += T(d, "CODIGO_FUN") == "00002";
  // With a single dependant, one item each could not be told from one item with the total.
  ASSERT_GE(dependentes, 2u);
  ASSERT_EQ(oper[0].detPlano.Count(), dependentes);
  EXPECT_EQ(oper[0].detPlano[0].tpDep, tpTpDep::tdFilhoOuEnteado);
  for (std::size_t i = 0; i < dependentes; ++i) {
    // 95.50 for each dependant, not the sum of them.
    EXPECT_EQ(Centavos(oper[0].detPlano[i].vlrPgDep), 9550);
    EXPECT_NE(oper[0].detPlano[i].dtNascto, 0);
  }
  EXPECT_EQ(oper[1].regANS, "301234");
  EXPECT_EQ(Centavos(oper[1].vrPgTit), 3590);
  // The second plan has an amount of the holder only, 35.90, so it lists no dependants.
  EXPECT_EQ(oper[1].detPlano.Count(), 0u);
  e.comp.comp.Eventos().GerarXMLs();
  // In the XML amounts have a point and two decimals: 18000 cents are written 180.00.
  EXPECT_NE(ev.XML().find(folhateste::Xml("vrPgTit", "180.00")), std::string::npos);
  EXPECT_NE(ev.XML().find(folhateste::Xml("vlrPgDep", "95.50")), std::string::npos);

  // Employee 3: the plan rubric without plans of the statement is the employee's own plan.
  const TEvtRemun& proprio = S1200("00003", "F");
  const auto& rem3 = proprio.dmDev[0].infoPerApur().ideEstabLot[0].remunPerApur[0];
  ASSERT_EQ(rem3.infoSaudeColet().detOper.Count(), 1u);
  EXPECT_EQ(rem3.infoSaudeColet().detOper[0].cnpjOper, T(planos[0], "CNPJ_PLA"));
  EXPECT_EQ(Centavos(rem3.infoSaudeColet().detOper[0].vrPgTit), 15000);
  EXPECT_EQ(e.ctx.Validacoes.sMsgErro(), "");
}

TEST_P(BuildersFolha, PaymentsOfPayrollVacationAlimonyAndEarlierPeriods) {
  const auto cpf = [&](const char* codigo) {
    return Cpf("FUNCIONA", "CODIGO_FUN", codigo, "CPF_FUN");
  };
  const TEvtPgtos& dois = S1210(cpf("00002"));
  EXPECT_EQ(dois.Sequencial, 2);
  EXPECT_EQ(dois.IdeEvento.perApur, "2018-07");
  std::size_t dependentes = 0;
  for (const DbfRecord& d : e.Linhas("FODEPEND"))
    dependentes += T(d, "CODIGO_FUN") == "00002";
  // The deduction is 189.59 per dependant, so two dependants would give 37918 cents.
  EXPECT_EQ(Centavos(dois.IdeBenef.deps().vrDedDep), 18959 * static_cast<int64_t>(dependentes));
  ASSERT_EQ(dois.IdeBenef.InfoPgto.Count(), 2u);
  const auto& folha = dois.IdeBenef.InfoPgto[0];
  EXPECT_EQ(folha.TpPgto, tpTpPgto::tpPgtoRemun1200);
  EXPECT_EQ(folha.DtPgto, platform::EncodeDate(2018, 8, 6));
  ASSERT_EQ(folha.detPgtoFl().Count(), 1u);
  EXPECT_EQ(folha.detPgtoFl()[0].perRef, "2018-07");
  // The rubrics of the payment are summed without the filter of kForaDoS1200: withheld amounts
  // belong to the payment, as rubric 910 further down shows.
  int64_t pago = 0;
  for (std::size_t i = 0; i < folha.detPgtoFl()[0].retPagtoTot().Count(); ++i)
    pago += Centavos(folha.detPgtoFl()[0].retPagtoTot()[i].vrRubr);
  int64_t fonte = 0;
  const DbfRowSet pagas = e.dm.ADSq_ES1210rp("2");
  for (const DbfRecord& r : pagas.rows())
    fonte += Centavos(r.GetNumber("VR_TOTAL"));
  EXPECT_EQ(pago, fonte);

  // Alimony rides on its rubric.
  const TEvtPgtos& quatro = S1210(cpf("00004"));
  const auto& rubricas = quatro.IdeBenef.InfoPgto[0].detPgtoFl()[0].retPagtoTot();
  // Without this flag the loop would also pass if rubric 910 were missing altogether.
  bool pensao = false;
  for (std::size_t i = 0; i < rubricas.Count(); ++i)
    if (rubricas[i].codRubr == "910") {
      pensao = true;
      ASSERT_EQ(rubricas[i].penAlim().Count(), 1u);
      EXPECT_EQ(rubricas[i].penAlim()[0].nmBenefic, "Rosângela Pires Gonçalves");
      EXPECT_EQ(Centavos(rubricas[i].penAlim()[0].vlrPensao), 60000);
    } else {
      // A rubric that is not alimony must not carry the group of beneficiaries.
      EXPECT_FALSE(rubricas[i].pensaoAlimInst()) << rubricas[i].codRubr;
    }
  EXPECT_TRUE(pensao);

  // Vacation: its own group, with the rubrics of the income-tax incidences the layout takes.
  const TEvtPgtos& seis = S1210(cpf("00006"));
  ASSERT_EQ(seis.IdeBenef.InfoPgto.Count(), 2u);
  const auto& ferias = seis.IdeBenef.InfoPgto[1];
  EXPECT_EQ(ferias.TpPgto, tpTpPgto::tpPgtoFerias);
  // Each kind of payment fills its own group; a vacation payment leaves that of the payroll out.
  EXPECT_FALSE(ferias.detPgtoFlInst());
  ASSERT_EQ(ferias.detPgtoFer().Count(), 1u);
  const auto& fer = ferias.detPgtoFer()[0];
  EXPECT_EQ(fer.matricula, "MAT00006");
  EXPECT_EQ(fer.qtDias, 30);
  EXPECT_EQ(fer.dtIniGoz, platform::EncodeDate(2018, 7, 2));
  // The codes are gathered in the order of the event, so the comparison checks which rubrics are
  // taken and also their sequence.
  std::vector<std::string> codigos;
  for (std::size_t i = 0; i < fer.detRubrFer.Count(); ++i)
    codigos.push_back(fer.detRubrFer[i].codRubr);
  EXPECT_EQ(codigos, (std::vector<std::string>{"040", "041", "905"})) << "902 is of incidence 31";

  // A payment of an earlier period: its bases, category 101 when none is given.
  const TEvtPgtos& sete = S1210(cpf("00007"));
  const auto& anterior = sete.IdeBenef.InfoPgto[1];
  EXPECT_EQ(anterior.TpPgto, tpTpPgto::tpPgtoCompAnt);
  EXPECT_FALSE(anterior.detPgtoFlInst());
  ASSERT_EQ(anterior.detPgtoAnt().Count(), 1u);
  EXPECT_EQ(anterior.detPgtoAnt()[0].codCateg, 101);
  ASSERT_EQ(anterior.detPgtoAnt()[0].infoPgtoAnt.Count(), 2u);
  bool ok = false;
  EXPECT_EQ(anterior.detPgtoAnt()[0].infoPgtoAnt[1].tpBcIRRF, StrTotpCodIncIRRF(ok, "31"));
  EXPECT_EQ(Centavos(anterior.detPgtoAnt()[0].infoPgtoAnt[0].vrBcIRRF), 120000);

  // A worker without bond: his code + 80000, as his receipt is matched.
  const TEvtPgtos& diretor = S1210(Cpf("FOCADAUT", "CODCAD_AUT", "00002", "CPF_AUT"));
  EXPECT_EQ(diretor.Sequencial, 80002);
  EXPECT_EQ(e.dm.vt_esENVIO().back().TIPO_REG, 66);
  EXPECT_EQ(e.ctx.Validacoes.sMsgErro(), "");
}

// The entry each data problem gives, with the event's header on the first.
TEST_P(BuildersFolha, DataProblemsBecomeTheirValidationEntries) {
  // One broken datum per case. `altera` spoils it, `evento` picks the query and the builder, and
  // `entrada` is the exact text expected after the header. The double blanks in some texts belong
  // to the message and must stay.
  const struct Caso {
    const char* nome;
    std::function<void(Empresa&)> altera;
    const char* evento; // "1200" for employee 2, "1210" for his payments
    const char* entrada;
  } casos[] = {
      {"categoria", [](Empresa& x) { x.Altera("ES1200", "NO_REG", "2", "CODCATEG", ""); }, "1200",
       "Categoria  não informada"},
      {"incidência",
       [](Empresa& x) { x.Altera("FIRMA0/EVENTOS", "CODIGO_EVE", "010", "codIncIRRF", ""); },
       "1200", "codIncIRRF  não informado evento:010"},
      {"natureza",
       [](Empresa& x) { x.Altera("FIRMA0/EVENTOS", "CODIGO_EVE", "010", "NATRUBR", ""); }, "1200",
       "CodNaturezaRubr  não informado evento:010"},
      {"código eSocial",
       [](Empresa& x) { x.Altera("FIRMA0/EVENTOS", "CODIGO_EVE", "010", "CD_ESOCIAL", ""); },
       "1200", "codRubr incorreta  010"},
      {"rubrica sem cadastro",
       [](Empresa& x) { x.Altera("ES1200RE", "CODIGO_EVE", "010", "CODIGO_EVE", "777"); }, "1200",
       "Rubrica  777 não cadastrada em EVENTOS"},
      {"plano", [](Empresa& x) { x.Altera("ES1200SA", "COD_PLANO", "2", "COD_PLANO", "9"); },
       "1200", "Plano de Saude  00009 não encontrado"},
      {"CNPJ da operadora",
       [](Empresa& x) { x.Altera("FIRMA0/FOPLANO", "COD_PLA", "2", "CNPJ_PLA", ""); }, "1200",
       "CNPJ Operadora Plano de Saude  00002 não encontrado"},
      {"registro ANS",
       [](Empresa& x) { x.Altera("FIRMA0/FOPLANO", "COD_PLA", "2", "REG_ANS", ""); }, "1200",
       "regANS Operadora Plano de Saude  00002 não encontrado"},
      {"nascimento do dependente",
       [](Empresa& x) { x.Altera("ES1200SA", "tpDep", "03", "DtNascto", ""); }, "1200",
       "DtNascto  não encontrado no Dependente:Pedro Ribeiro"},
      {"tipo de dependente", [](Empresa& x) { x.Altera("ES1200SA", "tpDep", "03", "tpDep", "05"); },
       "1200", "BuscaTipoDependente 05"},
      {"data do pagamento", [](Empresa& x) { x.Altera("ES1210", "NO_REG", "2", "DT_PGTO", ""); },
       "1210", "EvtPgto.DTPgto não informado"},
      {"tipo de pagamento", [](Empresa& x) { x.Altera("ES1210", "NO_REG", "2", "TP_PGTO", "4"); },
       "1210", "BuscaTpPgto1210 4"},
      {"rubrica paga sem cadastro",
       [](Empresa& x) { x.Altera("ES1210RP", "CODIGO_EVE", "010", "CODIGO_EVE", "777"); }, "1210",
       "Rubrica  777 não cadastrada em EVENTOS"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    // A new company for each case, so that one broken datum does not add its entry to the next
    // case.
    Empresa x{GetParam()};
    c.altera(x);
    // Read from the altered company and used by the payment cases only; if the employee were not
    // found it would be empty.
    const std::string cpf = [&] {
      for (const DbfRecord& r : x.Linhas("FUNCIONA"))
        if (T(r, "CODIGO_FUN") == "00002")
          return T(r, "CPF_FUN");
      return std::string();
    }();
    TEntradaBuilder entrada;
    DbfRowSet linhas = std::string(c.evento) == "1200" ? x.dm.ADSq_ES1200("2018-07", "1", "00002")
                                                       : x.dm.ADSq_ES1210("2018-07", cpf);
    entrada.Linhas = &linhas;
    entrada.Chave = "00002";
    x.ctx.sTipoTrabalhador = "F";
    (std::string(c.evento) == "1200" ? GeraS1200 : GeraS1210)(x.ctx, entrada);
    const std::string cabecalho = std::string(c.evento) == "1200"
                                      ? "Evento:S-1200 Remuneração:00002 João Carlos Ribeiro "
                                      : "Evento:S-1210 Renum. Pgto:00002 João Carlos Ribeiro ";
    // The entry is read at index 1, so at least two lines must be there first.
    ASSERT_GE(x.ctx.Validacoes.Linhas().size(), 2u);
    // The header and the first problem share one line, so they are compared as one text.
    EXPECT_EQ(x.ctx.Validacoes.Linhas()[1], cabecalho + c.entrada);
    EXPECT_TRUE(x.ctx.Validacoes.TemValidacoes());
  }
}

TEST_P(BuildersFolha, AWorkerWithoutStatementsOrNotFound) {
  // An empty set, not a null pointer: the worker has to be found by the code in Chave, as there is
  // no row to take it from.
  DbfRowSet vazio;
  TEntradaBuilder entrada;
  entrada.Linhas = &vazio;
  entrada.Chave = "00005";
  e.ctx.sTipoTrabalhador = "F";
  GeraS1200(e.ctx, entrada);
  // at() throws when there is no such line, which fails the test instead of reading past the end.
  EXPECT_EQ(e.ctx.Validacoes.Linhas().at(1),
            "Evento:S-1200 Remuneração:00005 Luíza Fernandes Prado Sem 1200re   sem movimento de "
            "Rubricas");
  entrada.Chave = "00099";
  GeraS1200(e.ctx, entrada);
  EXPECT_EQ(e.ctx.Validacoes.Linhas().back(),
            "Evento:S-1200 Remuneração:00099 Funcionário  00099 não encontrado");
  // Two builds were run and only one of them left an event in the list.
  EXPECT_EQ(e.comp.comp.Eventos().Periodicos().S1200.Count(), 1u);
}

TEST_P(BuildersFolha, ExclusionSendsTheExclusionInstead) {
  // Static so that the lambda reaches it without a capture. It outlives the test, which runs once
  // per layout, so it is cleared at the start of each run.
  static std::vector<std::string> excluidos;
  excluidos.clear();
  e.ctx.ConstroiExclusao = [](TContextoBuilder&, const TEntradaBuilder& en) {
    excluidos.push_back(en.Chave + ":" + (en.Registro ? en.Registro->GetText("NOME_FUN") : ""));
  };
  // Operation 2 asks for an exclusion: the context's ConstroiExclusao is called with the worker's
  // code and record, and no S-1200 is added.
  e.ctx.IndiceOperacao = 2;
  // Gera1200 and not S1200, because the list stays empty and there is no last event to return.
  Gera1200("00004", "F");
  EXPECT_EQ(e.comp.comp.Eventos().Periodicos().S1200.Count(), 0u);
  EXPECT_EQ(excluidos, (std::vector<std::string>{"00004:Sebastião Gonçalves Filho"}));
  ASSERT_EQ(e.dm.vt_esENVIO().size(), 1u);
  // The staging row is still written and keeps the kind of the event. OPCAO is 3 for an exclusion,
  // against 1 for a plain sending and 4 for the rectification below.
  EXPECT_EQ(e.dm.vt_esENVIO()[0].OPCAO, 3);
  EXPECT_EQ(e.dm.vt_esENVIO()[0].TIPO_REG, 52);

  // A rectification names the receipt it rectifies.
  e.ctx.IndiceOperacao = 0;
  // The operation was set back to 0 first; left at 2, the build would go on excluding instead of
  // giving the event that is read next.
  e.ctx.Retificacao = true;
  e.ctx.Recibo = "1.2.0000000000000000042";
  const TEvtRemun& ev = S1200("00004", "F");
  EXPECT_EQ(ev.ideEvento.indRetif, tpIndRetificacao::ireRetificacao);
  EXPECT_EQ(ev.ideEvento.NrRecibo, "1.2.0000000000000000042");
  EXPECT_EQ(e.dm.vt_esENVIO().back().OPCAO, 4);
}

// Installations keep codes as numbers and dates as text: the same events come out.
TEST_P(BuildersFolha, TablesOfOtherColumnTypesGiveTheSameEvents) {
  using platform::DbfFieldSpec;
  using platform::DbfType;
  // The columns change type before anything is built. The key names the column in upper case,
  // while the new specification carries the name as the table will have it.
  e.MudaTipos("ES1200RE", {{"CODIGO_EVE", DbfFieldSpec{"CODIGO_EVE", DbfType::Numeric, 4, 0}}});
  e.MudaTipos("ES1200SA", {{"DTNASCTO", DbfFieldSpec{"DtNascto", DbfType::Character, 10, 0}},
                           {"TPDEP", DbfFieldSpec{"tpDep", DbfType::Numeric, 2, 0}}});
  e.MudaTipos("FIRMA0/EVENTOS",
              {{"CODINCIRRF", DbfFieldSpec{"codIncIRRF", DbfType::Character, 2, 0}},
               {"NATRUBR", DbfFieldSpec{"NATRUBR", DbfType::Character, 4, 0}}});
  e.MudaTipos("ES1210", {{"DT_PGTO", DbfFieldSpec{"DT_PGTO", DbfType::Date, 8, 0}},
                         {"TP_PGTO", DbfFieldSpec{"TP_PGTO", DbfType::Numeric, 2, 0}}});
  e.MudaTipos("ES1210RP", {{"CODIGO_EVE", DbfFieldSpec{"CODIGO_EVE", DbfType::Numeric, 3, 0}}});

  // A second company with its tables unchanged, which gives the event to compare with.
  Empresa demo{GetParam()};
  // A lambda that returns nothing, as the ASSERT macros need. A failed ASSERT leaves only the
  // lambda, so the payment checks after it still run.
  const auto compara = [](const TEvtRemun& a, const TEvtRemun& b) {
    ASSERT_EQ(a.dmDev.Count(), b.dmDev.Count());
    // Index 1 is the month's payroll. The advance at index 0 has no health plans, and the
    // dependants compared below would be missing there.
    const auto& ra = a.dmDev[1].infoPerApur().ideEstabLot[0].remunPerApur[0];
    const auto& rb = b.dmDev[1].infoPerApur().ideEstabLot[0].remunPerApur[0];
    ASSERT_EQ(ra.itensRemun.Count(), rb.itensRemun.Count());
    for (std::size_t i = 0; i < ra.itensRemun.Count(); ++i) {
      EXPECT_EQ(ra.itensRemun[i].codRubr, rb.itensRemun[i].codRubr);
      EXPECT_EQ(ra.itensRemun[i].vrRubr, rb.itensRemun[i].vrRubr);
    }
    const auto& pa = ra.infoSaudeColet().detOper[0].detPlano;
    const auto& pb = rb.infoSaudeColet().detOper[0].detPlano;
    ASSERT_EQ(pa.Count(), pb.Count());
    EXPECT_EQ(pa[0].dtNascto, pb[0].dtNascto);
    EXPECT_EQ(pa[0].tpDep, pb[0].tpDep);
  };
  const TEvtRemun& variante = S1200("00002", "F");
  // Built by hand with the same steps as Gera1200, because the fixture's helpers work on its own
  // company.
  DbfRowSet linhas = DoTipo(demo.dm.ADSq_ES1200("2018-07", "1", "00002"), "F");
  TEntradaBuilder entrada;
  entrada.Linhas = &linhas;
  entrada.Chave = "00002";
  demo.ctx.sTipoTrabalhador = "F";
  GeraS1200(demo.ctx, entrada);
  compara(variante, demo.comp.comp.Eventos().Periodicos().S1200[0].evtRemun());

  const std::string cpf = Cpf("FUNCIONA", "CODIGO_FUN", "00002", "CPF_FUN");
  const TEvtPgtos& pagamento = S1210(cpf);
  // The same day the demo company's payment gives, here read from a column of type Date.
  EXPECT_EQ(pagamento.IdeBenef.InfoPgto[0].DtPgto, platform::EncodeDate(2018, 8, 6));
  EXPECT_EQ(pagamento.IdeBenef.InfoPgto[0].TpPgto, tpTpPgto::tpPgtoRemun1200);
  EXPECT_EQ(pagamento.IdeBenef.InfoPgto[0].detPgtoFl()[0].retPagtoTot().Count(),
            e.dm.ADSq_ES1210rp("2").size());
  EXPECT_EQ(e.ctx.Validacoes.sMsgErro(), "");
  e.GeraEVerifica();
}

// The receipts of a sent batch find the history rows of their events: an employee and the
// director who shares his code apart, and the director's payment of income by its own kind.
TEST_P(BuildersFolha, ReceiptsReachTheHistoryRowsOfTheirWorkers) {
  // The order of the builds sets the order of the staging rows: employee, director, director's
  // payment, self-employed. The identifiers and the links checked at the end depend on it.
  S1200("00002", "F");
  S1200("00002", "A");
  S1210(Cpf("FOCADAUT", "CODCAD_AUT", "00002", "CPF_AUT"));
  for (const DbfRecord& a : e.Linhas("FOAUTONO"))
    if (T(a, "CODAUT_AUT") == "00003") {
      TEntradaBuilder entrada;
      entrada.Registro = &a;
      GeraS1200TSV(e.ctx, entrada);
    }
  e.comp.comp.Eventos().GerarXMLs();
  auto& s1200 = e.comp.comp.Eventos().Periodicos().S1200;
  // As the send does: each staging row keeps the identifier its event received (the two
  // director's events, numbered alike, got distinct ones).
  std::vector<TvtEnvio>& vt = e.dm.vt_esENVIO();
  // The rows are paired with their events by position below, so the count has to be right first.
  // The payment sits between the remunerations, which is why row 3 takes the third S-1200.
  ASSERT_EQ(vt.size(), 4u);
  vt[0].NR_ID = s1200[0].evtRemun().Id;
  vt[1].NR_ID = s1200[1].evtRemun().Id;
  vt[2].NR_ID = UltimoS1210().Id;
  vt[3].NR_ID = s1200[2].evtRemun().Id;
  // Must come after the identifiers are set: the receipts below are looked up by identifier and by
  // this protocol number.
  ASSERT_TRUE(e.dm.VT_Atualiza_Protocolo("201", "06/08/2018", "10:00:00", "1.2.201808.1", "1.4.0",
                                         "Lote Recebido com Sucesso."));
  // The receipts arrive in the reverse of the build order, so matching by position would give
  // wrong rows. Three of them share the code 00002 and differ only in identifier, event and kind:
  // 52 for the employee, 65 and 66 for the director.
  const struct {
    std::string id;
    const char* evento;
    int tipoReg;
    const char* registro;
  } recibos[] = {
      {s1200[2].evtRemun().Id, "S-1200", 65, "00003"},
      {UltimoS1210().Id, "S-1210", 66, "00002"},
      {s1200[1].evtRemun().Id, "S-1200", 65, "00002"},
      {s1200[0].evtRemun().Id, "S-1200", 52, "00002"},
  };
  int n = 0;
  for (const auto& r : recibos) {
    SCOPED_TRACE(r.id);
    // The counter makes the receipts end in 1 to 4, so each event gets a number of its own.
    const auto linha = e.dm.Grava_Consulta_Protocolo(r.id, "1.2.201808.1", "201",
                                                     "1.1.000000000000000000" + std::to_string(++n),
                                                     "Sucesso.", r.evento);
    ASSERT_TRUE(linha);
    EXPECT_EQ(linha->GetInteger("TIPO_REG"), r.tipoReg);
    EXPECT_EQ(T(*linha, "REGISTRO"), r.registro);
  }
  const auto historico = dbftest::PythonDump(e.Caminho("ES_HIST"));
  ASSERT_EQ(historico.size(), 4u);
  for (const std::string& l : historico)
    EXPECT_NE(l.find("\"NR_RECIBO\": \"1.1.0000"), std::string::npos) << l;
  // The payment records link back to their newest history rows (staged in build order).
  const auto autonomos = dbftest::PythonDump(e.Caminho("FOAUTONO"));
  ASSERT_EQ(autonomos.size(), 3u);
  // The director's payment was staged third and the self-employed worker's event fourth. The
  // closing brace in the text searched for keeps 3 from matching 30 or more.
  EXPECT_NE(autonomos[1].find("\"CDES_REG\": 3}"), std::string::npos) << autonomos[1];
  EXPECT_NE(autonomos[2].find("\"CDES_REG\": 4}"), std::string::npos) << autonomos[2];
}

// Runs all the tests of the fixture for each layout in kLeiautes, with NomeDoLeiaute supplying the
// name shown for each.
INSTANTIATE_TEST_SUITE_P(Leiautes, BuildersFolha, testing::ValuesIn(buildertest::kLeiautes),
                         buildertest::NomeDoLeiaute);

} // namespace
