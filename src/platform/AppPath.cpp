#include "platform/AppPath.h"

#include <filesystem>
#include <system_error>

namespace platform {

std::string ApplicationPath() {
  std::error_code ec;
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec)
    exe = std::filesystem::current_path() / "programa";
  return IncludeTrailingPathDelimiter(exe.parent_path().string());
}

std::string IncludeTrailingPathDelimiter(const std::string& path) {
  if (path.empty() || path.back() == '/')
    return path;
  return path + "/";
}

} // namespace platform
