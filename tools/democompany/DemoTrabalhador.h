// The rows of the worker events' tables of the demo company: leaves and their health
// professionals, notices, terminations and their movement, intermittent calls and
// reinstatements.

#pragma once

#include <string>

namespace demo {

// Writes those tables into the company folder (the employees are written before).
void WriteWorkerEventTables(const std::string& companyFolder);

} // namespace demo
