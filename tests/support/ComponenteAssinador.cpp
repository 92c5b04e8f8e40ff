#include "support/ComponenteAssinador.h"

#include "support/TestEnv.h"
#include "support/XmlOracles.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace testenv {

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
  }
}

} // namespace testenv
