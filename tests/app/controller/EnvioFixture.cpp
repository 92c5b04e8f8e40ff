// Sets up the send fixture: the demo company, its settings pointed at the local test service,
// the controller opened on it, and the exchange filed for each test.
#include "app/controller/EnvioFixture.h"

#include "DemoCompany.h"
#include "app/data/uDMeSocial.h"
#include "platform/CdxTableIndex.h"
#include "platform/DbfTable.h"
#include "support/ConfiguracaoTeste.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

// The steps build on each other: the tables are written and adjusted on disk, the controller is
// made and connected to them, the window is filled from them, and the component is then configured
// with values read back from the window.
EnvioFixture::EnvioFixture(bool todaADemo) {
  firma1 = demo::WriteDemoCompany(raiz.path().string());
  {
    // The inner block lets go of the table before the later steps open the company's files.
    auto hist = platform::DbfTable::Open(firma1 + "/ES_HIST");
    dynamic_cast<platform::CdxTableIndex&>(*hist->indexMaintainer()).index().rebuild();
  }
  // Unless the whole demo is asked for, only the first two rows of each table keep their CDES_REG.
  // With five rows, those at indexes 2, 3 and 4 get 999; a table of two rows or fewer is left
  // alone.
  for (const char* arquivo : {"/ES_1005", "/ES_1020"}) {
    if (todaADemo)
      break;
    auto t = platform::DbfTable::Open(firma1 + arquivo);
    std::vector<platform::DbfRecord> linhas = t->ReadAll();
    for (std::size_t i = 2; i < linhas.size(); ++i) {
      linhas[i].Set("CDES_REG", platform::DbfValue::Integer(999));
      t->Update(linhas[i]);
    }
  }
  for (TLinhaEvento l : TabelaEventos())
    tabela.push_back(l);

  // The settings and XML files live under dados, apart from the company's tables under raiz.
  TPastas pastas{dados.path().string() + "/", testenv::schemasDir(),
                 dados.path().string() + "/Varnelo.ini", dados.path().string()};
  c = std::make_unique<TControladorTeste>(porta, relogio, pastas);
  c->Despachante.Tabela(tabela);
  c->sXmlEnvio = dados.path().string() + "/xmlcons.xml";
  c->sXmlRetorno = dados.path().string() + "/xmlret.xml";

  // The company, as opening it fills the window.
  c->mDiretorio_Empresa = firma1;
  c->DM.Conecta(firma1, TDMeSocial::DiretorioFIRMA0(firma1));
  // An ASSERT macro returns from the function, which a constructor does not allow, so a failure
  // here is recorded and set-up goes on.
  EXPECT_TRUE(c->DM.AbreTabelas());
  c->PreencheAbaEmpresa();
  // Read only after PreencheAbaEmpresa has filled the field; the same value then serves as the
  // employer and transmitter id.
  const std::string cgc = c->Tela().edt_IDEMPREGADO.Text;
  c->Tela().edt_EMPRESA_CLASSTRIB.Text = "99";
  c->Tela().edt_EMPRESA_NATJURIDICA.Text = "2062";
  c->Tela().edt_INI_VALIDAD_TABELAS.Text = "2018-01";
  c->Tela().edt_MES_FOLHA.Text = "2018-07";
  // The month is held both in the window and in the data module, and the two must be changed
  // together.
  c->DM.sPerApur = "2018-07";
  c->Tela().Configuracao.DiretorioCertificado = certs.companyPfx.string();
  c->Tela().Configuracao.Senha = certs.password;
  c->Tela().Configuracao.IdTransmissor = cgc;
  c->Contexto.TpAmb = TpTpAmb::taProducaoRestrita;
  // Must be set before the component's paths below, which copy it, and before Pasta or
  // GuardaTrocas use it.
  c->mPathSalvarArquivos = PathSalvarArquivos(firma1);

  // The component, as the set-up configures it, pointed at the test service.
  TConfiguracoeseSocial& conf = c->ZEVeeSocial1.Configuracoes();
  conf.Geral().SetSSLCryptLib(TSSLCryptLib::cryWinCrypt);
  conf.Geral().SetSSLLib(TSSLLib::libWinCrypt);
  conf.Geral().SetSSLXmlSignLib(TSSLXmlSignLib::xsLibXml2);
  conf.Geral().SetVersaoDF(TVersaoeSocial::ve02_04_02);
  conf.Geral().SetTipoEmpregador(TEmpregador::tePessoaJuridica);
  conf.Geral().SetIdEmpregador(cgc);
  conf.Geral().SetIdTransmissor(cgc);
  conf.Geral().SetSalvar(true);
  conf.Certificados().SetArquivoPFX(certs.companyPfx.string());
  conf.Certificados().SetSenha(certs.password);
  conf.Arquivos().SetPathSchemas(testenv::schemasDir());
  conf.Arquivos().SetPathSalvar(c->mPathSalvarArquivos);
  conf.Arquivos().SetPatheSocial(c->mPathSalvarArquivos);
  conf.Arquivos().SetSepararPorCNPJ(true);
  conf.Arquivos().SetSalvar(true);
  conf.Arquivos().SetIniServicos(servico.ArquivoServicos().string());
  conf.WebServices().SetAmbiente(TpcnTipoAmbiente::taHomologacao);
  conf.WebServices().SetCABundle(certs.caCertPem.string());
  conf.WebServices().SetTimeOut(10000);

  // Every message sent and received is kept for the test's artifacts, and shown as the window
  // shows it.
  std::error_code ec;
  // Clears what an earlier run of the same test left, so the numbered messages of two runs do not
  // mix. Errors go to ec and do not stop the test.
  fs::remove_all(Trocas(), ec);
  fs::create_directories(Trocas() / "mensagens", ec);
  // The counter gives names such as 0001-, 0002-, which sort in the order of the exchange. The
  // message is then handed on to the controller, because this handler takes the place of a direct
  // call to it.
  c->ZEVeeSocial1.OnTransmissaoEventos = [this](const std::string& xml, TeSocialEventos tipo) {
    char nome[64];
    std::snprintf(nome, sizeof nome, "%04d-%s.xml", ++FMensagens,
                  std::string(NomeDoValor(tipo)).c_str());
    testenv::writeFile(Trocas() / "mensagens" / nome, xml);
    c->TransmissaoEventos(xml, tipo);
  };
}

// One folder per test name, worked out afresh on each call. The constructor and destructor both
// run while their test is the current one, so they get the same folder.
fs::path EnvioFixture::Trocas() const {
  return testenv::artifactsDir("exchange") / testenv::NomeDoTeste();
}

// The data module is disconnected before the settings are written, so a test that needs it
// afterwards must connect it again.
void EnvioFixture::SalvaConfiguracao() {
  c->DM.Desconecta();
  fs::create_directories(dados / "config" / "varnelo");
  ConfiguracaoDeTeste(certs, servico)
      .Salva((dados / "config" / "varnelo" / "Varnelo.ini").string(), firma1);
}

// The body runs before the members are destroyed, so the controller, the service and the temporary
// folders still exist while their files are copied, also when the test failed.
EnvioFixture::~EnvioFixture() {
  GuardaTrocas();
}

std::string EnvioFixture::Pasta(const std::string& sub) const {
  return c->mPathSalvarArquivos + (sub.empty() ? "" : "/" + sub);
}

// The copies report through ec, which is not read, so a file that cannot be copied does not change
// the test's result.
void EnvioFixture::GuardaTrocas() {
  const fs::path destino = Trocas();
  std::error_code ec;
  fs::create_directories(destino, ec);
  if (fs::exists(c->mPathSalvarArquivos))
    fs::copy(c->mPathSalvarArquivos, destino / "DocseSocial", fs::copy_options::recursive, ec);
  for (const fs::path& p : servico.Respostas())
    fs::copy(p, destino / ("servico-" + p.filename().string()), ec);
}

// Reads the table from disk with Python's dbf library instead of the product's own code, giving
// one map per record that is not deleted, keyed by the field names as the caller wrote them.
std::vector<std::map<std::string, std::string>>
EnvioFixture::LeTabela(const std::string& tabela, const std::vector<std::string>& campos) {
  std::string lista;
  for (const auto& f : campos)
    lista += (lista.empty() ? "" : ",") + f;
  // Each record must stay on one line for the parsing below, so line breaks inside values become
  // spaces. Null values print as empty text.
  const std::string script = "import dbf,sys\n"
                             "t=dbf.Table(sys.argv[1]); t.open()\n"
                             "for r in t:\n"
                             "  if dbf.is_deleted(r): continue\n"
                             "  print('\\t'.join(str(r[f.lower()] if r[f.lower()] is not None else "
                             "'').strip().replace('\\r',' ')"
                             ".replace('\\n',' ') for f in sys.argv[2].split(',')))\n";
  const fs::path arquivo = dados / "le.py";
  // The temporary stream closes at the end of this statement, so the script is complete on disk
  // before Python runs it.
  std::ofstream(arquivo) << script;
  int status = 0;
  // Error output is merged in, so the message of a failed script appears in the check below.
  const std::string saida =
      testenv::shellOutput("/usr/bin/python3 '" + arquivo.string() + "' '" + firma1 + "/" + tabela +
                               ".dbf' " + lista + " 2>&1",
                           &status);
  EXPECT_EQ(status, 0) << saida;
  std::vector<std::map<std::string, std::string>> linhas;
  std::istringstream in(saida);
  for (std::string l; std::getline(in, l);) {
    std::map<std::string, std::string> m;
    std::istringstream cs(l);
    std::string v;
    for (const auto& f : campos) {
      // Values come back in the order of campos. A line holding "7" and a tab, read for two
      // fields, gives "7" and then an empty text, since getline clears v before it meets the end.
      std::getline(cs, v, '\t');
      m[f] = v;
    }
    linhas.push_back(m);
  }
  return linhas;
}
