// One call of a SOAP web service of a document component.

#pragma once

// Executar is a fixed sequence of steps: prepare, build the message and the envelope, save them,
// transmit, hand the answer to the descendant, log and save it; every failure follows the
// component's error policy. Each step is virtual; descendants supply the ones that carry content
// (DefinirURL, DefinirServicoEAction, DefinirDadosMsg, TratarResposta, ...).
//
// The base constructor calls the base Clear only; a descendant whose Clear does more calls it
// at the end of its own constructor. Executar calls Clear, so the descendant's runs there.

#include <exception>
#include <functional>
#include <string>

class TZEVeDFe;
class TConfiguracoes;

// Shows a message to the operator (a modal box in the windows); none by default.
void DefinirExibicaoDeMensagens(std::function<void(const std::string&)> Exibir);

class TDFeWebService {
public:
  explicit TDFeWebService(TZEVeDFe& AOwner);
  virtual ~TDFeWebService() = default;
  TDFeWebService(const TDFeWebService&) = delete;
  TDFeWebService& operator=(const TDFeWebService&) = delete;

  virtual std::string ClassName() const { return "TDFeWebService"; }

  virtual void Clear();
  virtual bool Executar();
  // After the last Executar failed: whether the server may have received its request (and acted
  // on it). True once an attempt handed the message to the hook or the integrator, or the
  // transport could not tell that nothing left; also when the answer came but was an HTTP
  // error or could not be read. False for a failure before anything was sent.
  bool RequisicaoEnviada() const { return FRequisicaoEnviada; }

  const std::string& SoapVersion() const { return FPSoapVersion; }
  const std::string& SoapEnvelopeAtributtes() const { return FPSoapEnvelopeAtributtes; }
  const std::string& HeaderElement() const { return FPHeaderElement; }
  const std::string& BodyElement() const { return FPBodyElement; }
  const std::string& CabMsg() const { return FPCabMsg; }
  const std::string& DadosMsg() const { return FPDadosMsg; }
  const std::string& EnvelopeSoap() const { return FPEnvelopeSoap; }
  const std::string& RetornoWS() const { return FPRetornoWS; }
  const std::string& RetWS() const { return FPRetWS; }
  const std::string& Msg() const { return FPMsg; }
  const std::string& URL() const { return FPURL; }
  const std::string& VersaoServico() const { return FPVersaoServico; }
  const std::string& ArqEnv() const { return FPArqEnv; }
  const std::string& ArqResp() const { return FPArqResp; }
  const std::string& Servico() const { return FPServico; }
  const std::string& SoapAction() const { return FPSoapAction; }
  const std::string& MimeType() const { return FPMimeType; }

protected:
  virtual void RegistrarLog(const std::string& Msg, bool Exibir = false);
  virtual void DispararExcecao(const std::string& Msg, const std::exception* E = nullptr);
  virtual void PrepararServico();
  virtual void DefinirServicoEAction();
  virtual void DefinirURL();
  virtual void DefinirDadosMsg();
  virtual void DefinirParametrosIntegrador();
  virtual void MontarEnvelopeSoap();
  virtual void GravarArquivosEnvio();
  virtual void TransmitirEnvelope();
  virtual bool TratarResposta();
  virtual void GravarArquivosResposta();
  virtual void EncerrarServico() {}
  virtual void ConferirRespostaVazia();
  virtual std::string MontarUrlWsdl();
  virtual void AssinarDadosMsg(const std::string& ConteudoXML, const std::string& docElement,
                               const std::string& infElement, const std::string& MsgErro = "",
                               const std::string& SignatureNode = "",
                               const std::string& SelectionNamespaces = "",
                               const std::string& IdSignature = "");
  virtual std::string MontarMsgLog() { return {}; }
  virtual std::string MontarMsgErro(const std::exception&) { return {}; }
  virtual std::string MontarCabecalhoSoap();
  virtual std::string GerarVersaoDadosSoap();
  virtual std::string MontarCUFSoap();
  virtual std::string MontarPrefixoArquivo();

  std::string FPSoapVersion;
  std::string FPSoapEnvelopeAtributtes;
  std::string FPHeaderElement;
  std::string FPBodyElement;
  std::string FPCabMsg;
  std::string FPDadosMsg;
  std::string FPEnvelopeSoap;
  std::string FPRetornoWS;
  std::string FPRetWS;
  std::string FPMsg;
  std::string FPURL;
  std::string FPVersaoServico;
  TConfiguracoes& FPConfiguracoes;
  TZEVeDFe& FPDFeOwner;
  std::string FPArqEnv;
  std::string FPArqResp;
  std::string FPServico;
  std::string FPSoapAction;
  std::string FPMimeType;

private:
  bool FRequisicaoEnviada = false;

  // One send through the hook, the integrator or the facade; the codes the transport gave.
  void TransmitirUmaVez(int& HTTPResultCode, int& InternalErrorCode);
  // The transport's own account of a failed exchange, saved as its answer would have been
  // ("<prefix>-<ArqResp>-falha.xml"), so that it is filed with the exchange's other files.
  void GravarArquivoFalha(const std::string& Detalhe);
  void TransmitirPeloIntegrador();
};
