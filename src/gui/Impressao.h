// Painting a document on a printer or into a PDF file, as the application lays it out: margins
// inside the printable area, each page's header, one column of whole lines.
#pragma once

class QPrinter;
struct TDocumentoImpressao;

// Raises std::runtime_error when the printer cannot start the document.
void ImprimeDocumento(QPrinter& impressora, const TDocumentoImpressao& documento);
