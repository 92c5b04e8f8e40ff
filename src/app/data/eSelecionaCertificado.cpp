// The company page's certificate choices over the component's store and PFX files, and the
// text that shows a certificate's data.

#include "app/data/eSelecionaCertificado.h"

#include "esocial/transmission/ZEVeeSocial.h"
#include "platform/FormatSettings.h"

#include <filesystem>

namespace {

// Moves a company's certificate choice between the settings, the component's configuration and the
// certificate the component then loads. The settings name a PFX path or a store serial, and each
// choice clears the other, because ConfiguraZEVeeSocial lets a path win over a serial. Functions
// that need the certificate's data write the component's configuration first and read through
// SSL() after. Only SalvaConfiguracao writes to disk; the other changes last as long as the
// objects passed in.
std::string Data(platform::TDateTime d) {
  return platform::FormatDateTime("dd/mm/yyyy", d);
}

std::string TextoDoCertificado(TDFeSSL& ssl) {
  return "Validade:" + Data(ssl.CertDataVenc()) + "\r\r" + "CNPJ:" + ssl.CertCNPJ() + "\r\r\n" +
         "Razão Social: " + ssl.CertRazaoSocial() + "\r\r\n" +
         "CertSubjectName:" + ssl.CertSubjectName() + "\r\n\r\n" +
         "CertIssuerName:" + ssl.CertIssuerName() + "\r\n\r\n" +
         "Certificadora: " + ssl.CertCertificadora();
}

} // namespace

std::vector<TLinhaCertificado> AbreSeletorCertificados(TZEVeeSocial& componente,
                                                       const TConfiguracaoEmpresa& configuracao,
                                                       const TDadosEmpresa& empresa,
                                                       platform::TDateTime agora) {
  ConfiguraZEVeeSocial(componente, configuracao, empresa, agora);
  TCertificadosConf& certificados = componente.Configuracoes().Certificados();
  // Emptied after the set-up, which has just written these three. The settings are const here, so
  // closing the picker without a choice leaves them intact, but the component names no certificate
  // until the next choice or set-up.
  certificados.SetArquivoPFX("");
  certificados.SetSenha("");
  certificados.SetNumeroSerie("");

  TDFeSSL& ssl = componente.SSL();
  ssl.LerCertificadosStore();
  std::vector<TLinhaCertificado> linhas;
  for (std::size_t i = 0; i < ssl.ListaCertificados().Count(); ++i) {
    const TDadosCertificado& c = ssl.ListaCertificados()[i];
    // Skipped certificates make row numbers differ from positions in the store list, so a row is
    // identified by its serial.
    if (!c.CNPJ().empty())
      linhas.push_back(
          {c.NumeroSerie(), c.RazaoSocial(), c.CNPJ(), Data(c.DataVenc()), c.Certificadora()});
  }
  return linhas;
}

void EscolheCertificadoStore(TZEVeeSocial& componente, TConfiguracaoEmpresa& configuracao,
                             const std::string& numeroSerie) {
  configuracao.NoSerie = numeroSerie;
  // A path left here would make the next set-up use the PFX file and blank the serial.
  configuracao.DiretorioCertificado.clear();
  componente.Configuracoes().Certificados().SetNumeroSerie(numeroSerie);
  // Read only once the serial is in the component. The PFX path is not cleared there: this counts
  // on AbreSeletorCertificados having emptied it.
  configuracao.IdTransmissor = componente.SSL().CertCNPJ();
}

std::string PastaInicialArquivoPFX(const TConfiguracaoEmpresa& configuracao,
                                   const std::string& pastaExecutavel) {
  if (configuracao.DiretorioCertificado.empty())
    return pastaExecutavel;
  // "/dados/certs/loja.pfx" gives "/dados/certs"; a bare "loja.pfx" gives an empty string, not the
  // program's folder.
  return std::filesystem::path(configuracao.DiretorioCertificado).parent_path().string();
}

void EscolheArquivoPFX(TConfiguracaoEmpresa& configuracao, const std::string& arquivo) {
  configuracao.NoSerie.clear();
  configuracao.DiretorioCertificado = arquivo;
}

std::string DadosCertificado(TZEVeeSocial& componente, TConfiguracaoEmpresa& configuracao,
                             const TDadosEmpresa& empresa, platform::TDateTime agora) {
  ConfiguraZEVeeSocial(componente, configuracao, empresa, agora);
  // Goes to the settings only; the component keeps the transmitter the set-up wrote until the next
  // one.
  configuracao.IdTransmissor = componente.SSL().CertCNPJ();
  return TextoDoCertificado(componente.SSL());
}

std::string DadosCertificadoStore(TZEVeeSocial& componente, TConfiguracaoEmpresa& configuracao) {
  TConfiguracoeseSocial& conf = componente.Configuracoes();
  conf.Certificados().SetArquivoPFX("");
  conf.Certificados().SetNumeroSerie(configuracao.NoSerie);
  conf.Certificados().SetSenha("");
  // Stays in force until a full set-up puts libCustom back.
  conf.Geral().SetSSLLib(TSSLLib::libWinCrypt);
  configuracao.IdTransmissor = componente.SSL().CertCNPJ();
  return TextoDoCertificado(componente.SSL());
}

TResultadoConfiguracao SalvaConfiguracao(TZEVeeSocial& componente,
                                         TConfiguracaoEmpresa& configuracao,
                                         const std::string& arquivoIni,
                                         const TDadosEmpresa& empresa, platform::TDateTime agora) {
  // Throws on a password the file cannot hold, and then neither the settings nor the component are
  // touched.
  configuracao.Salva(arquivoIni, empresa.DiretorioEmpresa);
  configuracao = TConfiguracaoEmpresa::Carrega(arquivoIni, empresa.DiretorioEmpresa);
  return ConfiguraZEVeeSocial(componente, configuracao, empresa, agora);
}
