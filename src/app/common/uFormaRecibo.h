// The form of an eSocial receipt, for the receipts the operator types and the ones read from a
// list pasted from the portal.

#pragma once

#include <string_view>

// Digit groups joined by dots, at least two, the last of exactly 19 digits, as the service
// writes every receipt ("1.2.0000000000000000011"). A date ("13.07.2018") or a version
// ("02.04.02") is not one.
bool TemFormaDeRecibo(std::string_view texto);

// How the form is shown to the operator when a receipt lacks it.
inline constexpr const char* kExemploFormaRecibo =
    "números separados por pontos, o último com 19 algarismos, como 1.2.0000000000000000001";
