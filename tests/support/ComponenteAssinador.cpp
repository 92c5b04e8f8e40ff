// Sets up the real facade over the test certificate, and checks each signed event: its text before
// signing is already canonical, and the saved files verify with xmlsec1 and validate against their
// schema.

#include "support/ComponenteAssinador.h"

#include "support/TestEnv.h"
#include "support/XmlOracles.h"

#include "dfe/ZEVeDFeXsLibXml2Canonico.h"
#include "platform/Utf8.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace testenv {

namespace {

// The event as written, before its signature.
std::string SemAssinatura(const std::string& assinado) {
  return assinado.substr(0, assinado.find("<Signature")) + "</eSocial>";
}

std::string DesdeARaiz(const std::string& xml) {
  return xml.substr(xml.find("<eSocial"));
}

} // namespace

ComponenteAssinador::ComponenteAssinador(TVersaoeSocial versao) {
  ssl.SetSSLCryptLib(TSSLCryptLib::cryWinCrypt);
  ssl.SetSSLXmlSignLib(TSSLXmlSignLib::xsLibXml2);
  ssl.SetSSLDgst(TSSLDgst::dgstSHA256);
  ssl.SetArquivoPFX(certs.companyPfx.string());
  ssl.SetSenha(certs.password);
  owner.versao = versao;
  owner.exibirErroSchema = true;
  owner.assinador = &assinador;
  owner.pastaEventos = artifactsDir("events") / NomeDoTeste();
}

void ComponenteAssinador::VerificaTextoCanonico(const TGeradosCollectionItem& gerado) {
  const std::string nome = TTipoEventoToNomeEvento(gerado.TipoEvento);
  const std::string escrito = SemAssinatura(gerado.XML);
  // The writer's text is its own canonical form, by our reading and by xmllint's C14N.
  TTextoCanonico t;
  EXPECT_TRUE(LerTextoCanonico(escrito, nome, "ID", t)) << nome;
  const std::filesystem::path arquivo = gerado.PathNome + "-c14n.txt";
  writeFile(arquivo, escrito);
  const auto c14n = Executar("xmllint --nonet --c14n '" + arquivo.string() + "'");
  EXPECT_TRUE(c14n.ok) << c14n.saida;
  EXPECT_EQ(c14n.saida, DesdeARaiz(escrito)) << nome;

  // Signed straight, it gives the event as generated, and what the tree path gives for the
  // same document written with one attribute in single quotes (not taken as canonical).
  const std::string direto = ssl.Assinar(escrito, "eSocial", nome, "", "", "", "ID");
  EXPECT_EQ(DesdeARaiz(direto), DesdeARaiz(gerado.XML)) << nome;
  std::string aspasSimples = escrito;
  const std::size_t abre = aspasSimples.find("<eSocial xmlns=\"") + 15;
  aspasSimples[abre] = '\'';
  aspasSimples[aspasSimples.find('"', abre + 1)] = '\'';
  EXPECT_FALSE(LerTextoCanonico(aspasSimples, nome, "ID", t));
  EXPECT_EQ(ssl.Assinar(aspasSimples, "eSocial", nome, "", "", "", "ID"), direto) << nome;
}

void ComponenteAssinador::VerificaArquivos() {
  ASSERT_GT(owner.gerados.Count(), 0u);
  for (const TGeradosCollectionItem& gerado : owner.gerados) {
    const std::filesystem::path arquivo = gerado.PathNome + ".xml";
    ASSERT_TRUE(std::filesystem::exists(arquivo));
    const std::string stem = TeSocialSchemaToStr(TTipoEventoToSchema(gerado.TipoEvento)) + "-v" +
                             TVersaoeSocialToStr(owner.versao);
    const auto esquema = ValidarComXmllint(arquivo, schemasDir() + stem + ".xsd");
    EXPECT_TRUE(esquema.ok) << arquivo << "\n" << esquema.saida;
    const auto assinatura = VerificarComXmlsec1(arquivo, certs.caCertPem);
    EXPECT_TRUE(assinatura.ok) << arquivo << "\n" << assinatura.saida;

    const std::string xml = readFile(arquivo);
    const std::string ns = "http://www.esocial.gov.br/schema/evt/" +
                           TTipoEventoToNomeEvento(gerado.TipoEvento) + "/v" +
                           TVersaoeSocialToStr(owner.versao);
    EXPECT_NE(xml.find("<eSocial xmlns=\"" + ns + "\">"), std::string::npos) << arquivo;
    EXPECT_NE(xml.find("<Reference URI=\"\">"), std::string::npos) << arquivo;
    VerificaTextoCanonico(gerado);
  }
}

} // namespace testenv
