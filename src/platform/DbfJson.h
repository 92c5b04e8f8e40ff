// A record as one line of JSON, for comparing our reading with other readers: field names as in the
// file, values as read, and "_deleted".

#pragma once

// Numbers of N and F fields keep their decimals, currency has four; dates are "YYYY-MM-DD",
// date-times "YYYY-MM-DDTHH:MM:SS.mmm"; empty numbers, dates and logicals are null.

#include "platform/DbfRecord.h"

#include <string>

namespace platform {

std::string DbfRecordToJson(const DbfRecord& record);

} // namespace platform
