// What tests that tamper with a kept batch's file share.
#pragma once

#include <string>

namespace loteguardadoteste {

// A kept file edited and closed again as the program closes it (rows counted, digest of the
// rest): whole, yet not what was written.
std::string Refecha(const std::string& texto);

} // namespace loteguardadoteste
