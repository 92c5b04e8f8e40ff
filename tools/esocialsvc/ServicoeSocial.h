// What the local eSocial test service does with a request, apart from HTTP: it checks the
// message against the official schemas and every event's signature, keeps the batches it
// received by protocol, and writes the answers of the send and query services.

#pragma once

#include "TotalizadoresServico.h"
#include "dfe/ZEVeDFeSSL.h"

#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace esocialsvc {

inline constexpr const char* kCaminhoEnvio =
    "/servicos/empregador/enviarloteeventos/WsEnviarLoteEventos.svc";
inline constexpr const char* kCaminhoConsulta =
    "/servicos/empregador/consultarloteeventos/WsConsultarLoteEventos.svc";
inline constexpr const char* kAcaoEnvio = "http://www.esocial.gov.br/servicos/empregador/lote/"
                                          "eventos/envio/v1_1_0/ServicoEnviarLoteEventos/"
                                          "EnviarLoteEventos";
inline constexpr const char* kAcaoConsulta =
    "http://www.esocial.gov.br/servicos/empregador/lote/eventos/envio/consulta/"
    "retornoProcessamento/v1_1_0/ServicoConsultarLoteEventos/ConsultarLoteEventos";

// The answer forms the real service is known to send.
enum class Forma {
  Normal,       // the result document as XML inside the result element
  Escapada,     // the result document as entity-escaped text
  PrefixoNs2,   // response and result elements with an "ns2:" prefix
  SemResultado, // a response without the result element
  Falha500,     // HTTP 500 with a SOAP fault
  SemResposta   // no answer before the client's time-out
};
bool FormaDeTexto(const std::string& texto, Forma& forma);

struct Ocorrencia {
  int codigo = 0;
  std::string descricao;
  int tipo = 1; // 1 error, 2 warning
  std::string localizacao;
};

struct EventoRecebido {
  std::string id;     // the Id of its "evento" element
  std::string xml;    // the signed event as it came
  std::string recibo; // empty when rejected
  std::string hash;
  std::vector<Ocorrencia> ocorrencias;
  std::string totalizadores; // the "tot" elements of its result
};

struct LoteRecebido {
  std::string protocolo;
  std::string tpInscEmpregador, nrInscEmpregador;
  std::string tpInscTransmissor, nrInscTransmissor;
  std::string dhRecepcao;
  int grupo = 0; // the batch's group: 1 employer tables, 2 non-periodic, 3 periodic events
  std::vector<EventoRecebido> eventos;
  int consultas = 0;
  int recusa = 0; // the batch-level code its queries answer (refused whole); 0: processed
};

// What the service received of each event Id, over every batch.
struct Recebidos {
  std::map<std::string, int> vezesPorId; // how many times each Id came
  int registrados = 0;                   // events recorded (accepted), each once
};

struct Resposta {
  int status = 200;
  std::string corpo;
  int atrasoMs = 0; // wait this long before answering
};

class Servico {
public:
  // `pastaSchemas` ends with a separator; `pastaRegistro` (may be empty) receives every result
  // document written, as <n>-<kind>.xml, for checks against the answer schemas. Event
  // signatures chain to the CA of `cadeiaAssinaturas` (the CA of the client certificates).
  Servico(std::string pastaSchemas, std::string pastaRegistro,
          const std::string& cadeiaAssinaturas);

  Resposta Atender(const std::string& caminho, const std::string& acaoSoap,
                   const std::string& corpo);

  // Test controls.
  void DefinirForma(Forma f);
  void DefinirConsultasPendentes(int n);               // queries answered 101 before the result
  void DefinirAtrasoMs(int ms);                        // the wait of the no-answer form
  void EnfileirarArquivo(const std::string& conteudo); // served byte for byte, in order
  void DefinirAssinante(const std::string& arquivoPfx, const std::string& senha);
  Recebidos EventosRecebidos();
  // The receipt of each recorded event, by Id (what the portal shows).
  std::map<std::string, std::string> RecibosGravados();
  // Forgets the batches and events received, as a service that has received nothing yet; the
  // protocol and receipt numbers go on, so none is given twice.
  void EsquecerRecebidos();
  // An event whose Id is recorded already: answered with an error occurrence instead of its
  // first receipt (the service's behaviour is not known either way).
  void DefinirRepetidoComErro(bool erro);
  // Batches received from now on are refused whole when queried, with this batch-level code.
  void DefinirRecusaDoLote(int cd);
  // The batches received so far are forgotten (a query of them finds no protocol), the events
  // recorded are kept: a switch of environment, as the client sees it.
  void PerderLotes();

private:
  Resposta Enviar(const std::string& acaoSoap, const std::string& corpo);
  Resposta Consultar(const std::string& acaoSoap, const std::string& corpo);
  std::string ReceberLote(const std::string& lote);
  // An event outside the batch's group is refused with an occurrence naming both groups.
  void ReceberEvento(EventoRecebido& evento, std::size_t indice, int grupoDoLote);
  void ProcessarEvento(EventoRecebido& evento, std::size_t indice);
  std::string RetornoEnvio(int cd, const std::string& desc, const std::vector<Ocorrencia>& oc,
                           const LoteRecebido* lote);
  std::string RetornoProcessamento(LoteRecebido& lote, int pendentes);
  std::string RetornoEvento(const LoteRecebido& lote, const EventoRecebido& evento);
  std::string TotalizadoresDoEvento(const LoteRecebido& lote, const EventoRecebido& evento);
  std::string RetornoConsultaIncorreta(int cd, const std::string& desc, const std::string& det);
  std::string RetornoLoteRecusado(const LoteRecebido& lote);
  Resposta Envelope(const std::string& operacao, const std::string& documento);
  Resposta FalhaSoap(int status, const std::string& motivo);
  void Registrar(const std::string& tipo, const std::string& documento);
  std::string Agora() const;

  std::mutex mutex_;
  std::string schemas_, registro_;
  TDFeSSL ssl_;
  std::map<std::string, LoteRecebido> lotes_;
  std::map<std::string, EventoRecebido> gravados_; // accepted events, by Id
  std::map<std::string, int> chegadas_;            // times each event Id came
  Totalizadores totalizadores_;
  std::vector<std::string> fila_;
  Forma forma_ = Forma::Normal;
  int pendentes_ = 1;
  bool repetidoComErro_ = false;
  int recusa_ = 0;
  int atrasoMs_ = 3000;
  long sequencia_ = 0;
  long recibos_ = 0;
  int registrados_ = 0;
};

} // namespace esocialsvc
