#pragma once

#include <optional>
#include <string>

namespace platform {

// The whole file as bytes, or nothing when it cannot be opened or read (a folder included);
// `reason`, when given, then says why in words the operator can read.
std::optional<std::string> ReadFile(const std::string& path, std::string* reason = nullptr);

} // namespace platform
