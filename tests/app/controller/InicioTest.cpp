// The start-up rules without a window: the command line, the system and shared folders, the
// copy identifier, the company's dates, branches, shortcut codes and the user's folders.
#include "app/controller/uInicio.h"

#include "DemoCompany.h"
#include "app/controller/uControlador.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>

namespace fs = std::filesystem;

namespace {

TEST(LinhaComando, TheCompanyFolderIsRequiredAndTheRestDefaults) {
  EXPECT_FALSE(LeLinhaComando({}).has_value());
  // A folder argument of spaces alone counts as missing.
  EXPECT_FALSE(LeLinhaComando({"  "}).has_value());

  const auto so = LeLinhaComando({"/dados/Firma1"});
  ASSERT_TRUE(so);
  EXPECT_EQ(so->DiretorioEmpresa, "/dados/Firma1"); // its case kept
  EXPECT_EQ(so->Usuario, "");
  EXPECT_EQ(so->Atalho, "0");

  // An empty third argument gives the same "0" as an absent one.
  const auto vazio = LeLinhaComando({"/dados/FIRMA1", "ana", ""});
  EXPECT_EQ(vazio->Atalho, "0");

  // The third argument is the shortcut, the next four fill Selecao in order, and an eighth is
  // dropped without failing the parse.
  const auto todos = LeLinhaComando({"/d/FIRMA1", "ana", "81", "12", "b", "c", "d", "ignorado"});
  EXPECT_EQ(todos->Atalho, "81");
  EXPECT_EQ(todos->Selecao, (std::array<std::string, 4>{"12", "b", "c", "d"}));

  EXPECT_NE(UsoLinhaComando("varnelo").find("<pasta da empresa>"), std::string::npos);
}

TEST(LinhaComando, SystemRootAndSharedTablesFolder) {
  // The company folder's parent, absolute, whatever the names hold.
  const std::string atual = fs::current_path().string() + "/";
  // Dot segments and a trailing slash are resolved before the parent is taken, and a relative
  // folder is resolved against the current directory. Each raiz ends in a slash, so FIRMA0 is
  // appended to it directly.
  const struct {
    std::string empresa, raiz;
  } casos[] = {
      {"/srv/folha/FIRMA1", "/srv/folha/"},
      {"/srv/folha/firma12", "/srv/folha/"},
      {"/srv/firmas/ACME/FIRMA1", "/srv/firmas/ACME/"},
      {"/srv/FIRMA9/folha/empresa", "/srv/FIRMA9/folha/"},
      {"/srv/folha/./FIRMA1/", "/srv/folha/"},
      {"/srv/x/../folha/FIRMA1", "/srv/folha/"},
      {"FIRMA1", atual},
      {"dados/FIRMA1", atual + "dados/"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.empresa);
    EXPECT_EQ(PathSistema(c.empresa), c.raiz);
    EXPECT_EQ(TDMeSocial::DiretorioFIRMA0(c.empresa), c.raiz + "FIRMA0");
  }
  // An empty folder stays empty instead of becoming the current directory.
  EXPECT_EQ(PathSistema(""), "");
}

TEST(Inicio, CopyIdentifierDropsTheThirdCharacter) {
  // The slash goes and the result stops at five characters, so DEMO is cut as well; shorter names
  // pass unchanged.
  EXPECT_EQ(IdentificadorCopia("VN/018DEMO"), "VN018");
  EXPECT_EQ(IdentificadorCopia("AB"), "AB");
  EXPECT_EQ(IdentificadorCopia(""), "");
}

TEST(Inicio, CompanyDates) {
  using platform::EncodeDate;
  // The expected dates agree with adding 91 days and taking the first of the month reached. From
  // 31/12/2018 that is 1 April 2019; from 31/12/2019 it is 31 March, 2020 being a leap year, hence
  // 1 March. The 0.75 is a time of day and must not move the result.
  EXPECT_EQ(InicioPeriodicos(EncodeDate(2018, 1, 10)), EncodeDate(2018, 4, 1));
  EXPECT_EQ(InicioPeriodicos(EncodeDate(2018, 12, 31)), EncodeDate(2019, 4, 1));
  EXPECT_EQ(InicioPeriodicos(EncodeDate(2019, 12, 31) + 0.75), EncodeDate(2020, 3, 1));
  EXPECT_EQ(MesFolhaDe("07/2018"), "2018-07");
}

TEST(Inicio, BranchEstablishments) {
  // The four digits after the eight-digit root decide: 0001 is the head office, 0002 a branch.
  // Eleven digits are a CPF, which has no branches.
  EXPECT_FALSE(EstabelecimentoFilial("12345678000195"));
  EXPECT_TRUE(EstabelecimentoFilial("12345678000276"));
  EXPECT_FALSE(EstabelecimentoFilial("12345678909"));
  EXPECT_FALSE(EstabelecimentoFilial(""));
}

TEST(Inicio, ShortcutTable) {
  struct Caso {
    int codigo, grupo;
    const char* evento; // nullptr: the code has no row
  };
  // An empty evento differs from nullptr: the row exists and has a group, but names no event.
  // Several codes may share one event, as 26 and 46 do.
  const Caso casos[] = {
      {0, 0, nullptr},
      {1, 0, ""},
      {2, 1, ""},
      {3, 2, ""},
      {4, -1, "Função - S-1030"},
      {7, -1, "Evento(Rubrica) -  S-1010"},
      {8, -1, "Funcionário S-2200"},
      {11, -1, ""},
      {13, 0, nullptr},
      {24, 1, "Funcionário S-2299 - Desligamento (Rescisão)"},
      {25, 0, "Empresa/Empregador - S-1000"},
      {26, 2, "Remuneração - S-1200"},
      {46, 2, "Remuneração - S-1200"},
      {47, 2, "Pagamentos - S-1210"},
      {31, 1, "Convocação para Trabalho Intermitente - S-2260"},
      {41, 2, "Comercialização da Produção Rural Pessoa Fisical S-1260"},
      {42, 0, nullptr},
      {81, -1, ""},
  };
  for (const Caso& k : casos) {
    SCOPED_TRACE(k.codigo);
    const TAtalho* a = BuscaAtalho(k.codigo);
    if (!k.evento) {
      EXPECT_EQ(a, nullptr);
      continue;
    }
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->Grupo, k.grupo);
    // Compares the characters, not the pointers, so spacing counts, such as the two spaces in row
    // 7.
    EXPECT_STREQ(a->Evento, k.evento);
  }
}

// The payroll product passes the company folder in any case: the check finds it as the tables
// are found and the start goes on with its name on disk; a name that exists as given is never
// taken for another, and a folder found in no case is missing.
TEST(Inicio, TheCompanyFolderIsFoundWhateverTheCaseOfItsPath) {
  testenv::TempDir dir;
  const std::string firma1 = demo::WriteDemoCompany((dir / "Folha").string());
  // A copy of the company beside a folder of the same name in lower case, without tables.
  fs::create_directories(dir / "Dupla");
  fs::copy(firma1, dir / "Dupla" / "FIRMA1", fs::copy_options::recursive);
  // Needs a file system that tells case apart; elsewhere this would be the FIRMA1 just copied.
  fs::create_directories(dir / "Dupla" / "firma1");
  // Only "Folha" was created, so paths built on folha have the wrong case in the parent as well as
  // in the last name.
  const std::string folha = (dir / "folha").string(), dupla = (dir / "Dupla").string();
  const struct {
    std::string pedida, aberta; // aberta: empty when the start fails
    int status;
    std::string trecho;
  } casos[] = {
      {firma1, firma1, 0, ""},
      {folha + "/firma1", firma1, 0, ""},
      {folha + "/fIrMa1/", firma1, 0, ""},
      {dupla + "/FIRMA1", dupla + "/FIRMA1", 0, ""},
      {dupla + "/firma1", "", ssFalhaEmpresa, "não tem a tabela DADOS: " + dupla + "/firma1"},
      {folha + "/firma9", "", ssLinhaComando,
       "A pasta da empresa do 1º argumento não existe: " + folha + "/firma9"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.pedida);
    // Parsed anew for each case because VerificaInicio writes the name found on disk back into
    // linha.
    TLinhaComando linha = *LeLinhaComando({c.pedida, "ana", "0"});
    const std::optional<TFalhaInicio> falha = VerificaInicio(linha);
    if (c.aberta.empty()) {
      ASSERT_TRUE(falha);
      EXPECT_EQ(falha->Status, c.status);
      EXPECT_NE(falha->Mensagem.find(c.trecho), std::string::npos) << falha->Mensagem;
      continue;
    }
    // The message is read only when the expectation fails, and then falha holds a value.
    EXPECT_FALSE(falha) << falha->Mensagem;
    EXPECT_EQ(linha.DiretorioEmpresa, c.aberta);
  }
}

// Sets an environment variable for one test.
class Ambiente {
public:
  Ambiente(const char* nome, const std::string& valor) : nome_(nome) {
    // The old value is copied because setenv may invalidate the pointer getenv returned; tinha_
    // tells a variable that was empty from one that was unset.
    if (const char* v = std::getenv(nome))
      antes_ = v, tinha_ = true;
    setenv(nome, valor.c_str(), 1);
  }
  // Unset for the test.
  Ambiente(const char* nome, std::nullptr_t) : Ambiente(nome, std::string()) { unsetenv(nome); }
  // Objects on the same variable are undone in reverse order of construction, so nested ones end
  // at the value from before the test.
  ~Ambiente() {
    if (tinha_)
      setenv(nome_, antes_.c_str(), 1);
    else
      unsetenv(nome_);
  }

private:
  // Not copied: the name must outlive the object, as the string literals used here do.
  const char* nome_;
  std::string antes_;
  bool tinha_ = false;
};

TEST(Inicio, UserFoldersAreOwnerOnlyAndSchemasBesideTheProgramWin) {
  testenv::TempDir dir;
  Ambiente config("XDG_CONFIG_HOME", (dir / "cfg").string());
  Ambiente dados("XDG_DATA_HOME", (dir / "data").string());
  fs::create_directories(dir / "bin");

  // The call also creates the two user folders, whose permissions are checked below.
  TPastas p = PastasDoUsuario((dir / "bin").string(), "/usr/share/varnelo/Schemas");
  EXPECT_EQ(p.ArquivoIni, (dir / "cfg" / "varnelo" / "Varnelo.ini").string());
  EXPECT_EQ(p.Dados, (dir / "data" / "varnelo").string() + "/");
  EXPECT_EQ(p.Schemas, "/usr/share/varnelo/Schemas/");
  EXPECT_EQ(p.Executavel, (dir / "bin").string() + "/");
  for (const char* pasta : {"cfg/varnelo", "data/varnelo"})
    EXPECT_EQ(fs::status(dir / pasta).permissions() & fs::perms::all, fs::perms::owner_all)
        << pasta;

  // An empty Schemas folder beside the program is enough to win over the second argument.
  fs::create_directories(dir / "bin" / "Schemas");
  p = PastasDoUsuario((dir / "bin").string(), "/usr/share/varnelo/Schemas");
  EXPECT_EQ(p.Schemas, (dir / "bin" / "Schemas").string() + "/");

  // A relative XDG_CONFIG_HOME is ignored, and the folder falls back to .config under HOME.
  Ambiente relativo("XDG_CONFIG_HOME", "relativo");
  Ambiente casa("HOME", (dir / "casa").string());
  p = PastasDoUsuario((dir / "bin").string(), "");
  EXPECT_EQ(p.ArquivoIni, (dir / "casa" / ".config" / "varnelo" / "Varnelo.ini").string());
}

// Without a home folder nothing falls back to a shared folder, and a folder that another user
// or a link holds is refused: always with a message, never a filesystem_error.
TEST(Inicio, UserFoldersThatCannotBeTrustedAreRefusedWithAMessage) {
  testenv::TempDir dir;
  fs::create_directories(dir / "bin");
  fs::create_directories(dir / "outra");
  testenv::writeFile(dir / "arquivo", "x");
  struct Caso {
    const char* nome;
    std::function<void()> prepara;
    const char* config; // XDG_CONFIG_HOME; nullptr: unset
    const char* motivo;
  };
  const Caso casos[] = {
      {"no home", [] {}, nullptr, "HOME"},
      {"folder is a link",
       [&] { fs::create_directory_symlink(dir / "outra", dir / "link" / "varnelo"); }, "link",
       "link"},
      {"folder is a file", [&] { testenv::writeFile(dir / "file" / "varnelo", ""); }, "file",
       "não pode ser usada"},
      {"cannot be made", [] {}, "arquivo/sub", "não pode ser usada"},
      {"another user's",
       [&] {
         fs::create_directories(dir / "alheia" / "varnelo");
         if (geteuid() == 0) {
           EXPECT_EQ(chown((dir / "alheia" / "varnelo").c_str(), 65534, 65534), 0);
         }
       },
       "alheia", "outro usuário"},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    if (std::string(caso.nome) == "another user's" && geteuid() != 0)
      continue; // only root can give a folder away
    // "arquivo" is a plain file, so creating "arquivo/sub" here would throw before the call under
    // test. The other folders must exist before prepara runs, since the link is made inside one.
    if (caso.config && std::string(caso.config) != "arquivo/sub")
      fs::create_directories(dir / caso.config);
    caso.prepara();
    // HOME is unset in every case, so no case can fall back to it; "no home" has XDG_CONFIG_HOME
    // unset too.
    Ambiente casa("HOME", nullptr);
    Ambiente dados("XDG_DATA_HOME", (dir / "data").string());
    // An optional lets either branch build the object and keeps it alive until the iteration ends.
    std::optional<Ambiente> config;
    if (caso.config)
      config.emplace("XDG_CONFIG_HOME", (dir / caso.config).string());
    else
      config.emplace("XDG_CONFIG_HOME", nullptr);
    try {
      PastasDoUsuario((dir / "bin").string(), "");
      ADD_FAILURE() << "accepted";
    } catch (const fs::filesystem_error& e) {
      ADD_FAILURE() << "filesystem_error: " << e.what();
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(caso.motivo), std::string::npos) << e.what();
    }
  }
  // The link's target must not have had its permissions changed through the link. Comparing it
  // with bin, made the same way, keeps the check independent of the umask.
  EXPECT_EQ(fs::status(dir / "outra").permissions() & fs::perms::all,
            fs::status(dir / "bin").permissions() & fs::perms::all);
}

} // namespace
