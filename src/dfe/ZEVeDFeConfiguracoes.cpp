// The four settings parts and their INI keys: each part lists its keys once in a table that both
// saving and loading walk, and forwards what the signing facade needs to the owner's facade.

#include "dfe/ZEVeDFeConfiguracoes.h"
#include "platform/Files.h"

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
#include <type_traits>

namespace fs = std::filesystem;
using platform::TMemIniFile;

namespace {

// Section of the library, proxy, time zone and certificate keys. The remaining keys go to the
// section named by SessaoIni().
const char* const kSessaoDFe = "DFe";
// TGeralConf::FormatoAlerta falls back to this when the stored format holds no marker.
const char* const kFormatoAlertaPadrao = "TAG:%TAGNIVEL% ID:%ID%/%TAG%(%DESCRICAO%) - %MSG%.";
// The key the general, web-service and path parts once shared (see ChaveSalvar).
const char* const kSalvarComum = "Salvar";
// Scrambling key of the proxy password when there is no proxy host to key it with.
const char* const kChaveProxySemHost = "ZEVeDFe.Proxy";

// One row ties a TSSLLib to its three libraries. SetSSLLib reads it from lib to the libraries,
// RecalcularSSLLib from the libraries back to lib.
struct TPresetSSL {
  TSSLLib lib;
  TSSLCryptLib crypt;
  TSSLHttpLib http;
  TSSLXmlSignLib xmlSign;
};

// libCustom has no row: it stands for a combination not listed here. Each combination must stay
// unique, because the reverse search stops at the first match; the two Capicom rows differ only in
// the HTTP library.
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

// Makes serial numbers typed in different ways comparable: "1a 2b" becomes "1A2B".
std::string SemBrancos(const std::string& v) {
  return platform::Trim(platform::AsciiUpper(platform::RemoveChars(v, " ")));
}

std::string ChaveProxy(const std::string& host) {
  return host.empty() ? std::string(kChaveProxySemHost) : host;
}

std::string LerArquivo(const std::string& nome) {
  // Callers test that the file exists first, so an empty optional here means that a present file
  // could not be read.
  std::optional<std::string> bytes = platform::ReadFile(nome);
  if (!bytes)
    throw EZEVeDFeException("Não foi possível ler o arquivo: " + nome);
  return *bytes;
}

// The date levels of a save folder: the year; the month, after the year or joined to it when
// there is no year level; then the day. A date of 0 means today.
std::vector<std::string> NiveisDeData(platform::TDateTime data, bool ano, bool mes, bool dia) {
  // For 5 March 2024 all three flags give "2024", "03", "05"; without ano they give "202403",
  // "05".
  const platform::DateParts dp = platform::DecodeDate(data == 0 ? platform::Date() : data);
  char a[8], m[4], d[4];
  std::snprintf(a, sizeof a, "%04d", dp.year);
  std::snprintf(m, sizeof m, "%02d", dp.month);
  std::snprintf(d, sizeof d, "%02d", dp.day);
  std::vector<std::string> niveis;
  if (ano)
    niveis.push_back(a);
  if (mes) {
    niveis.push_back(ano ? std::string(m) : std::string(a) + m);
    // The day hangs under the month, so dia without mes adds nothing. The setters of TArquivosConf
    // keep that pair of flags consistent.
    if (dia)
      niveis.push_back(d);
  }
  return niveis;
}

std::string ComBarra(const std::string& p) {
  return platform::IncludeTrailingPathDelimiter(platform::Trim(p));
}

// Stores a changed value and forwards it to the owner's facade; an equal value does nothing.
template <typename T, typename A>
void MudarEEncaminhar(const TConfiguracoes& conf, T& campo, const std::type_identity_t<T>& valor,
                      void (TDFeSSL::*encaminhar)(A)) {
  // std::type_identity_t keeps valor out of template deduction, so T comes from campo alone and
  // the argument converts to it.
  if (valor == campo)
    return;
  // The field changes before the facade is told, so it already holds the new value if the facade
  // throws. Without an owner SSL() is null and the value is only stored.
  campo = valor;
  if (TDFeSSL* ssl = conf.SSL())
    (ssl->*encaminhar)(valor);
}

// ------------------------------------------------------------------------ INI persistence
// Each part lists its keys once; saving and loading walk the same list, so a key cannot be
// saved without being read back. A key is read with the part's current value as default and
// set through the part's writer.

template <typename P> struct TChaveIni {
  const char* chave;
  // Plain function pointers, so the lambdas that fill them can capture nothing; that is why the
  // key name is handed back to them as an argument.
  void (*gravar)(const P&, TMemIniFile&, const std::string& sessao, const char* chave);
  void (*ler)(P&, const TMemIniFile&, const std::string& sessao, const char* chave);
};

// N comes from the array itself, so a new row needs no count changed elsewhere.
template <typename P, std::size_t N>
void GravarChaves(const TChaveIni<P> (&chaves)[N], const P& parte, TMemIniFile& ini,
                  const std::string& sessao) {
  // An empty section name skips the whole table. A part without a SessaoIni() name therefore still
  // saves its "DFe" keys, but none of its session keys.
  if (!sessao.empty())
    for (const auto& c : chaves)
      c.gravar(parte, ini, sessao, c.chave);
}

// Rows run in table order, and each one asks the part for its current value only when its turn
// comes, so a row sees what the rows above it have just set. The proxy password and the day flag
// depend on this.
template <typename P, std::size_t N>
void LerChaves(const TChaveIni<P> (&chaves)[N], P& parte, const TMemIniFile& ini,
               const std::string& sessao) {
  if (!sessao.empty())
    for (const auto& c : chaves)
      c.ler(parte, ini, sessao, c.chave);
}

// Finds the part's class from a getter's type, so table rows need not name it. Only a const getter
// without parameters matches the specialisation.
template <typename> struct TParteDe;
template <typename R, typename P> struct TParteDe<R (P::*)() const> { using type = P; };
template <auto Get> using ParteDe = typename TParteDe<decltype(Get)>::type;

template <auto Get, auto Set> TChaveIni<ParteDe<Get>> Booleano(const char* chave) {
  using P = ParteDe<Get>;
  // When the key is missing, the writer is still called, with the value the part already has.
  return {chave,
          [](const P& p, TMemIniFile& ini, const std::string& s, const char* k) {
            ini.WriteBool(s, k, (p.*Get)());
          },
          [](P& p, const TMemIniFile& ini, const std::string& s, const char* k) {
            (p.*Set)(ini.ReadBool(s, k, (p.*Get)()));
          }};
}

// Unlike the other kinds of key, a missing text key does not call the writer at all. A key that is
// present but empty does, so an empty proxy host in the INI clears the current one.
template <auto Get, auto Set> TChaveIni<ParteDe<Get>> Texto(const char* chave) {
  using P = ParteDe<Get>;
  return {chave,
          [](const P& p, TMemIniFile& ini, const std::string& s, const char* k) {
            ini.WriteString(s, k, (p.*Get)());
          },
          [](P& p, const TMemIniFile& ini, const std::string& s, const char* k) {
            if (ini.ValueExists(s, k))
              (p.*Set)(ini.ReadString(s, k, ""));
          }};
}

template <auto Get, auto Set> TChaveIni<ParteDe<Get>> Inteiro(const char* chave) {
  using P = ParteDe<Get>;
  return {chave,
          [](const P& p, TMemIniFile& ini, const std::string& s, const char* k) {
            ini.WriteInteger(s, k, static_cast<int>((p.*Get)()));
          },
          [](P& p, const TMemIniFile& ini, const std::string& s, const char* k) {
            using T = decltype((p.*Get)());
            // T is the getter's return type. For an unsigned 32-bit T, a stored -1 would otherwise
            // turn into 4294967295 in the cast below.
            const int v = ini.ReadInteger(s, k, static_cast<int>((p.*Get)()));
            // A negative number cannot be a count of milliseconds: the value stays.
            if (std::is_signed_v<T> || v >= 0)
              (p.*Set)(static_cast<T>(v));
          }};
}

// An enumeration by its ordinal; a number outside the enumeration leaves the value as it is.
template <auto Get, auto Set, auto Ultimo> TChaveIni<ParteDe<Get>> Ordinal(const char* chave) {
  using P = ParteDe<Get>;
  return {chave,
          [](const P& p, TMemIniFile& ini, const std::string& s, const char* k) {
            ini.WriteInteger(s, k, static_cast<int>((p.*Get)()));
          },
          [](P& p, const TMemIniFile& ini, const std::string& s, const char* k) {
            const int v = ini.ReadInteger(s, k, static_cast<int>((p.*Get)()));
            // Ultimo must name the highest enumerator. If the enumeration grows and the table row
            // does not, the new value is saved but ignored when read back.
            if (v >= 0 && v <= static_cast<int>(Ultimo))
              (p.*Set)(static_cast<decltype(Ultimo)>(v));
          }};
}

// The general, web-service and path parts once shared one "Salvar" key, so a save kept only
// the last part's value. Each now has its own key; the shared one is still written (for older
// readers) and read when a part's own key is missing.
template <auto Get, auto Set> TChaveIni<ParteDe<Get>> ChaveSalvar(const char* chave) {
  using P = ParteDe<Get>;
  return {chave,
          [](const P& p, TMemIniFile& ini, const std::string& s, const char* k) {
            ini.WriteBool(s, k, (p.*Get)());
            // Parts saved later into the same section overwrite this key, so it holds the value of
            // whichever part was written last.
            ini.WriteBool(s, kSalvarComum, (p.*Get)());
          },
          [](P& p, const TMemIniFile& ini, const std::string& s, const char* k) {
            // The value comes from the part's own key, then from the shared key, then from what
            // the part already holds. With only "Salvar" in the section, all three parts take that
            // one value.
            const char* lida = ini.ValueExists(s, k) ? k : kSalvarComum;
            (p.*Set)(ini.ReadBool(s, lida, (p.*Get)()));
          }};
}

using G = TGeralConf;
using W = TWebServicesConf;
using C = TCertificadosConf;
using A = TArquivosConf;

// SSLLib itself is not stored. Each of these writers recalculates it, so after the third row it
// matches the loaded libraries.
const TChaveIni<G> kGeralDFe[] = {
    Ordinal<&G::SSLCryptLib, &G::SetSSLCryptLib, TSSLCryptLib::cryWinCrypt>("SSLCryptLib"),
    Ordinal<&G::SSLHttpLib, &G::SetSSLHttpLib, TSSLHttpLib::httpIndy>("SSLHttpLib"),
    Ordinal<&G::SSLXmlSignLib, &G::SetSSLXmlSignLib, TSSLXmlSignLib::xsLibXml2>("SSLXmlSignLib"),
};

const TChaveIni<G> kGeralSessao[] = {
    Ordinal<&G::FormaEmissao, &G::SetFormaEmissao, TpcnTipoEmissao::teOffLine>("FormaEmissao"),
    ChaveSalvar<&G::Salvar, &G::SetSalvar>("Geral.Salvar"),
    Booleano<&G::ExibirErroSchema, &G::SetExibirErroSchema>("ExibirErroSchema"),
    Texto<&G::FormatoAlerta, &G::SetFormatoAlerta>("FormatoAlerta"),
    Booleano<&G::RetirarAcentos, &G::SetRetirarAcentos>("RetirarAcentos"),
    Booleano<&G::RetirarEspacos, &G::SetRetirarEspacos>("RetirarEspacos"),
    Booleano<&G::IdentarXML, &G::SetIdentarXML>("IdentarXML"),
    Booleano<&G::ValidarDigest, &G::SetValidarDigest>("ValidarDigest"),
};

// The proxy password is keyed with the host, so the host comes before it.
const TChaveIni<W> kWebServicesDFe[] = {
    Texto<&W::UF, &W::SetUF>("UF"),
    {"TimeZone.Modo",
     [](const W& p, TMemIniFile& ini, const std::string& s, const char* k) {
       // Written by hand because the value lives in the TimeZoneConf object inside the part, which
       // the getter-based templates cannot reach.
       ini.WriteInteger(s, k, static_cast<int>(p.TimeZoneConf().ModoDeteccao()));
     },
     [](W& p, const TMemIniFile& ini, const std::string& s, const char* k) {
       const int v = ini.ReadInteger(s, k, static_cast<int>(p.TimeZoneConf().ModoDeteccao()));
       // The same range test as in Ordinal: a number outside the enumeration leaves the mode
       // unchanged.
       if (v >= 0 && v <= static_cast<int>(TTimeZoneModoDeteccao::tzManual))
         p.TimeZoneConf().SetModoDeteccao(static_cast<TTimeZoneModoDeteccao>(v));
     }},
    {"TimeZone.Str",
     [](const W& p, TMemIniFile& ini, const std::string& s, const char* k) {
       ini.WriteString(s, k, p.TimeZoneConf().TimeZoneStr());
     },
     [](W& p, const TMemIniFile& ini, const std::string& s, const char* k) {
       p.TimeZoneConf().SetTimeZoneStr(ini.ReadString(s, k, p.TimeZoneConf().TimeZoneStr()));
     }},
    Texto<&W::ProxyHost, &W::SetProxyHost>("Proxy.Host"),
    Texto<&W::ProxyPort, &W::SetProxyPort>("Proxy.Port"),
    Texto<&W::ProxyUser, &W::SetProxyUser>("Proxy.User"),
    {"Proxy.Pass",
     [](const W& p, TMemIniFile& ini, const std::string& s, const char* k) {
       // The password is scrambled with the host as key and then put in Base64, because the
       // scrambled bytes need not be printable and could break a line of the INI text.
       ini.WriteString(s, k,
                       platform::Base64Encode(StrCrypt(p.ProxyPass(), ChaveProxy(p.ProxyHost()))));
     },
     [](W& p, const TMemIniFile& ini, const std::string& s, const char* k) {
       // ProxyHost() already returns the loaded host here. The same StrCrypt call undoes the
       // scrambling, which works only with the key used for saving: moving this row above
       // Proxy.Host would decode with the old host and give a wrong password.
       p.SetProxyPass(
           StrCrypt(platform::Base64Decode(ini.ReadString(s, k, "")), ChaveProxy(p.ProxyHost())));
     }},
    Texto<&W::CABundle, &W::SetCABundle>("CABundle"),
};

const TChaveIni<W> kWebServicesSessao[] = {
    Ordinal<&W::Ambiente, &W::SetAmbiente, TpcnTipoAmbiente::taHomologacao>("Ambiente"),
    Inteiro<&W::TimeOut, &W::SetTimeOut>("Timeout"),
    Inteiro<&W::AguardarConsultaRet, &W::SetAguardarConsultaRet>("AguardarConsultaRet"),
    Inteiro<&W::IntervaloTentativas, &W::SetIntervaloTentativas>("IntervaloTentativas"),
    Inteiro<&W::Tentativas, &W::SetTentativas>("Tentativas"),
    Ordinal<&W::SSLType, &W::SetSSLType, TSSLType::LT_SSHv2>("SSLType"),
    ChaveSalvar<&W::Salvar, &W::SetSalvar>("WebServices.Salvar"),
    Booleano<&W::TimeOutPorThread, &W::SetTimeOutPorThread>("TimeoutPorThread"),
    Booleano<&W::Visualizar, &W::SetVisualizar>("Visualizar"),
    Booleano<&W::AjustaAguardaConsultaRet, &W::SetAjustaAguardaConsultaRet>(
        "AjustaAguardaConsultaRet"),
    Texto<&W::QuebradeLinha, &W::SetQuebradeLinha>("QuebradeLinha"),
};

// The password and its key are one pair of private values: the part writes them itself.
const TChaveIni<C> kCertificadosDFe[] = {
    Texto<&C::ArquivoPFX, &C::SetArquivoPFX>("ArquivoPFX"),
    Texto<&C::NumeroSerie, &C::SetNumeroSerie>("NumeroSerie"),
    {"DadosPFX",
     [](const C& p, TMemIniFile& ini, const std::string& s, const char* k) {
       // The certificate data is binary, and Base64 lets it fit on one INI line.
       ini.WriteString(s, k, platform::Base64Encode(p.DadosPFX()));
     },
     [](C& p, const TMemIniFile& ini, const std::string& s, const char* k) {
       // The default is the current data in the same encoding, so a missing key decodes back to
       // what the part already holds.
       p.SetDadosPFX(
           platform::Base64Decode(ini.ReadString(s, k, platform::Base64Encode(p.DadosPFX()))));
     }},
    Booleano<&C::VerificarValidade, &C::SetVerificarValidade>("VerificarValidade"),
};

// The folders are written as read, defaults applied.
const TChaveIni<A> kArquivosSessao[] = {
    Texto<&A::PathSalvar, &A::SetPathSalvar>("PathSalvar"),
    Texto<&A::PathSchemas, &A::SetPathSchemas>("PathSchemas"),
    Texto<&A::IniServicos, &A::SetIniServicos>("IniServicos"),
    ChaveSalvar<&A::Salvar, &A::SetSalvar>("Arquivos.Salvar"),
    Booleano<&A::AdicionarLiteral, &A::SetAdicionarLiteral>("AdicionarLiteral"),
    Booleano<&A::SepararPorCNPJ, &A::SetSepararPorCNPJ>("SepararPorCNPJ"),
    Booleano<&A::SepararPorModelo, &A::SetSepararPorModelo>("SepararPorModelo"),
    Booleano<&A::SepararPorAno, &A::SetSepararPorAno>("SepararPorAno"),
    Booleano<&A::SepararPorMes, &A::SetSepararPorMes>("SepararPorMes"),
    Booleano<&A::SepararPorDia, &A::SetSepararPorDia>("SepararPorDia"),
};

} // namespace

// =============================================================================== TGeralConf

TGeralConf::TGeralConf(TConfiguracoes& AConfiguracoes) : fpConfiguracoes(AConfiguracoes) {}

// One known marker is enough to keep the stored format: "Erro: %MSG%" is returned as it is, while
// "Erro" or an empty text gives the default. The field itself is not changed.
std::string TGeralConf::FormatoAlerta() const {
  for (const char* marca : {"%TAGNIVEL%", "%TAG%", "%ID%", "%MSG%", "%DESCRICAO%"})
    if (FFormatoAlerta.find(marca) != std::string::npos)
      return FFormatoAlerta;
  return kFormatoAlertaPadrao;
}

void TGeralConf::SetSSLLib(TSSLLib v) {
  // Stops the three setters below from recalculating FSSLLib halfway. Going from OpenSSL to
  // WinCrypt, the first setter alone leaves a mixed combination that would count as libCustom.
  FCalcSSLLib = false;
  try {
    for (const auto& p : kPresets)
      if (p.lib == v) {
        SetSSLCryptLib(p.crypt);
        SetSSLHttpLib(p.http);
        SetSSLXmlSignLib(p.xmlSign);
      }
  } catch (...) {
    // Recalculation must come back on even after a failure, or later calls of the single setters
    // would leave FSSLLib out of date.
    FCalcSSLLib = true;
    throw;
  }
  FCalcSSLLib = true;
  // Reached only when no setter threw. For libCustom no row matched, so the libraries stay as they
  // were and only this field changes.
  FSSLLib = v;
}

void TGeralConf::SetSSLCryptLib(TSSLCryptLib v) {
  // The facade goes first: if it throws, the field and FSSLLib keep their old values. The other
  // two library setters follow the same order.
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
  // Assumes no match until a row proves otherwise. cryCapicom, httpIndy and xsMsXmlCapicom give
  // libCapicomNorvakSoap; with httpOpenSSL instead, no row fits and libCustom remains.
  FSSLLib = TSSLLib::libCustom;
  for (const auto& p : kPresets)
    if (p.crypt == FSSLCryptLib && p.http == FSSLHttpLib && p.xmlSign == FSSLXmlSignLib) {
      FSSLLib = p.lib;
      return;
    }
}

void TGeralConf::Assign(const TGeralConf& d) {
  SetSSLLib(d.SSLLib());
  // The single libraries are copied as well, because a source set to libCustom has no preset for
  // SetSSLLib to apply. The last of the three setters leaves FSSLLib recalculated from the copied
  // combination.
  SetSSLCryptLib(d.SSLCryptLib());
  SetSSLHttpLib(d.SSLHttpLib());
  SetSSLXmlSignLib(d.SSLXmlSignLib());
  FFormaEmissao = d.FFormaEmissao;
  FSalvar = d.FSalvar;
  FExibirErroSchema = d.FExibirErroSchema;
  // Copied through the getter, so a source whose format has no marker passes on the default text
  // instead of its own.
  FFormatoAlerta = d.FormatoAlerta();
  FRetirarAcentos = d.FRetirarAcentos;
  FRetirarEspacos = d.FRetirarEspacos;
  FIdentarXML = d.FIdentarXML;
  FValidarDigest = d.FValidarDigest;
}

void TGeralConf::GravarIni(TMemIniFile& AIni) const {
  GravarChaves(kGeralDFe, *this, AIni, kSessaoDFe);
  GravarChaves(kGeralSessao, *this, AIni, fpConfiguracoes.SessaoIni());
}

void TGeralConf::LerIni(const TMemIniFile& AIni) {
  LerChaves(kGeralDFe, *this, AIni, kSessaoDFe);
  LerChaves(kGeralSessao, *this, AIni, fpConfiguracoes.SessaoIni());
}

// ========================================================================= TWebServicesConf

TWebServicesConf::TWebServicesConf(TConfiguracoes& AConfiguracoes)
    : fpConfiguracoes(AConfiguracoes) {}

void TWebServicesConf::SetUF(const std::string& v) {
  // The comparison is exact: "SP" sets code 35, while "sp" or an unknown text leaves both fields
  // alone. FUF and FUFCodigo change together and so stay a pair.
  for (const auto& uf : kUFs)
    if (v == uf.sigla) {
      FUF = v;
      FUFCodigo = uf.codigo;
      return;
    }
}

void TWebServicesConf::SetProxyHost(const std::string& v) {
  MudarEEncaminhar(fpConfiguracoes, FProxyHost, v, &TDFeSSL::SetProxyHost);
}

void TWebServicesConf::SetProxyPort(const std::string& v) {
  MudarEEncaminhar(fpConfiguracoes, FProxyPort, v, &TDFeSSL::SetProxyPort);
}

void TWebServicesConf::SetProxyUser(const std::string& v) {
  MudarEEncaminhar(fpConfiguracoes, FProxyUser, v, &TDFeSSL::SetProxyUser);
}

void TWebServicesConf::SetProxyPass(const std::string& v) {
  MudarEEncaminhar(fpConfiguracoes, FProxyPass, v, &TDFeSSL::SetProxyPass);
}

void TWebServicesConf::SetTimeOut(int v) {
  MudarEEncaminhar(fpConfiguracoes, FTimeOut, v, &TDFeSSL::SetTimeOut);
}

void TWebServicesConf::SetTimeOutPorThread(bool v) {
  MudarEEncaminhar(fpConfiguracoes, FTimeOutPorThread, v, &TDFeSSL::SetTimeOutPorThread);
}

void TWebServicesConf::SetSSLType(TSSLType v) {
  MudarEEncaminhar(fpConfiguracoes, FSSLType, v, &TDFeSSL::SetSSLType);
}

void TWebServicesConf::SetCABundle(const std::string& v) {
  MudarEEncaminhar(fpConfiguracoes, FCABundle, v, &TDFeSSL::SetCABundle);
}

std::string TWebServicesConf::LerParamsDoArquivo() {
  const std::string arq = fpConfiguracoes.Arquivos().IniServicos();
  // No file is not an error here: the empty result makes LerParams turn to the resource. A file
  // that exists but cannot be read still throws, from LerArquivo.
  if (arq.empty() || !fs::is_regular_file(arq))
    return {};
  std::string texto;
  // Lines are joined again with CR LF whatever ending they had. The separator is added only once
  // there is text, so leading blank lines vanish and a file of nothing but blank lines counts as
  // empty.
  for (const auto& l : platform::SplitLines(platform::AnsiOrUtf8ToUtf8(LerArquivo(arq))))
    texto += (texto.empty() ? "" : "\r\n") + l;
  return texto;
}

std::string TWebServicesConf::LerParamsDoRecurso() {
  return LerRecurso(FResourceName);
}

void TWebServicesConf::LerParams() {
  // The file on disk takes precedence over the resource, and the two are not merged.
  std::string texto = LerParamsDoArquivo();
  if (texto.empty())
    texto = LerParamsDoRecurso();
  FParams = platform::SplitLines(texto);
}

void TWebServicesConf::Assign(const TWebServicesConf& d) {
  FResourceName = d.FResourceName;
  FVisualizar = d.FVisualizar;
  // SetUF also brings the matching FUFCodigo. A source without a listed UF leaves this object's UF
  // unchanged.
  SetUF(d.FUF);
  FAmbiente = d.FAmbiente;
  // What the facade also needs goes through the setters, so this object's own facade learns of
  // each change; plain fields are copied directly.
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
  GravarChaves(kWebServicesDFe, *this, AIni, kSessaoDFe);
  GravarChaves(kWebServicesSessao, *this, AIni, fpConfiguracoes.SessaoIni());
}

void TWebServicesConf::LerIni(const TMemIniFile& AIni) {
  LerChaves(kWebServicesDFe, *this, AIni, kSessaoDFe);
  // Runs after the "DFe" keys, and reads nothing when the section name is empty.
  LerChaves(kWebServicesSessao, *this, AIni, fpConfiguracoes.SessaoIni());
}

// ======================================================================== TCertificadosConf

TCertificadosConf::TCertificadosConf(TConfiguracoes& AConfiguracoes)
    : fpConfiguracoes(AConfiguracoes) {}

void TCertificadosConf::SetArquivoPFX(const std::string& v) {
  MudarEEncaminhar(fpConfiguracoes, FArquivoPFX, v, &TDFeSSL::SetArquivoPFX);
}

void TCertificadosConf::SetDadosPFX(const std::string& v) {
  MudarEEncaminhar(fpConfiguracoes, FDadosPFX, v, &TDFeSSL::SetDadosPFX);
}

void TCertificadosConf::SetNumeroSerie(const std::string& v) {
  // Normalised before the comparison, so "12 ab" after "12AB" counts as no change, and the facade
  // gets the normalised form too.
  MudarEEncaminhar(fpConfiguracoes, FNumeroSerie, SemBrancos(v), &TDFeSSL::SetNumeroSerie);
}

std::string TCertificadosConf::Senha() const {
  // Only the scrambled password and its key are stored; the clear text is rebuilt on each call.
  return StrCrypt(FSenha, FK);
}

void TCertificadosConf::SetSenha(const std::string& v) {
  // Compares in scrambled form under the current key. An empty FK means that no password has been
  // set yet, so even an empty one goes on to be stored and forwarded.
  if (!FK.empty() && StrCrypt(v, FK) == FSenha)
    return;
  // Each change takes a new key. It must be in place before the next line, because Senha() undoes
  // FSenha with FK and the two have to belong together.
  FK = HoraComoChave();
  FSenha = StrCrypt(v, FK);
  if (TDFeSSL* ssl = fpConfiguracoes.SSL())
    ssl->SetSenha(v);
}

void TCertificadosConf::Assign(const TCertificadosConf& d) {
  SetDadosPFX(d.FDadosPFX);
  // Passes the clear text, so this object scrambles it under a key of its own; FK is not copied
  // from the source.
  SetSenha(d.Senha());
  SetNumeroSerie(d.FNumeroSerie);
  SetArquivoPFX(d.FArquivoPFX);
}

void TCertificadosConf::GravarIni(TMemIniFile& AIni) const {
  GravarChaves(kCertificadosDFe, *this, AIni, kSessaoDFe);
  // FSenha can be read only with the FK it was made with, so the two are always written together,
  // in Base64 because they may hold arbitrary bytes.
  AIni.WriteString(kSessaoDFe, "Senha", platform::Base64Encode(FSenha));
  AIni.WriteString(kSessaoDFe, "FK", platform::Base64Encode(FK));
}

void TCertificadosConf::LerIni(const TMemIniFile& AIni) {
  LerChaves(kCertificadosDFe, *this, AIni, kSessaoDFe);
  // Both defaults are the current pair, so an INI without these keys yields the current password
  // again.
  const std::string senha =
      platform::Base64Decode(AIni.ReadString(kSessaoDFe, "Senha", platform::Base64Encode(FSenha)));
  const std::string chave =
      platform::Base64Decode(AIni.ReadString(kSessaoDFe, "FK", platform::Base64Encode(FK)));
  // The loaded key serves only to recover the clear text. If the password differs, SetSenha
  // scrambles it under a new key and tells the facade.
  SetSenha(StrCrypt(senha, chave));
}

// ============================================================================ TArquivosConf

std::string TOrdenacaoPathItem::GetDisplayName() const {
  // Indexed by the enumerator's ordinal, so the names must follow the order of the enumeration,
  // and a new enumerator needs a name here.
  static const char* const nomes[] = {"(nenhum)", "CNPJ", "Modelo", "Data", "Literal"};
  return nomes[static_cast<int>(FItem)];
}

TOrdenacaoPathItem& TOrdenacaoPath::Add() {
  // Held by pointer, so the reference returned stays good when later calls make the vector grow.
  FItens.push_back(std::make_unique<TOrdenacaoPathItem>());
  return *FItens.back();
}

TArquivosConf::TArquivosConf(TConfiguracoes& AConfiguracoes) : fpConfiguracoes(AConfiguracoes) {}

std::string TArquivosConf::PastaPadrao(std::string& Valor, const std::string& Nome) const {
  // Valor is the part's own field: the first read fixes the default folder in it, and later reads
  // return that. With an owner, an empty PathSalvar becomes the application path plus "Docs" and a
  // final delimiter.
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
  // The default takes its name from the web-service part and is then stored, so a later change of
  // ResourceName does not alter it.
  if (FIniServicos.empty() && fpConfiguracoes.Owner())
    FIniServicos =
        platform::ApplicationPath() + fpConfiguracoes.WebServices().ResourceName() + ".ini";
  return FIniServicos;
}

void TArquivosConf::SetSepararPorMes(bool v) {
  FSepararPorMes = v;
  // A day folder needs a month above it, so turning the month off turns the day off as well.
  if (!v)
    FSepararPorDia = false;
}

void TArquivosConf::SetSepararPorDia(bool v) {
  FSepararPorDia = v;
  // The reverse of the rule in SetSepararPorMes. An INI with SepararPorMes=0 and SepararPorDia=1
  // ends with both on, because the day row is read last.
  if (v)
    FSepararPorMes = true;
}

std::string TArquivosConf::GetPath(const std::string& APath, const std::string& ALiteral,
                                   const std::string& CNPJ, platform::TDateTime Data,
                                   const std::string& ModeloDescr) {
  std::string d = APath.empty() ? PathSalvar() : APath;
  // The delimiter goes in before each name, so a path with added levels ends without one. From
  // "/x/Docs/", a CNPJ level and then year and month give "/x/Docs/12345678000195/2024/03".
  auto nivel = [&d](const std::string& n) { d = ComBarra(d) + n; };

  // Made once from the flags; later changes of the flags leave it as it is.
  if (FOrdenacaoPath.Count() == 0) {
    // The order of these tests is the order of the folders: CNPJ, model, date, literal. A list
    // copied in by Assign is not empty and keeps its own order.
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
      // Without digits in the argument, the number comes from the certificate through the facade.
      // If that has none either, the level is left out.
      if (digitos.empty())
        if (TDFeSSL* ssl = fpConfiguracoes.SSL())
          digitos = platform::OnlyDigits(ssl->CertCNPJ());
      if (!digitos.empty())
        nivel(digitos);
      break;
    }
    case TTagOrdenacaoPath::opModelo: {
      std::string modelo = ModeloDescr;
      // The caller's description wins; the owner's model name is only the fallback.
      if (modelo.empty() && fpConfiguracoes.Owner())
        modelo = fpConfiguracoes.Owner()->GetNomeModeloDFe();
      nivel(modelo);
      break;
    }
    case TTagOrdenacaoPath::opData:
      // The list only says where the date goes. Which levels it has is decided by the flags at the
      // time of the call, even when the list was made earlier.
      for (const std::string& n :
           NiveisDeData(Data, FSepararPorAno, FSepararPorMes, FSepararPorDia))
        nivel(n);
      break;
    case TTagOrdenacaoPath::opLiteral: {
      // A folder that already ends with the literal, with or without its final "/", keeps it.
      std::string semBarra = d;
      while (!semBarra.empty() && semBarra.back() == '/')
        semBarra.pop_back();
      // With the literal "NFe", "/x/NFe/" is compared as "/x/NFe" and stays as it is, while
      // "/x/Docs" becomes "/x/Docs/NFe".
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
  // Read through the getters, so defaults are filled in on the source first and this object
  // receives actual paths.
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
  // Replaces the order instead of adding to it. If the source has none yet, this one stays empty
  // and the next GetPath builds it from the flags just copied.
  FOrdenacaoPath.Clear();
  for (int i = 0; i < d.FOrdenacaoPath.Count(); ++i)
    FOrdenacaoPath.Add().SetItem(d.FOrdenacaoPath.GetItem(i).Item());
}

void TArquivosConf::GravarIni(TMemIniFile& AIni) const {
  // All keys of this part belong to the session section, so with an empty SessaoIni() nothing of
  // it is saved.
  GravarChaves(kArquivosSessao, *this, AIni, fpConfiguracoes.SessaoIni());
}

void TArquivosConf::LerIni(const TMemIniFile& AIni) {
  LerChaves(kArquivosSessao, *this, AIni, fpConfiguracoes.SessaoIni());
}

// =========================================================================== TConfiguracoes

TConfiguracoes::TConfiguracoes(TZEVeDFe* AOwner) : FOwner(AOwner) {}

TConfiguracoes::~TConfiguracoes() = default;

TDFeSSL* TConfiguracoes::SSL() const {
  // Points into the owner, so it is valid only as long as the owner lives. Callers must test for
  // null, the result for a configuration without an owner.
  return FOwner ? &FOwner->FSSL : nullptr;
}

void TConfiguracoes::CriarPartes() const {
  // The four parts are made together, on the first access to any of them, so this one pointer
  // tells whether they exist.
  if (FPGeral)
    return;
  // The accessors are const but the creating methods are not, hence the cast.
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
  // The part keeps a reference to this object, which owns it and must stay at the same address
  // while the part exists.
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
  // Each part copies values through its own Assign, so changes reach this object's facade; the
  // owner is not taken from the source.
  Geral().Assign(d.Geral());
  WebServices().Assign(d.WebServices());
  Certificados().Assign(d.Certificados());
  Arquivos().Assign(d.Arquivos());
}

void TConfiguracoes::GravarIni(TMemIniFile& AIni) const {
  Geral().GravarIni(AIni);
  WebServices().GravarIni(AIni);
  Certificados().GravarIni(AIni);
  // The last of the three parts that write the shared "Salvar" key, so the key ends up with this
  // part's value.
  Arquivos().GravarIni(AIni);
}

void TConfiguracoes::LerIni(const TMemIniFile& AIni) {
  Geral().LerIni(AIni);
  WebServices().LerIni(AIni);
  Certificados().LerIni(AIni);
  Arquivos().LerIni(AIni);
}

void TConfiguracoes::LerParams(const std::string& NomeArqParams) {
  // Here the caller names the file, so a missing one is an error, with no fallback to the resource
  // as in TWebServicesConf::LerParams.
  if (!fs::is_regular_file(NomeArqParams))
    throw EZEVeDFeException("Arquivo de Parâmetro não encontrado: " + NomeArqParams);
  // The text is brought to UTF-8 before it is split, the same treatment the services file gets.
  WebServices().SetParams(
      platform::SplitLines(platform::AnsiOrUtf8ToUtf8(LerArquivo(NomeArqParams))));
}
