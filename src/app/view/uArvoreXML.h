// The element tree of an XML document as the exchange pages show it: an element's name (with
// " = " and its value when it holds only text), its attributes as "[name = "value"]", then its
// child elements, in document order.

#pragma once

#include "app/view/uControles.h"

#include <string>

// Raises std::runtime_error when the text is no well-formed document. Read without network,
// external DTDs or entity expansion.
TNoArvore ArvoreXML(const std::string& xml);

// The document indented one element per line, as the exchange pages show it; the text as given
// when it is no well-formed document. Text content is kept as it is.
std::string XMLIndentado(const std::string& xml);
