// A list pasted into the receipts window: which receipt goes to which record, and which lists
// are refused whole.

#include "app/common/uFormaRecibo.h"
#include "app/controller/uPortaOperador.h"

#include "support/Linhas.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

std::string Id(char ultimo) {
  return "ID" + std::string(33, '1') + ultimo;
}
std::string Recibo(int n) {
  const std::string numero = std::to_string(n);
  return "1.2." + std::string(19 - numero.size(), '0') + numero;
}

const std::string A = Id('1'), B = Id('2'), C = Id('3');
const std::string R1 = Recibo(11), R2 = Recibo(12), R3 = Recibo(13);

// Three records; B already holds what the operator typed.
TPedidoRecibos Pedido() {
  TPedidoRecibos p;
  p.registros = {{"S-1005", "Estabelecimento", "000001", A},
                 {"S-1005", "Estabelecimento", "000002", B},
                 {"S-1005", "Estabelecimento", "000003", C}};
  p.recibos = {"", "digitado", ""};
  return p;
}

TEST(FormaRecibo, OnlyDottedDigitGroupsEndingInNineteenDigits) {
  const std::string d19(19, '0');
  for (const std::string& sim : {"1.2." + d19, "1." + d19, "01.002.3." + d19})
    EXPECT_TRUE(TemFormaDeRecibo(sim)) << sim;
  for (const std::string& nao : std::vector<std::string>{
           "", d19, "1.2.1", "1.2." + d19 + "0", "1.2." + d19.substr(1), "1..2." + d19, "." + d19,
           "1.2." + d19 + ".", "1.2.x" + d19.substr(1), "13.07.2018", "02.04.02"})
    EXPECT_FALSE(TemFormaDeRecibo(nao)) << nao;
}

// Each line pasted alone for record A: the receipt is the column with the service's form.
TEST(Colagem, ALinesReceiptIsItsColumnWithTheServicesForm) {
  struct Caso {
    std::string linha, esperado;
  };
  for (const Caso& c : {
           Caso{A + "\t13.07.2018\t" + R1, R1},
           Caso{"S-1005 | " + A + " | 02.04.02 | 1.2.1 | " + R1, R1},
           Caso{A + ";" + R1, R1},
           Caso{R1 + "," + A, R1},
           Caso{A + "\xC2\xA0" + R1, R1},
           Caso{A + " " + A + "\t" + R1 + "\t" + R1, R1},
           Caso{A + "\tRecusado", ""},
           Caso{A + "\t13.07.2018 02.04.02", ""},
       }) {
    SCOPED_TRACE(c.linha);
    TPedidoRecibos p = Pedido();
    const TColagem colagem = ColaRecibos(p, 2, c.linha);
    EXPECT_EQ(colagem.recusa, "");
    EXPECT_EQ(p.recibos, (std::vector<std::string>{c.esperado, "digitado", ""}));
  }
}

// The portal's list in reverse order, a receipt on its identifier's line or on the line below,
// a refused event with none, a heading and a footer; whatever ends its lines.
TEST(Colagem, EachRecordGetsItsOwnReceiptWhateverEndsTheLines) {
  for (const std::string fim : {"\n", "\r\n", "\r", "\r\n\r\n"}) {
    SCOPED_TRACE(testing::PrintToString(fim));
    const std::string lista = "Identificador\tRecibo" + fim + C + "\tS-1005" + fim + R3 + fim + B +
                              "\tRecusado" + fim + A + "\t13/07/2018\t" + R1 + fim +
                              "Exibindo 1 a 3 de 3 registros" + fim;
    TPedidoRecibos p = Pedido();
    const TColagem colagem = ColaRecibos(p, 0, lista);
    EXPECT_EQ(colagem.recusa, "");
    EXPECT_EQ(colagem.sobram, 0u);
    EXPECT_EQ(p.recibos, (std::vector<std::string>{R1, "digitado", R3}));
  }
  // The event refused first: its line does not take the next event's receipt.
  TPedidoRecibos p = Pedido();
  EXPECT_EQ(ColaRecibos(p, 0, A + "\tRecusado\r" + C + "\t" + R3 + "\r").recusa, "");
  EXPECT_EQ(p.recibos, (std::vector<std::string>{"", "digitado", R3}));
}

// Without any identifier, the receipts go in order from the selected row; the other lines are
// passed over.
TEST(Colagem, AListWithoutIdentifiersFillsFromTheSelectedRowWithItsReceiptsAlone) {
  TPedidoRecibos p = Pedido();
  const TColagem colagem = ColaRecibos(p, 1,
                                       "Recibo\r\n13/07/2018 " + R1 + "\r\n\r\nTotal: 3\r\n" + R2 +
                                           "\r\n" + R3 + "\r\nExibindo 1 a 3 de 3 registros\r\n");
  EXPECT_EQ(colagem.recusa, "");
  EXPECT_EQ(colagem.sobram, 1u);
  EXPECT_EQ(p.recibos, (std::vector<std::string>{"", R1, R2}));
}

TEST(Colagem, AListThatCannotBeMatchedIsRefusedNamingItsLine) {
  struct Caso {
    std::string lista, trecho;
  };
  const std::string X = Id('9');
  for (const Caso& c : {
           Caso{A + "\t" + R1 + "\n" + B + " " + C + "\t" + R2,
                "linha 2 da lista colada tem dois eventos"},
           Caso{A + "\t" + R1 + " " + R2, "linha 1 da lista colada tem dois recibos"},
           Caso{R1 + "\n" + R1 + " " + R2, "linha 2 da lista colada tem dois recibos"},
           Caso{A + "\t" + R1 + "\n" + R2, "linha 2 da lista colada tem o recibo"},
           Caso{"Identificador\tRecibo\n" + R1 + "\n" + A, "linha 2 da lista colada tem o recibo"},
           Caso{A + "\n" + B + "\t" + R2 + "\n" + R1, "linha 3 da lista colada tem o recibo"},
           Caso{A + "\n" + R1 + "\n" + R2, "linha 3 da lista colada tem o recibo"},
           Caso{A + "\t" + R1 + "\n" + X + "\t" + R2, "linha 2 da lista colada é do evento " + X},
           Caso{A + "\t" + R1 + "\n" + A + "\t" + R2, "nas linhas 1 e 2"},
       }) {
    SCOPED_TRACE(c.lista);
    TPedidoRecibos p = Pedido();
    const TColagem colagem = ColaRecibos(p, 0, c.lista);
    EXPECT_TRUE(Contem(colagem.recusa, c.trecho)) << colagem.recusa;
    EXPECT_TRUE(Contem(colagem.recusa, " Nada foi colado.")) << colagem.recusa;
    EXPECT_EQ(p.recibos, Pedido().recibos);
  }
}

// The clipboard may hold anything: tokens of 300,000 characters beside an identifier, or one
// with a receipt's form, are read in one pass, without a crash.
TEST(Colagem, HugeTokensAreReadQuickly) {
  const std::string enorme(300000, '7');
  std::string pontilhado;
  for (int i = 0; i < 100000; ++i)
    pontilhado += "1.2";
  const std::string reciboEnorme = pontilhado + "." + std::string(19, '3');
  const auto antes = std::chrono::steady_clock::now();
  TPedidoRecibos p = Pedido();
  const TColagem colagem = ColaRecibos(p, 0,
                                       A + "\t" + enorme + "\t" + R1 + "\nID" + enorme + "\t" +
                                           pontilhado + "\n" + C + "\n" + reciboEnorme + "\n");
  EXPECT_LT(std::chrono::steady_clock::now() - antes, std::chrono::seconds(3));
  EXPECT_EQ(colagem.recusa, "");
  EXPECT_EQ(p.recibos, (std::vector<std::string>{R1, "digitado", reciboEnorme}));
}

} // namespace
