#pragma once

// Small helpers of the application: the password scrambler of the settings file, the blank
// test of the payroll fields and the number format of the reports.

#include <string>
#include <string_view>

// Keyed scrambling of the certificate password, as the settings file keeps it. Works on the
// cp1252 code of each character, so every character of that page comes back unchanged
// (also the five bytes the page leaves undefined); one outside the page becomes "?".
std::string cripto_e(std::string_view texto);
std::string cripto_d(std::string_view texto);

// Nothing left once ".", ":", ",", "/", "-" and blanks are removed: an empty date mask is
// blank, "0" is not.
bool EstaEmBranco(std::string_view texto);

// "###,###,##0" followed by the decimals (1 to 5; any other count gives 8), in the program's
// format settings: 1234.5 with 2 decimals is "1.234,50".
std::string FormataNumero(int decimais, double valor);
