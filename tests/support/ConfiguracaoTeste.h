// The settings an operator keeps on the company page for the test runs, so that every test that
// sends does so with the same certificate and service.
#pragma once

#include "app/data/uConfiguracaoEmpresa.h"
#include "support/TestCertificates.h"
#include "support/eSocialTestService.h"

// The company's PFX certificate, the later layout, and the local eSocial test service with the
// chain that signs its certificate.
TConfiguracaoEmpresa ConfiguracaoDeTeste(const testenv::TestCertificates& certs,
                                         const testenv::ServicoeSocialDeTeste& servico);
