// What the system knows of one certificate, and a list of them for the certificate picker.
// Brazilian certificates name the holder as "CN=name:number" and the authority in the
// issuer's common name, ending before "RFB" or the next comma.

#pragma once

#include "dfe/ZEVeDFeSSLTypes.h"
#include "platform/DateTime.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

class TDadosCertificado {
public:
  TDadosCertificado() { Clear(); }

  void Clear();

  const std::string& ThumbPrint() const { return FThumbPrint; }
  void SetThumbPrint(const std::string& v) { FThumbPrint = v; }
  const std::string& Certificadora() const { return FCertificadora; }
  void SetCertificadora(const std::string& v) { FCertificadora = v; }
  const std::string& CNPJ() const { return FCNPJ; }
  void SetCNPJ(const std::string& v) { FCNPJ = v; }
  platform::TDateTime DataVenc() const { return FDataVenc; }
  void SetDataVenc(platform::TDateTime v) { FDataVenc = v; }
  const std::string& IssuerName() const { return FIssuerName; }
  // Also derives Certificadora, when the value changes.
  void SetIssuerName(const std::string& v);
  const std::string& NumeroSerie() const { return FNumeroSerie; }
  void SetNumeroSerie(const std::string& v) { FNumeroSerie = v; }
  const std::string& RazaoSocial() const { return FRazaoSocial; }
  void SetRazaoSocial(const std::string& v) { FRazaoSocial = v; }
  const std::string& SubjectName() const { return FSubjectName; }
  // Also derives RazaoSocial and CNPJ, when the value changes.
  void SetSubjectName(const std::string& v);
  TSSLTipoCertificado Tipo() const { return FTipo; }
  void SetTipo(TSSLTipoCertificado v) { FTipo = v; }
  const std::string& DERBase64() const { return FDER64base; }
  void SetDERBase64(const std::string& v) { FDER64base = v; }

  static std::string GetCNPJFromSubjectName(const std::string& SubjectName);
  static std::string GetRazaoSocialFromSubjectName(const std::string& SubjectName);
  static std::string GetCertificadoraFromIssuerName(const std::string& IssuerName);

private:
  std::string FThumbPrint;
  std::string FCertificadora;
  std::string FCNPJ;
  platform::TDateTime FDataVenc = 0;
  std::string FIssuerName;
  std::string FNumeroSerie;
  std::string FRazaoSocial;
  std::string FSubjectName;
  TSSLTipoCertificado FTipo = TSSLTipoCertificado::tpcDesconhecido;
  std::string FDER64base;
};

// Owns its items; a reference returned by New or GetObject stays valid until Clear.
class TListaCertificados {
public:
  TDadosCertificado& New();
  std::size_t Add(std::unique_ptr<TDadosCertificado> Obj);
  TDadosCertificado& GetObject(std::size_t Index) const;
  void SetObject(std::size_t Index, std::unique_ptr<TDadosCertificado> Item);
  TDadosCertificado& operator[](std::size_t Index) const { return GetObject(Index); }
  std::size_t Count() const { return FItens.size(); }
  void Clear() { FItens.clear(); }

private:
  std::vector<std::unique_ptr<TDadosCertificado>> FItens;
};
