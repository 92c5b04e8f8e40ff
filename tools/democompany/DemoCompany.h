// The demo company: a small, invented metalworking firm with one month of payroll, written
// as the payroll product lays out its folders.

#pragma once

#include "DemoSchema.h"

#include <cstdint>
#include <memory>
#include <string>

namespace demo {

constexpr uint32_t kDefaultSeed = 18;

// Writes under `root`: the control table, the shared tables in "FIRMA0" and the company in
// "FIRMA1" (replacing what is there). The seed decides the tax numbers; the same seed
// always gives the same files. Returns the company folder.
std::string WriteDemoCompany(const std::string& root, uint32_t seed = kDefaultSeed);

// Every table is created here, so index files can be made beside each one in one place
// (the table calls the process-wide index opener as it opens).
std::unique_ptr<platform::DbfTable> CreateTable(const std::string& folder, const TableDef& def);

} // namespace demo
