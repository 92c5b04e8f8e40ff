// How table values read on screen: the grids and the individual mode's descriptions show a
// date as dd/mm/yyyy, never as the table keeps it ("20181217").

#pragma once

#include <string>
#include <string_view>

namespace platform {
class DbfValue;
class DbfRecord;
} // namespace platform

// A value as a grid cell shows it: dates as dd/mm/yyyy (with the time when it has one),
// everything else as read; a blank date is empty.
std::string TextoExibido(const platform::DbfValue& valor);

// A date column of a row as a description shows it, whether the installation keeps it as a
// date or as text ("YYYYMMDD" or already "dd/mm/yyyy"); other text stays as it is.
std::string DataExibida(const platform::DbfRecord& linha, std::string_view campo);
