// The demo company's tables: python3-dbf reads every one as we do, they hold the cases the
// application tests need, and a seed always gives the same files.

#include "DbfTestSupport.h"

#include "platform/DbfQuery.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

using namespace platform;
namespace fs = std::filesystem;

namespace {

std::string MakeDemo(const fs::path& root, const std::string& seed = "") {
  int status = 0;
  std::string out =
      testenv::shellOutput(std::string(VARNELO_BINARY_DIR) + "/tools/democompany/democompany '" +
                               root.string() + "' " + seed + " 2>&1",
                           &status);
  EXPECT_EQ(status, 0) << out;
  return out;
}

std::vector<fs::path> TableFiles(const fs::path& root) {
  std::vector<fs::path> files;
  for (const auto& e : fs::recursive_directory_iterator(root)) {
    std::string ext = e.path().extension().string();
    for (auto& c : ext)
      c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (ext == ".DBF" || ext == ".QB")
      files.push_back(e.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

TEST(DbfDemoCompany, PythonReadsEveryTableAsWeDo) {
  testenv::TempDir dir;
  EXPECT_EQ(MakeDemo(dir.path()), (dir / "FIRMA1").string() + "\n");
  auto files = TableFiles(dir.path());
  EXPECT_FALSE(files.empty());
  for (const auto& f : files)
    EXPECT_EQ(dbftest::PythonDump(f.string()), dbftest::OurDump(f.string())) << f;
}

TEST(DbfDemoCompany, HoldsTheCompanyTheApplicationTestsNeed) {
  testenv::TempDir dir;
  MakeDemo(dir.path());
  auto rows = [&](const std::string& path) {
    return DbfRowSet::Read(*DbfTable::Open((dir / path).string(), DbfTable::Mode::ReadOnly));
  };
  DbfRowSet employees = rows("FIRMA1/FUNCIONA"), tsv = rows("FIRMA1/FOCADAUT");
  EXPECT_EQ(employees.size() + tsv.size(), 17u);
  std::set<std::string> categories;
  for (const auto* set : {&employees, &tsv})
    for (const auto& r : set->rows())
      categories.insert(r.GetText("CODCATEG"));
  for (const char* c : {"101", "111", "301", "701", "721", "901"})
    EXPECT_TRUE(categories.count(c)) << c;

  // The leave, the notice and the termination point at employees that exist, and the one
  // dismissed is marked so.
  auto employee = [&](const DbfValue& code) {
    EXPECT_TRUE(employees.Locate({{"CODIGO_FUN", code}})) << code.asText();
    return employees.Current();
  };
  employee(rows("FIRMA1/FUNAFA").rows().at(0).Get("CODFUN_AFA"));
  employee(rows("FIRMA1/FO_AVISOP").rows().at(0).Get("CODIGO_FUN"));
  EXPECT_EQ(employee(rows("FIRMA1/FORECISA").rows().at(0).Get("CODFUN_REC")).GetText("SITUAC_FUN"),
            "D");

  // One month of payroll and the year's 13th salary: every statement has its rubrics and its
  // payment with them; a vacation and an earlier period are paid apart.
  DbfRowSet s1200 = rows("FIRMA1/ES1200"), s1210 = rows("FIRMA1/ES1210");
  EXPECT_EQ(s1200.GroupBy({"PERAPUR"}).size(), 2u);
  const DbfRowSet monthly = s1210.Where({{"TP_PGTO", platform::DbfOp::Equal, DbfValue::Text("1")}});
  EXPECT_EQ(s1200.size(), monthly.size());
  EXPECT_EQ(s1210.size(), monthly.size() + 2);
  auto paid = rows("FIRMA1/ES1210RP").GroupBy({"NO_REG"}, {"VR_TOTAL"});
  EXPECT_EQ(paid.size(), monthly.size());
  EXPECT_EQ(rows("FIRMA1/ES1200RE").GroupBy({"NO_REG"}).size(), s1200.size());

  // Employer tables: head office, branch and a construction site, the control table's copy
  // identifier.
  EXPECT_EQ(rows("FIRMA1/ES_1005").size(), 3u);
  for (const char* t :
       {"FIRMA1/ES_1000", "FIRMA0/EVENTOS", "FIRMA1/ES_1020", "FIRMA1/FUNCAO", "FIRMA1/FOTABESC",
        "FIRMA1/ES_PROCJ", "FIRMA1/SECAO", "FIRMA0/SINDICAT", "FIRMA1/FODEPEND", "FIRMA1/DADOS"})
    EXPECT_FALSE(rows(t).empty()) << t;
  EXPECT_TRUE(rows("FIRMA1/ES_HIST").empty());
  EXPECT_FALSE(rows("CONTROLE.QB").rows().at(0).GetText("CAMPO1").empty());
}

TEST(DbfDemoCompany, SameSeedSameFilesOtherSeedOtherNumbers) {
  testenv::TempDir a, b, c;
  MakeDemo(a.path());
  MakeDemo(b.path());
  MakeDemo(c.path(), "7");
  for (const auto& f : TableFiles(a.path())) {
    auto rel = fs::relative(f, a.path());
    EXPECT_EQ(testenv::readFile(f), testenv::readFile(b.path() / rel)) << rel;
  }
  EXPECT_NE(testenv::readFile(a / "FIRMA1/FUNCIONA.dbf"),
            testenv::readFile(c / "FIRMA1/FUNCIONA.dbf"));
}

} // namespace
