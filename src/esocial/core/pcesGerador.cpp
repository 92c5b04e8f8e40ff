// The life of every event once its body is written: identifier, header, signature, schema
// validation, the stored text and the saved file.

#include "esocial/core/pcesGerador.h"

#include "dfe/ZEVeDFeUtil.h"
#include "esocial/core/pcesRelogio.h"
#include "esocial/core/pcesSegundosId.h"
#include "platform/Files.h"
#include "platform/Utf8.h"

#include <filesystem>

namespace {

const char* const kDeclaracaoUtf8 = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";

std::string Preenche(long long n, std::size_t largura) {
  std::string s = std::to_string(n);
  if (s.size() < largura)
    s.insert(0, largura - s.size(), '0');
  return s;
}

// The value of the first Id attribute of the text, or empty.
std::string PrimeiroId(const std::string& xml) {
  const std::size_t p = xml.find("Id=");
  if (p == std::string::npos || p + 3 >= xml.size())
    return {};
  const char aspas = xml[p + 3];
  if (aspas != '"' && aspas != '\'')
    return {};
  const std::size_t fim = xml.find(aspas, p + 4);
  return fim == std::string::npos ? std::string() : xml.substr(p + 4, fim - p - 4);
}

// Event files are saved as lines: every line break becomes CR LF, and CR LF closes the last
// line.
std::string LinhasCrLf(const std::string& texto) {
  std::string r;
  r.reserve(texto.size() + 64);
  for (std::size_t i = 0; i < texto.size(); ++i) {
    const char c = texto[i];
    if (c == '\r' || c == '\n') {
      r += "\r\n";
      if (c == '\r' && i + 1 < texto.size() && texto[i + 1] == '\n')
        ++i;
    } else {
      r += c;
    }
  }
  if (r.size() < 2 || r.compare(r.size() - 2, 2, "\r\n") != 0)
    r += "\r\n";
  return r;
}

// Declarations other than the UTF-8 one the events carry are dropped from the stored text.
constexpr std::string_view kDeclaracoesAvulsas[] = {
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>", "<?xml version=\"1.0\"?>"};

bool TemDeclaracaoAvulsa(const std::string& texto) {
  // Looked for by their "?", which an event's text seldom has, rather than by every "<".
  for (std::size_t q = texto.find('?', 1); q != std::string::npos; q = texto.find('?', q + 1))
    if (texto[q - 1] == '<')
      for (std::string_view d : kDeclaracoesAvulsas)
        if (texto.compare(q - 1, d.size(), d) == 0)
          return true;
  return false;
}

std::string SemDeclaracoesAvulsas(std::string assinado) {
  if (!TemDeclaracaoAvulsa(assinado)) // the usual text has none: spare the copies
    return assinado;
  for (std::string_view d : kDeclaracoesAvulsas)
    assinado = platform::ReplaceAll(assinado, d, "");
  return assinado;
}

} // namespace

TeSocialEvento::TeSocialEvento(IZEVeeSocial& AZEVeeSocial) : FZEVeeSocial(AZEVeeSocial) {}

TeSocialEvento::~TeSocialEvento() = default;

bool TeSocialEvento::LerArqIni(const std::string&) {
  throw EZEVeeSocialException("LerArqIni não implementado para: " + TTipoEventoToStr(TipoEvento()));
}

bool TeSocialEvento::GerarXML() {
  try {
    // One writer serves every run: a second run must not append a second document. The text
    // is written in the thread's buffer, grown once for all its events.
    thread_local std::string rascunho;
    rascunho.clear();
    FGerador.TrocarArquivoFormatoXML(rascunho);
    FGerador.ListaDeAlertas().clear();

    const std::string nome = TTipoEventoToNomeEvento(TipoEvento());
    FVersaoDF = FZEVeeSocial.VersaoDF();
    if (platform::Utf8Length(Id) != 36)
      Id = NovoIdentificador();
    GerarInicioeSocial(nome);
    Grupo(nome + " Id=\"" + Id + "\"");
    GerarConteudo();
    Grupo("/" + nome);
    GerarFimeSocial();
    // Thousands of events keep their written text: not the spare room it grew with.
    std::string escrito(FGerador.ArquivoFormatoXML());
    FGerador.TrocarArquivoFormatoXML(escrito);
    rascunho = std::move(escrito);
    AssinarEValidar(nome, TTipoEventoToSchema(TipoEvento()));
  } catch (const std::exception& e) {
    throw EZEVeeSocialException(PrefixoErro() + Id + "\r\n " + e.what());
  }
  return !FGerador.ArquivoFormatoXML().empty();
}

// The second moves, never the sequence: the history finds a record by its identifier's tail.
std::string TeSocialEvento::NovoIdentificador() const {
  const std::string& CNPJF = EmpregadorDoEvento().NrInsc;
  int sequencial = Sequencial;
  if (sequencial == 0) {
    sequencial = DFeRandom(99999);
    if (sequencial == 0)
      sequencial = 100000; // "00000" as drawn, without a second draw for the identifier
  }
  const platform::TDateTime segundo = SegundoDoIdentificador(
      NumeroDoIdentificador(CNPJF), SequenciaDoIdentificador(sequencial), AgoraeSocial());
  return GerarChaveEsocial(segundo, CNPJF, sequencial);
}

std::string TeSocialEvento::GerarChaveEsocial(platform::TDateTime emissao, const std::string& CNPJF,
                                              int sequencial) const {
  if (platform::Utf8Length(Id) == 36)
    return Id;
  if (sequencial == 0)
    sequencial = DFeRandom(99999); // shared generator, safe from the send thread

  const platform::DateParts d = platform::DecodeDate(emissao);
  const platform::TimeParts t = platform::DecodeTime(emissao);
  return "ID" + std::string(platform::OnlyDigits(CNPJF).size() == 14 ? "1" : "2") +
         NumeroDoIdentificador(CNPJF) + Preenche(d.year, 4) + Preenche(d.month, 2) +
         Preenche(d.day, 2) + Preenche(t.hour, 2) + Preenche(t.minute, 2) + Preenche(t.second, 2) +
         Preenche(SequenciaDoIdentificador(sequencial), 5);
}

// Punctuation must not eat into the 8-digit root or the 14 digits: take the digits first.
std::string TeSocialEvento::NumeroDoIdentificador(const std::string& CNPJF) const {
  const std::string digitos = platform::OnlyDigits(CNPJF);
  return ((IdentificadoPelaRaiz() ? digitos.substr(0, 8) : digitos) + "00000000000000")
      .substr(0, 14);
}

int TeSocialEvento::SequenciaDoIdentificador(int sequencial) {
  const long long seq = sequencial < 0 ? -static_cast<long long>(sequencial) : sequencial;
  return static_cast<int>(seq % 100000);
}

bool TeSocialEvento::IdentificadoPelaRaiz() const {
  const TEmpregador tipo = FZEVeeSocial.TipoEmpregador();
  return tipo == TEmpregador::tePessoaJuridica || tipo == TEmpregador::teOrgaoPublico;
}

void TeSocialEvento::GerarInicioeSocial(const std::string& NomeEvento) {
  FNameSpaceURI = "http://www.esocial.gov.br/schema/evt/" + NomeEvento + "/v" +
                  TVersaoeSocialToStr(FZEVeeSocial.VersaoDF());
  FZEVeeSocial.SSL().SetNameSpaceURI(FNameSpaceURI);
  FGerador.wGrupo("?xml version=\"1.0\" encoding=\"UTF-8\"?", "", false);
  Grupo("eSocial xmlns=\"" + FNameSpaceURI + "\"");
}

void TeSocialEvento::PrepararAssinatura(const std::string& XMLEvento) {
  SepararAssinado();
  const std::string inicio = platform::AsciiLower(XMLEvento.substr(0, 50));
  FXMLOriginal = inicio.find("encoding=\"utf-8\"") != std::string::npos
                     ? XMLEvento
                     : std::string(kDeclaracaoUtf8) + XMLEvento;

  IDFeAssinador& ssl = FZEVeeSocial.SSL();
  if (ssl.SSLCryptLib() != TSSLCryptLib::cryOpenSSL &&
      ssl.SSLCryptLib() != TSSLCryptLib::cryWinCrypt)
    throw EZEVeeSocialException("Necessário DigestMethod Algorithm SHA256. use cryOpenSSL ou "
                                "cryWinCrypt na propriedade SSLCryptLib.");
  if (ssl.SSLXmlSignLib() != TSSLXmlSignLib::xsXmlSec &&
      ssl.SSLXmlSignLib() != TSSLXmlSignLib::xsLibXml2)
    throw EZEVeeSocialException("Necessário DigestMethod Algorithm SHA256. use xsXmlSec ou "
                                "xsLibXml2 na propriedade SSLXmlSignLib.");
}

std::string TeSocialEvento::Assinar(const std::string& XMLEvento, const std::string& NomeEvento) {
  PrepararAssinatura(XMLEvento);
  const std::string assinado =
      FZEVeeSocial.SSL().Assinar(FXMLOriginal, "eSocial", NomeEvento, "", "", "", "ID");
  FXMLAssinado = assinado;
  FXMLOriginal = assinado;
  return SemDeclaracoesAvulsas(assinado);
}

void TeSocialEvento::SepararAssinado() {
  if (!FAssinadoEmXML)
    return;
  FXMLAssinado = FXML;
  FXMLOriginal = FXML;
  FAssinadoEmXML = false;
}

// The stored text is the signed one, unless declarations had to be dropped from it: then the
// signed text is kept beside it.
void TeSocialEvento::GuardarAssinado(std::string Assinado) {
  FAssinadoEmXML = !TemDeclaracaoAvulsa(Assinado);
  if (FAssinadoEmXML) {
    FXML = std::move(Assinado);
    FXMLAssinado = std::string();
    FXMLOriginal = std::string();
    return;
  }
  FXML = SemDeclaracoesAvulsas(Assinado);
  FXMLAssinado = Assinado;
  FXMLOriginal = std::move(Assinado);
}

void TeSocialEvento::AssinarEValidar(const std::string& NomeEvento, TeSocialSchema Schema) {
  PrepararAssinatura(FGerador.ArquivoFormatoXML());
  const std::string stem = NomeSchema(Schema);
  TDFeXMLAssinadoValidado r =
      FZEVeeSocial.SSL().AssinarEValidar(FXMLOriginal, "eSocial", NomeEvento, "", "", "", "ID",
                                         FZEVeeSocial.PathSchemas() + stem + ".xsd");
  GuardarAssinado(std::move(r.XML));
  if (!r.Valido)
    FalhaValidacao(stem, r.MsgErro);
}

void TeSocialEvento::SetXML(const std::string& AValue) {
  SepararAssinado();
  FXML = AValue;
  if (platform::FindNoCaseAscii(AValue, "<signature") != std::string::npos)
    return;
  bool ok = false;
  const TTipoEvento tipo = StrXMLToTTipoEvento(ok, AValue);
  FXML = Assinar(AValue, TTipoEventoToNomeEvento(tipo));
  Id = PrimeiroId(FXML);
  Validar(TTipoEventoToSchema(tipo));
}

std::string TeSocialEvento::NomeSchema(TeSocialSchema Schema) const {
  return TeSocialSchemaToStr(Schema) + "-v" + TVersaoeSocialToStr(FZEVeeSocial.VersaoDF());
}

void TeSocialEvento::Validar(TeSocialSchema Schema) {
  const std::string stem = NomeSchema(Schema);
  // The events always sign first; a caller that validates earlier checks the written text.
  const std::string& texto = XMLAssinado().empty() ? FGerador.ArquivoFormatoXML() : XMLAssinado();

  std::string msg;
  if (!FZEVeeSocial.SSL().Validar(texto, FZEVeeSocial.PathSchemas() + stem + ".xsd", msg))
    FalhaValidacao(stem, msg);
}

void TeSocialEvento::FalhaValidacao(const std::string& NomeSchema, const std::string& MsgErro) {
  FErroValidacao = "Falha na validação dos dados do evento: " + NomeSchema + "\r\n" + FAlertas;
  FErroValidacaoCompleto = FErroValidacao + "\r\n" + MsgErro;
  throw EZEVeeSocialException(FZEVeeSocial.ExibirErroSchema() ? FErroValidacaoCompleto
                                                              : FErroValidacao);
}

std::string TeSocialEvento::SaveToFile(const std::string& CaminhoArquivo) const {
  std::filesystem::path caminho(CaminhoArquivo);
  caminho.replace_extension(".xml");
  try {
    return platform::WriteRunFile(caminho.string(), LinhasCrLf(FXML));
  } catch (const std::runtime_error& e) {
    throw EZEVeeSocialException("Falha ao gravar o arquivo: " + caminho.string() + " (" + e.what() +
                                ")");
  }
}

void TeSocialEvento::Campo(TpcnTipoCampo tipo, const std::string& tag, int min, int max,
                           int ocorrencias, const std::string& valor) {
  FGerador.wCampo(tipo, "", tag, min, max, ocorrencias, valor);
}

void TeSocialEvento::Campo(TpcnTipoCampo tipo, const std::string& tag, int min, int max,
                           int ocorrencias, int valor) {
  FGerador.wCampo(tipo, "", tag, min, max, ocorrencias, valor);
}

void TeSocialEvento::Campo(TpcnTipoCampo tipo, const std::string& tag, int min, int max,
                           int ocorrencias, double valor) {
  FGerador.wCampo(tipo, "", tag, min, max, ocorrencias, valor);
}

void TeSocialEvento::Grupo(const std::string& tag) {
  FGerador.wGrupo(tag);
}

void TeSocialEvento::AlertaLimiteLista(std::size_t Quantidade, std::size_t Maximo,
                                       const std::string& Tag, const std::string& Descricao) {
  if (Quantidade > Maximo)
    FGerador.wAlerta("", Tag, Descricao,
                     "Número de ocorrências maior que o máximo permitido - Máximo " +
                         std::to_string(Maximo));
}
