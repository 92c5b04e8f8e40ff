// A list pasted into the receipts window: which receipt goes to which record, and which lists
// are refused whole.

#include "app/common/uFormaRecibo.h"
#include "app/controller/uPortaOperador.h"

#include "support/Linhas.h"

#include "support/CpuClock.h"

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

TEST(FormaRecibo, ThreeDottedDigitGroupsEndingInNineteenDigitsAndAProtocolIsNotOne) {
  const std::string d19(19, '0');
  for (const std::string& sim : {"1.2." + d19, "1.1." + d19, "12.34." + d19, "01.02." + d19})
    EXPECT_TRUE(TemFormaDeRecibo(sim)) << sim;
  for (const std::string& nao : std::vector<std::string>{
           "", d19, "1." + d19, "01.002.3." + d19, "123.2." + d19, "1.2.3." + d19,
           "1.2.201807." + d19, "1.2.1", "1.2." + d19 + "0", "1.2." + d19.substr(1), "1..2." + d19,
           "." + d19, "1.2." + d19 + ".", "1.2.x" + d19.substr(1), "13.07.2018", "02.04.02"})
    EXPECT_FALSE(TemFormaDeRecibo(nao)) << nao;

  for (const std::string& sim : {"1.2.201807." + d19, "12.1.201912." + d19})
    EXPECT_TRUE(TemFormaDeProtocolo(sim)) << sim;
  for (const std::string& nao : std::vector<std::string>{
           "", "1.2." + d19, "1.2.20180." + d19, "1.2.2018071." + d19, "123.2.201807." + d19,
           "1.2.201807." + d19.substr(1), "1.2.201807." + d19 + ".", "1.2.201807.3." + d19})
    EXPECT_FALSE(TemFormaDeProtocolo(nao)) << nao;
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
           Caso{A + "\t1.1.0000000000000000021", "1.1.0000000000000000021"},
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

std::string Lista(const std::vector<std::string>& linhas, const std::string& fim) {
  std::string lista;
  for (const std::string& linha : linhas)
    lista += linha + fim;
  return lista;
}

// A receipt is taken only from its event's line, or as the whole paste into the selected row (B);
// any other receipt refuses the paste naming its line, and nothing is filled. Whatever ends the
// lines, the last one or not.
TEST(Colagem, EachRecordGetsOnlyTheReceiptOnItsOwnLineOrThePasteIsRefusedNamingTheLine) {
  struct Caso {
    std::vector<std::string> linhas;
    std::string recusa;                 // a piece of the refusal; "" when taken
    std::vector<std::string> recibos{}; // when taken
  };
  const std::string X = Id('9');
  const std::string P = "1.2.201807.0000000000000000001";
  const std::string Q = "1.1.0000000000000000021";
  const std::string rodape = "Exibindo 1 a 3 de 3 registros";
  const std::string linha = "linha 2 da lista colada tem o recibo ";
  const std::string semId = linha + R1 + " junto de outro texto";
  const std::string protocolo = ", que é um protocolo, não um recibo.";
  const std::vector<std::string> digitado = Pedido().recibos;
  for (const Caso& c : std::vector<Caso>{
           // Cut selections of a portal table read like honest lists: each would cross receipts
           // if a receipt were read from another line or by position.
           {{A, C, R2}, "linha 3 da lista colada tem o recibo " + R2 + " sozinho"},
           {{A, R1, B, R2}, linha + R1 + " sozinho"},
           {{R1 + "\t" + A, "\t" + C + "\tRecusado", R2},
            "linha 3 da lista colada tem o recibo " + R2 + " sozinho"},
           {{R2, R1}, "linha 1 da lista colada tem o recibo " + R2 + " sozinho"},
           {{C, R1, A, R2, B}, linha + R1 + " sozinho"},
           {{"Recusado", C, R1, "Processado", A, R2, "Processado", B},
            "linha 3 da lista colada tem o recibo " + R1},
           {{"Identificador\tRecibo", C + "\tS-1005", R3, B + "\tRecusado",
             A + "\t13/07/2018\t" + R1, rodape},
            "linha 3 da lista colada tem o recibo " + R3},
           // A receipt alone among other lines, even a heading or a blank one.
           {{"Recibo", R1}, linha + R1 + " sozinho"},
           {{A, "", R1}, "linha 3 da lista colada tem o recibo " + R1 + " sozinho"},
           {{A + "\t" + R1, R2}, linha + R2 + " sozinho"},
           {{R1, A + "\t" + R2}, "linha 1 da lista colada tem o recibo " + R1 + " sozinho"},
           // No identifier the reader knows beside the receipt.
           {{C + "\tRecusado", "S-1200\tProcessado\t" + R1}, semId},
           {{C + "\tRecusado", "id" + A.substr(2) + "\t" + R1}, semId},
           {{C + "\tRecusado", A.substr(0, 20) + "...\t" + R1}, semId},
           {{C + "\tRecusado", "ID " + A.substr(2) + "\t" + R1}, semId},
           {{C + "\tRecusado", A + "0\t" + R1}, semId},
           {{"13/07/2018\t" + R1},
            "linha 1 da lista colada tem o recibo " + R1 + " junto de outro texto"},
           // A protocol is named, with identifiers or without, alone too.
           {{A + "\t" + R1, P}, "A linha 2 da lista colada tem " + P + protocolo},
           {{A + "\t" + P}, "A linha 1 da lista colada tem " + P + protocolo},
           {{R1, P}, "A linha 2 da lista colada tem " + P + protocolo},
           {{P}, "A linha 1 da lista colada tem " + P + protocolo},
           {{A + "\t" + R1, B + " " + C + "\t" + R2}, "linha 2 da lista colada tem dois eventos"},
           {{A + "\t" + R1 + " " + R2}, "linha 1 da lista colada tem dois recibos"},
           {{R1 + " " + R2}, "linha 1 da lista colada tem dois recibos"},
           {{A + "\t" + R1, X + "\t" + R2}, "linha 2 da lista colada é do evento " + X},
           {{A + "\t" + R1, A + "\t" + R2}, "nas linhas 1 e 2"},

           // Taken: each receipt on its event's line, in either column order, whatever else
           // stands on the line; a refused event's field left as it is.
           {{"Recibo\tIdentificador", R3 + "\t" + C, B + "\tRecusado", A + "\t13/07/2018\t" + R1,
             rodape},
            "",
            {R1, "digitado", R3}},
           {{"Identificador\tRecibo", C + "\t" + R3, "", B + "\tRecusado",
             "S-1005; " + A + "; Processado; " + R1, rodape},
            "",
            {R1, "digitado", R3}},
           {{R1 + "\t" + A, "\t" + C + "\tRecusado", R2 + "\t" + B}, "", {R1, R2, ""}},
           {{A + "\tRecusado", C + "\t" + R3}, "", {"", "digitado", R3}},
           {{C + "\t" + Q, A + "\t" + R1}, "", {R1, "digitado", Q}},
           // One receipt and nothing else: into the selected row, as if typed.
           {{R1}, "", {"", R1, ""}},
           {{"", " " + R2 + " ", ""}, "", {"", R2, ""}},
           // Nothing to take.
           {{A + R1}, "", digitado},
           {{}, "", digitado},
           {{"Identificador\tRecibo", "Exibindo 0 registros"}, "", digitado},
           {{B + "\tRecusado"}, "", digitado},
       }) {
    for (const std::string fim : {"\n", "\r\n", "\r"})
      for (const bool ultima : {true, false}) {
        std::string lista = Lista(c.linhas, fim);
        if (!ultima && !lista.empty())
          lista.resize(lista.size() - fim.size());
        SCOPED_TRACE(testing::PrintToString(lista));
        TPedidoRecibos p = Pedido();
        const TColagem colagem = ColaRecibos(p, 1, lista);
        if (c.recusa.empty()) {
          EXPECT_EQ(colagem.recusa, "");
          EXPECT_EQ(p.recibos, c.recibos);
          std::size_t colados = 0;
          for (std::size_t r = 0; r < digitado.size(); ++r)
            colados += p.recibos[r] != digitado[r];
          EXPECT_EQ(colagem.colados, colados);
        } else {
          EXPECT_TRUE(Contem(colagem.recusa, c.recusa)) << colagem.recusa;
          EXPECT_TRUE(Contem(colagem.recusa, " Nada foi colado.")) << colagem.recusa;
          EXPECT_EQ(p.recibos, digitado);
        }
      }
  }
  // A refused receipt comes with how to paste it.
  TPedidoRecibos p = Pedido();
  EXPECT_TRUE(Contem(ColaRecibos(p, 1, Lista({A, C, R2}, "\n")).recusa,
                     "Nada foi colado. Copie do portal as linhas dos eventos, de modo que cada "
                     "recibo fique na linha do identificador do seu evento, ou cole um recibo de "
                     "cada vez no campo do seu registro."));
}

// Beside an identifier, something close to a receipt (18 or 20 digits in its last group, a letter
// O among them) is no receipt: its line is named in the paste's notice, and the rest goes.
TEST(Colagem, ANearReceiptBesideAnIdentifierIsNamedInTheNotice) {
  for (const std::string& quase :
       std::vector<std::string>{"1.2." + std::string(18, '0'), "1.2." + std::string(20, '0'),
                                "1.2.00000000O0000000011", "1.2.o000000000000000011"}) {
    SCOPED_TRACE(quase);
    TPedidoRecibos p = Pedido();
    const TColagem colagem = ColaRecibos(
        p, 0, "Recibo\tId\n" + quase + "\t" + A + "\n" + C + "\t" + R3 + "\n" + quase + "\n");
    EXPECT_EQ(colagem.recusa, "");
    EXPECT_EQ(p.recibos, (std::vector<std::string>{"", "digitado", R3}));
    EXPECT_EQ(colagem.colados, 1u);
    EXPECT_EQ(colagem.aviso, "A linha 2 da lista colada tem " + quase + " ao lado do evento " + A +
                                 ", sem a forma de um recibo do eSocial: o campo do seu registro "
                                 "ficou como estava.");
  }
  TPedidoRecibos p = Pedido();
  EXPECT_EQ(ColaRecibos(p, 0, A + "\tRecusado\t13.07.2018\n" + C + "\t" + R3).aviso, "")
      << "a refused event's line is passed over";
}

// The clipboard may hold anything: tokens of 300,000 characters beside an identifier, near a
// receipt's or a protocol's form, are read in one pass, without a crash.
TEST(Colagem, HugeTokensAreReadQuickly) {
  const std::string enorme(300000, '7');
  std::string pontilhado;
  for (int i = 0; i < 100000; ++i)
    pontilhado += "1.2";
  const auto antes = testenv::ThreadCpuTime();
  TPedidoRecibos p = Pedido();
  const TColagem colagem =
      ColaRecibos(p, 0,
                  A + "\t" + enorme + "\t" + R1 + "\nID" + enorme + "\t" + pontilhado + "\n" +
                      pontilhado + "." + std::string(19, '3') + "\t1.2." + enorme + "\t1.2." +
                      enorme + "." + enorme + "\n" + C + "\t1.2.3." + enorme + "\t" + R3 + "\n");
  // Processor time, which a loaded machine inflates far less than the wall clock; a reading
  // over again per token would take minutes.
#ifdef __SANITIZE_ADDRESS__
  constexpr auto kLimite = std::chrono::seconds(15);
#else
  constexpr auto kLimite = std::chrono::seconds(3);
#endif
  EXPECT_LT(testenv::ThreadCpuTime() - antes, kLimite);
  EXPECT_EQ(colagem.recusa, "");
  EXPECT_EQ(p.recibos, (std::vector<std::string>{R1, "digitado", R3}));
}

} // namespace
