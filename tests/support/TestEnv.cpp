// The folders tests are told of through VARNELO_SCHEMAS_DIR and VARNELO_ARTIFACTS_DIR, scratch
// folders, and running external tools.

#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace testenv {

// Lets an environment variable override a folder fixed at build time, counting an empty value as
// unset, and moves whole files and command output through strings. A file that cannot be opened or
// a scratch folder that cannot be made throws, while a failing command is reported only through
// its status.
std::string schemasDir() {
  if (const char* env = std::getenv("VARNELO_SCHEMAS_DIR"); env && *env)
    return env;
  return VARNELO_SCHEMAS_DIR_DEFAULT;
}

fs::path artifactsDir(const std::string& sub) {
  fs::path base;
  if (const char* env = std::getenv("VARNELO_ARTIFACTS_DIR"); env && *env)
    base = env;
  else
    base = fs::path(VARNELO_BINARY_DIR) / "artifacts";
  fs::path dir = sub.empty() ? base : base / sub;
  fs::create_directories(dir);
  return dir;
}

std::string NomeDoTeste() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string nome =
      info ? std::string(info->test_suite_name()) + "." + info->name() : "fora-de-teste";
  // A parameterised test has a slash in its name, which would split a path: Suite.Case/0 becomes
  // Suite.Case_0.
  for (char& c : nome)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '.')
      c = '_';
  return nome;
}

TempDir::TempDir() {
  std::random_device rd;
  for (int i = 0; i < 100; ++i) {
    fs::path p = fs::temp_directory_path() / ("varnelo-test-" + std::to_string(rd()));
    // False means the name already exists, so another number is drawn. path_ is set only for a
    // folder created here, so the destructor never removes someone else's.
    if (fs::create_directory(p)) {
      path_ = p;
      return;
    }
  }
  throw std::runtime_error("cannot create a temporary folder");
}

TempDir::~TempDir() {
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::error_code ec;
  fs::remove_all(path_, ec);
}

std::string readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  if (!in)
    throw std::runtime_error("cannot read " + p.string());
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void writeFile(const fs::path& p, const std::string& content) {
  std::ofstream out(p, std::ios::binary);
  if (!out)
    throw std::runtime_error("cannot write " + p.string());
  out << content;
}

std::string shellOutput(const std::string& cmd, int* status) {
  std::string out;
  FILE* p = popen(cmd.c_str(), "r");
  char buf[4096];
  for (std::size_t n; p && (n = fread(buf, 1, sizeof buf, p)) > 0;)
    out.append(buf, n);
  // pclose waits for the command and returns its wait status, so exit code 1 arrives as 256; a
  // failed popen gives -1 and empty output.
  int rc = p ? pclose(p) : -1;
  if (status)
    *status = rc;
  return out;
}

} // namespace testenv
