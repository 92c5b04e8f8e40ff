// Field descriptors that do not fit their type or their record are refused as the header is read,
// naming table and field: before, a short binary field at the record's end was read past it.

#include "platform/DbfTable.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace platform;

namespace {

struct Campo {
  std::string nome;
  char tipo;
  uint8_t tamanho;
};

// A table of one record written byte by byte, as a damaged or foreign file may come. The record
// length in the header is the fields' sum in 16 bits, as a writer that sums in 16 bits puts it,
// unless `registro` says otherwise. Binary fields hold zeros, the others blanks.
std::string Tabela(uint8_t versao, const std::vector<Campo>& campos, int registro = -1) {
  const bool vfp = versao == 0x30;
  const size_t cabecalho = 32 + 32 * campos.size() + 1 + (vfp ? 263 : 0);
  std::string soma(" ");
  std::string h(cabecalho, '\0');
  h[0] = static_cast<char>(versao);
  h[4] = 1; // one record
  size_t at = 32;
  for (const Campo& c : campos) {
    h.replace(at, c.nome.size(), c.nome);
    h[at + 11] = c.tipo;
    h[at + 16] = static_cast<char>(c.tamanho);
    soma.append(c.tamanho, std::string("IYTB").find(c.tipo) != std::string::npos ? '\0' : ' ');
    at += 32;
  }
  h[at] = 0x0D;
  const auto tamanho = static_cast<uint16_t>(registro < 0 ? soma.size() : registro);
  h[8] = static_cast<char>(cabecalho & 0xFF);
  h[9] = static_cast<char>(cabecalho >> 8);
  h[10] = static_cast<char>(tamanho & 0xFF);
  h[11] = static_cast<char>(tamanho >> 8);
  std::string registroEmDisco = soma.substr(0, tamanho);
  registroEmDisco.resize(tamanho, ' ');
  return h + registroEmDisco + '\x1A';
}

// Opened and read whole, as the fuzz target does: whatever opens must read without error.
void AbreELe(const std::string& caminho) {
  auto t = DbfTable::Open(caminho, DbfTable::Mode::ReadOnly);
  for (const DbfRecord& r : t->ReadAll())
    for (size_t i = 0; i < t->fields().size(); ++i)
      (void)r.Get(i).asText();
}

TEST(DbfCabecalho, EveryFixedWidthTypeAtItsWidthOpens) {
  testenv::TempDir dir;
  const std::string caminho = (dir / "T.dbf").string();
  testenv::writeFile(caminho, Tabela(0x30, {{"NOME", 'C', 10},
                                            {"VALOR", 'N', 12},
                                            {"TAXA", 'F', 8},
                                            {"NASC", 'D', 8},
                                            {"ATIVO", 'L', 1},
                                            {"QTD", 'I', 4},
                                            {"SALARIO", 'Y', 8},
                                            {"HORA", 'T', 8},
                                            {"FATOR", 'B', 8}}));
  auto t = DbfTable::Open(caminho, DbfTable::Mode::ReadOnly);
  const auto linhas = t->ReadAll();
  ASSERT_EQ(linhas.size(), 1u);
  EXPECT_EQ(linhas[0].Get("QTD").asInteger(), 0);
  EXPECT_TRUE(linhas[0].Get("NASC").isNull());
}

struct CabecalhoRuim {
  const char* nome;
  uint8_t versao;
  std::vector<Campo> campos;
  int registro; // declared record length, -1 for the fields' sum in 16 bits
  const char* motivo;
};

// With the deletion mark, 1 + 100 + 257 × 255 + 100 bytes: 65,736, or 200 in the header's 16 bits.
std::vector<Campo> CamposQueDaoAVolta() {
  std::vector<Campo> campos{{"PRIMEIRO", 'C', 100}};
  for (int i = 1; i <= 257; ++i)
    campos.push_back({"F" + std::to_string(i), 'C', 255});
  campos.push_back({"ULTIMO", 'C', 100});
  return campos;
}

const CabecalhoRuim kCabecalhosRuins[] = {
    // What the fuzz target found: a two-byte integer ending the record, read as four.
    {"IntegerShortAtRecordEnd",
     0x30,
     {{"NOME", 'C', 10}, {"QTD", 'I', 2}},
     -1,
     "campo QTD do tipo I com 2 bytes em vez de 4"},
    {"IntegerLongerThanItsValue",
     0x30,
     {{"QTD", 'I', 8}, {"NOME", 'C', 10}},
     -1,
     "campo QTD do tipo I com 8 bytes em vez de 4"},
    {"DoubleShort", 0x30, {{"FATOR", 'B', 4}}, -1, "campo FATOR do tipo B com 4 bytes em vez de 8"},
    {"CurrencyShort",
     0x30,
     {{"SALARIO", 'Y', 6}},
     -1,
     "campo SALARIO do tipo Y com 6 bytes em vez de 8"},
    {"DateTimeShort", 0x30, {{"HORA", 'T', 7}}, -1, "campo HORA do tipo T com 7 bytes em vez de 8"},
    // Dates are written eight bytes long whatever the field says.
    {"DateShort", 0x03, {{"NASC", 'D', 6}}, -1, "campo NASC do tipo D com 6 bytes em vez de 8"},
    {"LogicalWide", 0x03, {{"ATIVO", 'L', 2}}, -1, "campo ATIVO do tipo L com 2 bytes em vez de 1"},
    {"MemoPointerOfNoKnownWidth",
     0x30,
     {{"OBS", 'M', 3}},
     -1,
     "campo OBS do tipo M com 3 bytes em vez de 4 ou 10"},
    {"FieldPastTheRecordLength",
     0x03,
     {{"NOME", 'C', 10}, {"VALOR", 'N', 5}},
     12,
     "campo VALOR termina no byte 16, além do registro de 12 bytes"},
    // The sum wraps to the header's value: every field after the first lay outside the record.
    {"FieldsWhoseSumWrapsSixteenBits", 0x03, CamposQueDaoAVolta(), -1,
     "campo F1 termina no byte 356, além do registro de 200 bytes"},
    // dBase 7's autoincrement and timestamp are not types we read, whatever their width.
    {"AutoincrementType", 0x30, {{"ID", '+', 4}}, -1, "Tipo de campo desconhecido '+' no campo ID"},
    {"TimestampType", 0x30, {{"HORA", '@', 8}}, -1, "Tipo de campo desconhecido '@' no campo HORA"},
};

void PrintTo(const CabecalhoRuim& c, std::ostream* os) {
  *os << c.nome;
}

class DbfCabecalhosRuins : public testing::TestWithParam<CabecalhoRuim> {};

TEST_P(DbfCabecalhosRuins, AreRefusedAsTheHeaderIsReadNamingTableAndField) {
  testenv::TempDir dir;
  const std::string caminho = (dir / "T.dbf").string();
  const CabecalhoRuim& c = GetParam();
  testenv::writeFile(caminho, Tabela(c.versao, c.campos, c.registro));
  try {
    AbreELe(caminho);
    FAIL() << "opened a table whose fields do not fit";
  } catch (const EDbfError& e) {
    const std::string msg = e.what();
    EXPECT_NE(msg.find(c.motivo), std::string::npos) << msg;
    EXPECT_NE(msg.find(caminho), std::string::npos) << msg;
  }
}

INSTANTIATE_TEST_SUITE_P(Campos, DbfCabecalhosRuins, testing::ValuesIn(kCabecalhosRuins),
                         [](const auto& info) { return std::string(info.param.nome); });

} // namespace
