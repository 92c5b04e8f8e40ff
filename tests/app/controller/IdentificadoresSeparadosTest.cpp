// Two clerks of one installation, each a user with settings and data folders of their own, send
// at the same moment from two company folders of one employer number (branches share the
// identifier's root): each a program of its own (proximo_inicio), with the clock at one same
// second in every round. No identifier goes twice, and the test service records every event
// once: none is lost, none is answered with the other company's receipt.

#include "app/controller/InicioSeparado.h"

#include "app/data/uConfiguracaoEmpresa.h"
#include "support/ConfiguracaoTeste.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <thread>
#include <unistd.h>
#include <utility>

namespace fs = std::filesystem;

namespace {

constexpr const char* kCaixa = "c_Lote_1005";

class IdentificadoresSeparados : public testing::Test, public InicioSeparado {
protected:
  struct TUsuario {
    fs::path Pastas;   // its XDG folders
    std::string Firma; // the company folder it opens
    fs::path Copia;    // the company as each round starts it
  };

  testenv::TempDir outro, copias;
  std::vector<TUsuario> usuarios;

  void SetUp() override {
    SalvaConfiguracao();
    const std::string firma2 = (fs::path(firma1).parent_path() / "FIRMA2").string();
    fs::copy(firma1, firma2, fs::copy_options::recursive);
    fs::create_directories(outro / "config" / "varnelo");
    ConfiguracaoDeTeste(certs, servico)
        .Salva((outro / "config" / "varnelo" / "Varnelo.ini").string(), firma2);
    usuarios = {{dados.path(), firma1, copias / "1"}, {outro.path(), firma2, copias / "2"}};
    for (const TUsuario& u : usuarios)
      fs::copy(u.Firma, u.Copia, fs::copy_options::recursive);
  }

  // The history of a company folder, as python3-dbf reads it.
  std::vector<std::map<std::string, std::string>> HistoricoDe(const std::string& firma) {
    const std::string aberta = std::exchange(firma1, firma);
    auto linhas = LeTabela("ES_HIST", {"REGISTRO", "COD_RET", "NR_RECIBO"});
    firma1 = aberta;
    return linhas;
  }

  // The send of the group by each user at once, the clock at the same second as every round's.
  std::vector<std::string> Rodada() {
    std::vector<std::string> saidas(usuarios.size());
    std::vector<int> status(usuarios.size(), -1);
    std::vector<std::thread> processos;
    for (std::size_t i = 0; i < usuarios.size(); ++i) {
      fs::remove_all(usuarios[i].Firma);
      fs::copy(usuarios[i].Copia, usuarios[i].Firma, fs::copy_options::recursive);
      processos.emplace_back([&, i] {
        const TUsuario& u = usuarios[i];
        saidas[i] = testenv::shellOutput(
            "XDG_CONFIG_HOME='" + (u.Pastas / "config").string() + "' XDG_DATA_HOME='" +
                (u.Pastas / "data").string() + "' '" +
                testenv::FerramentaDaBuild("tests/proximo_inicio").string() + "' '" + u.Firma +
                "' '" + testenv::schemasDir() + "' em 0 envia " + kCaixa + " 2>&1",
            &status[i]);
      });
    }
    for (std::thread& t : processos)
      t.join();
    for (std::size_t i = 0; i < usuarios.size(); ++i)
      EXPECT_EQ(status[i], 0) << saidas[i];
    return saidas;
  }
};

TEST_F(IdentificadoresSeparados, TwoUsersAndTwoCompanyFoldersOfOneEmployerSendEachEventOnce) {
  constexpr int kRodadas = 4;
  std::size_t porRodada = 0;
  for (int rodada = 1; rodada <= kRodadas; ++rodada) {
    SCOPED_TRACE("rodada " + std::to_string(rodada));
    const std::vector<std::string> saidas = Rodada();
    const auto recebidos = servico.EventosRecebidos();
    if (rodada == 1)
      porRodada = recebidos.vezesPorId.size();
    ASSERT_GT(porRodada, usuarios.size()) << saidas[0] << saidas[1];
    EXPECT_EQ(recebidos.vezesPorId.size(), porRodada * static_cast<std::size_t>(rodada))
        << saidas[0] << saidas[1];
    EXPECT_EQ(recebidos.registrados, static_cast<int>(recebidos.vezesPorId.size()));
    for (const auto& [id, vezes] : recebidos.vezesPorId)
      EXPECT_EQ(vezes, 1) << id;
    // Each company's history holds its own events, each with a receipt.
    for (const TUsuario& u : usuarios) {
      std::set<std::string> registros;
      for (const auto& h : HistoricoDe(u.Firma)) {
        EXPECT_EQ(h.at("COD_RET"), "201") << u.Firma << " " << h.at("REGISTRO");
        EXPECT_FALSE(h.at("NR_RECIBO").empty()) << u.Firma << " " << h.at("REGISTRO");
        EXPECT_TRUE(registros.insert(h.at("REGISTRO")).second) << h.at("REGISTRO");
      }
      EXPECT_EQ(registros.size() * usuarios.size(), porRodada) << u.Firma;
    }
  }
}

// A shared-tables folder where the user may write the tables but not add a file (root runs the
// program as another user, who owns the company folder, the settings and the shared tables'
// files, not their folder): the send stops with the message that says so, no identifier is
// issued and the service receives nothing.
TEST_F(IdentificadoresSeparados, ASharedFolderTheUserCannotWriteSendsNothing) {
  if (::geteuid() != 0 || !fs::exists("/usr/bin/setpriv"))
    GTEST_SKIP() << "needs root and setpriv to run the program as another user";
  const testenv::TempDir usuario;
  fs::copy(certs.companyPfx, usuario / "empresa.pfx");
  TConfiguracaoEmpresa conf = ConfiguracaoDeTeste(certs, servico);
  conf.DiretorioCertificado = (usuario / "empresa.pfx").string();
  if (!conf.CABundle.empty()) {
    fs::copy(conf.CABundle, usuario / "ca.pem");
    conf.CABundle = (usuario / "ca.pem").string();
  }
  fs::create_directories(usuario / "config" / "varnelo");
  conf.Salva((usuario / "config" / "varnelo" / "Varnelo.ini").string(), firma1);
  const fs::path firma0 = fs::path(firma1).parent_path() / "FIRMA0";
  int status = 0;
  testenv::shellOutput("chown -R 4001:4001 '" + usuario.path().string() + "' '" + firma1 +
                           "' && find '" + firma0.string() +
                           "' -type f -exec chown 4001:4001 {} + && chmod 755 '" + firma0.string() +
                           "'",
                       &status);
  ASSERT_EQ(status, 0);
  for (fs::path p = firma1; p != p.root_path(); p = p.parent_path())
    fs::permissions(p, fs::perms::others_exec | fs::perms::group_exec, fs::perm_options::add);
  const std::string saida = testenv::shellOutput(
      "setpriv --reuid=4001 --regid=4001 --clear-groups env XDG_CONFIG_HOME='" +
          (usuario / "config").string() + "' XDG_DATA_HOME='" + (usuario / "data").string() +
          "' '" + testenv::FerramentaDaBuild("tests/proximo_inicio").string() + "' '" + firma1 +
          "' '" + testenv::schemasDir() + "' em 0 envia " + kCaixa + " 2>&1",
      &status);
  EXPECT_EQ(status, 0) << saida;
  EXPECT_NE(saida.find("Não foi possível gravar o controle dos identificadores de eventos em " +
                       (firma0 / "identificadores").string()),
            std::string::npos)
      << saida;
  EXPECT_NE(saida.find("(o usuário não tem permissão para gravar nela). Nenhum evento foi gerado: "
                       "peça ao responsável pela instalação que libere a gravação na pasta das "
                       "tabelas compartilhadas (" +
                       firma0.string() + ")"),
            std::string::npos)
      << saida;
  EXPECT_TRUE(servico.EventosRecebidos().vezesPorId.empty()) << saida;
  EXPECT_FALSE(fs::exists(firma0 / "identificadores"));
  testenv::shellOutput("chown -R 0:0 '" + usuario.path().string() + "' '" + firma1 + "' '" +
                       firma0.string() + "'");
}

} // namespace
