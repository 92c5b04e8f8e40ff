// A send stopped between the post of its batch and the end of its run (its rows recorded, then
// its query's results): a kill before a change to the table, index or kept-batch files, or a
// full disk at that change. The next start (a process of its own) and a send of the same group
// again must leave every event of the group sent once, recorded once with its receipt, and
// linked from its record: the history and the records are read back by python3-dbf, the
// history's index tags by Perl's XBase::Index, and the test service says what it received.

#include "app/controller/InicioSeparado.h"

#include "app/data/EmpresaTeste.h"
#include "app/data/uConfiguracaoEmpresa.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

namespace fs = std::filesystem;

namespace {

constexpr const char* kCaixa = "c_Lote_1005";

// Where a stopped send left its batch, as the next start finds it.
enum class Situacao {
  NadaEnviado,          // stopped before the post
  GuardadoSemProtocolo, // posted, the answer not kept: the post's outcome is unknown
  GuardadoComProtocolo, // received, its rows not (all) in the history yet
  Pendente,             // in the history with its protocol, no result yet
  Respondido,           // results recorded (a full disk lets the run go on to its query)
  Perdido,              // received, and neither kept nor in the history
};

const char* Nome(Situacao s) {
  switch (s) {
  case Situacao::NadaEnviado:
    return "nada enviado";
  case Situacao::GuardadoSemProtocolo:
    return "guardado sem protocolo";
  case Situacao::GuardadoComProtocolo:
    return "guardado com protocolo";
  case Situacao::Pendente:
    return "pendente no histórico";
  case Situacao::Respondido:
    return "respondido";
  case Situacao::Perdido:
    return "perdido";
  }
  return "";
}

class RecuperacaoEnvio : public testing::Test, public InicioSeparado {
protected:
  void SetUp() override { GuardaEmpresa(); }

  // Each point starts from the company as it was and a service that has received nothing, so
  // that what it counts is this point's alone.
  void Recomeca() {
    InicioSeparado::Recomeca();
    servico.EsqueceRecebidos();
  }

  std::string Envia(const std::string& extra = "", int* status = nullptr) {
    return Inicio(std::string("envia ") + kCaixa + " " + extra, status);
  }

  std::vector<fs::path> Guardados() {
    std::vector<fs::path> arquivos;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(PathSalvarArquivos(firma1) + "/Pendentes", ec))
      if (e.path().extension() == ".ini")
        arquivos.push_back(e.path());
    return arquivos;
  }

  Situacao Classifica() {
    if (servico.EventosRecebidos().vezesPorId.empty())
      return Situacao::NadaEnviado;
    const auto hist = LeTabela("ES_HIST", {"COD_RET"});
    const bool respondido =
        !hist.empty() && std::none_of(hist.begin(), hist.end(),
                                      [](const auto& h) { return h.at("COD_RET").empty(); });
    for (const fs::path& arquivo : Guardados()) {
      std::ifstream in(arquivo);
      bool protocolo = false;
      for (std::string l; std::getline(in, l);)
        protocolo = protocolo || (l.starts_with("PROTOCOLO=") && l.size() > 11);
      // Recorded and answered, its file only left behind (its removal failed): the next start
      // finds it recorded and removes it.
      if (protocolo && respondido)
        return Situacao::Respondido;
      return protocolo ? Situacao::GuardadoComProtocolo : Situacao::GuardadoSemProtocolo;
    }
    if (hist.empty())
      return Situacao::Perdido;
    for (const auto& h : hist)
      if (h.at("COD_RET").empty())
        return Situacao::Pendente;
    return Situacao::Respondido;
  }

  // Every event of the group once in the history, with its receipt, under its own code, linked
  // from its establishment and found by the history's indexes; the service received each event
  // (re-sent ones under the same Id) and recorded each once; our table of identifiers names exactly
  // what the service holds.
  void EsperaCadaEventoUmaVez(std::size_t eventos) {
    const auto hist =
        LeTabela("ES_HIST", {"COD_REG", "EVENTO", "REGISTRO", "COD_RET", "NR_RECIBO"});
    ASSERT_EQ(hist.size(), eventos);
    std::map<std::string, std::string> codigoDoRegistro;
    std::set<std::string> codigos;
    for (const auto& h : hist) {
      EXPECT_EQ(h.at("EVENTO"), "S-1005");
      EXPECT_EQ(h.at("COD_RET"), "201") << h.at("REGISTRO");
      EXPECT_FALSE(h.at("NR_RECIBO").empty()) << h.at("REGISTRO");
      EXPECT_TRUE(codigos.insert(h.at("COD_REG")).second) << "COD_REG " << h.at("COD_REG");
      EXPECT_TRUE(codigoDoRegistro.emplace(h.at("REGISTRO"), h.at("COD_REG")).second)
          << "registro " << h.at("REGISTRO") << " duas vezes";
    }
    const auto estabelecimentos = LeTabela("ES_1005", {"NO_REG", "CDES_REG"});
    ASSERT_EQ(estabelecimentos.size(), eventos);
    for (const auto& e : estabelecimentos)
      EXPECT_EQ(e.at("CDES_REG"), codigoDoRegistro[e.at("NO_REG")]) << "NO_REG " << e.at("NO_REG");
    EXPECT_TRUE(Guardados().empty());
    empresateste::EsperaTagsDoHistorico(firma1);

    const auto recebidos = servico.EventosRecebidos();
    EXPECT_EQ(recebidos.registrados, static_cast<int>(eventos));
    EXPECT_EQ(recebidos.vezesPorId.size(), eventos);
    std::set<std::string> nossos, deles;
    for (const auto& r : LeTabela("VNHISTID", {"NR_ID"}))
      nossos.insert(r.at("NR_ID"));
    for (const auto& [id, vezes] : recebidos.vezesPorId)
      deles.insert(id);
    EXPECT_EQ(nossos, deles);
  }

  struct Contagem {
    long pontos = 0;
    std::map<Situacao, long> situacoes;
    long naConsulta = 0;    // points past the send's own changes, in its query's recording
    long loteDesligado = 0; // starts whose batch button was off for the send again
  };

  // The send stopped at change `n` (`acao` "mata" or "falha"), the next start, the send again.
  void Ponto(const std::string& acao, long n, Contagem& contagem) {
    Recomeca();
    int status = 0;
    const std::string parada = Envia(acao + " " + std::to_string(n), &status);
    ASSERT_TRUE(ParouComo(acao, status)) << parada;
    const Situacao s = Classifica();
    EXPECT_NE(s, Situacao::Perdido) << parada;
    ++contagem.situacoes[s];
    ++contagem.pontos;
    contagem.naConsulta += n > ateConsulta;

    const std::string proxima = Inicio("", &status);
    EXPECT_EQ(status, 0) << proxima;
    EXPECT_NE(proxima.find(s == Situacao::NadaEnviado || s == Situacao::Respondido
                               ? "pendente 0\n"
                               : "pendente 1\n"),
              std::string::npos)
        << Nome(s) << "\n"
        << proxima;
    const std::string denovo = Envia("", &status);
    EXPECT_EQ(status, 0) << denovo;
    if (denovo.find("lote 0\n") != std::string::npos)
      ++contagem.loteDesligado;
    SCOPED_TRACE(Nome(s) + std::string("\n") + parada + proxima + denovo);
    EsperaCadaEventoUmaVez(eventos);
  }

  // Every change from the post to the run's end, or a sample when there are many: every k-th,
  // and the first and last dozen.
  Contagem Percorre(const std::string& acao) {
    std::set<long> pontos;
    const long passo = std::max(1L, alteracoes / 40);
    for (long n = 1; n <= alteracoes; n += passo)
      pontos.insert(n);
    for (long n = 1; n <= std::min(12L, alteracoes); ++n) {
      pontos.insert(n);
      pontos.insert(alteracoes + 1 - n);
    }
    Contagem contagem;
    for (const long n : pontos) {
      SCOPED_TRACE(acao + " na alteração " + std::to_string(n) + " de " +
                   std::to_string(alteracoes));
      Ponto(acao, n, contagem);
      if (HasFatalFailure())
        break;
    }
    return contagem;
  }

  // The run nobody stops: how many changes it makes after the post, and how many of them before
  // the query.
  void Conta() {
    Recomeca();
    int status = 0;
    const std::string inteira = Envia("conta", &status);
    ASSERT_EQ(status, 0) << inteira;
    const std::size_t total = inteira.find("alteracoes "), envio = inteira.find("ate_consulta ");
    ASSERT_TRUE(total != std::string::npos && envio != std::string::npos) << inteira;
    alteracoes = std::stol(inteira.substr(total + 11));
    ateConsulta = std::stol(inteira.substr(envio + 13));
    ASSERT_LT(ateConsulta, alteracoes) << "the send's query records its results";
    eventos = LeTabela("ES_HIST", {"COD_REG"}).size();
    ASSERT_GE(eventos, 2u) << inteira;
    ASSERT_GT(alteracoes, 5);
    EsperaCadaEventoUmaVez(eventos);
  }

  void Relata(const std::string& acao, const Contagem& contagem,
              std::chrono::steady_clock::duration tempo) {
    std::string texto = acao + ": " + std::to_string(alteracoes) + " alterações (" +
                        std::to_string(ateConsulta) + " do envio), " +
                        std::to_string(contagem.pontos) + " pontos (" +
                        std::to_string(contagem.naConsulta) + " na consulta)";
    for (const auto& [s, n] : contagem.situacoes)
      texto += "; " + std::string(Nome(s)) + " " + std::to_string(n);
    texto += "; botão do lote desligado no novo envio " + std::to_string(contagem.loteDesligado);
    texto += "; " +
             std::to_string(std::chrono::duration_cast<std::chrono::seconds>(tempo).count()) + " s";
    std::printf("%s\n", texto.c_str());
    RecordProperty("contagem", texto);
  }

  void Verifica(const std::string& acao) {
    const auto inicio = std::chrono::steady_clock::now();
    ASSERT_NO_FATAL_FAILURE(Conta());
    const Contagem contagem = Percorre(acao);
    Relata(acao, contagem, std::chrono::steady_clock::now() - inicio);
  }

  long alteracoes = 0, ateConsulta = 0;
  std::size_t eventos = 0;
};

TEST_F(RecuperacaoEnvio, AKillAtAnyChangeOfASendLeavesEveryEventSentAndRecordedOnce) {
  Verifica("mata");
}

TEST_F(RecuperacaoEnvio, AFullDiskAtAnyChangeOfASendLeavesEveryEventSentAndRecordedOnce) {
  Verifica("falha");
}

} // namespace
