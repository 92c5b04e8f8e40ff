// The clean-up after a killed atomic write removes only its own old temporaries; a read that
// must not follow links reads regular files only.

#include "platform/Files.h"

#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

// Only the temporary files of our atomic writes, for the targets named, old enough that no
// process is writing them now, are removed after a kill; everything else stays.
TEST(Files, LeftoverTemporariesOfAtomicWritesAreRemovedAndNothingElse) {
  testenv::TempDir dir;
  fs::create_directories(dir / "Logsxml/lote");
  struct Caso {
    const char* nome;
    bool antigo;
    bool removido;
  };
  const Caso casos[] = {
      {"1-S-1000-1.xml.Ab3dE9", true, true},
      {"Logsxml/lote/rec.xml.zzzzzz", true, true},
      {"FOCODFUN.CDX.q1W2e3", true, true},
      {"evento.xml.Ab3dE9", false, false}, // another process may be writing it now
      {"evento.xml.tmp", true, false},
      {"evento.xml.Ab3dE", true, false},
      {"evento.xml.Ab3d-9", true, false},
      {"leia.txt.Ab3dE9", true, false},
      {"evento.xml", true, false},
      {"DADOS.DBF", true, false},
  };
  const auto antes = fs::file_time_type::clock::now() - std::chrono::hours(1);
  for (const Caso& c : casos) {
    testenv::writeFile(dir / c.nome, "x");
    if (c.antigo)
      fs::last_write_time(dir / c.nome, antes);
  }
  fs::create_symlink(dir / "1-S-1000-1.xml.Ab3dE9", dir / "link.xml.Ab3dE9");

  EXPECT_EQ(platform::RemoveAtomicWriteTemps(dir.path().string(), {".xml"}, false,
                                             std::chrono::seconds(60)),
            1);
  EXPECT_FALSE(fs::exists(dir / "1-S-1000-1.xml.Ab3dE9"));
  EXPECT_TRUE(fs::exists(dir / "Logsxml/lote/rec.xml.zzzzzz")) << "not below without recursion";
  EXPECT_EQ(platform::RemoveAtomicWriteTemps(dir.path().string(), {".xml", ".cdx"}, true,
                                             std::chrono::seconds(60)),
            2);
  for (const Caso& c : casos)
    EXPECT_EQ(fs::exists(dir / c.nome), !c.removido) << c.nome;
  EXPECT_TRUE(fs::is_symlink(dir / "link.xml.Ab3dE9")) << "a link is neither followed nor removed";
  EXPECT_EQ(platform::RemoveAtomicWriteTemps((dir / "nenhuma").string(), {".xml"}, true,
                                             std::chrono::seconds(0)),
            0);
}

// A link, a folder or a pipe in a file's place gives nothing, with its reason, and never
// blocks; a regular file is read whole.
TEST(Files, AReadThatFollowsNoLinkReadsRegularFilesOnly) {
  testenv::TempDir dir;
  const std::string dados(100000, 'x');
  testenv::writeFile(dir / "arquivo.xml", dados);
  fs::create_symlink(dir / "arquivo.xml", dir / "link.xml");
  fs::create_directories(dir / "pasta.xml");
  ASSERT_EQ(::mkfifo((dir / "fila.xml").c_str(), 0600), 0);
  EXPECT_EQ(platform::ReadFileNoFollow((dir / "arquivo.xml").string()), dados);
  const struct {
    const char* nome;
    const char* motivo;
  } casos[] = {{"link.xml", "link simbólico"},
               {"pasta.xml", "pasta"},
               {"fila.xml", "não é um arquivo comum"},
               {"nenhum.xml", "No such file"}};
  for (const auto& c : casos) {
    std::string motivo;
    EXPECT_FALSE(platform::ReadFileNoFollow((dir / c.nome).string(), &motivo)) << c.nome;
    EXPECT_NE(motivo.find(c.motivo), std::string::npos) << c.nome << ": " << motivo;
  }
}

} // namespace
