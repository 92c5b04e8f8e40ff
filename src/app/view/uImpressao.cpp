// Laying a printed list out in pages: the page header, the punctuated CNPJ or CPF, the line
// height and the event headers carried onto the next page.

#include "app/view/uImpressao.h"

#include "platform/FormatSettings.h"
#include "platform/Utf8.h"

#include <algorithm>
#include <cctype>

namespace {

constexpr int kX = 50;
constexpr int kLinhasCabecalho = 3; // company, date and page, a blank line
constexpr const char* kEvento = "Evento:";

bool Digitos(const std::string& s) {
  return std::all_of(s.begin(), s.end(),
                     [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
}

std::size_t BrancosIniciais(const std::string& s) {
  const std::size_t n = s.find_first_not_of(' ');
  return n == std::string::npos ? s.size() : n;
}

// The first `n` characters of an event's first line are its header: the entries after it are
// indented by as many blanks.
std::string CabecalhoDoEvento(const std::string& linhaEvento, std::size_t n) {
  return platform::Trim(platform::Utf8Copy(linhaEvento, 0, n));
}

} // namespace

std::string CnpjCpfFormatado(const std::string& numero) {
  const std::string n = platform::Trim(numero);
  if (!Digitos(n))
    return n;
  if (n.size() == 14)
    return n.substr(0, 2) + "." + n.substr(2, 3) + "." + n.substr(5, 3) + "/" + n.substr(8, 4) +
           "-" + n.substr(12, 2);
  if (n.size() == 11)
    return n.substr(0, 3) + "." + n.substr(3, 3) + "." + n.substr(6, 3) + "-" + n.substr(9, 2);
  return n;
}

TDocumentoImpressao DocumentoImpressao(const std::string& titulo, const std::string& empresa,
                                       const std::string& idEmpregador, platform::TDateTime data,
                                       const std::vector<std::string>& linhas) {
  return {titulo, platform::Trim(empresa), CnpjCpfFormatado(idEmpregador),
          platform::FormatDateTime("dd/mm/yyyy", data), linhas};
}

int AlturaLinhaImpressao(int alturaMy) {
  return std::max(1, alturaMy * 11 / 10);
}

std::vector<TLinhaImpressa> PaginaDocumento(const TDocumentoImpressao& documento, int alturaLinha,
                                            int alturaPagina) {
  alturaLinha = std::max(alturaLinha, 1);
  const int inicioCorpo = kLinhasCabecalho * alturaLinha;
  std::vector<std::vector<TLinhaImpressa>> paginas;
  int y = alturaPagina; // no page yet
  std::string ultimoEvento;
  const auto novaPagina = [&] {
    paginas.emplace_back();
    y = inicioCorpo;
  };
  bool comecoDePagina = false;
  for (const std::string& linha : documento.Linhas) {
    // A line that would run past the bottom starts the next page, so none is cut in two; a
    // page takes one line at least, however low it is.
    if (paginas.empty() || (y > inicioCorpo && y + alturaLinha > alturaPagina)) {
      novaPagina();
      comecoDePagina = paginas.size() > 1;
    }
    if (comecoDePagina) {
      if (platform::Trim(linha).empty())
        continue; // a continued page does not start with a gap
      const std::size_t recuo = BrancosIniciais(linha);
      if (recuo > 0 && !ultimoEvento.empty()) {
        paginas.back().push_back(
            {0, kX, y, CabecalhoDoEvento(ultimoEvento, recuo) + " (continuação)"});
        y += alturaLinha;
      }
      comecoDePagina = false;
    }
    if (linha.rfind(kEvento, 0) == 0)
      ultimoEvento = linha;
    paginas.back().push_back({0, kX, y, linha});
    y += alturaLinha;
  }
  if (paginas.empty())
    paginas.emplace_back(); // an empty list still prints its header

  std::vector<TLinhaImpressa> saida;
  const int total = static_cast<int>(paginas.size());
  for (int p = 0; p < total; ++p) {
    std::string empresa = documento.Empresa;
    if (!documento.Cnpj.empty())
      empresa += " - CNPJ: " + documento.Cnpj;
    saida.push_back({p, kX, 0, empresa});
    saida.push_back({p, kX, alturaLinha,
                     "Data: " + documento.Data + "    Página " + std::to_string(p + 1) + " de " +
                         std::to_string(total)});
    for (TLinhaImpressa& l : paginas[static_cast<std::size_t>(p)]) {
      l.Pagina = p;
      saida.push_back(std::move(l));
    }
  }
  return saida;
}
