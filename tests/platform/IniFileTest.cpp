// INI reading rules, typed values, writes that keep order and refuse what would not read back,
// cp1252 files with a UTF-8 fallback, owner-only saves, and listings in linear time.

#include "platform/IniFile.h"

#include "support/CpuClock.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <filesystem>
#include <sys/stat.h>

using namespace platform;
namespace fs = std::filesystem;

namespace {

TMemIniFile fromText(std::string_view text) {
  TMemIniFile ini;
  ini.SetText(text);
  return ini;
}

mode_t permissions(const fs::path& p) {
  struct stat st {};
  EXPECT_EQ(::stat(p.c_str(), &st), 0);
  return st.st_mode & 0777;
}

} // namespace

TEST(IniFile, ReadsTextByTheFileRules) {
  TMemIniFile ini = fromText("orphan=before any section\r\n"
                             "  [ evtTabCarreira ]  \n"
                             "; comment=no\n"
                             "\n"
                             "  Id = ID123  \r"
                             "url=http://x/?a=b\n"
                             "empty=\n"
                             "no equals sign\n"
                             "[IdeEvento]\n"
                             "tpAmb=2\n"
                             "TPAMB=3\n"
                             "[ideevento]\n"
                             "procEmi=9\n");
  struct Case {
    const char *section, *key, *expected;
  } cases[] = {
      {"evtTabCarreira", "Id", "ID123"},
      {"EVTTABCARREIRA", "id", "ID123"},          // names ignore case
      {"evtTabCarreira", "url", "http://x/?a=b"}, // split at the first "="
      {"evtTabCarreira", "empty", ""},            // present but empty: not the default
      {"evtTabCarreira", "comment", "def"},
      {"evtTabCarreira", "orphan", "def"},
      {"evtTabCarreira", "no equals sign", "def"},
      {"ideEvento", "tpAmb", "2"},     // first key wins
      {"ideEvento", "procEmi", "def"}, // first section wins
      {"missing", "tpAmb", "def"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ini.ReadString(c.section, c.key, "def"), c.expected) << c.section << "/" << c.key;

  EXPECT_EQ(ini.ReadSections(), (std::vector<std::string>{"evtTabCarreira", "IdeEvento"}));
  EXPECT_EQ(ini.ReadSection("ideevento"), (std::vector<std::string>{"tpAmb"}));
  EXPECT_EQ(ini.ReadSectionValues("evtTabCarreira"),
            (std::vector<std::string>{"Id=ID123", "url=http://x/?a=b", "empty="}));
  EXPECT_TRUE(ini.ValueExists("EVTtabcarreira", "EMPTY"));
  EXPECT_FALSE(ini.ValueExists("evtTabCarreira", "no equals sign"));
  EXPECT_TRUE(ini.SectionExists("IDEEVENTO"));
  EXPECT_FALSE(ini.SectionExists("ideEmpregador"));
}

TEST(IniFile, IntegersAndBooleans) {
  struct Case {
    const char* value;
    int expected; // with default 42
  } cases[] = {{"17", 17},         {"-5", -5},
               {"+5", 5},          {"0x1F", 31},
               {"0X10", 16},       {"", 42},
               {"12abc", 42},      {"1.5", 42},
               {"0x", 42},         {"0x-1", 42},
               {"--1", 42},        {"2147483647", 2147483647},
               {"2147483648", 42}, {"-2147483648", INT_MIN},
               {"abc", 42}};
  for (const auto& c : cases) {
    TMemIniFile ini = fromText(std::string("[s]\nk=") + c.value + "\n");
    EXPECT_EQ(ini.ReadInteger("s", "k", 42), c.expected) << c.value;
  }
  TMemIniFile ini = fromText("[s]\nt=1\nf=0\nword=true\nn=7\n");
  EXPECT_TRUE(ini.ReadBool("s", "t", false));
  EXPECT_FALSE(ini.ReadBool("s", "f", true));
  EXPECT_TRUE(ini.ReadBool("s", "word", true)); // not a number: the default
  EXPECT_FALSE(ini.ReadBool("s", "word", false));
  EXPECT_TRUE(ini.ReadBool("s", "n", false));
  EXPECT_FALSE(ini.ReadBool("s", "missing", false));
}

TEST(IniFile, WritesKeepOrderAndChangeTheFirstOccurrence) {
  TMemIniFile ini = fromText("[DFe]\nUF=SP\nuf=RJ\n[eSocial]\nSalvar=0\n");
  ini.WriteString("dfe", "Uf", "MG");
  ini.WriteInteger("ESOCIAL", "Tentativas", 10);
  ini.WriteBool("eSocial", "Salvar", true);
  ini.WriteString("Nova", "Chave", " valor com = sinal ");
  EXPECT_EQ(ini.GetStrings(), (std::vector<std::string>{"[DFe]", "UF=MG", "uf=RJ", "", "[eSocial]",
                                                        "Salvar=1", "Tentativas=10", "", "[Nova]",
                                                        "Chave=valor com = sinal", ""}));
  EXPECT_TRUE(ini.GetText().starts_with("[DFe]\r\nUF=MG\r\n"));
  // What was written reads back the same from the text.
  TMemIniFile again = fromText(ini.GetText());
  EXPECT_EQ(again.GetStrings(), ini.GetStrings());
}

TEST(IniFile, EraseAndDeleteRemoveHiddenDuplicatesToo) {
  TMemIniFile ini = fromText("[a]\nk=1\nK=2\nx=3\n[b]\nk=4\n[A]\nk=5\n");
  ini.DeleteKey("a", "k");
  EXPECT_FALSE(ini.ValueExists("a", "k"));
  EXPECT_EQ(ini.ReadString("a", "x", ""), "3");
  ini.EraseSection("A");
  EXPECT_FALSE(ini.SectionExists("a"));
  EXPECT_EQ(ini.ReadSections(), std::vector<std::string>{"b"});
  ini.Clear();
  EXPECT_TRUE(ini.GetStrings().empty());
}

TEST(IniFile, RefusesWritesThatWouldNotReadBack) {
  TMemIniFile ini;
  const char* badKeys[] = {"", "  ", "a=b", ";c", "[s]", "a\nb"};
  for (const char* k : badKeys)
    EXPECT_THROW(ini.WriteString("s", k, "v"), std::invalid_argument) << k;
  EXPECT_THROW(ini.WriteString("s\r\n[DFe]", "k", "v"), std::invalid_argument);
  EXPECT_THROW(ini.WriteString("s", "k", "x\r\n[DFe]\r\nSenha=1"), std::invalid_argument);
  EXPECT_TRUE(ini.GetStrings().empty());
}

TEST(IniFile, FileIsReadAtCreationAndWrittenBackInCp1252) {
  testenv::TempDir dir;
  fs::path file = dir / "Varnelo.ini";
  testenv::writeFile(file, "[DADOS_C:\\FIRMA1]\r\nUF=S\xC3O\r\n"); // cp1252 "SÃO"
  TMemIniFile ini(file.string());
  EXPECT_EQ(ini.ReadString("dados_c:\\firma1", "uf", ""), "SÃO");
  ini.WriteString("DADOS_C:\\FIRMA1", "Razao", "Ação € Ltda");
  ini.UpdateFile();
  EXPECT_EQ(testenv::readFile(file),
            "[DADOS_C:\\FIRMA1]\r\nUF=S\xC3O\r\nRazao=A\xE7\xE3o \x80 Ltda\r\n\r\n");
  EXPECT_EQ(TMemIniFile(file.string()).GetStrings(), ini.GetStrings());
  // No temporary file is left beside it.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

TEST(IniFile, TextOutsideCp1252IsSavedAsUtf8InsteadOfLost) {
  testenv::TempDir dir;
  fs::path file = dir / "a.ini";
  TMemIniFile ini(file.string());
  ini.WriteString("s", "nome", "Gödel ő");
  ini.UpdateFile();
  EXPECT_EQ(testenv::readFile(file), "\xEF\xBB\xBF[s]\r\nnome=Gödel ő\r\n\r\n");
  EXPECT_EQ(TMemIniFile(file.string()).ReadString("s", "nome", ""), "Gödel ő");

  // "Ã©" fits cp1252, but its bytes there are the UTF-8 of "é": the reader would take them so.
  TMemIniFile ambigua((dir / "c.ini").string());
  ambigua.WriteString("s", "nome", "Ã©");
  ambigua.UpdateFile();
  EXPECT_EQ(TMemIniFile((dir / "c.ini").string()).ReadString("s", "nome", ""), "Ã©");

  TMemIniFile utf8((dir / "b.ini").string(), TIniEncoding::Utf8);
  utf8.WriteString("s", "nome", "Ação");
  utf8.UpdateFile();
  EXPECT_EQ(testenv::readFile(dir / "b.ini"), "[s]\r\nnome=Ação\r\n\r\n");
}

TEST(IniFile, MissingFileGivesAnEmptyIniAndNoNameCannotBeSaved) {
  testenv::TempDir dir;
  TMemIniFile ini((dir / "none.ini").string());
  EXPECT_TRUE(ini.ReadSections().empty());
  EXPECT_FALSE(fs::exists(dir / "none.ini"));
  EXPECT_THROW(TMemIniFile().UpdateFile(), std::runtime_error);
  EXPECT_THROW(TMemIniFile((dir / "no" / "x.ini").string()).UpdateFile(), std::runtime_error);
  EXPECT_THROW(ini.LoadFromFile(dir.path().string()), std::runtime_error); // a folder
}

TEST(IniFile, SavedFilesAreOwnerOnlyUnlessSharingIsChosen) {
  testenv::TempDir dir;
  fs::path secret = dir / "secret.ini", shared = dir / "shared.ini";
  TMemIniFile s(secret.string());
  s.WriteString("CERTIFICADO_X", "SENHA", "scrambled");
  s.UpdateFile();
  EXPECT_EQ(permissions(secret), 0600u);

  // An existing file loose to others is tightened by a plain save.
  testenv::writeFile(shared, "[a]\nk=1\n");
  ::chmod(shared.c_str(), 0644);
  TMemIniFile t(shared.string());
  t.UpdateFile();
  EXPECT_EQ(permissions(shared), 0600u);

  // Sharing is the caller's explicit choice: an existing file keeps its permissions...
  ::chmod(shared.c_str(), 0640);
  t.WriteString("a", "k", "2");
  t.UpdateFile(TFileAccess::Shared);
  EXPECT_EQ(permissions(shared), 0640u);
  EXPECT_EQ(TMemIniFile(shared.string()).ReadInteger("a", "k", 0), 2);

  // ...and a new one gets the usual permissions of the process.
  mode_t old = ::umask(027);
  TMemIniFile n((dir / "new.ini").string());
  n.WriteString("a", "k", "1");
  n.UpdateFile(TFileAccess::Shared);
  ::umask(old);
  EXPECT_EQ(permissions(dir / "new.ini"), 0640u);
}

TEST(IniFile, ListingManySectionsAndKeysTakesLinearTime) {
  // 100,000 sections, one repeated in another case, and as many keys in one of them: a
  // listing that compared each name with all before it took seconds.
  std::vector<std::string> linhas;
  for (int i = 0; i < 100000; ++i)
    linhas.push_back("[S" + std::to_string(i) + "]");
  linhas.push_back("[s7]");
  linhas.push_back("[CHAVES]");
  for (int i = 0; i < 100000; ++i)
    linhas.push_back("k" + std::to_string(i) + "=" + std::to_string(i));
  linhas.push_back("K5=repetida");
  TMemIniFile ini;
  ini.SetStrings(linhas);
  // Processor time, not the wall clock: a loaded machine must not pass for a quadratic listing.
  const auto inicio = testenv::ThreadCpuTime();
  const std::vector<std::string> secoes = ini.ReadSections();
  const std::vector<std::string> chaves = ini.ReadSection("CHAVES");
  const std::vector<std::string> valores = ini.ReadSectionValues("chaves");
  const auto gasto = testenv::ThreadCpuTime() - inicio;
  EXPECT_EQ(secoes.size(), 100001u);
  EXPECT_EQ(secoes[7], "S7");
  EXPECT_EQ(chaves.size(), 100000u);
  EXPECT_EQ(valores[5], "k5=5");
  // Comparing each name with all before it takes over 30 s at full optimisation. Processor time
  // still grows on a busy machine: the sanitizer tree, which lists in well under a second alone,
  // has taken over 3 s beside its other shards.
#ifdef __SANITIZE_ADDRESS__
  constexpr auto kLimite = std::chrono::seconds(15);
#else
  constexpr auto kLimite = std::chrono::seconds(3);
#endif
  EXPECT_LT(gasto, kLimite) << "listing is quadratic again";
}
