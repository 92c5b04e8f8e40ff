// Settings of a document component, in four parts: general (libraries, saving, writer options), web
// services (state, environment, proxy, retries, time-outs, address list), certificates and paths.

#pragma once

// Settings the signing facade needs are forwarded to the facade of the owning component as soon as
// they change; a configuration without an owner only stores.
//
// The parts are made by virtual factories on first use, so a descendant's factories are the
// ones that run (a descendant configuration replaces parts by its own kinds).

#include "dfe/ZEVeDFeSSLTypes.h"
#include "dfe/pcnConversao.h"
#include "platform/DateTime.h"
#include "platform/IniFile.h"

#include <memory>
#include <string>
#include <vector>

class TZEVeDFe;
class TDFeSSL;
class TConfiguracoes;

class TGeralConf {
public:
  explicit TGeralConf(TConfiguracoes& AConfiguracoes);
  virtual ~TGeralConf() = default;
  TGeralConf(const TGeralConf&) = delete;
  TGeralConf& operator=(const TGeralConf&) = delete;

  virtual void Assign(const TGeralConf& DeGeralConf);
  virtual void GravarIni(platform::TMemIniFile& AIni) const;
  virtual void LerIni(const platform::TMemIniFile& AIni);

  // A preset of the three library choices; libCustom leaves them as they are.
  TSSLLib SSLLib() const { return FSSLLib; }
  void SetSSLLib(TSSLLib v);
  TSSLCryptLib SSLCryptLib() const { return FSSLCryptLib; }
  void SetSSLCryptLib(TSSLCryptLib v);
  TSSLHttpLib SSLHttpLib() const { return FSSLHttpLib; }
  void SetSSLHttpLib(TSSLHttpLib v);
  TSSLXmlSignLib SSLXmlSignLib() const { return FSSLXmlSignLib; }
  void SetSSLXmlSignLib(TSSLXmlSignLib v);

  TpcnTipoEmissao FormaEmissao() const { return FFormaEmissao; }
  void SetFormaEmissao(TpcnTipoEmissao v) { FFormaEmissao = v; }
  // 1 to 9, in the order of the enumeration.
  int FormaEmissaoCodigo() const { return static_cast<int>(FFormaEmissao) + 1; }
  bool Salvar() const { return FSalvar; }
  void SetSalvar(bool v) { FSalvar = v; }
  bool ExibirErroSchema() const { return FExibirErroSchema; }
  void SetExibirErroSchema(bool v) { FExibirErroSchema = v; }
  // The stored format when it names at least one placeholder, else the default format.
  std::string FormatoAlerta() const;
  void SetFormatoAlerta(const std::string& v) { FFormatoAlerta = v; }
  bool RetirarAcentos() const { return FRetirarAcentos; }
  void SetRetirarAcentos(bool v) { FRetirarAcentos = v; }
  bool RetirarEspacos() const { return FRetirarEspacos; }
  void SetRetirarEspacos(bool v) { FRetirarEspacos = v; }
  bool IdentarXML() const { return FIdentarXML; }
  void SetIdentarXML(bool v) { FIdentarXML = v; }
  bool ValidarDigest() const { return FValidarDigest; }
  void SetValidarDigest(bool v) { FValidarDigest = v; }

protected:
  TConfiguracoes& fpConfiguracoes;

private:
  void RecalcularSSLLib();

  TSSLLib FSSLLib = TSSLLib::libNone;
  TSSLCryptLib FSSLCryptLib = TSSLCryptLib::cryNone;
  TSSLHttpLib FSSLHttpLib = TSSLHttpLib::httpNone;
  TSSLXmlSignLib FSSLXmlSignLib = TSSLXmlSignLib::xsNone;
  TpcnTipoEmissao FFormaEmissao = TpcnTipoEmissao::teNormal;
  bool FSalvar = true;
  bool FExibirErroSchema = true;
  std::string FFormatoAlerta;
  bool FRetirarAcentos = true;
  bool FRetirarEspacos = true;
  bool FIdentarXML = false;
  bool FValidarDigest = true;
  bool FCalcSSLLib = true;
};

class TWebServicesConf {
public:
  explicit TWebServicesConf(TConfiguracoes& AConfiguracoes);
  virtual ~TWebServicesConf() = default;
  TWebServicesConf(const TWebServicesConf&) = delete;
  TWebServicesConf& operator=(const TWebServicesConf&) = delete;

  // The address list: the parameters file when there is one, else the built-in text.
  virtual std::string LerParamsDoArquivo();
  virtual std::string LerParamsDoRecurso();
  virtual void Assign(const TWebServicesConf& DeWebServicesConf);
  virtual void GravarIni(platform::TMemIniFile& AIni) const;
  virtual void LerIni(const platform::TMemIniFile& AIni);
  virtual void LerParams();

  bool Visualizar() const { return FVisualizar; }
  void SetVisualizar(bool v) { FVisualizar = v; }
  // Only one of the 27 state abbreviations, exactly as written, is taken; others are ignored.
  const std::string& UF() const { return FUF; }
  void SetUF(const std::string& v);
  int UFCodigo() const { return FUFCodigo; }
  TpcnTipoAmbiente Ambiente() const { return FAmbiente; }
  void SetAmbiente(TpcnTipoAmbiente v) { FAmbiente = v; }
  int AmbienteCodigo() const { return FAmbiente == TpcnTipoAmbiente::taProducao ? 1 : 2; }
  const std::string& ProxyHost() const { return FProxyHost; }
  void SetProxyHost(const std::string& v);
  const std::string& ProxyPort() const { return FProxyPort; }
  void SetProxyPort(const std::string& v);
  const std::string& ProxyUser() const { return FProxyUser; }
  void SetProxyUser(const std::string& v);
  const std::string& ProxyPass() const { return FProxyPass; }
  void SetProxyPass(const std::string& v);
  unsigned AguardarConsultaRet() const { return FAguardarConsultaRet; }
  void SetAguardarConsultaRet(unsigned v) { FAguardarConsultaRet = v; }
  // 0 or less is stored as 5.
  int Tentativas() const { return FTentativas; }
  void SetTentativas(int v) { FTentativas = v <= 0 ? 5 : v; }
  // 1000 or less is stored as 1000.
  unsigned IntervaloTentativas() const { return FIntervaloTentativas; }
  void SetIntervaloTentativas(unsigned v) { FIntervaloTentativas = v <= 1000 ? 1000 : v; }
  bool AjustaAguardaConsultaRet() const { return FAjustaAguardaConsultaRet; }
  void SetAjustaAguardaConsultaRet(bool v) { FAjustaAguardaConsultaRet = v; }
  bool Salvar() const { return FSalvar; }
  void SetSalvar(bool v) { FSalvar = v; }
  const std::vector<std::string>& Params() const { return FParams; }
  void SetParams(const std::vector<std::string>& v) { FParams = v; }
  int TimeOut() const { return FTimeOut; }
  void SetTimeOut(int v);
  bool TimeOutPorThread() const { return FTimeOutPorThread; }
  void SetTimeOutPorThread(bool v);
  const std::string& QuebradeLinha() const { return FQuebradeLinha; }
  void SetQuebradeLinha(const std::string& v) { FQuebradeLinha = v; }
  TTimeZoneConf& TimeZoneConf() { return FTimeZoneConf; }
  const TTimeZoneConf& TimeZoneConf() const { return FTimeZoneConf; }
  TSSLType SSLType() const { return FSSLType; }
  void SetSSLType(TSSLType v);
  // PEM file of the roots the servers' certificates chain to, trusted besides the system's.
  const std::string& CABundle() const { return FCABundle; }
  void SetCABundle(const std::string& v);
  const std::string& ResourceName() const { return FResourceName; }
  void SetResourceName(const std::string& v) { FResourceName = v; }

protected:
  TConfiguracoes& fpConfiguracoes;

private:
  bool FVisualizar = false;
  std::string FUF = "SP";
  int FUFCodigo = 35;
  TpcnTipoAmbiente FAmbiente = TpcnTipoAmbiente::taHomologacao;
  std::string FProxyHost, FProxyPort, FProxyUser, FProxyPass;
  unsigned FAguardarConsultaRet = 0;
  int FTentativas = 5;
  unsigned FIntervaloTentativas = 1000;
  bool FAjustaAguardaConsultaRet = false;
  bool FSalvar = false;
  std::vector<std::string> FParams;
  int FTimeOut = 5000;
  bool FTimeOutPorThread = false;
  std::string FQuebradeLinha = "|";
  TTimeZoneConf FTimeZoneConf;
  TSSLType FSSLType = TSSLType::LT_all;
  std::string FCABundle;
  std::string FResourceName = "ZEVeServicos";
};

class TCertificadosConf {
public:
  explicit TCertificadosConf(TConfiguracoes& AConfiguracoes);
  virtual ~TCertificadosConf() = default;
  TCertificadosConf(const TCertificadosConf&) = delete;
  TCertificadosConf& operator=(const TCertificadosConf&) = delete;

  virtual void Assign(const TCertificadosConf& DeCertificadosConf);
  virtual void GravarIni(platform::TMemIniFile& AIni) const;
  virtual void LerIni(const platform::TMemIniFile& AIni);

  const std::string& ArquivoPFX() const { return FArquivoPFX; }
  void SetArquivoPFX(const std::string& v);
  const std::string& DadosPFX() const { return FDadosPFX; }
  void SetDadosPFX(const std::string& v);
  // Stored without blanks, in upper case.
  const std::string& NumeroSerie() const { return FNumeroSerie; }
  void SetNumeroSerie(const std::string& v);
  // The password in clear; it is held scrambled with a key taken from the clock.
  std::string Senha() const;
  void SetSenha(const std::string& v);
  bool VerificarValidade() const { return FVerificarValidade; }
  void SetVerificarValidade(bool v) { FVerificarValidade = v; }

protected:
  TConfiguracoes& fpConfiguracoes;

private:
  std::string FArquivoPFX;
  std::string FDadosPFX;
  std::string FNumeroSerie;
  std::string FSenha; // scrambled with FK
  std::string FK;
  bool FVerificarValidade = true;
};

enum class TTagOrdenacaoPath { opNenhum, opCNPJ, opModelo, opData, opLiteral };

class TOrdenacaoPathItem {
public:
  TTagOrdenacaoPath Item() const { return FItem; }
  void SetItem(TTagOrdenacaoPath v) { FItem = v; }
  void Assign(const TOrdenacaoPathItem& Source) { FItem = Source.FItem; }
  // "(nenhum)", "CNPJ", "Modelo", "Data" or "Literal".
  std::string GetDisplayName() const;

private:
  TTagOrdenacaoPath FItem = TTagOrdenacaoPath::opNenhum;
};

// Order of the folder levels of a save folder.
class TOrdenacaoPath {
public:
  TOrdenacaoPathItem& Add();
  int Count() const { return static_cast<int>(FItens.size()); }
  TOrdenacaoPathItem& GetItem(int Index) { return *FItens.at(Index); }
  const TOrdenacaoPathItem& GetItem(int Index) const { return *FItens.at(Index); }
  void SetItem(int Index, const TOrdenacaoPathItem& Value) { FItens.at(Index)->Assign(Value); }
  void Clear() { FItens.clear(); }

private:
  std::vector<std::unique_ptr<TOrdenacaoPathItem>> FItens;
};

class TArquivosConf {
public:
  explicit TArquivosConf(TConfiguracoes& AConfiguracoes);
  virtual ~TArquivosConf() = default;
  TArquivosConf(const TArquivosConf&) = delete;
  TArquivosConf& operator=(const TArquivosConf&) = delete;

  virtual void Assign(const TArquivosConf& DeArquivosConf);
  virtual void GravarIni(platform::TMemIniFile& AIni) const;
  virtual void LerIni(const platform::TMemIniFile& AIni);
  // The folder a document is saved in, built from the levels of OrdenacaoPath and created
  // when missing. An empty APath means PathSalvar; a Data of 0 means today.
  virtual std::string GetPath(const std::string& APath, const std::string& ALiteral,
                              const std::string& CNPJ = "", platform::TDateTime Data = 0,
                              const std::string& ModeloDescr = "");

  // The folders read with a final "/"; empty ones take a default beside the program (when the
  // configuration has an owner), which is then kept.
  std::string PathSalvar() const;
  void SetPathSalvar(const std::string& v) { FPathSalvar = v; }
  std::string PathSchemas() const;
  void SetPathSchemas(const std::string& v) { FPathSchemas = v; }
  std::string IniServicos() const;
  void SetIniServicos(const std::string& v) { FIniServicos = v; }
  bool Salvar() const { return FSalvar; }
  void SetSalvar(bool v) { FSalvar = v; }
  bool AdicionarLiteral() const { return FAdicionarLiteral; }
  void SetAdicionarLiteral(bool v) { FAdicionarLiteral = v; }
  bool SepararPorCNPJ() const { return FSepararPorCNPJ; }
  void SetSepararPorCNPJ(bool v) { FSepararPorCNPJ = v; }
  bool SepararPorModelo() const { return FSepararPorModelo; }
  void SetSepararPorModelo(bool v) { FSepararPorModelo = v; }
  bool SepararPorAno() const { return FSepararPorAno; }
  void SetSepararPorAno(bool v) { FSepararPorAno = v; }
  // A day level needs the month level: turning the day on turns the month on, turning the
  // month off turns the day off.
  bool SepararPorMes() const { return FSepararPorMes; }
  void SetSepararPorMes(bool v);
  bool SepararPorDia() const { return FSepararPorDia; }
  void SetSepararPorDia(bool v);
  TOrdenacaoPath& OrdenacaoPath() { return FOrdenacaoPath; }
  const TOrdenacaoPath& OrdenacaoPath() const { return FOrdenacaoPath; }

protected:
  TConfiguracoes& fpConfiguracoes;

private:
  std::string PastaPadrao(std::string& Valor, const std::string& Nome) const;

  mutable std::string FPathSalvar;
  mutable std::string FPathSchemas;
  mutable std::string FIniServicos;
  bool FSalvar = true;
  bool FAdicionarLiteral = false;
  bool FSepararPorCNPJ = false;
  bool FSepararPorModelo = false;
  bool FSepararPorAno = false;
  bool FSepararPorMes = false;
  bool FSepararPorDia = false;
  TOrdenacaoPath FOrdenacaoPath;
};

class TConfiguracoes {
public:
  // AOwner may be null: the settings are then only stored.
  explicit TConfiguracoes(TZEVeDFe* AOwner = nullptr);
  virtual ~TConfiguracoes();
  TConfiguracoes(const TConfiguracoes&) = delete;
  TConfiguracoes& operator=(const TConfiguracoes&) = delete;

  TZEVeDFe* Owner() const { return FOwner; }
  // The owner's facade, or null without an owner.
  TDFeSSL* SSL() const;

  TGeralConf& Geral() const;
  TWebServicesConf& WebServices() const;
  TCertificadosConf& Certificados() const;
  TArquivosConf& Arquivos() const;
  // INI section of the document family's own settings; empty: those keys are not persisted.
  const std::string& SessaoIni() const { return FPSessaoIni; }

  virtual void Assign(const TConfiguracoes& DeConfiguracoes);
  virtual void GravarIni(platform::TMemIniFile& AIni) const;
  virtual void LerIni(const platform::TMemIniFile& AIni);
  // The lines of the file become the web-service address list.
  void LerParams(const std::string& NomeArqParams);

protected:
  virtual std::unique_ptr<TGeralConf> CriarGeralConf();
  virtual std::unique_ptr<TWebServicesConf> CriarWebServicesConf();
  virtual std::unique_ptr<TCertificadosConf> CriarCertificadosConf();
  virtual std::unique_ptr<TArquivosConf> CriarArquivosConf();

  std::string FPSessaoIni;

private:
  void CriarPartes() const;

  TZEVeDFe* FOwner;
  mutable std::unique_ptr<TGeralConf> FPGeral;
  mutable std::unique_ptr<TWebServicesConf> FPWebServices;
  mutable std::unique_ptr<TCertificadosConf> FPCertificados;
  mutable std::unique_ptr<TArquivosConf> FPArquivos;
};
