// What events and event containers need of the eSocial component that owns them. The
// component (transmission layer) implements IZEVeeSocial; the core never sees the component
// itself, and tests hand events a small owner of their own.

#pragma once

#include "dfe/ZEVeDFeException.h"
#include "dfe/ZEVeDFeSSLTypes.h"
#include "esocial/core/pcesColecao.h"
#include "esocial/core/pcesConversaoeSocial.h"
#include "platform/DateTime.h"

#include <string>

// The eSocial layer's error.
class EZEVeeSocialException : public EZEVeDFeException {
public:
  using EZEVeDFeException::EZEVeDFeException;
};

// The part of the signing facade that events use.
class IDFeAssinador {
public:
  virtual ~IDFeAssinador() = default;
  virtual TSSLCryptLib SSLCryptLib() const = 0;
  virtual TSSLXmlSignLib SSLXmlSignLib() const = 0;
  virtual void SetNameSpaceURI(const std::string& uri) = 0;
  // Returns the signed document; raises on failure.
  virtual std::string Assinar(const std::string& ConteudoXML, const std::string& docElement,
                              const std::string& infElement, const std::string& SignatureNode,
                              const std::string& SelectionNamespaces,
                              const std::string& IdSignature, const std::string& IdAttr) = 0;
  // False with the validator's message in MsgErro when the document breaks the schema.
  virtual bool Validar(const std::string& ConteudoXML, const std::string& ArqSchema,
                       std::string& MsgErro) = 0;
  // Assinar, then Validar of the signed text; a facade may validate the document it signed.
  virtual TDFeXMLAssinadoValidado
  AssinarEValidar(const std::string& ConteudoXML, const std::string& docElement,
                  const std::string& infElement, const std::string& SignatureNode,
                  const std::string& SelectionNamespaces, const std::string& IdSignature,
                  const std::string& IdAttr, const std::string& ArqSchema) {
    TDFeXMLAssinadoValidado r;
    r.XML = Assinar(ConteudoXML, docElement, infElement, SignatureNode, SelectionNamespaces,
                    IdSignature, IdAttr);
    r.Valido = Validar(r.XML, ArqSchema, r.MsgErro);
    return r;
  }
};

// One saved event file.
class TGeradosCollectionItem {
public:
  TTipoEvento TipoEvento{};
  std::string PathNome; // full name without ".xml"
  std::string XML;      // the signed event
};
using TGeradosCollection = TColecao<TGeradosCollectionItem>;

// The owning component as events and containers see it.
class IZEVeeSocial {
public:
  virtual ~IZEVeeSocial() = default;

  // General settings.
  virtual TVersaoeSocial VersaoDF() const = 0;
  virtual TEmpregador TipoEmpregador() const = 0;
  virtual std::string IdEmpregador() const = 0;
  virtual bool ExibirErroSchema() const = 0;

  // File settings. PathSchemas ends in a path separator. GetPatheSocial gives (and creates)
  // the folder for the event files of that employer and date.
  virtual std::string PathSchemas() const = 0;
  virtual std::string GetPatheSocial(platform::TDateTime Data, const std::string& CNPJ) = 0;

  virtual IDFeAssinador& SSL() = 0;

  // Files saved by the event containers, owned by the component's event container.
  virtual TGeradosCollection& Gerados() = 0;
};
