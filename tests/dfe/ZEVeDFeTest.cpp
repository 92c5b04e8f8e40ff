// The base component: saving files (folders, one UTF-8 declaration, owner-only), the address list
// and its service keys, schema files by version, and mail through the linked component.

#include "dfe/ZEVeDFe.h"

#include "DfeTestSupport.h"
#include "dfe/ZEVeDFeRecursos.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

using dfetest::Mensagem;
using testenv::readFile;
using testenv::TempDir;
using testenv::writeFile;
namespace fs = std::filesystem;

namespace {

// Expected at the head of saved text that arrives with no declaration or with one that does not
// name UTF-8. Text already declared as UTF-8 keeps its own, so those cases spell it out.
const std::string kDecl = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";

// A component whose address list is the given text.
struct ComLista {
  TZEVeDFe dfe;
  // Splits the text at each newline and hands the lines to SetParams. This has to happen before
  // the first lookup: once a list is loaded, new lines stay unseen until
  // CarregarIniServicos(false) is called.
  explicit ComLista(const std::string& texto) {
    std::vector<std::string> linhas;
    std::istringstream in(texto);
    for (std::string l; std::getline(in, l);)
      linhas.push_back(l);
    dfe.Configuracoes().WebServices().SetParams(linhas);
  }
};

// Three versioned keys and a plain one. The plain key is the last resort and counts as version 0,
// so asking for 0.50, below S_1.00, ends at url0.
const char* kVersoes = "[M_SP_H]\n"
                       "S_1.00=url1\n"
                       "S_2.00=url2\n"
                       "S_3.00=url3\n"
                       "S=url0\n";

} // namespace

TEST(TZEVeDFe, AboutAndLogWithoutHandler) {
  TZEVeDFe dfe;
  EXPECT_EQ(dfe.About(), "ZEVeDFe Ver: 0.1.0a");
  // Starts as true so that the check below proves FazerLog itself sets it to false when no handler
  // is there.
  bool tratado = true;
  dfe.FazerLog("x", tratado);
  EXPECT_FALSE(tratado);
  int chamadas = 0;
  dfe.OnGerarLog = [&](const std::string&, bool& t) {
    ++chamadas;
    t = true;
  };
  // An empty line does not reach the handler, which would otherwise have counted the call and set
  // the flag to true.
  dfe.FazerLog("", tratado);
  EXPECT_EQ(chamadas, 0);
  EXPECT_FALSE(tratado);
}

// A declaration naming UTF-8 is kept byte for byte, whatever its quotes or letter case. One with
// another encoding, or none, is swapped for kDecl. Only the declaration is replaced: the line
// break after it in the last case survives.
TEST(TZEVeDFe, XmlDeclarationIsNeverDoubled) {
  struct Case {
    std::string entrada, saida;
  } cases[] = {
      {"<a/>", kDecl + "<a/>"},
      {"<?xml version=\"1.0\" encoding=\"UTF-8\"?><a/>",
       "<?xml version=\"1.0\" encoding=\"UTF-8\"?><a/>"},
      {"<?xml version='1.0' encoding='utf-8'?><a/>", "<?xml version='1.0' encoding='utf-8'?><a/>"},
      {"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a/>", kDecl + "<a/>"},
      {"<?xml version=\"1.0\"?>\n<a/>", kDecl + "\n<a/>"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(XmlComDeclaracaoUTF8(c.entrada), c.saida) << c.entrada;
}

TEST(TZEVeDFe, GravarChoosesTheFolderAndCreatesIt) {
  TempDir dir;
  TZEVeDFe dfe;
  // The folder used when the call names none. It does not exist yet, so the save also has to
  // create it.
  dfe.Configuracoes().Arquivos().SetPathSalvar((dir / "salvar").string());
  ASSERT_TRUE(dfe.Gravar("a.xml", "<a/>"));
  EXPECT_EQ(readFile(dir / "salvar" / "a.xml"), kDecl + "<a/>");

  // A folder given in the call wins over PathSalvar.
  ASSERT_TRUE(dfe.Gravar("b.xml", "<b/>", (dir / "outra").string()));
  EXPECT_TRUE(fs::exists(dir / "outra" / "b.xml"));

  // A path inside the file name wins over the folder argument. Both missing levels, propria and
  // sub, are created, while the unused folder must not appear on disk.
  ASSERT_TRUE(dfe.Gravar((dir / "propria" / "sub" / "c.xml").string(), "<c/>",
                         (dir / "ignorada").string()));
  EXPECT_TRUE(fs::exists(dir / "propria" / "sub" / "c.xml"));
  EXPECT_FALSE(fs::exists(dir / "ignorada"));
}

TEST(TZEVeDFe, GravarKeepsEveryFileOfTheRunAndShowsItToItsOwnerOnly) {
  TempDir dir;
  TZEVeDFe dfe;
  const std::string pasta = dir.path().string();
  // The permission bits as a plain number, so they can be compared with an octal value such as
  // 0600.
  auto modo = [](const fs::path& p) { return static_cast<unsigned>(fs::status(p).permissions()); };
  // Two answers saved under the name of the same second: the second one goes beside the first.
  ASSERT_TRUE(dfe.Gravar("20260101120000-rec.xml", "<a/>", pasta));
  // Same name but different content: the first file is left as it was and this text goes to the
  // name with -2 before the extension.
  ASSERT_TRUE(dfe.Gravar("20260101120000-rec.xml", "<b/>", pasta));
  ASSERT_TRUE(dfe.Gravar("20260101120000-rec.xml", "<a/>", pasta)); // the same file again
  EXPECT_EQ(readFile(dir / "20260101120000-rec.xml"), kDecl + "<a/>");
  EXPECT_EQ(readFile(dir / "20260101120000-rec-2.xml"), kDecl + "<b/>");
  // The third save matched the content of the first file, so it was taken as already stored and no
  // third name was used.
  EXPECT_FALSE(fs::exists(dir / "20260101120000-rec-3.xml"));
  EXPECT_EQ(modo(dir / "20260101120000-rec.xml"), 0600u);
  EXPECT_EQ(modo(dir / "20260101120000-rec-2.xml"), 0600u);
}

TEST(TZEVeDFe, GravarWritesUtf8WithOneDeclaration) {
  TempDir dir;
  TZEVeDFe dfe;
  const std::string pasta = dir.path().string();
  struct Case {
    std::string conteudo;
    // Passed as the last argument of Gravar. With either value the file must hold UTF-8 once: the
    // ç of the second case stays C3 A7 and is not encoded again. The first case also shows that
    // the <-> marks are dropped from the text.
    bool utf8;
    std::string gravado;
  } cases[] = {
      {"a<-><->b", true, kDecl + "ab"},
      {"<x>ação</x>", false, kDecl + "<x>a\xc3\xa7\xc3\xa3o</x>"},
      {"<?xml version=\"1.0\" encoding=\"UTF-8\"?><x>é</x>", false,
       "<?xml version=\"1.0\" encoding=\"UTF-8\"?><x>é</x>"},
      {"<?xml version='1.0' encoding='UTF-8'?><x/>", true,
       "<?xml version='1.0' encoding='UTF-8'?><x/>"},
  };
  int n = 0;
  for (const auto& c : cases) {
    // Each case gets a name of its own, f1.xml to f4.xml. With a shared name, differing content
    // would be moved to a -2 file and the read below would see the first case again.
    const std::string nome = "f" + std::to_string(++n) + ".xml";
    ASSERT_TRUE(dfe.Gravar(nome, c.conteudo, pasta, c.utf8));
    EXPECT_EQ(readFile(dir / nome), c.gravado) << c.conteudo;
  }
}

TEST(TZEVeDFe, GravarWithoutFileNameLogsAndRaisesUnlessHandled) {
  TZEVeDFe dfe;
  std::string log;
  // Captured by reference, so changing it later alters the answer of the handler already
  // installed: false lets the error be raised, true turns it into a false return.
  bool tratar = false;
  dfe.OnGerarLog = [&](const std::string& linha, bool& t) {
    log = linha;
    t = tratar;
  };
  EXPECT_EQ(Mensagem([&] { dfe.Gravar("", "<a/>", "/tmp"); }),
            "Erro ao salvar.\r\nNome de arquivo não informado");
  EXPECT_EQ(log, "ERRO: Erro ao salvar.\r\nNome de arquivo não informado");
  tratar = true;
  // A path ending in a slash has no file part, so it fails like an empty name. As the handler now
  // reports the error as handled, the caller gets false and no exception.
  EXPECT_FALSE(dfe.Gravar("/tmp/", "<a/>"));
}

TEST(TZEVeDFe, ServiceKeyOfTheVersionOrTheHighestBelowIt) {
  ComLista l(kVersoes);
  struct Case {
    double pedida;
    std::string url;
    double versao;
  } cases[] = {{2.50, "url2", 2.00}, {2.00, "url2", 2.00}, {9.00, "url3", 3.00},
               {0.50, "url0", 0},    {0, "url0", 0},       {1.00, "url1", 1.00}};
  for (const auto& c : cases) {
    // The version goes in as the one wanted and comes back as the one found, hence a copy for each
    // case. Asking for 2.50 finds no S_2.50, takes S_2.00 as the highest below it and returns
    // 2.00.
    double v = c.pedida;
    std::string url = "antes";
    // The section is written in lower case here and in upper case in the list: section names match
    // without regard to case.
    l.dfe.LerServicoChaveDeParams("m_sp_h", "S", v, url);
    EXPECT_EQ(url, c.url) << c.pedida;
    EXPECT_DOUBLE_EQ(v, c.versao) << c.pedida;
  }
  double v = 2.5;
  std::string url = "antes";
  // A missing section empties the address but leaves the version alone, unlike a hit on the plain
  // key, which sets it to 0.
  l.dfe.LerServicoChaveDeParams("Falta", "S", v, url);
  EXPECT_EQ(url, "");
  EXPECT_DOUBLE_EQ(v, 2.5);
}

TEST(TZEVeDFe, ServiceVersionKeysAreMatchedCaseSensitively) {
  ComLista l("[A]\ns_2.00=minusculo\nS=plano\n");
  double v = 2.0;
  std::string url;
  l.dfe.LerServicoChaveDeParams("A", "S", v, url);
  // The exact key is found without regard to case, as every INI key is.
  EXPECT_EQ(url, "minusculo");
  // There is no key for 3.00, so lower versions are searched, and that search does compare case:
  // s_2.00 is not taken as a version of S. The plain key answers and the version becomes 0.
  v = 3.0;
  l.dfe.LerServicoChaveDeParams("A", "S", v, url);
  EXPECT_EQ(url, "plano");
  EXPECT_DOUBLE_EQ(v, 0);
}

TEST(TZEVeDFe, RedirectionsBetweenSections) {
  // Section names are built from model, state and environment, with H for taHomologacao and P for
  // taProducao. Usar sends the lookup on to another section, while WSDL and SoapAction name the
  // sections that hold the service and the action.
  ComLista l("[M_SP_H]\nUsar=B\n"
             "[B]\nS=urlB\nWSDL=W\nSoapAction=Acoes\n"
             "[W]\nS=servicoB\n"
             "[Acoes]\nS_1.00=naoAlcancada\nS=acaoB\n"
             "[M_SP_P]\nUsar=SP_P\n"
             "[SP_P]\nS=dentroDoNome\n"
             "[M_RJ_H]\nUsar=C\n[C]\nUsar=M_RJ_H\n"
             "[M_MG_H]\nUsar=Falta\n"
             "[M_BA_H]\nOutra=x\n");
  // Each lookup starts from the version the previous one found: the plain address leaves 0,
  // so the action's versioned key is not reached.
  double v = 1.0;
  std::string url, servico, acao;
  l.dfe.LerServicoDeParams("M", "SP", TpcnTipoAmbiente::taHomologacao, "S", v, url, servico, acao);
  EXPECT_EQ(url, "urlB");
  EXPECT_EQ(servico, "servicoB");
  EXPECT_EQ(acao, "acaoB");
  // The caller keeps the version it asked for, although the lookups inside ended at 0 on plain
  // keys.
  EXPECT_DOUBLE_EQ(v, 1.0);

  // A section whose name is part of one already visited is not a loop.
  EXPECT_EQ(l.dfe.LerURLDeParams("M", "SP", TpcnTipoAmbiente::taProducao, "S", 0), "dentroDoNome");

  // M_RJ_H leads to C and C back to M_RJ_H. The second arrival at a visited section raises the
  // error instead of going round for ever.
  EXPECT_EQ(
      Mensagem([&] { l.dfe.LerURLDeParams("M", "RJ", TpcnTipoAmbiente::taHomologacao, "S", 0); }),
      "Redirecionamento circular detectado: Sessão \"M_RJ_H\" no arquivo \"ZEVeServicos\"");
  EXPECT_EQ(
      Mensagem([&] { l.dfe.LerURLDeParams("M", "MG", TpcnTipoAmbiente::taHomologacao, "S", 0); }),
      "Sessão \"Falta\", não encontrada no arquivo \"ZEVeServicos\"");
  // Here the section exists but has neither the service nor a redirection, which gives a different
  // message from a missing section.
  EXPECT_EQ(
      Mensagem([&] { l.dfe.LerURLDeParams("M", "BA", TpcnTipoAmbiente::taHomologacao, "S", 0); }),
      "URL para o serviço \"S\" não encontrada na sessão \"M_BA_H\" no arquivo \"ZEVeServicos\"");
  EXPECT_EQ(
      Mensagem([&] { l.dfe.LerURLDeParams("", "SP", TpcnTipoAmbiente::taHomologacao, "S", 0); }),
      "ModeloDFe não pode ser vazio");
  EXPECT_EQ(
      Mensagem([&] { l.dfe.LerURLDeParams("M", "", TpcnTipoAmbiente::taHomologacao, "S", 0); }),
      "UF não pode ser vazia");
}

TEST(TZEVeDFe, VersionOfAServiceComesFromItsKey) {
  ComLista l(kVersoes);
  // Asking for 2.5 reaches S_2.00, so the version of that key is returned. Asking for 0.5 reaches
  // only the plain key, whose 0 is not passed on as a version.
  EXPECT_DOUBLE_EQ(l.dfe.LerVersaoDeParams("M", "SP", TpcnTipoAmbiente::taHomologacao, "S", 2.5),
                   2.0);
  // Nothing versioned found: the version asked for stays.
  EXPECT_DOUBLE_EQ(l.dfe.LerVersaoDeParams("M", "SP", TpcnTipoAmbiente::taHomologacao, "S", 0.5),
                   0.5);
}

TEST(TZEVeDFe, BuiltInAddressListUnlessAFileIsSet) {
  TempDir dir;
  TZEVeDFe dfe;
  TConfiguracoes& c = dfe.Configuracoes();
  c.WebServices().SetResourceName("ZEVeeSocialServicos");
  // The file set here does not exist, so the list built in under the resource name is used.
  c.Arquivos().SetIniServicos((dir / "nao-existe.ini").string());
  double v = 0;
  std::string url;
  dfe.LerServicoChaveDeParams("eSocial_H", "EnviarLoteEventos", v, url);
  EXPECT_EQ(url, "https://webservices.producaorestrita.esocial.gov.br"
                 "/servicos/empregador/enviarloteeventos/WsEnviarLoteEventos.svc");

  TZEVeDFe local;
  writeFile(dir / "servicos.ini", "[eSocial_H]\r\nEnviarLoteEventos=https://127.0.0.1:1/x\r\n");
  local.Configuracoes().WebServices().SetResourceName("ZEVeeSocialServicos");
  // This file does exist, and it wins over the built-in list of the same resource name. Its CRLF
  // line ends must not leave a carriage return in the address.
  local.Configuracoes().Arquivos().SetIniServicos((dir / "servicos.ini").string());
  local.LerServicoChaveDeParams("eSocial_H", "EnviarLoteEventos", v, url);
  EXPECT_EQ(url, "https://127.0.0.1:1/x");

  // Neither source is available: the file is missing and no resource is found under the default
  // name, so loading raises an error.
  TZEVeDFe semRecurso;
  semRecurso.Configuracoes().Arquivos().SetIniServicos((dir / "nao-existe.ini").string());
  EXPECT_EQ(Mensagem([&] { semRecurso.CarregarIniServicos(); }),
            "Recurso não encontrado: ZEVeServicos");
}

TEST(TZEVeDFe, AddressListIsLoadedOnce) {
  ComLista l("[A]\nS=um\n");
  double v = 0;
  std::string url;
  l.dfe.LerServicoChaveDeParams("A", "S", v, url);
  // The list was already loaded by the first lookup, so these lines have no effect until the
  // explicit load below.
  l.dfe.Configuracoes().WebServices().SetParams({"[A]", "S=dois"});
  l.dfe.LerServicoChaveDeParams("A", "S", v, url);
  EXPECT_EQ(url, "um");
  l.dfe.CarregarIniServicos(false);
  l.dfe.LerServicoChaveDeParams("A", "S", v, url);
  EXPECT_EQ(url, "dois");
}

TEST(TZEVeDFe, SchemaFileOfTheVersionOrTheHighestBelowIt) {
  TempDir dir;
  // The .txt file is a decoy: asking for 1.50 must skip it and fall back to x_v1.00.xsd. y.xsd has
  // no version and is found by asking for 0.
  for (const char* n : {"x_v1.00.xsd", "x_v2.00.xsd", "y.xsd", "x_v1.50.txt"})
    writeFile(dir / n, "");
  TZEVeDFe dfe;
  dfe.Configuracoes().Arquivos().SetPathSchemas(dir.path().string());
  const std::string pasta = dir.path().string() + "/";
  struct Case {
    std::string nome;
    double pedida;
    std::string arquivo;
    double versao;
  } cases[] = {{"x", 1.50, "x_v1.00.xsd", 1.00},
               {"x", 2.00, "x_v2.00.xsd", 2.00},
               {"x", 0, "", 0},
               {"y", 0, "y.xsd", 0},
               {"X", 2.00, "x_v2.00.xsd", 2.00},
               {"x", 0.5, "", 0}};
  for (const auto& c : cases) {
    // As with the service keys, the version goes in as wanted and comes back as found. When
    // nothing fits, as for x at 0.5, both the path and the version are cleared.
    double v = c.pedida;
    std::string arq = "antes";
    dfe.LocalizarArquivoSchema(c.nome, v, arq);
    EXPECT_EQ(arq, c.arquivo.empty() ? "" : pasta + c.arquivo) << c.nome << " " << c.pedida;
    EXPECT_DOUBLE_EQ(v, c.versao) << c.nome << " " << c.pedida;
  }
  double v = 3;
  std::string arq = "antes";
  // With an empty schema name the call returns without touching either argument.
  dfe.LocalizarArquivoSchema("", v, arq);
  EXPECT_EQ(arq, "antes");
  EXPECT_DOUBLE_EQ(v, 3);

  EXPECT_EQ(dfe.ExtrairVersaoSchema("x_v2.00.xsd"), "2.00");
  EXPECT_EQ(dfe.ExtrairVersaoSchema("x.xsd"), "");
  EXPECT_EQ(dfe.VersaoParaTexto(2.5), "2.50");
  EXPECT_EQ(dfe.VersaoParaTexto(0), "");
  // A decimal comma is read like a point, and text that is no number gives 0.
  EXPECT_DOUBLE_EQ(dfe.TextoParaVersao("2,04"), 2.04);
  EXPECT_DOUBLE_EQ(dfe.TextoParaVersao("abc"), 0);
}

TEST(TZEVeDFe, EmptySchemaFolderIsAnError) {
  TempDir dir;
  TZEVeDFe dfe;
  dfe.Configuracoes().Arquivos().SetPathSchemas(dir.path().string());
  double v = 1;
  std::string arq;
  EXPECT_EQ(Mensagem([&] { dfe.LocalizarArquivoSchema("x", v, arq); }),
            "Nenhum arquivo de Schema encontrado na pasta: \r\n" + dir.path().string() + "/");
  // A new folder is listed anew.
  writeFile(dir / "x_v1.00.xsd", "");
  TempDir outra;
  writeFile(outra / "x_v1.00.xsd", "");
  dfe.Configuracoes().Arquivos().SetPathSchemas(outra.path().string());
  v = 1;
  dfe.LocalizarArquivoSchema("x", v, arq);
  EXPECT_EQ(arq, outra.path().string() + "/x_v1.00.xsd");
}

TEST(TZEVeDFe, ServiceVersionFollowsTheSchemaFound) {
  TempDir dir;
  writeFile(dir / "envio_v1.10.xsd", "");
  class TComSchema : public TZEVeDFe {
  public:
    // Ties service S to the schema name envio, so the version search also looks through the schema
    // files.
    std::string NomeSchemaDoServico(const std::string& s) const override {
      return s == "S" ? "envio" : "";
    }
  } dfe;
  dfe.Configuracoes().Arquivos().SetPathSchemas(dir.path().string());
  // The address key has no version, so the 1.10 expected below can only come from envio_v1.10.xsd,
  // the highest at or below 1.5.
  dfe.Configuracoes().WebServices().SetParams({"[M_SP_H]", "S=url"});
  EXPECT_DOUBLE_EQ(dfe.LerVersaoDeParams("M", "SP", TpcnTipoAmbiente::taHomologacao, "S", 1.5),
                   1.10);
}

namespace {

// Stands in for a real mail component and writes down each call with its argument, so one
// comparison checks both the values and their order.
class TMailFalso : public TZEVeMail {
public:
  std::vector<std::string> chamadas;
  void Clear() override { chamadas.push_back("Clear"); }
  void AddAddress(const std::string& e) override { chamadas.push_back("To:" + e); }
  void SetSubject(const std::string& s) override { chamadas.push_back("Subject:" + s); }
  void SetBody(const std::string& b) override { chamadas.push_back("Body:" + b); }
  void SetAltBody(const std::string& b) override { chamadas.push_back("Alt:" + b); }
  void ClearAttachments() override { chamadas.push_back("ClearAttachments"); }
  void AddAttachment(std::istream& in, const std::string& n) override {
    std::ostringstream ss;
    // Reads the stream to its end during the call, so the record holds the content itself and does
    // not depend on the caller's stream afterwards.
    ss << in.rdbuf();
    chamadas.push_back("Attach:" + n + "=" + ss.str());
  }
  void AddAttachmentFile(const std::string& a) override { chamadas.push_back("File:" + a); }
  void AddCC(const std::string& e) override { chamadas.push_back("CC:" + e); }
  void AddReplyTo(const std::string& e) override { chamadas.push_back("ReplyTo:" + e); }
  void Send() override { chamadas.push_back("Send"); }
};

} // namespace

TEST(TZEVeDFe, EMailGoesThroughTheLinkedMailComponent) {
  TZEVeDFe dfe;
  EXPECT_EQ(Mensagem([&] { dfe.EnviarEmail("a@b", "assunto"); }),
            "Componente ZEVeMail não associado");
  {
    // Lives only in this inner block, so it is destroyed while dfe still exists. SetMAIL links it
    // without taking ownership.
    TMailFalso mail;
    dfe.SetMAIL(&mail);
    std::vector<std::string> msg{"<b>Olá</b>"}, cc{"c@d"}, anexos{"/tmp/x.xml"}, resp{"r@s"};
    std::istringstream xml("<nfe/>");
    dfe.EnviarEmail("a@b", "assunto", &msg, &cc, &anexos, &xml, "nota.xml", &resp);
    // Clear must come first and Send last. Each message line ends in CRLF, and the alternative
    // body is the same text without its tags. The XML stream is attached under the given name
    // before the files from the list.
    EXPECT_EQ(mail.chamadas,
              (std::vector<std::string>{"Clear", "To:a@b", "Subject:assunto", "Body:<b>Olá</b>\r\n",
                                        "Alt:Olá\r\n", "ClearAttachments", "Attach:nota.xml=<nfe/>",
                                        "File:/tmp/x.xml", "CC:c@d", "ReplyTo:r@s", "Send"}));
  }
  // The mail component went away: the link went with it.
  EXPECT_EQ(dfe.MAIL(), nullptr);
  // And a component that goes first leaves no link behind in the mail component.
  TMailFalso mail;
  {
    // Two components share one mail object and both end before it. Its own destruction at the end
    // of the test must not reach back to either of them.
    TZEVeDFe breve;
    breve.SetMAIL(&mail);
    TZEVeDFe outro;
    outro.SetMAIL(&mail);
  }
  dfe.SetMAIL(&mail);
  // Passing null removes the link while both objects are still alive.
  dfe.SetMAIL(nullptr);
}
