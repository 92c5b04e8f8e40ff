// The company settings file with its passwords in the desktop's store or scrambled, the
// component's set-up from it, and the certificate page's choices.

#include "app/data/uConfiguracaoEmpresa.h"

#include "app/data/eSelecionaCertificado.h"

#include "app/common/eFuncoeseSocial.h"
#include "app/data/uExportaWeb.h"
#include "esocial/transmission/ZEVeeSocial.h"
#include "platform/CodePage.h"
#include "platform/DateTime.h"
#include "platform/FormatSettings.h"
#include "platform/IniFile.h"
#include "support/TestCertificates.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <map>
#include <optional>

namespace {

using testenv::TempDir;

// Checks the saved file in three ways: as raw bytes, key by key through TMemIniFile, and through
// Carrega. A mistake made alike in Salva and Carrega would cancel out in a plain round trip, and
// only the first two checks would show it.
TEST(ConfiguracaoEmpresa, WritesEveryKeyInCp1252OwnerOnlyAndReadsItBack) {
  TempDir dir;
  const std::string ini = (dir / "Varnelo.ini").string();
  // The mixed case is deliberate: the sections must come out as FIRMA12, and the load further down
  // passes the whole path in capitals.
  const std::string empresa = "/srv/cordalis/Firma12";

  TConfiguracaoEmpresa c;
  c.DiretorioCertificado = "/home/depto/certificação/empresa.pfx";
  c.Senha = "Senha123";
  c.NoSerie = "";
  c.UF = "SP";
  c.IdTransmissor = "11222333000181";
  c.VersaoWebService = 1;
  c.SSLType = 5;
  c.Salva(ini, empresa);

  struct stat st {};
  ASSERT_EQ(stat(ini.c_str(), &st), 0);
  // The mask drops the file type bits that st_mode also carries. What is left must be exactly read
  // and write for the owner, with no bit for group or others.
  EXPECT_EQ(st.st_mode & 0777, 0600);

  const std::string bytes = testenv::readFile(ini);
  // In cp1252 ç and ã take one byte each, E7 and E3, while in UTF-8 they take two, so this search
  // fails if the text is written unconverted. The o after \xE3 ends the escape because it is not a
  // hex digit.
  EXPECT_NE(bytes.find("certifica\xE7\xE3o"), std::string::npos) << "cp1252 on disk";
  EXPECT_EQ(bytes.find("Senha123"), std::string::npos) << "password scrambled";

  // Key by key, as another reader of the file sees them.
  const platform::TMemIniFile lido(ini);
  const std::string cert = "CERTIFICADO_/SRV/CORDALIS/FIRMA12";
  const std::string dados = "DADOS_/SRV/CORDALIS/FIRMA12";
  // The list is compared whole, so the order counts, and a third section written by Salva would
  // fail here.
  EXPECT_EQ(lido.ReadSections(), (std::vector<std::string>{cert, dados}));
  EXPECT_EQ(lido.ReadString(cert, "DIRETORIO", "?"), c.DiretorioCertificado);
  EXPECT_EQ(lido.ReadString(cert, "SENHA", "?"), cripto_e("Senha123"));
  // ReadString gives UTF-8, where a scrambled character may take several bytes, so the length is
  // measured after going back to cp1252. Eight characters in must give eight bytes out.
  EXPECT_EQ(platform::Utf8ToCp1252(lido.ReadString(cert, "SENHA", "?")).size(), 8u);
  // The default "?" tells an empty key from a missing one: NOSERIE must be written even when there
  // is no serial number.
  EXPECT_EQ(lido.ReadString(cert, "NOSERIE", "?"), "");
  EXPECT_EQ(lido.ReadString(dados, "UF", "?"), "SP");
  EXPECT_EQ(lido.ReadString(dados, "IDTRANSMISSOR", "?"), "11222333000181");
  EXPECT_EQ(lido.ReadString(dados, "VERSAO_WEBSERVICE", "?"), "1");
  EXPECT_EQ(lido.ReadString(dados, "SSLTYPE", "?"), "5");

  // The folder's case on disk does not matter for the sections.
  const TConfiguracaoEmpresa r = TConfiguracaoEmpresa::Carrega(ini, "/SRV/CORDALIS/FIRMA12");
  EXPECT_EQ(r.DiretorioCertificado, c.DiretorioCertificado);
  EXPECT_EQ(r.Senha, "Senha123");
  EXPECT_EQ(r.NoSerie, "");
  EXPECT_EQ(r.UF, "SP");
  EXPECT_EQ(r.IdTransmissor, c.IdTransmissor);
  EXPECT_EQ(r.VersaoWebService, 1);
  EXPECT_EQ(r.SSLType, 5);
}

// The third save names the first company in lower case and must land in its existing section:
// FIRMA1 goes from RJ to ES, while FIRMA2, saved in between, keeps PR.
TEST(ConfiguracaoEmpresa, AnotherCompanysSectionsAreKept) {
  TempDir dir;
  const std::string ini = (dir / "Varnelo.ini").string();
  TConfiguracaoEmpresa a;
  a.UF = "RJ";
  a.Salva(ini, "/c/FIRMA1");
  TConfiguracaoEmpresa b;
  b.UF = "PR";
  b.Salva(ini, "/c/FIRMA2");
  a.UF = "ES";
  a.Salva(ini, "/c/firma1");
  EXPECT_EQ(TConfiguracaoEmpresa::Carrega(ini, "/c/FIRMA1").UF, "ES");
  EXPECT_EQ(TConfiguracaoEmpresa::Carrega(ini, "/c/FIRMA2").UF, "PR");
}

TEST(ConfiguracaoEmpresa, PasswordsWithAccentsComeBackOrAreRefusedWhole) {
  TempDir dir;
  // Every save in this test goes to the same file and company, so each password replaces the one
  // before. The checks after the loop rely on the last of the list being the one on file; a new
  // case belongs before it.
  const std::string ini = (dir / "Varnelo.ini").string();
  // "0" scrambles to 0x81, a byte cp1252 leaves undefined.
  for (std::string senha : {"ação€ÿ 1", "~}|{zyx", "çãõáéíóú", "0rdem"}) {
    TConfiguracaoEmpresa c;
    c.Senha = senha;
    c.Salva(ini, "/e/FIRMA3");
    EXPECT_EQ(TConfiguracaoEmpresa::Carrega(ini, "/e/FIRMA3").Senha, senha);
  }
  EXPECT_NE(testenv::readFile(ini).find("SENHA=\x81"), std::string::npos);
  // "¼" scrambles to a carriage return, which the file cannot hold, and "Ł" has no cp1252 code:
  // refused, the file keeps the last password.
  TConfiguracaoEmpresa c;
  c.Senha = "¼abc";
  // The throw alone is not enough: the load at the end shows that neither refused save touched the
  // password already on file.
  EXPECT_THROW(c.Salva(ini, "/e/FIRMA3"), std::runtime_error);
  c.Senha = "senhaŁ"; // outside cp1252
  EXPECT_THROW(c.Salva(ini, "/e/FIRMA3"), std::runtime_error);
  EXPECT_EQ(TConfiguracaoEmpresa::Carrega(ini, "/e/FIRMA3").Senha, "0rdem");
}

// One row of the reading test: the raw text of the two keys and the list items expected from them.
// A nullptr leaves the key out, while "" writes the key with nothing after the equals sign.
struct CasoLeitura {
  const char* versao; // nullptr: key absent
  const char* ssl;
  int versaoItem;
  int sslItem;
};

// A secret store in memory that keeps what it is given, or refuses it as a session without a
// store does.
class CofreTeste : public platform::CofreSegredos {
public:
  explicit CofreTeste(bool aceita) : aceita_(aceita) {}
  // An unknown key gives nullopt and not an empty string, so a caller can tell a password that was
  // never kept from one kept empty.
  std::optional<std::string> Le(const std::string& chave) override {
    const auto i = Guardados.find(chave);
    return i == Guardados.end() ? std::nullopt : std::optional<std::string>(i->second);
  }
  // The result tells the caller whether the secret was kept, and on false the map stays as it was.
  // The second argument plays no part here, so it has no name.
  bool Grava(const std::string& chave, const std::string&, const std::string& segredo) override {
    if (aceita_)
      Guardados[chave] = segredo;
    return aceita_;
  }
  void Apaga(const std::string& chave) override { Guardados.erase(chave); }
  // Public so that a test can compare the whole content, keys included.
  std::map<std::string, std::string> Guardados;

private:
  bool aceita_;
};

// The certificate's and the web database's passwords go to the desktop's store when it keeps
// them, and only then leave the file; without a store the file keeps them scrambled.
TEST(ConfiguracaoEmpresa, PasswordsGoToTheDesktopStoreWhenItKeepsThemElseToTheFile) {
  TempDir dir;
  const std::string ini = (dir / "Varnelo.ini").string();
  const std::string empresa = "/srv/cordalis/FIRMA1";
  const std::string cert = "CERTIFICADO_/SRV/CORDALIS/FIRMA1";
  TConfiguracaoEmpresa c;
  c.Senha = "Senha123";
  TConfiguracaoWeb web;
  web.Host = "web.exemplo.com.br";
  web.Senha = "Web-456";

  CofreTeste cofre(true);
  c.Salva(ini, empresa, cofre);
  web.Salva(ini, cofre);
  // The keys are the names of the file's sections, so each company has an entry of its own for its
  // certificate password. Comparing the whole map also shows that nothing else was stored.
  EXPECT_EQ(cofre.Guardados,
            (std::map<std::string, std::string>{{cert, "Senha123"}, {"BANCO_WEB", "Web-456"}}));
  const std::string bytes = testenv::readFile(ini);
  for (const std::string& s :
       {std::string("Senha123"), cripto_e("Senha123"), std::string("Web-456"), cripto_e("Web-456")})
    EXPECT_EQ(bytes.find(s), std::string::npos) << s;
  EXPECT_EQ(TConfiguracaoEmpresa::Carrega(ini, empresa, cofre).Senha, "Senha123");
  EXPECT_EQ(TConfiguracaoWeb::Carrega(ini, cofre).Senha, "Web-456");
  // Another session, without the store: no password, rather than a wrong one.
  CofreTeste semCofre(false);
  EXPECT_EQ(TConfiguracaoEmpresa::Carrega(ini, empresa, semCofre).Senha, "");

  // A store that refuses: the file keeps it scrambled, and says nothing of the store.
  c.Salva(ini, empresa, semCofre);
  // Getting the default back means the key is absent, although the earlier save through the
  // accepting store went to this same file.
  EXPECT_EQ(platform::TMemIniFile(ini).ReadString(cert, "SENHA_COFRE", "?"), "?");
  EXPECT_EQ(TConfiguracaoEmpresa::Carrega(ini, empresa, semCofre).Senha, "Senha123");

  // The session's own store without a session bus (CI, a terminal): the file, silently.
  const char* barramento = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  // The text is copied before unsetenv, which may invalidate what getenv returned. After that the
  // pointer is only tested for null, to know whether there is anything to restore.
  const std::string antes = barramento ? barramento : "";
  unsetenv("DBUS_SESSION_BUS_ADDRESS");
  c.Senha = "Outra-789";
  c.Salva(ini, empresa);
  EXPECT_EQ(platform::TMemIniFile(ini).ReadString(cert, "SENHA", "?"), cripto_e("Outra-789"));
  EXPECT_EQ(TConfiguracaoEmpresa::Carrega(ini, empresa).Senha, "Outra-789");
  if (barramento)
    setenv("DBUS_SESSION_BUS_ADDRESS", antes.c_str(), 1);
}

TEST(ConfiguracaoEmpresa, ReadsDefaultsAndListItems) {
  // An absent, empty or non-numeric SSLTYPE gives item 0, but a number off the list gives -1, no
  // item: " 6 " is read as 6 and "7" as -1. For VERSAO_WEBSERVICE only "1" gives item 1 here;
  // "01", "2" and "x" fall to 0.
  const CasoLeitura casos[] = {
      {nullptr, nullptr, 0, 0}, {"1", "3", 1, 3},   {"2", "", 0, 0},   {"0", "  ", 0, 0},
      {"01", "abc", 0, 0},      {"1", "-1", 1, -1}, {"1", "7", 1, -1}, {"x", " 6 ", 0, 6},
  };
  for (const auto& c : casos) {
    TempDir dir;
    const std::string ini = (dir / "Varnelo.ini").string();
    // The header is in capitals, as Salva writes it, while the load below passes the folder in
    // lower case. UF and the password are never written, so each row also checks their defaults.
    std::string texto = "[DADOS_/X/FIRMA9]\r\n";
    if (c.versao)
      texto += std::string("VERSAO_WEBSERVICE=") + c.versao + "\r\n";
    if (c.ssl)
      texto += std::string("SSLTYPE=") + c.ssl + "\r\n";
    testenv::writeFile(ini, texto);
    const TConfiguracaoEmpresa r = TConfiguracaoEmpresa::Carrega(ini, "/x/firma9");
    EXPECT_EQ(r.VersaoWebService, c.versaoItem) << (c.versao ? c.versao : "(none)");
    EXPECT_EQ(r.SSLType, c.sslItem) << (c.ssl ? c.ssl : "(none)");
    EXPECT_EQ(r.UF, "MG");
    EXPECT_EQ(r.Senha, "");
  }
}

// --- component set-up

struct CasoComponente {
  const char* nome;
  const char* esocial;
  int atalho;
  int versao;
  int ssl;
  bool pfx; // else a store certificate
  TpcnTipoAmbiente ambiente;
  // Follows from versao: item 1 gives 02_04_02 and item 0 gives 02_04_01.
  TVersaoeSocial versaoDF;
  TSSLType sslType;
};

// GoogleTest calls this to show the parameter in its output; without it the struct would appear as
// a dump of its bytes.
void PrintTo(const CasoComponente& c, std::ostream* os) {
  *os << c.nome;
}

// Production needs a capital "P" or shortcut 81, which wins even over "H"; an empty or lower-case
// value gives the test environment. For TLS, item 0 gives LT_all, 3 gives LT_TLSv1 and 5 gives
// LT_TLSv1_2.
const CasoComponente kComponente[] = {
    {"ProducaoPfx", "P", 0, 1, 5, true, TpcnTipoAmbiente::taProducao, TVersaoeSocial::ve02_04_02,
     TSSLType::LT_TLSv1_2},
    {"HomologacaoStore", "H", 0, 0, 0, false, TpcnTipoAmbiente::taHomologacao,
     TVersaoeSocial::ve02_04_01, TSSLType::LT_all},
    {"VazioEhHomologacao", "", 0, 1, 3, true, TpcnTipoAmbiente::taHomologacao,
     TVersaoeSocial::ve02_04_02, TSSLType::LT_TLSv1},
    {"MinusculoEhHomologacao", "p", 0, 0, 5, true, TpcnTipoAmbiente::taHomologacao,
     TVersaoeSocial::ve02_04_01, TSSLType::LT_TLSv1_2},
    {"Atalho81ForcaProducao", "H", 81, 0, 5, false, TpcnTipoAmbiente::taProducao,
     TVersaoeSocial::ve02_04_01, TSSLType::LT_TLSv1_2},
    // No TLS item chosen: the component keeps its choice.
    {"SemItemSSLMantem", "P", 0, 0, -1, true, TpcnTipoAmbiente::taProducao,
     TVersaoeSocial::ve02_04_01, TSSLType::LT_TLSv1_1},
};

class ConfiguraComponente : public testing::TestWithParam<CasoComponente> {};

TEST_P(ConfiguraComponente, WritesTheConfigurationFieldByField) {
  const CasoComponente& c = GetParam();
  const auto& certs = testenv::Certs();
  TempDir dir;

  const auto loja = testenv::MakeCertificateStore(dir.path());
  TZEVeeSocial comp;
  comp.SSL().SetStoreName(loja.string() + "/");
  // No row that chooses a TLS item expects this value, so finding it after the set-up proves that
  // item -1 left the component's setting alone.
  comp.Configuracoes().WebServices().SetSSLType(TSSLType::LT_TLSv1_1);

  TConfiguracaoEmpresa conf;
  conf.VersaoWebService = c.versao;
  conf.SSLType = c.ssl;
  conf.UF = "SP";
  // Set in the PFX rows too, so that those rows have both sources and show which one is used.
  conf.NoSerie = certs.companySerial;
  if (c.pfx) {
    conf.DiretorioCertificado = certs.companyPfx.string();
    conf.Senha = certs.password;
  }
  TDadosEmpresa empresa{"/srv/cordalis/Firma7", "/opt/varnelo", c.esocial, c.atalho,
                        "11222333000181"};

  const TResultadoConfiguracao r = ConfiguraZEVeeSocial(comp, conf, empresa, platform::Now());

  // A reference into the component, not a copy, so the last check of this test sees what the
  // second set-up call changed.
  const TConfiguracoeseSocial& k = comp.Configuracoes();
  EXPECT_EQ(k.WebServices().Ambiente(), c.ambiente);
  EXPECT_EQ(k.Geral().VersaoDF(), c.versaoDF);
  EXPECT_EQ(k.WebServices().SSLType(), c.sslType);
  // The TLS type is held both in the settings and in the SSL object, and the two must agree after
  // the set-up.
  EXPECT_EQ(comp.SSL().SSLType(), c.sslType);
  if (c.pfx) {
    EXPECT_EQ(k.Certificados().ArquivoPFX(), certs.companyPfx.string());
    EXPECT_EQ(k.Certificados().Senha(), certs.password);
    EXPECT_EQ(k.Certificados().NumeroSerie(), "") << "the PFX path wins";
  } else {
    EXPECT_EQ(k.Certificados().ArquivoPFX(), "");
    EXPECT_EQ(k.Certificados().Senha(), "");
    EXPECT_EQ(k.Certificados().NumeroSerie(), certs.companySerial);
  }
  EXPECT_EQ(comp.SSL().CertCNPJ(), "11222333000181") << "the named certificate loads";
  EXPECT_EQ(r.AvisoValidade, "");
  EXPECT_EQ(r.IdTransmissor, "11222333000181");

  EXPECT_EQ(k.Arquivos().PathSchemas(), "/opt/varnelo/Schemas/");
  EXPECT_EQ(r.LabelSchemas, "Schemas na pasta:/opt/varnelo/Schemas/");
  EXPECT_EQ(k.Arquivos().PathSalvar(), "/srv/cordalis/Firma7/DocseSocial/");
  EXPECT_TRUE(k.Arquivos().Salvar());
  EXPECT_FALSE(k.Arquivos().SepararPorCNPJ());
  EXPECT_TRUE(k.Geral().Salvar());
  EXPECT_EQ(k.Geral().FormaEmissao(), TpcnTipoEmissao::teNormal);
  EXPECT_FALSE(k.WebServices().Salvar());
  EXPECT_EQ(k.WebServices().UF(), "SP");
  EXPECT_TRUE(k.Certificados().VerificarValidade());
  EXPECT_EQ(k.WebServices().AguardarConsultaRet(), 5000u);
  EXPECT_EQ(k.WebServices().IntervaloTentativas(), 3000u);
  EXPECT_EQ(k.WebServices().Tentativas(), 10);
  EXPECT_TRUE(k.WebServices().AjustaAguardaConsultaRet());
  EXPECT_EQ(k.Geral().SSLHttpLib(), TSSLHttpLib::httpWinHttp);
  EXPECT_EQ(k.Geral().SSLCryptLib(), TSSLCryptLib::cryWinCrypt);
  EXPECT_EQ(k.Geral().SSLXmlSignLib(), TSSLXmlSignLib::xsLibXml2);
  EXPECT_EQ(k.Geral().IdEmpregador(), "11222333000181");
  EXPECT_EQ(k.Geral().IdTransmissor(), "11222333000181") << "the employer when none is set";

  // The batch's transmitter is the one the company page names.
  conf.IdTransmissor = "99888777000100";
  EXPECT_EQ(ConfiguraZEVeeSocial(comp, conf, empresa, platform::Now()).IdTransmissor,
            "99888777000100");
  EXPECT_EQ(k.Geral().IdTransmissor(), "99888777000100");
}

// The row's name becomes part of the test's name, so it must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Casos, ConfiguraComponente, testing::ValuesIn(kComponente),
                         [](const auto& info) { return std::string(info.param.nome); });

TEST(ConfiguraComponente, WarnsOfAnExpiredCertificateAndFailsOnAWrongPassword) {
  const auto& certs = testenv::Certs();
  TZEVeeSocial comp;
  TConfiguracaoEmpresa conf;
  conf.DiretorioCertificado = certs.companyPfx.string();
  conf.Senha = certs.password;
  TDadosEmpresa empresa{"/e/FIRMA1", "/opt/varnelo", "P", 0, "11222333000181"};

  // A TDateTime counts days, so this is 100 years of 365.25 days. The date is an argument of the
  // set-up, which lets a valid certificate be seen as expired; that gives a warning in the result,
  // not an exception.
  const platform::TDateTime daquiACemAnos = platform::Now() + 36525;
  const TResultadoConfiguracao r = ConfiguraZEVeeSocial(comp, conf, empresa, daquiACemAnos);
  EXPECT_EQ(r.AvisoValidade, "Validade do Certificado Vencida em:\r" +
                                 platform::FormatDateTime("dd/mm/yyyy", comp.SSL().CertDataVenc()));

  // A new component, so that the certificate already loaded with the right password cannot hide
  // the failure.
  TZEVeeSocial outro;
  conf.Senha = certs.wrongPassword;
  EXPECT_ANY_THROW(ConfiguraZEVeeSocial(outro, conf, empresa, platform::Now()));
}

class Certificados : public testing::Test {
protected:
  const testenv::TestCertificates& certs = testenv::Certs();
  TempDir dir;
  TZEVeeSocial comp;
  TConfiguracaoEmpresa conf;
  TDadosEmpresa empresa{"/srv/cordalis/Firma7", "/opt/varnelo", "P", 0, "11222333000181"};

  void SetUp() override {
    comp.SSL().SetStoreName(testenv::MakeCertificateStore(dir.path()).string() + "/");
  }
};

TEST_F(Certificados, PickerListsStoreCertificatesWithACnpjAndOkTakesTheRow) {
  // The PFX is chosen first so that the next checks mean something: opening the picker must leave
  // the component with neither a file nor a serial number.
  conf.DiretorioCertificado = certs.companyPfx.string();
  conf.Senha = certs.password;
  const auto linhas = AbreSeletorCertificados(comp, conf, empresa, platform::Now());
  EXPECT_EQ(comp.Configuracoes().Certificados().ArquivoPFX(), "");
  EXPECT_EQ(comp.Configuracoes().Certificados().NumeroSerie(), "");

  ASSERT_EQ(linhas.size(), 2u);
  EXPECT_EQ(linhas[0].NumeroSerie, certs.companySerial);
  EXPECT_EQ(linhas[0].CNPJ, "11222333000181");
  EXPECT_EQ(linhas[0].RazaoSocial, "EMPRESA TESTE");
  EXPECT_EQ(linhas[0].Validade.size(), 10u);
  EXPECT_EQ(linhas[0].Validade[2], '/');
  EXPECT_EQ(linhas[1].CNPJ, "99888777000100");

  // The second row is taken because its CNPJ differs from the employer's, so the transmitter below
  // can only have come from the chosen certificate. The PFX path has to be cleared as well, since
  // ConfiguraZEVeeSocial prefers it to a serial number.
  EscolheCertificadoStore(comp, conf, linhas[1].NumeroSerie);
  EXPECT_EQ(conf.NoSerie, linhas[1].NumeroSerie);
  EXPECT_EQ(conf.DiretorioCertificado, "");
  EXPECT_EQ(conf.IdTransmissor, "99888777000100");
  EXPECT_EQ(comp.Configuracoes().Certificados().NumeroSerie(), linhas[1].NumeroSerie);
}

TEST_F(Certificados, DataTextOfAPfxAndOfAStoreCertificate) {
  conf.DiretorioCertificado = certs.companyPfx.string();
  conf.Senha = certs.password;
  const std::string texto = DadosCertificado(comp, conf, empresa, platform::Now());
  // Read after DadosCertificado, which loads the certificate whose expiry date is asked for here.
  const std::string validade = platform::FormatDateTime("dd/mm/yyyy", comp.SSL().CertDataVenc());
  EXPECT_TRUE(texto.starts_with("Validade:" + validade +
                                "\r\rCNPJ:11222333000181\r\r\nRazão Social: EMPRESA TESTE"
                                "\r\r\nCertSubjectName:"))
      << texto;
  EXPECT_NE(texto.find("\r\n\r\nCertIssuerName:"), std::string::npos);
  EXPECT_NE(texto.find("\r\n\r\nCertificadora: "), std::string::npos);
  EXPECT_EQ(conf.IdTransmissor, "11222333000181");

  TZEVeeSocial outro;
  outro.SSL().SetStoreName(comp.SSL().StoreName());
  TConfiguracaoEmpresa loja;
  loja.NoSerie = certs.companySerial;
  // The serial number is that of the company certificate also held in the PFX, so both routes must
  // show the same expiry date.
  EXPECT_TRUE(DadosCertificadoStore(outro, loja).starts_with("Validade:" + validade));
  EXPECT_EQ(loja.IdTransmissor, "11222333000181");
  EXPECT_EQ(outro.Configuracoes().Geral().SSLLib(), TSSLLib::libWinCrypt);
}

TEST_F(Certificados, PfxDialogAndSave) {
  EXPECT_EQ(PastaInicialArquivoPFX(conf, "/opt/varnelo"), "/opt/varnelo");
  conf.NoSerie = certs.companySerial;
  // The reverse of choosing from the store: taking a file clears the serial number, so the
  // settings name one source at a time. The dialog's next start folder then follows the chosen
  // file instead of the program's folder.
  EscolheArquivoPFX(conf, certs.companyPfx.string());
  EXPECT_EQ(conf.NoSerie, "");
  EXPECT_EQ(PastaInicialArquivoPFX(conf, "/opt/varnelo"), certs.companyPfx.parent_path().string());

  conf.Senha = certs.password;
  const std::string ini = (dir / "Varnelo.ini").string();
  // One call does two things, checked in turn below: it writes the settings file and sets up the
  // component from the same settings.
  const TResultadoConfiguracao r = SalvaConfiguracao(comp, conf, ini, empresa, platform::Now());
  EXPECT_EQ(r.AvisoValidade, "");
  EXPECT_EQ(TConfiguracaoEmpresa::Carrega(ini, empresa.DiretorioEmpresa).DiretorioCertificado,
            certs.companyPfx.string());
  EXPECT_EQ(comp.Configuracoes().Certificados().ArquivoPFX(), certs.companyPfx.string());
}

// Indice 0 is production and 1 is the test environment. Shortcut 81 gives production even with an
// empty setting, while another shortcut, such as 11, leaves "H" as it is.
TEST(BuscaAmbiente, ProductionOnlyForPOrShortcut81) {
  EXPECT_EQ(BuscaAmbiente("P", 0).Indice, 0);
  EXPECT_EQ(BuscaAmbiente("P", 0).Texto, "Ambiente Produção/Real");
  EXPECT_EQ(BuscaAmbiente("", 81).Indice, 0);
  EXPECT_EQ(BuscaAmbiente("", 0).Indice, 1);
  EXPECT_EQ(BuscaAmbiente("H", 11).Texto, "Ambiente de Testes/Homologação");
}

} // namespace
