// Coded INI keys of the worker events: a code outside the table raises naming where it stands,
// a number is its code whatever its leading zeros, and a key nobody gave states nothing.

#include "esocial/core/EventProbe.h"
#include "esocial/events/pcesNaoPeriodicos.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

using testenv::TeSocialTestOwner;

namespace {

// Checks how coded INI keys are read, by loading small texts and looking at either the exception
// message or the XML written from the event. Carrega does both steps: it loads the text into the
// group and returns the XML of the newest event in the matching list. The tests are tables of rows
// that share one group, so events that load successfully pile up and Carrega must look at the last
// one.
const char* const kCabecalho = "[ideEmpregador]\r\ntpInsc=1\r\nnrInsc=11222333000181\r\n";

class IniCodigosTest : public ::testing::Test {
protected:
  TeSocialTestOwner owner;
  TNaoPeriodicos grupo{owner};

  // The event name selects both the section header and the list to read back. The load's result is
  // not checked here, so the text must add an event to that list or raise; an exception passes
  // through to the caller before any list is indexed.
  std::string Carrega(const std::string& evento, const std::string& corpo) {
    grupo.LoadFromIni("[" + evento + "]\r\n" + kCabecalho + corpo);
    if (evento == "evtAdmissao")
      return SaidaXml(grupo.S2200[grupo.S2200.Count() - 1].EvtAdmissao());
    if (evento == "evtCAT")
      return SaidaXml(grupo.S2210[grupo.S2210.Count() - 1].EvtCAT());
    if (evento == "evtMonit")
      return SaidaXml(grupo.S2220[grupo.S2220.Count() - 1].evtMonit());
    if (evento == "evtDeslig")
      return SaidaXml(grupo.S2299[grupo.S2299.Count() - 1].EvtDeslig());
    if (evento == "evtTSVInicio")
      return SaidaXml(grupo.S2300[grupo.S2300.Count() - 1].EvtTSVInicio());
    // Reached by evtReintegr and by any name not tested above, so a new event type needs its own
    // branch before this line.
    return SaidaXml(grupo.S2298[grupo.S2298.Count() - 1].EvtReintegr());
  }
};

} // namespace

TEST_F(IniCodigosTest, ACodeOutsideTheTableRaisesNamingSectionKeyAndValue) {
  struct Caso {
    const char* evento;
    const char* corpo;
    const char* mensagem;
  };
  // Each row has one key with a code that its table lacks. The expected message quotes the value
  // as it was given, then the section and key joined by a dot.
  for (const Caso& c : {
           Caso{"evtAdmissao",
                "[trabEstrangeiro]\r\ndtChegada=01/02/2005\r\nclassTrabEstrang=13\r\n",
                "'13' não é um código válido (trabEstrangeiro.classTrabEstrang)"},
           Caso{"evtReintegr", "[infoReintegr]\r\ntpReint=7\r\n",
                "'7' não é um código válido (infoReintegr.tpReint)"},
           Caso{"evtReintegr", "[infoReintegr]\r\ntpReint=2\r\nnrLeiAnistia=LEI9999_2020\r\n",
                "'LEI9999_2020' não é um código válido (infoReintegr.nrLeiAnistia)"},
           Caso{"evtDeslig", "[infoDeslig]\r\nmtvDeslig=02\r\npensAlim=S\r\n",
                "'S' não é um código válido (infoDeslig.pensAlim)"},
           Caso{"evtCAT", "[cat]\r\ntpCat=4\r\n", "'4' não é um código válido (cat.tpCat)"},
           Caso{"evtMonit", "[aso]\r\ntpAso=x\r\n", "'x' não é um código válido (aso.tpAso)"},
       }) {
    SCOPED_TRACE(c.mensagem);
    // A plain try block is used because the exact message is compared, not just the exception
    // type. ADD_FAILURE does not return, so the remaining rows still run when one of them is read
    // without an error.
    try {
      Carrega(c.evento, c.corpo);
      ADD_FAILURE() << "read";
    } catch (const std::invalid_argument& e) {
      EXPECT_EQ(std::string(e.what()), c.mensagem);
    }
  }
  // The sum covers the five lists that the rows above load into; since counts cannot be negative,
  // zero means that each of them is empty.
  EXPECT_EQ(grupo.S2200.Count() + grupo.S2298.Count() + grupo.S2299.Count() + grupo.S2210.Count() +
                grupo.S2220.Count(),
            0u)
      << "no event that raised is kept";
}

TEST_F(IniCodigosTest, ANumberIsItsCodeWhateverItsLeadingZeros) {
  // All three spellings must be written as plain 7, which shows that the output comes from the
  // code and not from the text as given.
  for (const char* codigo : {"7", "07", "007"}) {
    const std::string xml = Carrega("evtAdmissao", "[trabEstrangeiro]\r\ndtChegada=01/02/2005\r\n"
                                                   "classTrabEstrang=" +
                                                       std::string(codigo) + "\r\n");
    EXPECT_NE(xml.find("<classTrabEstrang>7</classTrabEstrang>"), std::string::npos) << codigo;
  }
}

// A required field nobody gave goes out empty, so the schema refuses the event; an optional one
// is left out.
TEST_F(IniCodigosTest, KeysNobodyGaveStateNothing) {
  struct Caso {
    const char* evento;
    const char* corpo;
    std::vector<const char*> presentes;
    std::vector<const char*> ausentes;
  };
  // An empty required field appears as a self-closing tag such as <tpCat/>. In the admission row
  // the fragment joins codMunic and uf, so it also proves that the empty uf belongs to this
  // address and was not filled with SP.
  for (const Caso& c : {
           Caso{"evtDeslig",
                "[infoDeslig]\r\nmtvDeslig=02\r\ndtDeslig=31/05/2019\r\n",
                {"<indPagtoAPI/>", "<pensAlim/>", "<indCumprParc/>"},
                {"<dtProjFimAPI>"}},
           Caso{"evtReintegr",
                "[infoReintegr]\r\ntpReint=2\r\n",
                {"<indPagtoJuizo/>"},
                {"<nrLeiAnistia>"}},
           Caso{"evtMonit", "[aso]\r\ndtAso=01/06/2018\r\n", {"<tpAso/>"}, {}},
           Caso{"evtCAT",
                "[cat]\r\ndtAcid=02/05/2018\r\n[emitente]\r\nnmEmit=ANA\r\nnrOc=1\r\n",
                {"<tpCat/>", "<iniciatCAT/>", "<tpLocal/>"},
                {}},
           Caso{"evtAdmissao",
                "[vinculo]\r\nmatricula=A1\r\n[enderecoBrasil]\r\ntpLograd=R\r\ndscLograd=RUA A\r\n"
                "nrLograd=1\r\ncep=30110000\r\ncodMunic=3106200\r\n",
                {"<cadIni/>", "<codMunic>3106200</codMunic><uf/>"},
                {"<uf>SP</uf>"}},
           Caso{"evtTSVInicio", "[infoTSVInicio]\r\ncodCateg=721\r\n", {"<cadIni/>"}, {}},
       }) {
    SCOPED_TRACE(c.evento);
    const std::string xml = Carrega(c.evento, c.corpo);
    for (const char* t : c.presentes)
      EXPECT_NE(xml.find(t), std::string::npos) << t << "\n" << xml;
    // Rows with an empty list make no check here.
    for (const char* t : c.ausentes)
      EXPECT_EQ(xml.find(t), std::string::npos) << t << "\n" << xml;
  }
}
