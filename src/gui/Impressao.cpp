// Paints the application's printed lists with QPainter: the margins a printer allows, each
// page's header and the lines in one column, a new page where the next line would not fit.
#include "gui/Impressao.h"

#include "app/view/uImpressao.h"

#include <QMarginsF>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>

#include <stdexcept>

namespace {

// A printer that cannot print this close to the edge keeps its own minimum margins.
void AjustaMargens(QPrinter& impressora) {
  const QMarginsF desejadas(15, 12, 15, 12);
  if (!impressora.setPageMargins(desejadas, QPageLayout::Millimeter)) {
    const QMarginsF minimas = impressora.pageLayout().minimumMargins();
    impressora.setPageMargins(minimas, impressora.pageLayout().units());
  }
}

} // namespace

void ImprimeDocumento(QPrinter& impressora, const TDocumentoImpressao& documento) {
  impressora.setDocName(QString::fromStdString(documento.Titulo));
  impressora.setFullPage(false);
  AjustaMargens(impressora);
  QPainter pintor;
  if (!pintor.begin(&impressora))
    throw std::runtime_error("A impressora não iniciou o documento.");
  const QFontMetrics medidas = pintor.fontMetrics();
  const int alturaLinha = AlturaLinhaImpressao(medidas.size(0, "My").height());
  int pagina = 0;
  for (const TLinhaImpressa& l : PaginaDocumento(documento, alturaLinha, impressora.height())) {
    if (l.Pagina != pagina) {
      if (!impressora.newPage())
        throw std::runtime_error("A impressora não abriu uma nova página.");
      pagina = l.Pagina;
    }
    pintor.drawText(QPoint(l.X, l.Y + medidas.ascent()), QString::fromStdString(l.Texto));
  }
  if (!pintor.end())
    throw std::runtime_error("A impressora não concluiu o documento.");
}
