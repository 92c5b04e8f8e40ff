// OpenSSL behind the certificate types: names written as CryptoAPI's X.500 strings, validity in
// local TDateTime, the ICP-Brasil CNPJ from its otherName, and chain checks against a PEM file.

#include "platform/Certificate.h"

#include "platform/Pkcs11Token.h"
#include "platform/Utf8.h"

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <array>
#include <ctime>
#include <string_view>

namespace platform {

namespace {

// Wraps OpenSSL's X.509 and RSA key objects in reference-counted values and turns their fields
// into text, dates and signature results. Loading parses DER, PEM or Base64 into an X509 held by a
// shared pointer; the readers then check for a null certificate, ask OpenSSL for a field and
// format it through the helpers at the top. Signing and verifying share MdFor, which supplies
// digest objects from a cache kept for the life of the process. OpenSSL's error queue belongs to
// the thread, so failure paths here clear it, to keep a stale error from being blamed on a later
// call.
X509* X(const std::shared_ptr<void>& p) {
  return static_cast<X509*>(p.get());
}

// Takes over the one reference the caller holds; the deleter gives it back when the last copy
// goes. A borrowed pointer must have its count raised first, as FromNative does.
std::shared_ptr<void> Own(X509* x) {
  return std::shared_ptr<void>(x, [](void* p) { X509_free(static_cast<X509*>(p)); });
}

std::shared_ptr<void> OwnKey(EVP_PKEY* k) {
  return std::shared_ptr<void>(k, [](void* p) { EVP_PKEY_free(static_cast<EVP_PKEY*>(p)); });
}

// The code is read before the queue is cleared, because clearing would lose it. It goes both into
// the message, as hex, and into the exception itself.
[[noreturn]] void ThrowGeneral(const std::string& what) {
  std::uint32_t code = static_cast<std::uint32_t>(ERR_peek_last_error());
  ERR_clear_error();
  throw CryptoError(CryptoError::Kind::General, what + " Erro: " + HexCode(code)).withCode(code);
}

[[noreturn]] void ThrowNotCertificate() {
  ERR_clear_error();
  throw CryptoError(CryptoError::Kind::NotCertificate, "Certificado X509 inválido");
}

// Content octets of a DER TLV (tag, length in short or long form, content).
std::string_view DerContent(std::string_view tlv) {
  // A tag and one length byte are the least a TLV can have.
  if (tlv.size() < 2)
    return {};
  std::size_t len = static_cast<unsigned char>(tlv[1]);
  std::size_t pos = 2;
  // With the high bit set, the low seven bits count the length bytes that follow. For 04 82 01 00,
  // n is 2, len becomes 256 and the content starts at offset 4. A count of 0 (indefinite length,
  // not allowed in DER) or above 4 gives an empty result.
  if (len & 0x80) {
    std::size_t n = len & 0x7F;
    if (n == 0 || n > 4 || tlv.size() < 2 + n)
      return {};
    len = 0;
    for (std::size_t i = 0; i < n; ++i)
      len = (len << 8) | static_cast<unsigned char>(tlv[2 + i]);
    pos = 2 + n;
  }
  if (pos > tlv.size())
    return {};
  // A length that runs past the end yields the bytes that are there. OtherNameText relies on this,
  // as it may shorten the value before calling here.
  return tlv.substr(pos, std::min(len, tlv.size() - pos));
}

// Short names as CryptoAPI's X.500 strings write them.
struct RdnName {
  const char* oid;
  const char* name;
};
// OpenSSL's own short names differ for some of these (ST for S, emailAddress for E), so the names
// come from this table. RdnKey compares the dotted OID as exact text and writes an OID that is not
// listed with the prefix "OID.".
constexpr RdnName kRdnNames[] = {
    {"2.5.4.3", "CN"},
    {"2.5.4.7", "L"},
    {"2.5.4.10", "O"},
    {"2.5.4.11", "OU"},
    {"1.2.840.113549.1.9.1", "E"},
    {"2.5.4.6", "C"},
    {"2.5.4.8", "S"},
    {"2.5.4.9", "STREET"},
    {"2.5.4.12", "T"},
    {"2.5.4.42", "G"},
    {"2.5.4.43", "I"},
    {"2.5.4.4", "SN"},
    {"0.9.2342.19200300.100.1.25", "DC"},
    {"2.5.4.5", "SERIALNUMBER"},
    {"2.5.4.13", "Description"},
    {"2.5.4.17", "PostalCode"},
    {"2.5.4.18", "POBox"},
    {"2.5.4.20", "Phone"},
    {"2.5.4.24", "X21Address"},
    {"2.5.4.46", "dnQualifier"},
    {"1.2.840.113549.1.9.2", "UnstructuredName"},
    {"1.2.840.113549.1.9.8", "UnstructuredAddress"},
};

std::string OidText(const ASN1_OBJECT* obj) {
  char buf[128];
  // The final 1 asks for the dotted number even when OpenSSL knows a name. The return value is the
  // full length needed, which can exceed the buffer, so the copy is capped at the 127 characters
  // that fit before the terminator.
  int n = OBJ_obj2txt(buf, sizeof buf, obj, 1);
  return n > 0 ? std::string(buf, std::min<std::size_t>(n, sizeof buf - 1)) : std::string();
}

std::string RdnKey(const ASN1_OBJECT* obj) {
  std::string oid = OidText(obj);
  for (const auto& r : kRdnNames)
    if (oid == r.oid)
      return r.name;
  return "OID." + oid;
}

// An empty value is quoted too, so it appears as a pair of quotes.
bool NeedsQuotes(std::string_view v) {
  if (v.empty() || v.front() == ' ' || v.back() == ' ')
    return true;
  return v.find_first_of(",+=\"\r\n<>#;") != std::string_view::npos;
}

bool IsTextType(int type) {
  switch (type) {
  case V_ASN1_UTF8STRING:
  case V_ASN1_PRINTABLESTRING:
  case V_ASN1_IA5STRING:
  case V_ASN1_T61STRING:
  case V_ASN1_BMPSTRING:
  case V_ASN1_UNIVERSALSTRING:
  case V_ASN1_NUMERICSTRING:
  case V_ASN1_VISIBLESTRING:
    return true;
  default:
    return false;
  }
}

std::string RdnValue(const ASN1_STRING* s) {
  // A value of a non-text type is written as # and its bytes in hex, without quotes.
  if (!IsTextType(ASN1_STRING_type(s)))
    return "#" + HexUpper(std::string_view(reinterpret_cast<const char*>(ASN1_STRING_get0_data(s)),
                                           ASN1_STRING_length(s)));
  unsigned char* utf8 = nullptr;
  int n = ASN1_STRING_to_UTF8(&utf8, s);
  // A failed conversion allocates nothing to free; the name then shows the key with nothing after
  // the equals sign.
  if (n < 0)
    return {};
  std::string v(reinterpret_cast<char*>(utf8), n);
  OPENSSL_free(utf8);
  if (!NeedsQuotes(v))
    return v;
  // Inner quotes are doubled before the outer pair is added: A "B" becomes "A ""B""".
  return "\"" + ReplaceAll(v, "\"", "\"\"") + "\"";
}

std::string NameToStr(const X509_NAME* name) {
  std::string out;
  int lastSet = -1;
  for (int i = 0; i < X509_NAME_entry_count(name); ++i) {
    const X509_NAME_ENTRY* e = X509_NAME_get_entry(name, i);
    // OpenSSL numbers entries by the RDN they belong to, so equal neighbours are parts of one
    // multi-valued RDN. Entries C=BR, O=A and OU=B with sets 0, 1 and 1 give "C=BR, O=A + OU=B".
    int set = X509_NAME_ENTRY_set(e);
    if (i > 0)
      out += set == lastSet ? " + " : ", ";
    lastSet = set;
    out += RdnKey(X509_NAME_ENTRY_get_object(e)) + "=" + RdnValue(X509_NAME_ENTRY_get_data(e));
  }
  return out;
}

TDateTime LocalTime(const ASN1_TIME* t) {
  struct tm utc {};
  // The null test matters: ASN1_TIME_to_tm reads a null time as the current moment, which would
  // pass for a real validity limit.
  if (!t || ASN1_TIME_to_tm(t, &utc) != 1)
    return 0;
  // timegm reads the fields as UTC, where mktime would apply the local zone. In a zone three hours
  // behind UTC, 01:00 on 1 January comes out as 22:00 on 31 December.
  time_t secs = timegm(&utc);
  struct tm local {};
  if (!localtime_r(&secs, &local))
    return 0;
  return EncodeDateTime(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                        local.tm_min, local.tm_sec);
}

// Returns a digest object owned by the cache, so callers must not free it. The providers must be
// ready before the first call fills the cache: a digest that cannot be fetched then stays null and
// keeps raising UnsupportedDigest.
const EVP_MD* MdFor(DigestAlg alg) {
  EnsureCryptoProviders();
  // Signature padding only needs the digest's identity; fetch keeps MD4 (legacy) working.
  // Filled once for every thread: two signatures may start at the same moment.
  static const std::array<EVP_MD*, 6> cache = [] {
    // The slot index is the numeric value of DigestAlg, so a new enumerator beyond the sixth needs
    // a larger array; until then it is reported as unsupported.
    std::array<EVP_MD*, 6> all{};
    for (std::size_t i = 0; i < all.size(); ++i)
      all[i] = EVP_MD_fetch(nullptr, DigestName(static_cast<DigestAlg>(i)).c_str(), nullptr);
    ERR_clear_error(); // a digest no provider offers is reported when it is asked for
    return all;
  }();
  const auto i = static_cast<std::size_t>(alg);
  if (i >= cache.size() || !cache[i])
    throw CryptoError(CryptoError::Kind::UnsupportedDigest,
                      "O Provedor de Criptografia não suporta o algoritmo: " + DigestName(alg));
  return cache[i];
}

X509* ParseDer(std::string_view der) {
  // d2i_X509 moves the pointer it is given past what it reads, hence the local copy.
  const unsigned char* p = reinterpret_cast<const unsigned char*>(der.data());
  return d2i_X509(nullptr, &p, static_cast<long>(der.size()));
}

// The data pointer belongs to the BIO, so the text is copied out and the BIO may be freed
// afterwards.
std::string Bio2String(BIO* bio) {
  char* data = nullptr;
  long n = BIO_get_mem_data(bio, &data);
  return std::string(data, n > 0 ? n : 0);
}

} // namespace

// ---- Certificate

Certificate Certificate::FromDer(std::string_view der) {
  X509* x = ParseDer(der);
  if (!x)
    ThrowNotCertificate();
  Certificate c;
  c.x509_ = Own(x);
  return c;
}

Certificate Certificate::FromPem(std::string_view pem) {
  // The BIO reads the caller's bytes in place, without copying them. It is freed before the null
  // check, so the throwing path does not leak it.
  BIO* bio = BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size()));
  X509* x = bio ? PEM_read_bio_X509(bio, nullptr, nullptr, nullptr) : nullptr;
  BIO_free(bio);
  if (!x)
    ThrowNotCertificate();
  Certificate c;
  c.x509_ = Own(x);
  return c;
}

Certificate Certificate::FromBase64(std::string_view b64) {
  X509* x = ParseDer(Base64Decode(b64));
  // Bytes that do not parse give a null certificate here, where FromDer throws; the parse error is
  // dropped with the queue.
  ERR_clear_error();
  Certificate c;
  if (x)
    c.x509_ = Own(x);
  return c;
}

Certificate Certificate::FromNative(void* x509) {
  Certificate c;
  // The caller keeps its own reference and this object holds a second one. If the count cannot be
  // raised, the result stays null.
  if (x509 && X509_up_ref(static_cast<X509*>(x509)) == 1)
    c.x509_ = Own(static_cast<X509*>(x509));
  return c;
}

std::string Certificate::ChainErrorTo(const std::string& trustedPemFile) const {
  if (IsNull())
    return "certificado ausente ou inválido";
  // The store starts empty and is filled from this file alone, so the system's trusted
  // certificates play no part.
  std::unique_ptr<X509_STORE, decltype(&X509_STORE_free)> store(X509_STORE_new(), X509_STORE_free);
  std::unique_ptr<X509_STORE_CTX, decltype(&X509_STORE_CTX_free)> ctx(X509_STORE_CTX_new(),
                                                                      X509_STORE_CTX_free);
  if (!store || !ctx || X509_STORE_load_file(store.get(), trustedPemFile.c_str()) != 1) {
    ERR_clear_error();
    return "arquivo de certificados confiáveis não pode ser lido: " + trustedPemFile;
  }
  // The last argument, the untrusted helper certificates, is null: any intermediate needed for the
  // chain has to be in the PEM file.
  if (X509_STORE_CTX_init(ctx.get(), store.get(), X(x509_), nullptr) != 1) {
    ERR_clear_error();
    return "falha ao preparar a verificação da cadeia";
  }
  const bool ok = X509_verify_cert(ctx.get()) == 1;
  const int err = X509_STORE_CTX_get_error(ctx.get());
  ERR_clear_error();
  return ok ? std::string() : X509_verify_cert_error_string(err);
}

std::string Certificate::SerialNumber() const {
  if (IsNull())
    return {};
  unsigned char* der = nullptr;
  // The serial is encoded as a DER INTEGER and its header then stripped, which keeps the sign
  // byte. Serial E4 encodes as 02 02 00 E4 and reads "00E4", the form CertStore compares and uses
  // in file names.
  int n = i2d_ASN1_INTEGER(X509_get0_serialNumber(X(x509_)), &der);
  if (n <= 0)
    return {};
  std::string tlv(reinterpret_cast<char*>(der), n);
  OPENSSL_free(der);
  return HexUpper(DerContent(tlv));
}

std::string Certificate::ThumbPrint() const {
  if (IsNull())
    return {};
  return HexUpper(Digest(DigestAlg::SHA1, Der()));
}

std::string Certificate::SubjectName() const {
  return IsNull() ? std::string() : NameToStr(X509_get_subject_name(X(x509_)));
}

std::string Certificate::IssuerName() const {
  return IsNull() ? std::string() : NameToStr(X509_get_issuer_name(X(x509_)));
}

TDateTime Certificate::NotBefore() const {
  return IsNull() ? 0 : LocalTime(X509_get0_notBefore(X(x509_)));
}

TDateTime Certificate::NotAfter() const {
  return IsNull() ? 0 : LocalTime(X509_get0_notAfter(X(x509_)));
}

std::string Certificate::OtherNameValue(std::string_view oid) const {
  if (IsNull())
    return {};
  // This call decodes a fresh copy of the extension, which GENERAL_NAMES_free must release on the
  // way out.
  auto* names = static_cast<GENERAL_NAMES*>(
      X509_get_ext_d2i(X(x509_), NID_subject_alt_name, nullptr, nullptr));
  if (!names)
    return {};
  std::string value;
  for (int i = 0; i < sk_GENERAL_NAME_num(names); ++i) {
    const GENERAL_NAME* g = sk_GENERAL_NAME_value(names, i);
    if (g->type != GEN_OTHERNAME || OidText(g->d.otherName->type_id) != oid)
      continue;
    unsigned char* der = nullptr;
    // The inner value is encoded again with its tag and length, so callers such as OtherNameText
    // still have to remove that header.
    int n = i2d_ASN1_TYPE(g->d.otherName->value, &der);
    if (n > 0) {
      value.assign(reinterpret_cast<char*>(der), n);
      OPENSSL_free(der);
    }
    // The search ends at the first entry with this OID, even if its value could not be encoded.
    break;
  }
  GENERAL_NAMES_free(names);
  ERR_clear_error();
  return value;
}

namespace {

// An ICP-Brasil otherName value as text: bytes up to the first zero byte; an OCTET STRING
// gives its content; trimmed.
std::string OtherNameText(std::string value) {
  // The cut at the zero byte comes before the header is removed. 04 0E 31 32 00 ... is first
  // shortened to four bytes; DerContent then finds fewer than the 14 announced and gives "12".
  if (auto zero = value.find('\0'); zero != std::string::npos)
    value.resize(zero);
  if (value.size() > 1 && static_cast<unsigned char>(value[0]) == 0x04)
    value = std::string(DerContent(value));
  return Trim(value);
}

} // namespace

std::string Certificate::CnpjFromExtension() const {
  // The choice rests on the raw value being present: if this entry exists but its text is blank,
  // the result is empty and the second OID is not tried.
  if (std::string v = OtherNameValue("2.16.76.1.3.3"); !v.empty())
    return OtherNameText(v).substr(0, 14);
  if (std::string v = OtherNameValue("2.16.76.1.3.1"); !v.empty()) {
    std::string text = OtherNameText(v);
    // Eight characters are skipped and up to eleven taken: eight digits followed by 12345678901
    // give 12345678901. The size test also keeps substr from throwing on a shorter text.
    return text.size() > 8 ? text.substr(8, 11) : std::string();
  }
  return {};
}

std::string Certificate::Der() const {
  if (IsNull())
    return {};
  unsigned char* der = nullptr;
  int n = i2d_X509(X(x509_), &der);
  if (n <= 0)
    return {};
  std::string out(reinterpret_cast<char*>(der), n);
  OPENSSL_free(der);
  return out;
}

std::string Certificate::DerBase64() const {
  return Base64Encode(Der());
}

std::string Certificate::Pem() const {
  if (IsNull())
    return {};
  BIO* bio = BIO_new(BIO_s_mem());
  std::string out;
  if (bio && PEM_write_bio_X509(bio, X(x509_)) == 1)
    out = Bio2String(bio);
  BIO_free(bio);
  return out;
}

bool Certificate::VerifyDigest(DigestAlg alg, std::string_view digest,
                               std::string_view signature) const {
  if (IsNull())
    return false;
  // A digest that is not available throws here; a signature that does not match, or a key that is
  // not RSA, gives false.
  const EVP_MD* md = MdFor(alg);
  // The public key is borrowed from the certificate and must not be freed.
  EVP_PKEY* pub = X509_get0_pubkey(X(x509_));
  EVP_PKEY_CTX* ctx = pub ? EVP_PKEY_CTX_new(pub, nullptr) : nullptr;
  bool ok = ctx && EVP_PKEY_verify_init(ctx) == 1 &&
            EVP_PKEY_CTX_set_rsa_padding(ctx, RSA_PKCS1_PADDING) == 1 &&
            EVP_PKEY_CTX_set_signature_md(ctx, md) == 1 &&
            EVP_PKEY_verify(ctx, reinterpret_cast<const unsigned char*>(signature.data()),
                            signature.size(), reinterpret_cast<const unsigned char*>(digest.data()),
                            digest.size()) == 1;
  EVP_PKEY_CTX_free(ctx);
  ERR_clear_error();
  return ok;
}

// ---- PrivateKey

PrivateKey PrivateKey::FromNative(void* pkey) {
  PrivateKey k;
  if (pkey && EVP_PKEY_up_ref(static_cast<EVP_PKEY*>(pkey)) == 1)
    k.pkey_ = OwnKey(static_cast<EVP_PKEY*>(pkey));
  return k;
}

PrivateKey PrivateKey::FromToken(std::shared_ptr<Pkcs11KeyRef> token) {
  PrivateKey k;
  k.token_ = std::move(token);
  return k;
}

std::shared_ptr<void> PrivateKey::Native() const {
  return token_ ? token_->Pkey() : pkey_;
}

std::string PrivateKey::SignDigest(DigestAlg alg, std::string_view digest) const {
  const EVP_MD* md = MdFor(alg);
  // One body serves both kinds of key. A null key means a missing PIN for a token and a missing
  // private key otherwise, hence the two messages.
  auto signWith = [&](void* key) {
    auto* pkey = static_cast<EVP_PKEY*>(key);
    if (!pkey)
      throw CryptoError(CryptoError::Kind::General, token_
                                                        ? "O PIN do Certificado não foi informado"
                                                        : "Certificado sem Chave Privada");
    EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new(pkey, nullptr);
    std::size_t len = 0;
    bool ok =
        ctx && EVP_PKEY_sign_init(ctx) == 1 &&
        EVP_PKEY_CTX_set_rsa_padding(ctx, RSA_PKCS1_PADDING) == 1 &&
        EVP_PKEY_CTX_set_signature_md(ctx, md) == 1 &&
        EVP_PKEY_sign(ctx, nullptr, &len, reinterpret_cast<const unsigned char*>(digest.data()),
                      digest.size()) == 1;
    std::string sig(len, '\0');
    ok = ok &&
         EVP_PKEY_sign(ctx, reinterpret_cast<unsigned char*>(sig.data()), &len,
                       reinterpret_cast<const unsigned char*>(digest.data()), digest.size()) == 1;
    // Freed before the failure check, since ThrowGeneral does not return.
    EVP_PKEY_CTX_free(ctx);
    if (!ok)
      ThrowGeneral("Falha ao assinar com a Chave Privada.");
    sig.resize(len);
    return sig;
  };
  // A token key signs under the token's lock, so a new PIN cannot pull the key away midway.
  return token_ ? token_->WithKey(signWith) : signWith(pkey_.get());
}

std::string PrivateKey::Sign(DigestAlg alg, std::string_view data) const {
  return SignDigest(alg, Digest(alg, data));
}

void PrivateKey::SetPin(std::string_view pin, bool raiseAll) const {
  if (token_)
    token_->SetPin(pin, raiseAll);
}

// ---- CertContext

bool CertContext::UseInSslCtx(void* sslCtx) const {
  auto* ctx = static_cast<SSL_CTX*>(sslCtx);
  // This holder keeps the key alive through the calls below, even if a token's key is replaced
  // meanwhile. Afterwards the SSL_CTX has references of its own.
  const std::shared_ptr<void> held = key.Native();
  auto* pkey = static_cast<EVP_PKEY*>(held.get());
  if (!ctx || IsNull() || !pkey)
    return false;
  // The certificate goes first so that OpenSSL can check the private key against it and refuse a
  // pair that does not match.
  bool ok = SSL_CTX_use_certificate(ctx, static_cast<X509*>(cert.Native())) == 1 &&
            SSL_CTX_use_PrivateKey(ctx, pkey) == 1;
  for (const Certificate& c : chain)
    if (ok && X509_cmp(static_cast<X509*>(c.Native()), static_cast<X509*>(cert.Native())) != 0)
      ok = SSL_CTX_add1_chain_cert(ctx, static_cast<X509*>(c.Native())) == 1;
  if (!ok)
    ERR_clear_error();
  return ok;
}

} // namespace platform
