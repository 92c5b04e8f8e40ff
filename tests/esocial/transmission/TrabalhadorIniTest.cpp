// The INI files of the worker events S-2190 to S-2206, as they come from the field (cp1252,
// CR LF), read through the component: what the keys fill reaches the signed event, and every
// file passes the schema and xmlsec1 in both layout versions.

#include "support/ComponenteeSocial.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace {

std::string Arquivo(const std::string& nome) {
  return (std::filesystem::path(VARNELO_SOURCE_DIR) / "tests/fixtures/esocial" / nome).string();
}

// Worker events as files from the field bring them: cp1252 text with CRLF line ends.
struct IniTrabalhador {
  const char* arquivo;
  TTipoEvento tipo;
  std::vector<std::string> trechos; // what the reading must have put into the event
};

struct IniVersao {
  IniTrabalhador ini;
  TVersaoeSocial versao;
};

void PrintTo(const IniVersao& c, std::ostream* os) {
  *os << c.ini.arquivo << " " << TVersaoeSocialToStr(c.versao);
}

const IniTrabalhador kIniTrabalhador[] = {
    {"S2190.ini", TTipoEvento::teS2190, {"<cpfTrab>11144477735</cpfTrab><dtNascto>1990-01-02"}},
    {"S2200-celetista.ini",
     TTipoEvento::teS2200,
     {"<nmTrab>JOAO ANDRE DA CONCEICAO</nmTrab>", "<qtdHrsSem>43.50</qtdHrsSem>",
      "<vrSalFx>2500.50</vrSalFx>", "<clauAssec>S</clauAssec>", "<ideTrabSubstituido>",
      "<horario><dia>6</dia>",
      "<OC><nrOc>CRC12345</nrOc><orgaoEmissor>CRC</orgaoEmissor><dtExped>2013-02-03</dtExped>"
      "<dtValid>2023-02-03</dtValid></OC>"}},
    {"S2200-estatutario.ini",
     TTipoEvento::teS2200,
     {"<indRetif>2</indRetif><nrRecibo>", "<endereco><exterior><paisResid>249",
      "<contato><fonePrinc>3133335555</fonePrinc></contato>", "<infoDecJud>", "<localTrabDom>",
      "<desligamento>"}},
    {"S2205.ini",
     TTipoEvento::teS2205,
     {"<ideTrabalhador><cpfTrab>11144477735</cpfTrab></ideTrabalhador>",
      "<dadosTrabalhador><nisTrab>", "<exterior>", "<aposentadoria>"}},
    {"S2206-celetista.ini",
     TTipoEvento::teS2206,
     {"<trabTemp><justProrr>PRORROGACAO DA LICENCA DA TITULAR</justProrr></trabTemp>",
      "<qtdHrsSem>44.00</qtdHrsSem>", "<vinculo><tpRegPrev>1</tpRegPrev></vinculo>"}},
    {"S2206-estatutario.ini",
     TTipoEvento::teS2206,
     {"<infoEstatutario><tpPlanRP>2</tpPlanRP></infoEstatutario>",
      "<servPubl><mtvAlter>1</mtvAlter></servPubl>"}},
};

class ComponenteIniTrabalhadorTest : public ::testing::TestWithParam<IniVersao> {};

} // namespace

TEST_P(ComponenteIniTrabalhadorTest, TheFileIsReadSignedValidatedAndSaved) {
  const IniVersao& c = GetParam();
  testenv::ComponenteeSocial comp(c.versao);
  ASSERT_NO_THROW(ASSERT_TRUE(comp.comp.Eventos().LoadFromIni(Arquivo(c.ini.arquivo))));
  EXPECT_EQ(comp.comp.Eventos().NaoPeriodicos().Count(), 1u);
  ASSERT_EQ(comp.comp.Eventos().Gerados().Count(), 1u);
  const TGeradosCollectionItem& g = comp.comp.Eventos().Gerados()[0];
  EXPECT_EQ(g.TipoEvento, c.ini.tipo);
  for (const std::string& t : c.ini.trechos)
    EXPECT_NE(g.XML.find(t), std::string::npos) << t;
  // The registration change carries the birth group from 02_04_02 on.
  if (c.ini.tipo == TTipoEvento::teS2205) {
    EXPECT_EQ(g.XML.find("<nascimento>") != std::string::npos,
              c.versao == TVersaoeSocial::ve02_04_02);
  }
  comp.VerificaGerados();

  // The signed event loads back into the non-periodic group of another component.
  testenv::ComponenteeSocial outro(c.versao);
  EXPECT_TRUE(outro.comp.Eventos().LoadFromString(g.XML));
  EXPECT_EQ(outro.comp.Eventos().NaoPeriodicos().Count(), 1u);
  outro.VerificaGerados();
}

INSTANTIATE_TEST_SUITE_P(
    Arquivos, ComponenteIniTrabalhadorTest, ::testing::ValuesIn([] {
      std::vector<IniVersao> v;
      for (const IniTrabalhador& ini : kIniTrabalhador)
        for (TVersaoeSocial ver : {TVersaoeSocial::ve02_04_01, TVersaoeSocial::ve02_04_02})
          v.push_back({ini, ver});
      return v;
    }()),
    [](const auto& info) {
      std::string n = info.param.ini.arquivo;
      for (char& ch : n)
        if (ch == '-' || ch == '.')
          ch = '_';
      return n + "_" + TVersaoeSocialToStr(info.param.versao);
    });
