// The eSocial send and query services: their envelopes, addresses and actions, the reading of
// the answers, the saved totalizers and the file names taken from received values.

#include "esocial/transmission/ZEVeeSocialWebServices.h"

#include "dfe/ZEVeDFe.h"
#include "dfe/pcnAuxiliar.h"
#include "esocial/core/pcesComponente.h"
#include "esocial/core/pcesRelogio.h"
#include "esocial/transmission/ZEVeeSocialConfiguracoes.h"
#include "platform/AppPath.h"
#include "platform/FormatSettings.h"
#include "platform/Utf8.h"

#include <cctype>
#include <filesystem>

namespace {

const char* const kEnvelopeSoap11 = "http://schemas.xmlsoap.org/soap/envelope/";

// Serves both to walk back over a name-space prefix and to filter file names, so path separators
// and ":" must stay out of it. The cast is needed because isalnum is undefined for negative char
// values.
bool EhNome(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.';
}

// Where the start tag of the element begins, and its qualified name as written.
std::size_t AcharInicio(const std::string& Xml, const std::string& Elemento, std::string& Nome) {
  // The search ignores case and may hit text, attributes or closing tags; the checks below pass
  // over such hits and the loop moves on by one character.
  for (std::size_t p = platform::FindNoCaseAscii(Xml, Elemento); p != std::string::npos;
       p = platform::FindNoCaseAscii(Xml, Elemento, p + 1)) {
    const std::size_t fim = p + Elemento.size();
    // The name must end here, otherwise looking for "Status" would also stop at "StatusCode".
    if (fim >= Xml.size() || !(Xml[fim] == '>' || Xml[fim] == ' ' || Xml[fim] == '/' ||
                               Xml[fim] == '\r' || Xml[fim] == '\n' || Xml[fim] == '\t'))
      continue;
    std::size_t ini = p;
    // For "<ns:Res>" and "Res" the hit is at 4; stepping over ":" and then "s" and "n" leaves ini
    // at 1, so the name is "ns:Res" and the result is 0.
    if (ini > 0 && Xml[ini - 1] == ':') { // a name-space prefix
      --ini;
      while (ini > 0 && EhNome(Xml[ini - 1]))
        --ini;
    }
    // A closing tag has "/" before its name and plain text has some other character, so neither is
    // taken for a start tag.
    if (ini == 0 || Xml[ini - 1] != '<')
      continue;
    Nome = Xml.substr(ini, fim - ini);
    return ini - 1;
  }
  return std::string::npos;
}

// Escaped result text: the service may send the result document as text instead of XML.
bool ConteudoEscapado(const std::string& Conteudo) {
  // Leading blanks are trimmed so that a line break before the escaped text does not hide it.
  return platform::Trim(Conteudo).starts_with("&lt;");
}

} // namespace

// A missing, self-closed or unclosed element gives the same empty text as an element with no
// content, so callers cannot tell these cases apart.
std::string ConteudoDoElemento(const std::string& Xml, const std::string& Elemento) {
  std::string nome;
  const std::size_t ini = AcharInicio(Xml, Elemento, nome);
  if (ini == std::string::npos)
    return {};
  const std::size_t fimTag = Xml.find('>', ini);
  if (fimTag == std::string::npos || Xml[fimTag - 1] == '/')
    return {};
  // The closing tag is sought with the name exactly as the start tag wrote it, prefix and case
  // included, since AcharInicio itself ignores case.
  const std::size_t fecha = Xml.find("</" + nome + ">", fimTag);
  if (fecha == std::string::npos)
    return {};
  return Xml.substr(fimTag + 1, fecha - fimTag - 1);
}

// Keeps at most 120 bytes and replaces each byte that EhNome refuses, so "1.2/3" becomes "1.2_3".
// An empty value stays empty.
std::string NomeDeArquivoRecebido(const std::string& Valor) {
  std::string r;
  for (char c : Valor.substr(0, 120))
    r += EhNome(c) ? c : '_';
  // A name made of dots alone, such as "..", would mean a folder, so it becomes underscores of the
  // same length.
  if (r.find_first_not_of('.') == std::string::npos)
    r.assign(r.size(), '_');
  return r;
}

// --------------------------------------------------------------------- TeSocialWebService

TeSocialWebService::TeSocialWebService(IZEVeeSocialTransmissao& AOwner)
    : TDFeWebService(AOwner.Componente()), FPeSocial(AOwner),
      FPConfiguracoeseSocial(AOwner.Configuracoes()) {
  FPSoapVersion = "soap";
  FPHeaderElement = "Header";
  FPBodyElement = "Body";
  FPMimeType = "text/xml";
  // The "soap" and "v1" prefixes declared here are the ones MontarEnvelope writes on its elements;
  // the first must stay equal to FPSoapVersion.
  FPSoapEnvelopeAtributtes = std::string(" xmlns:soap=\"") + kEnvelopeSoap11 + "\"  xmlns:v1=\"" +
                             kNameSpaceeSocial + "/schema/lote/eventos/envio/v1_1_1\"";
}

void TeSocialWebService::Clear() {
  TDFeWebService::Clear();
  // A neutral state for the moment; the Clear of each service, which calls this one first, then
  // sets its own status for PrepararServico to publish.
  FStatus = TStatusZEVeeSocial::stIdle;
  FPeSocial.Componente().SSL().SetUseCertificateHTTP(true);
}

void TeSocialWebService::PrepararServico() {
  TDFeWebService::PrepararServico();
  FPeSocial.SetStatus(FStatus);
}

void TeSocialWebService::DefinirURL() {
  // Emptied first so that a lookup that throws does not leave the address of an earlier call
  // behind.
  FPVersaoServico.clear();
  FPURL.clear();
  double versao = 0;
  FPeSocial.LerServicoDeParams(FLayout, versao, FPURL);
  // Works on a copy of the format settings with a fixed point, so version 1.1 gives "1.10" even
  // where the regional separator is a comma, and the shared settings are not changed.
  platform::TFormatSettings ponto = platform::FormatSettings();
  ponto.DecimalSeparator = '.';
  FPVersaoServico = platform::FormatFloat("0.00", versao, ponto);
}

void TeSocialWebService::EncerrarServico() {
  FPeSocial.SetStatus(TStatusZEVeeSocial::stIdle);
}

std::string TeSocialWebService::GerarVersaoDadosSoap() {
  // The fallback applies just when no version has been set yet; DefinirURL normally fills it.
  if (FPVersaoServico.empty())
    FPVersaoServico = "v2.1.0";
  return {};
}

void TeSocialWebService::MontarEnvelope(const std::string& Operacao) {
  const std::string& v = FPSoapVersion;
  // The message is inserted as nested XML without escaping, so FPDadosMsg must be filled
  // beforehand and must not start with an XML declaration.
  FPEnvelopeSoap = "<" + v + ":Envelope " + FPSoapEnvelopeAtributtes + ">" + "<" + v + ":Body>" +
                   "<v1:" + Operacao + ">" + "<v1:loteEventos>" + FPDadosMsg + "</v1:loteEventos>" +
                   "</v1:" + Operacao + ">" + "</" + v + ":Body>" + "</" + v + ":Envelope>";
}

std::string TeSocialWebService::ResultadoParaLeitura(const std::string& ElementoResultado) {
  // The member keeps the result as received, and that is what the services notify; just the
  // returned copy is decoded, so "&lt;eSocial&gt;" reaches the reader as "<eSocial>".
  FPRetWS = ConteudoDoElemento(FPRetornoWS, ElementoResultado);
  // Decoding text that is XML already would turn its "&amp;" into a bare "&".
  return ConteudoEscapado(FPRetWS) ? DecodificarEntidadesXML(FPRetWS) : FPRetWS;
}

std::string TeSocialWebService::MontarMsgLogDe(const TStatus& Status,
                                               const TDadosRecepcaoLote& Recepcao) {
  std::string msg =
      "Versão Layout: " + TVersaoeSocialToStr(FPConfiguracoeseSocial.Geral().VersaoDF()) +
      " \r\nAmbiente: " + std::to_string(FPConfiguracoeseSocial.WebServices().AmbienteCodigo()) +
      " \r\nVersão Aplicativo: " + Recepcao.versaoAplicRecepcao +
      " \r\nStatus Código: " + std::to_string(Status.cdResposta) +
      " \r\nStatus Descrição: " + Status.descResposta + " \r\n";
  // A zero date means the answer gave no reception time, so the field stays blank instead of
  // showing the calendar's day zero. The quoted separators are literal and do not follow the
  // regional settings.
  const std::string recebimento =
      Recepcao.dhRecepcao == 0
          ? std::string()
          : platform::FormatDateTime("dd\"/\"mm\"/\"yyyy hh\":\"nn\":\"ss", Recepcao.dhRecepcao);
  return msg + "Recebimento: " + recebimento + " \r\n";
}

void TeSocialWebService::Notificar(const std::string& XML, TeSocialEventos Tipo) {
  FPeSocial.NotificarTransmissao(XML, Tipo);
}

// ----------------------------------------------------------------------------- TEnvioLote

TEnvioLote::TEnvioLote(IZEVeeSocialTransmissao& AOwner)
    : TeSocialWebService(AOwner), FLote(std::make_unique<TLoteEventos>(AOwner)) {
  // A virtual call made in a constructor runs this class's own version, so the answer object and
  // the service's settings exist before the first use.
  Clear();
}

void TEnvioLote::Clear() {
  TeSocialWebService::Clear();
  FLayout = TLayOut::LayEnvioLoteEventos;
  FStatus = TStatusZEVeeSocial::stEnvLoteEventos;
  FPArqEnv = "env-lot";
  FPArqResp = "rec";
  FRetEnvioLote = std::make_unique<TRetEnvioLote>();
}

void TEnvioLote::DefinirServicoEAction() {
  // The name space comes from the component here, whereas the query service builds its action from
  // the constant.
  FPServico =
      FPeSocial.Componente().GetNameSpaceURI() + "/ServicoEnviarLoteEventos/EnviarLoteEventos";
  FPSoapAction = platform::Trim(FPServico);
}

bool TEnvioLote::Executar() {
  // Reset on each run, then set when the request went out but no successful result came back,
  // whether the run returned false or threw. The flag is stored before the exception goes on, so
  // the caller can read it after catching.
  FEnvioIncerto = false;
  bool enviado = false;
  try {
    enviado = TeSocialWebService::Executar();
  } catch (...) {
    FEnvioIncerto = RequisicaoEnviada();
    throw;
  }
  FEnvioIncerto = !enviado && RequisicaoEnviada();
  return enviado;
}

void TEnvioLote::DefinirDadosMsg() {
  // An empty FLotePronto means "build the batch from the events". A ready batch goes out exactly
  // as given, without a new header or the schema check that GerarXML makes.
  if (FLotePronto.empty()) {
    // The header has to be filled first, because GerarXML writes it into the document.
    DefinirCabecalhoDoLote(*FLote, FPConfiguracoeseSocial.Geral());
    FLote->GerarXML(AGrupo);
    FPDadosMsg = FLote->XML();
  } else {
    FPDadosMsg = FLotePronto;
  }
  Notificar(FPDadosMsg, TeSocialEventos::eseEnvioLote);
}

bool TEnvioLote::TratarResposta() {
  FRetEnvioLote->Leitor().Arquivo(ResultadoParaLeitura("EnviarLoteEventosResult"));
  FRetEnvioLote->LerXml();
  Notificar(FPRetWS, TeSocialEventos::eseRetornoLote);
  // Returned whatever status code the answer carries; the code itself is found in the answer's
  // Status and in the log message.
  return true;
}

// The send's files are stamped with the application's clock, as its events are.
std::string TEnvioLote::MontarPrefixoArquivo() {
  return platform::FormatDateTime("yyyymmddhhnnss", AgoraeSocial());
}

std::string TEnvioLote::MontarMsgLog() {
  return MontarMsgLogDe(FRetEnvioLote->Status(), FRetEnvioLote->DadosRecLote());
}

// Trying again is advice only when nothing went out: a batch that may have been received and
// is sent again records its events twice under a new protocol.
std::string TEnvioLote::MontarMsgErro(const std::exception&) {
  // The same condition decides FEnvioIncerto in Executar, so the message and the flag agree on
  // whether the batch may have arrived.
  if (RequisicaoEnviada())
    return "WebService: " + FPServico + "\r\n" +
           "- Sem resposta do eSocial: o lote pode ter sido recebido. Não o envie de novo antes "
           "de conferi-lo.";
  return "WebService: " + FPServico + "\r\n" + "- Inativo ou Inoperante tente novamente.";
}

// -------------------------------------------------------------------------- TConsultaLote

TConsultaLote::TConsultaLote(IZEVeeSocialTransmissao& AOwner) : TeSocialWebService(AOwner) {
  Clear();
}

void TConsultaLote::Clear() {
  TeSocialWebService::Clear();
  FLayout = TLayOut::LayConsultaLoteEventos;
  FStatus = TStatusZEVeeSocial::stConsultaLote;
  FPArqEnv = "ped-sit";
  FPArqResp = "sit";
  FRetConsultaLote = std::make_unique<TRetConsultaLote>();
}

void TConsultaLote::DefinirServicoEAction() {
  FPServico = std::string(kNameSpaceeSocial) +
              "/servicos/empregador/lote/eventos/envio/consulta/retornoProcessamento/v1_1_0/"
              "ServicoConsultarLoteEventos/ConsultarLoteEventos";
  FPSoapAction = platform::Trim(FPServico);
}

void TConsultaLote::DefinirDadosMsg() {
  // The protocol is the caller's text: escaped, it cannot change the document around it.
  FPDadosMsg = "<eSocial xmlns=\"" + std::string(kNameSpaceeSocial) +
               "/schema/lote/eventos/envio/consulta/retornoProcessamento/v1_0_0\">"
               "<consultaLoteEventos><protocoloEnvio>" +
               EscaparXML(Protocolo) + "</protocoloEnvio></consultaLoteEventos></eSocial>";
  Notificar(FPDadosMsg, TeSocialEventos::eseEnvioConsulta);
  // Worked out once per request and kept, because asking again after a file has been saved under
  // this prefix would give a different one.
  FPrefixoArquivo = PrefixoLivre();
}

// The protocol and the time, with "-2", "-3"... when a file of that name is in the save folder
// already (two queries of a protocol in the same second).
std::string TConsultaLote::PrefixoLivre() const {
  // The protocol is filtered because it is the caller's text and could contain characters such as
  // "/" that would change the folder.
  const std::string base = NomeDeArquivoRecebido(Protocolo) + "-" +
                           platform::FormatDateTime("yyyymmddhhnnss", AgoraeSocial());
  const std::string pasta =
      platform::IncludeTrailingPathDelimiter(FPConfiguracoes.Arquivos().PathSalvar());
  std::string prefixo = base;
  for (int n = 2;; ++n) {
    bool livre = true;
    // Four names are tested: "-ped-sit" and "-sit", each plain and with "-soap". One existing file
    // is enough to refuse the prefix, so the files of one query are never mixed with those of
    // another.
    for (const std::string& arquivo : {FPArqEnv, FPArqResp})
      for (const char* fim : {".xml", "-soap.xml"})
        livre = livre && !std::filesystem::exists(pasta + prefixo + "-" + arquivo + fim);
    if (livre)
      return prefixo;
    // Built from the base again, so the third attempt ends in "-3" and not in "-2-3".
    prefixo = base + "-" + std::to_string(n);
  }
}

bool TConsultaLote::TratarResposta() {
  FRetConsultaLote->Leitor().Arquivo(ResultadoParaLeitura("ConsultarLoteEventosResult"));
  FRetConsultaLote->LerXml();
  // Must follow LerXml, which fills the collection of events that is saved here.
  SalvarTotalizadores();
  Notificar(FPRetWS, TeSocialEventos::eseRetornoConsulta);
  return true;
}

// Each totalizer is saved as the event's identifier, "-", its kind and ".xml". Both come from
// the answer, so neither may name a folder.
void TConsultaLote::SalvarTotalizadores() {
  if (!FPConfiguracoes.Arquivos().Salvar())
    return;
  // Totalizers without XML are skipped. An event "ID1" with a totalizer of kind "S5001" is saved
  // as "ID1-S5001.xml".
  for (TRetEventosCollectionItem& evento : FRetConsultaLote->RetEventos())
    for (TtotCollectionItem& tot : evento.tot)
      if (!tot.XML.empty())
        FPDFeOwner.Gravar(NomeDeArquivoRecebido(evento.Id) + "-" + NomeDeArquivoRecebido(tot.tipo) +
                              ".xml",
                          tot.XML, FPConfiguracoes.Arquivos().PathSalvar());
}

std::string TConsultaLote::MontarMsgLog() {
  return MontarMsgLogDe(FRetConsultaLote->Status(), FRetConsultaLote->DadosRecLote());
}

// ---------------------------------------------------------------------------- TWebServices

TWebServices::TWebServices(IZEVeeSocialTransmissao& AOwner)
    : FZEVeeSocial(AOwner), FEnvioLote(AOwner), FConsultaLote(AOwner) {}

bool TWebServices::Envia(std::uint8_t grupo) {
  // Replaces the previous answer object, so references taken from an earlier send's result are no
  // longer valid after this.
  FEnvioLote.Clear();
  FEnvioLote.AGrupo = grupo;
  if (!FEnvioLote.Executar())
    FZEVeeSocial.Componente().GerarException(FEnvioLote.Msg());
  return true;
}

bool TWebServices::ReenviaLote(const std::string& xmlLote) {
  // Blank text has to be refused here: an empty FLotePronto would make DefinirDadosMsg build a new
  // batch from the events instead of resending.
  if (platform::Trim(xmlLote).empty())
    throw EZEVeeSocialException("Não há lote para reenviar: o texto do lote está vazio.");
  FEnvioLote.Clear();
  FEnvioLote.DefinirLotePronto(xmlLote);
  // The next Envia builds its batch from the events again, whatever happens here.
  struct Esquece {
    // Holds a reference so that its destructor can empty the ready batch on return and also when
    // Executar or GerarException throws.
    TEnvioLote& envio;
    ~Esquece() { envio.DefinirLotePronto({}); }
  } esquece{FEnvioLote};
  if (!FEnvioLote.Executar())
    FZEVeeSocial.Componente().GerarException(FEnvioLote.Msg());
  return true;
}

bool TWebServices::Consultar(const std::string& AProtocolo) {
  // Set before the run because both the query document and the prefix of its files are made from
  // it.
  FConsultaLote.Protocolo = AProtocolo;
  if (!FConsultaLote.Executar())
    FZEVeeSocial.Componente().GerarException(FConsultaLote.Msg());
  return true;
}
