// Runs cdx_dump.pl (Perl's XBase::Index) on an index file and reads its tags and keys back as
// lines.

#include "CdxOracle.h"

#include "support/TestEnv.h"

#include <gtest/gtest.h>

namespace cdxtest {

namespace {

// Standard error is merged into the output, so when the script exits non-zero its own message
// appears in the failure. The check is non-fatal: the caller still gets whatever text came out.
std::string run(const std::string& args) {
  int status = 0;
  std::string out = testenv::shellOutput(
      "perl " VARNELO_SOURCE_DIR "/tests/platform/cdx_dump.pl " + args + " 2>&1", &status);
  EXPECT_EQ(status, 0) << out;
  return out;
}

// A final newline adds no empty entry: "a\nb" and "a\nb\n" both give {"a", "b"}. A blank line in
// between stays as an empty string.
std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t nl = text.find('\n', at);
    if (nl == std::string::npos)
      nl = text.size();
    out.push_back(text.substr(at, nl - at));
    at = nl + 1;
  }
  return out;
}

} // namespace

std::vector<std::string> PerlTags(const std::filesystem::path& cdx) {
  return lines(run("'" + cdx.string() + "'"));
}

std::vector<KeyRecord> PerlKeys(const std::filesystem::path& cdx, const std::string& tag,
                                bool numeric, const std::string& start) {
  std::vector<KeyRecord> out;
  for (const std::string& line :
       lines(run("'" + cdx.string() + "' " + tag + (numeric ? " N" : " C") +
                 (start.empty() ? "" : " '" + start + "'")))) {
    // Split at the last tab, so a tab inside the key stays with the key: "51\t7" gives key "51",
    // record 7.
    std::size_t tab = line.rfind('\t');
    if (tab == std::string::npos) {
      ADD_FAILURE() << "unexpected reader output: " << line;
      continue;
    }
    out.emplace_back(line.substr(0, tab),
                     static_cast<std::uint32_t>(std::stoul(line.substr(tab + 1))));
  }
  return out;
}

} // namespace cdxtest
