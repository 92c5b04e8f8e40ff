// Every code table against the official schemas of both layouts: where the schema enumerates
// an element's values the table holds exactly them; elsewhere every code of the table is a value
// the element accepts in its canonical form (pattern, length, number without leading zeros).

#include "esocial/core/pcesConversaoeSocial.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <filesystem>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The restriction of one element declaration.
struct TFacetas {
  std::string arquivo;
  // The base type is kept as the schema writes it, prefix included, for example "xs:byte".
  std::string base;
  // When this is filled, the test compares the whole code table with it and looks at no other
  // facet of the declaration.
  std::vector<std::string> enumeracao;
  std::vector<std::string> padroes;
  // -1 means that the schema sets no such limit. An exact length fills both fields with the same
  // number.
  int tamanhoMinimo = -1, tamanhoMaximo = -1;
};

// xmlGetProp returns an allocated copy that the caller must release, so the text goes into the
// string before xmlFree. A missing attribute gives empty text, the same as one that is present but
// empty.
std::string Atributo(const xmlNode* no, const char* nome) {
  xmlChar* v = xmlGetProp(no, reinterpret_cast<const xmlChar*>(nome));
  std::string r = v ? reinterpret_cast<const char*>(v) : "";
  xmlFree(v);
  return r;
}

// libxml2 keeps the namespace prefix apart from the name, so "element" matches xs:element whatever
// prefix the schema uses.
bool Eh(const xmlNode* no, const char* nome) {
  return no->type == XML_ELEMENT_NODE &&
         std::string(reinterpret_cast<const char*>(no->name)) == nome;
}

// Looks only at direct children and returns the first match, or null if there is none. The node
// still belongs to the document.
const xmlNode* Filho(const xmlNode* no, const char* nome) {
  for (const xmlNode* f = no->children; f; f = f->next)
    if (Eh(f, nome))
      return f;
  return nullptr;
}

void Coletar(const xmlNode* no, const std::string& arquivo,
             std::map<std::string, std::vector<TFacetas>>& r) {
  // The loop covers the siblings and the recursive call at its end covers the children, so
  // elements declared deep inside the types of other elements are reached too.
  for (; no; no = no->next) {
    if (no->type != XML_ELEMENT_NODE)
      continue;
    if (Eh(no, "element")) {
      // Only a restriction written inside the element itself is recorded. An element that refers
      // to a named type adds no entry, though the walk still goes through its children.
      const xmlNode* tipo = Filho(no, "simpleType");
      const xmlNode* restricao = tipo ? Filho(tipo, "restriction") : nullptr;
      if (restricao) {
        TFacetas f;
        f.arquivo = arquivo;
        f.base = Atributo(restricao, "base");
        for (const xmlNode* c = restricao->children; c; c = c->next) {
          // The text nodes between the facets get an empty value and match none of the names
          // below, so no number is ever parsed from them.
          const std::string v = c->type == XML_ELEMENT_NODE ? Atributo(c, "value") : "";
          if (Eh(c, "enumeration"))
            f.enumeracao.push_back(v);
          else if (Eh(c, "pattern"))
            f.padroes.push_back(v);
          else if (Eh(c, "length"))
            f.tamanhoMinimo = f.tamanhoMaximo = std::stoi(v);
          else if (Eh(c, "minLength"))
            f.tamanhoMinimo = std::stoi(v);
          else if (Eh(c, "maxLength"))
            f.tamanhoMaximo = std::stoi(v);
        }
        // The same name can be declared several times, within one schema or across several. Each
        // declaration is kept apart with its file, because their restrictions may differ.
        r[Atributo(no, "name")].push_back(std::move(f));
      }
    }
    Coletar(no->children, arquivo, r);
  }
}

// Element name -> its declarations in the event schemas of a layout.
const std::map<std::string, std::vector<TFacetas>>& Declaracoes(const std::string& versao) {
  // The schemas of a layout are read on the first request and kept for the rest of the run. The
  // references handed out stay valid when the other layout is added, because a std::map does not
  // move its entries.
  static std::map<std::string, std::map<std::string, std::vector<TFacetas>>> cache;
  auto& r = cache[versao];
  // An empty entry means that nothing has been collected yet. If a scan finds no declarations, the
  // next call scans the directory again.
  if (!r.empty())
    return r;
  for (const auto& e : fs::directory_iterator(testenv::schemasDir())) {
    const std::string nome = e.path().filename().string();
    // A name must start with "evt" and end with the layout, as in "-v02_04_01.xsd", so that the
    // declarations of the two layouts do not mix.
    if (!nome.starts_with("evt") || !nome.ends_with("-v" + versao + ".xsd"))
      continue;
    // The parser may not use the network and prints no errors. The pointer frees the tree at the
    // end of each turn, which is possible because Coletar copies what it needs into strings.
    std::unique_ptr<xmlDoc, void (*)(xmlDoc*)> doc(
        xmlReadFile(e.path().c_str(), nullptr, XML_PARSE_NONET | XML_PARSE_NOERROR), xmlFreeDoc);
    if (doc)
      Coletar(xmlDocGetRootElement(doc.get()), nome, r);
  }
  return r;
}

// The XSD pattern as an ECMAScript expression matched against the whole value. In a schema "\\w"
// is no punctuation, blank or control: for ASCII, letters, digits and the symbols.
std::regex Expressao(std::string p) {
  std::string r;
  for (std::size_t i = 0; i < p.size(); ++i) {
    // Only these two escapes are rewritten, so "\d{2}" becomes "[0-9]{2}". Other characters,
    // including other escapes, pass through unchanged.
    if (p[i] == '\\' && i + 1 < p.size() && (p[i + 1] == 'd' || p[i + 1] == 'w')) {
      r += p[i + 1] == 'd' ? "[0-9]" : "[A-Za-z0-9$+<=>^`|~]";
      // Steps over the letter after the backslash, which would otherwise be added a second time as
      // a plain character.
      ++i;
    } else {
      r += p[i];
    }
  }
  return std::regex(r);
}

// The names are compared with their prefix, as Coletar stored them. A base that is not in this set
// skips the test for canonical numbers in Recusa.
bool BaseNumerica(const std::string& base) {
  static const std::set<std::string> bases = {
      "xs:byte",           "xs:short",       "xs:int",
      "xs:long",           "xs:integer",     "xs:unsignedByte",
      "xs:unsignedShort",  "xs:unsignedInt", "xs:nonNegativeInteger",
      "xs:positiveInteger"};
  return bases.count(base) > 0;
}

// Why the element refuses the code, or writes it otherwise; empty when it takes it as it is.
std::string Recusa(const TFacetas& f, const std::string& codigo) {
  for (const std::string& p : f.padroes)
    if (!std::regex_match(codigo, Expressao(p)))
      return "fora do padrão " + p;
  // This counts bytes, which is the number of characters as long as the codes are ASCII.
  const int n = static_cast<int>(codigo.size());
  // A negative limit was not set by the schema and so refuses nothing.
  if ((f.tamanhoMinimo >= 0 && n < f.tamanhoMinimo) ||
      (f.tamanhoMaximo >= 0 && n > f.tamanhoMaximo))
    return "fora do tamanho";
  // For a numeric base, "1", "0" and "-1" pass, while "01", "+1" and "-0" are refused: the schema
  // would read them as numbers, but their canonical form is written differently.
  if (BaseNumerica(f.base) && !std::regex_match(codigo, std::regex("0|-?[1-9][0-9]*")))
    return "número fora da forma canônica de " + f.base;
  // This has to come after the canonical test, which has already turned away text that is no
  // number; std::stol would throw on it.
  if (f.base == "xs:byte" && (std::stol(codigo) < -128 || std::stol(codigo) > 127))
    return "fora de xs:byte";
  return {};
}

// Gathers the codes in table order. A row with an empty code is left out, as there is no value to
// hold against the schema.
template <class T> std::vector<std::string> Codigos() {
  std::vector<std::string> r;
  for (const auto& l : TTabelaCodigos<T>::linhas)
    if (!l.codigo.empty())
      r.emplace_back(l.codigo);
  return r;
}

struct TTabela {
  // The name of the C++ type, used only to say which table a failure belongs to.
  std::string tipo;
  std::vector<std::string> codigos;
  std::vector<std::string> elementos; // the schema elements the type's codes are written to
};

// Takes the type once and derives both its printed name and its codes from it, so the two cannot
// drift apart. The remaining arguments become the list of elements.
#define TABELA(T, ...)                                                                             \
  TTabela {                                                                                        \
#T, Codigos < T>(), {                                                                          \
      __VA_ARGS__                                                                                  \
    }                                                                                              \
  }

// Every type with a code table, with the elements it feeds.
const std::vector<TTabela>& Tabelas() {
  // A type can feed several elements, and an element can appear under more than one type. tpInsc
  // stands under both tpTpInsc and tpTpInscAmbTab, so each declaration of that name, in whichever
  // event schema, is checked against both tables. A new code table is tested only once it has a
  // line here.
  static const std::vector<TTabela> t = {
      TABELA(TpTpAmb, "tpAmb"),
      TABELA(TpProcEmi, "procEmi"),
      TABELA(tpIndRetificacao, "indRetif"),
      TABELA(tpIndApuracao, "indApuracao"),
      TABELA(tpTpInsc, "tpInsc", "tpInscAdq", "tpInscProd"),
      TABELA(tpSimNao, "cadIni", "contEntEd", "dedicExcl", "defAuditiva", "defFisica",
             "defIntelectual", "defMental", "defVisual", "depIRRF", "depSF", "idConsig", "ideEFR",
             "incTrab", "indDeposito", "indEntEd", "indEtt", "indPagtoAPI", "indPagtoJuizo",
             "indPgtoTt", "indRPPS", "indResBr", "infoCota", "infoMesmoMtv", "perHorFlexivel",
             "reabReadap", "remunSuc", "trabAposent"),
      TABELA(tpuf, "uf", "ufCRM", "ufCnh", "ufOC"),
      TABELA(tpAliqRat, "aliqRat"),
      TABELA(TpClassTrib, "classTrib"),
      TABELA(TpIndCoop, "indCoop"),
      TABELA(TpIndConstr, "indConstr"),
      TABELA(TpIndDesFolha, "indDesFolha"),
      TABELA(TpIndOptRegEletron, "indOptRegEletron"),
      TABELA(tpIndAcordoIsencaoMulta, "indAcordoIsenMulta"),
      TABELA(tpIdeSubteto, "subteto"),
      TABELA(tpIndSitPF, "indSitPF"),
      TABELA(tpIndSitPJ, "indSitPJ"),
      TABELA(tpRegPt, "regPt"),
      TABELA(tpContApr, "contApr"),
      TABELA(tpContPCD, "contPCD"),
      TABELA(tpIndSubstPatronalObra, "indSubstPatrObra"),
      TABELA(tpCaepf, "tpCaepf"),
      TABELA(TptpInscContratante, "tpInscContrat"),
      TABELA(TpTpInscProp, "tpInscProp"),
      TABELA(tpSitCargo, "sitCargo"),
      TABELA(tpAcumCargo, "acumCargo"),
      TABELA(tpContagemEsp, "contagemEsp"),
      TABELA(tpTpIntervalo, "tpInterv"),
      TABELA(tpTpInscAmbTab, "tpInsc"),
      TABELA(tpLocalAmb, "localAmb"),
      TABELA(tpTpRegTrab, "tpRegTrab"),
      TABELA(tpTpRegPrev, "tpRegPrev"),
      TABELA(tpTpAdmissao, "tpAdmissao"),
      TABELA(tpTpIndAdmissao, "indAdmissao"),
      TABELA(tpTpRegJor, "tpRegJor"),
      TABELA(tpNatAtividade, "natAtividade"),
      TABELA(tpOpcFGTS, "opcFGTS"),
      TABELA(tpIndProvim, "indProvim"),
      TABELA(tpTpProv, "tpProv"),
      TABELA(tpPlanRP, "tpPlanRP"),
      TABELA(tpUndSalFixo, "undSalFixo"),
      TABELA(tpTpContr, "tpContr"),
      TABELA(tpTpJornada, "tpJornada"),
      TABELA(tpTpDia, "dia"),
      TABELA(tpTmpParc, "tmpParc"),
      TABELA(tpInclContr, "tpInclContr"),
      TABELA(tpMtvAlt, "mtvAlter"),
      TABELA(tpNatEstagio, "natEstagio"),
      TABELA(tpNivelEstagio, "nivEstagio"),
      TABELA(tpCnh, "categoriaCnh"),
      TABELA(tpClassTrabEstrang, "classTrabEstrang"),
      TABELA(tpTpDep, "tpDep"),
      TABELA(tpIndNIF, "indNIF"),
      TABELA(tpTpAso, "tpAso"),
      TABELA(tpResAso, "resAso"),
      TABELA(tpInterprExm, "interprExm"),
      TABELA(tpOrdExame, "ordExame"),
      TABELA(tpIndResult, "indResult"),
      TABELA(tpTpCat, "tpCat"),
      TABELA(tpTpRegistrador, "tpRegistrador"),
      TABELA(tpIniciatCAT, "iniciatCAT"),
      TABELA(tpLateralidade, "lateralidade"),
      TABELA(tpTpLocal, "tpLocal"),
      TABELA(tpIdeOC, "ideOC"),
      TABELA(tpMotivosAfastamento, "codMotAfast"),
      TABELA(tpTpAcidTransito, "tpAcidTransito"),
      TABELA(tpInfOnus, "infOnus"),
      TABELA(tpOnusRemun, "infOnusRemun"),
      TABELA(tpUtilizEPC, "utilizEPC"),
      TABELA(tpUtilizEPI, "utilizEPI"),
      TABELA(tpTpAvPrevio, "tpAvPrevio"),
      TABELA(tpMtvCancAvPrevio, "mtvCancAvPrevio"),
      TABELA(tpTpReint, "tpReint"),
      TABELA(tpNrLeiAnistia, "nrLeiAnistia"),
      TABELA(tpCumprParcialAviso, "indCumprParc"),
      TABELA(tpPensaoAlim, "pensAlim"),
      TABELA(tpTpRubr, "tpRubr"),
      TABELA(tpCodIncCP, "codIncCP"),
      TABELA(tpCodIncIRRF, "codIncIRRF", "tpBcIRRF"),
      TABELA(tpCodIncFGTS, "codIncFGTS"),
      TABELA(tpCodIncSIND, "codIncSIND"),
      TABELA(tpExtDecisao, "extDecisao"),
      TABELA(tpTpProc, "tpProc"),
      TABELA(tpIndMatProc, "indMatProc"),
      TABELA(tpIndSusp, "indSusp"),
      TABELA(tpindAutoria, "indAutoria"),
      TABELA(tpIndMV, "indMV"),
      TABELA(tpIndSimples, "indSimples"),
      TABELA(tpTpTributo, "tpTrib"),
      TABELA(tpGrauExp, "grauExp"),
      TABELA(tpTpAcConv, "tpAcConv"),
      TABELA(tpTpPgto, "tpPgto"),
      TABELA(tpIdAquis, "indAquis"),
      TABELA(tpIndComerc, "indComerc"),
      TABELA(tpIndSubstPatrOpPort, "indSubstPatr"),
      TABELA(tpTpContribSind, "tpContribSind"),
  };
  return t;
}

} // namespace

TEST(CodigosContraEsquemas, EveryTableHoldsWhatTheSchemasOfBothLayoutsAccept) {
  for (const TTabela& t : Tabelas()) {
    SCOPED_TRACE(t.tipo);
    // With no codes, the loop over them further down would pass without checking anything.
    ASSERT_FALSE(t.codigos.empty());
    for (const std::string& elemento : t.elementos) {
      // Covers both layouts together: an element may be missing from one of them, but not from
      // both.
      bool declarado = false;
      for (const std::string versao : {"02_04_01", "02_04_02"}) {
        const auto& declaracoes = Declaracoes(versao);
        // Without this, a wrong schema directory would look as if the elements were simply not
        // declared.
        ASSERT_FALSE(declaracoes.empty()) << "sem esquemas de " << versao;
        const auto d = declaracoes.find(elemento);
        if (d == declaracoes.end())
          continue;
        declarado = true;
        for (const TFacetas& f : d->second) {
          const std::string onde = elemento + " em " + f.arquivo;
          if (!f.enumeracao.empty()) {
            // Comparing sets catches both a code the schema lacks and a schema value the table
            // lacks. Order and repeated values do not matter.
            EXPECT_EQ(std::set<std::string>(t.codigos.begin(), t.codigos.end()),
                      std::set<std::string>(f.enumeracao.begin(), f.enumeracao.end()))
                << onde;
            // The enumeration already fixes the exact values, so the tests of pattern, length and
            // number are not run for this declaration.
            continue;
          }
          // This direction is one-way: each code must be accepted, but a value that the element
          // would take and the table lacks goes unnoticed.
          for (const std::string& c : t.codigos)
            EXPECT_EQ(Recusa(f, c), "") << onde << ": código '" << c << "'";
        }
      }
      // Catches a misspelt element name in the list, which would otherwise match no declaration
      // and be passed over in silence.
      EXPECT_TRUE(declarado) << elemento << " em nenhum esquema";
    }
  }
}
