// Loads an INI from what the caller was handed: the name of a file, or the INI text itself with
// "\x" byte escapes.

#pragma once

#include "platform/IniFile.h"

#include <string>

// Fills AMemIniFile, replacing its whole content, from either INI text or the name of an INI
// file: an argument without a line feed that names an existing file (or folder) is loaded from
// that file; anything else is INI text in which each "\x" followed by two hexadecimal digits
// stands for that byte of the ANSI code page (cp1252), so "\x0A" is a line feed and "\xE7" is
// "ç". The text is UTF-8; characters outside cp1252 are kept as they are. A file that cannot be
// read raises std::runtime_error.
void CarregarIniDeTextoOuArquivo(const std::string& ArquivoOuINI,
                                 platform::TMemIniFile& AMemIniFile);
