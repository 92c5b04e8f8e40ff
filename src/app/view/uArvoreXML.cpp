// The exchange pages' XML tree and indented text, read with libxml2.

#include "app/view/uArvoreXML.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlsave.h>

#include <memory>
#include <stdexcept>

namespace {

// libxml2 uses null for a missing string, and a std::string must not be built from null, so null
// becomes "".
std::string Texto(const xmlChar* t) {
  return t ? reinterpret_cast<const char*>(t) : "";
}

// xmlNodeGetContent returns a copy the caller owns, hence the xmlFree once the text is in s.
std::string Conteudo(xmlNodePtr no) {
  xmlChar* c = xmlNodeGetContent(no);
  std::string s = Texto(c);
  xmlFree(c);
  return s;
}

// One child element is enough for false, so mixed content and the blanks between child elements
// add no value to the node. An element a holding just 12 shows as "a = 12"; without children it
// stays "a".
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
    // An attribute with an empty value can yield null here, which Texto turns into "".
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

std::string XMLIndentado(const std::string& xml) {
  // Blank nodes are dropped while parsing because the formatted save adds no indentation beside
  // existing text nodes.
  std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)> doc(
      xmlReadMemory(xml.data(), static_cast<int>(xml.size()), nullptr, nullptr,
                    XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_NOBLANKS),
      &xmlFreeDoc);
  if (!doc || !xmlDocGetRootElement(doc.get()))
    return xml;
  std::unique_ptr<xmlBuffer, decltype(&xmlBufferFree)> saida(xmlBufferCreate(), &xmlBufferFree);
  // A declaration only where the text had one.
  const std::size_t inicio = xml.find('<');
  // Looking from the first '<' lets a byte-order mark stand before the declaration.
  const bool declaracao = inicio != std::string::npos && xml.compare(inicio, 5, "<?xml") == 0;
  xmlSaveCtxtPtr ctxt =
      xmlSaveToBuffer(saida.get(), "UTF-8", XML_SAVE_FORMAT | (declaracao ? 0 : XML_SAVE_NO_DECL));
  if (!ctxt)
    return xml;
  const long escrito = xmlSaveDoc(ctxt, doc.get());
  // Closing flushes pending output into saida, so it must come before the buffer is read; done
  // ahead of the error test, it also frees ctxt when the save fails.
  xmlSaveClose(ctxt);
  if (escrito < 0)
    return xml;
  std::string texto(reinterpret_cast<const char*>(xmlBufferContent(saida.get())),
                    static_cast<std::size_t>(xmlBufferLength(saida.get())));
  // The save ends the document with a line feed, which would show as an extra empty line.
  while (!texto.empty() && (texto.back() == '\n' || texto.back() == '\r'))
    texto.pop_back();
  return texto;
}
