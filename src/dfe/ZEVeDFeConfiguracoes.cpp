#include "dfe/ZEVeDFeConfiguracoes.h"

#include "dfe/ZEVeDFe.h"
#include "dfe/ZEVeDFeException.h"
#include "dfe/ZEVeDFeRecursos.h"
#include "dfe/ZEVeDFeSSL.h"
#include "platform/AppPath.h"
#include "platform/CodePage.h"
#include "platform/Crypto.h"
#include "platform/Utf8.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;
using platform::TMemIniFile;

namespace {

const char* const kSessaoDFe = "DFe";
const char* const kFormatoAlertaPadrao = "TAG:%TAGNIVEL% ID:%ID%/%TAG%(%DESCRICAO%) - %MSG%.";
// The general, web-service and path parts once shared one "Salvar" key, so a save kept only
// the last part's value. Each now has its own key; the shared one is still written (for older
// readers) and read when a part's own key is missing.
const char* const kSalvarComum = "Salvar";
// Scrambling key of the proxy password when there is no proxy host to key it with.
const char* const kChaveProxySemHost = "ZEVeDFe.Proxy";

struct TPresetSSL {
  TSSLLib lib;
  TSSLCryptLib crypt;
  TSSLHttpLib http;
  TSSLXmlSignLib xmlSign;
};

const TPresetSSL kPresets[] = {
    {TSSLLib::libNone, TSSLCryptLib::cryNone, TSSLHttpLib::httpNone, TSSLXmlSignLib::xsNone},
    {TSSLLib::libOpenSSL, TSSLCryptLib::cryOpenSSL, TSSLHttpLib::httpOpenSSL,
     TSSLXmlSignLib::xsXmlSec},
    {TSSLLib::libCapicom, TSSLCryptLib::cryCapicom, TSSLHttpLib::httpWinINet,
     TSSLXmlSignLib::xsMsXmlCapicom},
    {TSSLLib::libCapicomNorvakSoap, TSSLCryptLib::cryCapicom, TSSLHttpLib::httpIndy,
     TSSLXmlSignLib::xsMsXmlCapicom},
    {TSSLLib::libWinCrypt, TSSLCryptLib::cryWinCrypt, TSSLHttpLib::httpWinHttp,
     TSSLXmlSignLib::xsLibXml2},
};

struct TUF {
  const char* sigla;
  int codigo;
};

const TUF kUFs[] = {{"AC", 12}, {"AL", 27}, {"AP", 16}, {"AM", 13}, {"BA", 29}, {"CE", 23},
                    {"DF", 53}, {"ES", 32}, {"GO", 52}, {"MA", 21}, {"MT", 51}, {"MS", 50},
                    {"MG", 31}, {"PA", 15}, {"PB", 25}, {"PR", 41}, {"PE", 26}, {"PI", 22},
                    {"RJ", 33}, {"RN", 24}, {"RS", 43}, {"RO", 11}, {"RR", 14}, {"SC", 42},
                    {"SP", 35}, {"SE", 28}, {"TO", 17}};

// An enumeration read from its ordinal; a number outside the enumeration keeps the value.
template <typename E>
E LerOrdinal(const TMemIniFile& ini, const std::string& sessao, const char* chave, E atual,
             E ultimo) {
  const int v = ini.ReadInteger(sessao, chave, static_cast<int>(atual));
  return v >= 0 && v <= static_cast<int>(ultimo) ? static_cast<E>(v) : atual;
}

template <typename E>
void GravarOrdinal(TMemIniFile& ini, const std::string& sessao, const char* chave, E valor) {
  ini.WriteInteger(sessao, chave, static_cast<int>(valor));
}

// A part's own "Salvar", else the key the parts once shared, else the current value.
bool LerSalvar(const TMemIniFile& ini, const std::string& sessao, const char* chavePropria,
               bool atual) {
  if (ini.ValueExists(sessao, chavePropria))
    return ini.ReadBool(sessao, chavePropria, atual);
  return ini.ReadBool(sessao, kSalvarComum, atual);
}

void GravarSalvar(TMemIniFile& ini, const std::string& sessao, const char* chavePropria,
                  bool valor) {
  ini.WriteBool(sessao, chavePropria, valor);
  ini.WriteBool(sessao, kSalvarComum, valor);
}

std::string ChaveDoRelogio() {
  const platform::TimeParts t = platform::DecodeTime(platform::Now());
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d%02d%02d%03d", t.hour, t.minute, t.second, t.msec);
  return buf;
}

std::string SemBrancos(const std::string& v) {
  return platform::Trim(platform::AsciiUpper(platform::RemoveChars(v, " ")));
}

std::string ChaveProxy(const std::string& host) {
  return host.empty() ? std::string(kChaveProxySemHost) : host;
}

std::string LerArquivo(const std::string& nome) {
  std::ifstream in(nome, std::ios::binary);
  if (!in)
    throw EZEVeDFeException("Não foi possível ler o arquivo: " + nome);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Lines as a text list reads them: CR LF, CR or LF end a line.
std::vector<std::string> Linhas(const std::string& texto) {
  std::vector<std::string> r;
  std::size_t i = 0;
  while (i < texto.size()) {
    std::size_t e = texto.find_first_of("\r\n", i);
    if (e == std::string::npos) {
      r.push_back(texto.substr(i));
      break;
    }
    r.push_back(texto.substr(i, e - i));
    i = e + ((texto[e] == '\r' && e + 1 < texto.size() && texto[e + 1] == '\n') ? 2 : 1);
  }
  return r;
}

std::string ComBarra(const std::string& p) {
  return platform::IncludeTrailingPathDelimiter(platform::Trim(p));
}

} // namespace

// =============================================================================== TGeralConf

TGeralConf::TGeralConf(TConfiguracoes& AConfiguracoes) : fpConfiguracoes(AConfiguracoes) {}

std::string TGeralConf::FormatoAlerta() const {
  for (const char* marca : {"%TAGNIVEL%", "%TAG%", "%ID%", "%MSG%", "%DESCRICAO%"})
    if (FFormatoAlerta.find(marca) != std::string::npos)
      return FFormatoAlerta;
  return kFormatoAlertaPadrao;
}

void TGeralConf::SetSSLLib(TSSLLib v) {
  FCalcSSLLib = false;
  try {
    for (const auto& p : kPresets)
      if (p.lib == v) {
        SetSSLCryptLib(p.crypt);
        SetSSLHttpLib(p.http);
        SetSSLXmlSignLib(p.xmlSign);
      }
  } catch (...) {
    FCalcSSLLib = true;
    throw;
  }
  FCalcSSLLib = true;
  FSSLLib = v;
}

void TGeralConf::SetSSLCryptLib(TSSLCryptLib v) {
  if (TDFeSSL* ssl = fpConfiguracoes.SSL())
    ssl->SetSSLCryptLib(v);
  FSSLCryptLib = v;
  RecalcularSSLLib();
}

void TGeralConf::SetSSLHttpLib(TSSLHttpLib v) {
  if (TDFeSSL* ssl = fpConfiguracoes.SSL())
    ssl->SetSSLHttpLib(v);
  FSSLHttpLib = v;
  RecalcularSSLLib();
}

void TGeralConf::SetSSLXmlSignLib(TSSLXmlSignLib v) {
  if (TDFeSSL* ssl = fpConfiguracoes.SSL())
    ssl->SetSSLXmlSignLib(v);
  FSSLXmlSignLib = v;
  RecalcularSSLLib();
}

void TGeralConf::RecalcularSSLLib() {
  if (!FCalcSSLLib)
    return;
  FSSLLib = TSSLLib::libCustom;
  for (const auto& p : kPresets)
    if (p.crypt == FSSLCryptLib && p.http == FSSLHttpLib && p.xmlSign == FSSLXmlSignLib) {
      FSSLLib = p.lib;
      return;
    }
}

void TGeralConf::Assign(const TGeralConf& d) {
  SetSSLLib(d.SSLLib());
  SetSSLCryptLib(d.SSLCryptLib());
  SetSSLHttpLib(d.SSLHttpLib());
  SetSSLXmlSignLib(d.SSLXmlSignLib());
  FFormaEmissao = d.FFormaEmissao;
  FSalvar = d.FSalvar;
  FExibirErroSchema = d.FExibirErroSchema;
  FFormatoAlerta = d.FormatoAlerta();
  FRetirarAcentos = d.FRetirarAcentos;
  FRetirarEspacos = d.FRetirarEspacos;
  FIdentarXML = d.FIdentarXML;
  FValidarDigest = d.FValidarDigest;
}

void TGeralConf::GravarIni(TMemIniFile& AIni) const {
  GravarOrdinal(AIni, kSessaoDFe, "SSLCryptLib", FSSLCryptLib);
  GravarOrdinal(AIni, kSessaoDFe, "SSLHttpLib", FSSLHttpLib);
  GravarOrdinal(AIni, kSessaoDFe, "SSLXmlSignLib", FSSLXmlSignLib);
  const std::string& s = fpConfiguracoes.SessaoIni();
  if (s.empty())
    return;
  GravarOrdinal(AIni, s, "FormaEmissao", FFormaEmissao);
  GravarSalvar(AIni, s, "Geral.Salvar", FSalvar);
  AIni.WriteBool(s, "ExibirErroSchema", FExibirErroSchema);
  AIni.WriteString(s, "FormatoAlerta", FormatoAlerta());
  AIni.WriteBool(s, "RetirarAcentos", FRetirarAcentos);
  AIni.WriteBool(s, "RetirarEspacos", FRetirarEspacos);
  AIni.WriteBool(s, "IdentarXML", FIdentarXML);
  AIni.WriteBool(s, "ValidarDigest", FValidarDigest);
}

void TGeralConf::LerIni(const TMemIniFile& AIni) {
  SetSSLCryptLib(
      LerOrdinal(AIni, kSessaoDFe, "SSLCryptLib", FSSLCryptLib, TSSLCryptLib::cryWinCrypt));
  SetSSLHttpLib(LerOrdinal(AIni, kSessaoDFe, "SSLHttpLib", FSSLHttpLib, TSSLHttpLib::httpIndy));
  SetSSLXmlSignLib(
      LerOrdinal(AIni, kSessaoDFe, "SSLXmlSignLib", FSSLXmlSignLib, TSSLXmlSignLib::xsLibXml2));
  const std::string& s = fpConfiguracoes.SessaoIni();
  if (s.empty())
    return;
  FFormaEmissao = LerOrdinal(AIni, s, "FormaEmissao", FFormaEmissao, TpcnTipoEmissao::teOffLine);
  FSalvar = LerSalvar(AIni, s, "Geral.Salvar", FSalvar);
  FExibirErroSchema = AIni.ReadBool(s, "ExibirErroSchema", FExibirErroSchema);
  FFormatoAlerta = AIni.ReadString(s, "FormatoAlerta", FormatoAlerta());
  FRetirarAcentos = AIni.ReadBool(s, "RetirarAcentos", FRetirarAcentos);
  FRetirarEspacos = AIni.ReadBool(s, "RetirarEspacos", FRetirarEspacos);
  FIdentarXML = AIni.ReadBool(s, "IdentarXML", FIdentarXML);
  FValidarDigest = AIni.ReadBool(s, "ValidarDigest", FValidarDigest);
}

// ========================================================================= TWebServicesConf

TWebServicesConf::TWebServicesConf(TConfiguracoes& AConfiguracoes)
    : fpConfiguracoes(AConfiguracoes) {}

void TWebServicesConf::SetUF(const std::string& v) {
  for (const auto& uf : kUFs)
    if (v == uf.sigla) {
      FUF = v;
      FUFCodigo = uf.codigo;
      return;
    }
}

void TWebServicesConf::SetProxyHost(const std::string& v) {
  if (v == FProxyHost)
    return;
  FProxyHost = v;
  if (TDFeSSL* ssl = fpConfiguracoes.SSL())
    ssl->SetProxyHost(v);
}

void TWebServicesConf::SetProxyPort(const std::string& v) {
  if (v == FProxyPort)
    return;
  FProxyPort = v;
  if (TDFeSSL* ssl = fpConfiguracoes.SSL())
    ssl->SetProxyPort(v);
}

void TWebServicesConf::SetProxyUser(const std::string& v) {
  if (v == FProxyUser)
    return;
  FProxyUser = v;
  if (TDFeSSL* ssl = fpConfiguracoes.SSL())
    ssl->SetProxyUser(v);
}

void TWebServicesConf::SetProxyPass(const std::string& v) {
  if (v == FProxyPass)
    return;
  FProxyPass = v;
  if (TDFeSSL* ssl = fpConfiguracoes.SSL())
    ssl->SetProxyPass(v);
}

void TWebServicesConf::SetTimeOut(int v) {
  if (v == FTimeOut)
    return;
  FTimeOut = v;
  if (TDFeSSL* ssl = fpConfiguracoes.SSL())
    ssl->SetTimeOut(v);
}

void TWebServicesConf::SetTimeOutPorThread(bool v) {
  if (v == FTimeOutPorThread)
    return;
  FTimeOutPorThread = v;
  if (TDFeSSL* ssl = fpConfiguracoes.SSL())
    ssl->SetTimeOutPorThread(v);
}

void TWebServicesConf::SetSSLType(TSSLType v) {
  if (v == FSSLType)
    return;
  FSSLType = v;
  if (TDFeSSL* ssl = fpConfiguracoes.SSL())
    ssl->SetSSLType(v);
}

void TWebServicesConf::SetCABundle(const std::string& v) {
  if (v == FCABundle)
    return;
  FCABundle = v;
  if (TDFeSSL* ssl = fpConfiguracoes.SSL())
    ssl->SetCABundle(v);
}

std::string TWebServicesConf::LerParamsDoArquivo() {
  const std::string arq = fpConfiguracoes.Arquivos().IniServicos();
  if (arq.empty() || !fs::is_regular_file(arq))
    return {};
  std::string texto;
  for (const auto& l : Linhas(platform::AnsiOrUtf8ToUtf8(LerArquivo(arq))))
    texto += (texto.empty() ? "" : "\r\n") + l;
  return texto;
}

std::string TWebServicesConf::LerParamsDoRecurso() {
  return LerRecurso(FResourceName);
}

void TWebServicesConf::LerParams() {
  std::string texto = LerParamsDoArquivo();
  if (texto.empty())
    texto = LerParamsDoRecurso();
  FParams = Linhas(texto);
}

void TWebServicesConf::Assign(const TWebServicesConf& d) {
  FResourceName = d.FResourceName;
  FVisualizar = d.FVisualizar;
  SetUF(d.FUF);
  FAmbiente = d.FAmbiente;
  SetProxyHost(d.FProxyHost);
  SetProxyPort(d.FProxyPort);
  SetProxyUser(d.FProxyUser);
  SetProxyPass(d.FProxyPass);
  FAguardarConsultaRet = d.FAguardarConsultaRet;
  SetTentativas(d.FTentativas);
  SetIntervaloTentativas(d.FIntervaloTentativas);
  FAjustaAguardaConsultaRet = d.FAjustaAguardaConsultaRet;
  FSalvar = d.FSalvar;
  FQuebradeLinha = d.FQuebradeLinha;
  SetSSLType(d.FSSLType);
  SetTimeOut(d.FTimeOut);
  SetTimeOutPorThread(d.FTimeOutPorThread);
  SetCABundle(d.FCABundle);
  FParams = d.FParams;
  FTimeZoneConf.Assign(d.FTimeZoneConf);
}

void TWebServicesConf::GravarIni(TMemIniFile& AIni) const {
  AIni.WriteString(kSessaoDFe, "UF", FUF);
  GravarOrdinal(AIni, kSessaoDFe, "TimeZone.Modo", FTimeZoneConf.ModoDeteccao());
  AIni.WriteString(kSessaoDFe, "TimeZone.Str", FTimeZoneConf.TimeZoneStr());
  AIni.WriteString(kSessaoDFe, "Proxy.Host", FProxyHost);
  AIni.WriteString(kSessaoDFe, "Proxy.Port", FProxyPort);
  AIni.WriteString(kSessaoDFe, "Proxy.User", FProxyUser);
  AIni.WriteString(kSessaoDFe, "Proxy.Pass",
                   platform::Base64Encode(StrCrypt(FProxyPass, ChaveProxy(FProxyHost))));
  AIni.WriteString(kSessaoDFe, "CABundle", FCABundle);
  const std::string& s = fpConfiguracoes.SessaoIni();
  if (s.empty())
    return;
  GravarOrdinal(AIni, s, "Ambiente", FAmbiente);
  AIni.WriteInteger(s, "Timeout", FTimeOut);
  AIni.WriteInteger(s, "AguardarConsultaRet", static_cast<int>(FAguardarConsultaRet));
  AIni.WriteInteger(s, "IntervaloTentativas", static_cast<int>(FIntervaloTentativas));
  AIni.WriteInteger(s, "Tentativas", FTentativas);
  GravarOrdinal(AIni, s, "SSLType", FSSLType);
  GravarSalvar(AIni, s, "WebServices.Salvar", FSalvar);
  AIni.WriteBool(s, "TimeoutPorThread", FTimeOutPorThread);
  AIni.WriteBool(s, "Visualizar", FVisualizar);
  AIni.WriteBool(s, "AjustaAguardaConsultaRet", FAjustaAguardaConsultaRet);
  AIni.WriteString(s, "QuebradeLinha", FQuebradeLinha);
}

void TWebServicesConf::LerIni(const TMemIniFile& AIni) {
  SetUF(AIni.ReadString(kSessaoDFe, "UF", FUF));
  FTimeZoneConf.SetModoDeteccao(LerOrdinal(AIni, kSessaoDFe, "TimeZone.Modo",
                                           FTimeZoneConf.ModoDeteccao(),
                                           TTimeZoneModoDeteccao::tzManual));
  FTimeZoneConf.SetTimeZoneStr(
      AIni.ReadString(kSessaoDFe, "TimeZone.Str", FTimeZoneConf.TimeZoneStr()));
  SetProxyHost(AIni.ReadString(kSessaoDFe, "Proxy.Host", FProxyHost));
  SetProxyPort(AIni.ReadString(kSessaoDFe, "Proxy.Port", FProxyPort));
  SetProxyUser(AIni.ReadString(kSessaoDFe, "Proxy.User", FProxyUser));
  SetProxyPass(StrCrypt(platform::Base64Decode(AIni.ReadString(kSessaoDFe, "Proxy.Pass", "")),
                        ChaveProxy(FProxyHost)));
  SetCABundle(AIni.ReadString(kSessaoDFe, "CABundle", FCABundle));
  const std::string& s = fpConfiguracoes.SessaoIni();
  if (s.empty())
    return;
  FAmbiente = LerOrdinal(AIni, s, "Ambiente", FAmbiente, TpcnTipoAmbiente::taHomologacao);
  SetTimeOut(AIni.ReadInteger(s, "Timeout", FTimeOut));
  const int aguardar =
      AIni.ReadInteger(s, "AguardarConsultaRet", static_cast<int>(FAguardarConsultaRet));
  if (aguardar >= 0)
    FAguardarConsultaRet = static_cast<unsigned>(aguardar);
  const int intervalo =
      AIni.ReadInteger(s, "IntervaloTentativas", static_cast<int>(FIntervaloTentativas));
  SetIntervaloTentativas(intervalo < 0 ? 0u : static_cast<unsigned>(intervalo));
  SetTentativas(AIni.ReadInteger(s, "Tentativas", FTentativas));
  SetSSLType(LerOrdinal(AIni, s, "SSLType", FSSLType, TSSLType::LT_SSHv2));
  FSalvar = LerSalvar(AIni, s, "WebServices.Salvar", FSalvar);
  SetTimeOutPorThread(AIni.ReadBool(s, "TimeoutPorThread", FTimeOutPorThread));
  FVisualizar = AIni.ReadBool(s, "Visualizar", FVisualizar);
  FAjustaAguardaConsultaRet =
      AIni.ReadBool(s, "AjustaAguardaConsultaRet", FAjustaAguardaConsultaRet);
  FQuebradeLinha = AIni.ReadString(s, "QuebradeLinha", FQuebradeLinha);
}

// ======================================================================== TCertificadosConf

TCertificadosConf::TCertificadosConf(TConfiguracoes& AConfiguracoes)
    : fpConfiguracoes(AConfiguracoes) {}

void TCertificadosConf::SetArquivoPFX(const std::string& v) {
  if (v == FArquivoPFX)
    return;
  FArquivoPFX = v;
  if (TDFeSSL* ssl = fpConfiguracoes.SSL())
    ssl->SetArquivoPFX(v);
}

void TCertificadosConf::SetDadosPFX(const std::string& v) {
  if (v == FDadosPFX)
    return;
  FDadosPFX = v;
  if (TDFeSSL* ssl = fpConfiguracoes.SSL())
    ssl->SetDadosPFX(v);
}

void TCertificadosConf::SetNumeroSerie(const std::string& v) {
  const std::string normal = SemBrancos(v);
  if (normal == FNumeroSerie)
    return;
  FNumeroSerie = normal;
  if (TDFeSSL* ssl = fpConfiguracoes.SSL())
    ssl->SetNumeroSerie(normal);
}

std::string TCertificadosConf::Senha() const {
  return StrCrypt(FSenha, FK);
}

void TCertificadosConf::SetSenha(const std::string& v) {
  if (!FK.empty() && StrCrypt(v, FK) == FSenha)
    return;
  FK = ChaveDoRelogio();
  FSenha = StrCrypt(v, FK);
  if (TDFeSSL* ssl = fpConfiguracoes.SSL())
    ssl->SetSenha(v);
}

void TCertificadosConf::Assign(const TCertificadosConf& d) {
  SetDadosPFX(d.FDadosPFX);
  SetSenha(d.Senha());
  SetNumeroSerie(d.FNumeroSerie);
  SetArquivoPFX(d.FArquivoPFX);
}

void TCertificadosConf::GravarIni(TMemIniFile& AIni) const {
  AIni.WriteString(kSessaoDFe, "ArquivoPFX", FArquivoPFX);
  AIni.WriteString(kSessaoDFe, "NumeroSerie", FNumeroSerie);
  AIni.WriteString(kSessaoDFe, "DadosPFX", platform::Base64Encode(FDadosPFX));
  AIni.WriteString(kSessaoDFe, "Senha", platform::Base64Encode(FSenha));
  AIni.WriteString(kSessaoDFe, "FK", platform::Base64Encode(FK));
  AIni.WriteBool(kSessaoDFe, "VerificarValidade", FVerificarValidade);
}

void TCertificadosConf::LerIni(const TMemIniFile& AIni) {
  SetArquivoPFX(AIni.ReadString(kSessaoDFe, "ArquivoPFX", FArquivoPFX));
  SetNumeroSerie(AIni.ReadString(kSessaoDFe, "NumeroSerie", FNumeroSerie));
  SetDadosPFX(platform::Base64Decode(
      AIni.ReadString(kSessaoDFe, "DadosPFX", platform::Base64Encode(FDadosPFX))));
  const std::string senha =
      platform::Base64Decode(AIni.ReadString(kSessaoDFe, "Senha", platform::Base64Encode(FSenha)));
  const std::string chave =
      platform::Base64Decode(AIni.ReadString(kSessaoDFe, "FK", platform::Base64Encode(FK)));
  SetSenha(StrCrypt(senha, chave));
  FVerificarValidade = AIni.ReadBool(kSessaoDFe, "VerificarValidade", FVerificarValidade);
}

// ============================================================================ TArquivosConf

std::string TOrdenacaoPathItem::GetDisplayName() const {
  static const char* const nomes[] = {"(nenhum)", "CNPJ", "Modelo", "Data", "Literal"};
  return nomes[static_cast<int>(FItem)];
}

TOrdenacaoPathItem& TOrdenacaoPath::Add() {
  FItens.push_back(std::make_unique<TOrdenacaoPathItem>());
  return *FItens.back();
}

TArquivosConf::TArquivosConf(TConfiguracoes& AConfiguracoes) : fpConfiguracoes(AConfiguracoes) {}

std::string TArquivosConf::PastaPadrao(std::string& Valor, const std::string& Nome) const {
  if (Valor.empty() && fpConfiguracoes.Owner())
    Valor = platform::ApplicationPath() + Nome;
  Valor = ComBarra(Valor);
  return Valor;
}

std::string TArquivosConf::PathSalvar() const {
  return PastaPadrao(FPathSalvar, "Docs");
}

std::string TArquivosConf::PathSchemas() const {
  return PastaPadrao(FPathSchemas, "Schemas");
}

std::string TArquivosConf::IniServicos() const {
  if (FIniServicos.empty() && fpConfiguracoes.Owner())
    FIniServicos =
        platform::ApplicationPath() + fpConfiguracoes.WebServices().ResourceName() + ".ini";
  return FIniServicos;
}

void TArquivosConf::SetSepararPorMes(bool v) {
  FSepararPorMes = v;
  if (!v)
    FSepararPorDia = false;
}

void TArquivosConf::SetSepararPorDia(bool v) {
  FSepararPorDia = v;
  if (v)
    FSepararPorMes = true;
}

std::string TArquivosConf::GetPath(const std::string& APath, const std::string& ALiteral,
                                   const std::string& CNPJ, platform::TDateTime Data,
                                   const std::string& ModeloDescr) {
  std::string d = APath.empty() ? PathSalvar() : APath;
  auto nivel = [&d](const std::string& n) { d = ComBarra(d) + n; };

  if (FOrdenacaoPath.Count() == 0) {
    if (FSepararPorCNPJ)
      FOrdenacaoPath.Add().SetItem(TTagOrdenacaoPath::opCNPJ);
    if (FSepararPorModelo)
      FOrdenacaoPath.Add().SetItem(TTagOrdenacaoPath::opModelo);
    if (FSepararPorAno || FSepararPorMes || FSepararPorDia)
      FOrdenacaoPath.Add().SetItem(TTagOrdenacaoPath::opData);
    if (FAdicionarLiteral)
      FOrdenacaoPath.Add().SetItem(TTagOrdenacaoPath::opLiteral);
  }

  for (int i = 0; i < FOrdenacaoPath.Count(); ++i) {
    switch (FOrdenacaoPath.GetItem(i).Item()) {
    case TTagOrdenacaoPath::opCNPJ: {
      std::string digitos = platform::OnlyDigits(CNPJ);
      if (digitos.empty())
        if (TDFeSSL* ssl = fpConfiguracoes.SSL())
          digitos = platform::OnlyDigits(ssl->CertCNPJ());
      if (!digitos.empty())
        nivel(digitos);
      break;
    }
    case TTagOrdenacaoPath::opModelo: {
      std::string modelo = ModeloDescr;
      if (modelo.empty() && fpConfiguracoes.Owner())
        modelo = fpConfiguracoes.Owner()->GetNomeModeloDFe();
      nivel(modelo);
      break;
    }
    case TTagOrdenacaoPath::opData: {
      const platform::DateParts dp = platform::DecodeDate(Data == 0 ? platform::Date() : Data);
      char ano[8], mes[4], dia[4];
      std::snprintf(ano, sizeof ano, "%04d", dp.year);
      std::snprintf(mes, sizeof mes, "%02d", dp.month);
      std::snprintf(dia, sizeof dia, "%02d", dp.day);
      if (FSepararPorAno)
        nivel(ano);
      if (FSepararPorMes) {
        nivel(FSepararPorAno ? std::string(mes) : std::string(ano) + mes);
        if (FSepararPorDia)
          nivel(dia);
      }
      break;
    }
    case TTagOrdenacaoPath::opLiteral: {
      // A folder that already ends with the literal, with or without its final "/", keeps it.
      std::string semBarra = d;
      while (!semBarra.empty() && semBarra.back() == '/')
        semBarra.pop_back();
      if (!ALiteral.empty() && !platform::EndsWith(semBarra, ALiteral))
        nivel(ALiteral);
      break;
    }
    case TTagOrdenacaoPath::opNenhum:
      break;
    }
  }

  if (!fs::exists(d))
    fs::create_directories(d);
  return d;
}

void TArquivosConf::Assign(const TArquivosConf& d) {
  FPathSalvar = d.PathSalvar();
  FPathSchemas = d.PathSchemas();
  FIniServicos = d.IniServicos();
  FSalvar = d.FSalvar;
  FAdicionarLiteral = d.FAdicionarLiteral;
  FSepararPorCNPJ = d.FSepararPorCNPJ;
  FSepararPorModelo = d.FSepararPorModelo;
  FSepararPorAno = d.FSepararPorAno;
  SetSepararPorMes(d.FSepararPorMes);
  SetSepararPorDia(d.FSepararPorDia);
  FOrdenacaoPath.Clear();
  for (int i = 0; i < d.FOrdenacaoPath.Count(); ++i)
    FOrdenacaoPath.Add().SetItem(d.FOrdenacaoPath.GetItem(i).Item());
}

void TArquivosConf::GravarIni(TMemIniFile& AIni) const {
  const std::string& s = fpConfiguracoes.SessaoIni();
  if (s.empty())
    return;
  AIni.WriteString(s, "PathSalvar", PathSalvar());
  AIni.WriteString(s, "PathSchemas", PathSchemas());
  AIni.WriteString(s, "IniServicos", IniServicos());
  GravarSalvar(AIni, s, "Arquivos.Salvar", FSalvar);
  AIni.WriteBool(s, "AdicionarLiteral", FAdicionarLiteral);
  AIni.WriteBool(s, "SepararPorCNPJ", FSepararPorCNPJ);
  AIni.WriteBool(s, "SepararPorModelo", FSepararPorModelo);
  AIni.WriteBool(s, "SepararPorAno", FSepararPorAno);
  AIni.WriteBool(s, "SepararPorMes", FSepararPorMes);
  AIni.WriteBool(s, "SepararPorDia", FSepararPorDia);
}

void TArquivosConf::LerIni(const TMemIniFile& AIni) {
  const std::string& s = fpConfiguracoes.SessaoIni();
  if (s.empty())
    return;
  FPathSalvar = AIni.ReadString(s, "PathSalvar", FPathSalvar);
  FPathSchemas = AIni.ReadString(s, "PathSchemas", FPathSchemas);
  FIniServicos = AIni.ReadString(s, "IniServicos", FIniServicos);
  FSalvar = LerSalvar(AIni, s, "Arquivos.Salvar", FSalvar);
  FAdicionarLiteral = AIni.ReadBool(s, "AdicionarLiteral", FAdicionarLiteral);
  FSepararPorCNPJ = AIni.ReadBool(s, "SepararPorCNPJ", FSepararPorCNPJ);
  FSepararPorModelo = AIni.ReadBool(s, "SepararPorModelo", FSepararPorModelo);
  FSepararPorAno = AIni.ReadBool(s, "SepararPorAno", FSepararPorAno);
  SetSepararPorMes(AIni.ReadBool(s, "SepararPorMes", FSepararPorMes));
  SetSepararPorDia(AIni.ReadBool(s, "SepararPorDia", FSepararPorDia));
}

// =========================================================================== TConfiguracoes

TConfiguracoes::TConfiguracoes(TZEVeDFe* AOwner) : FOwner(AOwner) {}

TConfiguracoes::~TConfiguracoes() = default;

TDFeSSL* TConfiguracoes::SSL() const {
  return FOwner ? &FOwner->FSSL : nullptr;
}

void TConfiguracoes::CriarPartes() const {
  if (FPGeral)
    return;
  auto* self = const_cast<TConfiguracoes*>(this);
  FPGeral = self->CriarGeralConf();
  FPWebServices = self->CriarWebServicesConf();
  FPCertificados = self->CriarCertificadosConf();
  FPArquivos = self->CriarArquivosConf();
}

TGeralConf& TConfiguracoes::Geral() const {
  CriarPartes();
  return *FPGeral;
}

TWebServicesConf& TConfiguracoes::WebServices() const {
  CriarPartes();
  return *FPWebServices;
}

TCertificadosConf& TConfiguracoes::Certificados() const {
  CriarPartes();
  return *FPCertificados;
}

TArquivosConf& TConfiguracoes::Arquivos() const {
  CriarPartes();
  return *FPArquivos;
}

std::unique_ptr<TGeralConf> TConfiguracoes::CriarGeralConf() {
  return std::make_unique<TGeralConf>(*this);
}

std::unique_ptr<TWebServicesConf> TConfiguracoes::CriarWebServicesConf() {
  return std::make_unique<TWebServicesConf>(*this);
}

std::unique_ptr<TCertificadosConf> TConfiguracoes::CriarCertificadosConf() {
  return std::make_unique<TCertificadosConf>(*this);
}

std::unique_ptr<TArquivosConf> TConfiguracoes::CriarArquivosConf() {
  return std::make_unique<TArquivosConf>(*this);
}

void TConfiguracoes::Assign(const TConfiguracoes& d) {
  Geral().Assign(d.Geral());
  WebServices().Assign(d.WebServices());
  Certificados().Assign(d.Certificados());
  Arquivos().Assign(d.Arquivos());
}

void TConfiguracoes::GravarIni(TMemIniFile& AIni) const {
  Geral().GravarIni(AIni);
  WebServices().GravarIni(AIni);
  Certificados().GravarIni(AIni);
  Arquivos().GravarIni(AIni);
}

void TConfiguracoes::LerIni(const TMemIniFile& AIni) {
  Geral().LerIni(AIni);
  WebServices().LerIni(AIni);
  Certificados().LerIni(AIni);
  Arquivos().LerIni(AIni);
}

void TConfiguracoes::LerParams(const std::string& NomeArqParams) {
  if (!fs::is_regular_file(NomeArqParams))
    throw EZEVeDFeException("Arquivo de Parâmetro não encontrado: " + NomeArqParams);
  WebServices().SetParams(Linhas(platform::AnsiOrUtf8ToUtf8(LerArquivo(NomeArqParams))));
}
