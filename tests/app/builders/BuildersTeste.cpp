// The demo company of the worker builders' tests, their cases run in both layouts, and the
// checks every built event must pass.

#include "app/builders/BuildersTeste.h"

#include "app/builders/uBuildersTrabalhador.h"
#include "platform/DateTime.h"
#include "platform/FormatSettings.h"
#include "support/XmlOracles.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

namespace fs = std::filesystem;
using platform::DbfRecord;
using platform::DbfRowSet;
using platform::DbfTable;
using platform::DbfValue;

namespace builderteste {

EmpresaBuilders::EmpresaBuilders(TVersaoeSocial v,
                                 const std::function<void(const std::string&)>& antes)
    : versao(v), comp(v) {
  // Has to come first in the body: DADOS is read from the opened company on the next line and
  // again for the start date.
  firma1 = buildertest::AbreDemo(dm, dir.path().string(), antes);
  cnpj = dm.DADOS().GetText("CGC");

  TConfiguracoeseSocial& conf = comp.comp.Configuracoes();
  conf.Geral().SetIdEmpregador(cnpj);
  // Each test and layout writes to a folder of its own, so runs do not overwrite each other's
  // files. GeraEVerifica checks that the files did land under the artifacts.
  conf.Arquivos().SetPatheSocial(
      (testenv::artifactsDir("events") / testenv::NomeDoTeste() / TVersaoeSocialToStr(v)).string());
  // The context keeps a pointer into this object's own component, so it must not be used after the
  // object is gone.
  ctx.Componente = &comp.comp;
  ctx.IdEmpregador = cnpj;
  ctx.MesFolha = "2018-07";
  ctx.ConstroiExclusao = GeraS3000;
  // DT_INIES 10/01/2018; the periodic events start the day after the month of that date plus
  // 60 days ends.
  ctx.dDataInicio_eSocial_NaoPeriodicos = dm.DADOS().GetDate("DT_INIES");
  // Counted from 10 January 2018, 60 days end on 11 March. That month ends on the 31st, which
  // gives 1 April.
  ctx.dDataInicioPeriodicos = platform::EncodeDate(2018, 4, 1);
}

std::string EmpresaBuilders::Caminho(const std::string& tabela) const {
  // A name that already has a dot is kept, so FUNCIONA becomes FUNCIONA.dbf while another
  // extension can be given in full.
  return firma1 + "/" + tabela + (tabela.find('.') == std::string::npos ? ".dbf" : "");
}

DbfRecord EmpresaBuilders::Linha(const std::string& tabela, const std::string& campo,
                                 const std::string& valor, const std::string& flag) {
  DbfRowSet linhas = DbfRowSet::Read(dm.Tabela(tabela, flag));
  // A row that is not found fails the test but does not stop it. For an empty table the next line
  // then gives a blank record, as there is no current row to return.
  EXPECT_TRUE(linhas.Locate({{campo, DbfValue::Text(valor)}})) << tabela << " " << valor;
  return linhas.empty() ? dm.Tabela(tabela).NewRecord() : linhas.Current();
}

void EmpresaBuilders::Altera(const std::string& tabela, const std::string& campo,
                             const std::string& valor, const std::string& coluna,
                             const std::string& novo, const std::string& flag) {
  DbfTable& t = dm.Tabela(tabela, flag);
  int n = 0;
  // The rows are read into memory first, so the updates do not disturb the loop. Each row whose
  // key matches is changed in the table, and a record fetched earlier keeps its old values.
  const DbfRowSet linhas = DbfRowSet::Read(t);
  for (const DbfRecord& r : linhas.rows())
    if (CampoTexto(r, campo) == valor) {
      DbfRecord copia = r;
      // An empty novo leaves the column without a value, which differs from storing an empty text.
      copia.Set(coluna, novo.empty() ? DbfValue() : DbfValue::Text(novo));
      t.Update(copia);
      ++n;
    }
  EXPECT_GT(n, 0) << tabela << " " << valor;
}

void EmpresaBuilders::Constroi(TBuilder builder, const DbfRecord& registro) {
  TEntradaBuilder entrada;
  // The entry holds a pointer to the caller's record, valid for the length of this call.
  entrada.Registro = &registro;
  builder(ctx, entrada);
}

std::vector<std::string> EmpresaBuilders::GeraEVerifica() {
  std::vector<std::string> xmls;
  TEventos& eventos = comp.comp.Eventos();
  EXPECT_NO_THROW(eventos.GerarXMLs());
  // The external validators read from disk, so the files must be written before the loop below.
  eventos.SaveToFiles();
  for (const TGeradosCollectionItem& g : eventos.Gerados()) {
    const fs::path arquivo = g.PathNome + ".xml";
    EXPECT_TRUE(fs::exists(arquivo)) << arquivo;
    EXPECT_NE(arquivo.string().find("artifacts"), std::string::npos) << arquivo;
    // The schema file is picked by event type and layout version, so an event built for one layout
    // is never checked against the other.
    const std::string xsd = testenv::schemasDir() +
                            TeSocialSchemaToStr(TTipoEventoToSchema(g.TipoEvento)) + "-v" +
                            TVersaoeSocialToStr(versao) + ".xsd";
    const auto esquema = testenv::ValidarComXmllint(arquivo, xsd);
    EXPECT_TRUE(esquema.ok) << arquivo << "\n" << esquema.saida;
    const auto assinatura = testenv::VerificarComXmlsec1(arquivo, comp.certs.caCertPem);
    EXPECT_TRUE(assinatura.ok) << arquivo << "\n" << assinatura.saida;
    // The text is collected even when a check above failed, so callers can still count the events.
    xmls.push_back(g.XML);
  }
  return xmls;
}

bool EmpresaBuilders::TemEntrada(const std::string& texto) const {
  // Requiring the carriage return makes the text end its line: "codIncIRRF 4" is not found in
  // "codIncIRRF 45". The start is left free, so a prefix may be omitted.
  return ctx.Validacoes.sMsgErro().find(texto + "\r") != std::string::npos;
}

std::vector<CasoVersao> EmAmbasVersoes(const std::vector<CasoBuilder>& casos) {
  std::vector<CasoVersao> v;
  for (const CasoBuilder& c : casos)
    for (TVersaoeSocial ver : {TVersaoeSocial::ve02_04_01, TVersaoeSocial::ve02_04_02})
      v.push_back({c, ver});
  return v;
}

// GoogleTest finds this function through the namespace of CasoVersao and uses it to show the
// parameter readably in failures.
void PrintTo(const CasoVersao& c, std::ostream* os) {
  *os << c.caso.nome << "_" << TVersaoeSocialToStr(c.versao);
}

std::string NomeDoCaso(const testing::TestParamInfo<CasoVersao>& info) {
  return std::string(info.param.caso.nome) + "_" + TVersaoeSocialToStr(info.param.versao);
}

void ExecutaCaso(const CasoVersao& cv) {
  const CasoBuilder& c = cv.caso;
  EmpresaBuilders e(cv.versao);
  const DbfRecord origem = e.Linha(c.tabela, c.campo, c.valor);
  e.Constroi(c.builder, origem);
  if (c.entradaV01 && cv.versao == TVersaoeSocial::ve02_04_01) {
    // When a case sets entradaV01, the older layout must report exactly two lines, one of them
    // ending in that text. Otherwise the messages must be empty.
    EXPECT_EQ(e.ctx.Validacoes.Linhas().size(), 2u) << e.ctx.Validacoes.sMsgErro();
    EXPECT_TRUE(e.TemEntrada(c.entradaV01)) << e.ctx.Validacoes.sMsgErro();
  } else {
    EXPECT_EQ(e.ctx.Validacoes.sMsgErro(), "");
  }

  ASSERT_EQ(e.dm.vt_esENVIO().size(), 1u);
  const TvtEnvio& v = e.dm.vt_esENVIO().front();
  EXPECT_EQ(v.TIPO_REG, c.tipoReg);
  EXPECT_EQ(v.EVENTO, c.evento);
  EXPECT_EQ(v.TIPO, c.tipo);
  EXPECT_EQ(v.REGISTRO, c.registro);
  EXPECT_EQ(v.OPCAO, 1);
  EXPECT_EQ(v.PERAPUR, "2018-07");

  const std::vector<std::string> xmls = e.GeraEVerifica();
  ASSERT_EQ(xmls.size(), 1u);
  // The employer's number is the first nrInsc in the event, and it is the 8-digit root of the
  // CNPJ.
  EXPECT_EQ(Tag(xmls[0], "nrInsc"), e.cnpj.substr(0, 8));
  // The event's sequence is its record key: the history finds the row by it.
  const std::string id = xmls[0].substr(xmls[0].find("Id=\"") + 4, 36);
  // The identifier has 36 characters and the last five are the sequence. Comparing as numbers
  // ignores the padding, so 00008 equals 8, but registro has to be numeric.
  EXPECT_EQ(std::stoi(id.substr(31)), std::stoi(c.registro)) << id;
  c.confere(e, origem, xmls[0]);
}

std::vector<std::string> Tags(const std::string& xml, const std::string& tag) {
  std::vector<std::string> v;
  // The opening tag is matched without attributes, so an element that carries any is not listed.
  const std::string abre = "<" + tag + ">", fecha = "</" + tag + ">";
  for (size_t p = xml.find(abre); p != std::string::npos; p = xml.find(abre, p + 1)) {
    const size_t ini = p + abre.size();
    v.push_back(xml.substr(ini, xml.find(fecha, ini) - ini));
  }
  return v;
}

std::string Tag(const std::string& xml, const std::string& tag) {
  const auto v = Tags(xml, tag);
  // The placeholder names the missing tag in the failure message instead of showing an empty
  // value.
  return v.empty() ? "(sem " + tag + ")" : v.front();
}

std::string SemAcento(const std::string& texto) {
  static const std::pair<const char*, const char*> kTroca[] = {
      {"á", "a"}, {"à", "a"}, {"â", "a"}, {"ã", "a"}, {"é", "e"}, {"ê", "e"}, {"í", "i"},
      {"ó", "o"}, {"ô", "o"}, {"õ", "o"}, {"ú", "u"}, {"ü", "u"}, {"ç", "c"}, {"Á", "A"},
      {"É", "E"}, {"Í", "I"}, {"Ó", "O"}, {"Ú", "U"}, {"Ç", "C"}, {"Â", "A"}, {"Ê", "E"}};
  std::string s = texto;
  // Each accented letter takes two bytes in UTF-8 and is replaced by one, so "função" becomes
  // "funcao". Characters outside the list stay unchanged.
  for (const auto& [de, para] : kTroca)
    for (size_t p = s.find(de); p != std::string::npos; p = s.find(de, p))
      s.replace(p, std::string(de).size(), para);
  return s;
}

std::string DataXml(const DbfRecord& r, const std::string& campo) {
  const platform::DateParts p = platform::DecodeDate(CampoData(r, campo));
  char buf[16];
  // Pads with zeros, so 5 June 2018 becomes 2018-06-05.
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", p.year, p.month, p.day);
  return buf;
}

} // namespace builderteste
