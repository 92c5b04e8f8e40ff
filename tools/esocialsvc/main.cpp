// The local eSocial test service: eSocial's send and query services over HTTPS on 127.0.0.1,
// demanding a client certificate of the given CA.
//
//   esocial_test_service PORT CERTDIR [--schemas DIR] [--record DIR] [--cert F --key F
//                        --client-ca F]
//
// CERTDIR holds server.pem, server.key and ca.pem (the CA of accepted client certificates);
// --cert, --key and --client-ca name other files. PORT 0 takes a free port. The schemas are
// read from DIR (default: the folder "Schemas" in the working folder). With --record, every
// answer document written is kept there for checks against the answer schemas.
//
// It prints "PORT <n>" once it listens and runs until its standard input closes. Lines on
// standard input steer it; each is answered "OK" or "ERRO <reason>":
//   forma normal|escapada|ns2|sem-resultado|falha-500|sem-resposta
//   pendentes N      queries of a batch answered 101 before its result
//   atraso MS        how long the no-answer form keeps the client waiting
//   arquivo PATH     serve that file byte for byte as the next answer (queued)
//   recebidos        answered "OK <recorded events> <Id>=<times it came> ..." over every
//                    batch received, the Ids in order
//   recibos          answered "OK <recorded events> <Id>=<receipt> ..." for every event
//                    recorded
//   esquece          forget every batch and event received so far
//   repetido recibo|erro   an event whose Id is recorded already gets its first receipt
//                    (default) or an error occurrence
//   recusa CD        batches received from now on are answered CD at batch level when
//                    queried (the batch refused whole); 0 processes them again
//   perde            forget the batches received so far (their queries answer 501, protocol
//                    not found) and keep the events recorded

#include "ServicoeSocial.h"

#include <httplib.h>

#include <chrono>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>

namespace {

struct Opcoes {
  int porta = 0;
  std::string cert, key, clientCa, schemas = "Schemas/", registro;
};

bool LerOpcoes(int argc, char** argv, Opcoes& o) {
  std::vector<std::string> posicionais;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a.starts_with("--") && i + 1 < argc) {
      const std::string v = argv[++i];
      if (a == "--cert")
        o.cert = v;
      else if (a == "--key")
        o.key = v;
      else if (a == "--client-ca")
        o.clientCa = v;
      else if (a == "--schemas")
        o.schemas = v.ends_with('/') ? v : v + "/";
      else if (a == "--record")
        o.registro = v;
      else
        return false;
    } else {
      posicionais.push_back(a);
    }
  }
  if (posicionais.size() != 2)
    return false;
  o.porta = std::stoi(posicionais[0]);
  const std::string pasta = posicionais[1] + "/";
  if (o.cert.empty())
    o.cert = pasta + "server.pem";
  if (o.key.empty())
    o.key = pasta + "server.key";
  if (o.clientCa.empty())
    o.clientCa = pasta + "ca.pem";
  return true;
}

std::string LerArquivo(const std::string& caminho, bool& ok) {
  std::ifstream in(caminho, std::ios::binary);
  ok = static_cast<bool>(in);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

std::string SemAspas(std::string v) {
  if (v.size() >= 2 && v.front() == '"' && v.back() == '"')
    v = v.substr(1, v.size() - 2);
  return v;
}

std::string Recebidos(esocialsvc::Servico& servico) {
  const esocialsvc::Recebidos r = servico.EventosRecebidos();
  std::string resposta = "OK " + std::to_string(r.registrados);
  for (const auto& [id, vezes] : r.vezesPorId)
    resposta += " " + id + "=" + std::to_string(vezes);
  return resposta;
}

std::string Comando(esocialsvc::Servico& servico, const std::string& linha) {
  std::istringstream in(linha);
  std::string cmd, arg;
  in >> cmd;
  std::getline(in >> std::ws, arg);
  if (cmd == "forma") {
    esocialsvc::Forma f;
    if (!esocialsvc::FormaDeTexto(arg, f))
      return "ERRO forma desconhecida";
    servico.DefinirForma(f);
  } else if (cmd == "pendentes" || cmd == "atraso") {
    int n = 0;
    try {
      n = std::stoi(arg);
    } catch (...) {
      return "ERRO número inválido";
    }
    cmd == "pendentes" ? servico.DefinirConsultasPendentes(n) : servico.DefinirAtrasoMs(n);
  } else if (cmd == "arquivo") {
    bool ok = false;
    const std::string conteudo = LerArquivo(arg, ok);
    if (!ok)
      return "ERRO arquivo ilegível";
    servico.EnfileirarArquivo(conteudo);
  } else if (cmd == "assinante") {
    // The password comes first and the file after it, so the file name may hold blanks.
    const std::size_t espaco = arg.find(' ');
    if (espaco == std::string::npos)
      return "ERRO uso: assinante SENHA ARQUIVO_PFX";
    servico.DefinirAssinante(arg.substr(espaco + 1), arg.substr(0, espaco));
  } else if (cmd == "recebidos") {
    return Recebidos(servico);
  } else if (cmd == "recibos") {
    const std::map<std::string, std::string> recibos = servico.RecibosGravados();
    std::string resposta = "OK " + std::to_string(recibos.size());
    for (const auto& [id, recibo] : recibos)
      resposta += " " + id + "=" + recibo;
    return resposta;
  } else if (cmd == "esquece") {
    servico.EsquecerRecebidos();
  } else if (cmd == "repetido") {
    if (arg != "recibo" && arg != "erro")
      return "ERRO uso: repetido recibo|erro";
    servico.DefinirRepetidoComErro(arg == "erro");
  } else if (cmd == "recusa") {
    int cd = 0;
    try {
      cd = std::stoi(arg);
    } catch (...) {
      return "ERRO número inválido";
    }
    servico.DefinirRecusaDoLote(cd);
  } else if (cmd == "perde") {
    servico.PerderLotes();
  } else {
    return "ERRO comando desconhecido";
  }
  return "OK";
}

} // namespace

int main(int argc, char** argv) {
  Opcoes o;
  if (!LerOpcoes(argc, argv, o)) {
    std::cerr << "uso: esocial_test_service PORTA PASTA_CERTIFICADOS [--schemas DIR]"
                 " [--record DIR] [--cert F --key F --client-ca F]\n";
    return 2;
  }
  httplib::SSLServer svr(o.cert.c_str(), o.key.c_str(), o.clientCa.c_str());
  if (!svr.is_valid()) {
    std::cerr << "esocial_test_service: certificado do servidor ou CA ilegível\n";
    return 1;
  }
  // A client slowed by a loaded machine (or the sanitizers) must not be cut off mid-request:
  // the library's 5 s would turn it into a send error the client never caused.
  svr.set_read_timeout(60, 0);
  svr.set_write_timeout(60, 0);
  esocialsvc::Servico servico(o.schemas, o.registro, o.clientCa);
  svr.Post(".*", [&](const httplib::Request& req, httplib::Response& res) {
    const esocialsvc::Resposta r =
        servico.Atender(req.path, SemAspas(req.get_header_value("SOAPAction")), req.body);
    if (r.atrasoMs > 0)
      std::this_thread::sleep_for(std::chrono::milliseconds(r.atrasoMs));
    res.status = r.status;
    res.set_content(r.corpo, "text/xml; charset=utf-8");
  });

  const int porta = o.porta == 0 ? svr.bind_to_any_port("127.0.0.1")
                                 : (svr.bind_to_port("127.0.0.1", o.porta) ? o.porta : -1);
  if (porta <= 0) {
    std::cerr << "esocial_test_service: porta indisponível\n";
    return 1;
  }
  std::thread servidor([&] { svr.listen_after_bind(); });
  std::cout << "PORT " << porta << std::endl;

  std::string linha;
  while (std::getline(std::cin, linha))
    if (!linha.empty())
      std::cout << Comando(servico, linha) << std::endl;
  svr.stop();
  servidor.join();
  return 0;
}
