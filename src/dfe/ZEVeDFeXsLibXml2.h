// XML-signature back-end over libxml2: enveloped XMLDSig signatures (inclusive C14N 1.0),
// their verification, and validation against XML schema files. Digests and RSA signatures
// come from the facade's crypt back-end.

#pragma once

#include "dfe/ZEVeDFeSSL.h"

#include <cstddef>
#include <string>

class TDFeSSLXmlSignLibXml2 : public TDFeSSLXmlSignClass {
public:
  using TDFeSSLXmlSignClass::TDFeSSLXmlSignClass;

  std::string ClassName() const override { return "TDFeSSLXmlSignLibXml2"; }

  std::string Assinar(const std::string& ConteudoXML, const std::string& docElement,
                      const std::string& infElement, const std::string& SignatureNode,
                      const std::string& SelectionNamespaces, const std::string& IdSignature,
                      const std::string& IdAttr) override;
  bool Validar(const std::string& ConteudoXML, const std::string& ArqSchema,
               std::string& MsgErro) override;
  TDFeXMLAssinadoValidado
  AssinarEValidar(const std::string& ConteudoXML, const std::string& docElement,
                  const std::string& infElement, const std::string& SignatureNode,
                  const std::string& SelectionNamespaces, const std::string& IdSignature,
                  const std::string& IdAttr, const std::string& ArqSchema) override;
  bool VerificarAssinatura(const std::string& ConteudoXML, std::string& MsgErro,
                           const std::string& infElement, const std::string& SignatureNode,
                           const std::string& SelectionNamespaces, const std::string& IdSignature,
                           const std::string& IdAttr) override;

  // Only XML-DSig's own Signature element is looked for.
  virtual void AjustarNomeAssinatura(std::string& SignatureNode, std::string& SelectionNamespaces);

  // How many schema files this process has compiled (each is compiled once while unchanged).
  static std::size_t SchemasCompilados();
};
