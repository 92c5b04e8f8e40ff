// The printed list's pages, headers and punctuated tax numbers.

#include "app/view/uImpressao.h"

#include "platform/DateTime.h"

#include <gtest/gtest.h>

#include <tuple>

namespace {

// The body lines of a layout, as (page, y, text).
std::vector<std::tuple<int, int, std::string>> Corpo(const std::vector<TLinhaImpressa>& linhas) {
  std::vector<std::tuple<int, int, std::string>> r;
  for (const TLinhaImpressa& l : linhas)
    if (l.Y >= 3 * 22)
      r.emplace_back(l.Pagina, l.Y, l.Texto);
  return r;
}

TEST(Impressao, EachPageHasItsHeaderAndWholeLinesStartTheNextPage) {
  EXPECT_EQ(AlturaLinhaImpressao(20), 22);
  EXPECT_EQ(AlturaLinhaImpressao(19), 20); // 20.9 truncated
  TDocumentoImpressao d =
      DocumentoImpressao("Lista", "Ipê Ltda ", "11222333000181", platform::EncodeDate(2018, 12, 17),
                         {"a", "b", "c", "d", "e"});
  // Three header lines and three body lines a page; a page height that is not a multiple of
  // the line moves the line that would run past it.
  const auto linhas = PaginaDocumento(d, 22, 140);
  for (const TLinhaImpressa& l : linhas)
    EXPECT_EQ(l.X, 50);
  using L = std::tuple<int, int, std::string>;
  EXPECT_EQ(
      Corpo(linhas),
      (std::vector<L>{{0, 66, "a"}, {0, 88, "b"}, {0, 110, "c"}, {1, 66, "d"}, {1, 88, "e"}}));
  std::vector<std::string> cabecalhos;
  for (const TLinhaImpressa& l : linhas)
    if (l.Y < 66)
      cabecalhos.push_back(std::to_string(l.Pagina) + ":" + l.Texto);
  EXPECT_EQ(cabecalhos, (std::vector<std::string>{"0:Ipê Ltda - CNPJ: 11.222.333/0001-81",
                                                  "0:Data: 17/12/2018    Página 1 de 2",
                                                  "1:Ipê Ltda - CNPJ: 11.222.333/0001-81",
                                                  "1:Data: 17/12/2018    Página 2 de 2"}));

  // A page lower than a line still takes one line per page; an empty list prints its header.
  d.Linhas = {"a", "b"};
  EXPECT_EQ(Corpo(PaginaDocumento(d, 22, 10)), (std::vector<L>{{0, 66, "a"}, {1, 66, "b"}}));
  d.Linhas.clear();
  EXPECT_EQ(PaginaDocumento(d, 22, 100).size(), 2u);
}

TEST(Impressao, AnEventRunningOntoTheNextPageHasItsHeaderThere) {
  // The validation list of three entries of one event: the header on the first, the later
  // ones indented under it.
  const std::string recuo(std::string("Evento:S-2200 Admissão ").size() - 1, ' ');
  const TDocumentoImpressao d =
      DocumentoImpressao("Lista", "Ipê", "", 0,
                         {"", "Evento:S-2200 Admissão CPF não informado", "",
                          recuo + "NIS não informado", "", recuo + "Nascimento não informado"});
  // Page body: three lines (blank, event line, blank), then the next page.
  const auto corpo = Corpo(PaginaDocumento(d, 22, 132));
  using L = std::tuple<int, int, std::string>;
  EXPECT_EQ(corpo, (std::vector<L>{{0, 66, ""},
                                   {0, 88, "Evento:S-2200 Admissão CPF não informado"},
                                   {0, 110, ""},
                                   {1, 66, "Evento:S-2200 Admissão (continuação)"},
                                   {1, 88, recuo + "NIS não informado"},
                                   {1, 110, ""},
                                   {2, 66, "Evento:S-2200 Admissão (continuação)"},
                                   {2, 88, recuo + "Nascimento não informado"}}));
  // A page that ends before an entry's blank line: the next page starts with the header.
  EXPECT_EQ(Corpo(PaginaDocumento(d, 22, 110)),
            (std::vector<L>{{0, 66, ""},
                            {0, 88, "Evento:S-2200 Admissão CPF não informado"},
                            {1, 66, "Evento:S-2200 Admissão (continuação)"},
                            {1, 88, recuo + "NIS não informado"},
                            {2, 66, "Evento:S-2200 Admissão (continuação)"},
                            {2, 88, recuo + "Nascimento não informado"}}));
}

TEST(Impressao, TaxNumbersAreShownWithTheirPunctuation) {
  EXPECT_EQ(CnpjCpfFormatado("11222333000181"), "11.222.333/0001-81");
  EXPECT_EQ(CnpjCpfFormatado("11144477735"), "111.444.777-35");
  EXPECT_EQ(CnpjCpfFormatado("11.222.333/0001-81"), "11.222.333/0001-81");
  EXPECT_EQ(CnpjCpfFormatado(""), "");
}

} // namespace
