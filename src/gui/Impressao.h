#pragma once

// Printing a list of lines: one column at x = 50, lines 1.1 times the height of "My" in the
// printer's font, a new page when the next line would not fit.

#include <QString>

#include <string>
#include <vector>

class QPrinter;

// Raises std::runtime_error when the printer cannot start the document.
void ImprimeLinhas(QPrinter& impressora, const QString& titulo,
                   const std::vector<std::string>& linhas);
