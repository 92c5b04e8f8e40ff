// Closing the month is one deliberate act: a ticked S-1299 goes to the service once in a run of
// "Envia Lote" over every group, its box is unticked, and a later run sends no second closing.
// Only validating keeps the tick.

#include "app/controller/LoteFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

namespace {

const char* const kGrupos[] = {"c_Lote_1000", "c_Lote_1005", "c_Lote_1020", "c_Lote_1030",
                               "c_Lote_1050", "c_Lote_1010", "c_Lote_2200", "c_Lote_2300",
                               "c_Lote_2230", "c_Lote_1200", "c_Lote_1210"};

class Periodo : public testing::Test, public LoteFixture {
protected:
  void MarcaTodos() {
    for (const char* g : kGrupos)
      c->CaixaDoLote(g).Checked = true;
  }

  // The identifiers of the closings in every batch the program posted.
  std::vector<std::string> FechamentosEnviados() {
    std::vector<std::string> ids;
    const std::regex fechamento("<evtFechaEvPer Id=\"(ID[0-9]{34})\"");
    for (const auto& f : std::filesystem::directory_iterator(Trocas() / "mensagens")) {
      if (!f.path().filename().string().ends_with("-eseEnvioLote.xml"))
        continue;
      const std::string xml = testenv::readFile(f.path());
      for (std::sregex_iterator it(xml.begin(), xml.end(), fechamento), fim; it != fim; ++it)
        ids.push_back((*it)[1]);
    }
    return ids;
  }
};

TEST_F(Periodo, AClosingTickedForEveryGroupOfEnviaLoteGoesOnceAndIsUnticked) {
  MarcaTodos();
  c->Tela().cbS1299.Checked = true;
  c->Bnt_Lote_TabelasClick();
  ASSERT_TRUE(porta.Mensagens.empty()) << porta.Mensagens.front();
  EXPECT_FALSE(c->Tela().cbS1299.Checked) << "each closing needs a tick of its own";

  std::vector<std::string> ids = FechamentosEnviados();
  ASSERT_EQ(ids.size(), 1u);
  const testenv::ServicoeSocialDeTeste::Recebidos recebidos = servico.EventosRecebidos();
  ASSERT_TRUE(recebidos.vezesPorId.count(ids[0]));
  EXPECT_EQ(recebidos.vezesPorId.at(ids[0]), 1);

  // The box as the run left it: a later run sends everything still to send, but no closing.
  MarcaTodos();
  c->Bnt_Lote_TabelasClick();
  EXPECT_EQ(FechamentosEnviados().size(), 1u);
}

// Only validating sends nothing: the tick stays for the send that follows, which takes it.
TEST_F(Periodo, OnlyValidatingKeepsTheTickForTheSend) {
  c->Tela().cbS1299.Checked = true;
  c->Tela().check_Somente_Validar.Checked = true;
  c->btnGerarClick();
  EXPECT_TRUE(c->Tela().cbS1299.Checked);
  EXPECT_TRUE(FechamentosEnviados().empty());

  c->Tela().check_Somente_Validar.Checked = false;
  c->btnGerarClick();
  ASSERT_TRUE(porta.Mensagens.empty()) << porta.Mensagens.front();
  EXPECT_FALSE(c->Tela().cbS1299.Checked);
  EXPECT_EQ(FechamentosEnviados().size(), 1u);
}

} // namespace
