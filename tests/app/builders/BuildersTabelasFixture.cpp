// The demo company and builder context that the table and admission tests share, and the
// checks of what they build.

#include "app/builders/BuildersTabelasFixture.h"

#include "DemoCompany.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;
using platform::DbfRecord;
using platform::DbfRowSet;
using platform::DbfValue;

namespace buildertest {

// The order matters: the tables are written, then changed by `antes`, and only then opened, so the
// data module sees the changed tables from the start.
std::string AbreDemo(TDMeSocial& dm, const std::string& pasta,
                     const std::function<void(const std::string&)>& antes) {
  const std::string firma1 = demo::WriteDemoCompany(pasta);
  if (antes)
    antes(firma1);
  dm.Conecta(firma1, TDMeSocial::DiretorioFIRMA0(firma1));
  EXPECT_TRUE(dm.AbreTabelas());
  dm.sPerApur = "2018-07";
  return firma1;
}

// The files must be saved before they can be verified, and they are copied last, from the paths
// that the component recorded.
void GeraVerificaEGuarda(testenv::ComponenteeSocial& comp) {
  comp.comp.Eventos().GerarXMLs();
  comp.comp.Eventos().SaveToFiles();
  comp.VerificaGerados();
  const fs::path destino = testenv::artifactsDir("events") / testenv::NomeDoTeste();
  fs::create_directories(destino);
  for (const TGeradosCollectionItem& g : comp.comp.Eventos().Gerados()) {
    // PathNome comes without the extension.
    const fs::path arquivo = g.PathNome + ".xml";
    // Overwriting lets a repeated run replace the files of the one before instead of failing on
    // them.
    fs::copy_file(arquivo, destino / arquivo.filename(), fs::copy_options::overwrite_existing);
  }
}

EmpresaDemo::EmpresaDemo() {
  firma1 = AbreDemo(dm, dir.path().string());
}

DbfRowSet EmpresaDemo::Linhas(const std::string& tabela, const std::string& flag) {
  // Reads the table again at each call.
  return DbfRowSet::Read(dm.Tabela(tabela, flag));
}

DbfRecord EmpresaDemo::Linha(const std::string& tabela, const std::string& campo,
                             const std::string& valor, const std::string& flag) {
  DbfRowSet linhas = Linhas(tabela, flag);
  EXPECT_TRUE(linhas.Locate({{campo, DbfValue::Text(valor)}})) << tabela << " " << valor;
  return linhas.Current();
}

// The context points at the component inside this same object, so a copy of a Construcao would
// still build into the original's component.
Construcao::Construcao(EmpresaDemo& demo, TVersaoeSocial versao) : comp(versao), ctx(demo.dm) {
  ctx.Componente = &comp.comp;
  ctx.IdEmpregador = testenv::kCnpjEmpregador;
  ctx.TpAmb = TpTpAmb::taProducaoRestrita;
}

// The entry holds only the record's address, so the record has to live until the builder returns.
void Construcao::Constroi(TBuilder builder, const DbfRecord& registro) {
  TEntradaBuilder entrada;
  entrada.Registro = &registro;
  builder(ctx, entrada);
}

// GoogleTest picks this up when it prints the parameter, showing the case's name instead of its
// bytes.
void PrintTo(const ErroDoBuilder& e, std::ostream* os) {
  *os << e.nome;
}

void ExecutaErro(const ErroDoBuilder& caso) {
  EmpresaDemo demo;
  Construcao c(demo, TVersaoeSocial::ve02_04_02);
  DbfRecord linha = demo.Linha(caso.linha);
  // With `vazioNulo` a "" becomes an empty DbfValue; without it, "" is set as text. Any other
  // value is text in both cases.
  for (const auto& [coluna, valor] : caso.colunas)
    linha.Set(coluna, caso.vazioNulo && !*valor ? DbfValue() : DbfValue::Text(valor));
  c.Constroi(caso.linha.builder, linha);
  EsperaEntradas(c.ctx.Validacoes.sMsgErro(), caso.entradas);
}

std::string NomeDoLeiaute(const testing::TestParamInfo<TVersaoeSocial>& info) {
  return TVersaoeSocialToStr(info.param);
}

void Confere(const std::string& xml, const std::vector<Tag>& casos) {
  for (const Tag& t : casos)
    EXPECT_TRUE(TemTag(xml, t.tag, t.valor)) << "<" << t.tag << ">" << t.valor << "\n" << xml;
}

std::string Col(const DbfRecord& r, const char* campo) {
  return CampoTexto(r, campo);
}

std::string SemAcento(const DbfRecord& r, const char* campo) {
  return TiraAcentos(CampoTexto(r, campo));
}

// Matches the exact text, so a tag with attributes or a self-closed one is not found.
bool TemTag(const std::string& xml, const std::string& tag, const std::string& valor) {
  return xml.find("<" + tag + ">" + valor + "</" + tag + ">") != std::string::npos;
}

void EsperaEntradas(const std::string& msg, const std::vector<std::string>& entradas) {
  std::size_t pos = 0;
  for (const std::string& entrada : entradas) {
    // The "\r" ties the match to the end of a line, so an entry that goes on with more text does
    // not count.
    const std::size_t achou = msg.find(entrada + "\r", pos);
    EXPECT_NE(achou, std::string::npos) << entrada << "\n" << msg;
    // After a miss the position stays, so the remaining entries are still looked for.
    pos = achou == std::string::npos ? pos : achou;
  }
  // The search alone would let extra entries through. Each entry ends in one "\r", so two expected
  // entries need exactly two.
  std::size_t linhas = 0;
  for (char ch : msg)
    linhas += ch == '\r';
  EXPECT_EQ(linhas, entradas.size()) << msg;
}

} // namespace buildertest
