// What Perl's XBase::Index (an independent CDX reader) finds in an index file we wrote.

#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace cdxtest {

using KeyRecord = std::pair<std::string, std::uint32_t>;

std::vector<std::string> PerlTags(const std::filesystem::path& cdx);

// Every key of a tag with its record, in the reader's walk order; with `start`, from where the
// reader's seek of that key lands. Character keys come without their trailing blanks; numeric
// keys (`numeric`) as the reader prints the number.
std::vector<KeyRecord> PerlKeys(const std::filesystem::path& cdx, const std::string& tag,
                                bool numeric, const std::string& start = {});

} // namespace cdxtest
