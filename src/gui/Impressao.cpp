#include "gui/Impressao.h"

#include "app/uImpressao.h"

#include <QPainter>
#include <QPrinter>

#include <stdexcept>

void ImprimeLinhas(QPrinter& impressora, const QString& titulo,
                   const std::vector<std::string>& linhas) {
  impressora.setDocName(titulo);
  QPainter pintor;
  if (!pintor.begin(&impressora))
    throw std::runtime_error("A impressora não iniciou o documento.");
  const QFontMetrics medidas = pintor.fontMetrics();
  const int alturaLinha = AlturaLinhaImpressao(medidas.size(0, "My").height());
  int pagina = 0;
  for (const TLinhaImpressa& l : DistribuiLinhas(linhas, alturaLinha, impressora.height())) {
    if (l.Pagina != pagina) {
      impressora.newPage();
      pagina = l.Pagina;
    }
    pintor.drawText(QPoint(l.X, l.Y + medidas.ascent()), QString::fromStdString(l.Texto));
  }
  pintor.end();
}
