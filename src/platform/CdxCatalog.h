// The index files the payroll product keeps beside its tables, and the tags in them, so that
// a table opened by this program keeps them current and can be ordered without them.

#pragma once

#include "platform/CdxIndex.h"

#include <string>
#include <vector>

namespace platform {

struct CdxTableFiles {
  std::string table; // file name without extension, upper case: "ES_HIST"
  std::vector<std::string> files;
};

const std::vector<CdxTableFiles>& ProductIndexFiles();
const std::vector<CdxTagDefinition>& ProductIndexTags();

} // namespace platform
