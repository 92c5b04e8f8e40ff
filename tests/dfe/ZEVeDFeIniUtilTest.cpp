// An INI given as text has its byte escapes decoded, one given as a file name is loaded as it
// stands, and a folder name fails as a file error.

#include "dfe/ZEVeDFeIniUtil.h"

#include "support/TestEnv.h"

#include <gtest/gtest.h>

using platform::TMemIniFile;

namespace {
std::vector<std::string> load(const std::string& arg) {
  TMemIniFile ini;
  ini.SetText("[old]\nk=v\n"); // must be replaced, not merged
  CarregarIniDeTextoOuArquivo(arg, ini);
  return ini.GetStrings();
}
using Lines = std::vector<std::string>;
} // namespace

TEST(CarregarIniDeTextoOuArquivo, TakesTextAndDecodesByteEscapes) {
  struct Case {
    std::string arg;
    Lines lines;
  } cases[] = {
      {"[evtTabCarreira]", {"[evtTabCarreira]", ""}}, // one line, no such file
      {"[a]\\x0Ak=v", {"[a]", "k=v", ""}},
      {"[a]\\x0d\\x0Ak=\\x41\\x42", {"[a]", "k=AB", ""}},
      {"[a]\nk=A\\xE7\\xE3o", {"[a]", "k=Ação", ""}}, // bytes of cp1252
      {"[a]\nk=\\xC3\\xA7", {"[a]", "k=Ã§", ""}},     // each escape is one cp1252 byte
      {"[a]\nk=\\xZZ \\x4 \\X41 \\x", {"[a]", "k=\\xZZ \\x4 \\X41 \\x", ""}},
      {"[a]\nk=\\x5Cx41", {"[a]", "k=\\x41", ""}}, // decoded once, not twice
      {"[a]\nk=Gödel ő €", {"[a]", "k=Gödel ő €", ""}},
      {"[a]\nk=S\xE3o", {"[a]", "k=São", ""}}, // bytes that are no UTF-8 are cp1252
      {"", {}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(load(c.arg), c.lines) << c.arg;
}

TEST(CarregarIniDeTextoOuArquivo, LoadsANamedFileWithoutDecodingEscapes) {
  testenv::TempDir dir;
  std::string file = (dir / "evento.ini").string();
  testenv::writeFile(file, "[evtTabCargo]\r\nnmCargo=Ger\xEAncia\\x41\r\n");
  EXPECT_EQ(load(file), (Lines{"[evtTabCargo]", "nmCargo=Gerência\\x41", ""}));

  testenv::writeFile(file, "[evtTabCargo]\nnmCargo=Ger\xC3\xAAncia\n");
  EXPECT_EQ(load(file), (Lines{"[evtTabCargo]", "nmCargo=Gerência", ""}));

  // With a line feed the argument is text even if it starts like the file name.
  EXPECT_EQ(load(file + "\n[x]"), (Lines{"[x]", ""}));
  // A name that does not exist is just a line of text.
  EXPECT_EQ(load((dir / "none.ini").string()), Lines{});
}

TEST(CarregarIniDeTextoOuArquivo, AFolderNameFailsAsAFileError) {
  testenv::TempDir dir;
  TMemIniFile ini;
  EXPECT_THROW(CarregarIniDeTextoOuArquivo(dir.path().string(), ini), std::runtime_error);
}
