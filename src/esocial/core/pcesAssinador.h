// The signing facade as the events see it, over the framework's facade. The component hands
// one of these to its events; tests do the same with a facade of their own.

#pragma once

#include "dfe/ZEVeDFeSSL.h"
#include "esocial/core/pcesComponente.h"

// Adapts a TDFeSSL to the IDFeAssinador interface, so that events can sign and validate without
// depending on the framework's class. Each method hands its arguments, in the same order, to the
// method of the same name and returns its result unchanged; nothing is cached or checked on the
// way.
class TDFeSSLAssinador : public IDFeAssinador {
public:
  explicit TDFeSSLAssinador(TDFeSSL& ASSL) : FSSL(ASSL) {}

  TSSLCryptLib SSLCryptLib() const override { return FSSL.SSLCryptLib(); }
  TSSLXmlSignLib SSLXmlSignLib() const override { return FSSL.SSLXmlSignLib(); }
  // The URI is set on the wrapped object, not kept here, so adapters over the same TDFeSSL share
  // it.
  void SetNameSpaceURI(const std::string& uri) override { FSSL.SetNameSpaceURI(uri); }
  std::string Assinar(const std::string& ConteudoXML, const std::string& docElement,
                      const std::string& infElement, const std::string& SignatureNode,
                      const std::string& SelectionNamespaces, const std::string& IdSignature,
                      const std::string& IdAttr) override {
    return FSSL.Assinar(ConteudoXML, docElement, infElement, SignatureNode, SelectionNamespaces,
                        IdSignature, IdAttr);
  }
  bool Validar(const std::string& ConteudoXML, const std::string& ArqSchema,
               std::string& MsgErro) override {
    return FSSL.Validar(ConteudoXML, ArqSchema, MsgErro);
  }
  TDFeXMLAssinadoValidado
  AssinarEValidar(const std::string& ConteudoXML, const std::string& docElement,
                  const std::string& infElement, const std::string& SignatureNode,
                  const std::string& SelectionNamespaces, const std::string& IdSignature,
                  const std::string& IdAttr, const std::string& ArqSchema) override {
    return FSSL.AssinarEValidar(ConteudoXML, docElement, infElement, SignatureNode,
                                SelectionNamespaces, IdSignature, IdAttr, ArqSchema);
  }

private:
  // Held by reference and not owned: the TDFeSSL must outlive this adapter.
  TDFeSSL& FSSL;
};
