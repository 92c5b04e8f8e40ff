#pragma once

// Where each line of a printed list goes: one column at x = 50, lines 1.1 times the height
// of "My" apart from the top of the printable page, and a new page when the next line would
// not fit whole.

#include <string>
#include <vector>

struct TLinhaImpressa {
  int Pagina; // from 0
  int X;
  int Y; // top of the line, from the top of the printable page
  std::string Texto;
};

// The line height from the height of "My" in the printer's font (truncated).
int AlturaLinhaImpressao(int alturaMy);

std::vector<TLinhaImpressa> DistribuiLinhas(const std::vector<std::string>& linhas, int alturaLinha,
                                            int alturaPagina);
