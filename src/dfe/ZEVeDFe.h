// Base component of one family of electronic documents: owns the configuration, the signing and
// transport facade, the web-service addresses and the schema cache.

#pragma once

// Documents and web services get from it file saving, address lookup, logging and the
// framework's error policy.
//
// The configuration is made by the virtual CriarConfiguracoes on first use (reading
// Configuracoes or SSL), so a descendant's factory is the one that runs; GetNameSpaceURI is
// read at that moment too.

#include "dfe/ZEVeDFeConfiguracoes.h"
#include "dfe/ZEVeDFeSSL.h"
#include "dfe/pcnConversao.h"
#include "platform/IniFile.h"

#include <exception>
#include <functional>
#include <istream>
#include <memory>
#include <string>
#include <vector>

class TZEVeDFe;

using TZEVeDFeOnTransmit =
    std::function<void(const std::string& Dados, const std::string& URL,
                       const std::string& SoapAction, const std::string& MimeType,
                       std::string& Resposta, int& HTTPResultCode, int& InternalErrorCode)>;
using TZEVeDFeOnTransmitError = std::function<void(
    int HttpError, int InternalError, const std::string& URL, const std::string& DadosEnviados,
    const std::string& SoapAction, bool& Retentar, bool& Tratado)>;
using TZEVeGravarLog = std::function<void(const std::string& ALogLine, bool& Tratado)>;
using TNotifyEvent = std::function<void(TZEVeDFe& Sender)>;

// Components a document component may be linked to without owning them. When one goes away
// every component linked to it drops the link.
class TZEVeComponenteLigavel {
public:
  TZEVeComponenteLigavel() = default;
  virtual ~TZEVeComponenteLigavel();
  TZEVeComponenteLigavel(const TZEVeComponenteLigavel&) = delete;
  TZEVeComponenteLigavel& operator=(const TZEVeComponenteLigavel&) = delete;

private:
  friend class TZEVeDFe;
  std::vector<TZEVeDFe*> FLigados;
};

// What EnviarEmail needs of a mail component.
class TZEVeMail : public TZEVeComponenteLigavel {
public:
  virtual void Clear() = 0;
  virtual void AddAddress(const std::string& Email) = 0;
  virtual void SetSubject(const std::string& Assunto) = 0;
  virtual void SetBody(const std::string& Corpo) = 0;
  virtual void SetAltBody(const std::string& CorpoTexto) = 0;
  virtual void ClearAttachments() = 0;
  virtual void AddAttachment(std::istream& Conteudo, const std::string& Nome) = 0;
  virtual void AddAttachmentFile(const std::string& Arquivo) = 0;
  virtual void AddCC(const std::string& Email) = 0;
  virtual void AddReplyTo(const std::string& Email) = 0;
  virtual void Send() = 0;
};

// What the web-service base needs of an integrator: named parameters and a send that returns
// the answer lines.
class TZEVeIntegrador : public TZEVeComponenteLigavel {
public:
  virtual void Clear() = 0;
  virtual void SetParametro(const std::string& Nome, const std::string& Valor) = 0;
  virtual std::vector<std::string> Enviar() = 0;
};

// The content as UTF-8 XML with its declaration: a text that declares UTF-8 near its start
// (either quote style) stays as it is; a leading declaration of another kind is replaced;
// any other text gets the declaration in front. Text in memory is UTF-8 already.
std::string XmlComDeclaracaoUTF8(const std::string& Conteudo);
inline constexpr const char* kDeclaracaoUTF8 = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";

class TZEVeDFe {
public:
  TZEVeDFe();
  virtual ~TZEVeDFe();
  TZEVeDFe(const TZEVeDFe&) = delete;
  TZEVeDFe& operator=(const TZEVeDFe&) = delete;

  virtual std::string About() const { return "ZEVeDFe Ver: 0.1.0a"; }

  TConfiguracoes& Configuracoes();
  TDFeSSL& SSL();

  TZEVeMail* MAIL() const { return FMAIL; }
  void SetMAIL(TZEVeMail* v);
  TZEVeIntegrador* Integrador() const { return FIntegrador; }
  void SetIntegrador(TZEVeIntegrador* v);
  // A linked component is going away.
  virtual void Notification(TZEVeComponenteLigavel& Removido);

  TZEVeDFeOnTransmit OnTransmit;
  TZEVeDFeOnTransmitError OnTransmitError;
  TNotifyEvent OnStatusChange;
  TZEVeGravarLog OnGerarLog;
  // The facade's hook of the same name.
  const TDFeSSLAntesDeAssinar& OnAntesDeAssinar() { return SSL().AntesDeAssinar(); }
  void SetOnAntesDeAssinar(TDFeSSLAntesDeAssinar v) { SSL().SetAntesDeAssinar(std::move(v)); }

  // Saves the text; true when saved. Failures go through GerarException ("Erro ao salvar."),
  // so the result is false only when the log handler took the error.
  bool Gravar(const std::string& NomeArquivo, const std::string& ConteudoXML,
              const std::string& aPath = "", bool ConteudoEhUTF8 = true);

  virtual void EnviarEmail(const std::string& sPara, const std::string& sAssunto,
                           const std::vector<std::string>* sMensagem = nullptr,
                           const std::vector<std::string>* sCC = nullptr,
                           const std::vector<std::string>* Anexos = nullptr,
                           std::istream* StreamNFe = nullptr, const std::string& NomeArq = "",
                           const std::vector<std::string>* sReplyTo = nullptr);

  // --- services list
  // Address of one service in one section: the key of the requested version, else the
  // highest version not above it, else the unversioned key. Nothing found is no error.
  void LerServicoChaveDeParams(const std::string& NomeSessao, const std::string& NomeServico,
                               double& Versao, std::string& URL);
  void LerDeParams(const std::string& NomeSessao, const std::string& NomeServico, double& Versao,
                   std::string& Servico);
  // Address, service and action of a model, state and environment, following "Usar"
  // redirections between sections.
  void LerServicoDeParams(const std::string& ModeloDFe, const std::string& UF,
                          TpcnTipoAmbiente TipoAmbiente, const std::string& NomeServico,
                          double& Versao, std::string& URL);
  void LerServicoDeParams(const std::string& ModeloDFe, const std::string& UF,
                          TpcnTipoAmbiente TipoAmbiente, const std::string& NomeServico,
                          double& Versao, std::string& URL, std::string& Servico,
                          std::string& SoapAction);
  virtual double LerVersaoDeParams(const std::string& ModeloDFe, const std::string& UF,
                                   TpcnTipoAmbiente TipoAmbiente, const std::string& NomeServico,
                                   double VersaoBase);
  virtual std::string LerURLDeParams(const std::string& ModeloDFe, const std::string& UF,
                                     TpcnTipoAmbiente TipoAmbiente, const std::string& NomeServico,
                                     double VersaoBase);
  // Fills the list from the web-service settings; with ApenasSeNecessario, only once.
  virtual void CarregarIniServicos(bool ApenasSeNecessario = true);
  const platform::TMemIniFile& IniParams() const { return FPIniParams; }

  // --- schema files
  virtual std::string NomeSchemaDoServico(const std::string& NomeServico) const;
  virtual std::string ExtrairVersaoSchema(const std::string& NomeArquivo) const;
  virtual std::string VersaoParaTexto(double Versao) const;
  virtual double TextoParaVersao(const std::string& Texto) const;
  // The schema file of a schema name and version: the exact version, else the highest one
  // not above it. Versao gets the version found (0 for none), ArqSchema the file with its
  // folder (empty for none).
  virtual void LocalizarArquivoSchema(const std::string& NomeSchema, double& Versao,
                                      std::string& ArqSchema);

  virtual std::string GetNomeModeloDFe() const { return {}; }
  virtual std::string GetNameSpaceURI() const { return {}; }

  // --- logging and errors
  void FazerLog(const std::string& Msg, bool& Tratado);
  // Logs "ERRO: " + the text and raises EZEVeDFeException with the text, unless the log
  // handler took it. The text is Msg, then CR LF and E's message when E is given.
  void GerarException(const std::string& Msg, const std::exception* E = nullptr);

protected:
  virtual std::unique_ptr<TConfiguracoes> CriarConfiguracoes();
  // The facade without making the configuration, for a descendant's constructor (where the
  // virtual factory would not reach a further descendant).
  TDFeSSL& SSLSemConfiguracao() { return FSSL; }

  std::string FPSeparadorVersaoSchema = "_v";
  platform::TMemIniFile FPIniParams;
  bool FPIniParamsCarregado = false;

private:
  friend class TConfiguracoes; // its parts forward settings to the facade
  void Ligar(TZEVeComponenteLigavel* Antigo, TZEVeComponenteLigavel* Novo);

  TDFeSSL FSSL;
  std::unique_ptr<TConfiguracoes> FConfiguracoes;
  TZEVeMail* FMAIL = nullptr;
  TZEVeIntegrador* FIntegrador = nullptr;
  std::vector<std::string> FListaDeSchemas;
  std::string FPathSchemas;
};
