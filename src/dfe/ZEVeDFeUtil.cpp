#include "dfe/ZEVeDFeUtil.h"

#include "dfe/ZEVeDFeException.h"
#include "dfe/pcnAuxiliar.h"
#include "platform/Utf8.h"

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
  return platform::AsciiLower(ConteudoXML).find("<signature") != std::string::npos;
}

std::string MontarModeloAssinatura(const std::string& URI, bool AddX509Data,
                                   const std::string& IdSignature, TSSLDgst Digest) {
  const TAlgoritmosAssinatura alg = AlgoritmosDe(Digest);
  std::string s;
  s.reserve(1024);
  s += "<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\"" + IdSignature + ">";
  s += "<SignedInfo>";
  s += "<CanonicalizationMethod Algorithm=\"http://www.w3.org/TR/2001/REC-xml-c14n-20010315\" />";
  s += std::string("<SignatureMethod Algorithm=\"") + alg.assinatura + "\" />";
  s += "<Reference URI=\"" + (URI.empty() ? std::string() : "#" + URI) + "\">";
  s += "<Transforms>";
  s += "<Transform Algorithm=\"http://www.w3.org/2000/09/xmldsig#enveloped-signature\" />";
  s += "<Transform Algorithm=\"http://www.w3.org/TR/2001/REC-xml-c14n-20010315\" />";
  s += "</Transforms>";
  s += std::string("<DigestMethod Algorithm=\"") + alg.digest + "\" />";
  s += "<DigestValue></DigestValue>";
  s += "</Reference>";
  s += "</SignedInfo>";
  s += "<SignatureValue></SignatureValue>";
  s += "<KeyInfo>";
  if (AddX509Data)
    s += "<X509Data><X509Certificate></X509Certificate></X509Data>";
  s += "</KeyInfo>";
  s += "</Signature>";
  return s;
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
