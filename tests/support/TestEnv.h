// What every test binary finds its way with: the schema and artifact folders, the running test's
// own name, scratch folders that clean up, and the output of the external tools used as oracles.

#pragma once

#include <filesystem>
#include <string>

namespace testenv {

// Folder of the official schemas copied by the build (ends with a separator).
std::string schemasDir();

// Folder where tests leave what they built for others to re-check; created on demand.
std::filesystem::path artifactsDir(const std::string& sub = {});

// The running test's suite and name, usable as a folder name. Tests run as separate processes
// at once, and event files named in the same second may share a name: each test keeps its files
// in a folder of its own.
std::string NomeDoTeste();

// A fresh empty folder, removed when the object goes away.
class TempDir {
public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
  std::filesystem::path path_;
};

std::string readFile(const std::filesystem::path& p);
void writeFile(const std::filesystem::path& p, const std::string& content);

// Standard output of a shell command (external tools serve as independent oracles); `status`,
// when given, receives the command's wait status (0 on success).
std::string shellOutput(const std::string& cmd, int* status = nullptr);

} // namespace testenv
