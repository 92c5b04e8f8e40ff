// Reads a written XML text and tells whether it already is its own canonical form (inclusive C14N
// 1.0, without comments) and would serialise back to the same bytes.

#pragma once

// Only a plain subset qualifies: a UTF-8 declaration or none, no prefixes, no comments,
// instructions, CDATA or character references, start tags with single blanks and sorted attributes,
// a default name space declared on the root alone, text with the canonical escapes and no CR.
// Anything else is refused, and the caller takes the parse-and-canonicalise path.

#include <cstddef>
#include <string>
#include <string_view>

struct TTextoCanonico {
  // The root element: from its "<" to past its end tag; and where its end tag starts.
  std::size_t inicioRaiz = 0;
  std::size_t fimRaiz = 0;
  std::size_t fechamentoRaiz = 0;
  // The element asked for: from its "<" to past its end tag, and past "<" plus its name.
  std::size_t inicioAlvo = 0;
  std::size_t fimAlvo = 0;
  std::size_t fimNomeAlvo = 0;
  // The declaration its canonical form adds after its name (an inherited default name space,
  // as ` xmlns="..."`), empty when none.
  std::string nameSpaceHerdado;
  // The value of the asked identifier attribute of that element, empty when it has none.
  std::string id;
  // Whether the text begins with the exact UTF-8 declaration.
  bool comDeclaracao = false;
  // Whether an element's name begins with "signature" in any case: the text may be signed.
  bool comAssinatura = false;
};

// True when the text qualifies and an element named `alvo` (the root when empty) is in it;
// `atributoId` names the identifier attribute to read from that element. An identifier that
// would need escaping in a reference fails the text too.
bool LerTextoCanonico(std::string_view xml, std::string_view alvo, std::string_view atributoId,
                      TTextoCanonico& t);
