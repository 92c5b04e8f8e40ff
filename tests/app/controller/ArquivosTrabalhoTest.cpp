// Clearing and filing the work files among links planted in the company's files folder: a
// link there is never followed, read, copied or removed, and the wait window names it.
#include "app/controller/EnvioFixture.h"

#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/inotify.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// What the kernel saw done to the watched paths (followed links included), from the moment
// the object was made.
class Vigia {
public:
  explicit Vigia(const std::vector<fs::path>& caminhos) : fd_(inotify_init1(IN_NONBLOCK)) {
    for (const fs::path& p : caminhos)
      EXPECT_GE(inotify_add_watch(fd_, p.c_str(), IN_ALL_EVENTS), 0) << p;
  }
  ~Vigia() { close(fd_); }
  Vigia(const Vigia&) = delete;
  Vigia& operator=(const Vigia&) = delete;

  // How many events came since the last call.
  int Eventos() {
    alignas(inotify_event) char buffer[4096];
    int n = 0;
    for (ssize_t lidos; (lidos = read(fd_, buffer, sizeof buffer)) > 0;)
      for (char* p = buffer; p < buffer + lidos;
           p += sizeof(inotify_event) + reinterpret_cast<inotify_event*>(p)->len)
        ++n;
    return n;
  }

private:
  int fd_;
};

class ArquivosTrabalho : public testing::Test, public EnvioFixture {
protected:
  const std::string segredo = "<segredo/>";
  fs::path fora, alvo, pastaFora, doEmpregador;

  void SetUp() override {
    fora = raiz / "fora";
    alvo = fora / "segredo.xml";
    pastaFora = fora / "pasta";
    fs::create_directories(pastaFora);
    testenv::writeFile(alvo, segredo);
    doEmpregador =
        c->ZEVeeSocial1.Dono().GetPatheSocial(relogio.Agora(), c->Tela().edt_IDEMPREGADO.Text);
    ASSERT_NE(fs::path(doEmpregador).lexically_normal(), fs::path(Pasta()).lexically_normal());
    fs::create_directories(doEmpregador);
    fs::create_directories(Pasta("Logsxml"));
  }

  void TearDown() override {
    // The fixture copies the company's folder into the artifacts, which would follow them.
    std::vector<fs::path> plantados;
    for (const auto& e : fs::recursive_directory_iterator(Pasta()))
      if (e.is_symlink())
        plantados.push_back(e.path());
    for (const fs::path& p : plantados)
      fs::remove(p);
  }

  // A link at `onde` to `para`.
  void Planta(const fs::path& onde, const fs::path& para) {
    fs::create_directories(onde.parent_path());
    if (fs::is_directory(para))
      fs::create_directory_symlink(para, onde);
    else
      fs::create_symlink(para, onde);
  }

  // Each link is still there, pointing where it pointed, and the wait window names it once.
  void Intactos(const std::vector<std::pair<fs::path, fs::path>>& links) {
    const auto& linhas = c->Tela().frmAguarde.Memo1.Lines;
    for (const auto& [link, para] : links) {
      SCOPED_TRACE(link);
      ASSERT_TRUE(fs::is_symlink(fs::symlink_status(link)));
      EXPECT_EQ(fs::read_symlink(link), para);
      EXPECT_EQ(std::count_if(linhas.begin(), linhas.end(),
                              [&](const std::string& l) {
                                return l.find(link.string() + " é um link simbólico") !=
                                       std::string::npos;
                              }),
                1);
    }
  }

  // Read last: reading them is what the watch looks for.
  void AlvosIntactos() {
    EXPECT_EQ(testenv::readFile(alvo), segredo);
    EXPECT_TRUE(fs::is_empty(pastaFora));
  }
};

TEST_F(ArquivosTrabalho, FilingLeavesPlantedLinksAndWhatTheyPointAtAlone) {
  const fs::path lote = Pasta("Logsxml/000000000000123");
  const std::vector<std::pair<fs::path, fs::path>> links = {
      {Pasta("planta.xml"), alvo},
      {fs::path(doEmpregador) / "planta.xml", alvo},
      // In the batch folder, under the name of a file being filed.
      {lote / "envio.xml", alvo},
  };
  for (const auto& [link, para] : links)
    Planta(link, para);
  testenv::writeFile(Pasta("envio.xml"), "<envio/>");
  testenv::writeFile(fs::path(doEmpregador) / "evento.xml", "<evento/>");

  Vigia vigia({alvo, pastaFora});
  c->MoveArquivosLote("1.2.201807.0000000000000000123");
  EXPECT_EQ(vigia.Eventos(), 0) << "a link was followed";
  Intactos(links);
  // The work files are filed beside the link that holds their name.
  EXPECT_EQ(testenv::readFile(lote / "envio-2.xml"), "<envio/>");
  EXPECT_EQ(testenv::readFile(lote / "evento.xml"), "<evento/>");
  EXPECT_FALSE(fs::exists(Pasta("envio.xml")));

  // Clearing the work files leaves the links; a second pass does not name them again.
  testenv::writeFile(Pasta("velho.xml"), "<velho/>");
  c->ApagaArquivosTrabalho();
  c->ApagaArquivosTrabalho();
  EXPECT_EQ(vigia.Eventos(), 0) << "a link was followed";
  EXPECT_FALSE(fs::exists(Pasta("velho.xml")));
  Intactos(links);
  AlvosIntactos();
}

// A batch folder, or the employer's folder, that is a link to a folder elsewhere: nothing is
// filed through it or taken from it, and the work files stay where they are.
TEST_F(ArquivosTrabalho, NothingIsFiledThroughALinkedFolder) {
  const fs::path lote = Pasta("Logsxml/000000000000456");
  Planta(lote, pastaFora);
  fs::remove_all(doEmpregador);
  Planta(doEmpregador, fora);
  testenv::writeFile(fora / "evento.xml", "<evento/>");
  testenv::writeFile(Pasta("envio.xml"), "<envio/>");

  Vigia vigia({alvo, pastaFora, fora});
  c->MoveArquivosLote("1.2.201807.0000000000000000456");
  EXPECT_EQ(vigia.Eventos(), 0) << "a link was followed";
  EXPECT_TRUE(fs::exists(Pasta("envio.xml"))) << "left unfiled";
  c->ApagaArquivosTrabalho();
  c->MoveArquivosLote("1.2.201807.0000000000000000789");
  EXPECT_EQ(vigia.Eventos(), 0) << "a link was followed";
  Intactos({{lote, pastaFora}, {doEmpregador, fora}});
  EXPECT_EQ(testenv::readFile(fora / "evento.xml"), "<evento/>");
  AlvosIntactos();
}

} // namespace
