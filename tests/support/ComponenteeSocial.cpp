// Sets up the eSocial component as the application does, and checks every event file it saved: in
// the employer's and model's folder, holding the listed XML, valid by xmllint and signed by
// xmlsec1's reading.

#include "support/ComponenteeSocial.h"

#include "support/XmlOracles.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace testenv {

ComponenteeSocial::ComponenteeSocial(TVersaoeSocial versao) : FVersao(versao) {
  TConfiguracoeseSocial& conf = comp.Configuracoes();
  conf.Geral().SetSSLCryptLib(TSSLCryptLib::cryWinCrypt);
  conf.Geral().SetSSLXmlSignLib(TSSLXmlSignLib::xsLibXml2);
  // The same version is kept in FVersao, from which VerificaGerados builds the schema file name.
  conf.Geral().SetVersaoDF(versao);
  conf.Geral().SetTipoEmpregador(TEmpregador::tePessoaJuridica);
  conf.Geral().SetIdEmpregador(kCnpjEmpregador);
  conf.Certificados().SetArquivoPFX(certs.companyPfx.string());
  conf.Certificados().SetSenha(certs.password);
  conf.Arquivos().SetPathSchemas(schemasDir());
  conf.Arquivos().SetPathSalvar((pasta / "geral").string());
  conf.Arquivos().SetPatheSocial((pasta / "eventos").string());
  // These two switches add the employer and model folders below "eventos", giving
  // eventos/11222333000181/eSocial, the path VerificaGerados expects.
  conf.Arquivos().SetSepararPorCNPJ(true);
  conf.Arquivos().SetSepararPorModelo(true);
}

void ComponenteeSocial::VerificaGerados() {
  const fs::path esperada = pasta / "eventos" / kCnpjEmpregador / "eSocial";
  // Call this after events have been generated: with an empty list the loop would check nothing
  // and still pass.
  ASSERT_GT(comp.Eventos().Gerados().Count(), 0u);
  for (const TGeradosCollectionItem& g : comp.Eventos().Gerados()) {
    const fs::path arquivo = g.PathNome + ".xml";
    ASSERT_TRUE(fs::exists(arquivo)) << arquivo;
    // Compares the folders themselves rather than their spelling, so both must exist.
    EXPECT_TRUE(fs::equivalent(arquivo.parent_path(), esperada)) << arquivo;
    // rfind from position 0 can match only at the start, so the file must begin with the listed
    // XML but may continue after it.
    EXPECT_EQ(readFile(arquivo).rfind(g.XML, 0), 0u) << "the file holds the listed XML";
    const std::string xsd = schemasDir() + TeSocialSchemaToStr(TTipoEventoToSchema(g.TipoEvento)) +
                            "-v" + TVersaoeSocialToStr(FVersao) + ".xsd";
    const auto esquema = ValidarComXmllint(arquivo, xsd);
    EXPECT_TRUE(esquema.ok) << arquivo << "\n" << esquema.saida;
    const auto assinatura = VerificarComXmlsec1(arquivo, certs.caCertPem);
    EXPECT_TRUE(assinatura.ok) << arquivo << "\n" << assinatura.saida;
    // xmlsec1 also accepts other algorithms, so the signature method is checked separately to be
    // RSA with SHA-256.
    EXPECT_NE(g.XML.find("xmldsig-more#rsa-sha256"), std::string::npos);
  }
}

} // namespace testenv
