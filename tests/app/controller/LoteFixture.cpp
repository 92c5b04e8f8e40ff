// The batch fixture's builders, by their table line, and its readers of the history.
#include "app/controller/LoteFixture.h"

#include "app/builders/uBuilderS2200.h"
#include "app/builders/uBuilderS2299.h"
#include "app/builders/uBuildersAfastamento.h"
#include "app/builders/uBuildersTabelas.h"
#include "app/builders/uBuildersTrabalhador.h"
#include "platform/DbfQuery.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace {

// The builders the program has so far, by the box (or event) of their table line.
TBuilder Builder(const TLinhaEvento& l) {
  const std::string_view caixa = l.Caixa, evento = l.Evento;
  // Tested before the event list, because a removal line whose event is S-1000 would otherwise
  // match there and get GeraS1000.
  if (caixa == "chkS1000Excluir")
    return &GeraS1000Remocao;
  // The table decides here, ahead of the event: an AUTAFA line carrying S-2230 must not fall
  // through to GeraS2230.
  if (std::string_view(l.Tabela) == "AUTAFA")
    return &GeraS2230TSV;
  const std::pair<std::string_view, TBuilder> builders[] = {
      {"S-1000", &GeraS1000}, {"S-1005", &GeraS1005}, {"S-1010", &GeraS1010},
      {"S-1020", &GeraS1020}, {"S-1030", &GeraS1030}, {"S-1050", &GeraS1050},
      {"S-1070", &GeraS1070}, {"S-2200", &GeraS2200}, {"S-2190", &GeraS2190},
      {"S-2205", &GeraS2205}, {"S-2206", &GeraS2206}, {"S-2230", &GeraS2230},
      {"S-2250", &GeraS2250}, {"S-2260", &GeraS2260}, {"S-2298", &GeraS2298},
      {"S-2299", &GeraS2299}, {"S-2300", &GeraS2300}};
  for (const auto& [e, b] : builders)
    if (e == evento)
      return b;
  // Null leaves the line in the table without a builder, which TemBuilder then reports as false.
  return nullptr;
}

} // namespace

LoteFixture::LoteFixture() : EnvioFixture(true) {
  tabela.clear();
  // Each line is taken by value, so filling in a builder changes only the fixture's table. A
  // builder already set is kept.
  for (TLinhaEvento l : TabelaEventos()) {
    if (!l.Builder)
      l.Builder = Builder(l);
    tabela.push_back(l);
  }
  c->Despachante.Tabela(tabela);
  c->Contexto.ConstroiExclusao = &GeraS3000;
  c->Tela().edt_EMPRESA_CLASSTRIB.Text = "99";
  c->Tela().edt_EMPRESA_NATJURIDICA.Text = "2062";
}

bool LoteFixture::TemBuilder(const char* caixa) const {
  const TLinhaEvento* l = LinhaDaCaixa(tabela, caixa);
  return l && l->Builder;
}

std::vector<std::map<std::string, std::string>> LoteFixture::Historico() {
  return LeTabela("ES_HIST", {"COD_REG", "EVENTO", "TIPO_REG", "REGISTRO", "OPCAO", "PROTOCOLO",
                              "NR_RECIBO", "COD_RET", "PERAPUR"});
}

void LoteFixture::Altera(const std::string& tabela, const std::string& chave,
                         const std::string& valor, const std::string& coluna,
                         const std::string& novo, const std::string& pasta) {
  platform::DbfTable& t = c->DM.Tabela(tabela, pasta);
  platform::DbfRowSet linhas = platform::DbfRowSet::Read(t);
  int alteradas = 0;
  for (std::size_t i = 0; i < linhas.size(); ++i) {
    platform::DbfRecord r = linhas.rows()[i];
    // The field index is dereferenced unchecked, so `chave` must name a column of this table.
    if (platform::DbfCompare(r, *r.layout().FieldIndex(chave), platform::DbfValue::Text(valor)) !=
        0)
      continue;
    // An empty `novo` stores a default DbfValue instead of a text value.
    r.Set(coluna, novo.empty() ? platform::DbfValue() : platform::DbfValue::Text(novo));
    t.Update(r);
    ++alteradas;
  }
  // A key that matches no row fails the test, but the fatal assertion only returns from Altera;
  // the caller keeps running.
  ASSERT_GT(alteradas, 0) << tabela << " " << chave << "=" << valor;
}

std::vector<std::string> LoteFixture::Postados() {
  std::vector<std::filesystem::path> lotes;
  for (const auto& f : std::filesystem::directory_iterator(Trocas() / "mensagens"))
    if (f.path().filename().string().ends_with("-eseEnvioLote.xml"))
      lotes.push_back(f.path());
  // Directory iteration has no specified order. Sorting by path compares text, so a name starting
  // with "10-" comes before one starting with "9-".
  std::sort(lotes.begin(), lotes.end());
  std::vector<std::string> eventos;
  for (const auto& l : lotes) {
    const std::string xml = testenv::readFile(l);
    // The trailing space keeps `<eventos>` from matching. Each piece starts at its opening tag and
    // stops before the closing one: found at 100 and closed at 350, it is 250 characters long.
    for (std::size_t i = xml.find("<evento "); i != std::string::npos;
         i = xml.find("<evento ", i + 1))
      eventos.push_back(xml.substr(i, xml.find("</evento>", i) - i));
  }
  return eventos;
}
