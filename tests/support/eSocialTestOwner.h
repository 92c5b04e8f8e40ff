// A small eSocial component for tests of events and event containers: plain settings, the
// event folder of the test's choice, and a signing facade that the test picks (a fake that
// marks the document, or the real one).

#pragma once

#include "esocial/core/pcesComponente.h"

#include <filesystem>
#include <string>
#include <vector>

namespace testenv {

// Signs by appending a marked Signature element inside eSocial; validation answers what
// the test set. Records what it was asked.
class TFakeAssinador : public IDFeAssinador {
public:
  TSSLCryptLib cryptLib = TSSLCryptLib::cryOpenSSL;
  TSSLXmlSignLib xmlSignLib = TSSLXmlSignLib::xsLibXml2;
  bool validacaoOk = true;
  std::string mensagemValidacao = "Element 'nmRazao': [facts] too long.";
  std::string nameSpaceURI;
  std::vector<std::string> schemasValidados;
  std::vector<std::string> elementosAssinados;
  std::string ultimoAssinado;

  TSSLCryptLib SSLCryptLib() const override { return cryptLib; }
  TSSLXmlSignLib SSLXmlSignLib() const override { return xmlSignLib; }
  void SetNameSpaceURI(const std::string& uri) override { nameSpaceURI = uri; }
  std::string Assinar(const std::string& ConteudoXML, const std::string& docElement,
                      const std::string& infElement, const std::string& SignatureNode,
                      const std::string& SelectionNamespaces, const std::string& IdSignature,
                      const std::string& IdAttr) override;
  bool Validar(const std::string& ConteudoXML, const std::string& ArqSchema,
               std::string& MsgErro) override;
};

class TeSocialTestOwner : public IZEVeeSocial {
public:
  TeSocialTestOwner();

  TVersaoeSocial versao = TVersaoeSocial::ve02_04_02;
  TEmpregador tipoEmpregador = TEmpregador::tePessoaJuridica;
  std::string idEmpregador = "11222333000181";
  bool exibirErroSchema = false;
  std::string pathSchemas;
  std::filesystem::path pastaEventos; // empty: a folder of the system's temporary area
  int pedidosDePasta = 0;
  TFakeAssinador fake;
  IDFeAssinador* assinador = &fake; // point at a real facade to sign for real
  TGeradosCollection gerados;

  TVersaoeSocial VersaoDF() const override { return versao; }
  TEmpregador TipoEmpregador() const override { return tipoEmpregador; }
  std::string IdEmpregador() const override { return idEmpregador; }
  bool ExibirErroSchema() const override { return exibirErroSchema; }
  std::string PathSchemas() const override { return pathSchemas; }
  std::string GetPatheSocial(platform::TDateTime Data, const std::string& CNPJ) override;
  IDFeAssinador& SSL() override { return *assinador; }
  TGeradosCollection& Gerados() override { return gerados; }
};

} // namespace testenv
