// Every coded field type of the layout, walked both ways from its own table and checked
// against the code lists kept in tests/fixtures/esocial/codigos-*.txt, typed apart from the
// C++ tables.

#include "esocial/core/pcesConversaoeSocial.h"
#include "platform/Utf8.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// -- What the code declares -------------------------------------------------------------------

struct TConversao {
  // Compared in order with the names after the type on the fixture's "=" line, and the key by
  // which the absent-code test finds a function.
  std::string nome;
  // Only one of the two functions is set in each entry, and the test picks its checks by seeing
  // which. Both work on plain ordinals, so that conversions of different types fit in one list.
  std::function<std::string(int)> paraTexto;           // set for a ...ToStr
  std::function<int(bool&, std::string_view)> deTexto; // set for a StrTo...
};

// One coded type with its C++ type erased down to ordinals and text, which lets a single
// parameterised test walk all of them.
struct TTipoDeclarado {
  std::vector<std::string> nomes;     // value names by ordinal
  std::map<int, std::string> codigos; // ordinal -> code, for rows with a code
  // Tells a type without a table from one whose rows all lack a code; codigos is empty in both
  // cases.
  bool temTabela = false;
  std::vector<TConversao> conversoes;
};

// The cast makes no range check, so the test can send ordinals just outside the type, such as -1,
// through the same wrapper as the valid ones.
template <class T> TConversao ParaTexto(std::string nome, std::string (*f)(T)) {
  return {std::move(nome), [f](int o) { return f(static_cast<T>(o)); }, {}};
}

// The flag is passed on by reference, so whatever the wrapped function writes to ok reaches the
// caller; only the result is turned into an ordinal.
template <class T> TConversao DeTexto(std::string nome, T (*f)(bool&, std::string_view)) {
  return {std::move(nome), {}, [f](bool& ok, std::string_view s) {
            return static_cast<int>(f(ok, s));
          }};
}

// Collects names, codes and conversions of T from the library's own tables, for comparison with
// the fixture.
template <class T> TTipoDeclarado Declarado(std::vector<TConversao> conversoes) {
  TTipoDeclarado d;
  // Relies on the values of T running from 0 without gaps: the position in nomes is the ordinal.
  for (std::size_t i = 0; i < QuantidadeDeValores<T>; ++i)
    d.nomes.emplace_back(NomeDoValor(static_cast<T>(i)));
  // Decided at compile time: for a type without a code table the branch is dropped, and the loop
  // over linhas, which would not compile, goes with it.
  if constexpr (requires { TTabelaCodigos<T>::linhas; }) {
    d.temTabela = true;
    // Rows are keyed by the ordinal of their value, so their order in the table does not matter. A
    // row without a code gets no entry, just as a blank code in the fixture gets none.
    for (const auto& l : TTabelaCodigos<T>::linhas)
      if (!l.codigo.empty())
        d.codigos[static_cast<int>(l.valor)] = std::string(l.codigo);
  }
  d.conversoes = std::move(conversoes);
  return d;
}

// A type whose table has both conversions, named after it.
// clang-format off
#define AMBAS(T) {#T, Declarado<T>({ParaTexto<T>(#T "ToStr", &T##ToStr), DeTexto<T>("StrTo" #T, &StrTo##T)})}
// clang-format on

const std::map<std::string, TTipoDeclarado>& Declarados() {
  // Built on the first call and kept to the end of the program, so iterators and pointers into it
  // stay valid. Types that do not have exactly one conversion each way are spelled out without
  // AMBAS: tpSitCargo has two pairs, tpPensaoAlim is only read, and tpOrigemAltAfast has no
  // conversion. Their conversions must stand in the fixture's order.
  static const std::map<std::string, TTipoDeclarado> tipos = {
      // Event header, shared fields and employer tables
      AMBAS(TpTpAmb),
      AMBAS(TpProcEmi),
      AMBAS(tpIndRetificacao),
      AMBAS(tpIndApuracao),
      AMBAS(tpTpInsc),
      AMBAS(tpSimNao),
      AMBAS(tpuf),
      AMBAS(tpAliqRat),
      AMBAS(TpClassTrib),
      AMBAS(TpIndCoop),
      AMBAS(TpIndConstr),
      AMBAS(TpIndDesFolha),
      AMBAS(TpIndOptRegEletron),
      AMBAS(tpIndAcordoIsencaoMulta),
      AMBAS(tpIdeSubteto),
      AMBAS(tpIndSitPF),
      AMBAS(tpIndSitPJ),
      AMBAS(tpRegPt),
      AMBAS(tpContApr),
      AMBAS(tpContPCD),
      AMBAS(tpIndSubstPatronalObra),
      AMBAS(tpCaepf),
      AMBAS(TptpInscContratante),
      AMBAS(TpTpInscProp),
      {"tpSitCargo", Declarado<tpSitCargo>({ParaTexto("tpSitCargoToStr", &tpSitCargoToStr),
                                            DeTexto("StrTotpSitCargo", &StrTotpSitCargo),
                                            ParaTexto("SitCarrToStr", &SitCarrToStr),
                                            DeTexto("StrToSitCarr", &StrToSitCarr)})},
      AMBAS(tpAcumCargo),
      AMBAS(tpContagemEsp),
      AMBAS(tpTpIntervalo),
      AMBAS(tpTpInscAmbTab),
      AMBAS(tpLocalAmb),
      // Worker and contract
      AMBAS(tpTpRegTrab),
      AMBAS(tpTpRegPrev),
      AMBAS(tpTpAdmissao),
      AMBAS(tpTpIndAdmissao),
      AMBAS(tpTpRegJor),
      AMBAS(tpNatAtividade),
      AMBAS(tpOpcFGTS),
      AMBAS(tpIndProvim),
      AMBAS(tpTpProv),
      AMBAS(tpPlanRP),
      AMBAS(tpUndSalFixo),
      AMBAS(tpTpContr),
      AMBAS(tpTpJornada),
      AMBAS(tpTpDia),
      AMBAS(tpTmpParc),
      AMBAS(tpInclContr),
      AMBAS(tpMtvAlt),
      AMBAS(tpNatEstagio),
      AMBAS(tpNivelEstagio),
      AMBAS(tpCnh),
      AMBAS(tpClassTrabEstrang),
      AMBAS(tpTpDep),
      AMBAS(tpIndNIF),
      // Health, safety, leave and termination
      AMBAS(tpTpAso),
      AMBAS(tpResAso),
      AMBAS(tpInterprExm),
      AMBAS(tpOrdExame),
      AMBAS(tpIndResult),
      AMBAS(tpTpCat),
      AMBAS(tpTpRegistrador),
      AMBAS(tpIniciatCAT),
      AMBAS(tpLateralidade),
      AMBAS(tpTpLocal),
      AMBAS(tpIdeOC),
      AMBAS(tpMotivosAfastamento),
      AMBAS(tpTpAcidTransito),
      {"tpOrigemAltAfast", Declarado<tpOrigemAltAfast>({})},
      AMBAS(tpInfOnus),
      AMBAS(tpOnusRemun),
      AMBAS(tpUtilizEPC),
      AMBAS(tpUtilizEPI),
      AMBAS(tpTpAvPrevio),
      AMBAS(tpMtvCancAvPrevio),
      AMBAS(tpTpReint),
      AMBAS(tpNrLeiAnistia),
      AMBAS(tpCumprParcialAviso),
      {"tpPensaoAlim", Declarado<tpPensaoAlim>({DeTexto("StrTotpPensaoAlim", &StrTotpPensaoAlim)})},
      // Remuneration, incidences and proceedings
      AMBAS(tpTpRubr),
      AMBAS(tpCodIncCP),
      AMBAS(tpCodIncIRRF),
      AMBAS(tpCodIncFGTS),
      AMBAS(tpCodIncSIND),
      AMBAS(tpExtDecisao),
      AMBAS(tpTpProc),
      AMBAS(tpIndMatProc),
      AMBAS(tpIndSusp),
      AMBAS(tpindAutoria),
      AMBAS(tpIndMV),
      AMBAS(tpIndSimples),
      AMBAS(tpTpTributo),
      AMBAS(tpGrauExp),
      AMBAS(tpTpAcConv),
      AMBAS(tpTpPgto),
      AMBAS(tpIdAquis),
      AMBAS(tpIndComerc),
      AMBAS(tpIndSubstPatrOpPort),
      AMBAS(tpTpContribSind),
  };
  return tipos;
}

// -- What the layout lists (fixture) ----------------------------------------------------------

struct TValorListado {
  std::string nome; // empty: an ordinal without a name
  // Empty when the value has no code; converting that ordinal to text must then give an empty
  // text.
  std::string codigo;
};

// One "=" block of the fixture. An empty conversoes means that the type must have no code table.
struct TTipoListado {
  std::vector<std::string> conversoes;
  std::vector<TValorListado> valores; // by ordinal
};

fs::path Fixtures() {
  // A variable that is set but empty counts as unset, and the source tree is used.
  if (const char* env = std::getenv("VARNELO_FIXTURES_DIR"); env && *env)
    return fs::path(env) / "esocial";
  return fs::path(VARNELO_SOURCE_DIR) / "tests" / "fixtures" / "esocial";
}

// Splits at ";" and keeps empty fields, since the place of a field tells its meaning: "a;;b" gives
// "a", "" and "b".
std::vector<std::string> Campos(const std::string& linha) {
  std::vector<std::string> campos;
  std::stringstream ss(linha);
  std::string c;
  while (std::getline(ss, c, ';'))
    campos.push_back(c);
  // getline reports no field after a final ";", so the last empty one is added here: "a;" gives
  // "a" and "". Without this a value with a blank code would come out one field short.
  if (!linha.empty() && linha.back() == ';')
    campos.emplace_back();
  return campos;
}

// Reads the fixture lists once. A line such as "=T;TToStr;StrToT" opens type T and names its
// conversions; each line after it, "name;code", is the next ordinal of T. Blank lines and those
// starting with "#" take no ordinal.
const std::map<std::string, TTipoListado>& Listados() {
  static const std::map<std::string, TTipoListado> tipos = [] {
    std::map<std::string, TTipoListado> r;
    std::vector<fs::path> arquivos;
    for (const auto& e : fs::directory_iterator(Fixtures()))
      if (e.path().filename().string().starts_with("codigos-"))
        arquivos.push_back(e.path());
    // Directory order is unspecified; sorting makes the result the same on every machine, even if
    // a type were continued in a second file.
    std::sort(arquivos.begin(), arquivos.end());
    for (const auto& arquivo : arquivos) {
      std::stringstream texto(testenv::readFile(arquivo));
      // Starts null in each file, so value lines before the first "=" are ignored and never join
      // the last type of the file before. Later insertions do not disturb the pointer, because map
      // elements do not move.
      TTipoListado* atual = nullptr;
      for (std::string linha; std::getline(texto, linha);) {
        if (linha.empty() || linha[0] == '#')
          continue;
        if (linha[0] == '=') {
          auto campos = Campos(linha.substr(1));
          atual = &r[campos[0]];
          atual->conversoes.assign(campos.begin() + 1, campos.end());
        } else if (atual) {
          auto campos = Campos(linha);
          // Gives a line without ";" an empty code and drops fields after the second. A line of
          // just ";" becomes a value with neither name nor code, which still takes up an ordinal.
          campos.resize(2);
          atual->valores.push_back({campos[0], campos[1]});
        }
      }
    }
    return r;
  }();
  return tipos;
}

// The union of both sides, so a type known to only one of them gets a test that fails instead of
// being passed over. The set also removes the doubles, which gtest would reject as repeated test
// names.
std::vector<std::string> TodosOsTipos() {
  std::set<std::string> nomes;
  for (const auto& [nome, _] : Declarados())
    nomes.insert(nome);
  for (const auto& [nome, _] : Listados())
    nomes.insert(nome);
  return {nomes.begin(), nomes.end()};
}

// -- One test per type ----------------------------------------------------------------------

class CodigosDoLayout : public testing::TestWithParam<std::string> {};

TEST_P(CodigosDoLayout, TableMatchesTheListAndConvertsBothWays) {
  const auto d = Declarados().find(GetParam());
  const auto l = Listados().find(GetParam());
  // Both lookups must be asserted before the iterators are dereferenced below.
  ASSERT_NE(d, Declarados().end()) << "listed but not declared";
  ASSERT_NE(l, Listados().end()) << "declared but not listed";
  const TTipoDeclarado& declarado = d->second;
  const TTipoListado& listado = l->second;

  std::vector<std::string> nomes;
  std::map<int, std::string> codigos;
  // Ordinals without a name are left out of nomes, but they still advance i, so each code stays
  // under its true ordinal.
  for (std::size_t i = 0; i < listado.valores.size(); ++i) {
    if (!listado.valores[i].nome.empty())
      nomes.push_back(listado.valores[i].nome);
    if (!listado.valores[i].codigo.empty())
      codigos[static_cast<int>(i)] = listado.valores[i].codigo;
  }
  EXPECT_EQ(declarado.nomes, nomes);
  EXPECT_EQ(declarado.codigos, codigos);
  // The fixture has no separate mark for a table: a type has one exactly when at least one
  // conversion is listed.
  EXPECT_EQ(declarado.temTabela, !listado.conversoes.empty());

  std::vector<std::string> conversoes;
  for (const auto& c : declarado.conversoes)
    conversoes.push_back(c.nome);
  EXPECT_EQ(conversoes, listado.conversoes);

  // Counts unnamed ordinals too, so n is the first ordinal after the listed ones.
  const int n = static_cast<int>(listado.valores.size());
  for (const auto& c : declarado.conversoes) {
    SCOPED_TRACE(c.nome);
    if (c.paraTexto) {
      for (int i = 0; i < n; ++i)
        EXPECT_EQ(c.paraTexto(i), listado.valores[i].codigo) << "ordinal " << i;
      // The ordinals just past either end must give an empty text, not a neighbouring row.
      EXPECT_EQ(c.paraTexto(n), "");
      EXPECT_EQ(c.paraTexto(-1), "");
    }
    if (c.deTexto) {
      for (int i = 0; i < n; ++i) {
        const std::string& codigo = listado.valores[i].codigo;
        // A value without a code cannot be read back; the empty text is checked once, after the
        // loop, as a failure.
        if (codigo.empty())
          continue;
        // Reading ignores ASCII case, so a code with letters must match in both forms. For a code
        // of digits the three texts are equal.
        for (const std::string& texto :
             {codigo, platform::AsciiLower(codigo), platform::AsciiUpper(codigo)}) {
          // Starts at the opposite of the expected result, so a function that never writes ok
          // fails the test.
          bool ok = false;
          // Expecting exactly i also means that no two values of a type may share a code, as one
          // text can give only one ordinal.
          EXPECT_EQ(c.deTexto(ok, texto), i) << texto;
          EXPECT_TRUE(ok) << texto;
        }
      }
      bool ok = true;
      // Ordinal 0 is also a valid answer, so ok alone tells a failure from the first value.
      EXPECT_EQ(c.deTexto(ok, ""), 0);
      EXPECT_FALSE(ok) << "an empty text matched";
    }
  }
}

// ValuesIn is evaluated when gtest registers its tests, so the fixtures are read before any test
// runs. The type's name becomes the end of the test's name.
INSTANTIATE_TEST_SUITE_P(Tipos, CodigosDoLayout, testing::ValuesIn(TodosOsTipos()),
                         [](const auto& info) { return info.param; });

// Catches what the comparison by type cannot: a type or value taken out of both the tables and the
// fixtures would still agree. Both totals must be updated when the layout gains or loses entries.
TEST(CodigosDoLayout, ListsHoldEveryTypeAndValueOfTheLayout) {
  std::size_t valores = 0;
  for (const auto& [_, t] : Listados())
    valores += t.valores.size();
  EXPECT_EQ(Listados().size(), 97u);
  EXPECT_EQ(valores, 524u);
}

// -- Codes the layout does not have -----------------------------------------------------------

// Each gives ok false and the type's first value.
struct TCodigoAusente {
  // Must name a declared StrTo... function; the test calls deTexto, which is empty for a ...ToStr
  // entry.
  const char* conversao;
  // Matched as it stands, blanks included: " S" is not trimmed to "S".
  const char* texto;
} const CodigosAusentes[] = {
    {"StrTotpSimNao", " S"},
    {"StrTotpSimNao", "S "},
    {"StrTotpSimNao", "\xC5\xBF"}, // long s, which Unicode folds to "S"
    {"StrTotpTmpParc", "7"},
    {"StrTotpTpInscAmbTab", "2"},
    {"StrToTpClassTrib", "05"},
    {"StrTotpContPCD", "3"},
    {"StrTotpTpDep", "05"},
    {"StrTotpCnh", "F"},
    {"StrTotpMotivosAfastamento", "02"},
    {"StrTotpMotivosAfastamento", "35"},
    {"StrTotpTpAso", "5"},
    {"StrTotpTpAcidTransito", "4"},
    {"StrTotpCodIncIRRF", "0"},
    {"StrTotpCodIncCP", "36"},
    {"StrTotpIndSusp", "91"},
    {"StrTotpIndComerc", "1"},
};

TEST(CodigosDoLayout, CodeOutsideTheListGivesTheFirstValueAndNotOk) {
  // Indexes the conversions of all types by function name. The pointers refer to the static map in
  // Declarados, so they outlive the loop.
  std::map<std::string, const TConversao*> porNome;
  for (const auto& [_, t] : Declarados())
    for (const auto& c : t.conversoes)
      porNome[c.nome] = &c;
  for (const auto& caso : CodigosAusentes) {
    SCOPED_TRACE(std::string(caso.conversao) + "(\"" + caso.texto + "\")");
    const auto c = porNome.find(caso.conversao);
    // Stops at a misspelt function name, which would otherwise be dereferenced as the end
    // iterator.
    ASSERT_NE(c, porNome.end());
    bool ok = true;
    EXPECT_EQ(c->second->deTexto(ok, caso.texto), 0);
    EXPECT_FALSE(ok);
  }
}

} // namespace
