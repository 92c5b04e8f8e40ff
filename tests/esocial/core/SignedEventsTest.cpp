// Every employer-table event in every operation and layout version, signed with a certificate made
// for the test, validated against the official schema, saved where the container saves it,
// and checked again from the file by xmllint and xmlsec1.

#include "EventProbe.h"
#include "TabelasFixture.h"

#include "esocial/core/pcesIniciais.h"
#include "platform/DateTime.h"
#include "support/ComponenteAssinador.h"

#include <gtest/gtest.h>

namespace {

// Takes an event through its whole path: fill, generate, save and check the saved file. The type
// decides the container, since S1000 and S1005 live in TIniciais and the remaining types in
// TTabelas, and both containers work on the owner held by ComponenteAssinador. Generation has to
// come before saving, and VerificaArquivos comes last because it examines what was saved. A second
// test enters the same path from INI files instead of filled structures.
struct Combinacao {
  TTipoEvento tipo;
  TModoLancamento modo;
  TVersaoeSocial versao;
};

// Builds the test name from type, operation and version. The first two characters of the type's
// text are dropped, and the parts are joined by underscores because gtest accepts only letters,
// digits and underscores in such names.
std::string Nome(const Combinacao& c) {
  std::string n = TTipoEventoToStr(c.tipo).substr(2);
  n += c.modo == TModoLancamento::mlInclusao    ? "_inclusao"
       : c.modo == TModoLancamento::mlAlteracao ? "_alteracao"
                                                : "_exclusao";
  return n + "_" + TVersaoeSocialToStr(c.versao);
}

// gtest finds this by argument-dependent lookup, so it must stay in the namespace of Combinacao;
// failures then show the name instead of raw bytes.
void PrintTo(const Combinacao& c, std::ostream* os) {
  *os << Nome(c);
}

void PreencheS1000(TevtInfoEmpregador& e, TModoLancamento modo) {
  e.ModoLancamento = modo;
  PreencheCabecalho(e.ideEvento, e.ideEmpregador);
  e.infoEmpregador.idePeriodo.IniValid = "2018-01";
  // An exclusion only identifies the employer and the period, so the registration data is not
  // filled.
  if (modo == TModoLancamento::mlExclusao)
    return;
  TInfoCadastro& c = e.infoEmpregador.infoCadastro();
  c.NmRazao = "EMPRESA TESTE LTDA";
  c.NatJurid = "2062";
  c.IndEtt = tpSimNao::tpNao;
  TDadosIsencao& isencao = c.DadosIsencao();
  isencao.IdeMinLei = "MEC";
  isencao.NrCertif = "CEBAS-123";
  isencao.DtEmisCertif = platform::EncodeDate(2017, 5, 2);
  isencao.DtVencCertif = platform::EncodeDate(2020, 5, 1);
  isencao.DtDou = platform::EncodeDate(2017, 5, 10);
  isencao.PagDou = "12";
  c.Contato.NmCtt = "MARIA DA SILVA";
  c.Contato.CpfCtt = "11144477735";
  c.Contato.FoneFixo = "3133334444";
  c.Contato.Email = "rh@empresa.com.br";
  TSoftwareHouseCollectionItem& sh = c.SoftwareHouse.Add();
  sh.CnpjSoftHouse = "11222333000181";
  sh.NmRazao = "SOFTWARE HOUSE LTDA";
  sh.NmCont = "JOAO SOUZA";
  sh.Telefone = "3130304040";
  c.InfoComplementares.SituacaoPJ().IndSitPJ = tpIndSitPJ::isPJSitNormal;
  // The new validity belongs to an alteration alone; 2019-01 replaces the 2018-01 start given
  // above.
  if (modo == TModoLancamento::mlAlteracao)
    e.infoEmpregador.novaValidade().IniValid = "2019-01";
}

void PreencheS1005(TEvtTabEstab& e, TModoLancamento modo) {
  e.ModoLancamento = modo;
  PreencheCabecalho(e.ideEvento, e.ideEmpregador);
  e.infoEstab.IdeEstab.tpInsc = tpTpInsc::tiCNPJ;
  e.infoEstab.IdeEstab.nrInsc = "11222333000181";
  e.infoEstab.IdeEstab.iniValid = "2018-01";
  // As in PreencheS1000, an exclusion stops at the identification.
  if (modo == TModoLancamento::mlExclusao)
    return;
  TDadosEstab& d = e.infoEstab.DadosEstab();
  d.cnaePrep = "6201501";
  d.aliqGilrat.AliqRat = tpAliqRat::arat1;
  d.aliqGilrat.Fap = 1.25;
  // Kept consistent with the two values above: rate 1 times Fap 1.25 gives 1.25.
  d.aliqGilrat.AliqRatAjust = 1.25;
  d.aliqGilrat.ProcAdmJudRat().nrProc = "00012345620184013800";
  d.aliqGilrat.ProcAdmJudRat().codSusp = "1";
  d.infoTrab.regPt = tpRegPt::rpEletronico;
  d.infoTrab.infoApr.contApr = tpContApr::caObrigado;
  d.infoTrab.infoApr.contEntEd = tpSimNao::tpSim;
  d.infoTrab.infoApr.infoEntEduc.Add().nrInsc = "11222333000181";
  d.infoTrab.infoPCD().contPCD = tpContPCD::cpcdObrigado;
  if (modo == TModoLancamento::mlAlteracao)
    e.infoEstab.NovaValidade().IniValid = "2019-01";
}

} // namespace

using testenv::ComponenteAssinador;

class EventoAssinadoTest : public ::testing::TestWithParam<Combinacao> {};

// One case covers one event. Both containers are generated and saved although only one of them
// holds it, so the empty one must contribute nothing: the count of generated documents has to be
// exactly 1.
TEST_P(EventoAssinadoTest, SignsValidatesAndSavesACheckableFile) {
  const Combinacao& c = GetParam();
  ComponenteAssinador comp(c.versao);
  TIniciais iniciais(comp.owner);
  TTabelas tabelas(comp.owner);
  if (c.tipo == TTipoEvento::teS1000)
    PreencheS1000(iniciais.S1000.Add().evtInfoEmpregador(), c.modo);
  else if (c.tipo == TTipoEvento::teS1005)
    PreencheS1005(iniciais.S1005.Add().evtTabEstab(), c.modo);
  else
    AdicionaPreenchido(tabelas, c.tipo, c.modo);

  // Asserted so that a failure in generating or signing stops the case before anything is saved.
  ASSERT_NO_THROW(iniciais.GerarXMLs());
  ASSERT_NO_THROW(tabelas.GerarXMLs());
  iniciais.SaveToFiles();
  tabelas.SaveToFiles();
  ASSERT_EQ(comp.owner.gerados.Count(), 1u);
  EXPECT_EQ(comp.owner.gerados[0].TipoEvento, c.tipo);
  comp.VerificaArquivos();
}

TEST(EventoAssinadoIni, EventsReadFromIniFilesAreSignedAndValid) {
  ComponenteAssinador comp(TVersaoeSocial::ve02_04_02);
  TIniciais iniciais(comp.owner);
  // Both files are loaded into the same container, and the second load must keep the event of the
  // first, hence the count of 2 below. There is no GerarXMLs call here: saving follows directly on
  // loading.
  for (const char* nome : {"S1000-alteracao.ini", "S1005-inclusao.ini"})
    ASSERT_NO_THROW(ASSERT_TRUE(iniciais.LoadFromIni(FixtureEvento(nome)))) << nome;
  iniciais.SaveToFiles();
  ASSERT_EQ(comp.owner.gerados.Count(), 2u);
  comp.VerificaArquivos();
}

// Each type yields 3 operations times 2 layouts, that is 6 cases. A type listed twice would repeat
// a name from Nome, which gtest rejects.
INSTANTIATE_TEST_SUITE_P(
    Combinacoes, EventoAssinadoTest, ::testing::ValuesIn([] {
      std::vector<Combinacao> v;
      std::vector<TTipoEvento> tipos{TTipoEvento::teS1000, TTipoEvento::teS1005};
      tipos.insert(tipos.end(), std::begin(kTiposTabela), std::end(kTiposTabela));
      for (TTipoEvento t : tipos)
        for (TModoLancamento m : {TModoLancamento::mlInclusao, TModoLancamento::mlAlteracao,
                                  TModoLancamento::mlExclusao})
          for (TVersaoeSocial ver : {TVersaoeSocial::ve02_04_01, TVersaoeSocial::ve02_04_02})
            v.push_back({t, m, ver});
      return v;
    }()),
    [](const auto& info) { return Nome(info.param); });
