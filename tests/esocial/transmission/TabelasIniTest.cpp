// The INI files of every table event and operation, as they come from the field (cp1252, CR LF),
// read through the component: what each key fills reaches the signed event, the sections the
// operation does not write are ignored, and every file passes the schema and xmlsec1.

#include "support/ComponenteeSocial.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// Crosses nine table events with three operations and two layout versions, 54 cases in all, and
// checks what the component makes of the INI file for each. A row of kArquivos holds the expected
// XML fragments; a Caso points at a row and adds the operation and version; Esperado joins them
// into the operation group. The test loads the file, looks for that group in the generated event
// and ends with the component's own check. Both versions read the same file, so any difference
// expected between them has to come from Esperado.
struct Arquivo {
  // Also the start of the file name, as in S1010-inclusao.ini, and of the test name.
  const char* evento; // "S1010"
  TTipoEvento tipo;
  // The identification and data groups as the file's keys write them.
  std::string ide;
  std::string dados;
};

// The fragments are compared as exact text, so element order, the absence of blanks between tags
// and the written form of numbers all count: the fap of S1080 must come out as 1.0500, not 1.05.
// The cases keep pointers to these rows, so the array has to outlive them, which its static
// storage ensures.
const Arquivo kArquivos[] = {
    {"S1010", TTipoEvento::teS1010,
     "<ideRubrica><codRubr>SAL001</codRubr><ideTabRubr>TAB1</ideTabRubr>"
     "<iniValid>2018-01</iniValid></ideRubrica>",
     "<dadosRubrica><dscRubr>Salario base</dscRubr><natRubr>1000</natRubr><tpRubr>1</tpRubr>"
     "<codIncCP>11</codIncCP><codIncIRRF>11</codIncIRRF><codIncFGTS>11</codIncFGTS>"
     "<codIncSIND>11</codIncSIND><observacao>Rubrica lida do arquivo</observacao>"
     "<ideProcessoCP><tpProc>2</tpProc><nrProc>00012345620184013800</nrProc>"
     "<extDecisao>2</extDecisao><codSusp>12</codSusp></ideProcessoCP>"
     "<ideProcessoIRRF><nrProc>00012345620184013801</nrProc><codSusp>3</codSusp>"
     "</ideProcessoIRRF><ideProcessoFGTS><nrProc>00012345620184013802</nrProc>"
     "</ideProcessoFGTS><ideProcessoSIND><nrProc>00012345620184013803</nrProc>"
     "</ideProcessoSIND></dadosRubrica>"},
    {"S1020", TTipoEvento::teS1020,
     "<ideLotacao><codLotacao>LOT01</codLotacao><iniValid>2018-01</iniValid></ideLotacao>",
     "<dadosLotacao><tpLotacao>03</tpLotacao><tpInsc>1</tpInsc><nrInsc>11222333000181</nrInsc>"
     "<fpasLotacao><fpas>515</fpas><codTercs>0115</codTercs><codTercsSusp>0003</codTercsSusp>"
     "<infoProcJudTerceiros><procJudTerceiro><codTerc>0003</codTerc>"
     "<nrProcJud>00012345620184013800</nrProcJud><codSusp>12</codSusp></procJudTerceiro>"
     "<procJudTerceiro><codTerc>0004</codTerc><nrProcJud>00012345620184013801</nrProcJud>"
     "<codSusp>12345678901234</codSusp></procJudTerceiro></infoProcJudTerceiros></fpasLotacao>"
     "<infoEmprParcial><tpInscContrat>1</tpInscContrat><nrInscContrat>11222333000181"
     "</nrInscContrat><tpInscProp>2</tpInscProp><nrInscProp>11144477735</nrInscProp>"
     "</infoEmprParcial></dadosLotacao>"},
    {"S1030", TTipoEvento::teS1030,
     "<ideCargo><codCargo>CG01</codCargo><iniValid>2018-01</iniValid></ideCargo>",
     "<dadosCargo><nmCargo>Medico do trabalho</nmCargo><codCBO>225125</codCBO><cargoPublico>"
     "<acumCargo>2</acumCargo><contagemEsp>4</contagemEsp><dedicExcl>N</dedicExcl><leiCargo>"
     "<nrLei>1234/2010</nrLei><dtLei>2010-03-15</dtLei><sitCargo>3</sitCargo></leiCargo>"
     "</cargoPublico></dadosCargo>"},
    {"S1035", TTipoEvento::teS1035,
     "<ideCarreira><codCarreira>CARR01</codCarreira><iniValid>2018-01</iniValid></ideCarreira>",
     "<dadosCarreira><dscCarreira>Carreira de auditor</dscCarreira><leiCarr>LEI 123</leiCarr>"
     "<dtLeiCarr>2009-12-01</dtLeiCarr><sitCarr>2</sitCarr></dadosCarreira>"},
    {"S1040", TTipoEvento::teS1040,
     "<ideFuncao><codFuncao>FG01</codFuncao><iniValid>2018-01</iniValid></ideFuncao>",
     "<dadosFuncao><dscFuncao>Chefe de secao</dscFuncao><codCBO>411010</codCBO></dadosFuncao>"},
    {"S1050", TTipoEvento::teS1050,
     "<ideHorContratual><codHorContrat>H0800</codHorContrat><iniValid>2018-01</iniValid>"
     "</ideHorContratual>",
     "<dadosHorContratual><hrEntr>0800</hrEntr><hrSaida>1700</hrSaida>"
     "<durJornada>480</durJornada><perHorFlexivel>N</perHorFlexivel><horarioIntervalo>"
     "<tpInterv>1</tpInterv><durInterv>60</durInterv><iniInterv>1200</iniInterv>"
     "<termInterv>1300</termInterv></horarioIntervalo><horarioIntervalo><tpInterv>2</tpInterv>"
     "<durInterv>15</durInterv></horarioIntervalo></dadosHorContratual>"},
    {"S1060", TTipoEvento::teS1060,
     "<ideAmbiente><codAmb>AMB01</codAmb><iniValid>2018-01</iniValid></ideAmbiente>",
     "<dadosAmbiente><dscAmb>Galpao de usinagem</dscAmb><localAmb>2</localAmb><tpInsc>1</tpInsc>"
     "<nrInsc>11222333000181</nrInsc><fatorRisco><codFatRis>02.01.001</codFatRis></fatorRisco>"
     "<fatorRisco><codFatRis>09.01.001</codFatRis></fatorRisco></dadosAmbiente>"},
    {"S1070", TTipoEvento::teS1070,
     "<ideProcesso><tpProc>2</tpProc><nrProc>00012345620184013800</nrProc>"
     "<iniValid>2018-01</iniValid></ideProcesso>",
     "<dadosProc><indAutoria>2</indAutoria><indMatProc>99</indMatProc>"
     "<observacao>Decisao liminar</observacao><dadosProcJud><ufVara>MG</ufVara>"
     "<codMunic>3106200</codMunic><idVara>12</idVara></dadosProcJud><infoSusp><codSusp>1</codSusp>"
     "<indSusp>92</indSusp><dtDecisao>2018-02-28</dtDecisao><indDeposito>N</indDeposito>"
     "</infoSusp></dadosProc>"},
    {"S1080", TTipoEvento::teS1080,
     "<ideOperPortuario><cnpjOpPortuario>11222333000181</cnpjOpPortuario>"
     "<iniValid>2018-01</iniValid></ideOperPortuario>",
     "<dadosOperPortuario><aliqRat>2</aliqRat><fap>1.0500</fap><aliqRatAjust>2.1000"
     "</aliqRatAjust></dadosOperPortuario>"},
};

// Holds a pointer to the row, so copying a case into GoogleTest does not copy the long fragments.
struct Caso {
  const Arquivo* arquivo;
  TModoLancamento modo;
  TVersaoeSocial versao;
};

// GoogleTest finds this through argument-dependent lookup, so it must stay in the namespace of
// Caso. Without it a failure would show the raw bytes of the case instead of its event, operation
// and version.
void PrintTo(const Caso& c, std::ostream* os) {
  *os << c.arquivo->evento << "-" << TModoLancamentoToStr(c.modo) << " "
      << TVersaoeSocialToStr(c.versao);
}

// What the operation group holds: the identification always, the data unless excluding, the
// new validity only when altering. The remark of a proceeding exists from 02_04_02 on.
std::string Esperado(const Caso& c) {
  // The same string names the XML group and, in the test, the end of the file name, so a change in
  // TModoLancamentoToStr reaches both.
  const std::string op = TModoLancamentoToStr(c.modo);
  std::string corpo = c.arquivo->ide;
  if (c.modo != TModoLancamento::mlExclusao)
    corpo += c.arquivo->dados;
  // The new validity follows the data. The test searches for one unbroken string, so this order is
  // part of what it checks.
  if (c.modo == TModoLancamento::mlAlteracao)
    corpo += "<novaValidade><iniValid>2019-01</iniValid><fimValid>2019-12</fimValid>"
             "</novaValidade>";
  if (c.versao == TVersaoeSocial::ve02_04_01) {
    // The text of the remark is matched, not just its tag: S1070 loses its "Decisao liminar" here,
    // while the remark of S1010, "Rubrica lida do arquivo", stays in both versions.
    const std::string obs = "<observacao>Decisao liminar</observacao>";
    // An exclusion carries no data and the other events have no such remark, so finding nothing is
    // a normal outcome and leaves corpo unchanged.
    if (const auto p = corpo.find(obs); p != std::string::npos)
      corpo.erase(p, obs.size());
  }
  return "<" + op + ">" + corpo + "</" + op + ">";
}

} // namespace

class TabelaIniTest : public ::testing::TestWithParam<Caso> {};

TEST_P(TabelaIniTest, ReadsSignsAndSavesTheEventOfTheFile) {
  const Caso& c = GetParam();
  testenv::ComponenteeSocial comp(c.versao);
  const std::filesystem::path arquivo =
      std::filesystem::path(VARNELO_SOURCE_DIR) / "tests/fixtures/esocial" /
      (std::string(c.arquivo->evento) + "-" + TModoLancamentoToStr(c.modo) + ".ini");

  ASSERT_TRUE(comp.comp.Eventos().LoadFromIni(arquivo.string()));
  EXPECT_EQ(comp.comp.Eventos().Tabelas().Count(), 1u);
  // Fatal, because the next line indexes item 0.
  ASSERT_EQ(comp.comp.Eventos().Gerados().Count(), 1u);
  const TGeradosCollectionItem& gerado = comp.comp.Eventos().Gerados()[0];
  EXPECT_EQ(gerado.TipoEvento, c.arquivo->tipo);
  // One search covers the group from its opening to its closing tag, so an extra, lost or
  // reordered element fails as well.
  EXPECT_NE(gerado.XML.find(Esperado(c)), std::string::npos) << Esperado(c) << "\n" << gerado.XML;
  comp.VerificaGerados();
}

INSTANTIATE_TEST_SUITE_P(
    Arquivos, TabelaIniTest, ::testing::ValuesIn([] {
      std::vector<Caso> v;
      // The loop variable must stay a reference: the address of a copy would dangle once the
      // iteration ends.
      for (const Arquivo& a : kArquivos)
        for (TModoLancamento m : {TModoLancamento::mlInclusao, TModoLancamento::mlAlteracao,
                                  TModoLancamento::mlExclusao})
          for (TVersaoeSocial ver : {TVersaoeSocial::ve02_04_01, TVersaoeSocial::ve02_04_02})
            v.push_back({&a, m, ver});
      return v;
    }()),
    [](const auto& info) {
      const Caso& c = info.param;
      // GoogleTest accepts letters, digits and underscores in these names, so the hyphen and blank
      // of PrintTo cannot be used here. The three parts together keep the names unique, as in
      // S1010_inclusao_02_04_01.
      return std::string(c.arquivo->evento) + "_" + TModoLancamentoToStr(c.modo) + "_" +
             TVersaoeSocialToStr(c.versao);
    });
