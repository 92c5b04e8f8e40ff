// A component with the real signing facade over the test company's certificate, saving its
// event files where the artifacts are kept, and the checks every signed event must pass.

#pragma once

#include "dfe/ZEVeDFeSSL.h"
#include "esocial/core/pcesAssinador.h"
#include "support/TestCertificates.h"
#include "support/eSocialTestOwner.h"

namespace testenv {

class ComponenteAssinador {
public:
  explicit ComponenteAssinador(TVersaoeSocial versao);

  // The saved file of each generated event passes the schema (xmllint) and the signature
  // check (xmlsec1), and carries the event's name space.
  void VerificaArquivos();
  // The event's written text is its own canonical form, and signing it straight gives the
  // bytes the parse-and-canonicalise path gives.
  void VerificaTextoCanonico(const TGeradosCollectionItem& gerado);

  const TestCertificates& certs = TestCertificates::Shared();
  TDFeSSL ssl;
  TDFeSSLAssinador assinador{ssl};
  TeSocialTestOwner owner;
};

} // namespace testenv
