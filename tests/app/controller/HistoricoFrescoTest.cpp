// What waits is read from the history's bytes at every decision: a row another program put back
// to pending in place, leaving the file's size and time as they were, holds "Envia Lote" of a
// window already open; and index files left behind the table, with a stamp that says they are
// current, never keep the batch query from the protocol that waits.

#include "app/controller/LoteFixture.h"

#include "app/data/uDMeSocial.h"
#include "platform/CdxStamp.h"
#include "platform/CdxTableIndex.h"
#include "platform/DbfQuery.h"
#include "platform/DbfTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include <fcntl.h>
#include <sys/stat.h>

namespace fs = std::filesystem;
using platform::DbfRecord;
using platform::DbfTable;

namespace {

std::size_t Envios(const testenv::ServicoeSocialDeTeste& s) {
  const auto r = s.Respostas();
  return static_cast<std::size_t>(std::count_if(r.begin(), r.end(), [](const auto& p) {
    return p.filename().string().ends_with("-retornoEnvio.xml");
  }));
}

std::size_t Consultas(const testenv::ServicoeSocialDeTeste& s) {
  const auto r = s.Respostas();
  return static_cast<std::size_t>(std::count_if(r.begin(), r.end(), [](const auto& p) {
    return p.filename().string().ends_with("-retornoProcessamento.xml");
  }));
}

class HistoricoFresco : public testing::Test, public LoteFixture {
protected:
  // The functions' group: a function is sent while the history has no receipt for it.
  void EnviaFuncoes() {
    ASSERT_TRUE(TemBuilder("cbS1030"));
    c->CaixaDoLote("c_Lote_1030").Checked = true;
    c->Bnt_Lote_TabelasClick();
  }

  std::string Tudo() const {
    std::string s;
    for (const auto& m : porta.Mensagens)
      s += m + "\n";
    for (const auto& l : porta.LinhasAguarde)
      s += l + "\n";
    return s;
  }

  // The history's file with no index upkeep, as another program writes it.
  std::unique_ptr<DbfTable> HistoricoSemIndice() {
    DbfTable::SetIndexOpener({});
    auto t = DbfTable::Open(firma1 + "/ES_HIST.dbf");
    DbfTable::SetIndexOpener(platform::CdxIndexOpener());
    return t;
  }
};

TEST_F(HistoricoFresco, ARowPutBackToPendingInPlaceHoldsTheOpenWindowsEnviaLote) {
  EnviaFuncoes();
  ASSERT_TRUE(c->DM.Pendentes().empty()) << Tudo();
  const std::size_t enviados = Envios(servico);
  ASSERT_GT(enviados, 0u);

  // Another program puts the first function's answered row back to pending, in place, and the
  // file keeps its size and time.
  const std::string arquivo = firma1 + "/ES_HIST.dbf";
  struct stat antes {};
  ASSERT_EQ(::stat(arquivo.c_str(), &antes), 0);
  std::string protocolo, registro;
  {
    auto t = HistoricoSemIndice();
    for (uint32_t n = 1; n <= t->RecordCount() && registro.empty(); ++n) {
      DbfRecord r = t->Read(n);
      if (platform::Trim(r.GetText("EVENTO")) != "S-1030")
        continue;
      protocolo = platform::Trim(r.GetText("PROTOCOLO"));
      registro = platform::Trim(r.GetText("REGISTRO"));
      r.SetText("NR_RECIBO", "");
      r.SetText("COD_RET", "");
      r.SetText("DESCRICAO", "");
      t->Update(r);
    }
  }
  ASSERT_FALSE(registro.empty());
  const timespec tempos[2] = {antes.st_atim, antes.st_mtim};
  ASSERT_EQ(::utimensat(AT_FDCWD, arquivo.c_str(), tempos, 0), 0);

  // The service has no answer yet: the run queries, and holds.
  servico.Pendentes(1000);
  porta.Mensagens.clear();
  porta.LinhasAguarde.clear();
  EnviaFuncoes();
  EXPECT_EQ(Envios(servico), enviados) << "nothing posted, that function least of all";
  const std::string tudo = Tudo();
  EXPECT_NE(tudo.find(protocolo), std::string::npos) << tudo;
  EXPECT_NE(tudo.find(registro), std::string::npos) << tudo;
  EXPECT_NE(tudo.find("ainda sem resposta"), std::string::npos) << tudo;
}

TEST_F(HistoricoFresco, StaleIndexFilesStampedCurrentDoNotKeepTheBatchQueryFromWhatWaits) {
  // The index files as they were before the send, kept aside.
  std::vector<std::string> indices;
  for (const platform::CdxTableFiles& t : platform::ProductIndexFiles())
    if (t.table == "ES_HIST")
      indices = t.files;
  ASSERT_FALSE(indices.empty());
  c->DM.Desconecta();
  const fs::path guardados = dados.path() / "indices";
  fs::create_directories(guardados);
  for (const std::string& i : indices)
    if (fs::exists(fs::path(firma1) / i))
      fs::copy_file(fs::path(firma1) / i, guardados / i);
  c->DM.Conecta(firma1, TDMeSocial::DiretorioFIRMA0(firma1));
  ASSERT_TRUE(c->DM.AbreTabelas());

  // Sent and not answered: the rows wait.
  servico.Pendentes(1000);
  EnviaFuncoes();
  const auto pendentes = c->DM.Pendentes();
  ASSERT_FALSE(pendentes.empty()) << Tudo();
  const std::string protocolo = pendentes.front().protocolo;

  // The old index files put back, each with a stamp that says it holds today's rows.
  c->DM.Desconecta();
  {
    auto t = HistoricoSemIndice();
    platform::CdxRowPrints impressoes;
    for (uint32_t n = 1; n <= t->RecordCount(); ++n)
      impressoes.append(n, t->Read(n).raw());
    for (const std::string& i : indices) {
      if (!fs::exists(guardados / i))
        continue;
      fs::copy_file(guardados / i, fs::path(firma1) / i, fs::copy_options::overwrite_existing);
      const auto print = platform::CdxFilePrint(fs::path(firma1) / i);
      ASSERT_TRUE(print);
      platform::CdxStamp s{print->first, print->second, impressoes.rows(), impressoes.blocks()};
      ASSERT_TRUE(platform::WriteCdxStamp(fs::path(firma1) / i, s));
    }
  }
  c->DM.Conecta(firma1, TDMeSocial::DiretorioFIRMA0(firma1));
  ASSERT_TRUE(c->DM.AbreTabelas());
  // The index is taken as current and leaves the waiting rows out.
  const auto porCodigo =
      platform::DbfRowSet::InKeyOrder(c->DM.Tabela("ES_HIST"), "ESCODHIS", {"COD_REG"});
  for (const DbfRecord& r : porCodigo.rows())
    ASSERT_NE(platform::Trim(r.GetText("PROTOCOLO")), protocolo)
        << "the index files were not left behind";

  // The service answers now: the batch query asks for the protocol, and the wait ends.
  servico.Pendentes(0);
  const std::size_t consultas = Consultas(servico);
  c->btn_Consulta_Protocolo_loteClick();
  EXPECT_GT(Consultas(servico), consultas) << Tudo();
  EXPECT_TRUE(c->DM.Pendentes().empty()) << Tudo();
}

} // namespace
