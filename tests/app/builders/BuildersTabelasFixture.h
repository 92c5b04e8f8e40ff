// The demo company with its data module open, and a builder context whose component signs
// with the test company's certificate: what the builder tests share.

#pragma once

#include "app/builders/uContextoBuilder.h"
#include "app/data/uDMeSocial.h"
#include "support/ComponenteeSocial.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace buildertest {

// A builder and the demo row it runs on: the row of `tabela` (in the folder the DADOS flag names)
// whose `chave` holds `valorChave`.
struct LinhaDoBuilder {
  TBuilder builder;
  const char* tabela;
  const char* flag;
  const char* chave;
  const char* valorChave;
};

// Writes the demo company into `pasta` (`antes` may change its tables first) and opens it in
// the data module as the window does, for the month 2018-07; returns the company folder.
std::string AbreDemo(TDMeSocial& dm, const std::string& pasta,
                     const std::function<void(const std::string& firma1)>& antes = {});

// Writes, signs and validates every event built; each file passes the schema and xmlsec1 and
// is kept under artifacts/events/<test>.
void GeraVerificaEGuarda(testenv::ComponenteeSocial& comp);

class EmpresaDemo {
public:
  EmpresaDemo();

  TDMeSocial dm; // made first: the demo's tables are written with the index upkeep on
  testenv::TempDir dir;
  std::string firma1;

  // The rows of a payroll table (from where the DADOS flag says).
  platform::DbfRowSet Linhas(const std::string& tabela, const std::string& flag = "");
  // The row whose `campo` holds `valor`; fails the test when there is none.
  platform::DbfRecord Linha(const std::string& tabela, const std::string& campo,
                            const std::string& valor, const std::string& flag = "");
  platform::DbfRecord Linha(const LinhaDoBuilder& l) {
    return Linha(l.tabela, l.chave, l.valorChave, l.flag);
  }
};

class Construcao {
public:
  Construcao(EmpresaDemo& demo, TVersaoeSocial versao);

  testenv::ComponenteeSocial comp;
  TContextoBuilder ctx;

  void Constroi(TBuilder builder, const platform::DbfRecord& registro);
  void GeraEVerifica() { GeraVerificaEGuarda(comp); }
};

// An error branch of a builder: a demo row with some columns changed gives exactly these
// entries, in this order. A column set to "" is blank text, or with `vazioNulo` blank whatever
// the column's type.
struct ErroDoBuilder {
  const char* nome;
  LinhaDoBuilder linha;
  std::vector<std::pair<const char*, const char*>> colunas;
  std::vector<std::string> entradas;
  bool vazioNulo = false;
};
void PrintTo(const ErroDoBuilder& e, std::ostream* os);
// Runs the case on the demo, in the later layout.
void ExecutaErro(const ErroDoBuilder& caso);

// The demo and a construction in the later layout, for suites that build one event at a time.
class DemoConstruida : public testing::Test {
protected:
  EmpresaDemo demo;
  Construcao c{demo, TVersaoeSocial::ve02_04_02};

  // The XML of the event `builder` adds to `lista` from `r`, built without any entry.
  template <class Lista>
  std::string Gera(TBuilder builder, const platform::DbfRecord& r, Lista& lista) {
    c.Constroi(builder, r);
    EXPECT_TRUE(c.ctx.Validacoes.Linhas().empty()) << c.ctx.Validacoes.sMsgErro();
    TeSocialEvento& e = lista.Evento(lista.Count() - 1);
    e.GerarXML();
    return e.XML();
  }
};

// A tag of the XML and the value it must hold; every one is there.
struct Tag {
  std::string tag, valor;
};
void Confere(const std::string& xml, const std::vector<Tag>& casos);

// A column's text as the builders read it, and without accents as the XML writes names.
std::string Col(const platform::DbfRecord& r, const char* campo);
std::string SemAcento(const platform::DbfRecord& r, const char* campo);

// Both layouts, for suites that run in each, and a layout's name in the suite ("02_04_01").
inline constexpr TVersaoeSocial kLeiautes[] = {TVersaoeSocial::ve02_04_01,
                                               TVersaoeSocial::ve02_04_02};
std::string NomeDoLeiaute(const testing::TestParamInfo<TVersaoeSocial>& info);

// "<tag>valor</tag>" in the text.
bool TemTag(const std::string& xml, const std::string& tag, const std::string& valor);

// The validation text holds exactly these entries, in this order.
void EsperaEntradas(const std::string& msg, const std::vector<std::string>& entradas);

} // namespace buildertest
