// The employer's own tables of the demo company: the employer record, its establishments (head
// office, branch, a construction site), lotações, positions, sections, working hours and schedules,
// and its judicial and administrative processes.

#pragma once

// Each builder of these tables finds a row for every case it handles. Also what the admission reads
// of the employees that stand for its cases (a foreign worker, a worker with disabilities, a
// succession, a leave).

#include <map>
#include <string>

namespace demo {

struct EmployerIds {
  std::string headOffice; // CNPJ of the head office
  std::string branch;     // CNPJ of the branch
};

void WriteEmployerTables(const std::string& companyFolder, const EmployerIds& ids);

// Adds to an employee's FUNCIONA row (column -> value) what that employee's case needs.
void AddAdmissionDetails(std::map<std::string, std::string>& row);

} // namespace demo
