// Component settings: defaults, range checks, forwarding to the owner's facade, scrambled
// passwords, owner-only files, and every key saved and read back through the INI text, older files
// included.

#include "dfe/ZEVeDFeConfiguracoes.h"

#include "DfeTestSupport.h"
#include "dfe/ZEVeDFe.h"
#include "platform/AppPath.h"
#include "platform/Crypto.h"
#include "support/TestCertificates.h"

#include <gtest/gtest.h>

#include <filesystem>

using dfetest::Mensagem;
using platform::TMemIniFile;
namespace fs = std::filesystem;

namespace {

// A configuration with a settings section of its own, as a document family makes it.
class TConfiguracoesTeste : public TConfiguracoes {
public:
  // The section name decides what is saved: with it GravarIni also writes the settings kept under
  // [Teste], without it only those under [DFe]. The owner may be null, and then the settings stand
  // alone with no facade to forward to.
  explicit TConfiguracoesTeste(TZEVeDFe* owner = nullptr) : TConfiguracoes(owner) {
    FPSessaoIni = "Teste";
  }
};

class TZEVeDFeTeste : public TZEVeDFe {
protected:
  std::unique_ptr<TConfiguracoes> CriarConfiguracoes() override {
    return std::make_unique<TConfiguracoesTeste>(this);
  }
};

// Every persisted setting away from its default.
void Preencher(TConfiguracoes& c) {
  TGeralConf& g = c.Geral();
  // The preset goes first because choosing one can overwrite the separate library choices, as
  // libNone does with the HTTP library.
  g.SetSSLLib(TSSLLib::libCustom);
  g.SetSSLCryptLib(TSSLCryptLib::cryWinCrypt);
  // WinHttp here, together with the other two choices, would turn the preset into libWinCrypt.
  // WinINet keeps it at libCustom.
  g.SetSSLHttpLib(TSSLHttpLib::httpWinINet);
  g.SetSSLXmlSignLib(TSSLXmlSignLib::xsLibXml2);
  g.SetFormaEmissao(TpcnTipoEmissao::teSVCSP);
  g.SetSalvar(false);
  g.SetExibirErroSchema(false);
  g.SetFormatoAlerta("%TAG% - %MSG%");
  g.SetRetirarAcentos(false);
  g.SetRetirarEspacos(false);
  g.SetIdentarXML(true);
  g.SetValidarDigest(false);

  TWebServicesConf& w = c.WebServices();
  w.SetUF("MG");
  w.TimeZoneConf().SetModoDeteccao(TTimeZoneModoDeteccao::tzManual);
  w.TimeZoneConf().SetTimeZoneStr("-02:00");
  w.SetProxyHost("proxy.local");
  w.SetProxyPort("3128");
  w.SetProxyUser("usuário");
  // The ç takes more than one byte in UTF-8, so the scrambling must also bring back bytes outside
  // ASCII.
  w.SetProxyPass("s3nh@ç");
  w.SetCABundle("/etc/varnelo/icp-brasil.pem");
  w.SetAmbiente(TpcnTipoAmbiente::taProducao);
  w.SetTimeOut(15000);
  w.SetAguardarConsultaRet(5000);
  // Must be at least 1000, since the setter replaces smaller values.
  w.SetIntervaloTentativas(3000);
  w.SetTentativas(10);
  w.SetSSLType(TSSLType::LT_TLSv1_2);
  w.SetSalvar(true);
  w.SetTimeOutPorThread(true);
  w.SetVisualizar(true);
  w.SetAjustaAguardaConsultaRet(true);
  w.SetQuebradeLinha(";");

  TCertificadosConf& k = c.Certificados();
  k.SetArquivoPFX("/certs/empresa.pfx");
  k.SetNumeroSerie("01AB");
  // The length is given because the third byte is zero: a plain C string would end after two
  // bytes. The saved form has to keep all eight.
  k.SetDadosPFX(std::string("\x30\x82\x00\xff pfx", 8));
  k.SetSenha("minha senha");
  k.SetVerificarValidade(false);

  TArquivosConf& a = c.Arquivos();
  a.SetPathSalvar("/dados/docs/");
  a.SetPathSchemas("/dados/schemas/");
  a.SetIniServicos("/dados/servicos.ini");
  a.SetSalvar(false);
  a.SetAdicionarLiteral(true);
  a.SetSepararPorCNPJ(true);
  a.SetSepararPorModelo(true);
  a.SetSepararPorAno(true);
  // Also turns on the month folders, so SepararPorMes needs no line of its own here.
  a.SetSepararPorDia(true);
}

// Uses EXPECT throughout, so one run lists each setting that differs instead of stopping at the
// first. A new persisted setting needs a line both here and in Preencher, or its loss in saving or
// copying goes unnoticed.
void ConferirIguais(const TConfiguracoes& a, const TConfiguracoes& b) {
  const TGeralConf &ga = a.Geral(), &gb = b.Geral();
  EXPECT_EQ(ga.SSLLib(), gb.SSLLib());
  EXPECT_EQ(ga.SSLCryptLib(), gb.SSLCryptLib());
  EXPECT_EQ(ga.SSLHttpLib(), gb.SSLHttpLib());
  EXPECT_EQ(ga.SSLXmlSignLib(), gb.SSLXmlSignLib());
  EXPECT_EQ(ga.FormaEmissao(), gb.FormaEmissao());
  EXPECT_EQ(ga.Salvar(), gb.Salvar());
  EXPECT_EQ(ga.ExibirErroSchema(), gb.ExibirErroSchema());
  EXPECT_EQ(ga.FormatoAlerta(), gb.FormatoAlerta());
  EXPECT_EQ(ga.RetirarAcentos(), gb.RetirarAcentos());
  EXPECT_EQ(ga.RetirarEspacos(), gb.RetirarEspacos());
  EXPECT_EQ(ga.IdentarXML(), gb.IdentarXML());
  EXPECT_EQ(ga.ValidarDigest(), gb.ValidarDigest());

  const TWebServicesConf &wa = a.WebServices(), &wb = b.WebServices();
  EXPECT_EQ(wa.UF(), wb.UF());
  // Not set by Preencher: the code follows from the state, so this shows that reading or copying
  // UF updates it too.
  EXPECT_EQ(wa.UFCodigo(), wb.UFCodigo());
  EXPECT_EQ(wa.TimeZoneConf().ModoDeteccao(), wb.TimeZoneConf().ModoDeteccao());
  EXPECT_EQ(wa.TimeZoneConf().TimeZoneStr(), wb.TimeZoneConf().TimeZoneStr());
  EXPECT_EQ(wa.ProxyHost(), wb.ProxyHost());
  EXPECT_EQ(wa.ProxyPort(), wb.ProxyPort());
  EXPECT_EQ(wa.ProxyUser(), wb.ProxyUser());
  EXPECT_EQ(wa.ProxyPass(), wb.ProxyPass());
  EXPECT_EQ(wa.CABundle(), wb.CABundle());
  EXPECT_EQ(wa.Ambiente(), wb.Ambiente());
  EXPECT_EQ(wa.TimeOut(), wb.TimeOut());
  EXPECT_EQ(wa.AguardarConsultaRet(), wb.AguardarConsultaRet());
  EXPECT_EQ(wa.IntervaloTentativas(), wb.IntervaloTentativas());
  EXPECT_EQ(wa.Tentativas(), wb.Tentativas());
  EXPECT_EQ(wa.SSLType(), wb.SSLType());
  EXPECT_EQ(wa.Salvar(), wb.Salvar());
  EXPECT_EQ(wa.TimeOutPorThread(), wb.TimeOutPorThread());
  EXPECT_EQ(wa.Visualizar(), wb.Visualizar());
  EXPECT_EQ(wa.AjustaAguardaConsultaRet(), wb.AjustaAguardaConsultaRet());
  EXPECT_EQ(wa.QuebradeLinha(), wb.QuebradeLinha());

  const TCertificadosConf &ka = a.Certificados(), &kb = b.Certificados();
  EXPECT_EQ(ka.ArquivoPFX(), kb.ArquivoPFX());
  EXPECT_EQ(ka.NumeroSerie(), kb.NumeroSerie());
  EXPECT_EQ(ka.DadosPFX(), kb.DadosPFX());
  EXPECT_EQ(ka.Senha(), kb.Senha());
  EXPECT_EQ(ka.VerificarValidade(), kb.VerificarValidade());

  const TArquivosConf &aa = a.Arquivos(), &ab = b.Arquivos();
  EXPECT_EQ(aa.PathSalvar(), ab.PathSalvar());
  EXPECT_EQ(aa.PathSchemas(), ab.PathSchemas());
  EXPECT_EQ(aa.IniServicos(), ab.IniServicos());
  EXPECT_EQ(aa.Salvar(), ab.Salvar());
  EXPECT_EQ(aa.AdicionarLiteral(), ab.AdicionarLiteral());
  EXPECT_EQ(aa.SepararPorCNPJ(), ab.SepararPorCNPJ());
  EXPECT_EQ(aa.SepararPorModelo(), ab.SepararPorModelo());
  EXPECT_EQ(aa.SepararPorAno(), ab.SepararPorAno());
  EXPECT_EQ(aa.SepararPorMes(), ab.SepararPorMes());
  EXPECT_EQ(aa.SepararPorDia(), ab.SepararPorDia());
}

} // namespace

TEST(TConfiguracoes, FreshDefaults) {
  TConfiguracoes c;
  EXPECT_EQ(c.WebServices().UF(), "SP");
  // 35 is the code of SP, the state a new configuration starts with.
  EXPECT_EQ(c.WebServices().UFCodigo(), 35);
  EXPECT_EQ(c.WebServices().Ambiente(), TpcnTipoAmbiente::taHomologacao);
  EXPECT_EQ(c.WebServices().AmbienteCodigo(), 2);
  EXPECT_EQ(c.WebServices().Tentativas(), 5);
  EXPECT_EQ(c.WebServices().IntervaloTentativas(), 1000u);
  EXPECT_EQ(c.WebServices().TimeOut(), 5000);
  EXPECT_EQ(c.WebServices().QuebradeLinha(), "|");
  EXPECT_EQ(c.WebServices().ResourceName(), "ZEVeServicos");
  EXPECT_FALSE(c.WebServices().Salvar());
  EXPECT_EQ(c.Geral().FormaEmissaoCodigo(), 1);
  EXPECT_EQ(c.Geral().SSLLib(), TSSLLib::libNone);
  EXPECT_TRUE(c.Geral().Salvar());
  EXPECT_EQ(c.Geral().FormatoAlerta(), "TAG:%TAGNIVEL% ID:%ID%/%TAG%(%DESCRICAO%) - %MSG%.");
  EXPECT_TRUE(c.Certificados().VerificarValidade());
  EXPECT_TRUE(c.Arquivos().Salvar());
  // The base class names no section of its own, which limits what it saves to the common keys.
  EXPECT_EQ(c.SessaoIni(), "");
}

TEST(TConfiguracoes, StateAbbreviationMustMatchExactly) {
  // One object serves all cases, so a refused state leaves the one accepted before it. "mg" leaves
  // the initial SP, while "XX" and " RJ" leave the MG of the second case. The order of the cases
  // matters.
  TConfiguracoes c;
  struct Case {
    const char* uf;
    const char* esperado;
    int codigo;
  } cases[] = {{"mg", "SP", 35},  {"MG", "MG", 31}, {"XX", "MG", 31},
               {" RJ", "MG", 31}, {"TO", "TO", 17}, {"DF", "DF", 53}};
  for (const auto& k : cases) {
    c.WebServices().SetUF(k.uf);
    EXPECT_EQ(c.WebServices().UF(), k.esperado) << k.uf;
    EXPECT_EQ(c.WebServices().UFCodigo(), k.codigo) << k.uf;
  }
}

// An interval below 1000 becomes 1000, and a number of attempts below 1 becomes the default 5. So
// 500 is stored as 1000 and -3 as 5, while 1001 and 1 are kept as given.
TEST(TConfiguracoes, RetryValuesOutOfRangeAreReplaced) {
  TConfiguracoes c;
  struct Case {
    unsigned intervalo, intervaloGuardado;
    int tentativas, tentativasGuardadas;
  } cases[] = {{500, 1000, 0, 5}, {1000, 1000, -3, 5}, {3000, 3000, 1, 1}, {1001, 1001, 10, 10}};
  for (const auto& k : cases) {
    c.WebServices().SetIntervaloTentativas(k.intervalo);
    c.WebServices().SetTentativas(k.tentativas);
    EXPECT_EQ(c.WebServices().IntervaloTentativas(), k.intervaloGuardado);
    EXPECT_EQ(c.WebServices().Tentativas(), k.tentativasGuardadas);
  }
}

TEST(TConfiguracoes, LibraryPresetFollowsTheThreeChoices) {
  TZEVeDFe dfe;
  TGeralConf& g = dfe.Configuracoes().Geral();
  g.SetSSLLib(TSSLLib::libCustom);
  g.SetSSLHttpLib(TSSLHttpLib::httpWinHttp);
  // Only one of the three choices fits a preset so far, so the result is still libCustom.
  EXPECT_EQ(g.SSLLib(), TSSLLib::libCustom);
  g.SetSSLCryptLib(TSSLCryptLib::cryWinCrypt);
  g.SetSSLXmlSignLib(TSSLXmlSignLib::xsLibXml2);
  // With WinCrypt, WinHttp and LibXml2 all chosen, the preset is recognised without anyone setting
  // it.
  EXPECT_EQ(g.SSLLib(), TSSLLib::libWinCrypt);
  EXPECT_EQ(dfe.SSL().SSLHttpLib(), TSSLHttpLib::httpWinHttp);
  EXPECT_EQ(dfe.SSL().SSLXmlSignLib(), TSSLXmlSignLib::xsLibXml2);

  g.SetSSLLib(TSSLLib::libNone);
  // The preset works the other way too: libNone clears the separate choices, and the facade
  // follows.
  EXPECT_EQ(g.SSLHttpLib(), TSSLHttpLib::httpNone);
  EXPECT_EQ(dfe.SSL().SSLHttpLib(), TSSLHttpLib::httpNone);

  // The facade refuses Capicom; the part keeps its choice and the preset is not taken.
  EXPECT_EQ(Mensagem([&] { g.SetSSLLib(TSSLLib::libCapicom); }),
            "Suporte a libCapicom foi desativado por compilação {$DEFINE DFE_SEM_CAPICOM}");
  EXPECT_EQ(g.SSLCryptLib(), TSSLCryptLib::cryNone);
  EXPECT_EQ(g.SSLLib(), TSSLLib::libNone);
  // WinHttp without a crypt library fits no preset, so the result must change to libCustom. Had
  // the exception left the recomputing switched off, libNone would remain.
  g.SetSSLHttpLib(TSSLHttpLib::httpWinHttp);
  EXPECT_EQ(g.SSLLib(), TSSLLib::libCustom) << "recomputed again after the refusal";
}

TEST(TConfiguracoes, AlertFormatWithoutPlaceholderReadsAsDefault) {
  TConfiguracoes c;
  // The text is accepted by the setter, but with no placeholder in it the getter answers with the
  // default format. A lone %MSG% is enough to have the text used.
  c.Geral().SetFormatoAlerta("sem marcas");
  EXPECT_EQ(c.Geral().FormatoAlerta(), "TAG:%TAGNIVEL% ID:%ID%/%TAG%(%DESCRICAO%) - %MSG%.");
  c.Geral().SetFormatoAlerta("%MSG%");
  EXPECT_EQ(c.Geral().FormatoAlerta(), "%MSG%");
}

TEST(TConfiguracoes, SettingsReachTheOwnersFacade) {
  TZEVeDFe dfe;
  TConfiguracoes& c = dfe.Configuracoes();
  c.WebServices().SetProxyHost("h");
  c.WebServices().SetProxyPort("8080");
  c.WebServices().SetProxyUser("u");
  c.WebServices().SetProxyPass("p");
  c.WebServices().SetTimeOut(1234);
  c.WebServices().SetTimeOutPorThread(true);
  c.WebServices().SetSSLType(TSSLType::LT_TLSv1_2);
  c.WebServices().SetCABundle("/ca.pem");
  c.Certificados().SetArquivoPFX("/a.pfx");
  c.Certificados().SetSenha("segredo");
  // The serial number is brought to one form before it is stored: spaces go and letters become
  // capitals, so " 31 01ab " is held as "3101AB" both here and in the facade.
  c.Certificados().SetNumeroSerie(" 31 01ab ");
  const TDFeSSL& s = dfe.SSL();
  EXPECT_EQ(s.ProxyHost(), "h");
  EXPECT_EQ(s.ProxyPort(), "8080");
  EXPECT_EQ(s.ProxyUser(), "u");
  EXPECT_EQ(s.ProxyPass(), "p");
  EXPECT_EQ(s.TimeOut(), 1234);
  EXPECT_TRUE(s.TimeOutPorThread());
  EXPECT_EQ(s.SSLType(), TSSLType::LT_TLSv1_2);
  EXPECT_EQ(s.CABundle(), "/ca.pem");
  EXPECT_EQ(s.ArquivoPFX(), "/a.pfx");
  EXPECT_EQ(s.Senha(), "segredo");
  EXPECT_EQ(s.NumeroSerie(), "3101AB");
  EXPECT_EQ(c.Certificados().NumeroSerie(), "3101AB");
}

TEST(TConfiguracoes, FacadeStartsFromTheSettingsOfADescendant) {
  class TComPadroes : public TZEVeDFe {
  public:
    std::string GetNameSpaceURI() const override { return "http://exemplo/ns"; }

  protected:
    // A virtual call from the base constructor would not reach this override, so the settings have
    // to be made after construction. The facade comes later still and must copy what it finds
    // here, since a setter called now has no facade to forward to.
    std::unique_ptr<TConfiguracoes> CriarConfiguracoes() override {
      auto c = std::make_unique<TConfiguracoesTeste>(this);
      c->WebServices().SetTimeOut(777); // set before the facade exists
      return c;
    }
  } dfe;
  EXPECT_EQ(dfe.SSL().TimeOut(), 777);
  EXPECT_EQ(dfe.SSL().NameSpaceURI(), "http://exemplo/ns");
  EXPECT_EQ(dfe.Configuracoes().SessaoIni(), "Teste");
}

TEST(TConfiguracoes, PasswordIsHeldScrambledAndKeepsItsKeyWhenUnchanged) {
  TConfiguracoesTeste c;
  c.Certificados().SetSenha("abc123");
  TMemIniFile ini1, ini2;
  c.GravarIni(ini1);
  // Setting the same password again must keep its key. With a new key at each call, the saved text
  // would change although no setting did.
  c.Certificados().SetSenha("abc123");
  c.GravarIni(ini2);
  // FK holds, in Base64, the key the password is scrambled with. It has nine bytes here.
  const std::string chave = platform::Base64Decode(ini1.ReadString("DFe", "FK", ""));
  EXPECT_EQ(chave.size(), 9u);
  EXPECT_EQ(ini2.ReadString("DFe", "FK", ""), ini1.ReadString("DFe", "FK", ""));
  // Undoing the Base64 gives the scrambled bytes, not the password itself.
  EXPECT_NE(platform::Base64Decode(ini1.ReadString("DFe", "Senha", "")), "abc123");
  EXPECT_EQ(c.Certificados().Senha(), "abc123");
}

TEST(TConfiguracoes, SavedSettingsFileIsReadableByItsOwnerOnly) {
  testenv::TempDir dir;
  TConfiguracoesTeste c;
  c.Certificados().SetSenha("abc123");
  TMemIniFile ini((dir / "Varnelo.ini").string());
  c.GravarIni(ini);
  // The file on disk, whose permissions are checked next, is written at this call.
  ini.UpdateFile();
  // 0600 means read and write for the owner and nothing for group and others. The comparison is
  // exact, so one extra bit fails it.
  EXPECT_EQ(static_cast<unsigned>(std::filesystem::status(dir / "Varnelo.ini").permissions()),
            0600u);
}

TEST(TConfiguracoes, EveryKeyRoundTripsThroughTheIniText) {
  TConfiguracoesTeste origem;
  Preencher(origem);
  TMemIniFile ini;
  origem.GravarIni(ini);
  TMemIniFile relida;
  // Goes through the text instead of handing over the same object, so values must also survive
  // being written as lines and parsed again.
  relida.SetText(ini.GetText());
  TConfiguracoesTeste copia;
  copia.LerIni(relida);
  ConferirIguais(origem, copia);
  // ConferirIguais only compares the two sides with each other. These literal values also catch an
  // error that changes both in the same way.
  EXPECT_EQ(copia.WebServices().ProxyPass(), "s3nh@ç");
  EXPECT_EQ(copia.Certificados().Senha(), "minha senha");
  // The preset must still be libCustom after the separate library choices have been read back.
  EXPECT_EQ(copia.Geral().SSLLib(), TSSLLib::libCustom);
  // Secrets are not in the text as they are.
  EXPECT_EQ(ini.GetText().find("minha senha"), std::string::npos);
  // The searched text stops before the ç, so it would be found whatever encoding that letter had
  // been written in.
  EXPECT_EQ(ini.GetText().find("s3nh@"), std::string::npos);
}

TEST(TConfiguracoes, DefaultsRoundTripToo) {
  TConfiguracoesTeste origem, copia;
  // The copy starts with other values, so each default has to be written to the file and read
  // back. A key left out because it holds the default would leave the value from Preencher in
  // place.
  Preencher(copia);
  TMemIniFile ini;
  origem.GravarIni(ini);
  copia.LerIni(ini);
  // The proxy password of an empty host and an empty password survive as well.
  ConferirIguais(origem, copia);
}

TEST(TConfiguracoes, EachPartKeepsItsOwnSaveFlag) {
  struct Case {
    bool geral, webServices, arquivos;
  } cases[] = {
      {true, false, false}, {false, true, false}, {false, false, true}, {true, true, false}};
  for (const auto& k : cases) {
    TConfiguracoesTeste origem, copia;
    // The three flags are set to differing values, so a part that read another part's key would
    // show in at least one case.
    origem.Geral().SetSalvar(k.geral);
    origem.WebServices().SetSalvar(k.webServices);
    origem.Arquivos().SetSalvar(k.arquivos);
    TMemIniFile ini;
    origem.GravarIni(ini);
    copia.LerIni(ini);
    EXPECT_EQ(copia.Geral().Salvar(), k.geral);
    EXPECT_EQ(copia.WebServices().Salvar(), k.webServices);
    EXPECT_EQ(copia.Arquivos().Salvar(), k.arquivos);
    // Older readers still find the shared key, with the path part's value as before.
    EXPECT_EQ(ini.ReadBool("Teste", "Salvar", !k.arquivos), k.arquivos);
  }
}

TEST(TConfiguracoes, FileWithOnlyTheSharedSaveKeyGivesItToAllParts) {
  TMemIniFile ini;
  ini.SetText("[Teste]\r\nSalvar=1\r\n");
  TConfiguracoesTeste c;
  // These two flags start as true, so they are turned off first. Otherwise the shared key could be
  // ignored and the test would still pass. The web services flag already starts as false.
  c.Geral().SetSalvar(false);
  c.Arquivos().SetSalvar(false);
  c.LerIni(ini);
  EXPECT_TRUE(c.Geral().Salvar());
  EXPECT_TRUE(c.WebServices().Salvar());
  EXPECT_TRUE(c.Arquivos().Salvar());
}

TEST(TConfiguracoes, WithoutSettingsSectionOnlyTheCommonKeysArePersisted) {
  TConfiguracoes c;
  // Fills the settings of every part, so whatever is missing from the file is missing because
  // there is no section, not because it was unset.
  Preencher(c);
  TMemIniFile ini;
  c.GravarIni(ini);
  // The list must hold this one section, which also rules out a section with an empty name.
  EXPECT_EQ(ini.ReadSections(), std::vector<std::string>{"DFe"});
  EXPECT_TRUE(ini.ValueExists("DFe", "Proxy.Pass"));
  EXPECT_FALSE(ini.ValueExists("DFe", "Salvar"));
}

TEST(TConfiguracoes, ProxyPasswordWithoutHostIsScrambledAndReadBack) {
  TConfiguracoesTeste c, copia;
  // The host stays empty here. Scrambling and reading back have to work without it, and the
  // password may not be saved in plain form.
  c.WebServices().SetProxyPass("segredo");
  TMemIniFile ini;
  c.GravarIni(ini);
  EXPECT_NE(platform::Base64Decode(ini.ReadString("DFe", "Proxy.Pass", "")), "segredo");
  copia.LerIni(ini);
  EXPECT_EQ(copia.WebServices().ProxyPass(), "segredo");
}

TEST(TConfiguracoes, OrdinalsOutsideTheirEnumerationAreIgnored) {
  TMemIniFile ini;
  // 99 and 7 lie above their enumerations and -1 below. None may be cast to the enum type, so the
  // new object keeps the values it started with.
  ini.SetText("[DFe]\r\nSSLHttpLib=99\r\n[Teste]\r\nAmbiente=7\r\nSSLType=-1\r\n");
  TConfiguracoesTeste c;
  c.LerIni(ini);
  EXPECT_EQ(c.Geral().SSLHttpLib(), TSSLHttpLib::httpNone);
  EXPECT_EQ(c.WebServices().Ambiente(), TpcnTipoAmbiente::taHomologacao);
  EXPECT_EQ(c.WebServices().SSLType(), TSSLType::LT_all);
}

TEST(TConfiguracoes, NegativeWaitsInTheFileKeepTheCurrentValues) {
  TMemIniFile ini;
  // Both settings are held as unsigned numbers. Converted to 32 bits without a check, -5 would
  // become 4294967291, which is above the minimum of 1000 and would be accepted as a very long
  // wait.
  ini.SetText("[Teste]\r\nAguardarConsultaRet=-1\r\nIntervaloTentativas=-5\r\n");
  TConfiguracoesTeste c;
  c.WebServices().SetAguardarConsultaRet(5000);
  c.WebServices().SetIntervaloTentativas(3000);
  c.LerIni(ini);
  EXPECT_EQ(c.WebServices().AguardarConsultaRet(), 5000u);
  EXPECT_EQ(c.WebServices().IntervaloTentativas(), 3000u);
}

TEST(TConfiguracoes, AssignCopiesEveryPart) {
  TConfiguracoesTeste origem, copia;
  Preencher(origem);
  // Preencher turned this off while the copy still has the default true. As Assign leaves it out,
  // the two must be made equal before ConferirIguais compares them.
  origem.Certificados().SetVerificarValidade(true); // not part of the certificates' copy
  // ConferirIguais does not look at the folder order, so its one item is checked separately below.
  origem.Arquivos().OrdenacaoPath().Add().SetItem(TTagOrdenacaoPath::opData);
  copia.Assign(origem);
  ConferirIguais(origem, copia);
  // Stops the test when the list is empty, since the next line reads item 0.
  ASSERT_EQ(copia.Arquivos().OrdenacaoPath().Count(), 1);
  EXPECT_EQ(copia.Arquivos().OrdenacaoPath().GetItem(0).GetDisplayName(), "Data");
}

TEST(TConfiguracoes, FolderDefaultsSitBesideTheProgram) {
  TZEVeDFe dfe;
  TArquivosConf& a = dfe.Configuracoes().Arquivos();
  // ApplicationPath already ends in a slash, so the folder name is simply appended. These defaults
  // need an owner.
  EXPECT_EQ(a.PathSchemas(), platform::ApplicationPath() + "Schemas/");
  EXPECT_EQ(a.PathSalvar(), platform::ApplicationPath() + "Docs/");
  EXPECT_EQ(a.IniServicos(), platform::ApplicationPath() + "ZEVeServicos.ini");
  // The trailing space is removed and the closing slash added, so callers can append a file name
  // directly.
  a.SetPathSchemas("/x/y ");
  EXPECT_EQ(a.PathSchemas(), "/x/y/");
  // Without an owner nothing is assumed.
  TConfiguracoes solta;
  EXPECT_EQ(solta.Arquivos().PathSchemas(), "");
  EXPECT_EQ(solta.Arquivos().IniServicos(), "");
}

TEST(TConfiguracoes, DayAndMonthFoldersGoTogether) {
  TConfiguracoes c;
  TArquivosConf& a = c.Arquivos();
  // Day folders need month folders: turning the day on turns the month on, and turning the month
  // off below takes the day with it.
  a.SetSepararPorDia(true);
  EXPECT_TRUE(a.SepararPorMes());
  a.SetSepararPorMes(false);
  EXPECT_FALSE(a.SepararPorDia());
}

TEST(TConfiguracoes, GetPathBuildsTheLevelsInOrder) {
  testenv::TempDir dir;
  const platform::TDateTime data = platform::EncodeDate(2018, 3, 5);
  const std::string base = (dir / "base").string();
  struct Case {
    bool ano, mes, dia, cnpj, modelo, literal;
    const char* esperado;
  } cases[] = {
      {false, true, false, false, false, false, "/201803"},
      {true, true, false, false, false, false, "/2018/03"},
      {true, true, true, false, false, false, "/2018/03/05"},
      {true, false, false, false, false, false, "/2018"},
      {false, false, false, true, true, true, "/12345678000195/eSocial/Lit"},
  };
  for (const auto& k : cases) {
    // A new object for each case, because the order of the levels is fixed at the first GetPath
    // and would carry over to the next case.
    TConfiguracoes c;
    TArquivosConf& a = c.Arquivos();
    a.SetSepararPorAno(k.ano);
    a.SetSepararPorMes(k.mes);
    // Set after the month, since the day switch can change the month's. With the calls swapped, a
    // case asking for days without months would end up with neither.
    a.SetSepararPorDia(k.dia);
    a.SetSepararPorCNPJ(k.cnpj);
    a.SetSepararPorModelo(k.modelo);
    a.SetAdicionarLiteral(k.literal);
    // The punctuation is taken out of the number for the folder name: 12.345.678/0001-95 gives
    // 12345678000195. For the date, the month alone gives 201803, but below a year folder only 03.
    const std::string p = a.GetPath(base, "Lit", "12.345.678/0001-95", data, "eSocial");
    EXPECT_EQ(p, base + k.esperado);
    // GetPath also creates the folders, so the returned path can be written to at once.
    EXPECT_TRUE(fs::is_directory(p)) << p;
  }
}

TEST(TConfiguracoes, GetPathKeepsTheOrderMadeOnFirstUse) {
  testenv::TempDir dir;
  TConfiguracoes c;
  TArquivosConf& a = c.Arquivos();
  a.SetSepararPorAno(true);
  const platform::TDateTime data = platform::EncodeDate(2018, 3, 5);
  EXPECT_EQ(a.GetPath(dir.path().string(), "", "", data), (dir / "2018").string());
  // Comes too late: the first call has already fixed the levels to the year alone, so the number
  // given below adds no folder. Switches must be set before the first GetPath.
  a.SetSepararPorCNPJ(true);
  EXPECT_EQ(a.GetPath(dir.path().string(), "", "12345678000195", data), (dir / "2018").string());
}

TEST(TConfiguracoes, GetPathDoesNotRepeatTheLiteral) {
  testenv::TempDir dir;
  TConfiguracoes c;
  c.Arquivos().SetAdicionarLiteral(true);
  const std::string base = (dir / "eSocial").string();
  // The base already ends in the literal, so it comes back unchanged, and so does the form with a
  // closing slash, which is neither removed nor doubled.
  EXPECT_EQ(c.Arquivos().GetPath(base, "eSocial"), base);
  EXPECT_EQ(c.Arquivos().GetPath(base + "/", "eSocial"), base + "/");
}

TEST(TConfiguracoes, ReadsTheAddressListFromAFile) {
  testenv::TempDir dir;
  TConfiguracoes c;
  EXPECT_EQ(Mensagem([&] { c.LerParams((dir / "falta.ini").string()); }),
            "Arquivo de Parâmetro não encontrado: " + (dir / "falta.ini").string());
  // Mixes both kinds of line end and leaves the last line without one. Each line must come out
  // clean, the blank one included, with section headers kept as plain text.
  testenv::writeFile(dir / "s.ini", "[A]\r\nS=https://x\r\n\r\n[B]\nT=y");
  c.LerParams((dir / "s.ini").string());
  EXPECT_EQ(c.WebServices().Params(),
            (std::vector<std::string>{"[A]", "S=https://x", "", "[B]", "T=y"}));
}

TEST(TConfiguracoes, GetPathTakesTheCnpjOfTheCertificateWhenNoneIsGiven) {
  const auto& certs = testenv::TestCertificates::Shared();
  testenv::TempDir dir;
  TZEVeDFe dfe;
  TConfiguracoes& c = dfe.Configuracoes();
  // The facade needs a crypt library before it can open the certificate, and a new configuration
  // has none chosen.
  c.Geral().SetSSLCryptLib(TSSLCryptLib::cryWinCrypt);
  c.Certificados().SetArquivoPFX(certs.companyPfx.string());
  c.Certificados().SetSenha(certs.password);
  c.Arquivos().SetSepararPorCNPJ(true);
  // No number is passed, so it is taken from the certificate loaded through the owner's facade.
  // File and password must therefore be set before this call.
  EXPECT_EQ(c.Arquivos().GetPath(dir.path().string(), ""),
            (dir / testenv::TestCertificates::kCompanyCnpj).string());
}
