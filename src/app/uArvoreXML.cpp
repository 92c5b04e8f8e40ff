/*
 * Turns an XML text into a tree of display labels by parsing it with libxml2 and walking the
 * elements recursively. The labels are copies, so the result outlives the parsed document.
 */
#include "app/uArvoreXML.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <memory>
#include <stdexcept>

namespace {

std::string Texto(const xmlChar* t) {
  return t ? reinterpret_cast<const char*>(t) : "";
}

std::string Conteudo(xmlNodePtr no) {
  // libxml2 allocates this text, so it is copied and then released with xmlFree.
  xmlChar* c = xmlNodeGetContent(no);
  std::string s = Texto(c);
  xmlFree(c);
  return s;
}

// An element with a child element is never text only, so text mixed with elements is not shown. An
// empty element returns false too and gets no " = ".
bool SoTexto(xmlNodePtr no) {
  bool temTexto = false;
  for (xmlNodePtr f = no->children; f; f = f->next) {
    if (f->type == XML_ELEMENT_NODE)
      return false;
    temTexto = temTexto || f->type == XML_TEXT_NODE || f->type == XML_CDATA_SECTION_NODE;
  }
  return temTexto;
}

TNoArvore CarregaArvoreXML(xmlNodePtr no) {
  TNoArvore item;
  item.Texto = Texto(no->name);
  if (SoTexto(no))
    item.Texto += " = " + Conteudo(no);
  // Name-space declarations are attributes of the document as written.
  for (xmlNsPtr ns = no->nsDef; ns; ns = ns->next)
    item.Filhos.push_back({"[" +
                               (ns->prefix ? "xmlns:" + Texto(ns->prefix) : std::string("xmlns")) +
                               " = \"" + Texto(ns->href) + "\"]",
                           {}});
  for (xmlAttrPtr a = no->properties; a; a = a->next) {
    xmlChar* v = xmlNodeListGetString(no->doc, a->children, 1);
    item.Filhos.push_back({"[" + Texto(a->name) + " = \"" + Texto(v) + "\"]", {}});
    xmlFree(v);
  }
  for (xmlNodePtr f = no->children; f; f = f->next)
    if (f->type == XML_ELEMENT_NODE)
      item.Filhos.push_back(CarregaArvoreXML(f));
  return item;
}

} // namespace

// Malformed input yields no document, and so no root, and ends in the exception; the smart pointer
// frees the document on every way out.
TNoArvore ArvoreXML(const std::string& xml) {
  std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)> doc(
      xmlReadMemory(xml.data(), static_cast<int>(xml.size()), nullptr, nullptr,
                    XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING),
      &xmlFreeDoc);
  xmlNodePtr raiz = doc ? xmlDocGetRootElement(doc.get()) : nullptr;
  if (!raiz)
    throw std::runtime_error("Documento XML inválido");
  return CarregaArvoreXML(raiz);
}
