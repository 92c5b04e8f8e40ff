// A batch is kept from just before its post until its rows are in the history; what was sent
// and not answered is pending; recovering kept batches appends only what the protocol lacks,
// whichever process does it; the history's index is read back by Perl's XBase::Index. A kept
// file is trusted only when it is whole, names this company and carries this employer's signed
// events for exactly its rows: any other is named and holds, or is left to its company, and
// nothing of it is recorded.

#include "app/data/EmpresaTeste.h"
#include "app/data/LoteGuardadoTeste.h"
#include "app/data/uDMeSocial.h"
#include "dfe/DfeTestSupport.h"
#include "dfe/ZEVeDFeSSL.h"
#include "platform/Crypto.h"
#include "platform/DbfQuery.h"
#include "platform/DbfTable.h"
#include "platform/Utf8.h"
#include "support/ProcessoDeTeste.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using empresateste::Empresa;
using loteguardadoteste::Refecha;

namespace {

std::string Id(int n) {
  char s[40];
  std::snprintf(s, sizeof s, "ID1%033d", n);
  return s;
}

// A batch as the send builds it: each event signed on its own with the test company's
// certificate, then put into the batch. `nrInsc` is the employer number each event names.
std::string LoteAssinado(const std::vector<std::string>& ids,
                         const std::string& nrInsc = "11222333",
                         const std::string& nrInscLote = "11222333") {
  static std::mutex trava;
  std::lock_guard<std::mutex> travado(trava);
  static TDFeSSL ssl;
  static const bool configurado = [] {
    dfetest::ConfigurarComPFX(ssl);
    return true;
  }();
  (void)configurado;
  std::string lote = "<eSocial xmlns=\"http://www.esocial.gov.br/schema/lote/eventos/envio/"
                     "v1_1_1\"><envioLoteEventos grupo=\"1\"><ideEmpregador><tpInsc>1</tpInsc>"
                     "<nrInsc>" +
                     nrInscLote + "</nrInsc></ideEmpregador><eventos>";
  for (const std::string& id : ids) {
    std::string evento = ssl.Assinar(
        "<eSocial xmlns=\"http://www.esocial.gov.br/schema/evt/evtTabRubrica/v_S_01_02_00\">"
        "<evtTabRubrica Id=\"" +
            id +
            "\"><ideEvento><tpAmb>2</tpAmb></ideEvento><ideEmpregador><tpInsc>1</tpInsc>"
            "<nrInsc>" +
            nrInsc + "</nrInsc></ideEmpregador></evtTabRubrica></eSocial>",
        "eSocial", "evtTabRubrica", "", "", "", "Id");
    if (evento.starts_with("<?xml"))
      evento.erase(0, evento.find("?>") + 2);
    lote += "<evento Id=\"" + id + "\"> " + evento + "</evento>";
  }
  return lote + "</eventos></envioLoteEventos></eSocial>";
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

  // Three records staged with their identifiers, as a send stages them; their signed batch.
  std::string Prepara(TDMeSocial& d, int primeiro = 10) {
    d.LimpaVt_Envio();
    d.sPerApur = "2018-07";
    d.IncluirRegistro_Vt_Envio(1, 51, "Funcionário", "S-2200", "00001");
    d.IncluirRegistro_Vt_Envio(1, 51, "Funcionário", "S-2200", "00002");
    d.IncluirRegistro_Vt_Envio(1, 49, "Rubrica", "S-1010", "0200");
    for (int i = 0; i < 3; ++i)
      d.vt_esENVIO()[i].NR_ID = Id(primeiro + i);
    return LoteAssinado({Id(primeiro), Id(primeiro + 1), Id(primeiro + 2)});
  }

  // A batch the service received (its rows carry the protocol) kept with its rows: a sound one
  // is recorded by the next start.
  std::string GuardaRecebido(TDMeSocial& d, const std::string& lote) {
    for (TvtEnvio& l : d.vt_esENVIO())
      l.PROTOCOLO = "1.2.50";
    return d.GuardaLoteAntesDoEnvio(lote, 43294.5);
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
  const std::string lote = Prepara(dm);
  const std::string arquivo = dm.GuardaLoteAntesDoEnvio(lote, 43294.5);
  ASSERT_TRUE(fs::exists(arquivo));
  EXPECT_EQ(fs::status(arquivo).permissions() & fs::perms::group_read, fs::perms::none);
  const std::string texto = testenv::readFile(arquivo);
  EXPECT_NE(texto.find("EMPREGADOR=11222333000181\r\n"), std::string::npos) << texto;
  EXPECT_NE(texto.find("EMPRESA=" + fs::absolute(empresa.firma1).string() + "\r\n"),
            std::string::npos);
  const auto lotes = dm.LotesGuardados();
  ASSERT_EQ(lotes.size(), 1u);
  EXPECT_EQ(lotes[0].defeito, "");
  EXPECT_TRUE(lotes[0].Reenviavel());
  EXPECT_EQ(lotes[0].protocolo, "");
  EXPECT_EQ(lotes[0].xmlLote, lote) << "the batch exactly as posted";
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
  const std::string arquivo = dm.GuardaLoteAntesDoEnvio(Prepara(dm), 43294.5);
  dm.DescartaLoteGuardado(arquivo);
  EXPECT_TRUE(dm.LotesGuardados().empty());
  EXPECT_FALSE(dm.RegistroPendente(51, "00001", "2018-07"));
}

// The kept batches' folder is a file, or a link planted to another folder: nothing is written
// (not through the link), so the send must not post; and the folder holds every send, named,
// until it is put right.
TEST_F(LotesGuardados, ABatchThatCannotBeKeptIsNotPostedAndItsFolderHolds) {
  const std::string lote = Prepara(dm);
  const fs::path pasta = fs::path(empresa.firma1) / "DocseSocial" / "Pendentes";
  const testenv::TempDir alvo;
  struct Caso {
    const char* nome;
    std::function<void()> planta;
    const char* defeito;
  } casos[] = {
      {"a file", [&] { testenv::writeFile(pasta, "not a folder"); },
       "a pasta dos lotes guardados não é uma pasta"},
      {"a link", [&] { fs::create_directory_symlink(alvo.path(), pasta); },
       "a pasta dos lotes guardados é um link"},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    fs::create_directories(pasta.parent_path());
    fs::remove_all(pasta);
    caso.planta();
    try {
      dm.GuardaLoteAntesDoEnvio(lote, 43294.5);
      ADD_FAILURE() << "kept nowhere, yet no error";
    } catch (const std::exception& e) {
      const std::string m = e.what();
      EXPECT_EQ(m.rfind("O lote não foi enviado: não pôde ser guardado", 0), 0u) << m;
      EXPECT_NE(m.find(pasta.string()), std::string::npos) << m;
    }
    EXPECT_TRUE(fs::is_empty(alvo.path())) << "nothing written through the link";
    const auto pendentes = dm.PendentesGuardados();
    ASSERT_EQ(pendentes.size(), 1u);
    EXPECT_EQ(pendentes[0].arquivo, pasta.string());
    EXPECT_EQ(pendentes[0].defeito, caso.defeito);
    EXPECT_EQ(dm.Pendentes().size(), 3u) << "the history's two and the folder";
    EXPECT_TRUE(dm.GravaLotesPendentes().empty());
  }
}

// A kill after the rows were appended but before the file named the protocol: the next
// recovery finds the protocol by the events' identifiers and appends nothing twice; a row
// whose identifier did not follow it gets it.
TEST_F(LotesGuardados, AKeptBatchWithoutProtocolWhoseEventsTheHistoryHoldsTakesTheirProtocol) {
  const std::string arquivo = dm.GuardaLoteAntesDoEnvio(Prepara(dm), 43294.5);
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
      arquivo = gravador.GuardaLoteAntesDoEnvio(Prepara(gravador, 100 + 3 * rodada), 43294.5);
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

std::string Troca(std::string texto, const std::string& de, const std::string& para) {
  const std::size_t p = texto.find(de);
  EXPECT_NE(p, std::string::npos) << de;
  return p == std::string::npos ? texto : texto.replace(p, de.size(), para);
}

// The batch of a kept file's text, changed by `muda` and written back as the program writes it.
std::string TrocaNoLote(const std::string& texto,
                        const std::function<std::string(const std::string&)>& muda) {
  const std::size_t ini = texto.find("XML=") + 4;
  const std::size_t fim = texto.find("\r\n", ini);
  const std::string xml = platform::Base64Decode(texto.substr(ini, fim - ini));
  return Refecha(texto.substr(0, ini) + platform::Base64Encode(muda(xml)) + texto.substr(fim));
}

// Each damaged form of a received batch's kept file is named with what is wrong, holds the sends
// (one pending entry naming the file, no record) and is never recorded, nor posted; the sound
// file is recorded.
TEST_F(LotesGuardados, ADamagedKeptFileIsNamedHoldsAndNothingOfItIsRecorded) {
  const bool root = ::geteuid() == 0;
  const testenv::TempDir fora;
  struct Caso {
    const char* nome;
    std::function<void(const fs::path&, const std::string&)> estraga;
    const char* defeito; // how it starts
  } casos[] = {
      {"sound", [](const fs::path&, const std::string&) {}, nullptr},
      {"empty", [](const fs::path& a, const std::string&) { testenv::writeFile(a, ""); },
       "arquivo vazio"},
      {"cut at half",
       [](const fs::path& a, const std::string& t) {
         testenv::writeFile(a, t.substr(0, t.size() / 2));
       },
       "arquivo cortado"},
      {"cut to its first line",
       [](const fs::path& a, const std::string& t) {
         testenv::writeFile(a, t.substr(0, t.find('\n') + 1));
       },
       "arquivo cortado"},
      {"cut before its digest",
       [](const fs::path& a, const std::string& t) {
         testenv::writeFile(a, t.substr(0, t.find("RESUMO=")));
       },
       "arquivo cortado"},
      {"a row changed",
       [](const fs::path& a, const std::string& t) {
         testenv::writeFile(a, Troca(t, "REGISTRO=00002", "REGISTRO=00003"));
       },
       "arquivo alterado depois de gravado"},
      {"bad base64, closed again",
       [](const fs::path& a, const std::string& t) {
         testenv::writeFile(a, Refecha(Troca(t, "XML=PGV", "XML=*GV")));
       },
       "XML do lote ilegível (base64)"},
      {"an event's content altered, closed again",
       [](const fs::path& a, const std::string& t) {
         testenv::writeFile(a, TrocaNoLote(t, [](const std::string& x) {
                              return Troca(x, "<tpAmb>2</tpAmb>", "<tpAmb>1</tpAmb>");
                            }));
       },
       "assinatura de evento não confere ("},
      {"an event unsigned, closed again",
       [](const fs::path& a, const std::string& t) {
         testenv::writeFile(a, TrocaNoLote(t, [](const std::string& x) {
                              const std::size_t i = x.find("<Signature");
                              return x.substr(0, i) + x.substr(x.find("</Signature>") + 12);
                            }));
       },
       "assinatura de evento não confere ("},
      {"events of another employer under this company's name",
       [](const fs::path& a, const std::string& t) {
         testenv::writeFile(a, TrocaNoLote(t, [](const std::string&) {
                              return LoteAssinado({Id(10), Id(11), Id(12)}, "99888777");
                            }));
       },
       "evento de outro empregador ("},
      {"the batch holds other events than its rows",
       [](const fs::path& a, const std::string& t) {
         testenv::writeFile(a, TrocaNoLote(t, [](const std::string&) {
                              return LoteAssinado({Id(10), Id(11)});
                            }));
       },
       "os eventos do XML não são os das linhas do lote"},
      {"kept by a company folder that is gone",
       [](const fs::path& a, const std::string& t) {
         testenv::writeFile(a, Refecha(Troca(t, "EMPRESA=", "EMPRESA=/nao/existe")));
       },
       "guardado pela pasta de empresa /nao/existe"},
      {"a link to a sound copy",
       [&](const fs::path& a, const std::string& t) {
         testenv::writeFile(fora / "copia.ini", t);
         fs::remove(a);
         fs::create_symlink(fora / "copia.ini", a);
       },
       "é um link"},
      {"a pipe in its place",
       [](const fs::path& a, const std::string&) {
         fs::remove(a);
         ASSERT_EQ(::mkfifo(a.c_str(), 0600), 0);
       },
       "não é um arquivo comum"},
      {"a folder in its place",
       [](const fs::path& a, const std::string&) {
         fs::remove(a);
         fs::create_directory(a);
       },
       "é uma pasta"},
      // Root reads whatever the permissions say: this row is left out when the tests run as root.
      {"unreadable",
       [](const fs::path& a, const std::string&) { fs::permissions(a, fs::perms::none); },
       "sem permissão de leitura"},
  };
  dm.Desconecta();
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    if (root && std::string(caso.nome) == "unreadable")
      continue;
    const Empresa outra({{"1", "S-1000", "56", "1", "1", "P0", "2018-06", "R0"}});
    TDMeSocial d;
    d.Conecta(outra.firma1, outra.firma0);
    const fs::path arquivo = GuardaRecebido(d, Prepara(d));
    caso.estraga(arquivo, testenv::readFile(arquivo));

    const auto lotes = d.LotesGuardados();
    ASSERT_EQ(lotes.size(), 1u);
    const auto pendentes = d.PendentesGuardados();
    const auto gravados = d.GravaLotesPendentes();
    const auto hist = platform::DbfRowSet::Read(
        *platform::DbfTable::Open(outra.Caminho("ES_HIST"), platform::DbfTable::Mode::ReadOnly));
    if (!caso.defeito) {
      EXPECT_TRUE(lotes[0].Confiavel()) << lotes[0].defeito;
      EXPECT_EQ(pendentes.size(), 3u);
      EXPECT_EQ(gravados, std::vector<std::string>{"1.2.50"});
      EXPECT_EQ(hist.size(), 4u);
      continue;
    }
    EXPECT_EQ(lotes[0].defeito.rfind(caso.defeito, 0), 0u) << lotes[0].defeito;
    EXPECT_FALSE(lotes[0].Confiavel());
    EXPECT_FALSE(lotes[0].Reenviavel());
    EXPECT_EQ(lotes[0].xmlLote, "") << "nothing of it is posted";
    ASSERT_EQ(pendentes.size(), 1u) << "one entry, naming the file";
    EXPECT_EQ(pendentes[0].arquivo, arquivo.string());
    EXPECT_EQ(pendentes[0].defeito, lotes[0].defeito);
    EXPECT_EQ(pendentes[0].evento, "");
    EXPECT_FALSE(d.RegistroPendente(51, "00001", "2018-07")) << "no record of it is trusted";
    EXPECT_TRUE(gravados.empty());
    EXPECT_EQ(hist.size(), 1u) << "nothing recorded";
    EXPECT_TRUE(fs::exists(fs::symlink_status(arquivo))) << "left for the operator";
    fs::permissions(arquivo, fs::perms::owner_all, fs::perm_options::add);
  }
}

// Another company's kept files (a company folder copied with its kept batches, or two folders
// sharing one DocseSocial) are named once and left to it: not recorded here, not pending here,
// never posted from here; its own company still records them.
TEST_F(LotesGuardados, AnotherCompanysKeptFileIsNamedOnceAndLeftAlone) {
  const fs::path arquivo = GuardaRecebido(dm, Prepara(dm));
  const fs::path semProtocolo = dm.GuardaLoteAntesDoEnvio(Prepara(dm, 20), 43294.5);
  // An older file (no company named) whose events are another employer's.
  testenv::writeFile(
      fs::path(empresa.firma1) / "DocseSocial/Pendentes/lote-9.9.9.ini",
      "[LOTE]\r\nXML=" + platform::Base64Encode(LoteAssinado({Id(30)}, "99888777", "99888777")) +
          "\r\n\r\n[LINHA1]\r\nEVENTO=S-1010\r\nTIPO=Rubrica\r\nREGISTRO=0300\r\n"
          "HORA=\r\nPROTOCOLO=9.9.9\r\nPERAPUR=2018-07\r\nNR_ID=" +
          Id(30) + "\r\nTIPO_REG=49\r\nOPCAO=1\r\nDATA=0\r\nVERS_LOTE=\r\n\r\n");
  dm.Desconecta();
  const fs::path copia = fs::path(empresa.firma1).parent_path() / "Firma2";
  fs::copy(empresa.firma1, copia, fs::copy_options::recursive);
  const fs::path vizinha = fs::path(empresa.firma1).parent_path() / "Firma3";
  fs::copy(empresa.firma1, vizinha, fs::copy_options::recursive);
  fs::remove_all(vizinha / "DocseSocial");
  fs::create_directory_symlink(fs::path(empresa.firma1) / "DocseSocial", vizinha / "DocseSocial");
  for (const fs::path& pasta : {copia, vizinha}) {
    SCOPED_TRACE(pasta.string());
    TDMeSocial d;
    d.Conecta(pasta.string(), empresa.firma0);
    const auto lotes = d.LotesGuardados();
    ASSERT_EQ(lotes.size(), 3u);
    for (const TLoteGuardado& l : lotes) {
      EXPECT_TRUE(l.outraEmpresa) << l.arquivo << " " << l.defeito;
      EXPECT_FALSE(l.Reenviavel());
      EXPECT_EQ(l.xmlLote, "");
    }
    EXPECT_TRUE(d.PendentesGuardados().empty());
    EXPECT_FALSE(d.RegistroPendente(51, "00001", "2018-07"));
    const auto avisos = d.AvisosDeOutrasEmpresas();
    ASSERT_EQ(avisos.size(), 3u);
    EXPECT_NE(avisos[0].find("é de outra empresa (empregador 11222333000181, pasta " +
                             fs::absolute(empresa.firma1).string() + ")"),
              std::string::npos)
        << avisos[0];
    EXPECT_NE(avisos[2].find("é de outra empresa (empregador 99888777)"), std::string::npos)
        << avisos[2];
    EXPECT_TRUE(d.AvisosDeOutrasEmpresas().empty()) << "named once";
    EXPECT_TRUE(d.GravaLotesPendentes().empty());
    EXPECT_EQ(platform::DbfTable::Open(pasta.string() + "/ES_HIST")->RecordCount(), 3u);
  }
  EXPECT_TRUE(fs::exists(arquivo));
  EXPECT_TRUE(fs::exists(semProtocolo));

  TDMeSocial propria;
  propria.Conecta(empresa.firma1, empresa.firma0);
  EXPECT_EQ(propria.GravaLotesPendentes(), std::vector<std::string>{"1.2.50"});
  EXPECT_EQ(Historico().size(), 6u);
  EXPECT_EQ(propria.PendentesGuardados().size(), 3u) << "its batch without protocol";
}

// A file of the previous version names no company and has no digest: it is trusted when it
// reads whole by what it has (every row with every key, its batch's signed events exactly its
// rows, this employer's), and damaged otherwise.
TEST_F(LotesGuardados, AnOlderKeptFileIsTrustedOnlyWhenItReadsWhole) {
  const auto linha = [](int n, const std::string& registro, int id, bool inteira = true) {
    return "[LINHA" + std::to_string(n) +
           "]\r\nEVENTO=S-1010\r\nTIPO=Rubrica\r\nREGISTRO=" + registro +
           "\r\nHORA=\r\nPROTOCOLO=1.2.60\r\nPERAPUR=2018-07\r\nNR_ID=" + Id(id) +
           "\r\nTIPO_REG=49\r\nOPCAO=1\r\nDATA=0\r\n" + (inteira ? "VERS_LOTE=\r\n" : "") + "\r\n";
  };
  const std::string cabecalho =
      "[LOTE]\r\nXML=" + platform::Base64Encode(LoteAssinado({Id(40), Id(41)})) +
      "\r\nENVIO=12/07/2018 10:00:00\r\n\r\n";
  struct Caso {
    const char* nome;
    std::string texto;
    const char* defeito;
  } casos[] = {
      {"whole", cabecalho + linha(1, "0300", 40) + linha(2, "0400", 41), ""},
      {"cut after a row", cabecalho + linha(1, "0300", 40),
       "os eventos do XML não são os das linhas do lote"},
      {"cut inside its last row", cabecalho + linha(1, "0300", 40) + linha(2, "0400", 41, false),
       "arquivo cortado"},
      {"cut inside its last line",
       cabecalho + linha(1, "0300", 40) + linha(2, "0400", 41).substr(0, 20), "arquivo cortado"},
      {"without its batch", "[LOTE]\r\nXML=\r\n\r\n" + linha(1, "0300", 40), "sem o XML do lote"},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    const Empresa outra;
    TDMeSocial d;
    d.Conecta(outra.firma1, outra.firma0);
    const fs::path arquivo = fs::path(outra.firma1) / "DocseSocial/Pendentes/lote-1.2.60.ini";
    fs::create_directories(arquivo.parent_path());
    testenv::writeFile(arquivo, caso.texto);
    const auto lotes = d.LotesGuardados();
    ASSERT_EQ(lotes.size(), 1u);
    EXPECT_EQ(lotes[0].defeito, caso.defeito);
    EXPECT_FALSE(lotes[0].outraEmpresa);
    const auto gravados = d.GravaLotesPendentes();
    EXPECT_EQ(gravados.size(), *caso.defeito ? 0u : 1u);
    EXPECT_EQ(fs::exists(arquivo), *caso.defeito != 0);
  }
}

// A copy of a kept file is the same batch: its records pending once, posted once (the copy is
// never offered), and recorded once: when the first is recorded, the copy adds no row and goes.
TEST_F(LotesGuardados, ACopiedKeptFileIsRecordedOnceAndNeverPostedTwice) {
  const std::string lote = Prepara(dm);
  const fs::path original = dm.GuardaLoteAntesDoEnvio(lote, 43294.5);
  const fs::path copia = original.parent_path() / "envio-copia.ini";
  fs::copy_file(original, copia);
  auto lotes = dm.LotesGuardados();
  ASSERT_EQ(lotes.size(), 2u);
  EXPECT_EQ(lotes[1].arquivo, copia.string());
  EXPECT_EQ(lotes[1].copiaDe, original.string());
  EXPECT_FALSE(lotes[1].Reenviavel());
  EXPECT_EQ(lotes[1].xmlLote, "");
  EXPECT_TRUE(lotes[0].Reenviavel());
  EXPECT_EQ(dm.PendentesGuardados().size(), 3u);

  // The original is re-sent and answered: recorded, the copy takes its protocol and goes.
  ASSERT_TRUE(dm.VT_Atualiza_Protocolo("201", "", "", "1.2.70", "1.4.0", "", original.string()));
  EXPECT_EQ(dm.GravaLotesPendentes(), std::vector<std::string>{"1.2.70"});
  EXPECT_FALSE(fs::exists(copia));
  EXPECT_EQ(Historico().size(), 6u);

  // Two copies of a received batch: recorded once.
  const fs::path recebido = GuardaRecebido(dm, Prepara(dm, 50));
  fs::copy_file(recebido, recebido.parent_path() / "lote-copia.ini");
  EXPECT_EQ(dm.GravaLotesPendentes(), std::vector<std::string>{"1.2.50"});
  EXPECT_TRUE(dm.LotesGuardados().empty());
  EXPECT_EQ(Historico().size(), 9u);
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
