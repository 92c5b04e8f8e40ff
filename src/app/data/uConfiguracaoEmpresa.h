// Per-company settings that the payroll tables do not hold, kept in "Varnelo.ini" beside the
// program, and the set-up of the eSocial component from them and from the company data.

#pragma once

#include "platform/CofreSegredos.h"
#include "platform/DateTime.h"

#include <string>
#include <string_view>

class TZEVeeSocial;
class TDFeSSL;

// The settings of one company, as the "Dados da Empresa" page shows them.
struct TConfiguracaoEmpresa {
  std::string DiretorioCertificado; // PFX file
  std::string Senha;                // in clear here; scrambled in the file
  std::string NoSerie;              // serial of a store certificate
  std::string UF = "MG";
  std::string IdTransmissor;
  int VersaoWebService = 0; // item of the layout list: 1 is "Versão 2.4.02"
  int SSLType = 0;          // item of the TLS list; -1 when none is chosen
  // Where the service addresses and the chain of the servers' certificates are, when not the
  // defaults (keys SERVICOS and CABUNDLE of the company's data section, kept only when given).
  std::string ArquivoServicos;
  std::string CABundle;

  // CarregaIniEmpresa: a missing file or key gives the defaults. An SSLTYPE that is not a
  // number leaves item 0; a number outside the list chooses none.
  static TConfiguracaoEmpresa
  Carrega(const std::string& arquivoIni, std::string_view diretorioEmpresa,
          platform::CofreSegredos& cofre = platform::CofreSegredos::DaSessao());
  // SalvaIniEmpresa: the file is readable by its owner only, as it holds the password (unless
  // the desktop's secret store keeps it).
  void Salva(const std::string& arquivoIni, std::string_view diretorioEmpresa,
             platform::CofreSegredos& cofre = platform::CofreSegredos::DaSessao()) const;
};

namespace platform {
class TMemIniFile;
}

// A password of the settings file, key SENHA of `secao`: kept in the desktop's secret store
// when the session offers one (the file then says SENHA_COFRE=S and holds no password), else
// scrambled in the file. A password the store no longer gives back is read from the file.
std::string LeSenhaIni(const platform::TMemIniFile& ini, const std::string& secao,
                       platform::CofreSegredos& cofre);
void GravaSenhaIni(platform::TMemIniFile& ini, const std::string& secao, const std::string& senha,
                   platform::CofreSegredos& cofre);

// Section names: the company folder in upper case, so one company has one pair of sections
// however the folder was typed.
std::string SecaoCertificado(std::string_view diretorioEmpresa);
std::string SecaoDados(std::string_view diretorioEmpresa);

// The company data the set-up reads besides the settings.
struct TDadosEmpresa {
  std::string DiretorioEmpresa; // as on disk
  std::string PastaExecutavel;
  std::string ESOCIAL; // field of DADOS: "P" is production
  int iAtalho = 0;     // shortcut code: 81 forces production
  std::string IdEmpregador;
  std::string PastaSchemas = {}; // when empty, "Schemas" beside the program
};

// BuscaAmbiente: 0 production, 1 restricted production, with the status-bar text.
struct TAmbiente {
  int Indice;
  std::string Texto;
};
TAmbiente BuscaAmbiente(std::string_view ESOCIAL, int iAtalho);

// mPathSalvarArquivos: company folder + "DocseSocial".
std::string PathSalvarArquivos(std::string_view diretorioEmpresa);
// The folder under its "Logsxml" where a batch's files are kept once answered: named by the
// protocol's last 15 characters.
std::string PastaDoLote(const std::string& protocolo);

struct TResultadoConfiguracao {
  std::string LabelSchemas;
  std::string AvisoValidade; // empty unless the certificate has expired
  std::string IdTransmissor; // the setting, or the employer number when it is empty
};

// ConfiguraComponenteZeve / ConfiguraZEVeeSocial: writes the component's configuration; with a
// PFX path the path and password are used and the serial is not, else the store serial. When
// a certificate is named it is loaded to check its validity: the certificate layer's errors
// (missing file, wrong password, unknown serial) pass on.
TResultadoConfiguracao ConfiguraZEVeeSocial(TZEVeeSocial& componente,
                                            const TConfiguracaoEmpresa& configuracao,
                                            const TDadosEmpresa& empresa,
                                            platform::TDateTime agora);

// "Validade do Certificado Vencida em:\r" + the expiry date when `agora` is past it, else "".
std::string ChecaValidadeCertificado(TDFeSSL& ssl, platform::TDateTime agora);
