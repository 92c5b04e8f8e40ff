// dbfdump TABLE: every record of the table, deleted ones included, one JSON object a line.

#include "platform/DbfJson.h"
#include "platform/DbfTable.h"

#include <cstdio>
#include <exception>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "uso: dbfdump TABELA\n");
    return 2;
  }
  try {
    auto table = platform::DbfTable::Open(argv[1], platform::DbfTable::Mode::ReadOnly);
    for (uint32_t recno = 1; recno <= table->RecordCount(); ++recno)
      std::printf("%s\n", platform::DbfRecordToJson(table->Read(recno)).c_str());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  return 0;
}
