// What the certificate buttons of the company page do, without the windows: the picker's rows
// over the certificate store, the choice of a store certificate or of a PFX file, the text
// that shows a certificate's data, and saving the settings.

#pragma once

#include "app/data/uConfiguracaoEmpresa.h"

#include <array>
#include <string>
#include <vector>

// One row of the picker.
struct TLinhaCertificado {
  std::string NumeroSerie, RazaoSocial, CNPJ, Validade, Certificadora;
};

inline constexpr std::array<const char*, 5> kColunasSeletor = {"Num.Série", "Razão Social", "CNPJ",
                                                               "Validade", "Certificadora"};
inline constexpr std::array<int, 5> kLargurasSeletor = {220, 250, 120, 80, 150};

// Before the picker shows: the component is set up, its certificate emptied and the store read.
// Certificates without a CNPJ are left out.
std::vector<TLinhaCertificado> AbreSeletorCertificados(TZEVeeSocial& componente,
                                                       const TConfiguracaoEmpresa& configuracao,
                                                       const TDadosEmpresa& empresa,
                                                       platform::TDateTime agora);
// OK on a row: that store certificate, and its CNPJ as the transmitter.
void EscolheCertificadoStore(TZEVeeSocial& componente, TConfiguracaoEmpresa& configuracao,
                             const std::string& numeroSerie);

// The PFX dialog opens in the folder of the current file, else beside the program.
std::string PastaInicialArquivoPFX(const TConfiguracaoEmpresa& configuracao,
                                   const std::string& pastaExecutavel);
void EscolheArquivoPFX(TConfiguracaoEmpresa& configuracao, const std::string& arquivo);

// "Dados Certif.": sets up the component, takes the certificate's CNPJ as the transmitter and
// gives the text of its data.
std::string DadosCertificado(TZEVeeSocial& componente, TConfiguracaoEmpresa& configuracao,
                             const TDadosEmpresa& empresa, platform::TDateTime agora);
// The same for the store certificate of the serial field, without the full set-up.
std::string DadosCertificadoStore(TZEVeeSocial& componente, TConfiguracaoEmpresa& configuracao);

// "Salvar": writes the file, reads it back (the page then shows what it holds) and sets up the
// component.
TResultadoConfiguracao SalvaConfiguracao(TZEVeeSocial& componente,
                                         TConfiguracaoEmpresa& configuracao,
                                         const std::string& arquivoIni,
                                         const TDadosEmpresa& empresa, platform::TDateTime agora);
