// The leave, notice, intermittent call, reinstatement and worker-without-bond builders: built
// from the demo signed and valid, their entries, and tables of other column types.

#include "app/builders/BuildersTeste.h"
#include "app/data/EmpresaTeste.h"

#include "app/builders/uBuildersAfastamento.h"

#include <gtest/gtest.h>

#include "platform/Utf8.h"

#include <filesystem>

namespace {

using namespace builderteste;
using platform::DbfRecord;
using V = std::vector<std::string>;

// The column with the employee's code differs by table, CODFUN_AFA in leaves and CODIGO_FUN in
// notices, calls and reinstatements, so the caller names it.
DbfRecord Funcionario(EmpresaBuilders& e, const DbfRecord& r, const char* campo) {
  return e.Linha("FUNCIONA", "CODIGO_FUN", r.GetText(campo));
}

// Each case names a builder, the demo row it reads and the checks on the XML. The optional last
// text is an entry the build is expected to leave, as for the leave without a professional.
// Expected values come from the same rows through `DataXml` and `SemAcento`, since the XML carries
// dates in its own format and names without accents.
const std::vector<CasoBuilder> kCasos = {
    {"S2230ComProfissional", GeraS2230, "FUNAFA", "CODIGO_AFA", "00001", 64, "S-2230",
     "Afastamento", "00001",
     [](EmpresaBuilders& e, const DbfRecord& a, const std::string& xml) {
       const DbfRecord f = Funcionario(e, a, "CODFUN_AFA");
       EXPECT_EQ(Tag(xml, "cpfTrab"), f.GetText("CPF_FUN"));
       EXPECT_EQ(Tag(xml, "matricula"), f.GetText("CD_ESOCIAL"));
       EXPECT_EQ(Tag(xml, "dtIniAfast"), DataXml(a, "DTINI_AFA"));
       EXPECT_EQ(Tag(xml, "codMotAfast"), "03");
       EXPECT_EQ(Tag(xml, "infoMesmoMtv"), "N");
       EXPECT_EQ(Tag(xml, "tpAcidTransito"), "2");
       // Attestations in column order, each with the leave's own day count and the
       // professional the leave names.
       EXPECT_EQ(Tags(xml, "codCID"), (V{"S824", "M545"}));
       EXPECT_EQ(Tags(xml, "qtdDiasAfast"), (V{"15", "15"}));
       const DbfRecord p = e.Linha("ES_PROFS", "COD_PROFS", a.GetText("COD_PROFS"));
       // One professional is named by the leave, not by each attestation, so the same issuer must
       // appear twice, once for each CID.
       EXPECT_EQ(Tags(xml, "nmEmit"), V(2, SemAcento(p.GetText("NOME"))));
       EXPECT_EQ(Tags(xml, "ideOC"), (V{"1", "1"}));
       EXPECT_EQ(Tags(xml, "nrOc"), V(2, p.GetText("OC_NR")));
       EXPECT_EQ(Tags(xml, "ufOC"), V(2, p.GetText("OC_UF")));
       EXPECT_EQ(Tag(xml, "dtTermAfast"), DataXml(a, "DTFIM_AFA"));
     }},
    {"S2230SemProfissional", GeraS2230, "FUNAFA", "CODIGO_AFA", "00002", 64, "S-2230",
     "Afastamento", "00002",
     [](EmpresaBuilders& e, const DbfRecord& a, const std::string& xml) {
       EXPECT_EQ(Tag(xml, "cpfTrab"), Funcionario(e, a, "CODFUN_AFA").GetText("CPF_FUN"));
       EXPECT_EQ(Tag(xml, "codMotAfast"), "01");
       EXPECT_EQ(Tag(xml, "tpAcidTransito"), "1");
       // The later layout takes an attestation without its issuer; the earlier one does
       // not, and the leave names the missing professional instead.
       EXPECT_EQ(Tags(xml, "codCID"), V02(e) ? V{"S610"} : V{});
       EXPECT_EQ(Tags(xml, "qtdDiasAfast"), V02(e) ? V{"10"} : V{});
       EXPECT_TRUE(Tags(xml, "emitente").empty());
       // This leave is still open, so the group with its end has to be left out, unlike in the
       // first case.
       EXPECT_TRUE(Tags(xml, "fimAfastamento").empty());
     },
     "infoAtestado.emitente Profissional de Saúde não informado (CID S610)"},
    {"S2230AntesDoInicio", GeraS2230, "FUNAFA", "CODIGO_AFA", "00003", 64, "S-2230", "Afastamento",
     "00003",
     [](EmpresaBuilders&, const DbfRecord& a, const std::string& xml) {
       // Begun before the company's first non-periodic events: only its end is reported.
       EXPECT_TRUE(Tags(xml, "iniAfastamento").empty());
       EXPECT_EQ(Tag(xml, "dtTermAfast"), DataXml(a, "DTFIM_AFA"));
     }},
    {"S2230TSV", GeraS2230TSV, "AUTAFA", "CODIGO_AFA", "00001", 72, "S-2230", "TSV Afastamento",
     "00001",
     [](EmpresaBuilders& e, const DbfRecord& a, const std::string& xml) {
       // CODFUN_AFA has the same name as in the employees' leaves, but here it holds a code of
       // FOCADAUT. Looking it up in FUNCIONA could find an unrelated person with the same number.
       const DbfRecord t = e.Linha("FOCADAUT", "CODCAD_AUT", a.GetText("CODFUN_AFA"));
       EXPECT_EQ(Tag(xml, "cpfTrab"), t.GetText("CPF_AUT"));
       EXPECT_EQ(Tag(xml, "dtIniAfast"), DataXml(a, "DTINI_AFA"));
       EXPECT_EQ(Tag(xml, "infoMesmoMtv"), "S");
       EXPECT_EQ(Tag(xml, "qtdDiasAfast"), "3");
       EXPECT_EQ(Tag(xml, "nmEmit"),
                 SemAcento(e.Linha("ES_PROFS", "COD_PROFS", "00002").GetText("NOME")));
       EXPECT_EQ(Tag(xml, "ideOC"), "2");
     }},
    {"S2250Aviso", GeraS2250, "FO_AVISOP", "NO_REG", "1", 62, "S-2250", "Aviso Prévio", "00009",
     [](EmpresaBuilders& e, const DbfRecord& a, const std::string& xml) {
       EXPECT_EQ(Tag(xml, "cpfTrab"), Funcionario(e, a, "CODIGO_FUN").GetText("CPF_FUN"));
       EXPECT_EQ(Tag(xml, "dtAvPrv"), DataXml(a, "DTAVPRV"));
       EXPECT_EQ(Tag(xml, "dtPrevDeslig"), DataXml(a, "DTPREVDES"));
       EXPECT_EQ(Tag(xml, "tpAvPrevio"), "2");
       EXPECT_EQ(Tag(xml, "observacao"), a.GetText("OBS"));
       // Notice and cancellation are alternatives within the same event: a row sends `detAvPrevio`
       // or `cancAvPrevio`, never both. The cancellation case checks the other side.
       EXPECT_TRUE(Tags(xml, "cancAvPrevio").empty());
     }},
    {"S2250Cancelamento", GeraS2250, "FO_AVISOP", "NO_REG", "3", 62, "S-2250", "Aviso Prévio",
     "00008",
     [](EmpresaBuilders&, const DbfRecord& a, const std::string& xml) {
       EXPECT_EQ(Tag(xml, "dtCancAvPrv"), DataXml(a, "DTCANCAV"));
       EXPECT_EQ(Tag(xml, "mtvCancAvPrevio"), "1");
       // The remark of a cancellation comes from OBS_CANC and not from the notice's own OBS,
       // although both are sent under the same tag.
       EXPECT_EQ(Tag(xml, "observacao"), SemAcento(a.GetText("OBS_CANC")));
       EXPECT_TRUE(Tags(xml, "detAvPrevio").empty());
     }},
    {"S2260NoCliente", GeraS2260, "ES_2260", "NO_REG", "1", 67, "S-2260", "S-2260", "1",
     [](EmpresaBuilders& e, const DbfRecord& c, const std::string& xml) {
       EXPECT_EQ(Tag(xml, "cpfTrab"), Funcionario(e, c, "CODIGO_FUN").GetText("CPF_FUN"));
       EXPECT_EQ(Tag(xml, "codConv"), "1");
       EXPECT_EQ(Tag(xml, "dtInicio"), DataXml(c, "DTINICIO"));
       EXPECT_EQ(Tag(xml, "dtFim"), DataXml(c, "DTFIM"));
       // Only the later layout has the expected payment date, so the count must be one there and
       // zero under the earlier layout.
       EXPECT_EQ(Tags(xml, "dtPrevPgto").size(), V02(e) ? 1u : 0u);
       EXPECT_EQ(Tag(xml, "codHorContrat"), "ESC001");
       EXPECT_EQ(Tag(xml, "indLocal"), "1");
       EXPECT_EQ(Tag(xml, "tpLograd"), "R");
       EXPECT_EQ(Tag(xml, "cep"), "37550000");
       EXPECT_EQ(Tag(xml, "codMunic"), c.GetText("LOC_CODMUN"));
       EXPECT_EQ(Tag(xml, "uf"), "MG");
       EXPECT_EQ(e.ctx.rdgGrupo, 1);
     }},
    {"S2260NaEmpresa", GeraS2260, "ES_2260", "NO_REG", "2", 67, "S-2260", "S-2260", "2",
     [](EmpresaBuilders&, const DbfRecord&, const std::string& xml) {
       // The worker's second call is a call of its own.
       EXPECT_EQ(Tag(xml, "codConv"), "2");
       // For a call at the company itself the address group is dropped as a whole. The case before
       // this one, with place 1, sends the full address.
       EXPECT_EQ(Tag(xml, "indLocal"), "2");
       EXPECT_TRUE(Tags(xml, "localTrabInterm").empty());
     }},
    {"S2298", GeraS2298, "ES_2298", "NO_REG", "1", 68, "S-2298", "S-2298", "1",
     [](EmpresaBuilders& e, const DbfRecord& r, const std::string& xml) {
       EXPECT_EQ(Tag(xml, "cpfTrab"), Funcionario(e, r, "CODIGO_FUN").GetText("CPF_FUN"));
       EXPECT_EQ(Tag(xml, "tpReint"), "1");
       EXPECT_EQ(Tag(xml, "nrProcJud"), r.GetText("NRPROCJUD"));
       // Column and tag names cross here: DTEFEITO feeds `dtEfetRetorno` and DTEFTRET feeds
       // `dtEfeito`. Pairing them by their likeness would exchange the two dates.
       EXPECT_EQ(Tag(xml, "dtEfetRetorno"), DataXml(r, "DTEFEITO"));
       EXPECT_EQ(Tag(xml, "dtEfeito"), DataXml(r, "DTEFTRET"));
       EXPECT_EQ(Tag(xml, "indPagtoJuizo"), "N");
     }},
    {"S2300Estagiario", GeraS2300, "FOCADAUT", "CODCAD_AUT", "00001", 61, "S-2300", "Autonomo",
     "00001",
     [](EmpresaBuilders&, const DbfRecord& a, const std::string& xml) {
       EXPECT_EQ(Tag(xml, "cpfTrab"), a.GetText("CPF_AUT"));
       EXPECT_EQ(Tag(xml, "nmTrab"), SemAcento(a.GetText("NOME_AUT")));
       EXPECT_EQ(Tag(xml, "sexo"), "F");
       EXPECT_EQ(Tag(xml, "grauInstr"), "07");
       EXPECT_EQ(Tag(xml, "codCateg"), "901");
       EXPECT_EQ(Tag(xml, "dtInicio"), DataXml(a, "DATA_ADM"));
       EXPECT_EQ(Tag(xml, "cadIni"), "N");
       EXPECT_TRUE(Tags(xml, "infoComplementares").empty());
     }},
    {"S2300Diretor", GeraS2300, "FOCADAUT", "CODCAD_AUT", "00002", 61, "S-2300", "Autonomo",
     "00002",
     [](EmpresaBuilders& e, const DbfRecord& a, const std::string& xml) {
       EXPECT_EQ(Tag(xml, "codCateg"), "721");
       EXPECT_EQ(Tag(xml, "cadIni"), "S");
       // The director's CODFUN_AUT is a code of FUNCAO, not of an employee, and the job code sent
       // is that row's CD_ESOCIAL. The intern's category, 901, has no such complementary group at
       // all.
       EXPECT_EQ(Tag(xml, "codCargo"),
                 e.Linha("FUNCAO", "COD_FUNC", a.GetText("CODFUN_AUT")).GetText("CD_ESOCIAL"));
       EXPECT_EQ(Tag(xml, "vrSalFx"), "12000.00");
       EXPECT_EQ(Tag(xml, "undSalFixo"), "5");
       EXPECT_TRUE(Tags(xml, "natAtividade").empty());
     }},
};

BUILDERS_CASOS_DO_DEMO(BuildersAfastamento, kCasos);

// One fixture is used for four builds, and each appends to the same S-2230 list, so indexes 0 to 3
// follow the order of the builds. Changes to the tables also carry over: motive 05, set for the
// second build, still holds in the third. Entries are cleared between the steps so that each check
// sees only its own.
TEST(BuildersAfastamento, LeaveEntriesAndRules) {
  EmpresaBuilders e(TVersaoeSocial::ve02_04_02);
  auto& lista = e.comp.comp.Eventos().NaoPeriodicos().S2230;

  // An employee not in FUNCIONA: the entry, and nothing of another worker.
  e.Altera("FUNAFA", "CODIGO_AFA", "00002", "CODFUN_AFA", "00099");
  e.Altera("FUNAFA", "CODIGO_AFA", "00002", "INFOMTV", "");
  e.Constroi(GeraS2230, e.Linha("FUNAFA", "CODIGO_AFA", "00002"));
  EXPECT_TRUE(e.TemEntrada("Evento:S-2230 Funcionário: Funcionário não Cadastrado 00099"));
  EXPECT_TRUE(
      e.TemEntrada("infoAfastamento.InfoMtv INformar se s,n Afastamento com o mesmo motivo"));
  // The empty CPF proves that a failed lookup leaves the worker blank instead of using whichever
  // employee the table was positioned on.
  EXPECT_EQ(lista[0].EvtAfastTemp().IdeVinculo.cpfTrab, "");
  // A blank INFOMTV counts as yes in an employee's leave. The same blank in the leave of a worker
  // without bond counts as no, as the last check of this test shows.
  EXPECT_EQ(lista[0].EvtAfastTemp().infoAfastamento.iniAfastamento.infoMesmoMtv, tpSimNao::tpSim);

  // Motive 05 carries no traffic accident, but the assignment's burden from the same column;
  // a professional named and not registered is an entry; CID 02 blank is skipped.
  e.ctx.Validacoes.Limpar();
  e.Altera("FUNAFA", "CODIGO_AFA", "00001", "CODMOTAFA", "05");
  e.Altera("FUNAFA", "CODIGO_AFA", "00001", "CNPJCESS", "00360305000104");
  e.Altera("FUNAFA", "CODIGO_AFA", "00001", "COD_PROFS", "00077");
  e.Constroi(GeraS2230, e.Linha("FUNAFA", "CODIGO_AFA", "00001"));
  EXPECT_TRUE(e.TemEntrada("Profissional de Saúde não Cadastrado 00077"))
      << e.ctx.Validacoes.sMsgErro();
  const TiniAfastamento& ini = lista[1].EvtAfastTemp().infoAfastamento.iniAfastamento;
  // The demo row holds 2 in the shared column, which the first demo case sends as `tpAcidTransito`
  // 2. With motive 05 the same 2 means that the assignee bears the cost, and the accident field
  // goes back to its neutral value.
  EXPECT_EQ(ini.tpAcidTransito, tpTpAcidTransito::tpatNao);
  EXPECT_EQ(ini.infoCessao.infOnus, tpInfOnus::ocCessionario);
  ASSERT_EQ(ini.infoAtestado().Count(), 2u);
  // Only the issuer is missing. Both attestations, S824 and M545, stay in the event when the
  // professional cannot be found.
  EXPECT_FALSE(ini.infoAtestado()[0].emitenteInst());

  // A professional without a known council kind is a physician's.
  e.ctx.Validacoes.Limpar();
  e.Altera("ES_PROFS", "COD_PROFS", "00001", "OC_IDE", "7");
  // The code is written without zeros and must still find professional 00001. Otherwise there
  // would be no issuer to check below.
  e.Altera("FUNAFA", "CODIGO_AFA", "00001", "COD_PROFS", "1");
  e.Constroi(GeraS2230, e.Linha("FUNAFA", "CODIGO_AFA", "00001"));
  const TiniAfastamento& ini2 = lista[2].EvtAfastTemp().infoAfastamento.iniAfastamento;
  ASSERT_TRUE(ini2.infoAtestado()[0].emitenteInst());
  EXPECT_EQ(ini2.infoAtestado()[0].Emitente().ideOC, tpIdeOC::idCRM);

  e.ctx.Validacoes.Limpar();
  e.Altera("AUTAFA", "CODIGO_AFA", "00001", "CODFUN_AFA", "00099");
  e.Altera("AUTAFA", "CODIGO_AFA", "00001", "INFOMTV", "");
  e.Constroi(GeraS2230TSV, e.Linha("AUTAFA", "CODIGO_AFA", "00001"));
  EXPECT_TRUE(e.TemEntrada("Evento:S-2230 TSV: TSV  não Cadastrado 00099"));
  // This event comes from the other builder but lands in the same list, hence index 3.
  EXPECT_EQ(lista[3].EvtAfastTemp().infoAfastamento.iniAfastamento.infoMesmoMtv, tpSimNao::tpNao);
}

// Covers what these builders do with blank or unknown codes, one builder at a time on the same
// fixture. Most of the checks look for the entry, because the build carries on and still adds its
// event.
TEST(BuildersAfastamento, CallNoticeReinstatementAndTsvEntries) {
  EmpresaBuilders e(TVersaoeSocial::ve02_04_02);
  auto& np = e.comp.comp.Eventos().NaoPeriodicos();

  e.Altera("ES_2260", "NO_REG", "1", "LOC_TPLOG", "rua");
  e.Altera("ES_2260", "NO_REG", "1", "DTPREVPGTO", "");
  e.Constroi(GeraS2260, e.Linha("ES_2260", "NO_REG", "1"));
  // The street type is carried as it was typed, in lower case and in full, without being turned
  // into the R of the demo row.
  EXPECT_EQ(np.S2260[0].EvtConvInterm().InfoConvInterm.localTrab.localTrabInterm.TpLograd, "rua");
  EXPECT_TRUE(e.TemEntrada("InfoConvInterm.dtPrevPgto não informado"));

  e.ctx.Validacoes.Limpar();
  e.Altera("FO_AVISOP", "NO_REG", "1", "TPAVPREV", "3");
  // Employee 00009 is the one notice 1 belongs to, so a single build gives both entries: the
  // unknown notice type and the missing NIS.
  e.Altera("FUNCIONA", "CODIGO_FUN", "00009", "NO_PIS_FUN", "");
  e.Constroi(GeraS2250, e.Linha("FO_AVISOP", "NO_REG", "1"));
  EXPECT_TRUE(e.TemEntrada("Busca_TipoDesligamento 3"));
  EXPECT_TRUE(e.TemEntrada("IdeVinculo.nisTrab não informado"));

  e.ctx.Validacoes.Limpar();
  e.Altera("ES_2298", "NO_REG", "1", "TPREINT", "7");
  e.Constroi(GeraS2298, e.Linha("ES_2298", "NO_REG", "1"));
  EXPECT_TRUE(e.TemEntrada("BuscaTipoReintegracao 7"));

  // Worker without bond: the final checks in their order; a category with complementary data
  // and without activity nature; a blank category gives neither.
  e.ctx.Validacoes.Limpar();
  e.Altera("FOCADAUT", "CODCAD_AUT", "00002", "NAS_CODMU", "");
  e.Altera("FOCADAUT", "CODCAD_AUT", "00002", "SEXO", "");
  e.Altera("FOCADAUT", "CODCAD_AUT", "00002", "CODCATEG", "722");
  e.Constroi(GeraS2300, e.Linha("FOCADAUT", "CODCAD_AUT", "00002"));
  const std::string cab = "Evento:S-2300 Autônomos:Wálter Figueiredo Assunção ";
  // Lines after the first are indented to the width of the heading, counted in characters and not
  // in bytes. The heading has four accented letters of two bytes each, so `cab.size()` would give
  // four spaces too many.
  const std::string recuo(platform::Utf8Length(cab), ' ');
  // The whole text is compared, so order, indentation and the closing carriage return all count. A
  // blank birth municipality gives two entries, and the one for sex comes before both.
  EXPECT_EQ(e.ctx.Validacoes.sMsgErro(),
            cab + "Trabalhador.Nascimento.SEXO não informado\r" + recuo +
                "Trabalhador.Nascimento.codMunic não informado\r" + recuo +
                "Trabalhador.Nascimento.CodMunicipio não informado\r");
  const auto& tsv = np.S2300[0].EvtTSVInicio();
  // The blank sex was reported above, yet the event still holds M. The entry is therefore the only
  // sign that the value was not in the table.
  EXPECT_EQ(tsv.Trabalhador.Sexo, "M");
  EXPECT_EQ(tsv.infoTSVInicio.infoComplementares.Fgts.OpcFGTS, tpOpcFGTS::ofNaoOptante);
  EXPECT_EQ(tsv.infoTSVInicio.natAtividade, tpNatAtividade::navNaoInformar);

  e.ctx.Validacoes.Limpar();
  e.Altera("FOCADAUT", "CODCAD_AUT", "00001", "CODCATEG", "");
  e.Altera("FOCADAUT", "CODCAD_AUT", "00001", "DATA_ADM", "");
  e.Constroi(GeraS2300, e.Linha("FOCADAUT", "CODCAD_AUT", "00001"));
  EXPECT_TRUE(e.TemEntrada("Data de Admissão não informada não informado"));
  EXPECT_TRUE(e.TemEntrada("infoTSVInicio.codCateg não informado"));
  // The second S-2300 of this test, for the intern. Without a category there is nothing to decide
  // the nature of the activity by, so it is not informed.
  EXPECT_EQ(np.S2300[1].EvtTSVInicio().infoTSVInicio.natAtividade, tpNatAtividade::navNaoInformar);
}

// Installations keep codes as text or numbers, dates as dates or text, and professionals by
// NO_REG or by COD_PROFS: the leave reads the same from either.
TEST(BuildersAfastamento, TheSameLeaveFromATableOfOtherTypes) {
  // Two companies hold the same leave and the same reinstatement, one in the demo's tables and one
  // in tables rebuilt with other column types. The events of both must carry the same worker,
  // leave and reinstatement groups.
  EmpresaBuilders e(TVersaoeSocial::ve02_04_01);
  e.Constroi(GeraS2230, e.Linha("FUNAFA", "CODIGO_AFA", "00001"));
  e.Constroi(GeraS2298, e.Linha("ES_2298", "NO_REG", "1"));

  EmpresaBuilders outra(TVersaoeSocial::ve02_04_01, [](const std::string& firma1) {
    for (const char* t :
         {"FUNAFA.dbf", "FOFUNAFA.CDX", "FOCODAFA.CDX", "ES_2298.dbf", "ES_PROFS.dbf"})
      std::filesystem::remove(firma1 + "/" + t);
    // Codes become numbers without leading zeros, and the two dates are text in different forms,
    // 2018-06-11 and 25/06/2018. CODCID02 is left out altogether, so the builder must cope with a
    // missing column between two that exist.
    empresateste::CriaTabela(
        firma1 + "/FUNAFA",
        "CODIGO_AFA N(8,0); CODFUN_AFA N(6,0); DTINI_AFA C(10); "
        "DTFIM_AFA C(10); DIAS_AFA C(3); CODMOTAFA N(2,0); TPACIDTRA N(1,0); "
        "INFOMTV C(1); CNPJCESS C(14); CODCID01 C(4); CODCID03 C(4); COD_PROFS N(4,0); "
        "OBS_AFA C(60)",
        {{"1", "5", "2018-06-11", "25/06/2018", "15", "3", "2", "N", "", "S824", "M545", "1",
          "Fratura do tornozelo em colisão de trânsito"}});
    // Professionals keyed by NO_REG, with codes of their own that point the other way.
    empresateste::CriaTabela(
        firma1 + "/ES_PROFS",
        "NO_REG N(6,0); COD_PROFS C(5); NOME C(60); OC_IDE C(1); OC_NR C(14); OC_UF C(2)",
        {{"1", "00002", "Dra. Helena Vasconcelos Prado", "1", "45678", "MG"},
         {"2", "00001", "Dr. Renato Albuquerque", "2", "9876", "SP"}});
    // Here the types are mixed within one row: DTEFTRET is text written as 20180701, while
    // DTEFEITO stays a true date.
    empresateste::CriaTabela(
        firma1 + "/ES_2298",
        "NO_REG C(6); CODIGO_FUN N(5,0); TPREINT N(1,0); NRPROCJUD C(20); "
        "DTEFTRET C(8); DTEFEITO D; INDPGTOJUI C(1)",
        {{"1", "2", "1", "00012345620184013800", "20180701", "09/07/2018", "N"}});
  });
  // The key is 1 and not 00001, because CODIGO_AFA is a number in this table.
  outra.Constroi(GeraS2230, outra.Linha("FUNAFA", "CODIGO_AFA", "1"));
  outra.Constroi(GeraS2298, outra.Linha("ES_2298", "NO_REG", "1"));
  EXPECT_EQ(outra.ctx.Validacoes.sMsgErro(), "");

  const auto um = e.GeraEVerifica(), outro = outra.GeraEVerifica();
  ASSERT_EQ(um.size(), 2u);
  ASSERT_EQ(outro.size(), 2u);
  // Both companies built the leave first and the reinstatement second, so equal indexes hold equal
  // kinds of event. A group that an event does not have gives two empty lists, which also compare
  // equal. The two checks after the loop make sure that the leave and the reinstatement were
  // really there.
  for (const char* grupo : {"ideVinculo", "infoAfastamento", "infoReintegr"})
    for (size_t i = 0; i < 2; ++i)
      EXPECT_EQ(Tags(outro[i], grupo), Tags(um[i], grupo)) << grupo;
  EXPECT_EQ(Tags(outro[0], "infoAfastamento").size(), 1u);
  EXPECT_EQ(Tags(outro[1], "infoReintegr").size(), 1u);
}

// A leave without a CID has no attestation: a professional it names but that is missing, or
// a day count the table does not keep, holds nothing back. A leave table of workers without
// bond need not keep the day count.
TEST(BuildersAfastamento, OnlyAnAttestationNeedsItsProfessionalAndDays) {
  // AUTAFA is rebuilt without DIAS_AFA and with two leaves: the first has a CID and a registered
  // professional, the second has no CID and names professional 00077, who is not registered.
  EmpresaBuilders e(TVersaoeSocial::ve02_04_02, [](const std::string& firma1) {
    for (const char* t : {"AUTAFA.dbf", "FOCODAAU.CDX", "FOFUNAAU.CDX"})
      std::filesystem::remove(firma1 + "/" + t);
    empresateste::CriaTabela(
        firma1 + "/AUTAFA",
        "CODIGO_AFA C(5); CODFUN_AFA C(5); DTINI_AFA D; DTFIM_AFA D; "
        "CODMOTAFA C(2); TPACIDTRA C(1); INFOMTV C(1); CODCID01 C(4); "
        "COD_PROFS C(5); OBS_AFA C(60)",
        {{"00001", "00001", "02/07/2018", "04/07/2018", "01", "", "S", "K040", "00002",
          "Extração de dente"},
         {"00002", "00001", "09/07/2018", "10/07/2018", "01", "", "S", "", "00077", "Consulta"}});
  });
  // Unlike in the test of leave entries, the same unregistered code must raise nothing here,
  // because this leave has no CID and so no attestation to sign.
  e.Altera("FUNAFA", "CODIGO_AFA", "00003", "COD_PROFS", "00077");
  e.Constroi(GeraS2230, e.Linha("FUNAFA", "CODIGO_AFA", "00003"));
  e.Constroi(GeraS2230TSV, e.Linha("AUTAFA", "CODIGO_AFA", "00001"));
  e.Constroi(GeraS2230TSV, e.Linha("AUTAFA", "CODIGO_AFA", "00002"));
  EXPECT_EQ(e.ctx.Validacoes.sMsgErro(), "");

  const auto xmls = e.GeraEVerifica();
  ASSERT_EQ(xmls.size(), 3u);
  EXPECT_TRUE(Tags(xmls[0], "infoAtestado").empty());
  EXPECT_EQ(Tags(xmls[1], "codCID"), V{"K040"});
  // The attestation is still sent when the table has no day count, with 0 in its place and no
  // entry.
  EXPECT_EQ(Tags(xmls[1], "qtdDiasAfast"), V{"0"});
  EXPECT_EQ(Tags(xmls[1], "nmEmit"), V{"Dr. Renato Albuquerque"});
  EXPECT_TRUE(Tags(xmls[2], "infoAtestado").empty());
}

} // namespace
