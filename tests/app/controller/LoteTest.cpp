// "Envia Lote" end to end on the demo company: the groups run in their order, each as sends
// signed with the company certificate, sent over TLS to the local eSocial test service and
// queried; the history, the back-links and the history's index tags are read back by tools we
// did not write (python3-dbf, Perl's XBase::Index).

#include "app/controller/LoteFixture.h"
#include "app/data/EmpresaTeste.h"

#include "app/builders/eConversoreseSocial.h"
#include "app/builders/uContextoBuilder.h"
#include "app/data/uConfiguracaoEmpresa.h"
#include "app/data/uDMeSocial.h"
#include "platform/DbfQuery.h"
#include "platform/Utf8.h"
#include "support/Linhas.h"
#include "support/ProcessoDeTeste.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>

namespace {

using Linhas = std::vector<std::map<std::string, std::string>>;

// The three arrays run in parallel: index i is one group in kGrupos, its box in kCaixas and its
// event in kEventos. A new group must go in at the same position in all three, and Esperado needs
// a branch for it.
const char* const kGrupos[] = {"c_Lote_1000", "c_Lote_1005", "c_Lote_1020", "c_Lote_1030",
                               "c_Lote_1050", "c_Lote_1010", "c_Lote_2200", "c_Lote_2300",
                               "c_Lote_2230", "c_Lote_1200", "c_Lote_1210"};
// The event box each group ticks, in the same order.
const char* const kCaixas[] = {"cbS1000", "cbS1005", "cbS1020",     "cbS1030", "cbS1050", "cbS1010",
                               "cbS2200", "cbS2300", "c_Lote_2230", "cbS1200", "cbS1210"};
// The position in this array also serves as the group's number when the order of the history's
// rows is checked.
const char* const kEventos[] = {"S-1000", "S-1005", "S-1020", "S-1030", "S-1050", "S-1010",
                                "S-2200", "S-2300", "S-2230", "S-1200", "S-1210"};

// Counts sends by the suffix of the answer files' names, so an answer kept under another name does
// not count as a send.
std::size_t Envios(const testenv::ServicoeSocialDeTeste& s) {
  const auto r = s.Respostas();
  return static_cast<std::size_t>(std::count_if(r.begin(), r.end(), [](const auto& p) {
    return p.filename().string().ends_with("-retornoEnvio.xml");
  }));
}

// MarcaTodos picks the groups, Esperado derives from the company's tables what they should send,
// and Recebidos arranges the history by the same keys. The two maps can then be compared event by
// event.
class Lote : public testing::Test, public LoteFixture {
protected:
  // Ticks the groups whose builders the program has; returns their boxes.
  std::vector<std::string> MarcaTodos() {
    // Filled in kGrupos order, so the result can be compared directly with GruposDoLote, which has
    // to show the same groups in the same order.
    std::vector<std::string> marcados;
    for (std::size_t i = 0; i < std::size(kGrupos); ++i)
      if (TemBuilder(kCaixas[i])) {
        c->CaixaDoLote(kGrupos[i]).Checked = true;
        marcados.push_back(kGrupos[i]);
      }
    return marcados;
  }

  // What each group should send on the demo company: event -> keys of the history.
  std::map<std::string, std::set<std::string>> Esperado(const std::vector<std::string>& grupos) {
    // An event gets an entry only when a key is inserted. A ticked group without rows to send
    // leaves none, and the later comparison of the two maps' sizes relies on that.
    std::map<std::string, std::set<std::string>> e;
    // Adds the trimmed key of each row that passes the filter. The set merges repeated keys, so a
    // key found in two rows still stands for one expected event.
    const auto chaves = [&](const char* evento, const platform::DbfRowSet& linhas,
                            const char* chave,
                            const std::function<bool(const platform::DbfRecord&)>& envia) {
      for (const platform::DbfRecord& r : linhas.rows())
        if (envia(r))
          e[evento].insert(platform::Trim(r.GetText(chave)));
    };
    const auto tudo = [](const platform::DbfRecord&) { return true; };
    // Looks in the list given, not in the screen's boxes: a group left out for want of its builder
    // brings no expectation.
    const auto marcado = [&](const char* g) {
      return std::find(grupos.begin(), grupos.end(), g) != grupos.end();
    };
    TDMeSocial& dm = c->DM;
    using platform::DbfRowSet;
    if (marcado("c_Lote_1000"))
      chaves("S-1000", DbfRowSet::Read(dm.Tabela("ES_1000")), "NO_REG", tudo);
    if (marcado("c_Lote_1005"))
      chaves("S-1005", DbfRowSet::Read(dm.Tabela("ES_1005")), "NO_REG", tudo);
    if (marcado("c_Lote_1020"))
      chaves("S-1020", DbfRowSet::Read(dm.Tabela("ES_1020")), "NO_REG", tudo);
    if (marcado("c_Lote_1030"))
      chaves("S-1030", DbfRowSet::Read(dm.Tabela("FUNCAO", "ARQ_FUN")), "COD_FUNC", tudo);
    if (marcado("c_Lote_1050"))
      chaves("S-1050", DbfRowSet::Read(dm.Tabela("FOTABESC", "ARQ_HOR")), "COD_ESC", tudo);
    // Only a status of exactly "N" keeps a rubric out; a blank one is expected to be sent.
    if (marcado("c_Lote_1010"))
      chaves("S-1010", DbfRowSet::Read(dm.Tabela("EVENTOS", "ARQ_EVE")), "CODIGO_EVE",
             [](const platform::DbfRecord& r) { return r.GetText("STATUS_EVE") != "N"; });
    if (marcado("c_Lote_2200"))
      chaves("S-2200", DbfRowSet::Read(dm.Tabela("FUNCIONA")), "CODIGO_FUN",
             [](const platform::DbfRecord& r) { return r.GetText("SITUAC_FUN") != "D"; });
    // Workers without bond paid in the month: one registered but not paid yet waits.
    const DbfRowSet pagos = DbfRowSet::Read(dm.Tabela("FOAUTONO"));
    if (marcado("c_Lote_2300"))
      chaves("S-2300", DbfRowSet::Read(dm.Tabela("FOCADAUT")), "CODCAD_AUT",
             [&](const platform::DbfRecord& r) {
               // Both conditions must hold: the category is not one that Checa_Categoria_TSV
               // catches, and the worker's code appears in FOAUTONO. Locate moves the row set's
               // current row, so each lookup uses its own copy and the shared pagos stays const.
               return !Checa_Categoria_TSV(platform::Trim(r.GetText("CODCATEG"))) &&
                      DbfRowSet(pagos).Locate({{"CODAUT_AUT", r.Get("CODCAD_AUT")}});
             });
    if (marcado("c_Lote_2230"))
      chaves("S-2230", DbfRowSet::Read(dm.Tabela("FUNAFA")), "CODIGO_AFA", tudo);
    // Payroll: one event per worker of the month, an employee by his code, a worker without
    // bond by his (the kind tells them apart).
    const auto folha = [&](const char* grupo, const char* evento, const char* tabela) {
      if (!marcado(grupo))
        return;
      // The month on the screen is put in the form PERAPUR has in the table, since the two are
      // compared as text.
      const std::string mes = PeriodoDoMes(c->Tela().edt_MES_FOLHA.Text);
      const DbfRowSet linhas = DbfRowSet::Read(dm.Tabela(tabela));
      // Rows of another month or with an INDAPUR other than "1" are passed over. Several rows of
      // one worker fall on one key: code 00001 gives "00001" when TP_TRAB is "F" and "TSV 00001"
      // otherwise, the same form Recebidos builds.
      for (const platform::DbfRecord& r : linhas.rows())
        if (platform::Trim(r.GetText("PERAPUR")) == mes &&
            platform::Trim(r.GetText("INDAPUR")) == "1")
          e[evento].insert((platform::Trim(r.GetText("TP_TRAB")) == "F" ? "" : "TSV ") +
                           platform::Trim(r.GetText("CODTRAB")));
    };
    folha("c_Lote_1200", "S-1200", "ES1200");
    folha("c_Lote_1210", "S-1210", "ES1210");
    return e;
  }

  // Each history row per event, by key: exactly one row each, receipted.
  std::map<std::string, std::map<std::string, std::string>> Recebidos(const Linhas& hist) {
    std::map<std::string, std::map<std::string, std::string>> r;
    for (const auto& h : hist) {
      // Expectations and not assertions, because GoogleTest's fatal assertions cannot be used in a
      // function that returns a value. A bad row is reported and the remaining rows are still
      // gathered.
      EXPECT_FALSE(h.at("NR_RECIBO").empty()) << h.at("EVENTO") << " " << h.at("REGISTRO");
      EXPECT_EQ(h.at("COD_RET"), "201") << h.at("EVENTO") << " " << h.at("REGISTRO");
      // An employee and a worker without bond may share a code: the kind tells them apart.
      const std::string chave = h.at("TIPO_REG") == "65" || h.at("TIPO_REG") == "66"
                                    ? "TSV " + h.at("REGISTRO")
                                    : h.at("REGISTRO");
      // emplace returns false when the key is already there, which is how a second row for the
      // same record shows. The value kept is the history row's COD_REG, compared later with the
      // back-link in CDES_REG.
      EXPECT_TRUE(r[h.at("EVENTO")].emplace(chave, h.at("COD_REG")).second)
          << "sent twice: " << h.at("EVENTO") << " " << chave;
    }
    return r;
  }
};

// Runs the batch twice without ticking anything in between. The first run must send exactly what
// Esperado lists and link it back; the second must go through the same groups and send nothing.
TEST_F(Lote, EveryGroupInItsOrderEachEventSentOnceAndReceipted) {
  const std::vector<std::string> marcados = MarcaTodos();
  // A floor of seven of the eleven groups, so that a program with few builders cannot pass on a
  // nearly empty batch.
  ASSERT_GE(marcados.size(), 7u) << "the employer tables and the admission";
  // Esperado does not look at CDES_REG, so it describes only a first run, before any record is
  // linked. It is taken before the click, from the tables as the batch will find them.
  const auto esperado = Esperado(marcados);

  c->Bnt_Lote_TabelasClick();
  EXPECT_EQ(c->GruposDoLote, marcados);
  // The streamed text is evaluated only when the assertion fails, that is, when there is a
  // message; otherwise front() would be called on an empty list. The lambda, called on the spot,
  // adds the progress lines to show how far the run got.
  ASSERT_TRUE(porta.Mensagens.empty()) << porta.Mensagens.front() << "\n"
                                       << [&] {
                                            std::string s;
                                            for (const auto& l : porta.LinhasAguarde)
                                              s += l + "\n";
                                            return s;
                                          }();
  EXPECT_TRUE(TemLinha(porta.LinhasAguarde, "Enviando Lote"));
  EXPECT_TRUE(TemLinha(porta.LinhasAguarde, "Lote enviado"));
  EXPECT_TRUE(c->memo_Validacoes().empty()) << c->memo_Validacoes().front();
  EXPECT_TRUE(c->Tela().btnGerar.Enabled) << "enabled again, as after a send";
  EXPECT_FALSE(c->bGerandoLote) << "the last group's query of the history ends the batch";
  // Pointers to members let one loop read the nine boxes from the screen. The two payroll boxes
  // are not in the list.
  for (TCheckBox TTelaPrincipal::*caixa :
       {&TTelaPrincipal::cbS1000, &TTelaPrincipal::cbS1005, &TTelaPrincipal::cbS1020,
        &TTelaPrincipal::cbS1030, &TTelaPrincipal::cbS1050, &TTelaPrincipal::cbS1010,
        &TTelaPrincipal::cbS2200, &TTelaPrincipal::cbS2300, &TTelaPrincipal::cbS2230}) {
    EXPECT_FALSE((c->Tela().*caixa).Checked) << "event boxes are unticked again";
  }

  const Linhas hist = Historico();
  const auto recebidos = Recebidos(hist);
  for (const auto& [evento, chaves] : esperado) {
    std::set<std::string> enviados;
    // An event missing from the history leaves enviados empty, so the comparison below fails and
    // names the event instead of at() throwing.
    if (recebidos.count(evento))
      for (const auto& [chave, codReg] : recebidos.at(evento))
        enviados.insert(chave);
    EXPECT_EQ(enviados, chaves) << evento;
  }
  // The loop above finds missing events; this finds extra ones. With every expected event present,
  // equal sizes mean the history has no event that was not expected.
  EXPECT_EQ(recebidos.size(), esperado.size());

  // The history is written in the groups' order.
  std::size_t anterior = 0;
  // The group number may stay or grow from row to row, never fall. S-1010 (5) after S-1020 (2)
  // passes; S-1005 (1) after S-1020 (2) fails. Gaps are fine, since a group may have nothing to
  // send.
  for (const auto& h : hist) {
    const auto* it = std::find(std::begin(kEventos), std::end(kEventos), h.at("EVENTO"));
    const auto grupo = static_cast<std::size_t>(it - std::begin(kEventos));
    EXPECT_GE(grupo, anterior) << h.at("EVENTO") << " after " << kEventos[anterior];
    anterior = grupo;
  }

  // Back-links: each record points at its receipted history row; the dismissed employee at
  // none.
  const struct {
    const char *tabela, *chave, *evento;
  } vinculos[] = {{"ES_1005", "NO_REG", "S-1005"},
                  {"ES_1020", "NO_REG", "S-1020"},
                  {"FUNCIONA", "CODIGO_FUN", "S-2200"},
                  {"../FIRMA0/EVENTOS", "CODIGO_EVE", "S-1010"}};
  for (const auto& v : vinculos) {
    SCOPED_TRACE(v.tabela);
    for (const auto& r : LeTabela(v.tabela, {v.chave, "CDES_REG"})) {
      // The conditional gives a temporary map on either branch, a copy or an empty one. Binding it
      // to a const reference keeps it alive for the whole iteration, so the iterator found in it
      // stays valid.
      const auto& porChave =
          recebidos.count(v.evento) ? recebidos.at(v.evento) : std::map<std::string, std::string>{};
      // A record that was not sent must have a blank or "0" link; one that was sent must carry the
      // COD_REG of its own history row.
      const auto it = porChave.find(r.at(v.chave));
      if (it == porChave.end())
        EXPECT_TRUE(r.at("CDES_REG") == "" || r.at("CDES_REG") == "0") << r.at(v.chave);
      else
        EXPECT_EQ(r.at("CDES_REG"), it->second) << r.at(v.chave);
    }
  }
  empresateste::EsperaTagsDoHistorico(firma1);

  // Everything is receipted: a second run sends nothing.
  const std::size_t envios = Envios(servico);
  // Cleared so that the "Sem Eventos" line looked for below can only come from the second run. The
  // messages need no clearing, as they were asserted empty above.
  porta.LinhasAguarde.clear();
  c->Bnt_Lote_TabelasClick();
  EXPECT_TRUE(porta.Mensagens.empty());
  // The same list again, not a doubled one: each run starts it anew, and the groups' boxes stay
  // ticked after a run, unlike the event boxes.
  EXPECT_EQ(c->GruposDoLote, marcados);
  EXPECT_EQ(Envios(servico), envios);
  EXPECT_EQ(Historico().size(), hist.size());
  EXPECT_TRUE(TemLinha(porta.LinhasAguarde, ">>> Sem Eventos para Enviar <<<"));
}

// --- the edge cases, one fixture each

struct CasoLote {
  const char* nome;
  std::function<void(LoteFixture&)> prepara; // ticks the groups and changes the demo
  std::function<void(LoteFixture&)> confere;
  // The demo columns the case needs (builders bring them with their rows).
  std::vector<std::pair<const char*, const char*>> colunas = {};
};

// GoogleTest finds this function by the argument's type and uses it to print the parameter.
// Without it a failure would show the struct as raw bytes.
void PrintTo(const CasoLote& c, std::ostream* os) {
  *os << c.nome;
}

class LoteCasos : public testing::TestWithParam<CasoLote>, public LoteFixture {};

TEST_P(LoteCasos, RunsAsTheOperatorExpects) {
  // Checked before prepara, so a case whose column does not exist is skipped before it changes a
  // table. GTEST_SKIP returns from the test body, so nothing below runs.
  for (const auto& [tabela, coluna] : GetParam().colunas)
    if (!c->DM.Tabela(tabela).layout().FieldIndex(coluna))
      GTEST_SKIP() << tabela << " has no " << coluna << " yet";
  // A failed ASSERT inside prepara or confere leaves only that lambda; the click and the checks
  // that follow still run.
  GetParam().prepara(*this);
  c->Bnt_Lote_TabelasClick();
  GetParam().confere(*this);
}

void Marca(LoteFixture& f, std::initializer_list<const char*> grupos) {
  for (const char* g : grupos)
    f.c->CaixaDoLote(g).Checked = true;
}

// Keeps duplicates, and sorts so that equal codes become neighbours and a whole list can be
// compared whatever the order of the rows.
std::vector<std::string> Registros(LoteFixture& f, const std::string& evento) {
  std::vector<std::string> r;
  for (const auto& h : f.Historico())
    if (h.at("EVENTO") == evento)
      r.push_back(h.at("REGISTRO"));
  std::sort(r.begin(), r.end());
  return r;
}

const CasoLote kCasos[] = {
    // Said once: nothing was chosen, so nothing was sent and nothing failed.
    {"NoBoxTicked", [](LoteFixture&) {},
     [](LoteFixture& f) {
       EXPECT_FALSE(TemLinha(f.porta.LinhasAguarde, "Lote enviado"));
       EXPECT_FALSE(TemLinha(f.porta.LinhasAguarde, "Não enviado, favor verificar o motivo"));
       EXPECT_EQ(f.porta.LinhasAguarde.back(), "Nenhum grupo do Lote selecionado.");
       EXPECT_TRUE(f.c->Tela().btnGerar.Enabled);
       EXPECT_TRUE(f.c->GruposDoLote.empty());
       EXPECT_TRUE(f.servico.Respostas().empty());
       EXPECT_TRUE(f.Historico().empty());
     }},
    {"AllRubricsReceipted",
     [](LoteFixture& f) {
       Marca(f, {"c_Lote_1010"});
       // This is the first run; the click in the test body is the second, and confere judges that
       // one.
       f.c->Bnt_Lote_TabelasClick();
       ASSERT_FALSE(Registros(f, "S-1010").empty());
       f.porta.LinhasAguarde.clear();
     },
     [](LoteFixture& f) {
       EXPECT_EQ(f.c->GruposDoLote, std::vector<std::string>{"c_Lote_1010"});
       // The count spans both runs, because the service's answers are not cleared between them.
       // All the rubrics of the first run went in a single send.
       EXPECT_EQ(Envios(f.servico), 1u) << "only the first run sent";
       EXPECT_FALSE(TemLinha(f.porta.LinhasAguarde, "Lote enviado"));
       EXPECT_EQ(f.porta.LinhasAguarde.back(), "Nenhum evento a enviar nos grupos selecionados.");
       EXPECT_TRUE(f.c->Tela().btnGerar.Enabled);
       std::vector<std::string> r = Registros(f, "S-1010");
       // std::unique sees only neighbouring duplicates, so this relies on the sorting in
       // Registros.
       EXPECT_EQ(std::unique(r.begin(), r.end()), r.end()) << "no rubric twice";
     }},
    {"DismissedOrAlreadyLinkedEmployeesSkipped",
     [](LoteFixture& f) {
       f.Altera("FUNCIONA", "CODIGO_FUN", "00002", "CDES_REG", "99");
       Marca(f, {"c_Lote_2200"});
     },
     [](LoteFixture& f) {
       const std::vector<std::string> r = Registros(f, "S-2200");
       EXPECT_FALSE(r.empty());
       EXPECT_EQ(std::count(r.begin(), r.end(), "00002"), 0);
       EXPECT_EQ(std::count(r.begin(), r.end(), "00013"), 0) << "dismissed";
       EXPECT_EQ(std::count(r.begin(), r.end(), "00001"), 1);
       // Holds only if no send carries two employees and none goes without leaving its row in the
       // history.
       EXPECT_EQ(Envios(f.servico), r.size()) << "one employee per send";
     }},
    {"Category701NotSentInTheWorkersWithoutBondGroup",
     [](LoteFixture& f) {
       f.Altera("FOCADAUT", "CODCAD_AUT", "00001", "CODCATEG", "701");
       Marca(f, {"c_Lote_2300"});
     },
     [](LoteFixture& f) {
       if (!f.TemBuilder("cbS2300")) {
         EXPECT_FALSE(f.porta.Mensagens.empty()) << "the missing builder is reported";
         return;
       }
       // The exact list also fails if a worker registered but not paid in the month is sent.
       EXPECT_EQ(Registros(f, "S-2300"), std::vector<std::string>{"00002"});
     }},
    {"AMonthWithoutPayrollStillQueriesTheHistory",
     [](LoteFixture& f) {
       f.c->Tela().edt_MES_FOLHA.Text = "2018-01";
       Marca(f, {"c_Lote_1200"});
     },
     [](LoteFixture& f) {
       EXPECT_TRUE(f.porta.Mensagens.empty()) << f.porta.Mensagens.front();
       EXPECT_TRUE(TemLinha(f.porta.LinhasAguarde, "Sem Movimento de Funcionários ou TSV"));
       EXPECT_EQ(f.c->Tela().mConsultaRetorno.Lines.back(), "Consulta Lote Finalizada:");
       EXPECT_FALSE(f.c->Tela().cbS1200.Checked);
       // With no protocol waiting, the query step ends without any answer from the service, so the
       // list is empty of queries as well as sends.
       EXPECT_TRUE(f.servico.Respostas().empty());
     }},
    // The query of a protocol still pending fails: it comes before any group, and nothing is
    // sent while the protocol waits.
    {"AFailedHistoryQueryEndsTheBatch",
     [](LoteFixture& f) {
       // Makes a waiting protocol without a send: the row enters the list in memory, is given its
       // protocol there, and then the list is emptied. The row must be in the list before the
       // protocol is set.
       TvtEnvio pendente;
       pendente.CODIGO = 1;
       pendente.EVENTO = "S-1000";
       pendente.TIPO = "Empregador";
       pendente.TIPO_REG = 56;
       pendente.REGISTRO = "1";
       pendente.OPCAO = 1;
       f.c->DM.vt_esENVIO().push_back(pendente);
       f.c->DM.VT_Atualiza_Protocolo("201", "13/07/2018", " 12:00:00",
                                     "1.2.201807.0000000000000000099", "1", "Lote recebido");
       f.c->DM.LimpaVt_Envio();
       f.c->Tela().edt_MES_FOLHA.Text = "2018-01"; // no payroll: the groups only query
       f.servico.Forma("falha-500");
       Marca(f, {"c_Lote_1200", "c_Lote_1210"});
     },
     [](LoteFixture& f) {
       f.servico.Forma("normal");
       EXPECT_TRUE(f.c->GruposDoLote.empty()) << "no group runs";
       // One message: what failed, then what waits.
       ASSERT_EQ(f.porta.Mensagens.size(), 1u);
       EXPECT_NE(f.porta.Mensagens[0].find("500"), std::string::npos) << f.porta.Mensagens[0];
       EXPECT_NE(f.porta.Mensagens[0].find("Protocolo:1.2.201807.0000000000000000099"),
                 std::string::npos)
           << f.porta.Mensagens[0];
       const auto& l = f.porta.LinhasAguarde;
       // Guards the index below: with fewer than three lines the unsigned subtraction would wrap
       // round to a huge position.
       ASSERT_GE(l.size(), 3u);
       EXPECT_EQ(l[l.size() - 3], "Não enviado, favor verificar o motivo");
       EXPECT_EQ(l.back(), "   1.2.201807.0000000000000000099");
       // The failed query may itself have left an answer, so the names are checked instead of
       // asking for an empty list.
       for (const auto& r : f.servico.Respostas())
         EXPECT_FALSE(r.filename().string().ends_with("-retornoEnvio.xml")) << "nothing sent";
       EXPECT_FALSE(f.c->bGerandoLote);
     }},
    {"AValidationMessageInGroup3EndsTheBatchBeforeGroup4",
     [](LoteFixture& f) {
       f.Altera("ES_1020", "NO_REG", "2", "FPAS", "");
       Marca(f, {"c_Lote_1020", "c_Lote_1030", "c_Lote_2200"});
     },
     [](LoteFixture& f) {
       // The group that failed validation is listed, as it had started; the two ticked after it
       // never start.
       EXPECT_EQ(f.c->GruposDoLote, std::vector<std::string>{"c_Lote_1020"});
       EXPECT_TRUE(TemLinha(f.porta.LinhasAguarde, "Favor verificar as Validações."));
       EXPECT_FALSE(f.c->memo_Validacoes().empty());
       EXPECT_TRUE(f.servico.Respostas().empty()) << "the group's send was stopped";
       EXPECT_TRUE(f.Historico().empty());
       EXPECT_EQ(f.porta.Paginas.back(), pgValidacoes);
     }},
    {"ALeaveNamingAMissingProfessionalEndsTheBatchAfterItsGroup",
     [](LoteFixture& f) {
       f.Altera("FUNAFA", "CODIGO_AFA", "00001", "COD_PROFS", "77");
       Marca(f, {"c_Lote_2230", "c_Lote_1200"});
     },
     [](LoteFixture& f) {
       EXPECT_EQ(f.c->GruposDoLote, std::vector<std::string>{"c_Lote_2230"});
       const auto& v = f.c->memo_Validacoes();
       // The text has to match the program's message letter by letter, spelling included. "77" and
       // "00001" are the professional and the leave set in prepara.
       EXPECT_TRUE(std::any_of(v.begin(), v.end(), [](const std::string& l) {
         return l.find("Profissioal Saude não econtrado") != std::string::npos &&
                l.find("77 AFastamento:00001") != std::string::npos;
       })) << (v.empty() ? "" : v.front());
       EXPECT_TRUE(f.Historico().empty());
     },
     {{"FUNAFA", "COD_PROFS"}}},
};

// GoogleTest accepts only letters, digits and underscores in these names and wants each one
// unique, so nome must keep to that.
INSTANTIATE_TEST_SUITE_P(Casos, LoteCasos, testing::ValuesIn(kCasos),
                         [](const auto& i) { return std::string(i.param.nome); });

// The service stops answering after the send: nothing is marked that was not receipted, and
// the next start finds the batch pending and records its receipts.
TEST_F(Lote, AnInterruptedRunLeavesItsProtocolPendingForTheNextStart) {
  c->ChecaTrocaAtalho();
  EXPECT_FALSE(c->bConsultaProtocoloPendente) << "an empty history";

  bool parado = false;
  // The hook runs while the program waits. As soon as the screen shows a protocol, the send has
  // been answered, and the service is switched to failing so that the query of the result is what
  // breaks. parado makes the switch happen once.
  porta.AoBombear = [&] {
    if (!parado && !c->Tela().edProtocolo.Text.empty()) {
      servico.Forma("falha-500");
      parado = true;
    }
  };
  Marca(*this, {"c_Lote_1005", "c_Lote_1020"});
  c->Bnt_Lote_TabelasClick();
  // The hook holds references to this test's locals and would act again in later waits, so it is
  // removed before the service returns to normal.
  porta.AoBombear = nullptr;
  servico.Forma("normal");
  ASSERT_EQ(porta.Mensagens.size(), 1u);
  EXPECT_NE(porta.Mensagens[0].find("500"), std::string::npos) << porta.Mensagens[0];
  EXPECT_EQ(c->GruposDoLote, std::vector<std::string>{"c_Lote_1005"}) << "the error ends the run";

  const Linhas hist = Historico();
  ASSERT_EQ(hist.size(), 3u);
  // The state an interrupted run must leave: the protocol is stored, which lets the next start ask
  // for the result, while receipt and return code are still blank.
  for (const auto& h : hist) {
    EXPECT_FALSE(h.at("PROTOCOLO").empty());
    EXPECT_EQ(h.at("NR_RECIBO"), "");
    EXPECT_EQ(h.at("COD_RET"), "");
  }
  for (const auto& r : LeTabela("ES_1005", {"CDES_REG"}))
    EXPECT_EQ(r.at("CDES_REG"), "") << "nothing linked";

  // The interrupted program ends; the next start is a new process that opens the company
  // from the settings the operator keeps, finds the pending protocol and records its receipts.
  SalvaConfiguracao();
  const auto proximoInicio = [&] {
    int status = 0;
    // The two XDG folders point the child process at this test's own settings and data. Error
    // output is merged into the result, so anything unexpected printed there also breaks the exact
    // checks below.
    const std::string saida =
        testenv::shellOutput("XDG_CONFIG_HOME='" + (dados / "config").string() +
                                 "' XDG_DATA_HOME='" + (dados / "data").string() + "' '" +
                                 testenv::FerramentaDaBuild("tests/proximo_inicio").string() +
                                 "' '" + firma1 + "' '" + testenv::schemasDir() + "' 2>&1",
                             &status);
    EXPECT_EQ(status, 0) << saida;
    return saida;
  };

  const std::string primeira = proximoInicio();
  // rfind with position 0 can match only at the beginning, so this asks whether the output starts
  // with that line.
  EXPECT_EQ(primeira.rfind("pendente 1\n", 0), 0u) << primeira;
  EXPECT_NE(
      primeira.find("mensagem Favor Consulta Retorno ||Protocolo:" + hist.back().at("PROTOCOLO")),
      std::string::npos)
      << primeira;
  // Two line ends: the "pendente 1" line and the one message that names the protocol.
  EXPECT_EQ(std::count(primeira.begin(), primeira.end(), '\n'), 2)
      << "no other message: " << primeira;
  const auto recebidos = Recebidos(Historico());
  ASSERT_EQ(recebidos.at("S-1005").size(), 3u);
  // Each of the three records must now be linked to its own history row; at() throws, and so fails
  // the test, if one has no row.
  for (const auto& r : LeTabela("ES_1005", {"NO_REG", "CDES_REG"}))
    EXPECT_EQ(r.at("CDES_REG"), recebidos.at("S-1005").at(r.at("NO_REG")));
  empresateste::EsperaTagsDoHistorico(firma1);

  // Compared whole: the second start finds nothing waiting and prints no message at all.
  const std::string segunda = proximoInicio();
  EXPECT_EQ(segunda, "pendente 0\n") << "the result is recorded";
}

} // namespace
