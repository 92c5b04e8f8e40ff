// The data module's keys of the history: rows another process appends are found, a row another
// process changes is never returned under its old key, codes of deleted rows are not given
// again, the pending rows follow the recording, and a large history stays readable by
// python3-dbf and its index by Perl's XBase::Index after a run.

#include "app/data/EmpresaTeste.h"
#include "app/data/uDMeSocial.h"
#include "platform/CdxTableIndex.h"
#include "platform/DbfTable.h"
#include "platform/DbfTestSupport.h"
#include "support/Linhas.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <set>

#include <fcntl.h>
#include <sys/stat.h>

using empresateste::Empresa;
using platform::DbfRecord;
using platform::DbfTable;

namespace {

// The identifier of the event of a record, as the tests' batches give it.
std::string IdDe(const std::string& registro) {
  return "ID1112223330000002018071210300" + registro + "0";
}

std::set<int> Codigos(const std::vector<TPendente>& pendentes) {
  std::set<int> c;
  for (const TPendente& p : pendentes)
    c.insert(p.codReg);
  return c;
}

std::vector<int> Codigos(const platform::DbfRowSet& linhas) {
  std::vector<int> c;
  for (const DbfRecord& r : linhas.rows())
    c.push_back(static_cast<int>(r.GetInteger("COD_REG")));
  return c;
}

class IndiceHistorico : public testing::Test {
protected:
  Empresa empresa{{{"1", "S-1000", "56", "1", "1", "P1", "2018-06", "R1"},
                   {"2", "S-2200", "51", "00007", "1", "P2", "2018-07", ""},
                   {"3", "S-2200", "51", "00008", "1", "P2", "2018-07", ""}}};
  TDMeSocial dm;

  void SetUp() override {
    dm.Conecta(empresa.firma1, empresa.firma0);
    ASSERT_TRUE(dm.AbreTabelas());
    dm.sPerApur = "2018-07";
  }

  // Another process's write, through a handle of its own.
  void Outro(const std::string& tabela, const std::function<void(DbfTable&)>& escreve) {
    auto t = DbfTable::Open(empresa.Caminho(tabela));
    escreve(*t);
  }

  // Another program's change in place that leaves the file's size and time as they were (a
  // coarse clock, a share that keeps the time, a tool that puts it back).
  void OutroSemRastro(const std::string& tabela, const std::function<void(DbfTable&)>& escreve) {
    const std::string arquivo = empresa.Caminho(tabela + ".dbf");
    struct stat antes {};
    ASSERT_EQ(::stat(arquivo.c_str(), &antes), 0);
    Outro(tabela, escreve);
    const timespec tempos[2] = {antes.st_atim, antes.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, arquivo.c_str(), tempos, 0), 0);
    struct stat depois {};
    ASSERT_EQ(::stat(arquivo.c_str(), &depois), 0);
    ASSERT_EQ(depois.st_size, antes.st_size);
  }

  static void Anexa(DbfTable& t, int codigo, const std::string& protocolo,
                    const std::string& registro, bool apagada = false) {
    DbfRecord r = t.NewRecord();
    r.SetInteger("COD_REG", codigo);
    r.SetText("EVENTO", "S-2200");
    r.SetInteger("TIPO_REG", 51);
    r.SetText("REGISTRO", registro);
    r.SetText("PROTOCOLO", protocolo);
    r.SetText("PERAPUR", "2018-07");
    t.Append(r);
    if (apagada) {
      r.setDeleted(true);
      t.Update(r);
    }
  }

  void EnviaLote(const std::string& protocolo, const std::vector<std::string>& registros) {
    dm.LimpaVt_Envio();
    for (const std::string& registro : registros) {
      dm.IncluirRegistro_Vt_Envio(1, 51, "Admissão", "S-2200", registro);
      dm.vt_esENVIO().back().NR_ID = IdDe(registro);
    }
    ASSERT_TRUE(dm.VT_Atualiza_Protocolo("201", "12/07/2018", "10:30:00", protocolo, "1.4.0",
                                         "Lote Recebido com Sucesso."));
  }
};

TEST_F(IndiceHistorico, RowsAnotherProcessAppendsAreFoundAndAChangedRowLeavesItsOldKey) {
  // Read once: the keys are in memory from here on.
  EXPECT_EQ(Codigos(dm.adsq_Consulta_Protocolo_Auxiliar("P2")), (std::vector<int>{2, 3}));
  EXPECT_EQ(Codigos(dm.Pendentes()), (std::set<int>{2, 3}));

  Outro("ES_HIST", [](DbfTable& t) { Anexa(t, 4, "P2", "00009"); });
  EXPECT_EQ(Codigos(dm.adsq_Consulta_Protocolo_Auxiliar("P2")), (std::vector<int>{2, 3, 4}));
  EXPECT_EQ(Codigos(dm.Pendentes()), (std::set<int>{2, 3, 4}));
  ASSERT_TRUE(dm.RegistroPendente(51, "00009", "2018-07"));

  // Answered and moved to another protocol by the other process, in place.
  Outro("ES_HIST", [](DbfTable& t) {
    DbfRecord r = t.Read(3);
    r.SetText("PROTOCOLO", "P7");
    r.SetText("NR_RECIBO", "R3");
    r.SetText("COD_RET", "201");
    t.Update(r);
  });
  EXPECT_EQ(Codigos(dm.adsq_Consulta_Protocolo_Auxiliar("P2")), (std::vector<int>{2, 4}));
  EXPECT_EQ(Codigos(dm.Pendentes()), (std::set<int>{2, 4}));
  EXPECT_FALSE(dm.RegistroPendente(51, "00008", "2018-07"));

  // The module's own batch after both: numbered after the other process's row.
  EnviaLote("P8", {"00010"});
  const auto proprio = dm.adsq_Consulta_Protocolo_Auxiliar("P8");
  EXPECT_EQ(Codigos(proprio), (std::vector<int>{5}));
}

// Every look-up warmed first, so that the module holds its keys and its view of what waits.
TEST_F(IndiceHistorico, AChangeInPlaceThatKeepsTheFilesSizeAndTimeIsSeenByEveryDecision) {
  EnviaLote("P3", {"00040"});
  EXPECT_EQ(Codigos(dm.Pendentes()), (std::set<int>{2, 3, 4}));
  EXPECT_FALSE(dm.RegistroPendente(56, "1", "2018-07"));
  EXPECT_TRUE(dm.adsq_Consulta_Protocolo_Auxiliar("P9").empty());
  EXPECT_EQ(dm.DefeitoDosRecibosInformados({"1.2.0000000000000000009"}, {"o registro"}), "");

  // The answered S-1000 put back to pending; row 2 given a receipt; row 3 moved to P9.
  OutroSemRastro("ES_HIST", [](DbfTable& t) {
    DbfRecord r = t.Read(1);
    r.SetText("NR_RECIBO", "");
    r.SetText("COD_RET", "");
    t.Update(r);
    r = t.Read(2);
    r.SetText("NR_RECIBO", "1.2.0000000000000000009");
    r.SetText("COD_RET", "201");
    t.Update(r);
    r = t.Read(3);
    r.SetText("PROTOCOLO", "P9");
    t.Update(r);
  });

  // What waits, for the check before a send and for a builder's record.
  const auto pendentes = dm.Pendentes();
  EXPECT_EQ(Codigos(pendentes), (std::set<int>{1, 3, 4}));
  ASSERT_FALSE(pendentes.empty());
  EXPECT_EQ(pendentes.front().codReg, 1) << "in COD_REG order";
  ASSERT_TRUE(dm.RegistroPendente(56, "1", "2018-07"));
  EXPECT_EQ(dm.RegistroPendente(56, "1", "2018-07")->protocolo, "P1");

  // A receipt the operator gives from the portal: row 2 holds it now.
  EXPECT_NE(
      dm.DefeitoDosRecibosInformados({"1.2.0000000000000000009"}, {"o registro"}).find("COD_REG 2"),
      std::string::npos);

  // The receipt's guard: 1.2.0000000000000000009 is row 2's now, so row 4 does not take it.
  auto linha = dm.LocalizaConsultaProtocolo(IdDe("00040"), "P3");
  ASSERT_TRUE(linha);
  std::string colisao;
  EXPECT_FALSE(dm.GravaResultadoConsulta(*linha, "201", "1.2.0000000000000000009", "ok", &colisao));
  EXPECT_NE(colisao.find("COD_REG 2"), std::string::npos) << colisao;

  // The duplicate check of a recording: P9 holds row 3 of 00008 already.
  dm.LimpaVt_Envio();
  dm.IncluirRegistro_Vt_Envio(1, 51, "Admissão", "S-2200", "00008");
  ASSERT_TRUE(dm.VT_Atualiza_Protocolo("201", "12/07/2018", "10:40:00", "P9", "1.4.0", "ok"));
  EXPECT_EQ(Codigos(dm.adsq_Consulta_Protocolo_Auxiliar("P9")), (std::vector<int>{3}));
}

// Bytes that only trade places leave the table's sums as they were: the proof still sees them.
TEST_F(IndiceHistorico, TwoRowsThatTradeTheirProtocolsInPlaceAreFoundUnderTheirNewOnes) {
  EXPECT_EQ(Codigos(dm.adsq_Consulta_Protocolo_Auxiliar("P1")), (std::vector<int>{1}));
  OutroSemRastro("ES_HIST", [](DbfTable& t) {
    DbfRecord um = t.Read(1), dois = t.Read(2);
    um.SetText("PROTOCOLO", "P2");
    dois.SetText("PROTOCOLO", "P1");
    t.Update(um);
    t.Update(dois);
  });
  dm.LocalizaConsultaProtocolo("", "P1"); // a deciding look-up proves the keys
  EXPECT_EQ(Codigos(dm.adsq_Consulta_Protocolo_Auxiliar("P1")), (std::vector<int>{2}));
  EXPECT_EQ(Codigos(dm.adsq_Consulta_Protocolo_Auxiliar("P2")), (std::vector<int>{1, 3}));
}

TEST_F(IndiceHistorico, CodesOfDeletedRowsInEitherTableAreNeverGivenAgain) {
  EnviaLote("P3", {"00020"}); // makes VNHISTID: code 4
  Outro("ES_HIST", [](DbfTable& t) { Anexa(t, 9, "P4", "00021", true); });
  Outro(TDMeSocial::kTabelaIds, [](DbfTable& t) {
    DbfRecord r = t.NewRecord();
    r.SetInteger("COD_REG", 12);
    r.SetText("NR_ID", "ID9");
    t.Append(r);
    r.setDeleted(true);
    t.Update(r);
  });
  EnviaLote("P5", {"00022", "00023"});
  EXPECT_EQ(Codigos(dm.adsq_Consulta_Protocolo_Auxiliar("P5")), (std::vector<int>{13, 14}));
  // A fresh module reads the same from the files.
  TDMeSocial outro;
  outro.Conecta(empresa.firma1, empresa.firma0);
  outro.sPerApur = "2018-07";
  outro.IncluirRegistro_Vt_Envio(1, 51, "Admissão", "S-2200", "00024");
  ASSERT_TRUE(outro.VT_Atualiza_Protocolo("201", "12/07/2018", "10:31:00", "P6", "1.4.0", "ok"));
  EXPECT_EQ(Codigos(outro.adsq_Consulta_Protocolo_Auxiliar("P6")), (std::vector<int>{15}));
}

TEST_F(IndiceHistorico, ThePendingRowsFollowTheRecording) {
  EnviaLote("P3", {"00030", "00031", "00032"});
  EXPECT_EQ(Codigos(dm.Pendentes()), (std::set<int>{2, 3, 4, 5, 6}));
  ASSERT_TRUE(dm.Grava_Consulta_Protocolo(IdDe("00031"), "P3", "201", "R31", "ok"));
  // An error without receipt answers the row as well.
  auto linha = dm.LocalizaConsultaProtocolo(IdDe("00030"), "P3");
  ASSERT_TRUE(linha);
  ASSERT_TRUE(dm.GravaResultadoConsulta(*linha, "401", "", "Erro"));
  EXPECT_EQ(Codigos(dm.Pendentes()), (std::set<int>{2, 3, 6}));
  EXPECT_FALSE(dm.RegistroPendente(51, "00031", "2018-07"));
  EXPECT_FALSE(dm.RegistroPendente(51, "00030", "2018-07"));
  ASSERT_TRUE(dm.RegistroPendente(51, "00032", "2018-07"));
  EXPECT_EQ(dm.RegistroPendente(51, "00032", "2018-07")->codReg, 6);

  // A fresh module finds the same in the files.
  TDMeSocial outro;
  outro.Conecta(empresa.firma1, empresa.firma0);
  EXPECT_EQ(Codigos(outro.Pendentes()), (std::set<int>{2, 3, 6}));
}

// A receipt is one receipt however its numbers are written; one typed without the service's form
// (a group longer than any integer, one the history holds) is refused before the history is
// looked at, a protocol by name; a row that waits for the operator is pending with or without a
// protocol. Both as another process wrote them.
TEST_F(IndiceHistorico, ReceiptsAreFoundByTheirNumbersAndARowWaitingForTheOperatorIsPending) {
  const std::string longo = "0098765432109876543210.5";
  Outro("ES_HIST", [&](DbfTable& t) {
    const auto anexa = [&](int codigo, const std::string& registro, const std::string& codRet,
                           const std::string& recibo) {
      DbfRecord r = t.NewRecord();
      r.SetInteger("COD_REG", codigo);
      r.SetText("EVENTO", "S-2200");
      r.SetInteger("TIPO_REG", 51);
      r.SetText("REGISTRO", registro);
      r.SetText("PERAPUR", "2018-07");
      r.SetText("COD_RET", codRet);
      r.SetText("NR_RECIBO", recibo);
      t.Append(r);
    };
    anexa(4, "00040", "CNF", "01.02.0000000000000000003");
    anexa(5, "00041", "201", longo);
    anexa(6, "00042", TDMeSocial::kCodigoAguardaOperador, "");
  });
  struct Caso {
    std::string recibo, defeito;
  };
  const std::string historico = "já está no histórico", forma = "forma de um recibo";
  for (const Caso& c :
       {Caso{"1.2.0000000000000000003", historico}, Caso{"01.2.0000000000000000003", historico},
        Caso{"1.2.0000000000000000030", ""},
        Caso{"98765432109876543210.0000000000000000005", forma},
        Caso{"98765432109876543211.0000000000000000005", forma}, Caso{"1.2.3", forma},
        Caso{"1.2." + std::string(22, '0') + "3", forma},
        Caso{"1.2.201807.0000000000000000003", "é um protocolo, não um recibo"}}) {
    SCOPED_TRACE(c.recibo);
    const std::string defeito = dm.DefeitoDoReciboInformado(c.recibo);
    EXPECT_EQ(c.defeito.empty(), defeito.empty()) << defeito;
    EXPECT_TRUE(Contem(defeito, c.defeito)) << defeito;
  }
  EXPECT_EQ(TIndiceHistorico::ReciboCanonico(" 01.00.000 "), "1.0.0");
  EXPECT_EQ(TIndiceHistorico::ReciboCanonico("1.2.x"), "1.2.x") << "no receipt: as written";

  EXPECT_EQ(Codigos(dm.Pendentes()), (std::set<int>{2, 3, 6}));
  const auto pendente = dm.RegistroPendente(51, "00042", "2018-07");
  ASSERT_TRUE(pendente);
  EXPECT_TRUE(pendente->aguardaOperador);
  EXPECT_TRUE(pendente->protocolo.empty());
}

// The start's check takes the rows the opening's index check read, and only while the table is
// still what that pass read.
TEST_F(IndiceHistorico, TheStartsCheckTakesTheOpeningsPassOnlyWhileTheTableIsAsItOpened) {
  const auto abre = [&](TDMeSocial& m) {
    m.Conecta(empresa.firma1, empresa.firma0);
    ASSERT_TRUE(m.AbreTabelas());
    ASSERT_EQ(m.Tabela("ES_HIST").OpeningPassRecords(), m.Tabela("ES_HIST").RecordCount())
        << "the index check read every row";
  };
  TDMeSocial inicio;
  abre(inicio);
  EXPECT_EQ(Codigos(inicio.Pendentes(true)), (std::set<int>{2, 3}));

  // Written through the module after it opened: the check reads the file again.
  TDMeSocial gravou;
  abre(gravou);
  gravou.LimpaVt_Envio();
  gravou.IncluirRegistro_Vt_Envio(1, 51, "Admissão", "S-2200", "00030");
  ASSERT_TRUE(gravou.VT_Atualiza_Protocolo("201", "12/07/2018", "10:30:00", "P3", "1.4.0", "ok"));
  EXPECT_EQ(Codigos(gravou.Pendentes(true)), (std::set<int>{2, 3, 4}));

  // Appended by another process after it opened, and answered in place: read again.
  TDMeSocial depois;
  abre(depois);
  Outro("ES_HIST", [](DbfTable& t) {
    Anexa(t, 5, "P5", "00050");
    DbfRecord r = t.Read(2);
    r.SetText("NR_RECIBO", "R2");
    t.Update(r);
  });
  EXPECT_EQ(Codigos(depois.Pendentes(true)), (std::set<int>{3, 4, 5}));
  // Taken once: every later check is a pass of its own.
  TDMeSocial umaVez;
  abre(umaVez);
  EXPECT_EQ(Codigos(umaVez.Pendentes(true)), (std::set<int>{3, 4, 5}));
  OutroSemRastro("ES_HIST", [](DbfTable& t) {
    DbfRecord r = t.Read(3);
    r.SetText("NR_RECIBO", "R3");
    t.Update(r);
  });
  EXPECT_EQ(Codigos(umaVez.Pendentes(true)), (std::set<int>{4, 5}));
}

// Records written straight after the header of a table just made: a history of 100,000 rows
// appended one by one would take minutes of synced writes.
void EscreveLinhas(const std::string& caminho, int linhas,
                   const std::function<void(DbfRecord&, int)>& preenche) {
  auto t = DbfTable::Open(caminho);
  const uint16_t cabecalho = t->headerLength();
  DbfRecord r = t->NewRecord();
  t.reset();
  std::fstream f(caminho, std::ios::in | std::ios::out | std::ios::binary);
  f.seekp(cabecalho);
  for (int i = 1; i <= linhas; ++i) {
    preenche(r, i);
    f.write(r.raw().data(), static_cast<std::streamsize>(r.raw().size()));
  }
  f.put('\x1a');
  const auto n = static_cast<uint32_t>(linhas);
  const char conta[4] = {static_cast<char>(n & 0xff), static_cast<char>((n >> 8) & 0xff),
                         static_cast<char>((n >> 16) & 0xff), static_cast<char>(n >> 24)};
  f.seekp(4);
  f.write(conta, 4);
}

// Large enough to be read by several threads at once: what each part finds, and a change in
// place in the last part, reach the decisions as from one reading.
TEST(IndiceHistoricoGrande, AfterARunOnAHundredThousandRowsTheTablesAndIndexReadElsewhere) {
  constexpr int kLinhas = 100000;
  // Rows left waiting by an earlier run, one in each tenth of the file.
  const auto esperando = [](int i) { return i % 9001 == 0; };
  std::set<int> antigos;
  for (int i = 1; i <= kLinhas; ++i)
    if (esperando(i))
      antigos.insert(i);
  Empresa empresa;
  DbfTable::SetIndexOpener({});
  const std::string hist = empresa.Caminho("ES_HIST.dbf");
  EscreveLinhas(hist, kLinhas, [&](DbfRecord& r, int i) {
    r.SetInteger("COD_REG", i);
    r.SetText("EVENTO", "S-1200");
    r.SetInteger("TIPO_REG", 52);
    r.SetText("REGISTRO", std::to_string(10000 + i % 5000).substr(1));
    r.SetInteger("OPCAO", 1);
    r.SetText("PROTOCOLO", "1.2.201806." + std::to_string((i - 1) / 50 + 1));
    r.SetText("PERAPUR", "2018-06");
    r.SetText("NR_RECIBO", esperando(i) ? "" : "1.1." + std::to_string(i));
    r.SetText("COD_RET", esperando(i) ? "" : "201");
  });
  platform::DbfTable::SetIndexOpener(platform::CdxIndexOpener());
  dynamic_cast<platform::CdxTableIndex&>(*DbfTable::Open(hist)->indexMaintainer())
      .index()
      .rebuild();

  TDMeSocial dm;
  dm.Conecta(empresa.firma1, empresa.firma0);
  ASSERT_TRUE(dm.AbreTabelas());
  dm.sPerApur = "2018-07";
  EXPECT_EQ(Codigos(dm.Pendentes(true)), antigos);
  EXPECT_EQ(Codigos(dm.Pendentes()), antigos);
  for (const char* registro : {"0001", "0002", "0003"}) {
    dm.IncluirRegistro_Vt_Envio(1, 52, "Remuneração", "S-1200", registro);
    dm.vt_esENVIO().back().NR_ID = IdDe(registro);
  }
  ASSERT_TRUE(dm.VT_Atualiza_Protocolo("201", "12/07/2018", "10:30:00", "1.2.201807.1", "1.4.0",
                                       "Lote Recebido com Sucesso."));
  std::set<int> todos = antigos;
  todos.insert({kLinhas + 1, kLinhas + 2, kLinhas + 3});
  EXPECT_EQ(Codigos(dm.Pendentes()), todos);

  // Another program gives a row near the end, in place and leaving no trace, the receipt the
  // service is about to give the second record.
  {
    struct stat antes {};
    ASSERT_EQ(::stat(hist.c_str(), &antes), 0);
    auto outro = DbfTable::Open(hist);
    DbfRecord r = outro->Read(kLinhas - 10);
    r.SetText("NR_RECIBO", "2.1.0002");
    outro->Update(r);
    const timespec tempos[2] = {antes.st_atim, antes.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, hist.c_str(), tempos, 0), 0);
  }
  for (const char* registro : {"0001", "0002", "0003"}) {
    auto linha = dm.LocalizaConsultaProtocolo(IdDe(registro), "1.2.201807.1");
    ASSERT_TRUE(linha);
    EXPECT_EQ(linha->GetText("REGISTRO"), registro);
    EXPECT_EQ(dm.ReciboDeOutraLinha(*linha, std::string("2.1.") + registro),
              std::string(registro) == "0002");
    ASSERT_TRUE(dm.GravaResultadoConsulta(*linha, "201", std::string("3.1.") + registro, "ok"));
  }
  EXPECT_EQ(Codigos(dm.Pendentes()), antigos);
  dm.Desconecta();

  const auto linhas = dbftest::PythonDump(hist);
  ASSERT_EQ(linhas.size(), static_cast<std::size_t>(kLinhas + 3));
  EXPECT_NE(linhas.back().find("3.1.0003"), std::string::npos) << linhas.back();
  EXPECT_NE(linhas.back().find("100003"), std::string::npos) << linhas.back();
  const auto ids =
      dbftest::PythonDump(empresa.Caminho(std::string(TDMeSocial::kTabelaIds) + ".dbf"));
  ASSERT_EQ(ids.size(), 3u);
  EXPECT_NE(ids.back().find("100003"), std::string::npos) << ids.back();
  empresateste::EsperaTagsDoHistorico(empresa.firma1);
}

} // namespace
