// The demo company: a small, invented metalworking firm with one month of payroll, written
// as the payroll product lays out its folders.

#pragma once

#include "DemoSchema.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace demo {

constexpr uint32_t kDefaultSeed = 18;

// Writes under `root`: the control table, the shared tables in "FIRMA0" and the company in
// "FIRMA1" (replacing what is there). The seed decides the tax numbers; the same seed
// always gives the same files. Returns the company folder.
std::string WriteDemoCompany(const std::string& root, uint32_t seed = kDefaultSeed);

// Every table is created here, so index files can be made beside each one in one place
// (the table calls the process-wide index opener as it opens).
std::unique_ptr<platform::DbfTable> CreateTable(const std::string& folder, const TableDef& def);

// The folder under `root` where tables of that kind live.
std::string FolderOf(const std::string& root, Folder folder);

// Column name -> value as text; the table's field type decides how it is stored
// ("dd/mm/yyyy" for dates, "S"/"N" for logicals, plain numbers).
using Row = std::map<std::string, std::string>;

// Rows given as a column list and one list of values per row, plus values every row shares.
std::vector<Row> RowsOf(const std::vector<std::string>& columns,
                        const std::vector<std::vector<std::string>>& values,
                        const Row& common = {});

// Creates the table in `folder` with the rows; a column the table lacks is an error.
void WriteRows(const std::string& folder, const TableDef& def, const std::vector<Row>& rows);

} // namespace demo
