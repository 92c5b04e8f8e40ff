// The employer-table builders: every demo row in each operation signed and valid, each event's
// values, their error entries, other column types, and receipts linking back to their rows.

#include "app/builders/BuildersTabelasFixture.h"

#include "app/builders/uBuilderS2200.h"
#include "app/builders/uBuildersTabelas.h"
#include "app/builders/uBuildersTabelasLeitura.h"
#include "esocial/transmission/ZEVeeSocial.h"
#include "platform/DbfTestSupport.h"
#include "platform/FormatSettings.h"
#include "platform/Utf8.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>

namespace {

using namespace buildertest;
using platform::DbfRecord;
using platform::DbfValue;

// Ties a builder to the table it reads and to the values its staging row must show. The loop over
// kTabelas both runs the builders and derives the expected rows from it.
struct TabelaDoBuilder {
  TBuilder builder;
  const char* tabela;
  // Passed to Linhas beside the table name. It is empty for the ES_ tables and names an ARQ_ flag
  // for EVENTOS, FUNCAO and FOTABESC.
  const char* flag;
  const char* evento;
  int tipoReg;
  // Column whose text the staging row must carry in REGISTRO. It differs per table, so a new entry
  // has to name the column its builder registers.
  const char* chave;
};

// The expected rows are gathered in the same loop that calls the builders, so entries may be
// reordered freely. A new table needs just a line here to be covered in the three operations and
// in each layout.
const TabelaDoBuilder kTabelas[] = {
    {GeraS1000, "ES_1000", "", "S-1000", 56, "NO_REG"},
    {GeraS1005, "ES_1005", "", "S-1005", 57, "NO_REG"},
    {GeraS1010, "EVENTOS", "ARQ_EVE", "S-1010", 49, "CODIGO_EVE"},
    {GeraS1020, "ES_1020", "", "S-1020", 47, "NO_REG"},
    {GeraS1030, "FUNCAO", "ARQ_FUN", "S-1030", 48, "COD_FUNC"},
    {GeraS1050, "FOTABESC", "ARQ_HOR", "S-1050", 50, "COD_ESC"},
    {GeraS1070, "ES_PROCJ", "", "S-1070", 55, "COD_REG"},
};

// Holds no state: the parameter is the layout version, and the test opens its own demo company.
class BuildersTabelasAssinados : public testing::TestWithParam<TVersaoeSocial> {};

// Every row of every employer table of the demo, as an inclusion, an alteration and an
// exclusion: clean of validation entries, one staging row each, and every event signed and
// accepted by the official schema and xmlsec1.
TEST_P(BuildersTabelasAssinados, EveryRowOfTheDemoInEachOperation) {
  // One company serves the three passes, so what it keeps between them has to be cleared by hand,
  // while Construcao is made anew in each pass.
  EmpresaDemo demo;
  for (int operacao = 0; operacao < 3; ++operacao) {
    SCOPED_TRACE(operacao);
    // Without this the staging rows of the previous operation would stay in front and the
    // comparison by index below would fail.
    demo.dm.LimpaVt_Envio();
    Construcao c(demo, GetParam());
    // Has to be set before the first builder runs, because the operation is taken from the context
    // and not from the row.
    c.ctx.IndiceOperacao = operacao;
    std::vector<TvtEnvio> esperado;
    for (const TabelaDoBuilder& t : kTabelas) {
      // Naming the row set keeps it alive for the whole loop, whatever rows() hands back.
      const platform::DbfRowSet linhas = demo.Linhas(t.tabela, t.flag);
      for (const DbfRecord& r : linhas.rows()) {
        c.Constroi(t.builder, r);
        TvtEnvio v;
        v.EVENTO = t.evento;
        v.TIPO_REG = t.tipoReg;
        // The key is compared as text, also for tables where the column is numeric.
        v.REGISTRO = CampoTexto(r, t.chave);
        esperado.push_back(v);
      }
    }
    EXPECT_TRUE(c.ctx.Validacoes.Linhas().empty()) << c.ctx.Validacoes.sMsgErro();
    const auto& envio = demo.dm.vt_esENVIO();
    // Stops the test on a difference in size, since the loop below indexes esperado with positions
    // of envio and could run past its end.
    ASSERT_EQ(envio.size(), esperado.size());
    for (std::size_t i = 0; i < envio.size(); ++i) {
      EXPECT_EQ(envio[i].EVENTO, esperado[i].EVENTO) << i;
      EXPECT_EQ(envio[i].TIPO_REG, esperado[i].TIPO_REG) << i;
      EXPECT_EQ(envio[i].REGISTRO, esperado[i].REGISTRO) << i;
      // OPCAO counts from one and the operation index from zero: inclusion 0 is stored as 1,
      // alteration 1 as 2 and exclusion 2 as 3.
      EXPECT_EQ(envio[i].OPCAO, operacao + 1) << i;
      // The period is the same for each row, whatever validity dates the row itself carries.
      EXPECT_EQ(envio[i].PERAPUR, "2018-07");
    }
    // Runs after the staging checks, over all the events gathered in this pass, so rows of
    // different tables are also proved to live together in one component.
    c.GeraEVerifica();
  }
}

INSTANTIATE_TEST_SUITE_P(Versoes, BuildersTabelasAssinados,
                         testing::ValuesIn(buildertest::kLeiautes), buildertest::NomeDoLeiaute);

// The written XML of the one event a builder built from a demo row.
class BuildersTabelasValores : public DemoConstruida {
protected:
  // S-1000 and S-1005 are kept in this group and the other five tables in Tabelas. Both accessors
  // return references, so a test sees the events a builder has just added.
  TIniciais& Iniciais() { return c.comp.comp.Eventos().Iniciais(); }
  TTabelas& Tabelas() { return c.comp.comp.Eventos().Tabelas(); }
};

TEST_F(BuildersTabelasValores, S1000FromTheEmployerRowAndTheCompanyTab) {
  // Gera runs the builder on the row and returns the XML of the event it added to the collection
  // given as third argument. The collection must therefore be the one that builder fills.
  const DbfRecord r = demo.Linha("ES_1000", "NO_REG", "1");
  const DbfRecord dados = demo.dm.DADOS();
  const std::string xml = Gera(GeraS1000, r, Iniciais().S1000);
  // Most values are read from the demo rows instead of being written out, so the check follows the
  // data. Names pass through SemAcento because the XML carries no accents, and the phone number
  // loses its hyphens.
  Confere(xml, {{"iniValid", Col(r, "INIVALID")},
                {"nmRazao", SemAcento(dados, "EMPRESA")},
                {"classTrib", Col(r, "CLASSTRIB")},
                {"natJurid", Col(r, "NATJURID")},
                {"indCoop", "0"}, // blank: not a cooperative
                {"indConstr", Col(r, "INDCONSTR")},
                {"indDesFolha", Col(r, "INDDESFOL")},
                {"indOptRegEletron", Col(r, "INDOPREGP")},
                {"indEntEd", Col(r, "INDENTED")},
                {"indEtt", Col(r, "INDETT")},
                {"nmCtt", SemAcento(dados, "RESP_BU")},
                {"cpfCtt", Col(dados, "CPF_BU")},
                {"foneFixo", platform::RemoveChars(Col(dados, "FONE_BU"), "-")},
                {"email", Col(dados, "EMAIL_BU")},
                {"indSitPJ", Col(r, "INDSITPJ")}});
  // The sequence is the NO_REG of the row, here 1.
  EXPECT_EQ(Iniciais().S1000[0].evtInfoEmpregador().Sequencial, 1);
}

TEST_F(BuildersTabelasValores, S1005OfTheHeadOfficeAndOfTheConstructionSite) {
  const DbfRecord matriz = demo.Linha("ES_1005", "NO_REG", "1");
  // The rates are literals because the XML writes them with four decimals, as 0.5000 and 1.5000.
  // The tag nrInsc is listed twice since the event repeats it: first for the establishment from
  // NRINSC, then from NRINS_ED.
  Confere(Gera(GeraS1005, matriz, Iniciais().S1005), {{"tpInsc", Col(matriz, "TPINSC")},
                                                      {"nrInsc", Col(matriz, "NRINSC")},
                                                      {"iniValid", Col(matriz, "INIVALID")},
                                                      {"cnaePrep", Col(matriz, "CNAEPREP")},
                                                      {"aliqRat", Col(matriz, "ALIQRAT")},
                                                      {"fap", "0.5000"},
                                                      {"aliqRatAjust", "1.5000"},
                                                      {"tpProc", "2"},
                                                      {"nrProc", Col(matriz, "R_NRPROC")},
                                                      {"codSusp", Col(matriz, "R_CODSUSP")},
                                                      {"regPt", Col(matriz, "REGPT")},
                                                      {"contApr", Col(matriz, "APR_CONT")},
                                                      {"nrProcJud", Col(matriz, "APR_NRPROC")},
                                                      {"contEntEd", "S"},
                                                      {"nrInsc", Col(matriz, "NRINS_ED")},
                                                      {"contPCD", Col(matriz, "PCD_CONT")}});

  // This row takes the other branches: it has an end of validity, a value for indSubstPatrObra,
  // and a process in the F_ columns where the head office has one in the R_ columns.
  const DbfRecord obra = demo.Linha("ES_1005", "NO_REG", "3");
  const std::string xml = Gera(GeraS1005, obra, Iniciais().S1005);
  Confere(xml, {{"tpInsc", "4"},
                {"nrInsc", Col(obra, "NRINSC")},
                {"fimValid", Col(obra, "FIMVALID")},
                {"indSubstPatrObra", Col(obra, "INDSUBSPOB")},
                {"tpProc", "1"},
                {"nrProc", Col(obra, "F_NRPROC")},
                {"contPCD", "9"}});
  // Confere looks for values that must be there, so an absent group needs its own search. The
  // process of the F_ columns must not bring the procAdmJudRat group with it.
  EXPECT_EQ(xml.find("<procAdmJudRat>"), std::string::npos);
}

TEST_F(BuildersTabelasValores, S1010OfEachRubric) {
  // The CGC has 14 digits: 8 of the company root, 4 of the branch and 2 check digits. Taking 4
  // characters from offset 8 gives the branch, so a number ending in 000195 yields 0001 as the
  // table identifier.
  const std::string cgc = Col(demo.dm.DADOS(), "CGC");
  const platform::DbfRowSet rubricas = demo.Linhas("EVENTOS", "ARQ_EVE");
  // The events pile up in the same S1010 collection over the loop, and each check is made on the
  // text of the event just built.
  for (const DbfRecord& r : rubricas.rows()) {
    // Names the rubric in a failure message, as the expectations are the same lines for each row.
    SCOPED_TRACE(Col(r, "CODIGO_EVE"));
    Confere(Gera(GeraS1010, r, Tabelas().S1010),
            {{"codRubr", Col(r, "CD_ESOCIAL")},
             {"ideTabRubr", cgc.substr(8, 4)},
             {"iniValid", "2018-01"}, // the company's start: the rubrics give none
             {"dscRubr", SemAcento(r, "DESC_EVE")},
             {"natRubr", Col(r, "NATRUBR")},
             {"tpRubr", Col(r, "TPRUBR")},
             {"codIncCP", Col(r, "codIncCP")},
             {"codIncIRRF", Col(r, "codIncIRRF")},
             {"codIncFGTS", Col(r, "codIncFGTS")},
             {"codIncSIND", Col(r, "codIncSIND")}});
  }
}

TEST_F(BuildersTabelasValores, S1020OfALotacaoWithItsOwnRegistration) {
  // The row is found by NO_REG, but the code sent is CD_ESOCIAL. Its registration comes from
  // O_TPINS and O_NRINS, which are separate from the employer's own number.
  const DbfRecord r = demo.Linha("ES_1020", "NO_REG", "3");
  Confere(Gera(GeraS1020, r, Tabelas().S1020), {{"codLotacao", Col(r, "CD_ESOCIAL")},
                                                {"iniValid", Col(r, "INIVALID")},
                                                {"fimValid", Col(r, "FIMVALID")},
                                                {"tpLotacao", Col(r, "TP_LOTA")},
                                                {"tpInsc", Col(r, "O_TPINS")},
                                                {"nrInsc", Col(r, "O_NRINS")},
                                                {"fpas", Col(r, "FPAS")},
                                                {"codTercs", Col(r, "CDTERC")},
                                                {"codTercsSusp", Col(r, "CDTERC_SUS")}});
}

TEST_F(BuildersTabelasValores, S1030OfAPositionWithItsOwnValidity) {
  // The key is text with leading zeros, so it must be given in full as 00006. The flag is the last
  // argument because the ES_ tables do without it.
  const DbfRecord r = demo.Linha("FUNCAO", "COD_FUNC", "00006", "ARQ_FUN");
  Confere(Gera(GeraS1030, r, Tabelas().S1030), {{"codCargo", Col(r, "CD_ESOCIAL")},
                                                {"iniValid", Col(r, "INI_VALID")},
                                                {"fimValid", Col(r, "FIM_VALID")},
                                                {"nmCargo", SemAcento(r, "DESC_FUNC")},
                                                {"codCBO", Col(r, "CBO_FUNC")}});
  // The sequence is the key read as a number, so 00006 becomes 6.
  EXPECT_EQ(Tabelas().S1030[0].EvtTabCargo().Sequencial, 6);
}

TEST_F(BuildersTabelasValores, S1050TimesWithoutSeparatorsAndItsBreaks) {
  const DbfRecord integral = demo.Linha("FOTABESC", "COD_ESC", "00001", "ARQ_HOR");
  // The hours are literals because the XML wants four digits without the colon: 07:00 has to come
  // out as 0700. This row has a break of type 1, which carries a start and an end beside its
  // duration.
  Confere(Gera(GeraS1050, integral, Tabelas().S1050),
          {{"codHorContrat", Col(integral, "CD_ESOCIAL")},
           {"hrEntr", "0700"},
           {"hrSaida", "1700"},
           {"durJornada", Col(integral, "DURJORNADA")},
           {"perHorFlexivel", "N"},
           {"tpInterv", "1"},
           {"durInterv", Col(integral, "durInterv")},
           {"iniInterv", "1100"},
           {"termInterv", "1200"}});
  const std::string meio =
      Gera(GeraS1050, demo.Linha("FOTABESC", "COD_ESC", "00002", "ARQ_HOR"), Tabelas().S1050);
  EXPECT_EQ(meio.find("<horarioIntervalo>"), std::string::npos) << "TPINTERV 0: no break";
  // The counterpart of the first row: a flexible schedule with a break of type 2, and a start of
  // validity read from the row.
  const DbfRecord flexivel = demo.Linha("FOTABESC", "COD_ESC", "00003", "ARQ_HOR");
  Confere(Gera(GeraS1050, flexivel, Tabelas().S1050),
          {{"perHorFlexivel", "S"}, {"tpInterv", "2"}, {"iniValid", Col(flexivel, "INI_VALID")}});
}

TEST_F(BuildersTabelasValores, S1070JudicialAndAdministrativeProcesses) {
  const DbfRecord jud = demo.Linha("ES_PROCJ", "COD_REG", "1");
  // The court columns UFVARA, CODMUNIC and IDVARA are filled for a judicial process. The decision
  // date is a literal because the XML writes it as year, month and day, whatever form the column
  // has.
  Confere(Gera(GeraS1070, jud, Tabelas().S1070), {{"tpProc", Col(jud, "TPPROC")},
                                                  {"nrProc", Col(jud, "NRPROC")},
                                                  {"iniValid", Col(jud, "INI_VALID")},
                                                  {"indAutoria", Col(jud, "INDAUTORI")},
                                                  {"indMatProc", Col(jud, "INDMATPRO")},
                                                  {"ufVara", Col(jud, "UFVARA")},
                                                  {"codMunic", Col(jud, "CODMUNIC")},
                                                  {"idVara", Col(jud, "IDVARA")},
                                                  {"codSusp", Col(jud, "CODSUSP")},
                                                  {"indSusp", Col(jud, "INDSUSP")},
                                                  {"dtDecisao", "2018-02-14"},
                                                  {"indDeposito", Col(jud, "INDDEPOS")}});

  const DbfRecord adm = demo.Linha("ES_PROCJ", "COD_REG", "2");
  // Adds to the same collection as the judicial process above, which stays at index 0. The second
  // event is therefore read at index 1 further down.
  const std::string xml = Gera(GeraS1070, adm, Tabelas().S1070);
  Confere(xml, {{"tpProc", "1"},
                {"nrProc", Col(adm, "NRPROC")},
                {"indSusp", Col(adm, "INDSUSP")},
                {"indDeposito", "S"}});
  EXPECT_EQ(xml.find("<dadosProcJud>"), std::string::npos) << "no court for it";
  EXPECT_EQ(xml.find("<indAutoria>"), std::string::npos);
  // The row's own code ends the identifier, so its receipt finds the row again.
  const TEvtTabProcesso& e = Tabelas().S1070[1].EvtTabProcesso();
  EXPECT_EQ(e.Sequencial, 2);
  // The last five characters of the identifier are the sequence padded with zeros, so COD_REG 2
  // reads 00002.
  EXPECT_EQ(e.Id.substr(e.Id.size() - 5), "00002");
}

TEST_F(BuildersTabelasValores, OneEmployerRecordPerBatchAndAStagingRowPerCall) {
  const DbfRecord r = demo.Linha("ES_1000", "NO_REG", "1");
  c.Constroi(GeraS1000, r);
  c.Constroi(GeraS1000, r);
  // The second call leaves a single item, unlike the table collections, where each call adds one.
  EXPECT_EQ(Iniciais().S1000.Count(), 1u);
  // The staging rows count the calls and not the events, so for S-1000 a position in one list need
  // not match a position in the other.
  EXPECT_EQ(demo.dm.vt_esENVIO().size(), 2u);
}

TEST_F(BuildersTabelasValores, S1000RemovalFormInRestrictedProduction) {
  std::vector<std::string> aguarde;
  // The callback stays in the context and holds aguarde by reference, so the vector has to be
  // alive whenever a builder is called.
  c.ctx.OnAguarde = [&](const std::string& l) { aguarde.push_back(l); };
  // Asks for an alteration, index 1, which must show below as mlAlteracao in the event and as
  // OPCAO 2 in the staging row.
  c.ctx.IndiceOperacao = 1;
  c.Constroi(GeraS1000Remocao, demo.Linha("ES_1000", "NO_REG", "1"));
  const TevtInfoEmpregador& e = Iniciais().S1000[0].evtInfoEmpregador();
  // The group is asked for with infoCadastroInst before it is read, so a missing one compares as
  // empty text and fails with a clear difference.
  EXPECT_EQ(e.infoEmpregador.infoCadastroInst() ? e.infoEmpregador.infoCadastro().NmRazao : "",
            "RemoverEmpregadorDaBaseDeDadosDaProducaoRestrita");
  EXPECT_EQ(e.ModoLancamento, TModoLancamento::mlAlteracao) << "its own operation was taken";
  // The builder puts the index back to 0 itself. A caller that wants another operation for the
  // next event has to set it again.
  EXPECT_EQ(c.ctx.IndiceOperacao, 0) << "the next events are inclusions";
  EXPECT_EQ(demo.dm.vt_esENVIO().back().OPCAO, 2);
  // Guards the access to the second message on the following line.
  ASSERT_EQ(aguarde.size(), 2u);
  EXPECT_EQ(aguarde[1], "Esta operação pode falhar se tiver Consulta de Protocolo Pendentes");

  // In production nothing is removed: the name stays unset and is an entry.
  c.ctx.TpAmb = TpTpAmb::taProducao;
  c.Constroi(GeraS1000Remocao, demo.Linha("ES_1000", "NO_REG", "1"));
  EXPECT_NE(c.ctx.Validacoes.sMsgErro().find("NmRazao não informado"), std::string::npos);
}

// The validation entries of each builder's error branches, from a demo row with one column
// changed.
using Erro = buildertest::ErroDoBuilder;

class BuildersTabelasErros : public testing::TestWithParam<Erro> {};

// A parameter names the builder, the table with its flag, the key column and value that pick the
// row, the columns to replace, and the texts that must turn up among the entries.
TEST_P(BuildersTabelasErros, GiveTheEntriesOfTheirBranches) {
  ExecutaErro(GetParam());
}

// An empty column gives an entry ending in "não informado", while an unknown code is quoted back:
// INDCOOP 7 gives "código 7 não reconhecido". For S-1050 a time of blanks around a colon and a
// duration of 0 count as missing, and the double spaces in its texts are part of the match. The
// case names become test names, so they must be unique and hold just letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Casos, BuildersTabelasErros,
    testing::Values(
        Erro{"S1000_sem_natureza_e_classificacao_desconhecida",
             GeraS1000,
             "ES_1000",
             "",
             "NO_REG",
             "1",
             {{"NATJURID", ""}, {"CLASSTRIB", "06"}, {"INDCOOP", "7"}},
             {"Evento:S-1000 Empresa Raiz:1 BuscaClassTrib 06",
              "ES_1000.INDCOOP código 7 não reconhecido", "NatJurid não informado"}},
        Erro{"S1005_sem_ponto_e_cnae",
             GeraS1005,
             "ES_1005",
             "",
             "NO_REG",
             "2",
             {{"REGPT", ""}, {"CNAEPREP", ""}},
             {"Tipo de Ponto não informado", "infoEstab.DadosEstab.cnaePrep não informado",
              "infoEstab.DadosEstab.infoTrab.regPt não informado"}},
        Erro{"S1005_codigos_desconhecidos",
             GeraS1005,
             "ES_1005",
             "",
             "NO_REG",
             "2",
             {{"PCD_CONT", "5"}, {"TPINSC", "7"}, {"INDSUBSPOB", "3"}},
             {"ES_1005.TPINSC código 7 não reconhecido"}},
        Erro{"S1010_sem_natureza_e_tipo",
             GeraS1010,
             "EVENTOS",
             "ARQ_EVE",
             "CODIGO_EVE",
             "001",
             {{"NATRUBR", ""}, {"TPRUBR", ""}, {"TIPO_EVE", "X"}, {"codIncIRRF", "45"}},
             {"Evento:S-1010 Rubricas natRubr não informado",
              "infoRubrica.DadosRubrica.tpRubr Não configurado no Cordalis", "codIncIRRF 45"}},
        Erro{"S1020_sem_fpas_terceiros_e_tipo",
             GeraS1020,
             "ES_1020",
             "",
             "NO_REG",
             "1",
             {{"FPAS", ""}, {"CDTERC", ""}, {"TP_LOTA", ""}},
             {"Evento:S-1020 S-1020:1 DadosLotacao.Fpas não informado",
              "DadosLotacao.codTercs não informado", "DadosLotacao.tpLotacao não informado"}},
        Erro{"S1050_sem_horarios_e_duracao",
             GeraS1050,
             "FOTABESC",
             "ARQ_HOR",
             "COD_ESC",
             "00001",
             {{"ENT_01", ""}, {"SAI_01", "  :  "}, {"DURJORNADA", "0"}},
             {"InfoHorContratual.dadosHorContratual.hrEntr  não informado",
              "InfoHorContratual.dadosHorContratual.hrSaida  não informado",
              "InfoHorContratual.dadosHorContratual.durJornada  não informado"}},
        Erro{"S1070_codigos_desconhecidos",
             GeraS1070,
             "ES_PROCJ",
             "",
             "COD_REG",
             "1",
             {{"INDSUSP", "07"}, {"TPPROC", "9"}, {"INDMATPRO", "9"}},
             {"Evento:S-1070 Processos Judiciais ES_PROCJ.TPPROC código 9 não reconhecido",
              "ES_PROCJ.INDMATPRO código 9 não reconhecido",
              "BuscacodSupessaoProcessoJudicial 07"}}),
    [](const auto& info) { return std::string(info.param.nome); });

TEST(BuildersTabelasDatas, AProcessWithoutItsDecisionDateEndsTheGeneration) {
  EmpresaDemo demo;
  Construcao c(demo, TVersaoeSocial::ve02_04_02);
  DbfRecord r = demo.Linha("ES_PROCJ", "COD_REG", "1");
  // A default DbfValue leaves the column without a value. It is set on the copy in memory, so the
  // demo table keeps its date.
  r.Set("DTDECISAO", DbfValue());
  // Missing or unknown codes become validation entries and the builder goes on. A missing date
  // here is a conversion error that leaves the builder, and the caller has to handle it.
  EXPECT_THROW(c.Constroi(GeraS1070, r), platform::EConvertError);
  // The staging row is added before the date is read, so the exception does not take it away.
  EXPECT_EQ(demo.dm.vt_esENVIO().size(), 1u) << "the staging row stays until the next cycle";
}

} // namespace

namespace {

// A table of the installation's own making: the columns as `campos` says, one row.
DbfRecord LinhaDeVariante(const std::filesystem::path& arquivo,
                          const std::vector<platform::DbfFieldSpec>& campos,
                          const std::map<std::string, DbfValue>& valores) {
  // Creates a real file with these column types, since the type a value has when read back is what
  // the test is about.
  auto tabela = platform::DbfTable::Create(arquivo.string(), campos);
  // Columns that valores does not mention stay as the new record has them, which is how the
  // callers get their blank FIM_VALID.
  DbfRecord r = tabela->NewRecord();
  for (const auto& [campo, valor] : valores)
    r.Set(campo, valor);
  tabela->Append(r);
  // The row is read back from the table, so its values have the kinds the reader gives them. It is
  // returned by value and outlives the row set and the table object.
  return platform::DbfRowSet::Read(*tabela).rows().front();
}

using platform::DbfType;

// Installations keep codes as text or as numbers and dates as dates or as text: the builders
// read them the same.
TEST(BuildersTabelasVariantes, CodesAsNumbersAndDatesAsText) {
  EmpresaDemo demo;
  Construcao c(demo, TVersaoeSocial::ve02_04_01);
  // The key and most codes are numeric here and the start of validity is a date. TIPO_EVE is left
  // blank on purpose: TPRUBR alone must settle tpRubr without an entry.
  const DbfRecord rubrica =
      LinhaDeVariante(demo.dir / "EVENTOS_N.dbf",
                      {{"CODIGO_EVE", DbfType::Numeric, 4, 0},
                       {"DESC_EVE", DbfType::Character, 60, 0},
                       {"CD_ESOCIAL", DbfType::Character, 30, 0},
                       {"NATRUBR", DbfType::Character, 4, 0},
                       {"TIPO_EVE", DbfType::Character, 1, 0},
                       {"TPRUBR", DbfType::Numeric, 1, 0},
                       {"codIncCP", DbfType::Numeric, 2, 0},
                       {"codIncIRRF", DbfType::Numeric, 2, 0},
                       {"codIncFGTS", DbfType::Numeric, 3, 0},
                       {"codIncSIND", DbfType::Character, 3, 0},
                       {"INI_VALID", DbfType::Date, 0, 0},
                       {"FIM_VALID", DbfType::Character, 10, 0},
                       {"OBS", DbfType::Character, 80, 0}},
                      {{"CODIGO_EVE", DbfValue::Integer(42)},
                       {"DESC_EVE", DbfValue::Text("Adicional de função")},
                       {"CD_ESOCIAL", DbfValue::Text("ADFUNC")},
                       {"NATRUBR", DbfValue::Text("1000")},
                       {"TPRUBR", DbfValue::Integer(1)},
                       {"codIncCP", DbfValue::Integer(11)},
                       {"codIncIRRF", DbfValue::Integer(0)},
                       {"codIncFGTS", DbfValue::Integer(11)},
                       {"codIncSIND", DbfValue::Text("00")},
                       {"INI_VALID", DbfValue::Date(platform::EncodeDate(2018, 4, 1))}});
  // The opposite mix: the decision date and the validity are text, while the court, suspension and
  // process type codes are numbers. COD_REG is text without leading zeros.
  const DbfRecord processo = LinhaDeVariante(demo.dir / "ES_PROCJ_N.dbf",
                                             {{"COD_REG", DbfType::Character, 10, 0},
                                              {"TPPROC", DbfType::Numeric, 1, 0},
                                              {"NRPROC", DbfType::Character, 25, 0},
                                              {"INDAUTORI", DbfType::Numeric, 1, 0},
                                              {"INDMATPRO", DbfType::Character, 2, 0},
                                              {"DTDECISAO", DbfType::Character, 10, 0},
                                              {"INDDEPOS", DbfType::Character, 1, 0},
                                              {"CODSUSP", DbfType::Numeric, 14, 0},
                                              {"INDSUSP", DbfType::Numeric, 2, 0},
                                              {"UFVARA", DbfType::Character, 2, 0},
                                              {"CODMUNIC", DbfType::Numeric, 7, 0},
                                              {"IDVARA", DbfType::Numeric, 4, 0},
                                              {"INI_VALID", DbfType::Character, 7, 0},
                                              {"FIM_VALID", DbfType::Character, 7, 0}},
                                             {{"COD_REG", DbfValue::Text("7")},
                                              {"TPPROC", DbfValue::Integer(2)},
                                              {"NRPROC", DbfValue::Text("50098765420184013800")},
                                              {"INDAUTORI", DbfValue::Integer(2)},
                                              {"INDMATPRO", DbfValue::Text("99")},
                                              {"DTDECISAO", DbfValue::Text("2018-06-05")},
                                              {"INDDEPOS", DbfValue::Text("N")},
                                              {"CODSUSP", DbfValue::Integer(3)},
                                              {"INDSUSP", DbfValue::Integer(1)},
                                              {"UFVARA", DbfValue::Text("SP")},
                                              {"CODMUNIC", DbfValue::Integer(3550308)},
                                              {"IDVARA", DbfValue::Integer(12)},
                                              {"INI_VALID", DbfValue::Text("2018-06")}});

  // The builders work on the record handed to them, so rows from files with names of their own
  // serve as well as rows of the demo tables.
  c.Constroi(GeraS1010, rubrica);
  c.Constroi(GeraS1070, processo);
  EXPECT_TRUE(c.ctx.Validacoes.Linhas().empty()) << c.ctx.Validacoes.sMsgErro();
  c.GeraEVerifica();
  // Read after GeraEVerifica, which generates the XML of the events.
  const std::string rub = c.comp.comp.Eventos().Tabelas().S1010[0].EvtTabRubrica().XML();
  // A number has lost its leading zero, and the builder must restore it: codIncIRRF 0 is sent as
  // 00. A code such as 11 stays as it is, and the date 1 April 2018 is cut to 2018-04.
  Confere(rub, {{"codIncIRRF", "00"},
                {"codIncCP", "11"},
                {"codIncFGTS", "11"},
                {"tpRubr", "1"},
                {"iniValid", "2018-04"},
                {"dscRubr", "Adicional de funcao"}});
  const TEvtTabProcesso& e = c.comp.comp.Eventos().Tabelas().S1070[0].EvtTabProcesso();
  // Padding belongs to the code and not to the column width: INDSUSP 1 becomes 01, but IDVARA 12
  // in a column of four digits stays 12.
  Confere(e.XML(), {{"indSusp", "01"},
                    {"tpProc", "2"},
                    {"indAutoria", "2"},
                    {"indMatProc", "99"},
                    {"dtDecisao", "2018-06-05"},
                    {"codMunic", "3550308"},
                    {"idVara", "12"}});
  // The text key 7 and the numeric key 42 below must both end up as plain sequence numbers.
  EXPECT_EQ(e.Sequencial, 7);
  EXPECT_EQ(c.comp.comp.Eventos().Tabelas().S1010[0].EvtTabRubrica().Sequencial, 42);
}

} // namespace

namespace {

// The dump lines of a table, as python3-dbf reads them, that hold every one of the texts.
std::size_t LinhasDump(const std::string& tabela, const std::vector<std::string>& textos) {
  std::size_t n = 0;
  // Each line adds 1 when all the texts are found in it and 0 otherwise. Returning a count lets
  // the callers ask for exactly one line, so a duplicate fails just as a missing one does.
  for (const auto& l : dbftest::PythonDump(tabela))
    n += std::all_of(textos.begin(), textos.end(),
                     [&](const std::string& t) { return l.find(t) != std::string::npos; });
  return n;
}

// What a builder registers is what the send and query cycle files: each event's receipt
// reaches the history and links back to the very row the event was built from.
TEST(BuildersTabelasHistorico, ReceiptsLinkBackToTheRowsTheEventsCameFrom) {
  EmpresaDemo demo;
  Construcao c(demo, TVersaoeSocial::ve02_04_02);
  TEventos& ev = c.comp.comp.Eventos();
  // The first five values of each case fill linha without braces of its own, the sixth is pasta
  // and the seventh evento. A field added to LinhaDoBuilder would shift the values after it.
  const struct {
    buildertest::LinhaDoBuilder linha;
    const char* pasta; // where python3-dbf finds the table
    // A function and not a reference, because the event does not exist until its builder has run
    // and the collections are cleared before each case.
    std::function<TeSocialEvento&()> evento;
  } casos[] = {
      {GeraS1000, "ES_1000", "", "NO_REG", "1", "FIRMA1",
       [&]() -> TeSocialEvento& { return ev.Iniciais().S1000[0].evtInfoEmpregador(); }},
      {GeraS1005, "ES_1005", "", "NO_REG", "3", "FIRMA1",
       [&]() -> TeSocialEvento& { return ev.Iniciais().S1005[0].evtTabEstab(); }},
      {GeraS1010, "EVENTOS", "ARQ_EVE", "CODIGO_EVE", "010", "FIRMA0",
       [&]() -> TeSocialEvento& { return ev.Tabelas().S1010[0].EvtTabRubrica(); }},
      {GeraS1020, "ES_1020", "", "NO_REG", "3", "FIRMA1",
       [&]() -> TeSocialEvento& { return ev.Tabelas().S1020[0].EvtTabLotacao(); }},
      {GeraS1030, "FUNCAO", "ARQ_FUN", "COD_FUNC", "00006", "FIRMA1",
       [&]() -> TeSocialEvento& { return ev.Tabelas().S1030[0].EvtTabCargo(); }},
      {GeraS1050, "FOTABESC", "ARQ_HOR", "COD_ESC", "00003", "FIRMA1",
       [&]() -> TeSocialEvento& { return ev.Tabelas().S1050[0].EvtTabHorContratual(); }},
      {GeraS1070, "ES_PROCJ", "", "COD_REG", "2", "FIRMA1",
       [&]() -> TeSocialEvento& { return ev.Tabelas().S1070[0].EvtTabProcesso(); }},
      {GeraS2200, "FUNCIONA", "", "CODIGO_FUN", "00008", "FIRMA1",
       [&]() -> TeSocialEvento& { return ev.NaoPeriodicos().S2200[0].EvtAdmissao(); }},
  };
  // One batch per event, as the individual mode sends them: two tables' rows of the same code
  // built in the same second would share an identifier.
  for (std::size_t i = 0; i < std::size(casos); ++i) {
    const auto& caso = casos[i];
    // Both lists are emptied so that index 0 means this case's event and this case's staging row
    // in the lines below.
    ev.Clear();
    demo.dm.LimpaVt_Envio();
    c.Constroi(caso.linha.builder, demo.Linha(caso.linha));
    ev.GerarXMLs();
    // The case index ends the protocol and the receipt, which makes them distinct: the rubric,
    // case 2, gets the receipt 1.2.0000000000000000102.
    const std::string protocolo = "1.2.201807.000000000000000077" + std::to_string(i);
    // Ties the staging row to the generated event. The test fills it in itself, before the
    // protocol is stored, because the query result below is filed by this same identifier.
    demo.dm.vt_esENVIO()[0].NR_ID = caso.evento().Id;
    // Follows the order of the real cycle, protocol first and query result second. A failure stops
    // the test, since the later steps build on it.
    ASSERT_TRUE(demo.dm.VT_Atualiza_Protocolo("201", "12/07/2018", "10:30:00", protocolo, "1.4.0",
                                              "Lote Recebido com Sucesso."));
    ASSERT_TRUE(demo.dm.Grava_Consulta_Protocolo(caso.evento().Id, protocolo, "201",
                                                 "1.2.000000000000000010" + std::to_string(i),
                                                 "Sucesso."));
  }

  const std::string raiz = demo.dir.path().string();
  // Checked after all the cases have been filed, so a later receipt that overwrote an earlier link
  // would show.
  for (std::size_t i = 0; i < std::size(casos); ++i) {
    const auto& caso = casos[i];
    // The history numbers its rows from 1 in the order they were filed. The rubric, case 2, is
    // history row 3, and row 010 of EVENTOS must hold 3 in CDES_REG.
    const std::string codReg = std::to_string(i + 1);
    // The comma after COD_REG and the closing quotes end each value, so that 1 does not also match
    // 10.
    EXPECT_EQ(LinhasDump(raiz + "/FIRMA1/ES_HIST.dbf",
                         {"\"COD_REG\": " + codReg + ",",
                          "\"REGISTRO\": \"" + std::string(caso.linha.valorChave) + "\"",
                          "\"NR_RECIBO\": \"1.2.000000000000000010" + std::to_string(i) + "\""}),
              1u)
        << caso.linha.tabela;
    const std::string tabela = raiz + "/" + caso.pasta + "/" + caso.linha.tabela + ".dbf";
    const std::string chave = std::string("\"") + caso.linha.chave + "\": ";
    // The dump writes text in quotes and numbers bare. The kind of the key in the demo row decides
    // which form to search for: "00006" with quotes for FUNCAO, or a bare number followed by a
    // comma.
    const bool numerica =
        demo.Linha(caso.linha).Get(caso.linha.chave).kind() != DbfValue::Kind::Text;
    EXPECT_EQ(
        LinhasDump(tabela, {chave + (numerica ? std::string(caso.linha.valorChave) + ","
                                              : "\"" + std::string(caso.linha.valorChave) + "\""),
                            "\"CDES_REG\": " + codReg}),
        1u)
        << caso.linha.tabela;
  }
}

} // namespace
