// Reading events from INI text: a full employer file, the ANSI code page, the operation, list
// stop words, bad dates and numbers that raise, and flags nobody gave.

#include "EventProbe.h"

#include "esocial/core/pcesIniciais.h"
#include "esocial/core/pcesTabelas.h"
#include "platform/CodePage.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <utility>

using testenv::TeSocialTestOwner;

namespace {

// Loads INI input, from fixture files or from text built in the test, into the container of
// initial events and checks the fields, the lists and the XML. LoadFromIni takes a path or the
// text itself, picks the event type by its section, adds the event to the list of that type and
// generates its XML, so the writer can be read without a call to GerarXML. Input it can't read
// raises, and the event is then taken out of the container again. Optional groups are checked
// through their Inst() functions and const access, so that looking at them creates nothing.
class IniInputTest : public ::testing::Test {
protected:
  TeSocialTestOwner owner;
  TIniciais iniciais{owner};
  TTabelas tabelas{owner};
};

// Ends right after the equals sign: a test appends the operation, a line break and the sections it
// needs.
const char* const kCabecalhoS1000 = "[evtInfoEmpregador]\nSequencial=1\nModoLancamento=";

} // namespace

TEST_F(IniInputTest, ReadsAFullEmployerFileAndWritesIt) {
  ASSERT_TRUE(iniciais.LoadFromIni(FixtureEvento("S1000-alteracao.ini")));
  ASSERT_EQ(iniciais.S1000.Count(), 1u);
  TevtInfoEmpregador& e = iniciais.S1000[0].evtInfoEmpregador();
  EXPECT_EQ(e.ModoLancamento, TModoLancamento::mlAlteracao);
  EXPECT_EQ(e.Sequencial, 12);
  // The last five characters of the key are the sequence, which starts at position 31, so
  // Sequencial 12 shows as 00012.
  EXPECT_EQ(e.Id.substr(31), "00012");

  // std::as_const selects the const accessor; the non-const one is the way to ask for a group and
  // would create it if the reading had not.
  const TInfoCadastro& c = std::as_const(e).infoEmpregador.infoCadastro();
  EXPECT_EQ(c.NmRazao, "Construções Ação & Cia");
  EXPECT_EQ(c.InfoOp.infoEnte.uf, tpuf::ufMG);
  EXPECT_DOUBLE_EQ(c.InfoOp.infoEnte.vrSubteto, 12345.67);
  EXPECT_EQ(c.InfoOp.infoEnte.codMunic, 3106200);
  EXPECT_TRUE(c.InfoOp.infoEFR.cnpjEFR.empty());
  ASSERT_EQ(c.SoftwareHouse.Count(), 1u); // softwareHouse02 is missing: the list ends there
  EXPECT_TRUE(c.dadosIsencaoInst());
  EXPECT_EQ(c.DadosIsencao().DtEmisCertif, platform::EncodeDate(2017, 5, 2));
  // Zero is how a date that was not given is held.
  EXPECT_EQ(c.DadosIsencao().DtDou, 0.0);
  EXPECT_EQ(c.DadosIsencao().DtProtRenov, 0.0);
  EXPECT_FALSE(c.InfoComplementares.situacaoPJInst());
  EXPECT_TRUE(c.InfoComplementares.situacaoPFInst());

  // The field keeps its accents, as checked above; they are dropped and the ampersand is escaped
  // only on the way into the XML.
  const std::string& xml = SaidaXml(e);
  EXPECT_NE(xml.find("<nmRazao>Construcoes Acao &amp; Cia</nmRazao>"), std::string::npos) << xml;
  // "mg" is found whatever its case; subteto 9 ("all powers") is a code of its table.
  EXPECT_NE(xml.find("<infoEnte><nmEnte>Municipio de Teste</nmEnte><uf>MG</uf>"
                     "<codMunic>3106200</codMunic><indRPPS>S</indRPPS><subteto>9</subteto>"
                     "<vrSubteto>12345.67</vrSubteto></infoEnte>"),
            std::string::npos);
  EXPECT_NE(xml.find("<novaValidade><iniValid>2019-01</iniValid><fimValid>2019-12</fimValid>"),
            std::string::npos);
}

TEST_F(IniInputTest, AnIniFileSavedInTheAnsiCodePageReadsTheSame) {
  testenv::TempDir dir;
  const auto arquivo = dir / "S1000.ini";
  // In code page 1252 the accented letters are single bytes that do not form valid UTF-8 here, so
  // the name below comes out right only if the reader notices the encoding and converts it.
  testenv::writeFile(
      arquivo, platform::Utf8ToCp1252(testenv::readFile(FixtureEvento("S1000-alteracao.ini"))));
  ASSERT_TRUE(iniciais.LoadFromIni(arquivo.string()));
  const TInfoCadastro& c =
      std::as_const(iniciais.S1000[0].evtInfoEmpregador()).infoEmpregador.infoCadastro();
  EXPECT_EQ(c.NmRazao, "Construções Ação & Cia");
}

TEST_F(IniInputTest, ReadsAnEstablishmentWithOnlyTheProcessThatHasItsKind) {
  ASSERT_TRUE(iniciais.LoadFromIni(FixtureEvento("S1005-inclusao.ini")));
  ASSERT_EQ(iniciais.S1005.Count(), 1u);
  const TEvtTabEstab& e = iniciais.S1005[0].evtTabEstab();
  const TDadosEstab& d = e.infoEstab.DadosEstab();
  // The two process groups are decided apart: the file leads to the RAT one and not to the FAP
  // one, which must stay uncreated rather than be present and empty.
  EXPECT_TRUE(d.aliqGilrat.procAdmJudRatInst());
  EXPECT_FALSE(d.aliqGilrat.procAdmJudFapInst());
  EXPECT_DOUBLE_EQ(d.aliqGilrat.Fap, 1.25);
  EXPECT_DOUBLE_EQ(d.aliqGilrat.AliqRatAjust, 2.5);
  EXPECT_EQ(d.infoTrab.infoApr.infoEntEduc.Count(), 1u);
  EXPECT_EQ(d.infoTrab.infoPCD().contPCD, tpContPCD::cpcdObrigado);
  EXPECT_FALSE(e.infoEstab.NovaValidadeInst()); // read only in an alteration
  EXPECT_NE(SaidaXml(e).find("<procAdmJudRat><tpProc>2</tpProc><nrProc>00012345620184013800"
                             "</nrProc><codSusp>77</codSusp></procAdmJudRat>"),
            std::string::npos);
}

TEST_F(IniInputTest, OperationDecidesWhatIsRead) {
  // The two flags tell whether the registration and the new validity must exist after reading. The
  // text has both sections in every case, so a group that is missing was skipped because of the
  // operation.
  struct Caso {
    const char* modo;
    TModoLancamento esperado;
    bool cadastro;
    bool novaValidade;
  };
  // An exclusion reads neither group and an alteration reads both. The third case shows that the
  // operation is matched whatever its letter case, unlike the stop word of a list.
  const Caso casos[] = {
      {"exclusao", TModoLancamento::mlExclusao, false, false},
      {"alteracao", TModoLancamento::mlAlteracao, true, true},
      {"Alteracao", TModoLancamento::mlAlteracao, true, true},
  };
  for (const Caso& c : casos) {
    // A new container for each case keeps index 0 the event just read.
    TIniciais ini(owner);
    ASSERT_TRUE(ini.LoadFromIni(std::string(kCabecalhoS1000) + c.modo +
                                "\n[idePeriodo]\niniValid=2018-01\n[infoCadastro]\nnmRazao=X\n"
                                "[novaValidade]\niniValid=2019-01\n"));
    const TevtInfoEmpregador& e = ini.S1000[0].evtInfoEmpregador();
    EXPECT_EQ(e.ModoLancamento, c.esperado) << c.modo;
    EXPECT_EQ(e.infoEmpregador.infoCadastroInst(), c.cadastro) << c.modo;
    EXPECT_EQ(e.infoEmpregador.novaValidadeInst(), c.novaValidade) << c.modo;
  }
  // A mistyped operation is no inclusion: it raises naming where it stands.
  TIniciais ini(owner);
  try {
    ini.LoadFromIni(std::string(kCabecalhoS1000) + "alterar\n[idePeriodo]\niniValid=2018-01\n");
    FAIL() << "read an unknown operation";
  } catch (const std::exception& e) {
    EXPECT_NE(std::string(e.what()).find("'alterar' não é um código válido "
                                         "(evtInfoEmpregador.ModoLancamento)"),
              std::string::npos)
        << e.what();
  }
  EXPECT_EQ(ini.S1000.Count(), 0u) << "the event that raised is not kept";
}

TEST_F(IniInputTest, StopWordOfAListCountsLetterCase) {
  // FIM in capitals ends the list before the item is added, and so does a blank value; fim in
  // small letters is taken as data and gives one item.
  const std::pair<const char*, std::size_t> casos[] = {{"FIM", 0}, {"fim", 1}, {"", 0}};
  for (const auto& [valor, itens] : casos) {
    TIniciais ini(owner);
    ini.LoadFromIni(std::string(kCabecalhoS1000) +
                    "inclusao\n[softwareHouse01]\ncnpjSoftHouse=" + valor + "\n");
    EXPECT_EQ(std::as_const(ini.S1000[0].evtInfoEmpregador())
                  .infoEmpregador.infoCadastro()
                  .SoftwareHouse.Count(),
              itens)
        << valor;
  }
}

// The first case has an evtTabCargo section in front, yet the event is read as S-1000. Section
// names count letter case: evttabestab is not recognised, while evtTabEstab is. `tipo` is looked
// at only where the container is expected to accept the text.
TEST_F(IniInputTest, TypeDetectionAndWhatEachContainerAdds) {
  struct Caso {
    const char* texto;
    bool iniciais;
    TTipoEvento tipo;
  };
  const Caso casos[] = {
      {"[evtTabCargo]\n[evtInfoEmpregador]\nModoLancamento=exclusao\n", true, TTipoEvento::teS1000},
      {"[evttabestab]\nModoLancamento=exclusao\n", false, TTipoEvento::teS1000},
      {"[evtTabEstab]\nModoLancamento=exclusao\n", true, TTipoEvento::teS1005},
      {"[qualquer]\nchave=1\n", false, TTipoEvento::teS1000},
  };
  for (const Caso& c : casos) {
    TIniciais ini(owner);
    EXPECT_EQ(ini.LoadFromIni(c.texto), c.iniciais) << c.texto;
    EXPECT_EQ(ini.Count(), c.iniciais ? 1u : 0u);
    if (c.iniciais) {
      // With a total of one, checked above, one item in this list proves that the event went to
      // the list of its own type.
      EXPECT_EQ((c.tipo == TTipoEvento::teS1000 ? ini.S1000.Count() : ini.S1005.Count()), 1u);
    }
    // The container of tables refuses all four texts, even the one with an evtTabCargo section,
    // because that one counts as S-1000.
    EXPECT_FALSE(tabelas.LoadFromIni(c.texto));
  }
}

TEST_F(IniInputTest, ABadDateRaisesAndTheEventIsRemoved) {
  // February has no day 31, so the value has the form of a date but names none; it must raise and
  // not roll over into March.
  const std::string texto =
      std::string(kCabecalhoS1000) + "inclusao\n[dadosIsencao]\nideMinLei=MEC\ndtDou=31/02/2018\n";
  EXPECT_THROW(iniciais.LoadFromIni(texto), std::invalid_argument);
  EXPECT_EQ(iniciais.Count(), 0u);
  // Reading fails before anything is signed.
  EXPECT_TRUE(owner.fake.elementosAssinados.empty());
}

TEST_F(IniInputTest, UnreadableNumbersRaiseInsteadOfBecomingZero) {
  const char* const kEnte = "[evtInfoEmpregador]\n[infoOP]\nnrSiafi=1\n[infoEnte]\nnmEnte=X\n";
  // The messages are compared whole, because the section and key in brackets are what leads the
  // user to the faulty line. The value 31O6200 has a letter O among its digits, and 1.234,56 has a
  // thousands separator.
  const std::pair<std::string, std::string> casos[] = {
      {"[evtInfoEmpregador]\nSequencial=doze\n",
       "'doze' não é um número inteiro válido (evtInfoEmpregador.Sequencial)"},
      {std::string(kEnte) + "codMunic=31O6200\n",
       "'31O6200' não é um número inteiro válido (infoEnte.codMunic)"},
      {std::string(kEnte) + "vrSubteto=1.234,56\n",
       "'1.234,56' não é um número válido (infoEnte.vrSubteto)"},
      {"[evtTabEstab]\n[aliqGilrat]\nfap=1,2x\n", "'1,2x' não é um número válido (aliqGilrat.fap)"},
  };
  for (const auto& [texto, mensagem] : casos) {
    try {
      iniciais.LoadFromIni(texto);
      ADD_FAILURE() << "no error: " << texto;
    } catch (const std::invalid_argument& e) {
      EXPECT_EQ(e.what(), mensagem);
    }
    // All cases share one container, so an event left behind by one of them would show here.
    EXPECT_EQ(iniciais.Count(), 0u);
  }

  // A blank value is a value not given.
  ASSERT_TRUE(iniciais.LoadFromIni("[evtTabEstab]\nSequencial=\n[aliqGilrat]\nfap=\n"));
  const TEvtTabEstab& e = iniciais.S1005[0].evtTabEstab();
  EXPECT_EQ(e.Sequencial, 0);
  EXPECT_EQ(e.infoEstab.DadosEstab().aliqGilrat.Fap, 0.0);
}

// Keys nobody gave state nothing: an optional flag is left out, a required one goes out empty
// so that the schema refuses the event instead of sending a guess.
TEST_F(IniInputTest, EmployerFlagsNobodyGaveStateNothing) {
  // Takes whole lines out of a copy of the text. The search begins with a line break so that a key
  // can't match inside a longer one. In "a=1\nuf=MG\nb=2" the break is at 3 and the next one at 9,
  // so 9 - 3 = 6 characters go from position 4, "uf=MG\n", and "a=1\nb=2" is left.
  const auto sem = [](std::string texto, std::initializer_list<const char*> chaves) {
    for (const char* chave : chaves) {
      const std::size_t p = texto.find(std::string("\n") + chave + "=");
      EXPECT_NE(p, std::string::npos) << chave;
      texto.erase(p + 1, texto.find('\n', p + 1) - p);
    }
    return texto;
  };
  ASSERT_TRUE(iniciais.LoadFromIni(
      sem(testenv::readFile(FixtureEvento("S1000-alteracao.ini")), {"indEntEd", "indEtt", "uf"})));
  const std::string& s1000 = SaidaXml(iniciais.S1000[0].evtInfoEmpregador());
  // indEntEd is optional and its element is absent altogether; indEtt and uf are required and go
  // out as empty elements.
  EXPECT_EQ(s1000.find("<indEntEd>"), std::string::npos) << s1000;
  EXPECT_NE(s1000.find("<indEtt/>"), std::string::npos) << s1000;
  EXPECT_NE(s1000.find("<nmEnte>Municipio de Teste</nmEnte><uf/>"), std::string::npos) << s1000;

  ASSERT_TRUE(iniciais.LoadFromIni(
      sem(testenv::readFile(FixtureEvento("S1005-inclusao.ini")), {"contEntEd"})));
  const std::string& s1005 = SaidaXml(iniciais.S1005[0].evtTabEstab());
  EXPECT_EQ(s1005.find("<contEntEd>"), std::string::npos) << s1005;
  // Only contEntEd was removed, so the apprentice quota beside it must still be written.
  EXPECT_NE(s1005.find("<contApr>2</contApr>"), std::string::npos) << s1005;
}
