// The web export against a real MariaDB server: load and marks together, cut texts, refused and
// killed loads, rows already there, connections and settings.

#include "app/data/EmpresaTeste.h"
#include "platform/DbfTestSupport.h"

#include "app/data/uDMeSocial.h"
#include "app/data/uExportaWeb.h"
#include "support/MariaDbTestServer.h"
#include "support/PortaSemResposta.h"
#include "support/TestCertificates.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <map>
#include <regex>
#include <thread>

namespace {

using empresateste::Empresa;
using testenv::MariaDbTestServer;
using testenv::PortaSemResposta;

constexpr const char* kSituacaoAtipica = "Situação Atípica encontrado no Sistema\r\r\r";
constexpr const char* kSemInternet = "Você esta sem conexão com a Internet, Sem Internet";
constexpr const char* kCnpj = "11222333000181";
constexpr const char* kEmpresa = "D'ÁVILA & CONSTRUÇÕES LTDA";
constexpr const char* kColunas =
    "NO_COPIA, CNPJ_CPF, COD_REG, EMPRESA, EVENTO, TIPO, TIPO_REG, REGISTRO, OPCAO, DATA, HORA, "
    "MES_REF, PROTOCOLO, COD_RET, NR_RECIBO, NR_ID, VERS_LOTE, DESCRICAO, STATUS";

// The web table as earlier versions made it: no key but NO_REG.
constexpr const char* kTabelaAntiga =
    "CREATE TABLE ES_HIST_AB123 (NO_REG MEDIUMINT NOT NULL AUTO_INCREMENT, "
    "NO_COPIA varchar(6) NOT NULL, CNPJ_CPF varchar(14) NOT NULL, COD_REG INT(14) NOT NULL, "
    "EMPRESA varchar(60) NOT NULL, EVENTO varchar(15) NOT NULL, TIPO varchar(15) NOT NULL, "
    "TIPO_REG INT(14) NOT NULL, REGISTRO varchar(06) NOT NULL, OPCAO varchar(01) NOT NULL, "
    "DATA date NOT NULL, HORA varchar(08) NOT NULL, MES_REF varchar(07), "
    "PROTOCOLO varchar(35), COD_RET varchar(05), NR_RECIBO varchar(35), NR_ID varchar(40), "
    "VERS_LOTE varchar(15), DESCRICAO varchar(200), STATUS char(1), PRIMARY KEY (NO_REG))";

// A history row in the field order of the test company's ES_HIST: COD_REG, EVENTO,
// TIPO_REG, REGISTRO, OPCAO, PROTOCOLO, PERAPUR, NR_RECIBO, TIPO, DATA, HORA, VERS_LOTE,
// COD_RET, DESCRICAO, ST_WEB.
struct Linha {
  std::string cod, evento = "S-2200", tipoReg = "51", registro = "000012", opcao = "1",
                   protocolo = "1.2.201807.0000000000000000001", perapur = "2018-07",
                   recibo = "1.2.0000000000000000042", tipo = "Admissão", data = "10/07/2018",
                   hora = "10:11:12", versao = "1.4.1", codRet = "201", descricao = "Sucesso.",
                   stWeb;
  std::vector<std::string> Campos() const {
    return {cod,  evento, tipoReg, registro, opcao,  protocolo, perapur, recibo,
            tipo, data,   hora,    versao,   codRet, descricao, stWeb};
  }
};

std::vector<std::vector<std::string>> Historico(const std::vector<Linha>& linhas) {
  std::vector<std::vector<std::string>> h;
  for (const Linha& l : linhas)
    h.push_back(l.Campos());
  return h;
}

Linha L(const std::string& cod) {
  Linha l;
  l.cod = cod;
  return l;
}

// A company with its history, a MariaDB server with an empty database "web", and the data
// module of the installation "AB123".
struct Instalacao {
  // Served over TLS with the test authority's certificate, as a web database must be.
  MariaDbTestServer servidor{MariaDbTestServer::Opcoes{testenv::Certs().serverCertPem.string(),
                                                       testenv::Certs().serverKeyPem.string()}};
  Empresa empresa;
  TDMeSocial dm;
  std::vector<std::string> mensagens;
  std::vector<std::string> aguarde;
  int fechados = 0;

  explicit Instalacao(const std::vector<Linha>& historico) : empresa(Historico(historico)) {
    dm.Conecta(empresa.firma1, empresa.firma0);
    dm.sNomeCopia = "AB123";
    dm.sNomeTabelaDocumento = "ES_HIST_AB123";
  }

  TConfiguracaoWeb Configuracao() const {
    TConfiguracaoWeb c;
    c.Host = "127.0.0.1";
    c.Porta = static_cast<unsigned>(servidor.Porta());
    c.Banco = MariaDbTestServer::kBanco;
    c.Usuario = MariaDbTestServer::kUsuario;
    c.Senha = MariaDbTestServer::kSenha;
    c.CABundle = testenv::Certs().caCertPem.string();
    c.TempoConexao = 2;
    return c;
  }

  bool Exporta(TConfiguracaoWeb c, TEmpresaWeb e = {kCnpj, kEmpresa, true}) {
    TPortaExportaWeb porta;
    porta.Mensagem = [this](const std::string& m) { mensagens.push_back(m); };
    porta.AbreAguarde = [this](const std::string& l) { aguarde.push_back(l); };
    porta.FechaAguarde = [this] { ++fechados; };
    return ExportaBDMysql(dm, c, e, porta);
  }
  bool Exporta() { return Exporta(Configuracao()); }

  std::string Web(const std::string& sql) const { return servidor.Sql(sql); }
  std::string Contagem() const {
    return Web("SELECT COD_REG, COUNT(*) FROM ES_HIST_AB123 GROUP BY COD_REG ORDER BY COD_REG");
  }

  // COD_REG -> ST_WEB of every history row, as python3-dbf reads the table.
  std::map<std::string, std::string> Marcas() const {
    std::map<std::string, std::string> m;
    const std::regex cod("\"COD_REG\": ([0-9]+)"), st("\"ST_WEB\": \"([^\"]*)\"");
    for (const std::string& l : dbftest::PythonDump(empresa.Caminho("ES_HIST") + ".dbf")) {
      std::smatch a, b;
      if (std::regex_search(l, a, cod) && std::regex_search(l, b, st))
        m[a[1]] = b[1];
    }
    return m;
  }

  void AcrescentaHistorico(const std::vector<Linha>& linhas) {
    auto hist = platform::DbfTable::Open(empresa.Caminho("ES_HIST"));
    for (const Linha& l : linhas) {
      platform::DbfRecord r = hist->NewRecord();
      const auto campos = l.Campos();
      for (std::size_t i = 0; i < campos.size(); ++i)
        if (!campos[i].empty())
          r.Set(i, platform::DbfValue::Text(campos[i]));
      hist->Append(r);
    }
    dm.Tabela("ES_HIST").Refresh();
  }

  void DesmarcaTudo() {
    platform::DbfTable& hist = dm.Tabela("ES_HIST");
    for (platform::DbfRecord& r : hist.ReadAll()) {
      r.SetText("ST_WEB", "");
      hist.Update(r);
    }
  }
};

TEST(ExportaWeb, CreatesBothTablesLoadsAndMarksInOneConnection) {
  Linha semRetorno = L("2"), jaExportado = L("3"), desligamento = L("4");
  semRetorno.codRet = "";
  jaExportado.stWeb = "S";
  desligamento.evento = "S-2299";
  desligamento.tipo = "Desligamento";
  desligamento.codRet = "202";
  desligamento.descricao = "Recebido com advertência: Conceição";
  Instalacao inst({L("1"), semRetorno, jaExportado, desligamento});

  const auto conexoes = [&] {
    return std::stoi(inst.Web("SHOW GLOBAL STATUS LIKE 'Connections'").substr(12));
  };
  const int antes = conexoes();
  EXPECT_TRUE(inst.Exporta());
  // One for the export, one for the client that asks.
  EXPECT_EQ(conexoes() - antes, 2);

  EXPECT_EQ(inst.mensagens, std::vector<std::string>{});
  EXPECT_EQ(inst.aguarde, std::vector<std::string>{"Aguarde Exportando Protocolos/Recibos Web"});
  EXPECT_EQ(inst.fechados, 1);
  EXPECT_EQ(inst.Web("SHOW TABLES"), "ES_HIST_AB123\nLOGHISTORICO\n");
  EXPECT_EQ(inst.Web(std::string("SELECT ") + kColunas + " FROM ES_HIST_AB123 ORDER BY COD_REG"),
            "AB123\t11222333000181\t1\tD'ÁVILA & CONSTRUÇÕES LTDA\tS-2200\tAdmissão\t51\t000012\t1"
            "\t2018-07-10\t10:11:12\tNULL\t1.2.201807.0000000000000000001\t201"
            "\t1.2.0000000000000000042\tNULL\t1.4.1\tSucesso.\tNULL\n"
            "AB123\t11222333000181\t4\tD'ÁVILA & CONSTRUÇÕES LTDA\tS-2299\tDesligamento\t51"
            "\t000012\t1\t2018-07-10\t10:11:12\tNULL\t1.2.201807.0000000000000000001\t202"
            "\t1.2.0000000000000000042\tNULL\t1.4.1\tRecebido com advertência: Conceição\tNULL\n");
  EXPECT_EQ(inst.Marcas(),
            (std::map<std::string, std::string>{{"1", "S"}, {"2", ""}, {"3", "S"}, {"4", "S"}}));

  // Nothing left to send: no wait window, no connection, nothing loaded twice.
  const int depois = conexoes();
  EXPECT_FALSE(inst.Exporta());
  EXPECT_EQ(conexoes() - depois, 1);
  EXPECT_EQ(inst.aguarde.size(), 1u);
  EXPECT_EQ(inst.Contagem(), "1\t1\n4\t1\n");
}

// What ES_HIST keeps whole is cut by characters to its column; a time is trimmed; a row that
// cannot be loaded as it is stays unmarked and is named.
TEST(ExportaWeb, LongTextsAreCutByCharactersAndRowsThatCannotLoadAreNamed) {
  struct Caso {
    const char* nome;
    Linha linha;
    const char* coluna;
    const char* naWeb; // nullptr: not loaded
  };
  const std::string descricao(254, 'x');
  std::string acentuada;
  for (int i = 0; i < 254; ++i)
    acentuada += "ã";
  const auto com = [](const char* cod, auto muda) {
    Linha l = L(cod);
    muda(l);
    return l;
  };
  const Caso casos[] = {
      {"long TIPO", com("1", [](Linha& l) { l.tipo = "Remuneração período 2018-07"; }), "TIPO",
       "Remuneração per"},
      {"long REGISTRO", com("2", [](Linha& l) { l.registro = "ÇÃO0012345"; }), "REGISTRO",
       "ÇÃO001"},
      {"long accented DESCRICAO", com("3", [&](Linha& l) { l.descricao = acentuada; }),
       "CHAR_LENGTH(DESCRICAO), DESCRICAO = REPEAT('ã', 200)", "200\t1"},
      {"long DESCRICAO", com("4", [&](Linha& l) { l.descricao = descricao; }),
       "CHAR_LENGTH(DESCRICAO)", "200"},
      {"blank-led HORA", com("5", [](Linha& l) { l.hora = " 9:05:07"; }), "HORA", "9:05:07"},
      {"empty date", com("6", [](Linha& l) { l.data = ""; }), "COD_REG", nullptr},
      {"return code too long", com("7", [](Linha& l) { l.codRet = "123456"; }), "COD_REG", nullptr},
  };
  std::vector<Linha> linhas;
  for (const Caso& c : casos)
    linhas.push_back(c.linha);
  Instalacao inst(linhas);

  EXPECT_TRUE(inst.Exporta());
  const auto marcas = inst.Marcas();
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    const std::string lido = inst.Web(std::string("SELECT ") + c.coluna +
                                      " FROM ES_HIST_AB123 WHERE COD_REG = " + c.linha.cod);
    EXPECT_EQ(lido, c.naWeb ? std::string(c.naWeb) + "\n" : "");
    EXPECT_EQ(marcas.at(c.linha.cod), c.naWeb ? "S" : "");
  }
  ASSERT_EQ(inst.mensagens.size(), 1u);
  EXPECT_EQ(inst.mensagens[0], "Registros do histórico não exportados para a Web:\r"
                               "COD_REG 6 (S-2200 000012): sem data\r"
                               "COD_REG 7 (S-2200 000012): COD_RET \"123456\" com mais de 5 "
                               "caracteres");

  // The rows left out are offered again and loaded nowhere else.
  inst.mensagens.clear();
  EXPECT_FALSE(inst.Exporta());
  EXPECT_EQ(inst.mensagens.size(), 1u);
  EXPECT_EQ(inst.Web("SELECT COUNT(*) FROM ES_HIST_AB123"), "5\n");
}

// The program's own codes are exported like the service's answers: a released row, one the
// operator confirmed from the portal, and a release of the previous version, whose "LIBERADO"
// is wider than the web column, under the code written now.
TEST(ExportaWeb, ReleasedAndConfirmedRowsAreExportedUnderTheirShortCodes) {
  const auto com = [](const char* cod, const char* codRet, const char* recibo) {
    Linha l = L(cod);
    l.codRet = codRet;
    l.recibo = recibo;
    l.descricao = "Liberado pelo operador em 14/07/2018 12:00: protocolo não encontrado";
    return l;
  };
  Instalacao inst({com("1", "LIB", ""), com("2", "LIBERADO", ""),
                   com("3", "CNF", "1.2.0000000000000000043"), L("4")});
  EXPECT_TRUE(inst.Exporta());
  EXPECT_TRUE(inst.mensagens.empty()) << inst.mensagens.front();
  EXPECT_EQ(inst.Web("SELECT COD_REG, COD_RET, NR_RECIBO FROM ES_HIST_AB123 ORDER BY COD_REG"),
            "1\tLIB\t\n2\tLIB\t\n3\tCNF\t1.2.0000000000000000043\n"
            "4\t201\t1.2.0000000000000000042\n");
  for (const auto& [cod, marca] : inst.Marcas())
    EXPECT_EQ(marca, "S") << cod;
  // Marked: the next export names none of them again.
  EXPECT_FALSE(inst.Exporta());
  EXPECT_TRUE(inst.mensagens.empty());
  EXPECT_EQ(inst.Web("SELECT COUNT(*) FROM ES_HIST_AB123"), "4\n");
}

// A load refused half-way leaves the web table and the marks as they were, and the next
// export loads every row once.
TEST(ExportaWeb, RefusedLoadLeavesEveryRowUnmarkedAndTheNextLoadsEachOnce) {
  Instalacao inst({L("1")});
  ASSERT_TRUE(inst.Exporta());
  inst.AcrescentaHistorico({L("2"), L("3"), L("4")});
  // The client splits statements at ";", which the trigger's body holds.
  inst.Web("DELIMITER //\nCREATE TRIGGER recusa BEFORE INSERT ON ES_HIST_AB123 FOR EACH ROW "
           "IF NEW.COD_REG = 3 THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'carga recusada'; "
           "END IF//");

  EXPECT_FALSE(inst.Exporta());
  ASSERT_EQ(inst.mensagens.size(), 1u);
  EXPECT_EQ(inst.mensagens[0], std::string(kSituacaoAtipica) + "ExportaDadosWeb\rcarga recusada");
  EXPECT_EQ(inst.Contagem(), "1\t1\n");
  EXPECT_EQ(inst.Marcas(),
            (std::map<std::string, std::string>{{"1", "S"}, {"2", ""}, {"3", ""}, {"4", ""}}));

  inst.Web("DROP TRIGGER recusa");
  EXPECT_TRUE(inst.Exporta());
  EXPECT_EQ(inst.Contagem(), "1\t1\n2\t1\n3\t1\n4\t1\n");
  EXPECT_EQ(inst.Marcas(),
            (std::map<std::string, std::string>{{"1", "S"}, {"2", "S"}, {"3", "S"}, {"4", "S"}}));
}

// The server dies while the rows are being loaded: nothing is marked, the server's recovery
// drops the unfinished load, and the next export loads every row once.
TEST(ExportaWeb, ServerKilledDuringTheLoadLeavesEveryRowUnmarked) {
  Instalacao inst({L("1")});
  ASSERT_TRUE(inst.Exporta());
  inst.AcrescentaHistorico({L("2"), L("3"), L("4")});
  inst.Web("CREATE TRIGGER demora BEFORE INSERT ON ES_HIST_AB123 FOR EACH ROW "
           "SET @espera = IF(NEW.COD_REG = 3, SLEEP(60), 0)");

  // Kills the server once the load waits in the trigger, half-way through the rows.
  std::thread matador([&] {
    const auto dormindo = [&] {
      try {
        return inst.Web("SELECT COUNT(*) FROM information_schema.PROCESSLIST "
                        "WHERE STATE = 'User sleep'") != "0\n";
      } catch (const std::exception&) {
        return false;
      }
    };
    const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < limite && !dormindo())
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    inst.servidor.Mata();
  });
  const auto inicio = std::chrono::steady_clock::now();
  const bool marcou = inst.Exporta();
  matador.join();
  EXPECT_FALSE(marcou);
  EXPECT_LT(std::chrono::steady_clock::now() - inicio, std::chrono::seconds(40));
  ASSERT_EQ(inst.mensagens.size(), 1u);
  EXPECT_EQ(inst.mensagens[0].rfind(std::string(kSituacaoAtipica) + "ExportaDadosWeb\r", 0), 0u)
      << inst.mensagens[0];
  EXPECT_EQ(inst.Marcas(),
            (std::map<std::string, std::string>{{"1", "S"}, {"2", ""}, {"3", ""}, {"4", ""}}));

  inst.servidor.Reinicia();
  EXPECT_EQ(inst.Contagem(), "1\t1\n");
  inst.Web("DROP TRIGGER demora");
  EXPECT_TRUE(inst.Exporta());
  EXPECT_EQ(inst.Contagem(), "1\t1\n2\t1\n3\t1\n4\t1\n");
}

// The program ended after the load but before marking: the rows are offered again, found on
// the web, marked and not loaded twice. The same codes of another company of the copy load.
TEST(ExportaWeb, RowsAlreadyOnTheWebAreMarkedNotLoadedAgain) {
  Instalacao inst({L("1"), L("2")});
  ASSERT_TRUE(inst.Exporta());
  inst.DesmarcaTudo();

  EXPECT_TRUE(inst.Exporta());
  EXPECT_EQ(inst.Contagem(), "1\t1\n2\t1\n");
  EXPECT_EQ(inst.Marcas(), (std::map<std::string, std::string>{{"1", "S"}, {"2", "S"}}));

  inst.DesmarcaTudo();
  EXPECT_TRUE(inst.Exporta(inst.Configuracao(), {"99888777000166", "OUTRA EMPRESA", true}));
  EXPECT_EQ(inst.Web("SELECT CNPJ_CPF, COD_REG FROM ES_HIST_AB123 ORDER BY CNPJ_CPF, COD_REG"),
            "11222333000181\t1\n11222333000181\t2\n99888777000166\t1\n99888777000166\t2\n");
  EXPECT_EQ(inst.mensagens, std::vector<std::string>{});
}

// A record the clerk confirmed from the portal (CNF) is exported; the service then gives its
// receipt to another row, so the clerk's row waits for the operator again (AGU); later the clerk
// releases it (LIB). Each rewrite, made by the data module's own writes, is exported again over
// the same web row, and the receipt is shown only on the row the history gives it to.
TEST(ExportaWeb, AnswersWrittenOverAfterTheExportReplaceTheirWebRow) {
  const std::string protocolo = "1.2.201807.0000000000000000001";
  const std::string recibo = "1.2.0000000000000000042";
  const auto pendente = [](const char* cod, const char* registro) {
    Linha l = L(cod);
    l.registro = registro;
    l.codRet = "";
    l.recibo = "";
    l.descricao = "";
    return l;
  };
  Instalacao inst({pendente("1", "000012"), pendente("2", "000003")});
  const auto naWeb = [&] {
    return inst.Web("SELECT COD_REG, COD_RET, NR_RECIBO FROM ES_HIST_AB123 ORDER BY NO_REG");
  };
  const auto linha = [&](int cod) {
    for (const platform::DbfRecord& r : inst.dm.Tabela("ES_HIST").ReadAll())
      if (r.GetInteger("COD_REG") == cod)
        return r;
    throw std::runtime_error("sem COD_REG " + std::to_string(cod));
  };

  ASSERT_EQ(inst.dm.ConfirmaRecibosDoProtocolo(protocolo, {{1, recibo}}, "Confirmado no portal"),
            1);
  ASSERT_TRUE(inst.Exporta());
  EXPECT_EQ(naWeb(), "1\tCNF\t" + recibo + "\n");

  std::vector<std::string> avisos;
  inst.dm.OnMensagem = [&](const std::string& m) { avisos.push_back(m); };
  ASSERT_TRUE(inst.dm.Grava_Consulta_Protocolo("", protocolo, "201", recibo, "Sucesso."));
  ASSERT_EQ(avisos.size(), 1u) << "the clerk's row gave way";
  EXPECT_EQ(inst.Marcas(), (std::map<std::string, std::string>{{"1", ""}, {"2", ""}}));
  // Read before the export marks it: written later with the same answer, the mark stays.
  platform::DbfRecord lidaAntes = linha(2);

  ASSERT_TRUE(inst.Exporta());
  EXPECT_EQ(naWeb(), "1\tAGU\t\n2\t201\t" + recibo + "\n");
  EXPECT_EQ(inst.Web("SELECT COUNT(*) FROM ES_HIST_AB123 WHERE NR_RECIBO = '" + recibo + "'"),
            "1\n");
  EXPECT_EQ(inst.Marcas(), (std::map<std::string, std::string>{{"1", "S"}, {"2", "S"}}));

  ASSERT_TRUE(inst.dm.GravaResultadoConsulta(lidaAntes, "201", recibo, "Sucesso."));
  EXPECT_EQ(inst.Marcas().at("2"), "S");
  EXPECT_FALSE(inst.Exporta()) << "an answer written again unchanged is not offered again";

  ASSERT_EQ(inst.dm.GravaRetornoDoProtocolo(protocolo, TDMeSocial::kCodigoLiberado,
                                            "Liberado pelo operador", {1}),
            1);
  ASSERT_TRUE(inst.Exporta());
  EXPECT_EQ(naWeb(), "1\tLIB\t\n2\t201\t" + recibo + "\n");
  EXPECT_EQ(inst.Web("SELECT DESCRICAO FROM ES_HIST_AB123 WHERE COD_REG = 1"),
            "Liberado pelo operador\n");
  EXPECT_EQ(inst.Marcas(), (std::map<std::string, std::string>{{"1", "S"}, {"2", "S"}}));
  EXPECT_EQ(inst.mensagens, std::vector<std::string>{});
}

// A row answered again while the export runs (here while its wait window shows) goes to the web
// as it was read: it stays unmarked, and the next export replaces its web row.
TEST(ExportaWeb, RowAnsweredAgainDuringTheExportStaysOfferedForTheNext) {
  Linha confirmada = L("1");
  confirmada.codRet = "CNF";
  Instalacao inst({confirmada, L("2")});
  bool reescreveu = false;
  TPortaExportaWeb porta;
  porta.Mensagem = [&](const std::string& m) { inst.mensagens.push_back(m); };
  porta.AbreAguarde = [&](const std::string&) {
    if (reescreveu)
      return;
    reescreveu = true;
    for (platform::DbfRecord& r : inst.dm.Tabela("ES_HIST").ReadAll())
      if (r.GetInteger("COD_REG") == 1)
        inst.dm.GravaResultadoConsulta(r, "201", "1.2.0000000000000000077", "Sucesso.");
  };
  const TEmpresaWeb empresa{kCnpj, kEmpresa, true};
  EXPECT_TRUE(ExportaBDMysql(inst.dm, inst.Configuracao(), empresa, porta));
  EXPECT_EQ(inst.Web("SELECT COD_REG, COD_RET FROM ES_HIST_AB123 ORDER BY COD_REG"),
            "1\tCNF\n2\t201\n");
  EXPECT_EQ(inst.Marcas(), (std::map<std::string, std::string>{{"1", ""}, {"2", "S"}}));

  EXPECT_TRUE(ExportaBDMysql(inst.dm, inst.Configuracao(), empresa, porta));
  EXPECT_EQ(inst.Web("SELECT COD_REG, COD_RET, NR_RECIBO FROM ES_HIST_AB123 ORDER BY COD_REG"),
            "1\t201\t1.2.0000000000000000077\n2\t201\t1.2.0000000000000000042\n");
  EXPECT_EQ(inst.Marcas(), (std::map<std::string, std::string>{{"1", "S"}, {"2", "S"}}));
  EXPECT_EQ(inst.mensagens, std::vector<std::string>{});
}

// A table made before it had a unique key may hold a history row twice: a row offered again
// leaves one web row with its values now, the oldest; one that can no longer be loaded leaves
// none (the operator is told); rows not offered are left as they are.
TEST(ExportaWeb, TableMadeEarlierKeepsOneRowOfEachRowOfferedAgain) {
  Linha respondida = L("1"), semData = L("2"), exportada = L("3");
  respondida.codRet = "AGU";
  respondida.recibo = "";
  semData.data = "";
  exportada.stWeb = "S";
  Instalacao inst({respondida, semData, exportada});
  inst.Web(kTabelaAntiga);
  const auto antiga = [&](int cod) {
    inst.Web("INSERT INTO ES_HIST_AB123 (NO_COPIA, CNPJ_CPF, COD_REG, EMPRESA, EVENTO, TIPO, "
             "TIPO_REG, REGISTRO, OPCAO, DATA, HORA, PROTOCOLO, COD_RET, NR_RECIBO) VALUES "
             "('AB123', '11222333000181', " +
             std::to_string(cod) +
             ", 'X', 'S-2200', 'Admissão', 51, '000012', '1', '2018-07-10', '10:11:12', "
             "'1.2.201807.0000000000000000001', 'CNF', '1.2.0000000000000000042')");
  };
  for (int cod : {1, 2, 1, 3, 3})
    antiga(cod);

  EXPECT_TRUE(inst.Exporta());
  EXPECT_EQ(inst.Web("SELECT NO_REG, COD_REG, COD_RET, NR_RECIBO, EMPRESA FROM ES_HIST_AB123 "
                     "ORDER BY NO_REG"),
            "1\t1\tAGU\t\tD'ÁVILA & CONSTRUÇÕES LTDA\n"
            "4\t3\tCNF\t1.2.0000000000000000042\tX\n"
            "5\t3\tCNF\t1.2.0000000000000000042\tX\n");
  ASSERT_EQ(inst.mensagens.size(), 1u);
  EXPECT_EQ(inst.mensagens[0], "Registros do histórico não exportados para a Web:\r"
                               "COD_REG 2 (S-2200 000012): sem data");
  EXPECT_EQ(inst.Marcas(), (std::map<std::string, std::string>{{"1", "S"}, {"2", ""}, {"3", "S"}}));
}

// A table made earlier, named in another case, is the installation's table: it is loaded,
// not made again.
TEST(ExportaWeb, LoadsIntoTheTableTheDatabaseHasWhateverItsCase) {
  Instalacao inst({L("1")});
  inst.Web(std::regex_replace(kTabelaAntiga, std::regex("ES_HIST_AB123"), "es_hist_ab123"));
  EXPECT_TRUE(inst.Exporta());
  EXPECT_EQ(inst.mensagens, std::vector<std::string>{});
  EXPECT_EQ(inst.Web("SHOW TABLES"), "LOGHISTORICO\nes_hist_ab123\n");
  EXPECT_EQ(inst.Web("SELECT COD_REG, EMPRESA FROM es_hist_ab123"),
            "1\tD'ÁVILA & CONSTRUÇÕES LTDA\n");
}

// The company table may keep its CNPJ punctuated and a name longer than the web column; the
// web gets the digits and the name cut by characters, over TCP with TLS and over the socket.
TEST(ExportaWeb, PunctuatedCnpjAndLongNameExportOverTcpAndSocket) {
  std::string nome;
  for (int i = 0; i < 7; ++i)
    nome += "CONSTRUÇÃO ";
  Instalacao inst({L("1"), L("2")});
  struct Caso {
    const char* nome;
    bool socket;
  };
  for (const Caso caso : {Caso{"TCP with TLS", false}, Caso{"socket", true}}) {
    SCOPED_TRACE(caso.nome);
    inst.DesmarcaTudo();
    inst.Web("DROP TABLE IF EXISTS ES_HIST_AB123");
    TConfiguracaoWeb c = inst.Configuracao();
    if (caso.socket) {
      c.Host.clear();
      c.CABundle.clear();
      c.Socket = inst.servidor.Socket();
    }
    EXPECT_TRUE(inst.Exporta(c, {" 11.222.333/0001-81 ", nome, true}));
    EXPECT_EQ(inst.mensagens, std::vector<std::string>{});
    EXPECT_EQ(inst.Web("SELECT DISTINCT CNPJ_CPF, CHAR_LENGTH(EMPRESA), EMPRESA = LEFT('" + nome +
                       "', 60) FROM ES_HIST_AB123"),
              "11222333000181\t60\t1\n");
    EXPECT_EQ(inst.Marcas(), (std::map<std::string, std::string>{{"1", "S"}, {"2", "S"}}));
  }
}

TEST(ExportaWeb, ConnectionFailuresGiveTheirMessagesWithinTheTimeOut) {
  Instalacao inst({L("1")});
  const PortaSemResposta semResposta;
  struct Caso {
    const char* nome;
    std::string host;
    unsigned porta;
    std::string senha;
    std::string mensagem; // the start of the message
    std::string ca = testenv::Certs().caCertPem.string();
  };
  const unsigned porta = static_cast<unsigned>(inst.servidor.Porta());
  const Caso casos[] = {
      {"wrong password", "127.0.0.1", porta, "errada-XYZ",
       std::string(kSituacaoAtipica) + "Access denied for user"},
      {"closed port", "127.0.0.1", 1, MariaDbTestServer::kSenha, kSemInternet},
      {"unreachable host", "127.0.0.1", semResposta.Porta(), MariaDbTestServer::kSenha,
       kSemInternet},
      {"certificate outside the system's authorities", "127.0.0.1", porta,
       MariaDbTestServer::kSenha,
       std::string(kSituacaoAtipica) + "Conexão segura (TLS) com o banco de dados em 127.0.0.1 "
                                       "recusada",
       ""},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    inst.mensagens.clear();
    TConfiguracaoWeb c = inst.Configuracao();
    c.Host = caso.host;
    c.Porta = caso.porta;
    c.Senha = caso.senha;
    c.CABundle = caso.ca;
    // A server that answers gets time for a handshake on a loaded machine, so that its own
    // refusal, not the limit, ends the connection; the silent one meets the short limit.
    if (caso.porta != semResposta.Porta())
      c.TempoConexao = 20;
    const auto inicio = std::chrono::steady_clock::now();
    EXPECT_FALSE(inst.Exporta(c));
    // Without the limit an unreachable address waits for the system's two minutes; the bound
    // leaves room for a loaded machine (a sanitizer build has taken over 6 s).
    EXPECT_LT(std::chrono::steady_clock::now() - inicio, std::chrono::seconds(30));
    ASSERT_EQ(inst.mensagens.size(), 1u);
    EXPECT_EQ(inst.mensagens[0].rfind(caso.mensagem, 0), 0u) << inst.mensagens[0];
    EXPECT_EQ(inst.mensagens[0].find(caso.senha), std::string::npos);
    EXPECT_FALSE(inst.dm.bChecatabelas);
  }
  EXPECT_EQ(inst.Marcas(), (std::map<std::string, std::string>{{"1", ""}}));
  EXPECT_EQ(inst.Web("SHOW TABLES"), "");
}

// Without a company, outside production or without a web database, nothing is tried.
TEST(ExportaWeb, ExportsOnlyInProductionWithACompanyAndAConfiguredDatabase) {
  Instalacao inst({L("1")});
  struct Caso {
    const char* nome;
    bool producao;
    bool configurado;
  };
  for (const Caso caso :
       {Caso{"restricted production", false, true}, Caso{"no web database", true, false}}) {
    SCOPED_TRACE(caso.nome);
    TConfiguracaoWeb c = inst.Configuracao();
    if (!caso.configurado)
      c.Host = "";
    EXPECT_FALSE(inst.Exporta(c, {kCnpj, kEmpresa, caso.producao}));
  }
  TDMeSocial semEmpresa;
  EXPECT_FALSE(ExportaBDMysql(semEmpresa, inst.Configuracao(), {kCnpj, kEmpresa, true}, {}));

  EXPECT_TRUE(inst.aguarde.empty());
  EXPECT_TRUE(inst.mensagens.empty());
  EXPECT_EQ(inst.Web("SHOW TABLES"), "");
  EXPECT_EQ(inst.Marcas(), (std::map<std::string, std::string>{{"1", ""}}));
}

TEST(ExportaWeb, SettingsKeepThePasswordScrambledInAnOwnerOnlyFile) {
  testenv::TempDir pasta;
  const std::string arquivo = (pasta / "Varnelo.ini").string();
  TConfiguracaoWeb c;
  c.Host = "web.exemplo.com.br";
  c.Porta = 3307;
  c.Banco = "historicos";
  c.Usuario = "copia";
  c.Senha = "Senh@ Secreta-ção";
  c.CABundle = "/etc/varnelo/web-ca.pem";
  c.Salva(arquivo);

  const TConfiguracaoWeb lida = TConfiguracaoWeb::Carrega(arquivo);
  EXPECT_EQ(lida.Host, c.Host);
  EXPECT_EQ(lida.Porta, c.Porta);
  EXPECT_EQ(lida.Banco, c.Banco);
  EXPECT_EQ(lida.Usuario, c.Usuario);
  EXPECT_EQ(lida.Senha, c.Senha);
  EXPECT_EQ(lida.CABundle, c.CABundle);
  EXPECT_EQ(testenv::readFile(arquivo).find("Secreta"), std::string::npos);
  struct stat st {};
  ASSERT_EQ(stat(arquivo.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  EXPECT_FALSE(TConfiguracaoWeb::Carrega((pasta / "nenhum.ini").string()).Configurado());
}

} // namespace
