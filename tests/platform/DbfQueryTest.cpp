// Datasets over a small history table: key order from the index or the key fields, locating with
// untyped values, filters, orders, group sums and the schedule join.

#include "platform/DbfQuery.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

// A small history: code, kind, key, month, value; row 4 is deleted.
std::unique_ptr<DbfTable> History(const testenv::TempDir& dir) {
  // REGISTRO is a character field, so "00007" keeps its leading zeros, while TIPO_REG and COD_REG
  // are numeric. The locate test depends on that difference.
  auto t = DbfTable::Create((dir / "ES_HIST.dbf").string(), {{"COD_REG", DbfType::Numeric, 8},
                                                             {"TIPO_REG", DbfType::Numeric, 3},
                                                             {"REGISTRO", DbfType::Character, 10},
                                                             {"PERAPUR", DbfType::Character, 7},
                                                             {"VALOR", DbfType::Numeric, 10, 2}});
  // The rows go into a fresh table in this order, so each COD_REG equals its record number. Row 4
  // carries a 9 so that it would show in the sums if it were not hidden: August would give 10.25
  // instead of 1.25.
  struct Row {
    int cod, tipo;
    const char* reg;
    const char* per;
    double valor;
  } rows[] = {{1, 51, "00007", "2018-07", 0.1},
              {2, 49, "300", "2018-07", 0.2},
              {3, 51, "00007", "2018-08", 0.2},
              {4, 51, "00007", "2018-08", 9},
              {5, 49, "300", "2018-08", 1.05}};
  for (const auto& r : rows) {
    DbfRecord rec = t->NewRecord();
    rec.SetInteger("COD_REG", r.cod);
    rec.SetInteger("TIPO_REG", r.tipo);
    rec.SetText("REGISTRO", r.reg);
    rec.SetText("PERAPUR", r.per);
    rec.SetNumber("VALOR", r.valor);
    // The deleted row is still appended and takes record number 4, which keeps COD_REG 5 at record
    // 5.
    rec.setDeleted(r.cod == 4);
    t->Append(rec);
  }
  return t;
}

// Keeps the set's own order, so one comparison checks both which rows are present and how they are
// sorted.
std::vector<int64_t> Codes(const DbfRowSet& set) {
  std::vector<int64_t> out;
  for (const auto& r : set.rows())
    out.push_back(r.GetInteger("COD_REG"));
  return out;
}

TEST(DbfQuery, KeyOrderComesFromTheIndexOrElseFromTheKeyFields) {
  testenv::TempDir dir;
  auto t = History(dir);
  // With no index order to use, the rows sort by the key fields: type 49 (rows 2 and 5) before 51
  // (rows 1 and 3). Rows with equal keys stay in record order.
  EXPECT_EQ(Codes(DbfRowSet::InKeyOrder(*t, "ESREGHIS", {"TIPO_REG", "REGISTRO"})),
            (std::vector<int64_t>{2, 5, 1, 3}));

  // The two write hooks can stay empty because nothing is written to the table once this
  // maintainer is set.
  struct Reversed : DbfIndexMaintainer {
    void CheckRow(const DbfTable&, const DbfRecord&) override {}
    void RowWritten(const DbfTable&, uint32_t, const DbfRecord*, const DbfRecord&) override {}
    std::optional<std::vector<uint32_t>> OrderOf(const std::string& tag) override {
      if (tag != "ESCODHIS")
        return std::nullopt;
      // These are record numbers, not COD_REG values, and they include the deleted 4, which the
      // row set has to drop by itself.
      return std::vector<uint32_t>{5, 4, 3, 2, 1};
    }
  };
  t->SetIndexMaintainer(std::make_unique<Reversed>());
  EXPECT_EQ(Codes(DbfRowSet::InKeyOrder(*t, "ESCODHIS", {"COD_REG"})),
            (std::vector<int64_t>{5, 3, 2, 1})); // deleted row 4 stays hidden
  // OrderOf answers nullopt for this tag, so the sort falls back to COD_REG. Ascending is the
  // opposite of the index order above, so the two paths cannot be mistaken for each other.
  EXPECT_EQ(Codes(DbfRowSet::InKeyOrder(*t, "OUTRA", {"COD_REG"})),
            (std::vector<int64_t>{1, 2, 3, 5}));
}

TEST(DbfQuery, LocateComparesUntypedValuesByTheFieldsType) {
  testenv::TempDir dir;
  auto t = History(dir);
  DbfRowSet set = DbfRowSet::Read(*t);
  // "051" is a number for TIPO_REG; "00007" stays text for REGISTRO, compared right-trimmed.
  ASSERT_TRUE(set.Locate({{"TIPO_REG", DbfValue::Text("051")},
                          {"REGISTRO", DbfValue::Text("00007  ")},
                          {"PERAPUR", DbfValue::Text("2018-08")}}));
  // Rows 1 and 3 agree on type and REGISTRO; only the month decides for row 3.
  EXPECT_EQ(set.Current().GetInteger("COD_REG"), 3);
  // Compared as numbers, "7" would match "00007"; as text it finds nothing.
  EXPECT_FALSE(set.Locate({{"REGISTRO", DbfValue::Text("7")}}));
  EXPECT_EQ(set.Current().GetInteger("COD_REG"), 3); // stays on its row
  // Walking on from the current row to the end.
  EXPECT_TRUE(set.Next());
  EXPECT_EQ(set.Current().GetInteger("COD_REG"), 5);
  // Stepping past the last row leaves no current row, so Current throws until First moves back to
  // a row.
  EXPECT_FALSE(set.Next());
  EXPECT_THROW(set.Current(), EDbfError);
  EXPECT_TRUE(set.First());
  EXPECT_EQ(set.Current().GetInteger("COD_REG"), 1);
}

TEST(DbfQuery, FiltersOrdersAndSumsByGroup) {
  testenv::TempDir dir;
  auto t = History(dir);
  DbfRowSet set = DbfRowSet::Read(*t);
  EXPECT_EQ(Codes(set.Where({{"TIPO_REG", DbfOp::Equal, DbfValue::Integer(51)}})),
            (std::vector<int64_t>{1, 3}));
  // Both conditions must hold. The text "2" is compared as a number, and months written year first
  // sort as text in date order.
  EXPECT_EQ(Codes(set.Where({{"COD_REG", DbfOp::Greater, DbfValue::Text("2")},
                             {"PERAPUR", DbfOp::LessOrEqual, DbfValue::Text("2018-08")}})),
            (std::vector<int64_t>{3, 5}));
  // Where returned a new set and left this one whole, so all four visible rows are here. July
  // gives type 49 then 51 (2, 1), August likewise (5, 3).
  EXPECT_EQ(Codes(set.OrderBy({"PERAPUR", "TIPO_REG"})), (std::vector<int64_t>{2, 1, 5, 3}));

  // Keys and sums follow the order of the two field lists. August adds 0.2 and 1.05 from rows 3
  // and 5.
  auto groups = set.GroupBy({"PERAPUR"}, {"VALOR"});
  ASSERT_EQ(groups.size(), 2u);
  EXPECT_EQ(groups[0].keys[0].asText(), "2018-07");
  EXPECT_EQ(groups[0].sums[0], 0.3); // exact, not 0.30000000000000004
  EXPECT_EQ(groups[1].rows, 2u);
  EXPECT_EQ(groups[1].sums[0], 1.25);
}

TEST(DbfQuery, JoinsScheduleDaysWithTheirSchedules) {
  testenv::TempDir dir;
  auto days = DbfTable::Create((dir / "FOHORESC.dbf").string(), {{"COD_HOR", DbfType::Numeric, 4},
                                                                 {"COD_ESC", DbfType::Numeric, 4},
                                                                 {"DIA_ESC", DbfType::Numeric, 1}});
  auto scales =
      DbfTable::Create((dir / "FOTABESC.dbf").string(), {{"COD_ESC", DbfType::Numeric, 4},
                                                         {"ENTRADA", DbfType::Character, 5},
                                                         {"OBS", DbfType::Memo}});
  // The first element fixes the tuple type, which lets the others be bare braces. The day of
  // COD_HOR 2 shares schedule 10, so it would add a third joined row if the filter let it through.
  for (auto [hor, esc, dia] : {std::tuple{1, 10, 2}, {1, 11, 3}, {2, 10, 4}}) {
    DbfRecord r = days->NewRecord();
    r.SetInteger("COD_HOR", hor);
    r.SetInteger("COD_ESC", esc);
    r.SetInteger("DIA_ESC", dia);
    days->Append(r);
  }
  for (auto [esc, entrada] : {std::pair{10, "08:00"}, {11, "13:00"}}) {
    DbfRecord r = scales->NewRecord();
    r.SetInteger("COD_ESC", esc);
    r.SetText("ENTRADA", entrada);
    r.SetText("OBS", std::string("escala ") + entrada);
    scales->Append(r);
  }
  DbfRowSet daysOfSchedule =
      DbfRowSet::Read(*days).Where({{"COD_HOR", DbfOp::Equal, DbfValue::Text("1")}});
  // Each day is matched to the schedule with the same COD_ESC, and the result follows the order of
  // the days: 10, then 11.
  DbfRowSet joined = DbfRowSet::Join(daysOfSchedule, {"COD_ESC", "DIA_ESC"}, "COD_ESC",
                                     DbfRowSet::Read(*scales), "COD_ESC");
  ASSERT_EQ(joined.size(), 2u);
  const DbfRecord& second = joined.rows()[1];
  EXPECT_EQ(second.GetInteger("COD_ESC"), 11);
  EXPECT_EQ(second.GetInteger("DIA_ESC"), 3);
  EXPECT_EQ(second.GetText("ENTRADA"), "13:00");
  // Memo text is kept outside the record itself, so this checks that it still reads correctly from
  // a joined row.
  EXPECT_EQ(second.GetText("OBS"), "escala 13:00");
}

} // namespace
