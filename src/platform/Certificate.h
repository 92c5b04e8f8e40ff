// An X.509 certificate, a private key and the pair that stands for a loaded certificate
// context. Values are cheap to copy (reference-counted OpenSSL objects).

#pragma once

#include "platform/Crypto.h"
#include "platform/DateTime.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class Pkcs11KeyRef;

class Certificate {
public:
  Certificate() = default;
  // DER bytes; throws CryptoError(NotCertificate).
  static Certificate FromDer(std::string_view der);
  // PEM text (the first certificate in it); throws CryptoError(NotCertificate).
  static Certificate FromPem(std::string_view pem);
  // Base64 of the DER, characters outside the alphabet skipped; null certificate when invalid.
  static Certificate FromBase64(std::string_view b64);

  bool IsNull() const { return !x509_; }
  explicit operator bool() const { return !IsNull(); }

  // Every reader of a null certificate returns an empty text or 0.
  // Serial bytes as encoded, most significant first, two upper-case hex digits each; a leading
  // 00 (sign byte) is kept: "00E4..." as CryptoAPI shows it.
  std::string SerialNumber() const;
  // SHA-1 of the DER, upper-case hex.
  std::string ThumbPrint() const;
  // Subject and issuer in CryptoAPI's X.500 form: RDNs in their encoded order, ", " between
  // them, " + " inside a multi-valued RDN, CryptoAPI's short names (CN, OU, O, L, S, C, E,
  // STREET, T, G, I, SN, SERIALNUMBER, DC, ...; "OID.x.y=" for others) and values quoted with
  // double quotes when they hold , + = " < > # ; or a line break or start/end with a blank.
  std::string SubjectName() const;
  std::string IssuerName() const;
  // Validity limits in local time.
  TDateTime NotBefore() const;
  TDateTime NotAfter() const;
  // The holder's CNPJ from the subject alternative name: the first otherName 2.16.76.1.3.3
  // (first 14 characters), else 2.16.76.1.3.1 (characters 9 to 19, the CPF); a value whose
  // first byte is an OCTET STRING tag is taken as that string's content; bytes stop at the
  // first zero byte and are trimmed. Empty when there is neither.
  std::string CnpjFromExtension() const;
  // The raw value bytes of the first SAN otherName with this OID (the inner value's DER,
  // without the [0] wrapper); empty when absent.
  std::string OtherNameValue(std::string_view oid) const;

  std::string Der() const;
  std::string DerBase64() const;
  std::string Pem() const;

  // Whether the RSA signature (most significant byte first, PKCS#1 v1.5) over this digest
  // verifies with the certificate's public key.
  bool VerifyDigest(DigestAlg alg, std::string_view digest, std::string_view signature) const;

  // Empty when the certificate chains, at this moment, to one of the certificates of the PEM
  // file; otherwise why not, in words the operator can read.
  std::string ChainErrorTo(const std::string& trustedPemFile) const;

  // X509* for other units of this layer (the HTTPS transport); not for use outside platform/.
  void* Native() const { return x509_.get(); }
  static Certificate FromNative(void* x509); // takes a new reference

private:
  std::shared_ptr<void> x509_;
};

class PrivateKey {
public:
  PrivateKey() = default;
  bool IsNull() const { return !pkey_ && !token_; }
  explicit operator bool() const { return !IsNull(); }

  // True for a key that lives on a hardware token (PKCS#11).
  bool IsHardware() const { return static_cast<bool>(token_); }
  // RSA PKCS#1 v1.5 signature of a raw digest made with `alg`, most significant byte first.
  // A token key must have its PIN given first (SetPin).
  std::string SignDigest(DigestAlg alg, std::string_view digest) const;
  // Hashes and signs the bytes.
  std::string Sign(DigestAlg alg, std::string_view data) const;
  // Gives a token key its PIN (logs the token in); an empty PIN logs it out. Does nothing for a
  // software key. raiseAll=false ignores failures other than WrongPin/PinBlocked.
  void SetPin(std::string_view pin, bool raiseAll) const;

  // EVP_PKEY* for other units of this layer (null for a token key whose PIN was not given);
  // not for use outside platform/. The holder keeps the key alive while it is used, even when
  // another thread gives the token a new PIN meanwhile.
  std::shared_ptr<void> Native() const;
  // Takes a new reference to the EVP_PKEY.
  static PrivateKey FromNative(void* pkey);
  static PrivateKey FromToken(std::shared_ptr<Pkcs11KeyRef> token);

private:
  std::shared_ptr<void> pkey_;
  std::shared_ptr<Pkcs11KeyRef> token_; // the key on its token; keeps the module loaded
};

// What the document layer calls the certificate context: the certificate, its private key
// (null for a public certificate) and the other certificates that came with it.
struct CertContext {
  Certificate cert;
  PrivateKey key;
  std::vector<Certificate> chain;

  bool IsNull() const { return cert.IsNull(); }
  // Presents cert, key and chain on an OpenSSL SSL_CTX* (TLS client certificate). Returns false
  // when OpenSSL refuses them.
  bool UseInSslCtx(void* sslCtx) const;
};

} // namespace platform
