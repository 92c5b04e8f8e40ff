// The signature template the signers fill (in the two forms it may take), the Reference URI of a
// document, CNPJ and CPF checks with their messages, and the process's one seeded random generator.

#include "dfe/ZEVeDFeUtil.h"

#include "dfe/ZEVeDFeException.h"
#include "dfe/pcnAuxiliar.h"
#include "platform/Utf8.h"

#include <malloc.h>

#include <chrono>
#include <cstdlib>
#include <mutex>
#include <random>

namespace {

struct TAlgoritmosAssinatura {
  const char* assinatura;
  const char* digest;
};

TAlgoritmosAssinatura AlgoritmosDe(TSSLDgst Digest) {
  switch (Digest) {
  case TSSLDgst::dgstSHA256:
    return {"http://www.w3.org/2001/04/xmldsig-more#rsa-sha256",
            "http://www.w3.org/2001/04/xmlenc#sha256"};
  case TSSLDgst::dgstSHA512:
    return {"http://www.w3.org/2001/04/xmldsig-more#rsa-sha512",
            "http://www.w3.org/2001/04/xmlenc#sha512"};
  default:
    return {"http://www.w3.org/2000/09/xmldsig#rsa-sha1", "http://www.w3.org/2000/09/xmldsig#sha1"};
  }
}

unsigned SementeDoRelogio() {
  return static_cast<unsigned>(
      std::chrono::high_resolution_clock::now().time_since_epoch().count());
}

// Seeded once per process, when the first caller needs it.
std::mt19937& Gerador() {
  static std::mt19937 gerador = [] {
    unsigned semente = SementeDoRelogio();
    std::srand(semente);
    return std::mt19937(semente);
  }();
  return gerador;
}

std::mutex& GeradorLock() {
  static std::mutex m;
  return m;
}

// Seed at start-up as well, so that code drawing from std::rand sees a seeded generator.
[[maybe_unused]] const bool gSemeado = [] {
  std::lock_guard<std::mutex> lock(GeradorLock());
  Gerador();
  return true;
}();

} // namespace

bool XmlContemAssinatura(const std::string& ConteudoXML) {
  // "<signature" in any case of its letters, looked for without a lower-case copy of the text.
  constexpr std::string_view kAssinatura = "<signature";
  const std::string_view texto(ConteudoXML);
  for (std::size_t p = texto.find('<'); p != std::string_view::npos; p = texto.find('<', p + 1))
    if (platform::SameTextAscii(texto.substr(p, kAssinatura.size()), kAssinatura))
      return true;
  return false;
}

namespace {

// The template's elements, empty or filled: as the template (empty elements closed with
// " />") or as libxml2 serialises and canonicalises them (a start and an end tag).
struct TFormaAssinatura {
  bool completa = false;
  std::string_view digestValue, signatureValue, certificado;
};

void Vazio(std::string& s, std::string_view nome, std::string_view algoritmo, bool completa) {
  s.append("<").append(nome).append(" Algorithm=\"").append(algoritmo);
  if (completa)
    s.append("\"></").append(nome).append(">");
  else
    s.append("\" />");
}

void EscreverSignedInfo(std::string& s, const std::string& URI, TSSLDgst Digest,
                        std::string_view atributos, const TFormaAssinatura& f) {
  const TAlgoritmosAssinatura alg = AlgoritmosDe(Digest);
  const char* const c14n = "http://www.w3.org/TR/2001/REC-xml-c14n-20010315";
  s.append("<SignedInfo").append(atributos).append(">");
  Vazio(s, "CanonicalizationMethod", c14n, f.completa);
  Vazio(s, "SignatureMethod", alg.assinatura, f.completa);
  s.append("<Reference URI=\"").append(URI.empty() ? "" : "#").append(URI).append("\">");
  s += "<Transforms>";
  Vazio(s, "Transform", "http://www.w3.org/2000/09/xmldsig#enveloped-signature", f.completa);
  Vazio(s, "Transform", c14n, f.completa);
  s += "</Transforms>";
  Vazio(s, "DigestMethod", alg.digest, f.completa);
  s.append("<DigestValue>").append(f.digestValue).append("</DigestValue>");
  s += "</Reference>";
  s += "</SignedInfo>";
}

constexpr std::string_view kNameSpaceDSig = " xmlns=\"http://www.w3.org/2000/09/xmldsig#\"";

std::string EscreverAssinatura(const std::string& URI, bool AddX509Data,
                               const std::string& IdSignature, TSSLDgst Digest,
                               const TFormaAssinatura& f) {
  std::string s;
  s.reserve(1024 + f.certificado.size());
  s.append("<Signature").append(kNameSpaceDSig).append(IdSignature).append(">");
  EscreverSignedInfo(s, URI, Digest, "", f);
  s.append("<SignatureValue>").append(f.signatureValue).append("</SignatureValue>");
  s += "<KeyInfo>";
  if (AddX509Data)
    s.append("<X509Data><X509Certificate>")
        .append(f.certificado)
        .append("</X509Certificate></X509Data>");
  s += "</KeyInfo>";
  s += "</Signature>";
  return s;
}

} // namespace

std::string MontarModeloAssinatura(const std::string& URI, bool AddX509Data,
                                   const std::string& IdSignature, TSSLDgst Digest) {
  return EscreverAssinatura(URI, AddX509Data, IdSignature, Digest, {});
}

std::string MontarSignedInfoCanonico(const std::string& URI, TSSLDgst Digest,
                                     std::string_view DigestValue) {
  std::string s;
  s.reserve(1024);
  EscreverSignedInfo(s, URI, Digest, kNameSpaceDSig, {true, DigestValue, {}, {}});
  return s;
}

std::string MontarAssinaturaPreenchida(const std::string& URI, TSSLDgst Digest,
                                       std::string_view DigestValue,
                                       std::string_view SignatureValue,
                                       std::string_view Certificado) {
  return EscreverAssinatura(URI, true, "", Digest,
                            {true, DigestValue, SignatureValue, Certificado});
}

std::string ExtrairURI(const std::string& ConteudoXML, const std::string& IdAttr) {
  const std::string attr = (IdAttr.empty() ? std::string("Id") : IdAttr) + "=";
  const std::size_t p = ConteudoXML.find(attr);
  if (p == std::string::npos)
    return {};
  // The quote is searched from the second character of the attribute name on.
  const std::size_t abre = ConteudoXML.find('"', p + 1);
  if (abre == std::string::npos)
    throw EZEVeDFeException("Não encontrei inicio do URI: aspas inicial");
  const std::size_t fecha = ConteudoXML.find('"', abre + 1);
  if (fecha == std::string::npos)
    throw EZEVeDFeException("Não encontrei inicio do URI: aspas final");
  return ConteudoXML.substr(abre + 1, fecha - abre - 1);
}

int DFeRandom(int limite) {
  if (limite <= 0)
    return 0;
  std::lock_guard<std::mutex> lock(GeradorLock());
  std::uniform_int_distribution<int> dist(0, limite - 1);
  return dist(Gerador());
}

void AjustarHeapDoProcesso() {
  // Above a batch's worth of events (tens of MiB at most), so peak memory stays where the
  // work puts it; fixed values also stop glibc from moving them.
  mallopt(M_TRIM_THRESHOLD, 64 << 20);
  mallopt(M_MMAP_THRESHOLD, 16 << 20);
}

namespace dfe {

namespace {

// Drops the punctuation a number may carry; any other character stays and fails the check.
std::string SemPontuacao(const std::string& s) {
  return platform::RemoveChars(s, "./-");
}

} // namespace

std::string PrimeiraDeclaracao(const std::string& Texto, std::size_t* pos) {
  const std::size_t i = Texto.find("<?");
  if (i == std::string::npos)
    return {};
  const std::size_t f = Texto.find("?>", i + 2);
  if (f == std::string::npos)
    return {};
  if (pos)
    *pos = i;
  return Texto.substr(i, f + 2 - i);
}

bool DeclaraUTF8(const std::string& Texto) {
  return platform::AsciiLower(Texto.substr(0, 50)).find("encoding=\"utf-8\"") != std::string::npos;
}

std::string ValidarCNPJ(const std::string& Numero) {
  const std::string d = SemPontuacao(Numero);
  if (d.size() != 14 || !platform::AllAsciiDigits(d) || d == std::string(14, '0'))
    return "CNPJ inválido";
  if (!CNPJValido(d))
    return "Dígito verificador do CNPJ inválido";
  return {};
}

std::string ValidarCPF(const std::string& Numero) {
  const std::string d = SemPontuacao(Numero);
  if (d.size() != 11 || !platform::AllAsciiDigits(d) || d == std::string(11, d[0]))
    return "CPF inválido";
  if (!CPFValido(d))
    return "Dígito verificador do CPF inválido";
  return {};
}

} // namespace dfe
