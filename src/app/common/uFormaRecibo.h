// The form of an eSocial receipt, for the receipts the operator types and the ones read from a
// list pasted from the portal, and the form of a batch's protocol, which the portal shows beside
// them and is never a receipt.

#pragma once

#include <string_view>

// Three digit groups joined by dots, the first two of one or two digits, the last of exactly
// 19, as the service writes every receipt ("1.2.0000000000000000011"). A date ("13.07.2018"), a
// version ("02.04.02") or a protocol is not one.
bool TemFormaDeRecibo(std::string_view texto);

// Close to a receipt and not one: its form with 18 or 20 digits in the last group, or with a
// letter O among the digits, as a receipt typed or cut by hand comes.
bool PareceRecibo(std::string_view texto);

// Four digit groups joined by dots: two of one or two digits, the year and month (6 digits) and
// 19 digits, as the service writes a batch's protocol ("1.2.201807.0000000000000000001").
bool TemFormaDeProtocolo(std::string_view texto);

// How the form is shown to the operator when a receipt lacks it.
inline constexpr const char* kExemploFormaRecibo =
    "três grupos de algarismos separados por pontos, os dois primeiros de um ou dois algarismos e "
    "o último de 19, como 1.2.0000000000000000001";
