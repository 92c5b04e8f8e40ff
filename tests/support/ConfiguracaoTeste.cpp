// The test runs' company settings, made in one place.
#include "support/ConfiguracaoTeste.h"

// Sets five fields only; any other keeps what TConfiguracaoEmpresa starts with, so a test that
// needs something different changes the copy it gets back.
TConfiguracaoEmpresa ConfiguracaoDeTeste(const testenv::TestCertificates& certs,
                                         const testenv::ServicoeSocialDeTeste& servico) {
  TConfiguracaoEmpresa conf;
  conf.DiretorioCertificado = certs.companyPfx.string();
  conf.Senha = certs.password;
  conf.VersaoWebService = 1;
  conf.ArquivoServicos = servico.ArquivoServicos().string();
  conf.CABundle = certs.caCertPem.string();
  return conf;
}
