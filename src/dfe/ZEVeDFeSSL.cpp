// The facade's dispatch to its back-ends and the base classes that refuse what a back-end lacks;
// digests over streams and texts, the password kept scrambled in memory, and sending on a thread of
// its own.

#include "dfe/ZEVeDFeSSL.h"

#include "dfe/ZEVeDFeException.h"
#include "dfe/ZEVeDFeHttpCurl.h"
#include "dfe/ZEVeDFeUtil.h"
#include "dfe/ZEVeDFeWinCrypt.h"
#include "dfe/ZEVeDFeXsLibXml2.h"
#include "platform/Crypto.h"
#include "platform/Utf8.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <istream>
#include <sstream>

namespace {

// Ends with the opening quote of the attribute, so ObterDigestDoXML can append the start of the
// algorithm's address directly.
const char* const kXmlSigMethod = "SignatureMethod Algorithm=\"";

// Gives each class the same function signature, so the tables below can hold plain function
// pointers, and the pointer can also serve as the HTTP factory the facade keeps.
template <class T, class Base> std::unique_ptr<Base> Criar(TDFeSSL& ssl) {
  return std::make_unique<T>(ssl);
}

// A back-end choice: the class to make, or the message of a choice this build refuses.
template <class Lib, class Base> struct TEscolha {
  // Either criar or recusa is set. FabricaDe looks at recusa first, so the null criar of a refused
  // choice is never handed out.
  Lib lib;
  std::unique_ptr<Base> (*criar)(TDFeSSL&);
  const char* recusa;
};

// cryNone has no row: FabricaDe then gives the base class, whose operations refuse by exception.
const TEscolha<TSSLCryptLib, TDFeSSLCryptClass> kCrypt[] = {
    {TSSLCryptLib::cryWinCrypt, Criar<TDFeWinCrypt, TDFeSSLCryptClass>, nullptr},
    {TSSLCryptLib::cryCapicom, nullptr,
     "Suporte a libCapicom foi desativado por compilação {$DEFINE DFE_SEM_CAPICOM}"},
};

const TEscolha<TSSLHttpLib, TDFeSSLHttpClass> kHttp[] = {
    {TSSLHttpLib::httpNone, Criar<TDFeSSLHttpClass, TDFeSSLHttpClass>, nullptr},
    {TSSLHttpLib::httpWinINet, Criar<TDFeHttpCurl, TDFeSSLHttpClass>, nullptr},
    {TSSLHttpLib::httpWinHttp, Criar<TDFeHttpCurl, TDFeSSLHttpClass>, nullptr},
};

const TEscolha<TSSLXmlSignLib, TDFeSSLXmlSignClass> kXmlSign[] = {
    {TSSLXmlSignLib::xsLibXml2, Criar<TDFeSSLXmlSignLibXml2, TDFeSSLXmlSignClass>, nullptr},
    {TSSLXmlSignLib::xsMsXmlCapicom, nullptr,
     "Suporte a \"xsMsXmlCapicom\" disponível apenas em MSWINDOWS, e sem a diretiva de "
     "compilação {$DEFINE DFE_SEM_CAPICOM}"},
};

// The factory of a choice; choices without a back-end of their own get the base class.
template <class Lib, class Base, std::size_t N>
std::unique_ptr<Base> (*FabricaDe(const TEscolha<Lib, Base> (&tabela)[N], Lib lib))(TDFeSSL&) {
  // The refusal is thrown before the caller has touched its current back-end, so a setter that
  // fails here leaves the facade with the back-end and choice it had.
  for (const auto& e : tabela)
    if (e.lib == lib) {
      if (e.recusa)
        throw EZEVeDFeException(e.recusa);
      return e.criar;
    }
  return Criar<Base, Base>;
}

// Bytes the caller keeps, read in place as a stream: a digest of a large text makes no copy.
class TFluxoDeTexto : public std::streambuf {
public:
  // The const_cast only satisfies setg; the class sets no put area, so the bytes are read and not
  // written. The text must outlive the stream, as nothing is copied.
  explicit TFluxoDeTexto(std::string_view bytes) {
    char* inicio = const_cast<char*>(bytes.data());
    setg(inicio, inicio, inicio + bytes.size());
  }

protected:
  // Needed because the default streambuf refuses to seek, and TamanhoDoStream finds the length by
  // seeking to the end and back. The three bases are the start, the current position and the end
  // of the text.
  pos_type seekoff(off_type off, std::ios_base::seekdir dir, std::ios_base::openmode) override {
    const off_type base = dir == std::ios_base::beg   ? 0
                          : dir == std::ios_base::cur ? gptr() - eback()
                                                      : egptr() - eback();
    return Posicionar(base + off);
  }
  pos_type seekpos(pos_type pos, std::ios_base::openmode) override {
    return Posicionar(static_cast<off_type>(pos));
  }

private:
  pos_type Posicionar(off_type pos) {
    // A position equal to the length is allowed, being the end of the stream; one beyond it, or a
    // negative one, gives -1, which the stream turns into its fail state.
    if (pos < 0 || pos > egptr() - eback())
      return pos_type(off_type(-1));
    setg(eback(), eback() + pos, egptr());
    return pos_type(pos);
  }
};

// The byte 0x0A becomes "0A" in outHexa. outBinary returns the digest bytes as they came, so the
// result may contain zero bytes.
std::string SaidaDoHash(std::string bytes, TSSLHashOutput ModoSaida) {
  switch (ModoSaida) {
  case TSSLHashOutput::outHexa:
    return platform::HexUpper(bytes);
  case TSSLHashOutput::outBase64:
    return platform::Trim(platform::Base64Encode(bytes));
  case TSSLHashOutput::outBinary:
    break;
  }
  return bytes;
}

// Size of the stream from its start; the position is left at the start.
std::streamoff TamanhoDoStream(std::istream& s) {
  // A stream read to its end earlier still carries its end and fail flags, and with the fail flag
  // set tellg would give -1; clearing them first lets such a stream be measured and used again.
  s.clear();
  s.seekg(0, std::ios::end);
  const std::streamoff tam = s.tellg();
  s.seekg(0, std::ios::beg);
  // A stream that cannot tell its position counts as size 0, so ChecarStream refuses it with the
  // message for an empty one.
  return tam < 0 ? 0 : tam;
}

// Besides refusing null and empty streams it leaves the position at the start, so the digest that
// follows covers the whole stream wherever the caller had stopped reading.
void ChecarStream(std::istream* AStream) {
  if (!AStream)
    throw EZEVeDFeException("Stream inválido");
  if (TamanhoDoStream(*AStream) == 0)
    throw EZEVeDFeException("Stream vazio");
}

} // namespace

// Nine digits from hour to millisecond: 14:05:09.027 gives "140509027". The buffer of 16 holds
// them with the closing zero.
std::string HoraComoChave() {
  const platform::TimeParts t = platform::DecodeTime(platform::Now());
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d%02d%02d%03d", t.hour, t.minute, t.second, t.msec);
  return buf;
}

// Running it twice with the same key restores a text that has no zero bytes, so the one function
// both scrambles and unscrambles. With the key "1", "a" (0x61 xor 0x31) becomes "P" (0x50), and
// "P" becomes "a" again. An empty key returns the text unchanged.
std::string StrCrypt(const std::string& Dados, const std::string& Chave) {
  if (Chave.empty())
    return Dados;
  std::string r = Dados;
  for (std::size_t i = 0; i < r.size(); ++i) {
    const char c = static_cast<char>(r[i] ^ Chave[i % Chave.size()]);
    // A character equal to its key character would become a zero byte, so it stays as it is. The
    // second run meets the same equality and leaves it alone too, so "1" under the key "1" comes
    // back as "1".
    if (c != 0)
      r[i] = c;
  }
  return r;
}

// ---------------------------------------------------------------- TDFeSSLCryptClass

TDFeSSLCryptClass::TDFeSSLCryptClass(TDFeSSL& ADFeSSL)
    : FpDadosCertificado(std::make_unique<TDadosCertificado>()),
      FpListaCertificados(std::make_unique<TListaCertificados>()), FpDFeSSL(ADFeSSL) {}

TDFeSSLCryptClass::~TDFeSSLCryptClass() = default;

// It throws on every call, which is why the methods below that return a value can end with it and
// have no return statement.
void TDFeSSLCryptClass::NaoSuportado(const std::string& Metodo) const {
  throw EZEVeDFeException("\"" + Metodo + "\" não suportado em: " + ClassName());
}

// Null means the back-end has no such context; ConfigurarHTTP then sends without a client
// certificate.
const platform::CertContext* TDFeSSLCryptClass::CertContextWinApi() {
  return nullptr;
}

std::string TDFeSSLCryptClass::CertPFXData() {
  return FpDFeSSL.DadosPFX();
}

void TDFeSSLCryptClass::Clear() {
  FpDadosCertificado->Clear();
  FpListaCertificados->Clear();
}

std::string TDFeSSLCryptClass::CalcHash(std::istream&, TSSLDgst, bool) {
  NaoSuportado("CalcHash");
}

// Wraps the text in a stream and calls the virtual CalcHash, so a back-end that overrides only the
// stream form also serves texts.
std::string TDFeSSLCryptClass::CalcHashDoTexto(std::string_view Bytes, TSSLDgst Digest,
                                               bool Assina) {
  TFluxoDeTexto fluxo(Bytes);
  std::istream s(&fluxo);
  return CalcHash(s, Digest, Assina);
}

bool TDFeSSLCryptClass::ValidarHash(std::istream&, TSSLDgst, const std::string&, bool) {
  NaoSuportado("ValidarHash");
}

// Loads nothing, only marks the certificate as read, so that CarregarCertificadoSeNecessario does
// not call again until DescarregarCertificado clears the mark.
void TDFeSSLCryptClass::CarregarCertificado() {
  FpCertificadoLido = true;
}

void TDFeSSLCryptClass::DescarregarCertificado() {
  Clear();
  FpCertificadoLido = false;
}

std::string TDFeSSLCryptClass::SelecionarCertificado() {
  NaoSuportado("SelecionarCertificado");
}

void TDFeSSLCryptClass::LerCertificadosStore() {
  NaoSuportado("LerCertificadosStore");
}

bool TDFeSSLCryptClass::CarregarCertificadoPublico(const std::string&) {
  NaoSuportado("CarregarCertificadoPublico");
}

void TDFeSSLCryptClass::CarregarCertificadoSeNecessario() {
  if (!FpCertificadoLido)
    CarregarCertificado();
}

// Details that are already there are answered without loading, whatever filled them in. After a
// load that left the serial number empty, the read mark keeps each getter from loading again.
void TDFeSSLCryptClass::CarregarSeSemDados() {
  if (FpDadosCertificado->NumeroSerie().empty() && !FpCertificadoLido)
    CarregarCertificado();
}

// This getter and the ones after it share one pattern: load on first need, then answer from
// FpDadosCertificado. Any of them can therefore raise the errors of loading a certificate.
std::string TDFeSSLCryptClass::CertNumeroSerie() {
  CarregarSeSemDados();
  return FpDadosCertificado->NumeroSerie();
}
std::string TDFeSSLCryptClass::CertIssuerName() {
  CarregarSeSemDados();
  return FpDadosCertificado->IssuerName();
}
std::string TDFeSSLCryptClass::CertCertificadora() {
  CarregarSeSemDados();
  return FpDadosCertificado->Certificadora();
}
platform::TDateTime TDFeSSLCryptClass::CertDataVenc() {
  CarregarSeSemDados();
  return FpDadosCertificado->DataVenc();
}
std::string TDFeSSLCryptClass::CertSubjectName() {
  CarregarSeSemDados();
  return FpDadosCertificado->SubjectName();
}
std::string TDFeSSLCryptClass::CertRazaoSocial() {
  CarregarSeSemDados();
  return FpDadosCertificado->RazaoSocial();
}
std::string TDFeSSLCryptClass::CertCNPJ() {
  CarregarSeSemDados();
  return FpDadosCertificado->CNPJ();
}
TSSLTipoCertificado TDFeSSLCryptClass::CertTipo() {
  CarregarSeSemDados();
  return FpDadosCertificado->Tipo();
}

// ---------------------------------------------------------------- TDFeSSLHttpClass

void TDFeSSLHttpClass::ConfigurarHTTP(const std::string&, const std::string&, const std::string&) {
  throw EZEVeDFeException("Método \"ConfigurarHTTP\" não implementado em: " + ClassName());
}

std::string TDFeSSLHttpClass::Enviar(const std::string&, const std::string&, const std::string&,
                                     const std::string&) {
  // Cleared before the throw so that a caller asking after the failure does not see the state of
  // an earlier send.
  FpRequisicaoEnviada = false;
  throw EZEVeDFeException("Método \"Enviar\" não implementado em: " + ClassName());
}

// Four parts separated by CRLF. Motivo comes last and may be empty, in which case the message ends
// with the line break after the address.
std::string TDFeSSLHttpClass::MensagemErroEnvio(int InternalErrorCode, int HTTPResultCode,
                                                const std::string& AURL,
                                                const std::string& Motivo) {
  return "Erro Interno: " + std::to_string(InternalErrorCode) +
         "\r\nErro HTTP: " + std::to_string(HTTPResultCode) + "\r\nURL: " + AURL + "\r\n" + Motivo;
}

// ---------------------------------------------------------------- TDFeSSLXmlSignClass

std::string TDFeSSLXmlSignClass::Assinar(const std::string&, const std::string&, const std::string&,
                                         const std::string&, const std::string&, const std::string&,
                                         const std::string&) {
  throw EZEVeDFeException(ClassName() + ".Assinar, não implementado");
}

bool TDFeSSLXmlSignClass::Validar(const std::string&, const std::string&, std::string& MsgErro) {
  // The caller's text is emptied before the throw, so a message from an earlier validation is not
  // taken for this one's.
  MsgErro.clear();
  throw EZEVeDFeException("\"Validar\" não suportado em: " + ClassName());
}

TDFeXMLAssinadoValidado TDFeSSLXmlSignClass::AssinarEValidar(
    const std::string& ConteudoXML, const std::string& docElement, const std::string& infElement,
    const std::string& SignatureNode, const std::string& SelectionNamespaces,
    const std::string& IdSignature, const std::string& IdAttr, const std::string& ArqSchema) {
  TDFeXMLAssinadoValidado r;
  r.XML = Assinar(ConteudoXML, docElement, infElement, SignatureNode, SelectionNamespaces,
                  IdSignature, IdAttr);
  // The schema file is looked for only after signing, so when both would fail the caller gets the
  // signing error.
  TDFeSSL::ConferirArquivoSchema(ArqSchema);
  r.Valido = Validar(r.XML, ArqSchema, r.MsgErro);
  return r;
}

bool TDFeSSLXmlSignClass::VerificarAssinatura(const std::string&, std::string& MsgErro,
                                              const std::string&, const std::string&,
                                              const std::string&, const std::string&,
                                              const std::string&) {
  MsgErro.clear();
  throw EZEVeDFeException("\"ValidarAssinatura\" não suportado em: " + ClassName());
}

// Puts the signature template in front of the last closing tag of docElement, making it the last
// child of that element. The tag must appear exactly as "</name>"; what follows it is not carried
// into the result, which ends with that tag.
std::string TDFeSSLXmlSignClass::InserirModeloAssinatura(const std::string& ConteudoXML,
                                                         bool AddX509Data,
                                                         const std::string& docElement,
                                                         const std::string& IdSignature,
                                                         const std::string& IdAttr) {
  const std::string URI = ExtrairURI(ConteudoXML, IdAttr);
  const std::string fecha = "</" + docElement + ">";
  const std::size_t p = ConteudoXML.rfind(fecha);
  if (p == std::string::npos)
    throw EZEVeDFeException("Não encontrei final do elemento: " + fecha);
  return ConteudoXML.substr(0, p) +
         MontarModeloAssinatura(URI, AddX509Data, IdSignature, FpDFeSSL.SSLDgst()) + fecha;
}

// Tidies a back-end's signed text: drops a declaration that is not UTF-8, removes line breaks,
// leaves one certificate in the signature and takes the blanks out of its values. Without a
// SignatureValue it stops after the first two steps.
std::string TDFeSSLXmlSignClass::AjustarXMLAssinado(const std::string& ConteudoXML,
                                                    const std::string& X509Certificado) {
  std::string xml = ConteudoXML;
  std::size_t pos = 0;
  const std::string decl = dfe::PrimeiraDeclaracao(xml, &pos);
  if (!decl.empty() && !dfe::DeclaraUTF8(decl))
    xml.erase(pos, decl.size());
  xml = platform::ReplaceAll(platform::ReplaceAll(xml, "\n", ""), "\r", "");

  // The search runs from the end, so with several signatures only the last one is adjusted. The
  // edits that follow lie after this position and do not shift it.
  const std::size_t s = xml.rfind("<SignatureValue>");
  if (s == std::string::npos)
    return xml;
  // Replaces what lies between the end of the start tag at `ini` and `fim`.
  auto trocarConteudo = [&](std::size_t ini, std::size_t fim, const std::string& novo) {
    // Searching for the ">" from the start of the tag allows for attributes in it. If either end
    // is missing or they are out of order, the text is left untouched.
    const std::size_t abre = xml.find('>', ini);
    if (abre != std::string::npos && fim != std::string::npos && fim > abre)
      xml.replace(abre + 1, fim - abre - 1, novo);
  };
  const std::string cert = "<X509Certificate>" + X509Certificado + "</X509Certificate>";
  // A given certificate replaces the whole content of X509Data, or creates X509Data inside KeyInfo
  // when there is none. Without one, only the last certificate already present is kept: of A, B
  // and C, the stretch from the start of A to the start of C is erased.
  if (!X509Certificado.empty()) {
    if (const std::size_t x = xml.find("<X509Data", s); x != std::string::npos)
      trocarConteudo(x, xml.rfind("</X509Data>"), cert);
    else if (const std::size_t k = xml.find("<KeyInfo", s); k != std::string::npos)
      trocarConteudo(k, xml.find("</KeyInfo>", k), "<X509Data>" + cert + "</X509Data>");
  } else if (const std::size_t p = xml.find("<X509Certificate>", s); p != std::string::npos) {
    xml.erase(p, xml.rfind("<X509Certificate>") - p);
  }

  const std::size_t ini = xml.rfind("<SignatureValue>");
  const std::size_t fim = xml.find("</KeyInfo>", ini);
  if (fim != std::string::npos) {
    std::string meio = xml.substr(ini, fim - ini);
    // Each blank from SignatureValue up to the end of KeyInfo goes, including blanks inside tags,
    // so the elements in this stretch must carry no attributes.
    std::erase(meio, ' ');
    xml.replace(ini, fim - ini, meio);
  }
  return xml;
}

// Reads the algorithm from SignatureMethod, not from DigestMethod. An address ending in
// "xmldsig-more#rsa-sha256" gives "rsa-sha256" and so dgstSHA256. The prefix must match character
// by character, with double quotes and a single blank; only the name after "#" is compared without
// regard to case.
TSSLDgst TDFeSSLXmlSignClass::ObterDigestDoXML(const std::string& ConteudoXML) {
  auto depoisDe = [&](const std::string& prefixo) -> std::string {
    const std::size_t p = ConteudoXML.find(prefixo);
    if (p == std::string::npos)
      return {};
    const std::size_t i = p + prefixo.size();
    const std::size_t f = ConteudoXML.find('"', i);
    if (f == std::string::npos)
      return {};
    return platform::AsciiLower(ConteudoXML.substr(i, f - i));
  };
  // Two address families are tried, as rsa-sha1 belongs to the older one and the SHA-2 methods to
  // the "more" one. The first prefix ends in "#", so it cannot match an address of the second
  // family.
  std::string nome = depoisDe(std::string(kXmlSigMethod) + "http://www.w3.org/2000/09/xmldsig#");
  if (nome.empty())
    nome = depoisDe(std::string(kXmlSigMethod) + "http://www.w3.org/2001/04/xmldsig-more#");
  if (nome.empty())
    throw EZEVeDFeException("Não foi possivel recuperar o \"Digest Algorithm\" do XML");
  if (nome == "rsa-sha1")
    return TSSLDgst::dgstSHA1;
  if (nome == "rsa-sha256")
    return TSSLDgst::dgstSHA256;
  if (nome == "rsa-sha512")
    return TSSLDgst::dgstSHA512;
  throw EZEVeDFeException("Digest Algorithm, \"" + nome + "\" não suportado");
}

// ---------------------------------------------------------------- TDFeSSL

std::mutex& TDFeSSL::SendLock() {
  static std::mutex lock;
  return lock;
}

// Clear creates the three back-ends, so the other methods can use the pointers without testing
// them.
TDFeSSL::TDFeSSL() {
  Clear();
}

TDFeSSL::~TDFeSSL() {
  // The unloading is called here, while the derived back-end still exists; called from the base
  // class's destructor, the virtual call would no longer reach the derived version.
  if (FSSLCryptClass)
    FSSLCryptClass->DescarregarCertificado();
  // The back-ends go before the facade's settings they read.
  FSSLCryptClass.reset();
  FSSLHttpClass.reset();
  FSSLXmlSignClass.reset();
}

void TDFeSSL::Clear() {
  // Fields are written directly rather than through the setters, since the setters ask the
  // cryptographic back-end whether a certificate is loaded, and during construction there is none
  // yet.
  FArquivoPFX.clear();
  FDadosPFX.clear();
  FNumeroSerie.clear();
  FProxyHost.clear();
  FProxyPort.clear();
  FProxyUser.clear();
  FProxyPass.clear();
  FSenha.clear();
  FK.clear();
  FNameSpaceURI.clear();
  FTimeOut = 5000;
  FTimeOutPorThread = false;
  FSSLType = TSSLType::LT_all;
  FSSLDgst = TSSLDgst::dgstSHA1;
  FStoreLocation = TSSLStoreLocation::slCurrentUser;
  FStoreName = "My";
  FUseCertificateHTTP = true;

  FSSLCryptLib = TSSLCryptLib::cryNone;
  FSSLHttpLib = TSSLHttpLib::httpNone;
  FSSLXmlSignLib = TSSLXmlSignLib::xsNone;
  // Null only on the call from the constructor; later calls unload the certificate before the
  // back-end is replaced by the base class.
  if (FSSLCryptClass)
    FSSLCryptClass->DescarregarCertificado();
  FSSLCryptClass.reset();
  FSSLCryptClass = std::make_unique<TDFeSSLCryptClass>(*this);
  FSSLHttpClass.reset();
  FSSLHttpFactory = Criar<TDFeSSLHttpClass, TDFeSSLHttpClass>;
  FSSLHttpClass = FSSLHttpFactory(*this);
  FSSLXmlSignClass.reset();
  FSSLXmlSignClass = std::make_unique<TDFeSSLXmlSignClass>(*this);
}

void TDFeSSL::SetSSLCryptLib(TSSLCryptLib v) {
  // The comparison is with the last choice, not with the object in use. After UsarSSLCryptClass,
  // setting the same choice again keeps the object that was handed in; a different choice replaces
  // it.
  if (v == FSSLCryptLib)
    return;
  auto criar = FabricaDe(kCrypt, v);
  FSSLCryptClass->DescarregarCertificado();
  FSSLCryptClass.reset();
  FSSLCryptClass = criar(*this);
  FSSLCryptLib = v;
}

void TDFeSSL::SetSSLHttpLib(TSSLHttpLib v) {
  if (v == FSSLHttpLib)
    return;
  auto criar = FabricaDe(kHttp, v);
  FSSLHttpClass.reset();
  // The factory is kept beside the object because EnviarPorThread has each thread build an HTTP
  // back-end of its own from it.
  FSSLHttpFactory = criar;
  FSSLHttpClass = criar(*this);
  FSSLHttpLib = v;
}

// The factory runs at once for the facade's own object and again for each send on a thread, so it
// must be callable repeatedly. FSSLHttpLib keeps its former value.
void TDFeSSL::UsarSSLHttpClass(TDFeSSLHttpClassFactory Fabrica) {
  FSSLHttpClass.reset();
  FSSLHttpFactory = std::move(Fabrica);
  FSSLHttpClass = FSSLHttpFactory(*this);
}

// Takes ownership. The object must not be null, as most methods use the pointer without a test.
void TDFeSSL::UsarSSLCryptClass(std::unique_ptr<TDFeSSLCryptClass> Classe) {
  FSSLCryptClass->DescarregarCertificado();
  FSSLCryptClass = std::move(Classe);
}

void TDFeSSL::UsarSSLXmlSignClass(std::unique_ptr<TDFeSSLXmlSignClass> Classe) {
  FSSLXmlSignClass = std::move(Classe);
}

void TDFeSSL::SetSSLXmlSignLib(TSSLXmlSignLib v) {
  if (v == FSSLXmlSignLib)
    return;
  auto criar = FabricaDe(kXmlSign, v);
  FSSLXmlSignClass.reset();
  FSSLXmlSignClass = criar(*this);
  FSSLXmlSignLib = v;
}

// Nothing is reloaded here: dropping the certificate is enough, because the next use loads it with
// the settings then in force.
void TDFeSSL::DescarregarSeLido() {
  if (FSSLCryptClass->CertificadoLido())
    FSSLCryptClass->DescarregarCertificado();
}

void TDFeSSL::SetArquivoPFX(const std::string& v) {
  if (v == FArquivoPFX)
    return;
  FArquivoPFX = v;
  // The bytes held belong to the former choice of certificate; left in place they would stand
  // beside a file name they do not come from.
  FDadosPFX.clear();
  DescarregarSeLido();
}

void TDFeSSL::SetDadosPFX(const std::string& v) {
  if (v == FDadosPFX)
    return;
  FDadosPFX = v;
  DescarregarSeLido();
}

void TDFeSSL::SetNumeroSerie(const std::string& v) {
  if (v == FNumeroSerie)
    return;
  // The stored form has no blanks and is in upper case: "12 ab" is kept as "12AB".
  FNumeroSerie = platform::Trim(platform::AsciiUpper(platform::ReplaceAll(v, " ", "")));
  FDadosPFX.clear();
  DescarregarSeLido();
}

std::string TDFeSSL::Senha() const {
  return StrCrypt(FSenha, FK);
}

void TDFeSSL::SetSenha(const std::string& v) {
  // Recognises an unchanged password by scrambling the new one with the present key and comparing,
  // without unscrambling the stored one. This spares unloading the certificate. With no key yet,
  // the value always counts as new.
  if (!FK.empty() && StrCrypt(v, FK) == FSenha)
    return;
  // The key must be renewed before scrambling, since Senha later undoes it with whatever FK holds.
  FK = HoraComoChave();
  FSenha = StrCrypt(v, FK);
  DescarregarSeLido();
}

namespace {

// The signed text keeps the caller's UTF-8 declaration, whatever the back-end wrote.
void ManterDeclaracao(const std::string& original, std::string& assinado) {
  // Does nothing unless the caller's text declares UTF-8. Otherwise a missing declaration is put
  // in front of the signed text, a different one is replaced where it stands, and an equal one
  // stays.
  if (!dfe::DeclaraUTF8(original))
    return;
  const std::string declaracao = dfe::PrimeiraDeclaracao(original);
  if (declaracao.empty())
    return;
  std::size_t pos = 0;
  const std::string atual = dfe::PrimeiraDeclaracao(assinado, &pos);
  if (atual.empty())
    assinado = declaracao + assinado;
  else if (atual != declaracao)
    assinado.replace(pos, atual.size(), declaracao);
}

} // namespace

// The hook works on a copy. If it changes the text, the result counts as already handled and the
// callers skip the signing back-end; if there is no hook or it leaves the text alone, normal
// signing goes on.
bool TDFeSSL::AlteradoAntesDeAssinar(const std::string& ConteudoXML, const std::string& docElement,
                                     const std::string& infElement,
                                     const std::string& SignatureNode,
                                     const std::string& SelectionNamespaces,
                                     const std::string& IdSignature, std::string& Alterado) const {
  if (!FAntesDeAssinar)
    return false;
  Alterado = ConteudoXML;
  FAntesDeAssinar(Alterado, docElement, infElement, SignatureNode, SelectionNamespaces,
                  IdSignature);
  return Alterado != ConteudoXML;
}

std::string TDFeSSL::Assinar(const std::string& ConteudoXML, const std::string& docElement,
                             const std::string& infElement, const std::string& SignatureNode,
                             const std::string& SelectionNamespaces, const std::string& IdSignature,
                             const std::string& IdAttr) {
  std::string alterado;
  if (AlteradoAntesDeAssinar(ConteudoXML, docElement, infElement, SignatureNode,
                             SelectionNamespaces, IdSignature, alterado))
    return alterado;

  std::string assinado = FSSLXmlSignClass->Assinar(
      ConteudoXML, docElement, infElement, SignatureNode, SelectionNamespaces, IdSignature, IdAttr);
  ManterDeclaracao(ConteudoXML, assinado);
  return assinado;
}

TDFeXMLAssinadoValidado
TDFeSSL::AssinarEValidar(const std::string& ConteudoXML, const std::string& docElement,
                         const std::string& infElement, const std::string& SignatureNode,
                         const std::string& SelectionNamespaces, const std::string& IdSignature,
                         const std::string& IdAttr, const std::string& ArqSchema) {
  TDFeXMLAssinadoValidado r;
  if (AlteradoAntesDeAssinar(ConteudoXML, docElement, infElement, SignatureNode,
                             SelectionNamespaces, IdSignature, r.XML)) {
    // The hook's text does not pass through the back-end's AssinarEValidar, so it is validated
    // here; this Validar also checks that the schema file exists.
    r.Valido = Validar(r.XML, ArqSchema, r.MsgErro);
    return r;
  }
  r = FSSLXmlSignClass->AssinarEValidar(ConteudoXML, docElement, infElement, SignatureNode,
                                        SelectionNamespaces, IdSignature, IdAttr, ArqSchema);
  ManterDeclaracao(ConteudoXML, r.XML);
  return r;
}

std::string TDFeSSL::Enviar(const std::string& ConteudoXML, const std::string& AURL,
                            const std::string& ASoapAction, const std::string& AMimeType) {
  // Reset first, so that a failure to load the certificate is reported as nothing sent.
  FRequisicaoEnviada = false;
  // Loaded before any lock is taken and before a thread starts, so errors of the certificate reach
  // the caller directly and loading does not use up the thread's time-out.
  if (FUseCertificateHTTP)
    CarregarCertificadoSeNecessario();
  const std::string mime =
      AMimeType.empty() ? std::string("application/soap+xml; charset=utf-8") : AMimeType;
  // Must come before the lock: the thread takes SendLock itself and EnviarPorThread joins it, so
  // holding the lock here would block both for good.
  if (FTimeOutPorThread)
    return EnviarPorThread(ConteudoXML, AURL, ASoapAction, mime);
  std::lock_guard<std::mutex> lock(SendLock());
  std::string resposta;
  try {
    resposta = FSSLHttpClass->Enviar(ConteudoXML, AURL, ASoapAction, mime);
  } catch (...) {
    // After a failure only the back-end knows whether the request left; the caller can read the
    // answer from the facade once the exception has arrived.
    FRequisicaoEnviada = FSSLHttpClass->RequisicaoEnviada();
    throw;
  }
  FRequisicaoEnviada = true;
  return resposta;
}

std::string TDFeSSL::EnviarPorThread(const std::string& ConteudoXML, const std::string& AURL,
                                     const std::string& ASoapAction, const std::string& AMimeType) {
  // Whole seconds of the time-out only: 2500 ms waits 2 s, 999 ms does not wait.
  const long long segundos = static_cast<long long>(std::floor(FTimeOut / 1000.0 + 1e-9));
  // The deadline is fixed before the thread exists, so starting it and waiting for its turn behind
  // other sends count against the time-out.
  const auto prazo = std::chrono::steady_clock::now() + std::chrono::seconds(segundos);

  TDFeSendThread envio(this, FSSLHttpFactory, ConteudoXML, AURL, ASoapAction, AMimeType);
  const bool concluido = envio.AguardarAte(prazo);
  // Cancels a send still running and joins the thread, so the values read below no longer change.
  // The call can last past the deadline by the time the transport takes to give up.
  envio.Encerrar();
  FRequisicaoEnviada = envio.RequisicaoEnviada();
  // Decided by the state at the deadline: an answer that arrives while the thread is being closed
  // is still reported as a time-out. FRequisicaoEnviada, set just above, tells the caller whether
  // the request may have left.
  if (!concluido)
    throw EZEVeDFeException("Timeout - Não foi possível obter a resposta do servidor");
  // Rethrown in the caller's thread with its original type, so an EZEVeDFeFalhaTransporte can be
  // caught just as in a direct send.
  if (std::exception_ptr erro = envio.Erro())
    std::rethrow_exception(erro);
  return envio.Response();
}

void TDFeSSL::ConferirArquivoSchema(const std::string& ArqSchema) {
  if (ArqSchema.empty())
    throw EZEVeDFeException("Arquivo de Schema não especificado");
  std::error_code ec;
  // With the error code argument, a path the system cannot examine counts as not found instead of
  // raising a filesystem error. A folder is refused as well.
  if (!std::filesystem::is_regular_file(ArqSchema, ec))
    throw EZEVeDFeException("Arquivo \r\n" + ArqSchema + "\r\n" + "Não encontrado");
}

bool TDFeSSL::Validar(const std::string& ConteudoXML, const std::string& ArqSchema,
                      std::string& MsgErro) {
  MsgErro.clear();
  ConferirArquivoSchema(ArqSchema);
  return FSSLXmlSignClass->Validar(ConteudoXML, ArqSchema, MsgErro);
}

bool TDFeSSL::VerificarAssinatura(const std::string& ConteudoXML, std::string& MsgErro,
                                  const std::string& infElement, const std::string& SignatureNode,
                                  const std::string& SelectionNamespaces,
                                  const std::string& IdSignature, const std::string& IdAttr) {
  MsgErro.clear();
  return FSSLXmlSignClass->VerificarAssinatura(ConteudoXML, MsgErro, infElement, SignatureNode,
                                               SelectionNamespaces, IdSignature, IdAttr);
}

std::string TDFeSSL::CalcHash(std::istream* AStream, TSSLDgst Digest, TSSLHashOutput ModoSaida,
                              bool Assina) {
  ChecarStream(AStream);
  return SaidaDoHash(FSSLCryptClass->CalcHash(*AStream, Digest, Assina), ModoSaida);
}

std::string TDFeSSL::CalcHashDoTexto(std::string_view Bytes, TSSLDgst Digest,
                                     TSSLHashOutput ModoSaida, bool Assina) {
  if (Bytes.empty())
    throw EZEVeDFeException("Stream vazio"); // as the stream of no bytes says
  return SaidaDoHash(FSSLCryptClass->CalcHashDoTexto(Bytes, Digest, Assina), ModoSaida);
}

std::string TDFeSSL::CalcHash(const std::string& BinaryString, TSSLDgst Digest,
                              TSSLHashOutput ModoSaida, bool Assina) {
  return CalcHashDoTexto(BinaryString, Digest, ModoSaida, Assina);
}

std::string TDFeSSL::CalcHash(const std::vector<std::string>& AStringList, TSSLDgst Digest,
                              TSSLHashOutput ModoSaida, bool Assina) {
  // The digest covers the lines joined into one text, so it depends on the line breaks JoinLines
  // puts in as well as on the lines. If the joined text is empty, it is refused as an empty
  // stream.
  return CalcHash(platform::JoinLines(AStringList), Digest, ModoSaida, Assina);
}

std::string TDFeSSL::CalcHashArquivo(const std::string& NomeArquivo, TSSLDgst Digest,
                                     TSSLHashOutput ModoSaida, bool Assina) {
  // Binary mode keeps line ends as they are in the file; a translation would change the digest.
  std::ifstream f(NomeArquivo, std::ios::binary);
  if (!f)
    throw EZEVeDFeException("Arquivo: " + NomeArquivo + " não encontrado");
  return CalcHash(&f, Digest, ModoSaida, Assina);
}

bool TDFeSSL::ValidarHash(std::istream* AStream, TSSLDgst Digest, const std::string& Hash,
                          bool Assinado) {
  ChecarStream(AStream);
  if (Hash.empty())
    throw EZEVeDFeException("Hash vazio");
  return FSSLCryptClass->ValidarHash(*AStream, Digest, Hash, Assinado);
}

// An empty text is refused with "Stream vazio" by the stream form it calls, in the same way as
// CalcHashDoTexto refuses one.
bool TDFeSSL::ValidarHash(const std::string& SourceString, TSSLDgst Digest, const std::string& Hash,
                          bool Assinado) {
  TFluxoDeTexto fluxo(SourceString);
  std::istream s(&fluxo);
  return ValidarHash(&s, Digest, Hash, Assinado);
}

bool TDFeSSL::ValidarHash(const std::vector<std::string>& AStringList, TSSLDgst Digest,
                          const std::string& Hash, bool Assinado) {
  return ValidarHash(platform::JoinLines(AStringList), Digest, Hash, Assinado);
}

std::string TDFeSSL::CalcHMAC(const std::string& BinaryString, const std::string& AKey,
                              TSSLDgst Digest) {
  const std::size_t bloco = 64;
  auto digest = [&](const std::string& s) {
    return CalcHash(s, Digest, TSSLHashOutput::outBinary, false);
  };
  std::string chave = AKey.size() > bloco ? digest(AKey) : AKey;
  std::string ipad(bloco, '\x36'), opad(bloco, '\x5C');
  for (std::size_t i = 0; i < chave.size() && i < bloco; ++i) {
    ipad[i] = static_cast<char>(ipad[i] ^ chave[i]);
    opad[i] = static_cast<char>(opad[i] ^ chave[i]);
  }
  // The inner input begins with the 64 bytes of ipad, so it is never empty, and an empty
  // BinaryString does not meet the refusal of empty texts in CalcHashDoTexto.
  return digest(opad + digest(ipad + BinaryString));
}

void TDFeSSL::CarregarCertificado() {
  FSSLCryptClass->CarregarCertificado();
}

void TDFeSSL::CarregarCertificadoSeNecessario() {
  FSSLCryptClass->CarregarCertificadoSeNecessario();
}

void TDFeSSL::DescarregarCertificado() {
  if (FSSLCryptClass)
    FSSLCryptClass->DescarregarCertificado();
}

void TDFeSSL::LerCertificadosStore() {
  FSSLCryptClass->LerCertificadosStore();
}

std::string TDFeSSL::SelecionarCertificado() {
  std::string serie = FSSLCryptClass->SelecionarCertificado();
  // An empty serial number means nothing was chosen; then no load is attempted.
  if (!serie.empty())
    FSSLCryptClass->CarregarCertificado();
  return serie;
}

bool TDFeSSL::CarregarCertificadoPublico(const std::string& DadosX509Base64) {
  // The unloading comes before the test for empty data, so a false result from that test also
  // leaves no earlier certificate loaded.
  DescarregarCertificado();
  if (DadosX509Base64.empty())
    return false;
  return FSSLCryptClass->CarregarCertificadoPublico(DadosX509Base64);
}

// Compares only the first 8 digits, the root shared by a company's branches: a document of
// 12345678/0002 passes with a certificate of 12345678/0001. When either side does not have 14
// digits, as with an 11-digit CPF, nothing is checked. Reading the certificate's number may load
// it.
void TDFeSSL::ValidarCNPJCertificado(const std::string& CNPJDocumento) {
  const std::string doc = platform::OnlyDigits(CNPJDocumento);
  if (doc.size() != 14)
    return;
  const std::string cert = platform::OnlyDigits(CertCNPJ());
  if (cert.size() != 14)
    return;
  const std::string erro = dfe::ValidarCNPJ(CNPJDocumento);
  if (!erro.empty())
    throw EZEVeDFeException("Erro CNPJ Documento: " + erro);
  if (doc.compare(0, 8, cert, 0, 8) != 0)
    throw EZEVeDFeException("O CNPJ do Documento é diferente do CNPJ do Certificado Digital");
}

bool TDFeSSL::CertificadoLido() const {
  return FSSLCryptClass && FSSLCryptClass->CertificadoLido();
}

const platform::CertContext* TDFeSSL::CertContextWinApi() {
  // Loads on demand, so asking for the context can raise the errors of loading. The result may
  // still be null when the back-end has no context, and ConfigurarHTTP tests for that.
  FSSLCryptClass->CarregarCertificadoSeNecessario();
  return FSSLCryptClass->CertContextWinApi();
}

std::string TDFeSSL::CertNumeroSerie() {
  return FSSLCryptClass->CertNumeroSerie();
}
platform::TDateTime TDFeSSL::CertDataVenc() {
  return FSSLCryptClass->CertDataVenc();
}
std::string TDFeSSL::CertCertificadora() {
  return FSSLCryptClass->CertCertificadora();
}
std::string TDFeSSL::CertIssuerName() {
  return FSSLCryptClass->CertIssuerName();
}
std::string TDFeSSL::CertSubjectName() {
  return FSSLCryptClass->CertSubjectName();
}
std::string TDFeSSL::CertRazaoSocial() {
  return FSSLCryptClass->CertRazaoSocial();
}
std::string TDFeSSL::CertCNPJ() {
  return FSSLCryptClass->CertCNPJ();
}
TSSLTipoCertificado TDFeSSL::CertTipo() {
  return FSSLCryptClass->CertTipo();
}

// ---------------------------------------------------------------- TDFeSendThread

TDFeSendThread::TDFeSendThread(TDFeSSL* ADFeSSL, const TDFeSSLHttpClassFactory& Fabrica,
                               const std::string& AConteudoXML, const std::string& AURL,
                               const std::string& ASoapAction, const std::string& AMimeType)
    : FConteudoXML(AConteudoXML), FURL(AURL), FSoapAction(ASoapAction), FMimeType(AMimeType) {
  // Refused before the thread is started: a constructor that throws does not run its destructor,
  // so a running thread would be left with nobody to join it.
  if (!ADFeSSL || !Fabrica || AConteudoXML.empty() || AURL.empty())
    throw EZEVeDFeException("TDFeSendThread, parâmetros inválidos");
  // A back-end of its own for this send, so cancelling it does not touch the facade's object. The
  // thread starts last, when all it uses is in place.
  FSSLHttp = Fabrica(*ADFeSSL);
  FThread = std::thread(&TDFeSendThread::Executar, this);
}

TDFeSendThread::~TDFeSendThread() {
  // Destroying a std::thread that is still joinable ends the program, so the send is cancelled and
  // joined first, also when an exception unwinds the owner.
  Abort();
  if (FThread.joinable())
    FThread.join();
}

void TDFeSendThread::Executar() {
  // The turn is awaited before FMutex is taken, so Abort and AguardarAte can go on working while
  // this thread queues behind another send.
  std::lock_guard<std::mutex> envio(TDFeSSL::SendLock());
  {
    std::lock_guard<std::mutex> lock(FMutex);
    // Cancelled while waiting for its turn: it finishes without sending, and FEnviou is not set
    // here. The test and the marks below share one lock, so an Abort comes either before them and
    // stops the send, or after them and reaches the transport.
    if (FTerminated) {
      FConcluido = true;
      FCond.notify_all();
      return;
    }
    FHtttpDone = false;
    FEnviou = true;
  }
  std::string resposta;
  std::exception_ptr erro;
  try {
    resposta = FSSLHttp->Enviar(FConteudoXML, FURL, FSoapAction, FMimeType);
  } catch (...) {
    // An exception that left the thread function would end the program, so it is kept for
    // EnviarPorThread to rethrow.
    erro = std::current_exception();
  }
  std::lock_guard<std::mutex> lock(FMutex);
  FResponse = std::move(resposta);
  FErro = erro;
  FHtttpDone = true;
  FConcluido = true;
  FCond.notify_all();
}

// The condition is checked before waiting and after each wake-up, so a send that has already
// finished is noticed and a false wake-up is not taken for the end. False means the deadline
// passed first.
bool TDFeSendThread::AguardarAte(std::chrono::steady_clock::time_point Prazo) {
  std::unique_lock<std::mutex> lock(FMutex);
  return FCond.wait_until(lock, Prazo, [this] { return FConcluido; });
}

std::string TDFeSendThread::Response() const {
  std::lock_guard<std::mutex> lock(FMutex);
  return FResponse;
}

std::exception_ptr TDFeSendThread::Erro() const {
  std::lock_guard<std::mutex> lock(FMutex);
  return FErro;
}

// After it returns the thread has ended, so Response, Erro and RequisicaoEnviada give final
// values. A second call, such as the one the destructor makes in effect, finds nothing left to
// join.
void TDFeSendThread::Encerrar() {
  Abort();
  if (FThread.joinable())
    FThread.join();
}

bool TDFeSendThread::RequisicaoEnviada() const {
  std::lock_guard<std::mutex> lock(FMutex);
  // FEnviou comes first: a send cancelled before its turn counts as not sent without asking the
  // back-end. Otherwise the back-end's own answer decides.
  return FEnviou && FSSLHttp->RequisicaoEnviada();
}

void TDFeSendThread::Abort() {
  bool abortar = false;
  {
    std::lock_guard<std::mutex> lock(FMutex);
    // Setting the mark here makes sure the transport is cancelled at most once, and not after the
    // send has finished. An Abortar that comes before TDFeHttpCurl has its client ready is
    // remembered there and applied when the client is registered.
    if (!FHtttpDone) {
      FHtttpDone = true;
      abortar = true;
    }
    FTerminated = true;
  }
  // Outside our lock: the transport may call back or take its time to cancel.
  if (abortar)
    FSSLHttp->Abortar();
}
