// The one object through which the document framework reaches certificates, digests, XML
// signatures, schema validation and HTTPS.

#pragma once

// It holds the settings and delegates to three back-ends chosen by enumerated properties; an
// unknown or "None" choice gets the base class, whose operations raise.

#include "dfe/ZEVeDFeCertificados.h"
#include "dfe/ZEVeDFeSSLTypes.h"
#include "platform/DateTime.h"

#include <chrono>
#include <condition_variable>
#include <exception>
#include <functional>
#include <iosfwd>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace platform {
struct CertContext;
}

class TDFeSSL;

// Called before signing with a copy of the XML; a hook that changes the copy has signed the
// document itself, and the changed copy is the result.
using TDFeSSLAntesDeAssinar =
    std::function<void(std::string& ConteudoXML, const std::string& docElement,
                       const std::string& infElement, const std::string& SignatureNode,
                       const std::string& SelectionNamespaces, const std::string& IdSignature)>;

// Keyed XOR of the data with the key (byte i with key byte i mod n); a byte whose result would
// be zero stays as it is, so the same call with the same key restores the input.
std::string StrCrypt(const std::string& Dados, const std::string& Chave);
// A fresh scrambling key: the time of day as "hhnnsszzz".
std::string HoraComoChave();

class TDFeSSLCryptClass {
public:
  explicit TDFeSSLCryptClass(TDFeSSL& ADFeSSL);
  virtual ~TDFeSSLCryptClass();
  TDFeSSLCryptClass(const TDFeSSLCryptClass&) = delete;
  TDFeSSLCryptClass& operator=(const TDFeSSLCryptClass&) = delete;

  virtual std::string ClassName() const { return "TDFeSSLCryptClass"; }

  // The loaded certificate with its key, or null.
  virtual const platform::CertContext* CertContextWinApi();
  virtual std::string CertPFXData();
  virtual void Clear();
  // Raw digest of the whole stream, or with Assina the RSA signature of that digest made with
  // the certificate's key, most significant byte first.
  virtual std::string CalcHash(std::istream& AStream, TSSLDgst Digest, bool Assina);
  // The same over bytes in memory; by default read through a stream.
  virtual std::string CalcHashDoTexto(std::string_view Bytes, TSSLDgst Digest, bool Assina);
  virtual bool ValidarHash(std::istream& AStream, TSSLDgst Digest, const std::string& Hash,
                           bool Assinado);
  virtual void CarregarCertificado();
  virtual void DescarregarCertificado();
  virtual std::string SelecionarCertificado();
  virtual void LerCertificadosStore();
  virtual bool CarregarCertificadoPublico(const std::string& DadosX509Base64);

  bool CertificadoLido() const { return FpCertificadoLido; }
  void CarregarCertificadoSeNecessario();
  TDadosCertificado& DadosCertificado() { return *FpDadosCertificado; }
  TListaCertificados& ListaCertificados() { return *FpListaCertificados; }

  std::string CertNumeroSerie();
  std::string CertIssuerName();
  std::string CertCertificadora();
  platform::TDateTime CertDataVenc();
  std::string CertSubjectName();
  std::string CertRazaoSocial();
  std::string CertCNPJ();
  TSSLTipoCertificado CertTipo();

protected:
  [[noreturn]] void NaoSuportado(const std::string& Metodo) const;
  // Loads when nothing is known of the certificate yet.
  void CarregarSeSemDados();

  std::unique_ptr<TDadosCertificado> FpDadosCertificado;
  std::unique_ptr<TListaCertificados> FpListaCertificados;
  TDFeSSL& FpDFeSSL;
  bool FpCertificadoLido = false;
};

class TDFeSSLHttpClass {
public:
  explicit TDFeSSLHttpClass(TDFeSSL& ADFeSSL) : FpDFeSSL(ADFeSSL) {}
  virtual ~TDFeSSLHttpClass() = default;
  TDFeSSLHttpClass(const TDFeSSLHttpClass&) = delete;
  TDFeSSLHttpClass& operator=(const TDFeSSLHttpClass&) = delete;

  virtual std::string ClassName() const { return "TDFeSSLHttpClass"; }

  virtual int HTTPResultCode() const { return 0; }
  virtual int InternalErrorCode() const { return 0; }
  virtual void ConfigurarHTTP(const std::string& AURL, const std::string& ASoapAction,
                              const std::string& AMimeType);
  // POSTs the body and returns the response body; a status outside 200-202 or a transport
  // failure raises "Erro Interno: %d\r\nErro HTTP: %d\r\nURL: %s" + CR LF + the reason.
  virtual std::string Enviar(const std::string& ConteudoXML, const std::string& AURL,
                             const std::string& ASoapAction, const std::string& AMimeType);
  // Cancels a request in progress; called from another thread than the one in Enviar.
  virtual void Abortar() {}
  // After a failed Enviar: whether the server may have received the request (and acted on it)
  // although no answer it accepts came back. False only when the back-end knows the failure
  // came before anything left; a back-end that cannot tell leaves it true.
  virtual bool RequisicaoEnviada() const { return FpRequisicaoEnviada; }

protected:
  // The statuses a send accepts.
  static bool StatusAceito(int HTTPResultCode) {
    return HTTPResultCode >= 200 && HTTPResultCode <= 202;
  }
  // The error a failed send raises: internal code, HTTP status, URL, then the reason.
  static std::string MensagemErroEnvio(int InternalErrorCode, int HTTPResultCode,
                                       const std::string& AURL, const std::string& Motivo);

  TDFeSSL& FpDFeSSL;
  bool FpRequisicaoEnviada = true;
};

class TDFeSSLXmlSignClass {
public:
  explicit TDFeSSLXmlSignClass(TDFeSSL& ADFeSSL) : FpDFeSSL(ADFeSSL) {}
  virtual ~TDFeSSLXmlSignClass() = default;
  TDFeSSLXmlSignClass(const TDFeSSLXmlSignClass&) = delete;
  TDFeSSLXmlSignClass& operator=(const TDFeSSLXmlSignClass&) = delete;

  virtual std::string ClassName() const { return "TDFeSSLXmlSignClass"; }

  virtual std::string Assinar(const std::string& ConteudoXML, const std::string& docElement,
                              const std::string& infElement, const std::string& SignatureNode,
                              const std::string& SelectionNamespaces,
                              const std::string& IdSignature, const std::string& IdAttr);
  virtual bool Validar(const std::string& ConteudoXML, const std::string& ArqSchema,
                       std::string& MsgErro);
  // Assinar, then Validar of the signed text; a back-end holding the parsed document validates
  // that instead of reading its own output again.
  virtual TDFeXMLAssinadoValidado
  AssinarEValidar(const std::string& ConteudoXML, const std::string& docElement,
                  const std::string& infElement, const std::string& SignatureNode,
                  const std::string& SelectionNamespaces, const std::string& IdSignature,
                  const std::string& IdAttr, const std::string& ArqSchema);
  virtual bool VerificarAssinatura(const std::string& ConteudoXML, std::string& MsgErro,
                                   const std::string& infElement, const std::string& SignatureNode,
                                   const std::string& SelectionNamespaces,
                                   const std::string& IdSignature, const std::string& IdAttr);

protected:
  // The document with a signature template inserted before the closing tag of docElement.
  std::string InserirModeloAssinatura(const std::string& ConteudoXML, bool AddX509Data,
                                      const std::string& docElement, const std::string& IdSignature,
                                      const std::string& IdAttr);
  // Tidies the output of a library that returns a signature of its own form: no line breaks,
  // a non-UTF-8 declaration dropped, the certificate placed in (or only one kept in) KeyInfo.
  static std::string AjustarXMLAssinado(const std::string& ConteudoXML,
                                        const std::string& X509Certificado);
  // Digest named by the SignatureMethod of a signed document.
  static TSSLDgst ObterDigestDoXML(const std::string& ConteudoXML);

  TDFeSSL& FpDFeSSL;
};

using TDFeSSLHttpClassFactory = std::function<std::unique_ptr<TDFeSSLHttpClass>(TDFeSSL&)>;

// While one lives on a thread, each schema file is looked at once: every event signed in it is
// validated against the schema as it was at its first use (a file changed midway counts from
// the next run). Runs may nest; the outermost one counts.
class TRodadaDeSchemas {
public:
  TRodadaDeSchemas();
  ~TRodadaDeSchemas();
  TRodadaDeSchemas(const TRodadaDeSchemas&) = delete;
  TRodadaDeSchemas& operator=(const TRodadaDeSchemas&) = delete;
};

class TDFeSSL {
public:
  TDFeSSL();
  virtual ~TDFeSSL();
  TDFeSSL(const TDFeSSL&) = delete;
  TDFeSSL& operator=(const TDFeSSL&) = delete;

  void Clear();

  // --- signing, validation, transport
  std::string Assinar(const std::string& ConteudoXML, const std::string& docElement,
                      const std::string& infElement, const std::string& SignatureNode = {},
                      const std::string& SelectionNamespaces = {},
                      const std::string& IdSignature = {}, const std::string& IdAttr = {});
  std::string Enviar(const std::string& ConteudoXML, const std::string& AURL,
                     const std::string& ASoapAction, const std::string& AMimeType = {});
  bool Validar(const std::string& ConteudoXML, const std::string& ArqSchema, std::string& MsgErro);
  // Signs as Assinar does and validates the signed document as Validar does.
  TDFeXMLAssinadoValidado
  AssinarEValidar(const std::string& ConteudoXML, const std::string& docElement,
                  const std::string& infElement, const std::string& SignatureNode,
                  const std::string& SelectionNamespaces, const std::string& IdSignature,
                  const std::string& IdAttr, const std::string& ArqSchema);
  // Raises when the schema file is not named or not there.
  static void ConferirArquivoSchema(const std::string& ArqSchema);
  bool VerificarAssinatura(const std::string& ConteudoXML, std::string& MsgErro,
                           const std::string& infElement = {},
                           const std::string& SignatureNode = {},
                           const std::string& SelectionNamespaces = {},
                           const std::string& IdSignature = {}, const std::string& IdAttr = {});

  // --- digests (bytes in, bytes out)
  std::string CalcHash(std::istream* AStream, TSSLDgst Digest,
                       TSSLHashOutput ModoSaida = TSSLHashOutput::outHexa, bool Assina = false);
  std::string CalcHash(const std::string& BinaryString, TSSLDgst Digest,
                       TSSLHashOutput ModoSaida = TSSLHashOutput::outHexa, bool Assina = false);
  // The same over bytes read in place (a large text is not copied into a stream).
  std::string CalcHashDoTexto(std::string_view Bytes, TSSLDgst Digest,
                              TSSLHashOutput ModoSaida = TSSLHashOutput::outHexa,
                              bool Assina = false);
  // Over the lines saved as text, each ended by CR LF.
  std::string CalcHash(const std::vector<std::string>& AStringList, TSSLDgst Digest,
                       TSSLHashOutput ModoSaida = TSSLHashOutput::outHexa, bool Assina = false);
  std::string CalcHashArquivo(const std::string& NomeArquivo, TSSLDgst Digest,
                              TSSLHashOutput ModoSaida = TSSLHashOutput::outHexa,
                              bool Assina = false);
  bool ValidarHash(std::istream* AStream, TSSLDgst Digest, const std::string& Hash,
                   bool Assinado = false);
  bool ValidarHash(const std::string& SourceString, TSSLDgst Digest, const std::string& Hash,
                   bool Assinado = false);
  bool ValidarHash(const std::vector<std::string>& AStringList, TSSLDgst Digest,
                   const std::string& Hash, bool Assinado = false);
  std::string CalcHMAC(const std::string& BinaryString, const std::string& AKey, TSSLDgst Digest);

  // --- certificate
  void CarregarCertificado();
  void CarregarCertificadoSeNecessario();
  void DescarregarCertificado();
  void LerCertificadosStore();
  std::string SelecionarCertificado();
  virtual bool CarregarCertificadoPublico(const std::string& DadosX509Base64);
  void ValidarCNPJCertificado(const std::string& CNPJDocumento);

  bool CertificadoLido() const;
  const platform::CertContext* CertContextWinApi();
  std::string CertNumeroSerie();
  platform::TDateTime CertDataVenc();
  std::string CertCertificadora();
  std::string CertIssuerName();
  std::string CertSubjectName();
  std::string CertRazaoSocial();
  std::string CertCNPJ();
  TSSLTipoCertificado CertTipo();
  TDadosCertificado& DadosCertificado() { return FSSLCryptClass->DadosCertificado(); }
  TListaCertificados& ListaCertificados() { return FSSLCryptClass->ListaCertificados(); }

  int HTTPResultCode() const { return FSSLHttpClass->HTTPResultCode(); }
  int InternalErrorCode() const { return FSSLHttpClass->InternalErrorCode(); }
  // After a failed Enviar: whether the server may have received the request, as the back-end
  // that sent it tells; false when Enviar failed before handing it to a back-end.
  bool RequisicaoEnviada() const { return FRequisicaoEnviada; }

  TDFeSSLCryptClass& SSLCryptClass() { return *FSSLCryptClass; }
  TDFeSSLHttpClass& SSLHttpClass() { return *FSSLHttpClass; }
  TDFeSSLXmlSignClass& SSLXmlSignClass() { return *FSSLXmlSignClass; }

  // --- settings
  TSSLCryptLib SSLCryptLib() const { return FSSLCryptLib; }
  void SetSSLCryptLib(TSSLCryptLib v);
  TSSLHttpLib SSLHttpLib() const { return FSSLHttpLib; }
  void SetSSLHttpLib(TSSLHttpLib v);
  TSSLXmlSignLib SSLXmlSignLib() const { return FSSLXmlSignLib; }
  void SetSSLXmlSignLib(TSSLXmlSignLib v);
  // Puts in an HTTP back-end of the caller's own (a test double, a custom transport); the send
  // thread makes its own back-end with the same factory.
  void UsarSSLHttpClass(TDFeSSLHttpClassFactory Fabrica);
  // Same for the other two kinds; the library choice keeps its value.
  void UsarSSLCryptClass(std::unique_ptr<TDFeSSLCryptClass> Classe);
  void UsarSSLXmlSignClass(std::unique_ptr<TDFeSSLXmlSignClass> Classe);

  TSSLType SSLType() const { return FSSLType; }
  void SetSSLType(TSSLType v) { FSSLType = v; }
  TSSLDgst SSLDgst() const { return FSSLDgst; }
  void SetSSLDgst(TSSLDgst v) { FSSLDgst = v; }
  TSSLStoreLocation StoreLocation() const { return FStoreLocation; }
  void SetStoreLocation(TSSLStoreLocation v) { FStoreLocation = v; }
  // The store's name; a name with a "/" is the store's folder itself.
  const std::string& StoreName() const { return FStoreName; }
  void SetStoreName(const std::string& v) { FStoreName = v; }
  const std::string& ArquivoPFX() const { return FArquivoPFX; }
  void SetArquivoPFX(const std::string& v);
  const std::string& DadosPFX() const { return FDadosPFX; }
  void SetDadosPFX(const std::string& v);
  const std::string& NumeroSerie() const { return FNumeroSerie; }
  void SetNumeroSerie(const std::string& v);
  // The password in clear; it is held scrambled.
  std::string Senha() const;
  void SetSenha(const std::string& v);
  const std::string& ProxyHost() const { return FProxyHost; }
  void SetProxyHost(const std::string& v) { FProxyHost = v; }
  const std::string& ProxyPort() const { return FProxyPort; }
  void SetProxyPort(const std::string& v) { FProxyPort = v; }
  const std::string& ProxyUser() const { return FProxyUser; }
  void SetProxyUser(const std::string& v) { FProxyUser = v; }
  const std::string& ProxyPass() const { return FProxyPass; }
  void SetProxyPass(const std::string& v) { FProxyPass = v; }
  int TimeOut() const { return FTimeOut; }
  void SetTimeOut(int v) { FTimeOut = v; }
  bool TimeOutPorThread() const { return FTimeOutPorThread; }
  void SetTimeOutPorThread(bool v) { FTimeOutPorThread = v; }
  const std::string& NameSpaceURI() const { return FNameSpaceURI; }
  void SetNameSpaceURI(const std::string& v) { FNameSpaceURI = v; }
  // PEM file of the roots that server certificates chain to, trusted besides the system's.
  const std::string& CABundle() const { return FCABundle; }
  void SetCABundle(const std::string& v) { FCABundle = v; }
  bool UseCertificateHTTP() const { return FUseCertificateHTTP; }
  void SetUseCertificateHTTP(bool v) { FUseCertificateHTTP = v; }
  const TDFeSSLAntesDeAssinar& AntesDeAssinar() const { return FAntesDeAssinar; }
  void SetAntesDeAssinar(TDFeSSLAntesDeAssinar v) { FAntesDeAssinar = std::move(v); }

  // Every HTTP send of every facade runs holding this lock.
  static std::mutex& SendLock();

private:
  // True, with the hook's text in Alterado, when AntesDeAssinar changed the document: that text
  // is what the caller gets, unsigned by us.
  bool AlteradoAntesDeAssinar(const std::string& ConteudoXML, const std::string& docElement,
                              const std::string& infElement, const std::string& SignatureNode,
                              const std::string& SelectionNamespaces,
                              const std::string& IdSignature, std::string& Alterado) const;
  std::string EnviarPorThread(const std::string& ConteudoXML, const std::string& AURL,
                              const std::string& ASoapAction, const std::string& AMimeType);
  void DescarregarSeLido();

  TSSLCryptLib FSSLCryptLib = TSSLCryptLib::cryNone;
  TSSLHttpLib FSSLHttpLib = TSSLHttpLib::httpNone;
  TSSLXmlSignLib FSSLXmlSignLib = TSSLXmlSignLib::xsNone;
  TSSLType FSSLType = TSSLType::LT_all;
  TSSLDgst FSSLDgst = TSSLDgst::dgstSHA1;
  TSSLStoreLocation FStoreLocation = TSSLStoreLocation::slCurrentUser;
  std::string FStoreName = "My";
  std::string FArquivoPFX;
  std::string FDadosPFX;
  std::string FNumeroSerie;
  std::string FSenha; // scrambled with FK
  std::string FK;
  std::string FProxyHost, FProxyPort, FProxyUser, FProxyPass;
  int FTimeOut = 5000;
  bool FTimeOutPorThread = false;
  std::string FNameSpaceURI;
  bool FUseCertificateHTTP = true;
  std::string FCABundle;
  TDFeSSLAntesDeAssinar FAntesDeAssinar;
  bool FRequisicaoEnviada = false;

  TDFeSSLHttpClassFactory FSSLHttpFactory;
  std::unique_ptr<TDFeSSLCryptClass> FSSLCryptClass;
  std::unique_ptr<TDFeSSLHttpClass> FSSLHttpClass;
  std::unique_ptr<TDFeSSLXmlSignClass> FSSLXmlSignClass;
};

// Sends one message on a thread of its own, with an HTTP back-end of its own made by the
// facade's factory. The thread is joined when the object goes away, so it never outlives the
// facade it reads.
class TDFeSendThread {
public:
  TDFeSendThread(TDFeSSL* ADFeSSL, const TDFeSSLHttpClassFactory& Fabrica,
                 const std::string& AConteudoXML, const std::string& AURL,
                 const std::string& ASoapAction, const std::string& AMimeType);
  ~TDFeSendThread();
  TDFeSendThread(const TDFeSendThread&) = delete;
  TDFeSendThread& operator=(const TDFeSendThread&) = delete;

  // Waits until the send ended or the deadline passed; true when it ended.
  bool AguardarAte(std::chrono::steady_clock::time_point Prazo);
  std::string Response() const;
  // The error of a send that failed, or null.
  std::exception_ptr Erro() const;
  void Abort();
  // Aborts the send if it still runs and waits for the thread to end.
  void Encerrar();
  // After Encerrar: whether the server may have received the request; false when the thread
  // ended before handing it to its back-end.
  bool RequisicaoEnviada() const;

private:
  void Executar();

  std::unique_ptr<TDFeSSLHttpClass> FSSLHttp;
  std::string FConteudoXML, FURL, FSoapAction, FMimeType;
  mutable std::mutex FMutex;
  std::condition_variable FCond;
  std::string FResponse;
  std::exception_ptr FErro;
  bool FHtttpDone = true;
  bool FConcluido = false;
  bool FTerminated = false;
  bool FEnviou = false; // the back-end's Enviar was called
  std::thread FThread;
};
