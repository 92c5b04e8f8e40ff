#include "app/uImpressao.h"

#include <algorithm>

int AlturaLinhaImpressao(int alturaMy) {
  return std::max(1, alturaMy * 11 / 10);
}

std::vector<TLinhaImpressa> DistribuiLinhas(const std::vector<std::string>& linhas, int alturaLinha,
                                            int alturaPagina) {
  alturaLinha = std::max(alturaLinha, 1);
  std::vector<TLinhaImpressa> saida;
  int pagina = 0;
  int y = 0;
  for (const std::string& linha : linhas) {
    // A line that would run past the bottom starts the next page, so none is cut in two.
    if (y > 0 && y + alturaLinha > alturaPagina) {
      ++pagina;
      y = 0;
    }
    saida.push_back({pagina, 50, y, linha});
    y += alturaLinha;
  }
  return saida;
}
