// Where the program lives: default folders ("Schemas", "Docs") and files sit beside it; the
// user's own files live in the user's folders.

#pragma once

#include <string>

namespace platform {

// The folder of the running executable, ending with "/".
std::string ApplicationPath();

// The text with a final "/" (an empty text stays empty).
std::string IncludeTrailingPathDelimiter(const std::string& path);

// The folder that holds `pasta`, absolute (from the current folder when `pasta` is relative),
// ending with "/"; a final "/" of `pasta` and "." or ".." parts count for nothing. Empty for
// an empty text.
std::string PastaMae(const std::string& pasta);

// The program's folder among the user's files, ending with "/": $<variavelXdg>/varnelo when
// that variable holds an absolute path, else $HOME/<padraoSobHome>/varnelo. Made when missing
// and kept readable by its owner only. Throws std::runtime_error with a message for the
// operator when there is no home folder (never a shared temporary folder instead), when the
// folder cannot be made, or when it is not a folder of this user (another user made it first,
// or it is a link).
std::string PastaDoUsuario(const char* variavelXdg, const char* padraoSobHome);

} // namespace platform
