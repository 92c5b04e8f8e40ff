// A batch is kept from just before its post until its rows are in the history; what was sent
// and not answered is pending; recovering kept batches appends only what the protocol lacks,
// whichever process does it; the history's index is read back by Perl's XBase::Index.

#include "app/data/EmpresaTeste.h"
#include "app/data/uDMeSocial.h"
#include "platform/DbfQuery.h"
#include "platform/DbfTable.h"
#include "platform/Utf8.h"
#include "support/ProcessoDeTeste.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using empresateste::Empresa;

namespace {

constexpr const char* kLote = "<eSocial><envioLoteEventos grupo=\"1\">\n<evento Id=\"ID1\"/>\n"
                              "</envioLoteEventos></eSocial>";

std::string Id(int n) {
  char s[40];
  std::snprintf(s, sizeof s, "ID1%033d", n);
  return s;
}

class LotesGuardados : public testing::Test {
protected:
  LotesGuardados()
      : empresa({{"1", "S-1000", "56", "1", "1", "P0", "2018-06", "R0"},
                 {"2", "S-1010", "49", "0100", "1", "P1", "2018-07", ""},
                 {"3", "S-1200", "52", "12", "1", "P2", "2018-06", ""}}) {}

  void SetUp() override {
    dm.Conecta(empresa.firma1, empresa.firma0);
    ASSERT_TRUE(dm.AbreTabelas());
    dm.sPerApur = "2018-07";
  }

  // Three records staged with their identifiers, as a send stages them.
  void Prepara(TDMeSocial& d, int primeiro = 10) {
    d.LimpaVt_Envio();
    d.sPerApur = "2018-07";
    d.IncluirRegistro_Vt_Envio(1, 51, "Funcionário", "S-2200", "00001");
    d.IncluirRegistro_Vt_Envio(1, 51, "Funcionário", "S-2200", "00002");
    d.IncluirRegistro_Vt_Envio(1, 49, "Rubrica", "S-1010", "0200");
    for (int i = 0; i < 3; ++i)
      d.vt_esENVIO()[i].NR_ID = Id(primeiro + i);
  }

  std::vector<platform::DbfRecord> Historico() {
    auto t =
        platform::DbfTable::Open(empresa.Caminho("ES_HIST"), platform::DbfTable::Mode::ReadOnly);
    std::vector<platform::DbfRecord> linhas;
    for (const auto& r : t->ReadAll())
      if (!r.isDeleted())
        linhas.push_back(r);
    return linhas;
  }

  Empresa empresa;
  TDMeSocial dm;
};

// A row with a protocol and neither code nor receipt is pending; a receipted one is not; the
// payroll events are pending per period, every other record whatever the period.
TEST_F(LotesGuardados, SentAndNotAnsweredIsPending) {
  const auto pendentes = dm.Pendentes();
  ASSERT_EQ(pendentes.size(), 2u);
  EXPECT_EQ(pendentes[0].protocolo, "P1");
  EXPECT_EQ(pendentes[0].registro, "0100");
  EXPECT_EQ(pendentes[1].codReg, 3);

  struct Caso {
    int tipoReg;
    const char* registro;
    const char* periodo;
    bool pendente;
  } casos[] = {{49, "0100", "2018-12", true}, {49, "0200", "2018-07", false},
               {56, "1", "2018-06", false},   {52, "12", "2018-06", true},
               {52, "12", "2018-07", false},  {53, "12", "2018-06", false}};
  for (const Caso& caso : casos) {
    SCOPED_TRACE(std::to_string(caso.tipoReg) + " " + caso.registro + " " + caso.periodo);
    EXPECT_EQ(dm.RegistroPendente(caso.tipoReg, caso.registro, caso.periodo).has_value(),
              caso.pendente);
  }
}

// Kept before the post, the batch's records are pending at once; the answer completes the file
// with its protocol, the rows go into the history and the file goes.
TEST_F(LotesGuardados, ABatchIsKeptFromBeforeItsPostUntilItsRowsAreWritten) {
  Prepara(dm);
  const std::string arquivo = dm.GuardaLoteAntesDoEnvio(kLote, 43294.5);
  ASSERT_TRUE(fs::exists(arquivo));
  EXPECT_EQ(fs::status(arquivo).permissions() & fs::perms::group_read, fs::perms::none);
  const auto lotes = dm.LotesGuardados();
  ASSERT_EQ(lotes.size(), 1u);
  EXPECT_EQ(lotes[0].protocolo, "");
  EXPECT_EQ(lotes[0].xmlLote, kLote) << "the batch exactly as posted";
  EXPECT_EQ(lotes[0].linhas.size(), 3u);
  EXPECT_EQ(lotes[0].linhas[1].NR_ID, Id(11));
  const auto pendente = dm.RegistroPendente(51, "00002", "2018-07");
  ASSERT_TRUE(pendente);
  EXPECT_EQ(pendente->protocolo, "") << "posted without a known outcome";
  EXPECT_TRUE(dm.GravaLotesPendentes().empty()) << "a batch without protocol stays kept";

  ASSERT_TRUE(
      dm.VT_Atualiza_Protocolo("201", "12/07/2018", " 10:30:00", "1.2.9", "1.4.0", "ok", arquivo));
  EXPECT_FALSE(fs::exists(arquivo));
  EXPECT_TRUE(dm.LotesGuardados().empty());
  EXPECT_EQ(Historico().size(), 6u);
  EXPECT_EQ(dm.RegistroPendente(51, "00002", "2018-07")->protocolo, "1.2.9");
}

// An answer without protocol is a batch refused whole: nothing is kept, nothing pending.
TEST_F(LotesGuardados, ARefusedBatchIsNotKept) {
  Prepara(dm);
  const std::string arquivo = dm.GuardaLoteAntesDoEnvio(kLote, 43294.5);
  dm.DescartaLoteGuardado(arquivo);
  EXPECT_TRUE(dm.LotesGuardados().empty());
  EXPECT_FALSE(dm.RegistroPendente(51, "00001", "2018-07"));
}

// The file cannot be written (its folder is a file): the send must not post.
TEST_F(LotesGuardados, ABatchThatCannotBeKeptIsNotPosted) {
  Prepara(dm);
  const fs::path pasta = fs::path(empresa.firma1) / "DocseSocial" / "Pendentes";
  fs::create_directories(pasta.parent_path());
  testenv::writeFile(pasta, "not a folder");
  try {
    dm.GuardaLoteAntesDoEnvio(kLote, 43294.5);
    FAIL() << "kept nowhere, yet no error";
  } catch (const std::exception& e) {
    EXPECT_EQ(std::string(e.what()).rfind("O lote não foi enviado: não pôde ser guardado", 0), 0u)
        << e.what();
  }
}

// A kill after the rows were appended but before the file named the protocol: the next
// recovery finds the protocol by the events' identifiers and appends nothing twice; a row
// whose identifier did not follow it gets it.
TEST_F(LotesGuardados, AKeptBatchWithoutProtocolWhoseEventsTheHistoryHoldsTakesTheirProtocol) {
  Prepara(dm);
  const std::string arquivo = dm.GuardaLoteAntesDoEnvio(kLote, 43294.5);
  dm.vt_esENVIO().resize(2); // the recording stopped after two rows
  const auto copia = fs::path(arquivo).string() + ".copia";
  fs::copy_file(arquivo, copia);
  ASSERT_TRUE(dm.VT_Atualiza_Protocolo("201", "", "", "1.2.7", "1.4.0", "", arquivo));
  fs::rename(copia, arquivo);

  TDMeSocial proximo;
  proximo.Conecta(empresa.firma1, empresa.firma0);
  EXPECT_EQ(proximo.GravaLotesPendentes(), std::vector<std::string>{"1.2.7"});
  EXPECT_FALSE(fs::exists(arquivo));
  std::map<std::string, int> porRegistro;
  for (const auto& r : Historico())
    if (platform::Trim(r.GetText("PROTOCOLO")) == "1.2.7")
      ++porRegistro[platform::Trim(r.GetText("REGISTRO"))];
  EXPECT_EQ(porRegistro, (std::map<std::string, int>{{"00001", 1}, {"00002", 1}, {"0200", 1}}));
  EXPECT_TRUE(proximo.GravaLotesPendentes().empty());
  EXPECT_EQ(Historico().size(), 6u);
}

// A start without the company lock (shortcut 11 or 81) recovers the kept batches while another
// instance records the same batch: whoever comes second under the history's lock appends
// nothing.
TEST_F(LotesGuardados, ARecoveringStartAndTheRecordingInstanceNeverAppendARowTwice) {
  dm.Desconecta();
  constexpr int kRodadas = 50;
  for (int rodada = 0; rodada < kRodadas; ++rodada) {
    SCOPED_TRACE("round " + std::to_string(rodada));
    const std::string protocolo = "1.2." + std::to_string(100 + rodada);
    std::string arquivo;
    {
      TDMeSocial gravador;
      gravador.Conecta(empresa.firma1, empresa.firma0);
      Prepara(gravador, 100 + 3 * rodada);
      arquivo = gravador.GuardaLoteAntesDoEnvio(kLote, 43294.5);
    }
    int largada[2];
    ASSERT_EQ(pipe(largada), 0);
    std::vector<pid_t> filhos;
    for (int papel = 0; papel < 2; ++papel) {
      const pid_t pid = fork();
      ASSERT_GE(pid, 0);
      if (pid == 0) {
        testenv::CorpoDoFilho([&] {
          close(largada[1]);
          TDMeSocial d;
          d.OnMensagem = [](const std::string& m) { std::fprintf(stderr, "%s\n", m.c_str()); };
          d.Conecta(empresa.firma1, empresa.firma0);
          if (papel == 0)
            Prepara(d, 100 + 3 * rodada);
          char c;
          if (read(largada[0], &c, 1) != 0)
            return 3;
          if (papel == 0)
            return d.VT_Atualiza_Protocolo("201", "", "", protocolo, "1.4.0", "", arquivo) ? 0 : 1;
          // What a start recovers, with or without the company's lock.
          try {
            d.GravaLotesPendentes();
          } catch (const std::exception& e) {
            std::fprintf(stderr, "%s\n", e.what());
            return 2;
          }
          return 0;
        });
      }
      filhos.push_back(pid);
    }
    close(largada[0]);
    close(largada[1]);
    for (pid_t pid : filhos) {
      int status = 0;
      ASSERT_EQ(waitpid(pid, &status, 0), pid);
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << WEXITSTATUS(status);
    }
    std::map<std::string, int> porRegistro;
    for (const auto& r : Historico())
      if (platform::Trim(r.GetText("PROTOCOLO")) == protocolo)
        ++porRegistro[platform::Trim(r.GetText("REGISTRO"))];
    ASSERT_EQ(porRegistro, (std::map<std::string, int>{{"00001", 1}, {"00002", 1}, {"0200", 1}}));
    ASSERT_FALSE(fs::exists(arquivo));
  }
  std::set<int> codigos;
  for (const auto& r : Historico())
    EXPECT_TRUE(codigos.insert(static_cast<int>(r.GetInteger("COD_REG"))).second);
  empresateste::EsperaTagsDoHistorico(empresa.firma1);
}

// A key that does not fit its column or its form is never recorded as one.
TEST_F(LotesGuardados, KeysLongerThanTheirColumnOrOutOfFormAreMalformed) {
  struct Caso {
    const char* campo;
    std::string valor;
    bool sao;
  } casos[] = {{"NR_RECIBO", "1.2.0000000000000000091", true},
               {"NR_RECIBO", std::string(30000, '1'), false},
               {"NR_RECIBO", std::string(41, '1'), false},
               {"NR_RECIBO", "1.2.000<x/>", false},
               {"PROTOCOLO", "1.2.201807.0000000000000000008", true},
               {"PROTOCOLO", std::string(36, '1'), false},
               {"NR_ID", Id(1), true},
               {"NR_ID", "ID9999", true},
               {"NR_ID", std::string(41, 'I'), false}};
  for (const Caso& caso : casos) {
    SCOPED_TRACE(std::string(caso.campo) + " " + caso.valor.substr(0, 50));
    EXPECT_EQ(dm.DefeitoDaChave(caso.campo, caso.valor).empty(), caso.sao)
        << dm.DefeitoDaChave(caso.campo, caso.valor);
  }
}

} // namespace
