// The local eSocial test service (tools/esocialsvc) started for one test: HTTPS on 127.0.0.1
// with the test certificates, the official schemas, and every answer document it writes kept
// in a folder of the test's own.

#pragma once

#include "support/ProcessoDeTeste.h"
#include "support/TestEnv.h"

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace testenv {

class ServicoeSocialDeTeste {
public:
  ServicoeSocialDeTeste();

  int Porta() const { return porta_; }
  std::string Url(const std::string& caminho) const;
  // A service list (INI) that points both environments at this service.
  std::filesystem::path ArquivoServicos() const { return dir_ / "servicos.ini"; }

  // Steering: the answer form ("normal", "escapada", "ns2", "sem-resultado", "falha-500",
  // "sem-resposta"), the queries answered 101, the wait of the no-answer form, and a file to
  // serve byte for byte as the next answer.
  void Forma(const std::string& forma) { Comando("forma " + forma); }
  void Pendentes(int n) { Comando("pendentes " + std::to_string(n)); }
  void AtrasoMs(int ms) { Comando("atraso " + std::to_string(ms)); }
  void Arquivo(const std::filesystem::path& p) { Comando("arquivo " + p.string()); }

  // The answer documents written so far, in order; their names begin with a number and end
  // with the kind: "-retornoEnvio.xml", "-retornoProcessamento.xml", "-retornoEvento.xml".
  std::vector<std::filesystem::path> Respostas() const;

  // The events received over every batch: how many times each Id came, and how many events the
  // service recorded (an event sent again under its Id is recorded once).
  struct Recebidos {
    std::map<std::string, int> vezesPorId;
    int registrados = 0;
  };
  Recebidos EventosRecebidos();
  // The receipt the service gave each event it recorded, by Id: what the eSocial portal shows.
  std::map<std::string, std::string> Recibos();
  // The service forgets every batch and event received so far (a test that starts over).
  void EsqueceRecebidos() { Comando("esquece"); }
  // An event whose Id the service recorded already: its first receipt (false, the default) or
  // an error occurrence (true).
  void RepetidoComErro(bool erro) {
    Comando(std::string("repetido ") + (erro ? "erro" : "recibo"));
  }
  // Batches received from now on are refused whole at query with this batch-level code (0:
  // processed as usual).
  void RecusaLotes(int cd) { Comando("recusa " + std::to_string(cd)); }
  // The batches received so far are forgotten (their queries answer 501, protocol not found);
  // the events it recorded are kept.
  void PerdeLotes() { Comando("perde"); }

private:
  void Comando(const std::string& linha);
  // A control whose answer carries data: the text after "OK ".
  std::string Pergunta(const std::string& linha);

  TempDir dir_;
  ProcessoDeTeste processo_;
  int porta_ = 0;
};

} // namespace testenv
