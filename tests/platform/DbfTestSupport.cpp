// The dumps the DBF tests compare: python3-dbf's through DbfOracle.py, and ours through
// DbfRecordToJson.

#include "DbfTestSupport.h"

#include "support/TestEnv.h"

#include <gtest/gtest.h>
#include <sstream>

namespace dbftest {

namespace {

// Runs the dump and write tools as shell commands and splits what the dumps print into one string
// per line, so that two readers of the same table can be compared. Each command sends stderr into
// the captured output, which puts a tool's own error text in the failure message.
const std::string kOracle =
    std::string("/usr/bin/python3 ") + VARNELO_SOURCE_DIR + "/tests/platform/DbfOracle.py ";

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    lines.push_back(line);
  return lines;
}

} // namespace

std::vector<std::string> PythonDump(const std::string& path) {
  int status = 0;
  std::string out = testenv::shellOutput(kOracle + "dump '" + path + "' 2>&1", &status);
  EXPECT_EQ(status, 0) << out;
  return Lines(out);
}

// The void return is what lets ASSERT_EQ be used here; on failure it leaves this function only, so
// the calling test carries on.
void PythonWrite(const std::string& path, const std::string& flavor) {
  int status = 0;
  std::string out =
      testenv::shellOutput(kOracle + "write '" + path + "' " + flavor + " 2>&1", &status);
  ASSERT_EQ(status, 0) << out;
}

std::vector<std::string> OurDump(const std::string& path) {
  int status = 0;
  std::string out = testenv::shellOutput(
      std::string(VARNELO_BINARY_DIR) + "/tools/dbfdump/dbfdump '" + path + "' 2>&1", &status);
  EXPECT_EQ(status, 0) << out;
  return Lines(out);
}

} // namespace dbftest
