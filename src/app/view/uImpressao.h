// A printed list laid out in pages: each starts with the company, its CNPJ, the date and the
// page number, and an event whose entries run onto the next page has its header repeated there.

#pragma once

// The lines go down one column at x = 50, 1.1 times the height of "My" apart, and a line that
// would not fit whole starts the next page.

#include "platform/DateTime.h"

#include <string>
#include <vector>

// What is printed: the document's name in the print queue, the page header's data and the
// lines.
struct TDocumentoImpressao {
  std::string Titulo;
  std::string Empresa;
  std::string Cnpj; // as shown: 11.222.333/0001-81
  std::string Data; // dd/mm/yyyy
  std::vector<std::string> Linhas;
};

TDocumentoImpressao DocumentoImpressao(const std::string& titulo, const std::string& empresa,
                                       const std::string& idEmpregador, platform::TDateTime data,
                                       const std::vector<std::string>& linhas);

// A CNPJ (14 digits) or CPF (11 digits) with its punctuation; any other text as it is.
std::string CnpjCpfFormatado(const std::string& numero);

struct TLinhaImpressa {
  int Pagina; // from 0
  int X;
  int Y; // top of the line, from the top of the printable page
  std::string Texto;
};

// The line height from the height of "My" in the printer's font (truncated).
int AlturaLinhaImpressao(int alturaMy);

// Every line of every page, headers included, in page order.
std::vector<TLinhaImpressa> PaginaDocumento(const TDocumentoImpressao& documento, int alturaLinha,
                                            int alturaPagina);
