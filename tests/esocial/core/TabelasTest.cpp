// What the table events write, checked on the writer's text with a signer that only marks the
// document.

#include "EventProbe.h"
#include "TabelasFixture.h"

#include "platform/DateTime.h"

#include <gtest/gtest.h>

#include <functional>

using testenv::TeSocialTestOwner;

namespace {

// Checks the text and the alerts that table events produce. A typical test adds a filled event to
// tabelas, changes the one field under study, calls GerarXML and only then reads SaidaXml and
// AlertasDe, since both reflect what the writing did. The filled event is the baseline: it raises
// no alert, so an alert found later comes from the change. owner is declared before tabelas
// because tabelas is built from it.
class TabelasTest : public ::testing::Test {
protected:
  TeSocialTestOwner owner;
  TTabelas tabelas{owner};

  // Evento must be the class that belongs to tipo: the static_cast is not checked at run time, so
  // a mismatched pair is undefined behaviour rather than a failed test.
  template <class Evento> Evento& Novo(TTipoEvento tipo, TModoLancamento modo) {
    return static_cast<Evento&>(AdicionaPreenchido(tabelas, tipo, modo));
  }
};

// Counts alerts that contain the text. Each find result adds 0 or 1, so an alert that holds the
// text twice still counts once.
std::size_t AlertasCom(const TeSocialEvento& e, const std::string& trecho) {
  std::size_t n = 0;
  for (const std::string& a : AlertasDe(e))
    n += a.find(trecho) != std::string::npos;
  return n;
}

} // namespace

// Every table event, filled with its data and a new validity: the operation decides what is
// written.
TEST_F(TabelasTest, OperationDecidesTheGroupsOfEveryTableEvent) {
  for (TTipoEvento tipo : kTiposTabela) {
    const GruposTabela g = GruposDe(tipo);
    for (TModoLancamento modo :
         {TModoLancamento::mlInclusao, TModoLancamento::mlAlteracao, TModoLancamento::mlExclusao}) {
      // Each pass adds another event, 27 in all (nine types by three operations), and checks just
      // the one it added through the returned reference.
      TeSocialEventoTabela& e = AdicionaPreenchido(tabelas, tipo, modo);
      ASSERT_TRUE(e.GerarXML());
      const std::string xml = SaidaXml(e);
      const std::string op = TModoLancamentoToStr(modo);
      SCOPED_TRACE(TTipoEventoToStr(tipo) + " " + op + "\n" + xml);

      // One string pins the whole chain of neighbours. For S-1010 and an inclusion it is
      // "</ideEmpregador><infoRubrica><inclusao><ideRubrica>", so nothing may stand between the
      // employer and the group.
      EXPECT_NE(xml.find("</ideEmpregador><" + g.info + "><" + op + "><" + g.ide + ">"),
                std::string::npos);
      switch (modo) {
      case TModoLancamento::mlExclusao:
        // The operation must close right after the identification, which leaves no room for data
        // or a new validity, though the event holds both.
        EXPECT_NE(xml.find("</" + g.ide + "></exclusao>"), std::string::npos);
        EXPECT_EQ(xml.find("<" + g.dados + ">"), std::string::npos);
        break;
      case TModoLancamento::mlInclusao:
        EXPECT_NE(xml.find("</" + g.ide + "><" + g.dados + ">"), std::string::npos);
        // The filled event also has a new validity. Requiring the data to be followed at once by
        // the closing tag proves that an inclusion leaves it out.
        EXPECT_NE(xml.find("</" + g.dados + "></inclusao>"), std::string::npos);
        break;
      case TModoLancamento::mlAlteracao:
        // The new validity is written in an alteration, after the data and as the last group.
        EXPECT_NE(xml.find("</" + g.dados +
                           "><novaValidade><iniValid>2019-01</iniValid>"
                           "<fimValid>2019-12</fimValid></novaValidade></alteracao>"),
                  std::string::npos);
        break;
      }
      // Comparing whole vectors, instead of testing for emptiness, makes a failure print the
      // unexpected alerts.
      EXPECT_EQ(AlertasDe(e), std::vector<std::string>());
    }
  }
}

// Lists beyond their limit are written whole, followed by one alert.
TEST_F(TabelasTest, ListLimits) {
  // One row per limited list: the element name, the event type that holds it, the highest count
  // allowed, the start of the expected alert, and a function that brings the list up to a given
  // count.
  struct Lista {
    const char* grupo;
    TTipoEvento tipo;
    std::size_t maximo;
    std::string alerta;
    std::function<void(TeSocialEventoTabela&, std::size_t)> enche;
  };
  const Lista listas[] = {
      {"ideProcessoCP", TTipoEvento::teS1010, 99, "/ideProcessoCP(Lista de Processos) - ",
       [](TeSocialEventoTabela& e, std::size_t n) {
         auto& l = static_cast<TEvtTabRubrica&>(e).InfoRubrica.DadosRubrica().IdeProcessoCP();
         // The loop tops the list up instead of adding n items, because the filled event already
         // has some. Adding n would overshoot the limit the test aims at.
         while (l.Count() < n)
           l.Add().nrProc = "00012345620184013800";
       }},
      {"ideProcessoIRRF", TTipoEvento::teS1010, 99,
       "/ideProcessoIRRF(Lista de Processos: ideProcessoIRRF) - ",
       [](TeSocialEventoTabela& e, std::size_t n) {
         auto& l = static_cast<TEvtTabRubrica&>(e).InfoRubrica.DadosRubrica().IdeProcessoIRRF();
         while (l.Count() < n)
           l.Add().nrProc = "00012345620184013800";
       }},
      {"ideProcessoSIND", TTipoEvento::teS1010, 99,
       "/ideProcessoSIND(Lista de Processos: ideProcessoSIND) - ",
       [](TeSocialEventoTabela& e, std::size_t n) {
         auto& l = static_cast<TEvtTabRubrica&>(e).InfoRubrica.DadosRubrica().IdeProcessoSIND();
         while (l.Count() < n)
           l.Add().nrProc = "00012345620184013800";
       }},
      {"procJudTerceiro", TTipoEvento::teS1020, 99,
       "/infoProcJudTerceiros(Lista de Processos Judic. Terceiros) - ",
       [](TeSocialEventoTabela& e, std::size_t n) {
         auto& l = static_cast<TevtTabLotacao&>(e)
                       .infoLotacao.dadosLotacao()
                       .fPasLotacao.infoProcJudTerceiros()
                       .procJudTerceiro;
         // An item with default values is enough here, as the test counts elements and looks for
         // the limit alert, not for alerts about content.
         while (l.Count() < n)
           l.Add() = {};
       }},
      {"horarioIntervalo", TTipoEvento::teS1050, 99,
       "/horarioIntervalo(Lista de Horário de Intervalo) - ",
       [](TeSocialEventoTabela& e, std::size_t n) {
         auto& l = static_cast<TEvtTabHorTur&>(e).InfoHorContratual.dadosHorContratual();
         // A variable break carries no times, so the added items need no start or end.
         while (l.horarioIntervalo.Count() < n)
           l.horarioIntervalo.Add().tpInterv = tpTpIntervalo::tinHorarioVariavel;
       }},
      {"fatorRisco", TTipoEvento::teS1060, 999, "/fatorRisco(Lista de Fator de Risco) - ",
       [](TeSocialEventoTabela& e, std::size_t n) {
         auto& l = static_cast<TEvtTabAmbiente&>(e).infoAmbiente.dadosAmbiente().fatorRisco;
         while (l.Count() < n)
           l.add().codFatRis = "09.01.001";
       }},
      {"infoSusp", TTipoEvento::teS1070, 99, "/infoSusp(Lista de Informações de Suspensão) - ",
       [](TeSocialEventoTabela& e, std::size_t n) {
         auto& l = static_cast<TEvtTabProcesso&>(e).InfoProcesso.dadosProc().infoSusp();
         while (l.Count() < n)
           l.Add().codSusp = "1";
       }},
  };
  for (const Lista& lista : listas) {
    // Runs at the limit and one above it, such as 99 and 100 for ideProcessoCP, on a new event
    // each time.
    for (std::size_t n : {lista.maximo, lista.maximo + 1}) {
      TeSocialEventoTabela& e =
          AdicionaPreenchido(tabelas, lista.tipo, TModoLancamento::mlInclusao);
      lista.enche(e, n);
      e.GerarXML();
      SCOPED_TRACE(std::string(lista.grupo) + " " + std::to_string(n));
      // Holds above the limit too: with 100 items all 100 elements are written and none is cut
      // off.
      EXPECT_EQ(Ocorrencias(SaidaXml(e), "<" + std::string(lista.grupo) + ">"), n);
      // The full text is searched, so the path, the description and the number must all match. For
      // ideProcessoCP it ends in "Máximo 99", and it must occur once for 100 items and not at all
      // for 99.
      EXPECT_EQ(AlertasCom(e, lista.alerta +
                                  "Número de ocorrências maior que o máximo "
                                  "permitido - Máximo " +
                                  std::to_string(lista.maximo)),
                n > lista.maximo ? 1u : 0u);
    }
  }
}

TEST_F(TabelasTest, RubricOmitsEmptyTableIdAndBlankSuspensionCode) {
  auto& e = Novo<TEvtTabRubrica>(TTipoEvento::teS1010, TModoLancamento::mlInclusao);
  e.InfoRubrica.ideRubrica.ideTabRubr = "";
  // A code made of blanks alone is not empty text, yet it has to be treated as a missing one.
  e.InfoRubrica.DadosRubrica().IdeProcessoCP()[0].codSusp = "   ";
  e.GerarXML();
  const std::string& xml = SaidaXml(e);
  // Absence is checked by adjacency: codRubr must be followed directly by iniValid, where a table
  // id would otherwise stand between them.
  EXPECT_NE(xml.find("<codRubr>SAL001</codRubr><iniValid>"), std::string::npos) << xml;
  // In the same way, nothing may come between extDecisao and the end of the group, so no codSusp
  // was written.
  EXPECT_NE(xml.find("<extDecisao>2</extDecisao></ideProcessoCP>"), std::string::npos) << xml;
}

TEST_F(TabelasTest, LocationKindDecidesTheRegistrationKind) {
  // The flag tells whether tpInsc is expected. The values sit at both edges of the range: 01 and
  // 10 lie outside it, 02 and 09 inside.
  const std::pair<const char*, bool> casos[] = {
      {"01", false}, {"02", true}, {"03", true}, {"09", true}, {"10", false}};
  for (const auto& [tipo, comInscricao] : casos) {
    auto& e = Novo<TevtTabLotacao>(TTipoEvento::teS1020, TModoLancamento::mlInclusao);
    e.infoLotacao.dadosLotacao().tpLotacao = tipo;
    e.GerarXML();
    // nrInsc is expected for every kind; only tpInsc comes and goes. Kind 02 gives
    // "<tpInsc>1</tpInsc><nrInsc>", while kind 01 goes straight from tpLotacao to nrInsc.
    const std::string esperado = std::string("<tpLotacao>") + tipo + "</tpLotacao>" +
                                 (comInscricao ? "<tpInsc>1</tpInsc>" : "") +
                                 "<nrInsc>11222333000181</nrInsc><fpasLotacao>";
    EXPECT_NE(SaidaXml(e).find(esperado), std::string::npos) << tipo;
  }
}

TEST_F(TabelasTest, LocationKindThatIsNoNumberFailsTheEvent) {
  // Empty text and text that merely starts with a digit must both be refused, not read as 0.
  for (const char* tipo : {"", "0A"}) {
    auto& e = Novo<TevtTabLotacao>(TTipoEvento::teS1020, TModoLancamento::mlInclusao);
    e.infoLotacao.dadosLotacao().tpLotacao = tipo;
    try {
      e.GerarXML();
      // Reached when GerarXML returns normally. ADD_FAILURE does not stop the test, so the other
      // value is still tried.
      ADD_FAILURE() << "no error for '" << tipo << "'";
    } catch (const EZEVeeSocialException& erro) {
      // The message names the event and quotes the value as it was given, so empty text appears as
      // ''.
      EXPECT_EQ(erro.what(), "ID: " + e.Id + "\r\n '" + tipo + "' não é um valor inteiro válido");
    }
  }
  // An exclusion writes no data, so the kind does not matter there.
  auto& e = Novo<TevtTabLotacao>(TTipoEvento::teS1020, TModoLancamento::mlExclusao);
  e.infoLotacao.dadosLotacao().tpLotacao = "";
  EXPECT_TRUE(e.GerarXML());
}

// The suspension code of a third-party court case has up to 14 digits: it is written as the
// number it is, never as 0.
TEST_F(TabelasTest, ThirdPartySuspensionCodeKeepsItsDigits) {
  struct Caso {
    const char* dado;
    const char* escrito; // nullptr: no codSusp element
    bool alerta;
  };
  // Digits lose surrounding blanks and leading zeros: "0012" becomes 12, and "000" becomes 0.
  // 99999999999 does not fit in 32 bits, so it shows that the value passes through nothing that
  // narrow. Blanks alone give no element. Text that is not all digits, a minus sign included, is
  // written unchanged with an alert.
  const Caso casos[] = {
      {"0012", "12", false},
      {"12345678901234", "12345678901234", false},
      {"99999999999", "99999999999", false},
      {"000", "0", false},
      {" 7 ", "7", false},
      {"   ", nullptr, false},
      {"12A", "12A", true},
      {"-5", "-5", true},
  };
  for (const Caso& c : casos) {
    auto& e = Novo<TevtTabLotacao>(TTipoEvento::teS1020, TModoLancamento::mlInclusao);
    auto& proc = e.infoLotacao.dadosLotacao().fPasLotacao.infoProcJudTerceiros().procJudTerceiro;
    proc[0].codSusp = c.dado;
    e.GerarXML();
    const std::string& xml = SaidaXml(e);
    SCOPED_TRACE(c.dado);
    // With nullptr, nrProcJud must be followed directly by the end of the group.
    if (c.escrito)
      EXPECT_NE(xml.find("</nrProcJud><codSusp>" + std::string(c.escrito) +
                         "</codSusp></procJudTerceiro>"),
                std::string::npos)
          << xml;
    else
      EXPECT_NE(xml.find("</nrProcJud></procJudTerceiro>"), std::string::npos) << xml;
    EXPECT_EQ(AlertasCom(e, "/codSusp() - Conteúdo inválido"), c.alerta ? 1u : 0u);
  }
}

TEST_F(TabelasTest, LocationOptionalGroupsNeedTheirContent) {
  auto& e = Novo<TevtTabLotacao>(TTipoEvento::teS1020, TModoLancamento::mlInclusao);
  TDadosLotacao& d = e.infoLotacao.dadosLotacao();
  // Clears what the two optional groups depend on: the contract number of one and the list items
  // of the other.
  d.infoEmprParcial.NrInscContrat = "";
  d.fPasLotacao.infoProcJudTerceiros().procJudTerceiro.Clear();
  e.GerarXML();
  const std::string& xml = SaidaXml(e);
  // Both closing tags follow codTercsSusp directly, so neither infoProcJudTerceiros nor
  // infoEmprParcial left even an empty element.
  EXPECT_NE(xml.find("<codTercsSusp>0003</codTercsSusp></fpasLotacao></dadosLotacao>"),
            std::string::npos)
      << xml;
}

TEST_F(TabelasTest, PublicPostAppearsOnceAskedFor) {
  auto& e = Novo<TEvtTabCargo>(TTipoEvento::teS1030, TModoLancamento::mlInclusao);
  // Resets the group to default values without removing it: having been asked for, it counts as
  // present and is written.
  e.InfoCargo.DadosCargo().cargoPublico() = {};
  e.GerarXML();
  // The coded fields show their defaults, while nrLei and dtLei, which have none, come out as
  // empty elements.
  EXPECT_NE(SaidaXml(e).find("<cargoPublico><acumCargo>1</acumCargo><contagemEsp>1</contagemEsp>"
                             "<dedicExcl>S</dedicExcl><leiCargo><nrLei/><dtLei/>"
                             "<sitCargo>1</sitCargo></leiCargo></cargoPublico>"),
            std::string::npos)
      << SaidaXml(e);
  // One alert for each of the two empty elements, nrLei and dtLei.
  EXPECT_EQ(AlertasCom(e, "Nenhum valor informado"), 2u);

  // This event is added straight to the list and not filled, so nobody has asked for its public
  // post group.
  auto& sem = static_cast<TEvtTabCargo&>(tabelas.S1030.Add().Evento());
  sem.InfoCargo.DadosCargo().nmCargo = "X";
  sem.GerarXML();
  // The data group closes right after codCBO, so no cargoPublico was written.
  EXPECT_NE(SaidaXml(sem).find("<codCBO/></dadosCargo>"), std::string::npos) << SaidaXml(sem);
}

TEST_F(TabelasTest, CareerWritesItsSituationAsANumber) {
  auto& e = Novo<TEvtTabCarreira>(TTipoEvento::teS1035, TModoLancamento::mlInclusao);
  // With no text the law element is left out, so dtLeiCarr must follow dscCarreira at once.
  e.InfoCarreira.dadosCarreira.leiCarr = "";
  e.GerarXML();
  EXPECT_NE(SaidaXml(e).find("<dscCarreira>Carreira de auditor</dscCarreira>"
                             "<dtLeiCarr>2009-12-01</dtLeiCarr><sitCarr>2</sitCarr>"),
            std::string::npos)
      << SaidaXml(e);
}

// S-1040 puts no "ID: " in front of the identifier in its errors; the others do.
TEST_F(TabelasTest, ErrorTextOfAFailedValidation) {
  // Makes the fake validation report a failure, so that GerarXML ends in the error whose text is
  // compared here.
  owner.fake.validacaoOk = false;
  for (TTipoEvento tipo : {TTipoEvento::teS1040, TTipoEvento::teS1030}) {
    TeSocialEventoTabela& e = AdicionaPreenchido(tabelas, tipo, TModoLancamento::mlInclusao);
    try {
      e.GerarXML();
      ADD_FAILURE() << "no error";
    } catch (const EZEVeeSocialException& erro) {
      // The rest of the message is the same for both types: the identifier, the failure text, and
      // the event name with the layout version.
      const std::string rotulo = tipo == TTipoEvento::teS1040 ? "" : "ID: ";
      EXPECT_EQ(erro.what(), rotulo + e.Id + "\r\n Falha na validação dos dados do evento: " +
                                 TTipoEventoToNomeEvento(tipo) + "-v02_04_02\r\n");
    }
  }
}

TEST_F(TabelasTest, WorkingHoursWriteNumbersAsGiven) {
  auto& e = Novo<TEvtTabHorTur>(TTipoEvento::teS1050, TModoLancamento::mlInclusao);
  TDadosHorContratual& d = e.InfoHorContratual.dadosHorContratual();
  // Both values break a size rule, five digits in one and three characters in the other. They must
  // be written as they are, with 800 not padded to 0800, and each is reported by one alert.
  d.durJornada = 12345;
  d.hrEntr = "800";
  d.horarioIntervalo[1].iniInterv = "1500"; // a variable break has no times
  e.GerarXML();
  EXPECT_NE(SaidaXml(e).find("<hrEntr>800</hrEntr><hrSaida>1700</hrSaida>"
                             "<durJornada>12345</durJornada>"),
            std::string::npos);
  // As an element's value: the event's identifier carries the clock's date and time digits.
  EXPECT_EQ(SaidaXml(e).find(">1500<"), std::string::npos);
  EXPECT_EQ(AlertasCom(e, "/hrEntr() - Tamanho menor"), 1u);
  EXPECT_EQ(AlertasCom(e, "/durJornada() - Tamanho maior"), 1u);
}

TEST_F(TabelasTest, EnvironmentOfACaepfIsWrittenWithItsCode) {
  auto& e = Novo<TEvtTabAmbiente>(TTipoEvento::teS1060, TModoLancamento::mlInclusao);
  e.infoAmbiente.dadosAmbiente().tpInsc = tpTpInscAmbTab::atCAEPF;
  e.GerarXML();
  EXPECT_NE(SaidaXml(e).find("<localAmb>2</localAmb><tpInsc>3</tpInsc>"), std::string::npos);
}

TEST_F(TabelasTest, ProceedingCodesAndCourtData) {
  auto& e = Novo<TEvtTabProcesso>(TTipoEvento::teS1070, TModoLancamento::mlInclusao);
  // The code has six digits. It is written without change and reported as too short.
  e.InfoProcesso.dadosProc().DadosProcJud().codMunic = 310620;
  e.GerarXML();
  EXPECT_NE(SaidaXml(e).find("<dadosProcJud><ufVara>MG</ufVara><codMunic>310620</codMunic>"
                             "<idVara>12</idVara></dadosProcJud><infoSusp><codSusp>1</codSusp>"
                             "<indSusp>92</indSusp><dtDecisao>2018-02-28</dtDecisao>"
                             "<indDeposito>N</indDeposito></infoSusp>"),
            std::string::npos)
      << SaidaXml(e);
  EXPECT_EQ(AlertasCom(e, "/codMunic() - Tamanho menor"), 1u);
}

TEST_F(TabelasTest, PortOperatorRatesHaveFourDecimals) {
  auto& e = Novo<TEvtTabOperPort>(TTipoEvento::teS1080, TModoLancamento::mlInclusao);
  // Passes the size limit of the field, so it is written in full as 12.5000 and one alert is
  // raised. The fap of 1.0500 shows that trailing zeros are kept.
  e.InfoOperPortuario.dadosOperPortuario().aliqRatAjust = 12.5;
  e.GerarXML();
  EXPECT_NE(SaidaXml(e).find("<aliqRat>2</aliqRat><fap>1.0500</fap>"
                             "<aliqRatAjust>12.5000</aliqRatAjust>"),
            std::string::npos);
  EXPECT_EQ(AlertasCom(e, "/aliqRatAjust() - Tamanho maior"), 1u);
}

TEST_F(TabelasTest, WritingCreatesOnlyTheRequiredDataGroup) {
  // A bare event, not a filled one: the groups found afterwards can come only from the writing
  // itself.
  TEvtTabRubrica& e = tabelas.S1010.Add().EvtTabRubrica();
  e.ModoLancamento = TModoLancamento::mlAlteracao;
  e.GerarXML();
  // The first two questions come before the test calls DadosRubrica(), so their answers depend on
  // GerarXML alone.
  EXPECT_TRUE(e.InfoRubrica.dadosRubricaInst());
  // Even an alteration, which can carry a new validity, must not create one that nobody gave.
  EXPECT_FALSE(e.InfoRubrica.novaValidadInst());
  EXPECT_FALSE(e.InfoRubrica.DadosRubrica().ideProcessoCPInst());
  EXPECT_FALSE(e.InfoRubrica.DadosRubrica().ideProcessoIRRFInst());
}
