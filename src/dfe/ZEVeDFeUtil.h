// Helpers shared by the signers, the SOAP base and the event readers.

#pragma once

#include "dfe/ZEVeDFeSSLTypes.h"

#include <string>
#include <string_view>

// Whether the text already holds an XML signature element ("<signature", any case).
bool XmlContemAssinatura(const std::string& ConteudoXML);

// Enveloped-signature template, with empty DigestValue, SignatureValue and certificate.
// IdSignature goes verbatim into the Signature start tag (the caller brings the blank).
std::string MontarModeloAssinatura(const std::string& URI, bool AddX509Data,
                                   const std::string& IdSignature, TSSLDgst Digest);

// The same signature filled in (with X509Data, no Id), written as libxml2 serialises the
// filled template: empty elements as a start and an end tag. Values go in as they are: the
// caller passes Base64 only.
std::string MontarAssinaturaPreenchida(const std::string& URI, TSSLDgst Digest,
                                       std::string_view DigestValue,
                                       std::string_view SignatureValue,
                                       std::string_view Certificado);
// Its SignedInfo in canonical form (inclusive C14N 1.0) as the signature value covers it: the
// XMLDSig name space declared on SignedInfo itself. URI must need no escaping.
std::string MontarSignedInfoCanonico(const std::string& URI, TSSLDgst Digest,
                                     std::string_view DigestValue);

// Value of the first IdAttr="..." of the text (case-sensitive; empty IdAttr means "Id");
// empty when there is none.
std::string ExtrairURI(const std::string& ConteudoXML, const std::string& IdAttr);

// A number in [0, limite) from the process-wide generator, seeded once from the clock.
int DFeRandom(int limite);

// Called once at start-up: the heap keeps what events free between one batch's worth and the
// next instead of handing it back to the system and faulting it in again (glibc's default
// trims the top beyond 128 KiB and moves the mmap threshold as it goes).
void AjustarHeapDoProcesso();

namespace dfe {

// The first processing instruction ("<?...?>") of the text, normally the XML declaration;
// empty when there is none. `pos`, when given, receives where it starts.
std::string PrimeiraDeclaracao(const std::string& Texto, std::size_t* pos = nullptr);

// Whether the first 50 characters declare encoding="utf-8", in any case.
bool DeclaraUTF8(const std::string& Texto);

// Empty when the text is a valid CNPJ (14 digits once ".", "/" and "-" are dropped, check
// digits of the national rule, not all zeros); otherwise the reason.
std::string ValidarCNPJ(const std::string& Numero);
// Empty when the text is a valid CPF (11 digits, check digits, not all equal); else the reason.
std::string ValidarCPF(const std::string& Numero);

} // namespace dfe
