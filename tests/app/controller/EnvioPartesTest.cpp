// A payroll month larger than one batch, sent by "Envia Lote": each send holds only its own
// batch while it is signed and sent, and leaves nothing behind for the next; every worker is
// still sent once, receipted and recorded with his event's identifier.

#include "DemoFolha.h"
#include "app/controller/LoteFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <set>

namespace {

// Three sends: 49, 49 and 12 workers.
constexpr std::size_t kTrabalhadores = 110;

class EnvioPartes : public testing::Test, public LoteFixture {
protected:
  void SetUp() override {
    // The generated month replaces the demo's workers and payroll under the open company.
    c->DM.Desconecta();
    demo::WriteGeneratedMonth(raiz.path().string(), kTrabalhadores, 3);
    c->DM.Conecta(firma1, TDMeSocial::DiretorioFIRMA0(firma1));
    ASSERT_TRUE(c->DM.AbreTabelas());
  }

  // What the controller holds of the events when a batch goes out and when the next send
  // starts.
  struct TEnvio {
    std::size_t eventos, ligados, linhas;
  };
  std::vector<TEnvio> Enviados;
  std::vector<TEnvio> AoComecar;

  void Observa() {
    const auto estado = [this] {
      return TEnvio{c->ZEVeeSocial1.Eventos().Count(), c->Despachante.EventosDoEnvio().size(),
                    c->DM.vt_esENVIO().size()};
    };
    const auto anterior = c->ZEVeeSocial1.OnTransmissaoEventos;
    c->ZEVeeSocial1.OnTransmissaoEventos = [this, anterior, estado](const std::string& xml,
                                                                    TeSocialEventos tipo) {
      if (tipo == TeSocialEventos::eseEnvioLote)
        Enviados.push_back(estado());
      anterior(xml, tipo);
    };
    // Each send begins with its one-second pause, then lets the windows repaint.
    porta.AoBombear = [this, estado, pausas = std::size_t{0}]() mutable {
      if (relogio.Pausas.size() != pausas && relogio.Pausas.back() == 1000)
        AoComecar.push_back(estado());
      pausas = relogio.Pausas.size();
    };
  }
};

TEST_F(EnvioPartes, EachBatchOfTheMonthIsDroppedOnceSentAndNothingAccumulates) {
  Observa();
  c->Tela().c_Lote_1200.Checked = true;
  c->Bnt_Lote_TabelasClick();
  ASSERT_TRUE(porta.Mensagens.empty()) << porta.Mensagens.front();
  EXPECT_TRUE(c->memo_Validacoes().empty()) << c->sMsgErro();

  // While a batch is sent it is the only one held; the send before it is gone when a send
  // starts.
  ASSERT_EQ(Enviados.size(), 3u);
  const std::size_t esperados[] = {49, 49, 12};
  for (std::size_t i = 0; i < Enviados.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(Enviados[i].eventos, esperados[i]);
    EXPECT_EQ(Enviados[i].linhas, esperados[i]);
  }
  ASSERT_EQ(AoComecar.size(), 3u);
  for (const TEnvio& e : AoComecar) {
    EXPECT_EQ(e.eventos, 0u);
    EXPECT_EQ(e.ligados, 0u);
  }
  EXPECT_EQ(c->ZEVeeSocial1.Eventos().Count(), 0u);
  EXPECT_EQ(c->ZEVeeSocial1.Eventos().Gerados().Count(), 0u);
  EXPECT_TRUE(c->Despachante.EventosDoEnvio().empty());
  EXPECT_EQ(c->DM.vt_esENVIO().size(), 12u) << "the last send's staging rows stay for the grid";

  // Every worker once, receipted, with his event's identifier beside his history row.
  const auto hist = Historico();
  ASSERT_EQ(hist.size(), kTrabalhadores);
  std::set<std::string> trabalhadores, protocolos;
  for (const auto& h : hist) {
    EXPECT_EQ(h.at("EVENTO"), "S-1200");
    EXPECT_EQ(h.at("COD_RET"), "201") << h.at("REGISTRO");
    EXPECT_FALSE(h.at("NR_RECIBO").empty()) << h.at("REGISTRO");
    trabalhadores.insert(h.at("REGISTRO"));
    protocolos.insert(h.at("PROTOCOLO"));
  }
  EXPECT_EQ(trabalhadores.size(), kTrabalhadores);
  EXPECT_EQ(protocolos.size(), 3u);
  const auto ids = LeTabela(TDMeSocial::kTabelaIds, {"COD_REG", "NR_ID"});
  ASSERT_EQ(ids.size(), kTrabalhadores);
  std::set<std::string> unicos;
  for (const auto& id : ids) {
    EXPECT_TRUE(std::regex_match(id.at("NR_ID"), std::regex(R"(ID1\d{33})"))) << id.at("NR_ID");
    unicos.insert(id.at("NR_ID"));
  }
  EXPECT_EQ(unicos.size(), kTrabalhadores);
  EXPECT_EQ(porta.LinhasAguarde.back(), "Geração Finalizada.");
}

} // namespace
