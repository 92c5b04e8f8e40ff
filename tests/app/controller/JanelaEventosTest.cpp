// What the operator sets on the window reaches the events that go out: the program is started
// as its main starts it (settings file, creation, first showing and activation) on the demo
// company, sends to the local eSocial test service, and the batch that went out is read for
// the effect of each control and company field the builders read.

#include "support/ConfiguracaoTeste.h"
#include "support/ControladorTeste.h"

#include "DemoCompany.h"
#include "app/data/uConfiguracaoEmpresa.h"
#include "esocial/core/pcesRelogio.h"
#include "platform/DbfTable.h"
#include "platform/FormatSettings.h"
#include "support/OperadorTeste.h"
#include "support/TestCertificates.h"
#include "support/TestEnv.h"
#include "support/eSocialTestService.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <regex>

namespace fs = std::filesystem;

namespace {

class ProgramaDemo {
public:
  ProgramaDemo() {
    fs::create_directories(dir / "dados");
    pastas = {(dir / "bin").string() + "/", testenv::schemasDir(),
              (dir / "dados" / "Varnelo.ini").string(), (dir / "dados").string() + "/"};
    // The data module first: the demo's tables are then written with their indexes.
    c = std::make_unique<TControladorTeste>(porta, relogio, pastas);
    firma1 = demo::WriteDemoCompany((dir / "demo").string());
    TConfiguracaoEmpresa conf = ConfiguracaoDeTeste(certs, servico);
    conf.SSLType = 5;
    conf.Salva(pastas.ArquivoIni, firma1);
  }

  // A start of the program with a shortcut code and a record key.
  void Inicia(const std::string& atalho = "0", const std::string& chave = "") {
    c.reset(); // the previous run releases the company
    c = std::make_unique<TControladorTeste>(porta, relogio, pastas);
    porta.Mensagens.clear();
    c->FormCreate({firma1, "ana", atalho, {chave}});
    ASSERT_TRUE(c->FormShow());
    c->FormActivate();
    ASSERT_TRUE(porta.Mensagens.empty()) << porta.Mensagens.front();
    c->ZEVeeSocial1.OnTransmissaoEventos = [this](const std::string& xml, TeSocialEventos tipo) {
      if (tipo == TeSocialEventos::eseEnvioLote)
        Lotes.push_back(xml);
      c->TransmissaoEventos(xml, tipo);
    };
  }

  // "Gerar Arquivos e Enviar": the batches that went out.
  std::vector<std::string> Envia() {
    Lotes.clear();
    c->btnGerarClick();
    return Lotes;
  }

  // "Envia Lote" with only these groups ticked.
  std::vector<std::string> EnviaLote(std::initializer_list<const char*> grupos) {
    Lotes.clear();
    for (const char* g : grupos)
      c->CaixaDoLote(g).Checked = true;
    c->Bnt_Lote_TabelasClick();
    return Lotes;
  }

  void AlteraDados(const std::string& campo, const std::string& valor) {
    auto dados = platform::DbfTable::Open(firma1 + "/DADOS");
    platform::DbfRecord r = dados->Read(1);
    const bool data = r.Get(campo).kind() == platform::DbfValue::Kind::Date;
    r.Set(campo, data ? platform::DbfValue::Date(platform::StrToDate(valor))
                      : platform::DbfValue::Text(valor));
    dados->Update(r);
  }

  // The history rows of a record kind, as the table holds them.
  std::vector<platform::DbfRecord> Historico(int tipoReg) {
    std::vector<platform::DbfRecord> r;
    for (const auto& h : platform::DbfTable::Open(firma1 + "/ES_HIST")->ReadAll())
      if (h.GetInteger("TIPO_REG") == tipoReg)
        r.push_back(h);
    return r;
  }

  const testenv::TestCertificates& certs = testenv::Certs();
  testenv::TempDir dir;
  testenv::ServicoeSocialDeTeste servico;
  TPortaTeste porta;
  TRelogioTeste relogio{platform::EncodeDateTime(2018, 8, 10, 9, 30, 0, 0)};
  TPastas pastas;
  std::string firma1;
  std::unique_ptr<TControladorTeste> c;
  std::vector<std::string> Lotes;
};

// The event of a batch whose text holds `marca`, or "".
std::string Evento(const std::vector<std::string>& lotes, const std::string& raiz,
                   const std::string& marca = "") {
  for (const std::string& lote : lotes) {
    for (std::size_t i = lote.find("<" + raiz); i != std::string::npos;
         i = lote.find("<" + raiz, i + 1)) {
      const std::size_t fim = lote.find("</" + raiz + ">", i);
      const std::string evento = lote.substr(i, fim - i);
      if (evento.find(marca) != std::string::npos)
        return evento;
    }
  }
  return "";
}

std::string Tag(const std::string& xml, const std::string& tag) {
  const std::regex re("<" + tag + ">([^<]*)</" + tag + ">");
  std::smatch m;
  return std::regex_search(xml, m, re) ? m[1].str() : "";
}

// One control or company field, and what it does to the event that goes out.
struct CasoControle {
  const char* nome;
  const char* atalho;
  const char* chave;
  std::vector<std::pair<const char*, const char*>> dados; // company fields set before the start
  std::function<void(ProgramaDemo&)> ajusta;              // the window, once started
  // How the run sends: the main button, or the batch page with these groups.
  std::vector<const char*> grupos;
  const char* raiz;  // the event's root
  const char* marca; // a text that picks the event out of its batch
  std::vector<std::pair<const char*, const char*>> tags; // tag, value ("" absent)
  std::vector<const char*> ausentes;                     // groups that must not be there
};

// clang-format off
const CasoControle kCasos[] = {
    // The start of the non-periodic events (DT_INIES 10/01/2018): the director, started in
    // 2010, was already registered; the trainee started after.
    {"DataInicioTSV", "0", "", {}, nullptr, {"c_Lote_2300"}, "evtTSVInicio",
     "<dtInicio>2010-01-01", {{"cadIni", "S"}}, {}},
    {"DataInicioTSVPosterior", "0", "", {}, nullptr, {"c_Lote_2300"}, "evtTSVInicio",
     "<dtInicio>2018-03-01", {{"cadIni", "N"}}, {}},
    {"DataInicioMovida", "0", "", {{"DT_INIES", "01/01/2009"}}, nullptr, {"c_Lote_2300"},
     "evtTSVInicio", "<dtInicio>2010-01-01", {{"cadIni", "N"}}, {}},
    // A leave begun before the start goes without its start group; one after, with it.
    {"AfastamentoAnterior", "0", "", {}, nullptr, {"c_Lote_2230"}, "evtAfastTemp",
     "<dtTermAfast>2018-02-02", {}, {"<iniAfastamento>"}},
    {"AfastamentoPosterior", "0", "", {}, nullptr, {"c_Lote_2230"}, "evtAfastTemp",
     "<dtTermAfast>2018-06-25", {{"dtIniAfast", "2018-06-11"}}, {}},
    // The start of the periodic events (01/04/2018): an earlier dismissal carries no amounts.
    {"DesligamentoAnterior", "24", "4", {}, nullptr, {}, "evtDeslig", "",
     {{"dtDeslig", "2018-02-15"}}, {"<verbasResc>"}},
    {"DesligamentoPosterior", "24", "13", {}, nullptr, {}, "evtDeslig", "<verbasResc>",
     {{"dtDeslig", "2018-07-20"}}, {"<consigFGTS>"}},
    // The closing boxes and the payroll month.
    {"Fechamento", "0", "", {},
     [](ProgramaDemo& p) {
       TControladorTeste& c = *p.c;
       c.Tela().edt_MES_FOLHA.Text = "2018-08";
       c.Tela().cbS1299.Checked = true;
       c.cbS1299Click();
       c.Tela().cb_Renum.Checked = false;
       c.Tela().cb_Pgto.Checked = false;
       c.Tela().cb_AqProd.Checked = true;
       c.Tela().cb_ComProd.Checked = true;
       c.Tela().cb_ContratAvNP.Checked = true;
       c.Tela().cb_Deso_Simples.Checked = true;
     },
     {}, "evtFechaEvPer", "",
     {{"perApur", "2018-08"}, {"evtRemun", "N"}, {"evtPgtos", "N"}, {"evtAqProd", "S"},
      {"evtComProd", "S"}, {"evtContratAvNP", "S"}, {"evtInfoComplPer", "S"}},
     {"<compSemMovto>"}},
    // A month without movement names the last one that had some.
    {"FechamentoSemMovimento", "0", "", {},
     [](ProgramaDemo& p) {
       TControladorTeste& c = *p.c;
       c.Tela().cbS1299.Checked = true;
       c.cbS1299Click();
       c.Tela().cb_Renum.Checked = false;
       c.Tela().cb_Pgto.Checked = false;
       c.Tela().cb_Sem_Movim.Checked = true;
       c.Tela().edt_Mes_sem_Movimento.Text = "2018-06";
     },
     {}, "evtFechaEvPer", "",
     {{"evtRemun", "N"}, {"evtPgtos", "N"}, {"evtAqProd", "N"}, {"evtInfoComplPer", "N"},
      {"compSemMovto", "2018-06"}},
     {}},
    {"FechamentoPadrao", "0", "", {},
     [](ProgramaDemo& p) {
       p.c->Tela().cbS1299.Checked = true;
       p.c->cbS1299Click();
       p.c->Tela().edt_Mes_sem_Movimento.Text = "2018-06"; // its box is clear: not sent
     },
     {}, "evtFechaEvPer", "",
     {{"perApur", "2018-07"}, {"evtRemun", "S"}, {"evtPgtos", "S"}, {"evtAqProd", "N"}},
     {"<compSemMovto>"}},
    // Operation and company page of a table event.
    {"OperacaoEEmpresa", "0", "", {},
     [](ProgramaDemo& p) {
       TControladorTeste& c = *p.c;
       c.Tela().cbS1000.Checked = true;
       c.cbS1000Click();
       c.Tela().rdgOperacao.ItemIndex = 1;
       c.Tela().edt_EMPRESANOME.Text = "Metalurgica Ipe Roxo Ltda";
       c.Tela().edt_CONTATO_NOME.Text = "Clara Nunes Teixeira";
       c.Tela().edt_CONTATO_EMAIL.Text = "clara@ipe.example";
       c.Tela().edt_CONTATO_TELEFONE.Text = "3534219000";
     },
     {}, "evtInfoEmpregador", "<alteracao>",
     {{"nmRazao", "Metalurgica Ipe Roxo Ltda"}, {"nmCtt", "Clara Nunes Teixeira"},
      {"email", "clara@ipe.example"}, {"foneFixo", "3534219000"}},
     {"<inclusao>"}},
    // Rectification and its receipt.
    {"Retificacao", "24", "13", {},
     [](ProgramaDemo& p) {
       p.c->Tela().edRecibo.Text = "1.2.0000000000000000099";
       p.c->Tela().chb_Retificacao.Checked = true;
       p.c->chb_RetificacaoClick();
     },
     {}, "evtDeslig", "", {{"indRetif", "2"}, {"nrRecibo", "1.2.0000000000000000099"}}, {}},
    // The exclusion panel, with "Exclusão" chosen.
    {"PainelExclusao", "24", "13", {},
     [](ProgramaDemo& p) {
       TControladorTeste& c = *p.c;
       c.Tela().rdgOperacao.ItemIndex = 2;
       c.Tela().cbEvento.ItemIndex = -1;
       for (std::size_t i = 0; i < c.Tela().cbEvento.Items.size(); ++i)
         if (c.Tela().cbEvento.Items[i] == "S2299")
           c.Tela().cbEvento.ItemIndex = static_cast<int>(i);
       c.Tela().edRetificador.Text = "1.2.0000000000000000077";
       c.Tela().edCPF.Text = "52998224725";
       c.Tela().edNIS.Text = "12056789017";
     },
     {}, "evtExclusao", "",
     {{"tpEvento", "S-2299"}, {"nrRecEvt", "1.2.0000000000000000077"},
      {"cpfTrab", "52998224725"}, {"nisTrab", "12056789017"}},
     {"<ideFolhaPagto>"}},
};
// clang-format on

class JanelaEventos : public testing::TestWithParam<CasoControle>, public ProgramaDemo {};

TEST_P(JanelaEventos, WhatTheWindowHoldsIsInTheEventThatWentOut) {
  const CasoControle& caso = GetParam();
  for (const auto& [campo, valor] : caso.dados)
    AlteraDados(campo, valor);
  Inicia(caso.atalho, caso.chave);
  if (caso.ajusta)
    caso.ajusta(*this);
  const std::vector<std::string> lotes =
      caso.grupos.empty() ? Envia() : EnviaLote({caso.grupos.front()});
  ASSERT_FALSE(lotes.empty()) << testing::PrintToString(c->memo_Validacoes())
                              << testing::PrintToString(porta.Mensagens);
  const std::string evento = Evento(lotes, caso.raiz, caso.marca);
  ASSERT_FALSE(evento.empty()) << lotes.back();
  for (const auto& [tag, valor] : caso.tags)
    EXPECT_EQ(Tag(evento, tag), valor) << tag << "\n" << evento;
  for (const char* grupo : caso.ausentes)
    EXPECT_EQ(evento.find(grupo), std::string::npos) << grupo << "\n" << evento;
  // Everything that went out was receipted.
  for (const auto& h : platform::DbfTable::Open(firma1 + "/ES_HIST")->ReadAll()) {
    EXPECT_EQ(platform::Trim(h.GetText("COD_RET")), "201") << h.GetText("EVENTO");
  }
}

INSTANTIATE_TEST_SUITE_P(Controles, JanelaEventos, testing::ValuesIn(kCasos),
                         [](const auto& i) { return std::string(i.param.nome); });

// An event sent and receipted, then excluded from a later start: the S-3000 names the event
// type and the receipt, goes out and is receipted, and its history row is an exclusion.
struct CasoExclusao {
  const char* atalho;
  const char* chave;
  int tipoReg;
  const char* tipo; // as the S-3000 names it
  bool porCaixa;    // "S-3000 - Exclusão de Eventos" ticked instead of the operation
};

class ExclusaoEnviada : public testing::TestWithParam<CasoExclusao>, public ProgramaDemo {};

TEST_P(ExclusaoEnviada, GoesOutAndIsReceipted) {
  const CasoExclusao& caso = GetParam();
  Inicia(caso.atalho, caso.chave);
  ASSERT_TRUE(c->bEvento_Individual);
  ASSERT_FALSE(Envia().empty()) << testing::PrintToString(c->memo_Validacoes());
  const auto enviados = Historico(caso.tipoReg);
  ASSERT_EQ(enviados.size(), 1u);
  const std::string recibo = platform::Trim(enviados[0].GetText("NR_RECIBO"));
  ASSERT_FALSE(recibo.empty());

  Inicia(caso.atalho, caso.chave);
  EXPECT_EQ(c->Tela().edRetificador.Text, recibo);
  if (caso.porCaixa)
    c->Tela().cbS3000.Checked = true;
  else
    c->Tela().rdgOperacao.ItemIndex = 2;
  const std::vector<std::string> lotes = Envia();
  ASSERT_FALSE(lotes.empty()) << testing::PrintToString(c->memo_Validacoes())
                              << testing::PrintToString(porta.Mensagens);
  const std::string s3000 = Evento(lotes, "evtExclusao");
  ASSERT_FALSE(s3000.empty()) << lotes.back();
  EXPECT_EQ(Tag(s3000, "tpEvento"), caso.tipo);
  EXPECT_EQ(Tag(s3000, "nrRecEvt"), recibo);
  const bool periodo = std::string(caso.tipo) < "S-2000";
  EXPECT_EQ(Tag(s3000, "perApur").empty(), !periodo) << s3000;
  EXPECT_EQ(Tag(s3000, "cpfTrab").empty(), periodo) << s3000;
  const auto depois = Historico(caso.tipoReg);
  ASSERT_EQ(depois.size(), 2u);
  EXPECT_EQ(depois[1].GetInteger("OPCAO"), 3);
  EXPECT_EQ(platform::Trim(depois[1].GetText("COD_RET")), "201");
  EXPECT_FALSE(platform::Trim(depois[1].GetText("NR_RECIBO")).empty());
}

INSTANTIATE_TEST_SUITE_P(Eventos, ExclusaoEnviada,
                         testing::Values(CasoExclusao{"41", "1", 77, "S-1260", false},
                                         CasoExclusao{"37", "1", 73, "S-1270", false},
                                         CasoExclusao{"38", "1", 74, "S-1280", false},
                                         CasoExclusao{"31", "1", 67, "S-2260", false},
                                         CasoExclusao{"24", "13", 63, "S-2299", false},
                                         CasoExclusao{"31", "2", 67, "S-2260", true}),
                         [](const auto& i) {
                           return std::string(i.param.tipo).substr(2) +
                                  (i.param.porCaixa ? "PelaCaixa" : "");
                         });

// The builders and the component stamp with the program's clock, not the machine's.
TEST(RelogioDoPrograma, StampsIdentifiersAndChangeDates) {
  ProgramaDemo p;
  p.Inicia("21", "00008");
  ASSERT_TRUE(p.c->bEvento_Individual);
  const std::vector<std::string> lotes = p.Envia();
  ASSERT_FALSE(lotes.empty()) << testing::PrintToString(p.c->memo_Validacoes());
  const std::string evento = Evento(lotes, "evtAltContratual");
  EXPECT_EQ(Tag(evento, "dtAlteracao"), "2018-08-10");
  std::smatch id;
  ASSERT_TRUE(std::regex_search(evento, id, std::regex("Id=\"ID\\d{15}(\\d{14})")));
  EXPECT_EQ(id[1].str().substr(0, 8), "20180810");
  // Once the program has gone, the machine's clock is back.
  p.c.reset();
  EXPECT_GT(AgoraeSocial(), platform::EncodeDate(2020, 1, 1));
}

} // namespace
