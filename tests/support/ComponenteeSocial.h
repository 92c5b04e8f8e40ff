// The eSocial component set up as the application sets it: the company certificate, the
// official schemas, and event files separated by employer and model under a folder of its
// own; and the checks every file it saves must pass.

#pragma once

#include "esocial/transmission/ZEVeeSocial.h"
#include "support/TestCertificates.h"
#include "support/TestEnv.h"

namespace testenv {

inline const char* const kCnpjEmpregador = "11222333000181";

class ComponenteeSocial {
public:
  explicit ComponenteeSocial(TVersaoeSocial versao);

  // Every listed file lies in the employer's event folder, passes the schema of its layout
  // version and carries a signature xmlsec1 accepts.
  void VerificaGerados();

  const TestCertificates& certs = Certs();
  TempDir pasta;
  TZEVeeSocial comp;

private:
  TVersaoeSocial FVersao;
};

} // namespace testenv
