#include "platform/Files.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace platform {

std::optional<std::string> ReadFile(const std::string& path, std::string* reason) {
  auto fail = [&](std::string why) -> std::optional<std::string> {
    if (reason)
      *reason = std::move(why);
    return std::nullopt;
  };
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec))
    return fail("é uma pasta");
  std::ifstream in(path, std::ios::binary);
  if (!in)
    return fail(std::strerror(errno));
  std::ostringstream ss;
  ss << in.rdbuf();
  if (in.bad())
    return fail("erro de leitura");
  return ss.str();
}

} // namespace platform
