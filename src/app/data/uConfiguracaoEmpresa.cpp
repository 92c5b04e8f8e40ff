// A company's sections of "Varnelo.ini" read and written (passwords scrambled or in the
// desktop's store), and the component set up from them.

#include "app/data/uConfiguracaoEmpresa.h"

#include "app/common/eFuncoeseSocial.h"
#include "esocial/transmission/ZEVeeSocial.h"
#include "esocial/transmission/ZEVeeSocialWebServices.h"
#include "platform/AppPath.h"
#include "platform/FormatSettings.h"
#include "platform/IniFile.h"
#include "platform/Utf8.h"

#include <optional>

namespace {

// Carries a company's settings from the ini file to the component and back. Carrega and Salva work
// on two sections named after the company folder, and pass the password through LeSenhaIni and
// GravaSenhaIni, which choose between the secret store and the file. ConfiguraZEVeeSocial then
// writes the settings and the company data into the component, and loads the certificate last,
// once all it depends on is set. The remaining functions derive the environment, the folders and
// the expiry warning.
constexpr int kItensSSLType = 7; // LT_all ... LT_SSHv2

// Empty or "abc" gives 0, "3" gives 3, and "9" gives -1, which ConfiguraZEVeeSocial does not
// apply. Salva writes that -1 back and it reads as -1 again.
int LeSSLType(const platform::TMemIniFile& ini, const std::string& secao) {
  const std::string texto = platform::Trim(ini.ReadString(secao, "SSLTYPE", ""));
  int item = 0;
  if (texto.empty() || !platform::TryStrToInt(texto, item))
    return 0;
  return item >= 0 && item < kItensSSLType ? item : -1;
}

constexpr const char* kMarcaCofre = "SENHA_COFRE";

} // namespace

std::string LeSenhaIni(const platform::TMemIniFile& ini, const std::string& secao,
                       platform::CofreSegredos& cofre) {
  // The store is asked only when the marker is exactly "S", so an old secret left in it is ignored
  // once the marker is gone.
  if (ini.ReadString(secao, kMarcaCofre, "") == "S")
    if (std::optional<std::string> senha = cofre.Le(secao))
      return *senha;
  return cripto_d(ini.ReadString(secao, "SENHA", ""));
}

void GravaSenhaIni(platform::TMemIniFile& ini, const std::string& secao, const std::string& senha,
                   platform::CofreSegredos& cofre) {
  // The store is tried first, and the file's copy is blanked only after the store has accepted the
  // password. An empty password never goes to the store.
  if (!senha.empty() && cofre.Grava(secao, "Varnelo: senha de " + secao, senha)) {
    ini.WriteString(secao, "SENHA", "");
    ini.WriteString(secao, kMarcaCofre, "S");
    return;
  }
  if (senha.empty())
    cofre.Apaga(secao);
  ini.WriteString(secao, "SENHA", cripto_e(senha));
  // Without this, a password the store refused would be hidden by the older one the store may
  // still hold, since LeSenhaIni follows the marker first.
  ini.DeleteKey(secao, kMarcaCofre);
}

std::string SecaoCertificado(std::string_view diretorioEmpresa) {
  return "CERTIFICADO_" + platform::AsciiUpper(diretorioEmpresa);
}

std::string SecaoDados(std::string_view diretorioEmpresa) {
  return "DADOS_" + platform::AsciiUpper(diretorioEmpresa);
}

TConfiguracaoEmpresa TConfiguracaoEmpresa::Carrega(const std::string& arquivoIni,
                                                   std::string_view diretorioEmpresa,
                                                   platform::CofreSegredos& cofre) {
  const platform::TMemIniFile ini(arquivoIni);
  const std::string certificado = SecaoCertificado(diretorioEmpresa);
  const std::string dados = SecaoDados(diretorioEmpresa);

  TConfiguracaoEmpresa c;
  c.DiretorioCertificado = ini.ReadString(certificado, "DIRETORIO", "");
  c.Senha = LeSenhaIni(ini, certificado, cofre);
  c.NoSerie = ini.ReadString(certificado, "NOSERIE", "");
  c.UF = ini.ReadString(dados, "UF", "MG");
  c.IdTransmissor = ini.ReadString(dados, "IDTRANSMISSOR", "");
  // Compared as text: only "1" selects the newer layout, and any other value falls back to 0.
  c.VersaoWebService = ini.ReadString(dados, "VERSAO_WEBSERVICE", "0") == "1" ? 1 : 0;
  c.SSLType = LeSSLType(ini, dados);
  c.ArquivoServicos = ini.ReadString(dados, "SERVICOS", "");
  c.CABundle = ini.ReadString(dados, "CABUNDLE", "");
  return c;
}

void TConfiguracaoEmpresa::Salva(const std::string& arquivoIni, std::string_view diretorioEmpresa,
                                 platform::CofreSegredos& cofre) const {
  // Checked before the file is opened, so a refusal changes nothing. It applies even when the
  // store would take the password, because only GravaSenhaIni finds that out and its fallback is
  // the file.
  const std::string senha = cripto_e(Senha);
  // The file trims values and ends them at a line break, and the scrambler knows only cp1252:
  // a password that would come back different is refused rather than stored damaged.
  if (platform::Trim(senha) != senha || senha.find_first_of("\r\n") != std::string::npos ||
      cripto_d(senha) != Senha)
    throw std::runtime_error(
        "A senha do certificado não pode ser gravada no arquivo de configuração: troque a senha "
        "do certificado.");

  platform::TMemIniFile ini(arquivoIni);
  const std::string certificado = SecaoCertificado(diretorioEmpresa);
  const std::string dados = SecaoDados(diretorioEmpresa);
  ini.WriteString(certificado, "DIRETORIO", DiretorioCertificado);
  GravaSenhaIni(ini, certificado, Senha, cofre);
  ini.WriteString(certificado, "NOSERIE", NoSerie);
  ini.WriteString(dados, "UF", UF);
  ini.WriteString(dados, "IDTRANSMISSOR", IdTransmissor);
  ini.WriteInteger(dados, "VERSAO_WEBSERVICE", VersaoWebService);
  ini.WriteInteger(dados, "SSLTYPE", SSLType);
  // An empty value leaves the key as the file has it, so a later Carrega returns the earlier path.
  // The same holds for CABUNDLE.
  if (!ArquivoServicos.empty())
    ini.WriteString(dados, "SERVICOS", ArquivoServicos);
  if (!CABundle.empty())
    ini.WriteString(dados, "CABUNDLE", CABundle);
  // The writes above reach the disk only here, whereas GravaSenhaIni has already changed the
  // secret store.
  ini.UpdateFile(platform::TFileAccess::OwnerOnly);
}

TAmbiente BuscaAmbiente(std::string_view ESOCIAL, int iAtalho) {
  // Either condition alone selects production: "P" with any shortcut, or shortcut 81 with any
  // field value. The match is exact, so "p" with shortcut 80 gives the test environment.
  if (ESOCIAL != "P" && iAtalho != 81)
    return {1, "Ambiente de Testes/Homologação"};
  return {0, "Ambiente Produção/Real"};
}

std::string PathSalvarArquivos(std::string_view diretorioEmpresa) {
  return platform::IncludeTrailingPathDelimiter(std::string(diretorioEmpresa)) + "DocseSocial";
}

std::string PastaDoLote(const std::string& protocolo) {
  // Counted in characters, not bytes, from a zero-based start: a protocol of 20 characters is
  // copied from position 5, and one of 15 or fewer is used whole.
  const std::size_t tamanho = platform::Utf8Length(protocolo);
  return NomeDeArquivoRecebido(tamanho > 15 ? platform::Utf8Copy(protocolo, tamanho - 15, 15)
                                            : protocolo);
}

TResultadoConfiguracao ConfiguraZEVeeSocial(TZEVeeSocial& componente,
                                            const TConfiguracaoEmpresa& configuracao,
                                            const TDadosEmpresa& empresa,
                                            platform::TDateTime agora) {
  TConfiguracoeseSocial& conf = componente.Configuracoes();
  // With -1 the component keeps the TLS type it already had, rather than a default.
  if (configuracao.SSLType >= 0 && configuracao.SSLType < kItensSSLType)
    conf.WebServices().SetSSLType(static_cast<TSSLType>(configuracao.SSLType));
  conf.Geral().SetVersaoDF(configuracao.VersaoWebService == 1 ? TVersaoeSocial::ve02_04_02
                                                              : TVersaoeSocial::ve02_04_01);
  conf.Arquivos().SetPathSchemas(
      !empresa.PastaSchemas.empty()
          ? platform::IncludeTrailingPathDelimiter(empresa.PastaSchemas)
          : platform::IncludeTrailingPathDelimiter(empresa.PastaExecutavel) + "Schemas");
  conf.Arquivos().SetSalvar(true);
  conf.Arquivos().SetSepararPorCNPJ(false);
  conf.Arquivos().SetPathSalvar(PathSalvarArquivos(empresa.DiretorioEmpresa));
  conf.Geral().SetSalvar(true);
  conf.Geral().SetFormaEmissao(TpcnTipoEmissao::teNormal);
  conf.WebServices().SetAmbiente(BuscaAmbiente(empresa.ESOCIAL, empresa.iAtalho).Indice == 0
                                     ? TpcnTipoAmbiente::taProducao
                                     : TpcnTipoAmbiente::taHomologacao);
  conf.WebServices().SetSalvar(false);
  conf.WebServices().SetUF(configuracao.UF);
  conf.Certificados().SetVerificarValidade(true);
  conf.WebServices().SetAguardarConsultaRet(5000);
  conf.WebServices().SetIntervaloTentativas(3000);
  conf.WebServices().SetTentativas(10);
  conf.WebServices().SetAjustaAguardaConsultaRet(true);
  conf.Geral().SetSSLLib(TSSLLib::libCustom);
  conf.Geral().SetSSLHttpLib(TSSLHttpLib::httpWinHttp);
  conf.Geral().SetSSLCryptLib(TSSLCryptLib::cryWinCrypt);
  conf.Geral().SetSSLXmlSignLib(TSSLXmlSignLib::xsLibXml2);
  // All three fields are written on both branches, so nothing remains of a certificate from an
  // earlier set-up. When the settings hold both a path and a serial, the path wins.
  const bool comPfx = !configuracao.DiretorioCertificado.empty();
  conf.Certificados().SetArquivoPFX(comPfx ? configuracao.DiretorioCertificado : "");
  conf.Certificados().SetSenha(comPfx ? configuracao.Senha : "");
  conf.Certificados().SetNumeroSerie(comPfx ? "" : configuracao.NoSerie);
  conf.Geral().SetIdEmpregador(empresa.IdEmpregador);
  // The services file is loaded only when its path differs from the component's current one: edits
  // under the same path are not picked up by another set-up, and an empty setting keeps the file
  // in use.
  if (!configuracao.ArquivoServicos.empty() &&
      configuracao.ArquivoServicos != conf.Arquivos().IniServicos()) {
    conf.Arquivos().SetIniServicos(configuracao.ArquivoServicos);
    conf.WebServices().LerParams();
    componente.CarregarIniServicos(false);
  }
  if (!configuracao.CABundle.empty())
    conf.WebServices().SetCABundle(configuracao.CABundle);

  TResultadoConfiguracao r;
  // The batch names its transmitter from here: without it eSocial refuses every batch.
  r.IdTransmissor =
      configuracao.IdTransmissor.empty() ? empresa.IdEmpregador : configuracao.IdTransmissor;
  // The fallback to the employer number reaches the component and the result, but the settings
  // keep their empty field.
  conf.Geral().SetIdTransmissor(r.IdTransmissor);
  r.LabelSchemas = "Schemas na pasta:" + conf.Arquivos().PathSchemas();
  // Without a named certificate there is nothing to load, so the check is skipped. An empty
  // AvisoValidade therefore does not prove that a valid certificate exists.
  if (!conf.Certificados().ArquivoPFX().empty() || !conf.Certificados().NumeroSerie().empty())
    r.AvisoValidade = ChecaValidadeCertificado(componente.SSL(), agora);
  return r;
}

std::string ChecaValidadeCertificado(TDFeSSL& ssl, platform::TDateTime agora) {
  const platform::TDateTime vencimento = ssl.CertDataVenc();
  // The time of day counts and equality is still valid. With an expiry of day 100.0 (midnight),
  // 09:00 that same day is 100.375 and already gives the warning, though the text shows only the
  // date.
  if (agora <= vencimento)
    return "";
  return "Validade do Certificado Vencida em:\r" +
         platform::FormatDateTime("dd/mm/yyyy", vencimento);
}
