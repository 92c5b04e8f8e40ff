// The demo company's month of July 2018 as the payroll product leaves it for eSocial: every
// worker's statements and payments (ES1200, ES1210 and their detail tables).

#pragma once

// Beside them, the periodic records of the rural production, casual workers, complementary
// information and union contributions.

#include <map>
#include <string>

namespace demo {

// A rubric of the demo's payroll and its EVENTOS row.
struct Rubric {
  const char* code;
  const char* description;
  const char* nature; // eSocial nature of the rubric
  const char* kind;   // 1 earning, 2 deduction
  const char* incCp;
  const char* incIrrf;
};
std::map<std::string, std::string> RubricRow(const Rubric& r);

// Written after the registers (FUNCIONA, FOCADAUT, EVENTOS...) under `root`, whose workers,
// rubrics and plans it reads and completes.
void WriteDemoPayroll(const std::string& root);

// A generated company for measuring: `workers` employees under the demo company's folders,
// each with one July statement of `rubrics` rubrics, replacing the demo's registers and
// payroll. Returns the number of ES1200 rows written.
std::size_t WriteGeneratedMonth(const std::string& root, std::size_t workers, int rubrics);

} // namespace demo
