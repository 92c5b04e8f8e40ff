// The test service's send and query answers: each event is checked against its schema and
// signature, accepted batches are kept and answered with receipts and totalizers, and the answer
// forms a test asks for.

#include "ServicoeSocial.h"

#include "dfe/pcnAuxiliar.h"
#include "platform/Utf8.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>

namespace esocialsvc {

namespace {

// The first two namespaces belong to the SOAP operations and are chosen in Envelope. The three
// after them belong to the eSocial documents carried inside, each with its own version, so
// changing one does not imply changing the others.
const char* const kNsServicoEnvio =
    "http://www.esocial.gov.br/servicos/empregador/lote/eventos/envio/v1_1_0";
const char* const kNsServicoConsulta = "http://www.esocial.gov.br/servicos/empregador/lote/"
                                       "eventos/envio/consulta/retornoProcessamento/v1_1_0";
const char* const kNsRetornoEnvio =
    "http://www.esocial.gov.br/schema/lote/eventos/envio/retornoEnvio/v1_1_0";
const char* const kNsRetornoProcessamento =
    "http://www.esocial.gov.br/schema/lote/eventos/envio/retornoProcessamento/v1_3_0";
const char* const kNsRetornoEvento = "http://www.esocial.gov.br/schema/evt/retornoEvento/v1_2_0";
const char* const kVersaoApp = "SVC-TESTE-1.0";

// Only the value is escaped. A value that already holds markup would come out as text, which is
// why nested elements are joined by hand around the calls to this function.
std::string Tag(const std::string& nome, const std::string& valor) {
  return "<" + nome + ">" + EscaparXML(valor) + "</" + nome + ">";
}

// Text made only of blanks gives an empty string. The empty-batch and empty-query answers depend
// on this, since they test the trimmed content.
std::string Aparar(const std::string& s) {
  const std::size_t a = s.find_first_not_of(" \t\r\n");
  if (a == std::string::npos)
    return {};
  return s.substr(a, s.find_last_not_of(" \t\r\n") - a + 1);
}

// Content of the first element with that local name, whatever its prefix.
std::string Conteudo(const std::string& xml, const std::string& nome) {
  // Tries each occurrence of the name until one is a start tag. Text, longer names and the plain
  // closing tag are passed over: for tpInsc, the closing tag yields "/tpInsc", which is neither
  // the name itself nor a prefix plus the name.
  for (std::size_t p = xml.find(nome); p != std::string::npos; p = xml.find(nome, p + 1)) {
    const std::size_t fim = p + nome.size();
    // The name must be followed by a closing bracket or a space, so a search for evento does not
    // stop at eventos. A self-closed element such as evento/ is not matched either, and looks the
    // same to the caller as an absent one.
    if (fim >= xml.size() || (xml[fim] != '>' && xml[fim] != ' '))
      continue;
    std::size_t ini = p;
    // Walks back over the prefix, if there is one, so that the closing tag can be sought with the
    // same prefix. From loteEventos in ns2:loteEventos it reaches the n of ns2.
    while (ini > 0 && xml[ini - 1] != '<' && xml[ini - 1] != '>' && xml[ini - 1] != ' ')
      --ini;
    if (ini == 0 || xml[ini - 1] != '<')
      continue;
    const std::string qualificado = xml.substr(ini, fim - ini);
    if (qualificado != nome && !qualificado.ends_with(":" + nome))
      continue;
    const std::size_t abre = xml.find('>', fim);
    // Takes the first closing tag of that qualified name. An element that contained another of the
    // same name would be cut at the inner one's end.
    const std::size_t fecha = xml.find("</" + qualificado + ">", abre);
    if (abre == std::string::npos || fecha == std::string::npos)
      return {};
    return xml.substr(abre + 1, fecha - abre - 1);
  }
  return {};
}

// For elements that hold plain text. On an element with children, decoding could turn escaped text
// into markup, so containers are read with Conteudo.
std::string Campo(const std::string& xml, const std::string& nome) {
  return DecodificarEntidadesXML(Conteudo(xml, nome));
}

// Value of the first attribute `nome` in the text (the start tag's, when the text is one).
std::string Atributo(const std::string& xml, const std::string& nome) {
  // The leading space and the equals sign keep the match to the whole name: xmlns does not match
  // xmlns:ds. The search is not limited to the first tag, which is how ProcessarEvento finds an Id
  // that stands on an element below the root.
  const std::string chave = " " + nome + "=";
  const std::size_t p = xml.find(chave);
  if (p == std::string::npos || p + chave.size() >= xml.size())
    return {};
  const char aspas = xml[p + chave.size()];
  const std::size_t fecha = xml.find(aspas, p + chave.size() + 1);
  if ((aspas != '"' && aspas != '\'') || fecha == std::string::npos)
    return {};
  return DecodificarEntidadesXML(xml.substr(p + chave.size() + 1, fecha - p - chave.size() - 1));
}

// The name of the event's schema, from its namespace ("evtFechaEvPer"); empty when the namespace
// is not an event's.
std::string NomeDoEsquema(const std::string& xml) {
  const std::string ns = Atributo(xml, "xmlns");
  const std::string prefixo = "http://www.esocial.gov.br/schema/evt/";
  const std::size_t barra = ns.rfind('/');
  // The last slash must come after the prefix. For a namespace that ends in evt/evtFechaEvPer,
  // with no version, the last slash is the prefix's own, one position before prefixo.size(), and
  // the result is empty. With /v02_04_02 added, the cut gives evtFechaEvPer.
  if (!ns.starts_with(prefixo) || barra == std::string::npos || barra < prefixo.size())
    return {};
  return ns.substr(prefixo.size(), barra - prefixo.size());
}

// The batch and the event answers place tipo differently in the occurrence: after the description
// in the first, before the code in the second. An empty list gives no element at all, so callers
// can append the result without testing it.
std::string Ocorrencias(const std::vector<Ocorrencia>& oc, bool tipoPrimeiro) {
  if (oc.empty())
    return {};
  std::string r = "<ocorrencias>";
  for (const Ocorrencia& o : oc) {
    r += "<ocorrencia>";
    if (tipoPrimeiro)
      r += Tag("tipo", std::to_string(o.tipo));
    // The text is cut to 2048 before Tag escapes it, so entities added by the escaping do not
    // count towards the limit.
    r += Tag("codigo", std::to_string(o.codigo)) +
         Tag("descricao", platform::Utf8Copy(o.descricao, 0, 2048));
    if (!tipoPrimeiro)
      r += Tag("tipo", std::to_string(o.tipo));
    if (!o.localizacao.empty())
      r += Tag("localizacao", platform::Utf8Copy(o.localizacao, 0, 2048));
    r += "</ocorrencia>";
  }
  return r + "</ocorrencias>";
}

// The batch group of each event, by the name of its schema: 1 employer tables, 2 non-periodic
// events (the exclusion among them), 3 periodic events. eSocial refuses an event sent in a
// batch of another group.
int GrupoDoEvento(const std::string& nome) {
  static const std::map<std::string, int> grupos = {
      {"evtInfoEmpregador", 1}, {"evtTabEstab", 1},    {"evtTabRubrica", 1},   {"evtTabLotacao", 1},
      {"evtTabCargo", 1},       {"evtTabCarreira", 1}, {"evtTabFuncao", 1},    {"evtTabHorTur", 1},
      {"evtTabAmbiente", 1},    {"evtTabProcesso", 1}, {"evtTabOperPort", 1},  {"evtRemun", 3},
      {"evtRmnRPPS", 3},        {"evtBenPrRP", 3},     {"evtPgtos", 3},        {"evtAqProd", 3},
      {"evtComProd", 3},        {"evtContratAvNP", 3}, {"evtInfoComplPer", 3}, {"evtTotConting", 3},
      {"evtReabreEvPer", 3},    {"evtFechaEvPer", 3},  {"evtContrSindPatr", 3}};
  // A name outside the table counts as group 2. That covers the non-periodic events without
  // listing them, but a new table or periodic event must be added above or it will be refused in
  // its proper batch.
  const auto it = grupos.find(nome);
  return it == grupos.end() ? 2 : it->second;
}

std::string NomeDoGrupo(int grupo) {
  switch (grupo) {
  case 1:
    return "1 (Eventos de Tabelas)";
  case 2:
    return "2 (Eventos Não Periódicos)";
  case 3:
    return "3 (Eventos Periódicos)";
  // GrupoDoEvento gives only 1 to 3, but the batch's own group comes from its attribute and may be
  // another number, or 0 when it could not be read.
  default:
    return std::to_string(grupo);
  }
}

// Pads with zeros on the left and does not shorten: 7 with 4 digits gives 0007, and 12345 stays as
// it is. The size is compared before the subtraction because the difference is unsigned and would
// wrap.
std::string Numero(long n, int digitos) {
  std::string s = std::to_string(n);
  return std::string(s.size() < static_cast<std::size_t>(digitos) ? digitos - s.size() : 0, '0') +
         s;
}

} // namespace

bool FormaDeTexto(const std::string& texto, Forma& forma) {
  static const std::map<std::string, Forma> formas = {
      {"normal", Forma::Normal},      {"escapada", Forma::Escapada},
      {"ns2", Forma::PrefixoNs2},     {"sem-resultado", Forma::SemResultado},
      {"falha-500", Forma::Falha500}, {"sem-resposta", Forma::SemResposta}};
  const auto it = formas.find(texto);
  // An unknown word leaves the caller's value as it was.
  if (it == formas.end())
    return false;
  forma = it->second;
  return true;
}

// The schema folder must end in a separator, since file names are appended to it directly. An
// empty record folder turns the recording of answers off.
Servico::Servico(std::string pastaSchemas, std::string pastaRegistro,
                 const std::string& cadeiaAssinaturas)
    : schemas_(std::move(pastaSchemas)), registro_(std::move(pastaRegistro)) {
  ssl_.SetSSLCryptLib(TSSLCryptLib::cryWinCrypt);
  ssl_.SetSSLXmlSignLib(TSSLXmlSignLib::xsLibXml2);
  ssl_.SetCABundle(cadeiaAssinaturas);
  if (!registro_.empty())
    std::filesystem::create_directories(registro_);
}

void Servico::DefinirAssinante(const std::string& arquivoPfx, const std::string& senha) {
  std::lock_guard<std::mutex> trava(mutex_);
  totalizadores_.DefinirAssinante(arquivoPfx, senha);
}

void Servico::DefinirForma(Forma f) {
  std::lock_guard<std::mutex> l(mutex_);
  forma_ = f;
}

void Servico::DefinirConsultasPendentes(int n) {
  std::lock_guard<std::mutex> l(mutex_);
  pendentes_ = n;
}

void Servico::DefinirAtrasoMs(int ms) {
  std::lock_guard<std::mutex> l(mutex_);
  atrasoMs_ = ms;
}

// The arrivals count every delivery of an Id, refused and repeated ones included, while the second
// figure counts only distinct accepted events. Comparing them shows whether a client sent
// something twice.
Recebidos Servico::EventosRecebidos() {
  std::lock_guard<std::mutex> l(mutex_);
  return {chegadas_, static_cast<int>(gravados_.size())};
}

std::map<std::string, std::string> Servico::RecibosGravados() {
  std::lock_guard<std::mutex> l(mutex_);
  std::map<std::string, std::string> recibos;
  for (const auto& [id, e] : gravados_)
    recibos[id] = e.recibo;
  return recibos;
}

// The counters of protocols and receipts are not reset, so numbers given out before this call do
// not come back. The queued answers and the steering settings also stay.
void Servico::EsquecerRecebidos() {
  std::lock_guard<std::mutex> l(mutex_);
  lotes_.clear();
  gravados_.clear();
  chegadas_.clear();
}

void Servico::DefinirRepetidoComErro(bool erro) {
  std::lock_guard<std::mutex> l(mutex_);
  repetidoComErro_ = erro;
}

// The code is copied into each batch on receipt, so a change here applies to later batches and
// leaves those already received as they were. Zero means no refusal.
void Servico::DefinirRecusaDoLote(int cd) {
  std::lock_guard<std::mutex> l(mutex_);
  recusa_ = cd;
}

// Only the batches go; the recorded events stay. A query for an old protocol then gets 501, and an
// event sent again under the same Id takes the path for repeated events.
void Servico::PerderLotes() {
  std::lock_guard<std::mutex> l(mutex_);
  lotes_.clear();
}

void Servico::EnfileirarArquivo(const std::string& conteudo) {
  std::lock_guard<std::mutex> l(mutex_);
  fila_.push_back(conteudo);
}

// The lock is held for the whole request, and the private methods called from here rely on it.
// They must not call the public ones, which lock the same non-recursive mutex.
Resposta Servico::Atender(const std::string& caminho, const std::string& acaoSoap,
                          const std::string& corpo) {
  std::lock_guard<std::mutex> l(mutex_);
  const bool envio = caminho == kCaminhoEnvio;
  if (!envio && caminho != kCaminhoConsulta)
    return {404, "", 0};
  // A queued answer goes out once, in order of arrival, ahead of the steered forms and without
  // reading the request, so a batch sent meanwhile is not recorded. An unknown path has already
  // returned 404 and uses none up.
  if (!fila_.empty()) {
    Resposta r{200, fila_.front(), 0};
    fila_.erase(fila_.begin());
    return r;
  }
  // This failure comes before the batch is read, so nothing is recorded. SemResultado and
  // SemResposta act only in Envelope, when the batch has been taken in already; sending it again
  // then meets recorded events.
  if (forma_ == Forma::Falha500)
    return FalhaSoap(500, "O serviço está temporariamente indisponível.");
  return envio ? Enviar(acaoSoap, corpo) : Consultar(acaoSoap, corpo);
}

// ------------------------------------------------------------------------------- sending

Resposta Servico::Enviar(const std::string& acaoSoap, const std::string& corpo) {
  if (acaoSoap != kAcaoEnvio)
    return FalhaSoap(500, "Ação SOAP desconhecida para o serviço de envio: " + acaoSoap);
  const std::string lote = Aparar(Conteudo(corpo, "loteEventos"));
  return Envelope("EnviarLoteEventos", ReceberLote(lote));
}

std::string Servico::ReceberLote(const std::string& lote) {
  // Both refusals, here and below, come before the protocol counter moves and pass no batch, so
  // their answers carry no protocol and there is nothing to query later.
  if (lote.empty())
    return RetornoEnvio(405, "Lote nulo ou vazio.", {}, nullptr);
  std::string erro;
  if (!ssl_.Validar(lote, schemas_ + "EnvioLoteEventos-v1_1_1.xsd", erro))
    return RetornoEnvio(401, "Lote Incorreto - Erro preenchimento.",
                        {{401, "O lote não atende ao schema EnvioLoteEventos-v1_1_1: " + erro, 1,
                          "envioLoteEventos"}},
                        nullptr);

  LoteRecebido r;
  // With Agora() at 2018-07-15T10:00:00 and the counter going to 1, the protocol is 1.2.201807.
  // followed by 1 padded to 19 digits. The counter makes it unique in this run, which matters
  // because it is the key of lotes_.
  r.protocolo =
      "1.2." + Agora().substr(0, 4) + Agora().substr(5, 2) + "." + Numero(++sequencia_, 19);
  r.dhRecepcao = Agora();
  r.recusa = recusa_;
  const std::size_t envio = lote.find("envioLoteEventos");
  // The attribute is read from the start tag alone. A value that is absent or not a number gives
  // 0, which equals no event's group.
  r.grupo =
      envio == std::string::npos
          ? 0
          : std::atoi(Atributo(lote.substr(envio, lote.find('>', envio) - envio), "grupo").c_str());
  // Both blocks contain tpInsc and nrInsc. Reading them from the whole batch would return the
  // first block's values twice.
  const std::string emp = Conteudo(lote, "ideEmpregador");
  const std::string tra = Conteudo(lote, "ideTransmissor");
  r.tpInscEmpregador = Campo(emp, "tpInsc");
  r.nrInscEmpregador = Campo(emp, "nrInsc");
  r.tpInscTransmissor = Campo(tra, "tpInsc");
  r.nrInscTransmissor = Campo(tra, "nrInsc");

  // The space after the name keeps the search from stopping at the enclosing eventos element.
  for (std::size_t p = lote.find("<evento "); p != std::string::npos;
       p = lote.find("<evento ", p + 1)) {
    const std::size_t abre = lote.find('>', p);
    const std::size_t fecha = lote.find("</evento>", abre);
    EventoRecebido e;
    e.id = Atributo(lote.substr(p, abre - p), "Id");
    e.xml = Aparar(lote.substr(abre + 1, fecha - abre - 1));
    // A batch refused whole processes none of its events.
    if (r.recusa != 0)
      ++chegadas_[e.id];
    else
      ReceberEvento(e, r.eventos.size() + 1, r.grupo);
    // The event is added after it was handled, so size() + 1 above is its position counted from 1,
    // as the occurrences show it.
    r.eventos.push_back(std::move(e));
  }
  // The answer must be built before the next line moves the batch away, since it reads the
  // protocol and the registrations from it.
  const std::string resposta = RetornoEnvio(201, "Lote Recebido com Sucesso.", {}, &r);
  lotes_[r.protocolo] = std::move(r);
  return resposta;
}

// An event whose Id is recorded already is not recorded again: its result in this batch is the
// recorded one, with the original receipt, or (steered) an error occurrence. A rejected event
// was never recorded, so it is processed anew.
void Servico::ReceberEvento(EventoRecebido& e, std::size_t indice, int grupoDoLote) {
  ++chegadas_[e.id];
  // An event in a batch of another group is refused whatever else it holds: its group decides
  // how eSocial processes it.
  const std::string nome = NomeDoEsquema(e.xml);
  if (!nome.empty() && GrupoDoEvento(nome) != grupoDoLote) {
    e.ocorrencias.push_back({1006,
                             "O evento " + nome + " é do grupo " +
                                 NomeDoGrupo(GrupoDoEvento(nome)) + " e o lote é do grupo " +
                                 NomeDoGrupo(grupoDoLote) +
                                 ": um lote leva eventos de um só grupo.",
                             1, "evento " + std::to_string(indice)});
    return;
  }
  // Only the Id is compared. The recorded event replaces the new one entirely, so a changed text
  // under a known Id still gets the earlier receipt, hash and totalizers.
  if (const auto it = gravados_.find(e.id); it != gravados_.end()) {
    if (repetidoComErro_)
      e.ocorrencias.push_back({1005, "Evento com identificador já recebido: " + e.id, 1,
                               "evento " + std::to_string(indice)});
    else
      e = it->second;
    return;
  }
  ProcessarEvento(e, indice);
  // Recording only events without occurrences is what lets a corrected event be sent again with
  // the same Id.
  if (e.ocorrencias.empty())
    gravados_.emplace(e.id, e);
}

// An event is accepted when it passes its own schema, its signature holds and the batch names
// it by its own identifier.
void Servico::ProcessarEvento(EventoRecebido& e, std::size_t indice) {
  const std::string local = "evento " + std::to_string(indice);
  const std::string ns = Atributo(e.xml, "xmlns");
  const std::string nome = NomeDoEsquema(e.xml);
  // Without a name there is no schema to look for, so the checks end here. The ones below add up
  // instead, and one answer can report schema, signature and Id together.
  if (nome.empty()) {
    e.ocorrencias.push_back({1001, "Namespace do evento não reconhecido: " + ns, 1, local});
    return;
  }
  const std::string versao = ns.substr(ns.rfind('/') + 1); // "v02_04_02"
  const std::string xsd = schemas_ + nome + "-" + versao + ".xsd";
  std::string erro;
  // The accepted layout versions are simply the schema files in the folder: evtFechaEvPer at
  // v02_04_02 needs evtFechaEvPer-v02_04_02.xsd.
  if (!std::filesystem::exists(xsd))
    e.ocorrencias.push_back({1001, "Versão de leiaute não aceita: " + ns, 1, local});
  else if (!ssl_.Validar(e.xml, xsd, erro))
    e.ocorrencias.push_back({1002,
                             "O evento não atende ao schema " +
                                 std::filesystem::path(xsd).stem().string() + ": " + erro,
                             1, local});
  if (!ssl_.VerificarAssinatura(e.xml, erro, nome))
    e.ocorrencias.push_back({1003, "Assinatura do evento inválida: " + erro, 1, local});
  const std::string id = Atributo(e.xml, "Id");
  if (id != e.id)
    e.ocorrencias.push_back(
        {1004, "O Id do evento (" + id + ") difere do Id informado no lote (" + e.id + ").", 1,
         local});
  if (!e.ocorrencias.empty())
    return;
  // The receipt number advances only after every check has passed, so a rejected event leaves no
  // gap. It must be set before Processar, which receives it.
  e.recibo = "1.2." + Numero(++recibos_, 19);
  e.hash = ssl_.CalcHash(e.xml, TSSLDgst::dgstSHA256, TSSLHashOutput::outBase64);
  // The version is passed without its v, as 02_04_02. Repeated events return before reaching this
  // method, so an accepted event is added to the totals once until the records are cleared.
  e.totalizadores = totalizadores_.Processar(nome, versao.substr(1), e.xml, e.recibo);
}

// Without a batch the answer holds only the status. With one it also repeats the registrations and
// gives the protocol that the client needs for its queries.
std::string Servico::RetornoEnvio(int cd, const std::string& desc,
                                  const std::vector<Ocorrencia>& oc, const LoteRecebido* lote) {
  std::string d =
      std::string("<eSocial xmlns=\"") + kNsRetornoEnvio + "\"><retornoEnvioLoteEventos>";
  if (lote)
    d += "<ideEmpregador>" + Tag("tpInsc", lote->tpInscEmpregador) +
         Tag("nrInsc", lote->nrInscEmpregador) + "</ideEmpregador><ideTransmissor>" +
         Tag("tpInsc", lote->tpInscTransmissor) + Tag("nrInsc", lote->nrInscTransmissor) +
         "</ideTransmissor>";
  d += "<status>" + Tag("cdResposta", std::to_string(cd)) + Tag("descResposta", desc) +
       Ocorrencias(oc, false) + "</status>";
  if (lote)
    d += "<dadosRecepcaoLote>" + Tag("dhRecepcao", lote->dhRecepcao) +
         Tag("versaoAplicativoRecepcao", kVersaoApp) + Tag("protocoloEnvio", lote->protocolo) +
         "</dadosRecepcaoLote>";
  d += "</retornoEnvioLoteEventos></eSocial>";
  Registrar("retornoEnvio", d);
  return d;
}

// ------------------------------------------------------------------------------- querying

Resposta Servico::Consultar(const std::string& acaoSoap, const std::string& corpo) {
  if (acaoSoap != kAcaoConsulta)
    return FalhaSoap(500, "Ação SOAP desconhecida para o serviço de consulta: " + acaoSoap);
  const std::string pedido = Aparar(Conteudo(corpo, "loteEventos"));
  std::string erro;
  if (pedido.empty())
    return Envelope("ConsultarLoteEventos",
                    RetornoConsultaIncorreta(505, "Consulta nula ou vazia.", ""));
  if (!ssl_.Validar(pedido, schemas_ + "ConsultaLoteEventos-v1_0_0.xsd", erro))
    return Envelope("ConsultarLoteEventos",
                    RetornoConsultaIncorreta(
                        502, "Solicitação de Consulta Incorreta - Schema Inválido.", erro));
  const std::string protocolo = Aparar(Campo(pedido, "protocoloEnvio"));
  const auto it = lotes_.find(protocolo);
  if (it == lotes_.end())
    return Envelope("ConsultarLoteEventos",
                    RetornoConsultaIncorreta(501,
                                             "Solicitação de Consulta Incorreta - Erro "
                                             "Preenchimento.",
                                             "Protocolo não encontrado: " + protocolo));
  // A refusal is final from the first query: it is answered before the pending count is looked at,
  // and the batch's query counter doesn't move.
  if (it->second.recusa != 0)
    return Envelope("ConsultarLoteEventos", RetornoLoteRecusado(it->second));
  return Envelope("ConsultarLoteEventos", RetornoProcessamento(it->second, pendentes_));
}

// The batch refused whole: a final batch-level code, no event processed.
std::string Servico::RetornoLoteRecusado(const LoteRecebido& lote) {
  std::string d = std::string("<eSocial xmlns=\"") + kNsRetornoProcessamento +
                  "\"><retornoProcessamentoLoteEventos>";
  d += "<ideEmpregador>" + Tag("tpInsc", lote.tpInscEmpregador) +
       Tag("nrInsc", lote.nrInscEmpregador) + "</ideEmpregador><ideTransmissor>" +
       Tag("tpInsc", lote.tpInscTransmissor) + Tag("nrInsc", lote.nrInscTransmissor) +
       "</ideTransmissor>";
  d += "<status>" + Tag("cdResposta", std::to_string(lote.recusa)) +
       Tag("descResposta", "Lote Incorreto - Erro preenchimento.") +
       Ocorrencias({{lote.recusa, "O lote foi recusado por inteiro.", 1, "loteEventos"}}, false) +
       "</status>";
  d += "<dadosRecepcaoLote>" + Tag("dhRecepcao", lote.dhRecepcao) +
       Tag("versaoAplicativoRecepcao", kVersaoApp) + Tag("protocoloEnvio", lote.protocolo) +
       "</dadosRecepcaoLote>";
  d += "</retornoProcessamentoLoteEventos></eSocial>";
  Registrar("retornoProcessamento", d);
  return d;
}

std::string Servico::RetornoConsultaIncorreta(int cd, const std::string& desc,
                                              const std::string& det) {
  std::string d = std::string("<eSocial xmlns=\"") + kNsRetornoProcessamento +
                  "\"><retornoProcessamentoLoteEventos><status>" +
                  Tag("cdResposta", std::to_string(cd)) + Tag("descResposta", desc) +
                  Ocorrencias(det.empty() ? std::vector<Ocorrencia>{}
                                          : std::vector<Ocorrencia>{{cd, det, 1, ""}},
                              false) +
                  "</status></retornoProcessamentoLoteEventos></eSocial>";
  Registrar("retornoProcessamento", d);
  return d;
}

std::string Servico::RetornoProcessamento(LoteRecebido& lote, int pendentes) {
  // With pendentes at 2, the first and second queries get 101 and the third gets 201; with 0 the
  // first one is final. The count belongs to the batch, which stays stored, so later queries keep
  // getting the final answer.
  const bool processado = ++lote.consultas > pendentes;
  std::string d = std::string("<eSocial xmlns=\"") + kNsRetornoProcessamento +
                  "\"><retornoProcessamentoLoteEventos>";
  d += "<ideEmpregador>" + Tag("tpInsc", lote.tpInscEmpregador) +
       Tag("nrInsc", lote.nrInscEmpregador) + "</ideEmpregador><ideTransmissor>" +
       Tag("tpInsc", lote.tpInscTransmissor) + Tag("nrInsc", lote.nrInscTransmissor) +
       "</ideTransmissor>";
  d += "<status>" + Tag("cdResposta", processado ? "201" : "101") +
       Tag("descResposta",
           processado ? "Lote Processado com Sucesso." : "Lote Aguardando Processamento.") +
       (processado ? "" : Tag("tempoEstimadoConclusao", "2")) + "</status>";
  d += "<dadosRecepcaoLote>" + Tag("dhRecepcao", lote.dhRecepcao) +
       Tag("versaoAplicativoRecepcao", kVersaoApp) + Tag("protocoloEnvio", lote.protocolo) +
       "</dadosRecepcaoLote>";
  if (processado) {
    d += "<dadosProcessamentoLote>" + Tag("versaoAplicativoProcessamentoLote", kVersaoApp) +
         "</dadosProcessamentoLote><retornoEventos>";
    // Events are answered in the order they had in the batch. Each result is a complete eSocial
    // document placed inside the batch's own.
    for (const EventoRecebido& e : lote.eventos)
      d += "<evento Id=\"" + EscaparXML(e.id) + "\"><retornoEvento>" + RetornoEvento(lote, e) +
           "</retornoEvento>" + TotalizadoresDoEvento(lote, e) + "</evento>";
    d += "</retornoEventos>";
  }
  d += "</retornoProcessamentoLoteEventos></eSocial>";
  Registrar("retornoProcessamento", d);
  return d;
}

std::string Servico::RetornoEvento(const LoteRecebido& lote, const EventoRecebido& e) {
  const bool aceito = e.ocorrencias.empty();
  std::string d = std::string("<eSocial xmlns=\"") + kNsRetornoEvento + "\"><retornoEvento Id=\"" +
                  EscaparXML(e.id) + "\">";
  d += "<ideEmpregador>" + Tag("tpInsc", lote.tpInscEmpregador) +
       Tag("nrInsc", lote.nrInscEmpregador) + "</ideEmpregador>";
  d += "<recepcao>" + Tag("tpAmb", "2") + Tag("dhRecepcao", lote.dhRecepcao) +
       Tag("versaoAppRecepcao", kVersaoApp) + Tag("protocoloEnvioLote", lote.protocolo) +
       "</recepcao>";
  // The processing time is read when the answer is built, so a second query for the same batch
  // shows a later one. Receipt and hash were stored on receipt and do not change.
  d += "<processamento>" + Tag("cdResposta", aceito ? "201" : "401") +
       Tag("descResposta", aceito ? "Sucesso." : "Evento rejeitado: há erros no evento.") +
       Tag("versaoAppProcessamento", kVersaoApp) + Tag("dhProcessamento", Agora()) +
       Ocorrencias(e.ocorrencias, true) + "</processamento>";
  if (aceito)
    d += "<recibo>" + Tag("nrRecibo", e.recibo) + Tag("hash", e.hash) + "</recibo>";
  d += "</retornoEvento></eSocial>";
  Registrar("retornoEvento", d);
  return d;
}

// The one place where a processed event's result gets the totalizers eSocial computes from
// it: each as <tot tipo="S5001">...</tot> after the event's own result.
std::string Servico::TotalizadoresDoEvento(const LoteRecebido&, const EventoRecebido& e) {
  // The text is already markup and goes in unescaped. It is empty for a rejected event, because
  // ProcessarEvento fills it only after its last check.
  return e.totalizadores;
}

// ------------------------------------------------------------------------------- envelope

Resposta Servico::Envelope(const std::string& operacao, const std::string& documento) {
  const std::string ns = operacao == "EnviarLoteEventos" ? kNsServicoEnvio : kNsServicoConsulta;
  const std::string abre = "<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\">"
                           "<s:Body>";
  const std::string fecha = "</s:Body></s:Envelope>";
  const std::string resp = operacao + "Response";
  const std::string res = operacao + "Result";
  Resposta r;
  switch (forma_) {
  case Forma::Escapada:
    // Here the document becomes text inside the result element, so a client has to decode it
    // before parsing. The other forms with a result nest it as elements.
    r.corpo = abre + "<" + resp + " xmlns=\"" + ns + "\"><" + res + ">" + EscaparXML(documento) +
              "</" + res + "></" + resp + ">" + fecha;
    break;
  case Forma::PrefixoNs2:
    r.corpo = abre + "<ns2:" + resp + " xmlns:ns2=\"" + ns + "\"><ns2:" + res + ">" + documento +
              "</ns2:" + res + "></ns2:" + resp + ">" + fecha;
    break;
  case Forma::SemResultado:
    r.corpo = abre + "<" + resp + " xmlns=\"" + ns + "\"/>" + fecha;
    break;
  // Covers Normal and also SemResposta, whose body is complete. Falha500 was answered in Atender
  // and does not get here.
  default:
    r.corpo = abre + "<" + resp + " xmlns=\"" + ns + "\"><" + res + ">" + documento + "</" + res +
              "></" + resp + ">" + fecha;
  }
  // The delay is only noted in the answer. Waiting here would hold the mutex and block the other
  // requests.
  if (forma_ == Forma::SemResposta)
    r.atrasoMs = atrasoMs_;
  return r;
}

Resposta Servico::FalhaSoap(int status, const std::string& motivo) {
  return {status,
          "<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Body><s:Fault>"
          "<faultcode>s:Server</faultcode>" +
              Tag("faultstring", motivo) + "</s:Fault></s:Body></s:Envelope>",
          0};
}

void Servico::Registrar(const std::string& tipo, const std::string& documento) {
  if (registro_.empty())
    return;
  // One counter numbers every kind of document, so the names sort in the order of writing, as in
  // 0001-retornoEnvio.xml. The event results of a batch come before the batch answer that contains
  // them, which is recorded last.
  std::ofstream out(std::filesystem::path(registro_) /
                        (Numero(++registrados_, 4) + "-" + tipo + ".xml"),
                    std::ios::binary);
  out << documento;
}

std::string Servico::Agora() const {
  const std::time_t t = std::time(nullptr);
  std::tm tm{};
  // Local time without an offset. The fixed layout matters to ReceberLote, which takes the year
  // from position 0 and the month from position 5.
  localtime_r(&t, &tm);
  char b[32];
  std::strftime(b, sizeof b, "%Y-%m-%dT%H:%M:%S", &tm);
  return b;
}

} // namespace esocialsvc
