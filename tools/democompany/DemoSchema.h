// The tables of the demo company and their columns, in one list.

#pragma once

#include "platform/DbfTable.h"

#include <string>
#include <vector>

namespace demo {

// Where a table lives: the system root, the shared-tables folder "FIRMA0" or the company
// folder.
enum class Folder { Root, Shared, Company };

struct TableDef {
  Folder folder;
  std::string file; // as on disk, with its extension
  platform::TCodePage page;
  std::vector<platform::DbfFieldSpec> fields;
};

// Every table, in the order they are written.
const std::vector<TableDef>& Tables();
const TableDef& Table(const std::string& file);

} // namespace demo
