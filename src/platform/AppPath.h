#pragma once

// Where the program lives: default folders ("Schemas", "Docs") and files sit beside it.

#include <string>

namespace platform {

// The folder of the running executable, ending with "/".
std::string ApplicationPath();

// The text with a final "/" (an empty text stays empty).
std::string IncludeTrailingPathDelimiter(const std::string& path);

} // namespace platform
