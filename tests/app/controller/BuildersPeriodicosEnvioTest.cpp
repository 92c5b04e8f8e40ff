// Closing the month from the periodic page sends the periodic events' batch, whatever group the
// window showed before.

#include "app/controller/EnvioFixture.h"

#include <gtest/gtest.h>

namespace {

class BuildersPeriodicosEnvio : public testing::Test, public EnvioFixture {};

TEST_F(BuildersPeriodicosEnvio, ClosingTheMonthGoesInThePeriodicBatch) {
  c->Tela().rdgGrupo.ItemIndex = 0;
  c->Tela().cbS1299.Checked = true;
  c->btnGerarClick();
  ASSERT_TRUE(porta.Mensagens.empty()) << porta.Mensagens.front();
  EXPECT_EQ(c->Tela().rdgGrupo.ItemIndex, 2);
  EXPECT_NE(testenv::readFile(Trocas() / "mensagens" / "0001-eseEnvioLote.xml")
                .find("<envioLoteEventos grupo=\"3\">"),
            std::string::npos);
}

} // namespace
