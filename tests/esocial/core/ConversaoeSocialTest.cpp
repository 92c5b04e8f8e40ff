// Event types, schemas, layouts, versions and operations, checked against the lists in
// tests/fixtures/esocial and against the official schema files.

#include "esocial/core/pcesConversaoeSocial.h"
#include "platform/Utf8.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Path of one fixture file. VARNELO_FIXTURES_DIR replaces the folder of the source tree, unless it
// is empty.
fs::path Fixture(const std::string& nome) {
  if (const char* env = std::getenv("VARNELO_FIXTURES_DIR"); env && *env)
    return fs::path(env) / "esocial" / nome;
  return fs::path(VARNELO_SOURCE_DIR) / "tests" / "fixtures" / "esocial" / nome;
}

// Lines of a fixture without comments, each split at ";".
std::vector<std::vector<std::string>> Linhas(const std::string& nome) {
  std::vector<std::vector<std::string>> r;
  std::stringstream texto(testenv::readFile(Fixture(nome)));
  for (std::string linha; std::getline(texto, linha);) {
    // Skipping empty lines here also keeps linha.back() below valid.
    if (linha.empty() || linha[0] == '#')
      continue;
    std::vector<std::string> campos;
    std::stringstream ss(linha);
    for (std::string c; std::getline(ss, c, ';');)
      campos.push_back(c);
    // Keeps a blank last column, which getline does not report, so that the number of fields can
    // be checked: "a;b;" has three.
    if (linha.back() == ';')
      campos.emplace_back();
    r.push_back(campos);
  }
  return r;
}

// Row i of a fixture describes ordinal i, so a row's position is all that is needed to get its
// value.
template <class T> T Valor(std::size_t i) {
  return static_cast<T>(i);
}

// Each row holds the value's name, its event code, its root element and the name of its schema, in
// that order.
TEST(TipoEvento, CodeRootAndSchemaOfEveryType) {
  const auto linhas = Linhas("tipos-evento.txt");
  // Must hold before the loop, as a missing or extra row would shift every later comparison to the
  // wrong type.
  ASSERT_EQ(linhas.size(), QuantidadeDeValores<TTipoEvento>);
  for (std::size_t i = 0; i < linhas.size(); ++i) {
    const auto tipo = Valor<TTipoEvento>(i);
    SCOPED_TRACE(linhas[i][0]);
    ASSERT_EQ(linhas[i].size(), 4u);
    EXPECT_EQ(NomeDoValor(tipo), linhas[i][0]);
    EXPECT_EQ(TTipoEventoToStr(tipo), linhas[i][1]);
    EXPECT_EQ(TTipoEventoToNomeEvento(tipo), linhas[i][2]);
    EXPECT_EQ(NomeDoValor(TTipoEventoToSchema(tipo)), linhas[i][3]);
    // The code must be found in lower case too, for example "s-1000" as well as "S-1000".
    for (const auto& codigo : {linhas[i][1], platform::AsciiLower(linhas[i][1])}) {
      bool ok = false;
      EXPECT_EQ(StrToTTipoEvento(ok, codigo), tipo) << codigo;
      EXPECT_TRUE(ok);
    }
  }
}

// Converting an unknown value gives empty texts and schErro. Reading an unknown code gives the
// first type, teS1000, so callers must look at ok.
TEST(TipoEvento, ValueOutsideTheTypeHasNoCodeRootOrSchema) {
  const auto fora = OrdinalSemNome<TTipoEvento>(50);
  EXPECT_EQ(TTipoEventoToStr(fora), "");
  EXPECT_EQ(TTipoEventoToNomeEvento(fora), "");
  EXPECT_EQ(TTipoEventoToSchema(fora), TeSocialSchema::schErro);
  EXPECT_EQ(TTipoEventoToNomeEvento(OrdinalSemNome<TTipoEvento>(-1)), "");
  bool ok = true;
  EXPECT_EQ(StrToTTipoEvento(ok, "S-9999"), TTipoEvento::teS1000);
  EXPECT_FALSE(ok);
  EXPECT_EQ(StrToTTipoEvento(ok, ""), TTipoEvento::teS1000);
  EXPECT_FALSE(ok);
}

// A section counts when its name is the event code or the root element, in brackets and in exact
// case. Unlike the reading of a code, [EVTADMISSAO] does not match, and neither does the bare word
// without brackets.
TEST(TipoEvento, DetectedInIniTextBySectionName) {
  struct Caso {
    const char* texto;
    bool ok;
    TTipoEvento tipo;
  } casos[] = {
      {"[S-2305]\nx=1\n", true, TTipoEvento::teS2305},
      {"[evtAdmissao]\ncpfTrab=1\n", true, TTipoEvento::teS2200},
      {"[evtReabreEvPer]\n", true, TTipoEvento::teS1298},
      // The earlier type in the list wins, wherever its section stands.
      {"[evtTabEstab]\n[evtInfoEmpregador]\n", true, TTipoEvento::teS1000},
      {"[EVTADMISSAO]\n", false, TTipoEvento::teS1000},
      {"evtAdmissao\n", false, TTipoEvento::teS1000},
      {"[]\n[S-5001]\n", false, TTipoEvento::teS1000},
      {"", false, TTipoEvento::teS1000},
  };
  for (const auto& c : casos) {
    // Starts opposite to the expected flag, so the function has to write it in every case, found
    // or not.
    bool ok = !c.ok;
    EXPECT_EQ(StrIniToTTipoEvento(ok, c.texto), c.tipo) << c.texto;
    EXPECT_EQ(ok, c.ok) << c.texto;
  }
}

// The two cases with evtInfoEmpregador and evtTabEstab side by side give teS1000 in either order,
// so the list decides and not the position. The evtRemun field inside evtFechaEvPer must not be
// taken for an event of its own. Case matters here too.
TEST(TipoEvento, DetectedInXmlTextByRootElement) {
  struct Caso {
    const char* texto;
    bool ok;
    TTipoEvento tipo;
  } casos[] = {
      {"<eSocial><evtAdmissao Id=\"ID1\">", true, TTipoEvento::teS2200},
      {"<eSocial><evtTSVTermino>", true, TTipoEvento::teS2399},
      {"<eSocial><evtFechaEvPer Id=\"ID1\"><infoFech><evtRemun>N</evtRemun>", true,
       TTipoEvento::teS1299},
      {"<evtInfoEmpregador/><evtTabEstab/>", true, TTipoEvento::teS1000},
      {"<evtTabEstab/><evtInfoEmpregador/>", true, TTipoEvento::teS1000},
      {"<eSocial><EVTADMISSAO>", false, TTipoEvento::teS1000},
      {"<eSocial/>", false, TTipoEvento::teS1000},
  };
  for (const auto& c : casos) {
    bool ok = !c.ok;
    EXPECT_EQ(StrXMLToTTipoEvento(ok, c.texto), c.tipo) << c.texto;
    EXPECT_EQ(ok, c.ok) << c.texto;
  }
}

TEST(Schema, StemIsTheNameWithoutItsPrefix) {
  const auto linhas = Linhas("schemas.txt");
  ASSERT_EQ(linhas.size(), QuantidadeDeValores<TeSocialSchema>);
  for (std::size_t i = 0; i < linhas.size(); ++i) {
    const auto schema = Valor<TeSocialSchema>(i);
    // The first three letters are the prefix "sch", so schEnvioLoteEventos gives
    // "EnvioLoteEventos". The stem is also the start of the schema's file name, which is why its
    // case matters.
    const std::string& nome = linhas[i][0];
    EXPECT_EQ(NomeDoValor(schema), nome);
    // The S-1298 file is named with a capital P, as its root element is.
    const std::string stem = nome == "schevtReabreEvper" ? "evtReabreEvPer" : nome.substr(3);
    EXPECT_EQ(TeSocialSchemaToStr(schema), stem) << nome;
  }
  EXPECT_EQ(TeSocialSchemaToStr(OrdinalSemNome<TeSocialSchema>(53)), "");
}

// Returns the first targetNamespace written in double quotes, or an empty text if there is none,
// which then fails the caller's check of the ending.
std::string TargetNamespace(const fs::path& arquivo) {
  static const std::regex ns(R"re(targetNamespace="([^"]*)")re");
  const std::string texto = testenv::readFile(arquivo);
  std::smatch m;
  // The match points into texto, so the group is copied out before texto goes away.
  return std::regex_search(texto, m, ns) ? m[1].str() : std::string();
}

// Ties three tables together through the files: the schema's stem and the version must name an
// existing file, and that file's namespace must end in the event's root element and the same
// version.
TEST(Schema, EveryEventSchemaIsAnOfficialFileOfItsRootElement) {
  int comSchema = 0;
  for (std::size_t i = 0; i < QuantidadeDeValores<TTipoEvento>; ++i) {
    const auto tipo = Valor<TTipoEvento>(i);
    const auto schema = TTipoEventoToSchema(tipo);
    // schErro marks a type without a schema; it has no file to look for and is left out of the
    // count.
    if (schema == TeSocialSchema::schErro)
      continue;
    ++comSchema;
    // The file must be there in both versions, since the schema chosen for a type does not depend
    // on the version.
    for (auto versao : {TVersaoeSocial::ve02_04_01, TVersaoeSocial::ve02_04_02}) {
      const fs::path arquivo =
          fs::path(testenv::schemasDir()) /
          (TeSocialSchemaToStr(schema) + "-v" + TVersaoeSocialToStr(versao) + ".xsd");
      SCOPED_TRACE(arquivo.string());
      ASSERT_TRUE(fs::exists(arquivo));
      // For evtTabEstab in version 02_04_02 the ending is "/evtTabEstab/v02_04_02".
      const std::string fim =
          "/" + TTipoEventoToNomeEvento(tipo) + "/v" + TVersaoeSocialToStr(versao);
      EXPECT_TRUE(TargetNamespace(arquivo).ends_with(fim)) << TargetNamespace(arquivo);
    }
  }
  // Keeps the loop from passing with little or nothing checked, should types lose their schema and
  // be skipped.
  EXPECT_EQ(comSchema, 41);
}

TEST(LayOut, ServiceNameAndSchema) {
  bool ok = false;
  EXPECT_EQ(TLayOutToStr(TLayOut::LayEnvioLoteEventos), "EnviarLoteEventos");
  EXPECT_EQ(TLayOutToStr(TLayOut::LayConsultaLoteEventos), "ConsultarLoteEventos");
  EXPECT_EQ(TLayOutToStr(OrdinalSemNome<TLayOut>(2)), "");
  EXPECT_EQ(StrToTLayOut(ok, "consultarloteeventos"), TLayOut::LayConsultaLoteEventos);
  EXPECT_TRUE(ok);
  // The whole name is needed: a mere beginning of "ConsultarLoteEventos" fails and gives the first
  // layout.
  EXPECT_EQ(StrToTLayOut(ok, "ConsultarLote"), TLayOut::LayEnvioLoteEventos);
  EXPECT_FALSE(ok);
  EXPECT_EQ(TLayOutToSchema(TLayOut::LayEnvioLoteEventos), TeSocialSchema::schEnvioLoteEventos);
  EXPECT_EQ(TLayOutToSchema(TLayOut::LayConsultaLoteEventos),
            TeSocialSchema::schConsultaLoteEventos);
  EXPECT_EQ(TLayOutToSchema(OrdinalSemNome<TLayOut>(2)), TeSocialSchema::schErro);
}

TEST(VersaoeSocial, TextAndNumber) {
  EXPECT_EQ(TVersaoeSocialToStr(TVersaoeSocial::ve02_04_01), "02_04_01");
  EXPECT_EQ(TVersaoeSocialToStr(TVersaoeSocial::ve02_04_02), "02_04_02");
  EXPECT_EQ(TVersaoeSocialToStr(OrdinalSemNome<TVersaoeSocial>(2)), "");
  // The groups of the text become decimal places: 02_04_01 is 2 + 04/100 + 01/10000 = 2.0401.
  EXPECT_DOUBLE_EQ(TVersaoeSocialToDbl(TVersaoeSocial::ve02_04_01), 2.0401);
  EXPECT_DOUBLE_EQ(TVersaoeSocialToDbl(TVersaoeSocial::ve02_04_02), 2.0402);
  // A value outside the type gives 0, which is lower than both versions.
  EXPECT_DOUBLE_EQ(TVersaoeSocialToDbl(OrdinalSemNome<TVersaoeSocial>(2)), 0);
}

// Operation names are matched without regard to ASCII case but only in their unaccented spelling,
// so "ALTERACAO" is read and "alteração" is not. A failure gives mlInclusao, which is also a valid
// answer, so ok must be checked.
TEST(ModoLancamento, ReadFromTheOperationName) {
  struct Caso {
    const char* texto;
    bool ok;
    TModoLancamento modo;
  } casos[] = {
      {"inclusao", true, TModoLancamento::mlInclusao},
      {"ALTERACAO", true, TModoLancamento::mlAlteracao},
      {"exclusao", true, TModoLancamento::mlExclusao},
      {"alteração", false, TModoLancamento::mlInclusao},
      {"", false, TModoLancamento::mlInclusao},
  };
  for (const auto& c : casos) {
    bool ok = !c.ok;
    EXPECT_EQ(StrToTModoLancamento(ok, c.texto), c.modo) << c.texto;
    EXPECT_EQ(ok, c.ok) << c.texto;
  }
}

} // namespace
