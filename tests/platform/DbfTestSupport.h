// What the DBF tests share: python3-dbf as the independent reader, and our own dump in
// the same JSON-lines form.

#pragma once

#include "platform/DbfTable.h"

#include <string>
#include <vector>

namespace dbftest {

// Each record of the table as python3-dbf reads it (deleted ones included).
std::vector<std::string> PythonDump(const std::string& path);
// Has python3-dbf write its sample table of `flavor` ("db3", "fp", "vfp") at `path`.
void PythonWrite(const std::string& path, const std::string& flavor);
// Each record as our dump tool reads it, in the same form.
std::vector<std::string> OurDump(const std::string& path);

} // namespace dbftest
