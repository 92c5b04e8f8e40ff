// Picks the holder's name, CNPJ and certifying authority out of the subject and issuer texts
// Brazilian certificates carry, and keeps the picker's list.

#include "dfe/ZEVeDFeCertificados.h"

#include "dfe/ZEVeDFeUtil.h"
#include "platform/Utf8.h"

#include <stdexcept>

namespace {

// End of the common name: the first of `marcador` found after it, else the next comma, else
// the end of the text.
std::size_t FimDoNome(const std::string& s, std::size_t p, const char* marcador) {
  std::size_t e = s.find(marcador, p);
  if (e == std::string::npos)
    e = s.find(',', p);
  if (e == std::string::npos)
    e = s.size();
  return e;
}

} // namespace

void TDadosCertificado::Clear() {
  FThumbPrint.clear();
  FCertificadora.clear();
  FCNPJ.clear();
  FDataVenc = 0;
  FIssuerName.clear();
  FNumeroSerie.clear();
  FRazaoSocial.clear();
  FSubjectName.clear();
  FTipo = TSSLTipoCertificado::tpcDesconhecido;
  FDER64base.clear();
}

void TDadosCertificado::SetSubjectName(const std::string& v) {
  if (v == FSubjectName)
    return;
  // Both derived fields are overwritten, with empty text when nothing is found, so a name or
  // number set by hand survives only while the subject stays the same.
  FSubjectName = v;
  FRazaoSocial = GetRazaoSocialFromSubjectName(v);
  FCNPJ = GetCNPJFromSubjectName(v);
}

void TDadosCertificado::SetIssuerName(const std::string& v) {
  if (v == FIssuerName)
    return;
  FIssuerName = v;
  FCertificadora = GetCertificadoraFromIssuerName(v);
}

std::string TDadosCertificado::GetCNPJFromSubjectName(const std::string& SubjectName) {
  const std::size_t p = SubjectName.find("CN=");
  if (p == std::string::npos)
    return {};
  const std::size_t q = SubjectName.find(':', p);
  if (q == std::string::npos)
    return {};
  // The window is 14 characters, the length of a CNPJ. After a CPF it also takes in what follows:
  // "12345678909,OU" loses ",OU" and leaves 11 digits. The length then picks the check, and an
  // empty answer from it accepts the number.
  const std::string numero = platform::OnlyDigits(SubjectName.substr(q + 1, 14));
  if (numero.size() == 14 && dfe::ValidarCNPJ(numero).empty())
    return numero;
  if (numero.size() == 11 && dfe::ValidarCPF(numero).empty())
    return numero;
  return {};
}

std::string TDadosCertificado::GetRazaoSocialFromSubjectName(const std::string& SubjectName) {
  const std::size_t p = SubjectName.find("CN=");
  if (p == std::string::npos)
    return {};
  const std::size_t e = FimDoNome(SubjectName, p, ":");
  // For "CN=ACME:1", p is 0 and e is 7, so the length is 4 and the result is "ACME". For "CN=:1"
  // the length is 0.
  return SubjectName.substr(p + 3, e > p + 3 ? e - p - 3 : 0);
}

std::string TDadosCertificado::GetCertificadoraFromIssuerName(const std::string& IssuerName) {
  const std::size_t p = IssuerName.find("CN=");
  if (p == std::string::npos)
    return {};
  // "CN=AC TESTE RFB G4" is cut at "RFB", leaving "AC TESTE " with a trailing blank that Trim
  // removes.
  const std::size_t e = FimDoNome(IssuerName, p, "RFB");
  return platform::Trim(IssuerName.substr(p + 3, e > p + 3 ? e - p - 3 : 0));
}

TDadosCertificado& TListaCertificados::New() {
  // The vector holds pointers, so when it grows the items themselves stay where they are and
  // earlier references keep working.
  FItens.push_back(std::make_unique<TDadosCertificado>());
  return *FItens.back();
}

std::size_t TListaCertificados::Add(std::unique_ptr<TDadosCertificado> Obj) {
  if (!Obj)
    throw std::invalid_argument("TListaCertificados.Add: item nulo");
  FItens.push_back(std::move(Obj));
  return FItens.size() - 1;
}

TDadosCertificado& TListaCertificados::GetObject(std::size_t Index) const {
  // at() throws std::out_of_range for an index past the end.
  return *FItens.at(Index);
}

void TListaCertificados::SetObject(std::size_t Index, std::unique_ptr<TDadosCertificado> Item) {
  if (!Item)
    throw std::invalid_argument("TListaCertificados.SetObject: item nulo");
  // The item that was at this index is destroyed here, and references to it end with it.
  FItens.at(Index) = std::move(Item);
}
