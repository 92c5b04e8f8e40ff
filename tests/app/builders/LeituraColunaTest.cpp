// The column reader: codes, dates and numbers read the same whatever type an installation gave
// the column, and nothing silently becomes 0.

#include "app/builders/uLeituraColuna.h"

#include "platform/DbfQuery.h"
#include "platform/DbfTable.h"
#include "platform/FormatSettings.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using platform::DbfFieldSpec;
using platform::DbfRecord;
using platform::DbfType;
using platform::DbfValue;

// The value as one installation keeps it: a table of its own with that one column.
DbfRecord Coluna(const DbfFieldSpec& campo, const DbfValue& valor) {
  static int n = 0;
  testenv::TempDir dir;
  auto tabela = platform::DbfTable::Create(
      (dir.path() / ("T" + std::to_string(++n) + ".dbf")).string(), {campo});
  DbfRecord r = tabela->NewRecord();
  if (!valor.isNull())
    r.Set(campo.name, valor);
  tabela->Append(r);
  return platform::DbfRowSet::Read(*tabela).rows().front();
}

DbfFieldSpec C(int largura) {
  return {"X", DbfType::Character, static_cast<uint8_t>(largura), 0};
}
DbfFieldSpec N(int largura, int decimais = 0) {
  return {"X", DbfType::Numeric, static_cast<uint8_t>(largura), static_cast<uint8_t>(decimais)};
}
DbfValue T(const char* s) {
  return DbfValue::Text(s);
}

// A code reads the same whatever the installation made of its column.
TEST(LeituraColuna, ACodeReadsTheSameWhateverTheColumnType) {
  const struct {
    DbfFieldSpec campo;
    DbfValue valor;
    int digitos;
    const char* codigo;
    bool branco;
  } casos[] = {
      {C(3), T("5"), 3, "005", false},
      {N(4), DbfValue::Integer(5), 3, "005", false},
      {C(4), T("0005"), 3, "005", false},
      {C(4), T("   5"), 3, "005", false}, // right-aligned as N(4) keeps it on disk
      {N(2), DbfValue::Integer(0), 2, "00", false},
      {C(2), T("0"), 2, "00", false},
      {{"X", DbfType::Integer, 0, 0}, DbfValue::Integer(1), 2, "01", false},
      {N(4), DbfValue::Integer(1234), 3, "1234", false},
      {N(4, 1), DbfValue::Number(1.5), 1, "1.5", false}, // never rounded into another code
      {C(3), T("AB"), 2, "AB", false},
      {C(3), T("7"), 0, "7", false},
      {C(5), T("00005"), 0, "00005", false}, // without a width, a key as kept
      {C(2), T(""), 2, "", true},
      {N(2), DbfValue(), 2, "", true},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.valor.asText() + " in " + static_cast<char>(c.campo.type) +
                 std::to_string(c.campo.length));
    const DbfRecord r = Coluna(c.campo, c.valor);
    EXPECT_EQ(CampoCodigo(r, "X", c.digitos), c.codigo);
    EXPECT_EQ(CampoEmBranco(r, "X"), c.branco);
  }
}

// Dates read as dates whether kept as D or as text; a blank one is no date, bad text an error.
TEST(LeituraColuna, DatesKeptAsDatesOrAsText) {
  const platform::TDateTime marco15 = platform::EncodeDate(2020, 3, 15);
  const struct {
    DbfFieldSpec campo;
    DbfValue valor;
    std::optional<platform::TDateTime> data; // none: the reading throws
    const char* texto;
  } casos[] = {
      {{"X", DbfType::Date, 0, 0}, DbfValue::Date(marco15), marco15, "15/03/2020"},
      {C(10), T("15/03/2020"), marco15, "15/03/2020"},
      {C(10), T("2020-03-15"), marco15, "2020-03-15"},
      {C(8), T("20200315"), marco15, "20200315"},
      {C(10), T("  /  /    "), 0, "  /  /"},
      {{"X", DbfType::Date, 0, 0}, DbfValue(), 0, ""},
      {C(10), T("31/02/2020"), std::nullopt, "31/02/2020"},
      {N(8), DbfValue::Integer(20200315), std::nullopt, "20200315"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.texto);
    const DbfRecord r = Coluna(c.campo, c.valor);
    EXPECT_EQ(CampoTexto(r, "X"), c.texto);
    if (c.data) {
      EXPECT_EQ(CampoData(r, "X"), *c.data);
    } else {
      EXPECT_THROW(CampoData(r, "X"), platform::EConvertError);
    }
    if (c.data && *c.data == 0) {
      EXPECT_THROW(CampoDataExigida(r, "X"), platform::EConvertError);
    }
  }
}

// Numbers kept as numbers or as text: nothing silently becomes 0.
TEST(LeituraColuna, NumbersKeptAsNumbersOrAsText) {
  const struct {
    DbfFieldSpec campo;
    DbfValue valor;
    std::optional<int> inteiro; // CampoInteiroOuZero; none: it throws
    int64_t dinheiro;           // CampoDinheiro, in ten-thousandths (-1: it throws)
  } casos[] = {
      {N(4), DbfValue::Integer(44), 44, 440000},
      {C(4), T("44"), 44, 440000},
      {C(4), T(" 44 "), 44, 440000},
      {C(8), T("12,5"), std::nullopt, 125000},
      {N(8, 2), DbfValue::Number(12.5), 13, 125000},
      {{"X", DbfType::Currency, 0, 0}, DbfValue::Currency(123456), 12, 123456},
      {C(4), T(""), 0, 0},
      {N(4), DbfValue(), 0, 0},
      {C(4), T("X1"), std::nullopt, -1},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.valor.asText());
    const DbfRecord r = Coluna(c.campo, c.valor);
    if (c.inteiro) {
      EXPECT_EQ(CampoInteiroOuZero(r, "X"), *c.inteiro);
    } else {
      EXPECT_THROW(CampoInteiroOuZero(r, "X"), platform::EConvertError);
    }
    if (c.dinheiro >= 0) {
      EXPECT_EQ(CampoDinheiro(r, "X"), c.dinheiro);
    } else {
      EXPECT_THROW(CampoDinheiro(r, "X"), platform::EConvertError);
    }
  }
  EXPECT_THROW(CampoInteiro(Coluna(C(4), T("")), "X"), platform::EConvertError)
      << "where a number is owed, blank is no 0";
}

} // namespace
