// Opens the employer's certificate through the platform layer (PFX bytes, PFX file or store
// folder), fills the certificate's data for the picker, and computes digests and RSA signatures
// with its key.

#include "dfe/ZEVeDFeWinCrypt.h"

#include "platform/AppPath.h"
#include "platform/Files.h"
#include "platform/Utf8.h"

#include "dfe/ZEVeDFeException.h"
#include "platform/CertStore.h"
#include "platform/Certificate.h"
#include "platform/Crypto.h"
#include "platform/Pkcs11Token.h"
#include "platform/Pkcs12.h"

#include <cstdlib>
#include <istream>
#include <mutex>
#include <optional>

namespace fs = std::filesystem;

namespace {

// A row joins a digest's enum value to the name shown in error messages and to the platform's
// algorithm. An empty alg marks a digest that has a name here but cannot be computed; AlgoritmoDe
// turns it into an exception.
struct TDigestInfo {
  TSSLDgst dgst;
  const char* nome;
  std::optional<platform::DigestAlg> alg;
};

// dgstSHA and dgstSHA1 are two names for the same SHA1 algorithm. The order matters in one place:
// InfoDigest answers with the first row when a value has no row of its own.
const TDigestInfo kDigests[] = {
    {TSSLDgst::dgstMD2, "dgstMD2", platform::DigestAlg::MD2},
    {TSSLDgst::dgstMD4, "dgstMD4", platform::DigestAlg::MD4},
    {TSSLDgst::dgstMD5, "dgstMD5", platform::DigestAlg::MD5},
    {TSSLDgst::dgstRMD160, "dgstRMD160", std::nullopt},
    {TSSLDgst::dgstSHA, "dgstSHA", platform::DigestAlg::SHA1},
    {TSSLDgst::dgstSHA1, "dgstSHA1", platform::DigestAlg::SHA1},
    {TSSLDgst::dgstSHA256, "dgstSHA256", platform::DigestAlg::SHA256},
    {TSSLDgst::dgstSHA512, "dgstSHA512", platform::DigestAlg::SHA512},
};

const TDigestInfo& InfoDigest(TSSLDgst d) {
  for (const auto& i : kDigests)
    if (i.dgst == d)
      return i;
  return kDigests[0];
}

// The class name serves only the message. Callers run this outside their try blocks, so the
// refusal reaches the user without the error code RelancarComCodigo appends.
platform::DigestAlg AlgoritmoDe(TSSLDgst d, const std::string& classe) {
  const TDigestInfo& i = InfoDigest(d);
  if (!i.alg)
    throw EZEVeDFeException(std::string("Digest ") + i.nome + " não suportado em " + classe);
  return *i.alg;
}

// Serials whose token was given its PIN in this process, each followed by ",".
struct TListaPIN {
  std::mutex m;
  std::string seriais;
  bool Contem(const std::string& serie) {
    std::lock_guard<std::mutex> lock(m);
    return seriais.find(serie + ",") != std::string::npos;
  }
  void Incluir(const std::string& serie) {
    std::lock_guard<std::mutex> lock(m);
    seriais += serie + ",";
  }
  // The comma goes with its serial: removing "12" from "12,34," erases three characters and leaves
  // "34,".
  void Remover(const std::string& serie) {
    std::lock_guard<std::mutex> lock(m);
    const std::size_t p = seriais.find(serie + ",");
    if (p != std::string::npos)
      seriais.erase(p, serie.size() + 1);
  }
};

// One list for the whole process, shared by all instances and created on first use, hence the
// mutex inside it.
TListaPIN& ListaPIN() {
  static TListaPIN lista;
  return lista;
}

// A file that exists but cannot be read is an error of its own, not "no certificate given".
std::string LerArquivo(const std::string& caminho) {
  std::optional<std::string> dados = platform::ReadFile(caminho);
  if (!dados || dados->empty())
    throw EZEVeDFeException("Arquivo: " + caminho + " vazio ou ilegível");
  return *dados;
}

// Digest of the whole stream, read from its start in blocks.
std::string DigestDoStream(std::istream& s, platform::DigestAlg alg) {
  platform::Hasher h(alg);
  // A stream already read to its end still has its fail bit set, and seekg does nothing in that
  // state, so the flags are cleared before rewinding.
  s.clear();
  s.seekg(0, std::ios::beg);
  // On the stack: a heap block zeroed at every digest costs more than the digest of an event.
  char bloco[8192];
  while (s) {
    s.read(bloco, static_cast<std::streamsize>(sizeof bloco));
    // The last read usually comes up short and sets the fail bit, yet its bytes still count. With
    // 10000 bytes the blocks are 8192 and 1808; with exactly 8192 a second read yields 0 and
    // leaves the loop.
    const std::streamsize n = s.gcount();
    if (n <= 0)
      break;
    h.Update(std::string_view(bloco, static_cast<std::size_t>(n)));
  }
  return h.Final();
}

// A digest comparison that takes the same time wherever the bytes differ.
bool MesmosBytes(const std::string& a, const std::string& b) {
  // Equal lengths are required first, so the loop can index both strings. After that, dif gathers
  // the differing bits of every position and stays zero only if all bytes match.
  if (a.size() != b.size())
    return false;
  unsigned char dif = 0;
  for (std::size_t i = 0; i < a.size(); ++i)
    dif |= static_cast<unsigned char>(a[i] ^ b[i]);
  return dif == 0;
}

// Call it only from inside a catch block: the bare throw raises the current exception again so
// that it can be sorted by type, and with none active the program terminates. A CryptoError keeps
// its own code, while another std::exception is reported with code 0.
[[noreturn]] void RelancarComCodigo(TSSLDgst dgst) {
  try {
    throw;
  } catch (const platform::CryptoError& e) {
    std::string msg = e.what();
    if (e.kind() == platform::CryptoError::Kind::UnsupportedDigest)
      msg = std::string("O Provedor de Criptografia não suporta o algoritmo: ") +
            InfoDigest(dgst).nome;
    throw EZEVeDFeException(msg + " , erro: $" + platform::HexCode(e.code()));
  } catch (const std::exception& e) {
    throw EZEVeDFeException(std::string(e.what()) + " , erro: $" + platform::HexCode(0));
  }
}

// The platform layer words its errors as the framework shows them; only the class changes.
[[noreturn]] void RelancarComoDFe(const platform::CryptoError& e) {
  // A key that cannot be exported gets its own exception class, so a caller can tell it from other
  // certificate failures.
  if (e.kind() == platform::CryptoError::Kind::KeyNotExportable)
    throw EZEVeDFeExceptionNoPrivateKey(e.what());
  throw EZEVeDFeException(e.what());
}

} // namespace

TDFeWinCrypt::TDFeWinCrypt(TDFeSSL& ADFeSSL) : TDFeSSLCryptClass(ADFeSSL) {
  Clear();
}

// Unloading here also takes the token's serial off the process-wide list. Exceptions are swallowed
// because one leaving a destructor would end the program.
TDFeWinCrypt::~TDFeWinCrypt() {
  try {
    TDFeWinCrypt::DescarregarCertificado();
  } catch (...) {
  }
}

fs::path TDFeWinCrypt::PastaDaStore() const {
  const std::string& nome = FpDFeSSL.StoreName();
  if (nome.find('/') != std::string::npos)
    return nome;
  if (FpDFeSSL.StoreLocation() == TSSLStoreLocation::slLocalMachine)
    return fs::path("/etc/varnelo/certificados") / nome;
  // Never a shared temporary folder: without a home folder the store is refused.
  return fs::path(platform::PastaDoUsuario("XDG_DATA_HOME", ".local/share")) / "certificados" /
         nome;
}

void TDFeWinCrypt::AbrirStore() {
  // A store already open is reused; DescarregarCertificado closes it, so the next opening looks at
  // the folder and the environment variable again.
  if (FpStore)
    return;
  try {
    std::shared_ptr<platform::Pkcs11Module> tokens;
    if (const char* modulo = std::getenv("VARNELO_PKCS11_MODULE"); modulo && *modulo)
      tokens = platform::Pkcs11Module::Load(modulo);
    FpStore = std::make_unique<platform::CertStore>(PastaDaStore(), tokens);
  } catch (const platform::CryptoError& e) {
    // On Linux the store is a folder of PFX files, which a new installation does not have yet.
    std::error_code erro;
    // If the folder exists, the platform's own message is the useful one; otherwise the user is
    // told which folder to create. The error_code overload keeps a failed check from throwing a
    // filesystem error instead.
    if (fs::is_directory(PastaDaStore(), erro))
      throw EZEVeDFeException(e.what());
    throw EZEVeDFeException("Repositório de certificados não encontrado: a pasta " +
                            PastaDaStore().string() +
                            " não existe. Copie para ela o arquivo PFX de cada certificado.");
  }
}

void TDFeWinCrypt::ImportarPFX(const std::string& Dados) {
  try {
    FpCertContext =
        std::make_unique<platform::CertContext>(platform::ImportPfx(Dados, FpDFeSSL.Senha()));
  } catch (const platform::CryptoError& e) {
    RelancarComoDFe(e);
  }
}

// Sources are tried in order: DadosPFX, ArquivoPFX, then NumeroSerie. The previous certificate is
// dropped first, so a load that fails to find or open one does not leave the old one in use.
void TDFeWinCrypt::CarregarCertificado() {
  DescarregarCertificado();
  Clear();

  // A PFX carries its own certificates: the store is not needed to load one.
  if (FpDFeSSL.DadosPFX().empty() && !FpDFeSSL.ArquivoPFX().empty()) {
    const std::string& arquivo = FpDFeSSL.ArquivoPFX();
    if (!fs::exists(arquivo))
      throw EZEVeDFeException("Arquivo: " + arquivo + " não encontrado");
    // The file's bytes become DadosPFX, so the branch below treats a file and bytes given in
    // memory alike.
    FpDFeSSL.SetDadosPFX(LerArquivo(arquivo));
  }
  if (!FpDFeSSL.DadosPFX().empty()) {
    ImportarPFX(FpDFeSSL.DadosPFX());
  } else if (!FpDFeSSL.NumeroSerie().empty()) {
    AbrirStore();
    std::optional<platform::CertContext> achado;
    try {
      achado = FpStore->Find(FpDFeSSL.NumeroSerie(), FpDFeSSL.Senha());
    } catch (const platform::CryptoError& e) {
      RelancarComoDFe(e);
    }
    // An empty result means no certificate has that serial; a failure while searching arrives as a
    // CryptoError instead.
    if (!achado)
      throw EZEVeDFeException("Certificado \"" + FpDFeSSL.NumeroSerie() + "\" não encontrado!");
    FpCertContext = std::make_unique<platform::CertContext>(std::move(*achado));
  } else {
    throw EZEVeDFeException("DadosPFX, ArquivoPFX ou NumeroSerie não especificados !");
  }
  if (!FpCertContext || FpCertContext->IsNull())
    throw EZEVeDFeException("Certificado Digital não encontrado!");

  // This must precede DefinirPINSeNecessario, which reads the serial number and the type filled in
  // here.
  PreencherDadosCertificado(*FpDadosCertificado, *FpCertContext, true);
  FpCertificadoLido = true;
  DefinirPINSeNecessario();
}

// The password doubles as the token's PIN. Nothing happens for a certificate that is not A3, for
// an empty password or for a serial already listed.
void TDFeWinCrypt::DefinirPINSeNecessario() {
  const std::string serie = FpDadosCertificado->NumeroSerie();
  const std::string pin = FpDFeSSL.Senha();
  if (FpDadosCertificado->Tipo() != TSSLTipoCertificado::tpcA3 || pin.empty() ||
      ListaPIN().Contem(serie))
    return;
  try {
    FpCertContext->key.SetPin(pin, false);
  } catch (const platform::CryptoError& e) {
    // A wrong PIN is not presented again on the next load.
    FpDFeSSL.SetSenha("");
    throw EZEVeDFeException(e.what());
  }
  // Listed only after the token accepted the PIN; a refused one has already thrown.
  ListaPIN().Incluir(serie);
}

void TDFeWinCrypt::DescarregarCertificado() {
  const std::string serie = FpDadosCertificado->NumeroSerie();
  // Errors while resetting the PIN are ignored so that unloading continues. The serial leaves the
  // list either way, and the next load presents the PIN again.
  if (!serie.empty() && ListaPIN().Contem(serie)) {
    try {
      if (FpCertContext)
        FpCertContext->key.SetPin("", true);
    } catch (...) {
    }
    ListaPIN().Remover(serie);
  }
  FpCertContext.reset();
  FpStore.reset();
  // Without this, CertPFXData would go on returning the previous certificate's bytes.
  FpPFXData.clear();
  TDFeSSLCryptClass::DescarregarCertificado();
}

void TDFeWinCrypt::PreencherDadosCertificado(TDadosCertificado& Dados,
                                             const platform::CertContext& Ctx,
                                             bool DetectarTipo) const {
  Dados.Clear();
  const platform::Certificate& c = Ctx.cert;
  if (DetectarTipo && !Ctx.key.IsNull())
    Dados.SetTipo(Ctx.key.IsHardware() ? TSSLTipoCertificado::tpcA3 : TSSLTipoCertificado::tpcA1);
  Dados.SetNumeroSerie(c.SerialNumber());
  Dados.SetThumbPrint(c.ThumbPrint());
  Dados.SetSubjectName(c.SubjectName());
  // The extension is a fallback, read only when the setters above left CNPJ empty, so this test
  // has to stay after them.
  if (Dados.CNPJ().empty())
    Dados.SetCNPJ(c.CnpjFromExtension());
  Dados.SetDataVenc(c.NotAfter());
  Dados.SetIssuerName(c.IssuerName());
  Dados.SetDERBase64(c.DerBase64());
}

void TDFeWinCrypt::LerCertificadosStore() {
  FpListaCertificados->Clear();
  // Noted before AbrirStore, so that Fecha closes the store only if this method opened it, even
  // when listing throws.
  const bool estavaAberta = static_cast<bool>(FpStore);
  AbrirStore();
  struct Fecha {
    TDFeWinCrypt& w;
    bool manter;
    ~Fecha() {
      if (!manter)
        w.FpStore.reset();
    }
  } fecha{*this, estavaAberta};
  for (const platform::StoreEntry& e : FpStore->List(FpDFeSSL.Senha())) {
    if (e.cert.IsNull())
      continue;
    // The context carries no key, which is why the type is not detected for listed certificates.
    platform::CertContext ctx;
    ctx.cert = e.cert;
    PreencherDadosCertificado(FpListaCertificados->New(), ctx, false);
  }
}

// Leaves a certificate without a private key: ValidarHash can check signatures with it, but
// DigestOuAssinatura refuses to sign. The previous certificate is gone even when the result is
// false.
bool TDFeWinCrypt::CarregarCertificadoPublico(const std::string& DadosX509Base64) {
  DescarregarCertificado();
  platform::Certificate cert = platform::Certificate::FromBase64(DadosX509Base64);
  if (cert.IsNull())
    return false;
  FpCertContext = std::make_unique<platform::CertContext>();
  FpCertContext->cert = cert;
  PreencherDadosCertificado(*FpDadosCertificado, *FpCertContext, false);
  return !FpDadosCertificado->SubjectName().empty();
}

// The pointer still belongs to this object and dies with the next load or unload.
const platform::CertContext* TDFeWinCrypt::CertContextWinApi() {
  CarregarCertificadoSeNecessario();
  return FpCertContext.get();
}

std::string TDFeWinCrypt::CertPFXData() {
  if (!FpPFXData.empty())
    return FpPFXData;
  // Loading comes before the DadosPFX test because loading from ArquivoPFX is what fills DadosPFX.
  CarregarCertificadoSeNecessario();
  if (!FpDFeSSL.DadosPFX().empty()) {
    FpPFXData = FpDFeSSL.DadosPFX();
  } else {
    try {
      FpPFXData = platform::ExportPfx(*FpCertContext, FpDFeSSL.Senha());
    } catch (const platform::CryptoError& e) {
      RelancarComoDFe(e);
    }
  }
  return FpPFXData;
}

std::string
TDFeWinCrypt::DigestOuAssinatura(TSSLDgst Digest, bool Assina,
                                 const std::function<std::string(platform::DigestAlg)>& digerir) {
  const platform::DigestAlg alg = AlgoritmoDe(Digest, ClassName());
  try {
    if (Assina) {
      // The certificate is settled before digerir runs, so a missing key fails without reading any
      // data.
      CarregarCertificadoSeNecessario();
      if (!FpCertContext || FpCertContext->key.IsNull())
        throw EZEVeDFeException("Certificado não pode ser carregado po MS CryptoAPI");
    }
    const std::string digest = digerir(alg);
    return Assina ? FpCertContext->key.SignDigest(alg, digest) : digest;
  } catch (...) {
    RelancarComCodigo(Digest);
  }
}

std::string TDFeWinCrypt::CalcHash(std::istream& AStream, TSSLDgst Digest, bool Assina) {
  return DigestOuAssinatura(
      Digest, Assina, [&AStream](platform::DigestAlg alg) { return DigestDoStream(AStream, alg); });
}

std::string TDFeWinCrypt::CalcHashDoTexto(std::string_view Bytes, TSSLDgst Digest, bool Assina) {
  // Digested in place: no stream, no block copies.
  return DigestOuAssinatura(
      Digest, Assina, [Bytes](platform::DigestAlg alg) { return platform::Digest(alg, Bytes); });
}

bool TDFeWinCrypt::ValidarHash(std::istream& AStream, TSSLDgst Digest, const std::string& Hash,
                               bool Assinado) {
  const platform::DigestAlg alg = AlgoritmoDe(Digest, ClassName());
  // A certificate already loaded is kept: after CarregarCertificadoPublico that is the signer's,
  // and reloading would check the signature against the configured certificate instead.
  if (Assinado && !FpCertContext)
    CarregarCertificado();
  try {
    const std::string digest = DigestDoStream(AStream, alg);
    // Hash holds the signature when Assinado is set and the plain digest otherwise. A mismatch
    // returns false; exceptions are left for failures of the check itself.
    if (Assinado)
      return FpCertContext->cert.VerifyDigest(alg, digest, Hash);
    return MesmosBytes(digest, Hash);
  } catch (...) {
    RelancarComCodigo(Digest);
  }
}
