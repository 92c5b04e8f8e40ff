// The program as the payroll product starts it, in a process of its own: what ends a start
// ends it with one Portuguese message naming the fault and a non-zero status; only a normal
// close gives 0.

#include "DemoCompany.h"
#include "platform/DbfLock.h"
#include "support/ControladorTeste.h"
#include "support/OperadorTeste.h"
#include "support/ProcessoDeTeste.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

struct TSaida {
  int status = -1;
  std::string saida, erro;
};

std::string Aspas(const std::string& s) {
  std::string r = "'";
  for (char c : s)
    r += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return r + "'";
}

class SaidaPrograma : public testing::Test {
protected:
  testenv::TempDir dir;
  fs::path home;

  void SetUp() override {
    home = dir / "home";
    fs::create_directories(home);
  }

  // Runs the built program with a clean environment (`ambiente` added) and those arguments;
  // a window that stays open ends it after a minute, which the status then shows (124).
  TSaida Executa(const std::vector<std::string>& argumentos, const std::string& ambiente,
                 const std::string& prefixo = "") {
    std::string cmd = "cd " + Aspas(dir.path().string()) + " && " + prefixo +
                      " env -i PATH=/usr/bin:/bin HOME=" + Aspas(home.string()) + " " + ambiente +
                      " timeout -k 5 60 " + Aspas(std::string(VARNELO_BINARY_DIR) + "/varnelo");
    for (const std::string& a : argumentos)
      cmd += " " + Aspas(a);
    const fs::path out = dir / "saida.txt", err = dir / "erro.txt";
    cmd += " >" + Aspas(out.string()) + " 2>" + Aspas(err.string());
    int status = 0;
    testenv::shellOutput(cmd, &status);
    TSaida s;
    s.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    s.saida = testenv::readFile(out);
    s.erro = testenv::readFile(err);
    return s;
  }
};

// Lines of standard error that the program wrote (those beginning with its name).
int LinhasDoPrograma(const std::string& erro) {
  int n = 0;
  for (std::size_t p = 0; (p = erro.find("Varnelo: ", p)) != std::string::npos; ++p)
    ++n;
  return n;
}

TEST_F(SaidaPrograma, HelpPrintsTheUsageAndEndsWell) {
  const TSaida s = Executa({"--help"}, "");
  EXPECT_EQ(s.status, 0);
  EXPECT_EQ(s.saida.rfind("Uso: varnelo <pasta da empresa>", 0), 0u) << s.saida;
  EXPECT_EQ(s.erro, "");
}

// Faults found before any window: one line on standard error naming the argument, whether or
// not there is a display to show a box on.
TEST_F(SaidaPrograma, BadArgumentsEndWithOneMessageNamingTheArgument) {
  const std::string firma1 = demo::WriteDemoCompany((dir / "demo").string());
  fs::create_directories(dir / "vazia" / "FIRMA7");
  testenv::writeFile(dir / "arquivo", "x");
  const std::string semTela = "";
  const std::string offscreen = "QT_QPA_PLATFORM=offscreen";
  const struct {
    const char* caso;
    std::vector<std::string> argumentos;
    std::string ambiente;
    int status;
    std::string trecho;
  } casos[] = {
      {"no arguments", {}, offscreen, 2, "Falta o 1º argumento, a pasta da empresa"},
      {"missing folder",
       {(dir / "nao" / "FIRMA9").string(), "ana", "0"},
       offscreen,
       2,
       "A pasta da empresa do 1º argumento não existe: " + (dir / "nao" / "FIRMA9").string()},
      {"a file", {(dir / "arquivo").string()}, offscreen, 2, "O 1º argumento não é uma pasta"},
      {"bad shortcut",
       {firma1, "ana", "abc"},
       offscreen,
       2,
       "Código de atalho inválido no 3º argumento: \"abc\""},
      {"bad shortcut, no display",
       {firma1, "ana", "-3"},
       semTela,
       2,
       "Código de atalho inválido no 3º argumento: \"-3\""},
      {"no tables",
       {(dir / "vazia" / "FIRMA7").string(), "ana", "0"},
       offscreen,
       1,
       "não tem a tabela DADOS"},
      {"no display", {firma1, "ana", "0"}, semTela, 3, "não há tela para abrir a janela"},
      // A display named but not there: Qt's platform fails, and the program still says why.
      {"display that does not answer",
       {firma1, "ana", "0"},
       "DISPLAY=:97",
       3,
       "não há tela para abrir a janela"},
  };
  for (const auto& c : casos) {
    const TSaida s = Executa(c.argumentos, c.ambiente);
    EXPECT_EQ(s.status, c.status) << c.caso << "\n" << s.erro;
    EXPECT_NE(s.erro.find(c.trecho), std::string::npos) << c.caso << "\n" << s.erro;
    EXPECT_EQ(LinhasDoPrograma(s.erro), 1) << c.caso << "\n" << s.erro;
    EXPECT_EQ(s.erro.find("Aborted"), std::string::npos) << c.caso;
  }
}

// Faults found while the company opens, on Qt's offscreen platform: nobody sees a box there,
// so the message goes to standard error, once.
TEST_F(SaidaPrograma, ACompanyThatCannotOpenEndsWithItsMessage) {
  const std::string firma1 = demo::WriteDemoCompany((dir / "demo").string());
  const std::string ambiente = "QT_QPA_PLATFORM=offscreen";

  // Locked by another copy of the program (this test process holds the lock).
  {
    TPortaTeste porta;
    TRelogioTeste relogio{0};
    fs::create_directories(dir / "outra");
    TControladorTeste outra(porta, relogio,
                            {(dir / "bin").string() + "/", testenv::schemasDir(),
                             (dir / "outra" / "Varnelo.ini").string(),
                             (dir / "outra").string() + "/"});
    outra.FormCreate({firma1, "bia", "0", {}});
    ASSERT_TRUE(outra.AbreEmpresa());
    const TSaida s = Executa({firma1, "ana", "0"}, ambiente);
    EXPECT_EQ(s.status, 1) << s.erro;
    EXPECT_NE(s.erro.find("Outro Usuário Esta no Modulo eSocial, ou esta editando o ES_1000 da "
                          "empresa."),
              std::string::npos)
        << s.erro;
    EXPECT_EQ(LinhasDoPrograma(s.erro), 1) << s.erro;
  }

  // A payroll table missing.
  const auto funciona = platform::DbfTable::FindFile(firma1 + "/FUNCIONA.dbf");
  ASSERT_TRUE(funciona);
  fs::remove(*funciona);
  const TSaida s = Executa({firma1, "ana", "0"}, ambiente);
  EXPECT_EQ(s.status, 1) << s.erro;
  EXPECT_NE(s.erro.find("Situação Atípica encontrado no Sistema"), std::string::npos) << s.erro;
  EXPECT_NE(s.erro.find("FUNCIONA"), std::string::npos) << s.erro;
  EXPECT_EQ(LinhasDoPrograma(s.erro), 1) << s.erro;
}

// Whether another process holds the company's lock (record 1 of ES_1000), asked without
// taking it, so the program being watched never finds the company locked by the test.
bool EmpresaTravada(const std::string& firma) {
  const auto es1000 = platform::DbfTable::FindFile(firma + "/ES_1000.dbf");
  if (!es1000)
    return false;
  const int fd = ::open(es1000->c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0)
    return false;
  struct flock fl {};
  fl.l_type = F_WRLCK;
  fl.l_whence = SEEK_SET;
  fl.l_start = platform::kDbfRecordLockBase + 1;
  fl.l_len = 1;
  const bool travada = ::fcntl(fd, F_OFD_GETLK, &fl) == 0 && fl.l_type != F_UNLCK;
  ::close(fd);
  return travada;
}

// The payroll product passes the company folder in any case, as it names the tables: a start
// through a lower-case path opens the upper-case folder (its lock is taken), and nothing is
// made under the lower-case name.
TEST_F(SaidaPrograma, AStartThroughAPathInAnotherCaseOpensTheCompany) {
  const std::string firma1 = demo::WriteDemoCompany((dir / "Folha").string());
  ASSERT_EQ(fs::path(firma1).filename(), "FIRMA1");
  const fs::path erro = dir / "erro.txt";
  testenv::ProcessoDeTeste programa(
      {"/bin/sh", "-c",
       "cd " + Aspas(dir.path().string()) +
           " && exec env -i PATH=/usr/bin:/bin HOME=" + Aspas(home.string()) +
           " QT_QPA_PLATFORM=offscreen " + Aspas(std::string(VARNELO_BINARY_DIR) + "/varnelo") +
           " " + Aspas((dir / "folha" / "firma1").string()) + " ana 0 2>" + Aspas(erro.string())});
  bool travada = false;
  for (int i = 0; i < 300 && !travada; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    travada = EmpresaTravada(firma1);
  }
  EXPECT_TRUE(travada) << testenv::readFile(erro);
  programa.Terminar();
  EXPECT_EQ(LinhasDoPrograma(testenv::readFile(erro)), 0) << testenv::readFile(erro);
  EXPECT_FALSE(fs::exists(dir / "folha"));
}

// A company folder the user may read but not write (the history is written there).
TEST_F(SaidaPrograma, AReadOnlyCompanyFolderIsRefused) {
  const std::string firma1 = demo::WriteDemoCompany((dir / "demo").string());
  std::string prefixo;
  if (::geteuid() == 0) {
    // Root writes anywhere: the program runs as "nobody", for whom the folder is read-only.
    if (!fs::exists("/usr/bin/setpriv"))
      GTEST_SKIP() << "setpriv is needed to run the program as another user";
    fs::permissions(dir.path(), fs::perms::owner_all | fs::perms::group_read |
                                    fs::perms::group_exec | fs::perms::others_read |
                                    fs::perms::others_exec);
    int status = 0;
    testenv::shellOutput("chown -R 65534:65534 " + Aspas(home.string()) + " && chmod -R a+rX " +
                             Aspas((dir / "demo").string()),
                         &status);
    ASSERT_EQ(status, 0);
    prefixo = "setpriv --reuid=65534 --regid=65534 --clear-groups";
  } else {
    fs::permissions(firma1,
                    fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
  }
  const TSaida s = Executa({firma1, "ana", "0"}, "QT_QPA_PLATFORM=offscreen", prefixo);
  EXPECT_EQ(s.status, 1) << s.erro;
  EXPECT_NE(s.erro.find("não permite gravação"), std::string::npos) << s.erro;
  EXPECT_EQ(LinhasDoPrograma(s.erro), 1) << s.erro;
  fs::permissions(firma1, fs::perms::owner_all, fs::perm_options::add);
}

} // namespace
