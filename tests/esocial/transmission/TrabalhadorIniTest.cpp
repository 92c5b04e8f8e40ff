// The INI files of the worker events, as they come from the field (cp1252, CR LF), read
// through the component: what the keys fill reaches the signed event, and every file passes
// the schema and xmlsec1 in both layout versions.

#include "support/ComponenteeSocial.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace {

// The path starts at VARNELO_SOURCE_DIR, not at the working directory, so a run does not depend on
// where the test binary is started from. Nothing here checks that the file exists; a misspelt name
// in the table only shows when the test tries to load it.
std::string Arquivo(const std::string& nome) {
  return (std::filesystem::path(VARNELO_SOURCE_DIR) / "tests/fixtures/esocial" / nome).string();
}

// Worker events as files from the field bring them: cp1252 text with CRLF line ends. Accented
// text reaches the event without its accents.
struct IniTrabalhador {
  // A pointer to a string literal, which lives as long as the program, so copies of the row can
  // share it. The name is used twice: to find the fixture and to build the test name. Two rows
  // with the same file would therefore give duplicate test names, which googletest rejects.
  const char* arquivo;
  // The type the generated event must report. It also switches on the extra version-dependent
  // checks that the test makes for teS2205 and teS2260.
  TTipoEvento tipo;
  // What the reading must have put into the event (the writer folds accents to ASCII).
  std::vector<std::string> trechos;
  // Checked in both directions: each fragment must be present under ve02_04_02 and absent under
  // ve02_04_01. Text that both layouts write belongs in trechos, or the older run fails. The
  // default lets rows leave the list out, and an empty list checks nothing.
  std::vector<std::string> so02_04_02 = {}; // what only the newer layout writes
};

// One test run: a table row, held by value, together with the layout version it is run under.
struct IniVersao {
  IniTrabalhador ini;
  TVersaoeSocial versao;
};

// googletest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of IniVersao. Without it a failing parameter would be printed as the raw bytes of the struct
// instead of the file name and version.
void PrintTo(const IniVersao& c, std::ostream* os) {
  *os << c.ini.arquivo << " " << TVersaoeSocialToStr(c.versao);
}

// Each fragment is searched for as a plain substring of the event's XML, so it may stop in the
// middle of an element, as "<dtNascto>1990-01-02" does. A fragment that spans several elements
// also proves their order and that nothing stands between them; separate fragments say nothing
// about their order. Adjacent literals without a comma are joined into one fragment, so adding or
// dropping a comma changes what is checked. Every file must yield exactly one event, because the
// test asserts a count of one.
const IniTrabalhador kIniTrabalhador[] = {
    {"S2190.ini", TTipoEvento::teS2190, {"<cpfTrab>11144477735</cpfTrab><dtNascto>1990-01-02"}},
    {"S2200-celetista.ini",
     TTipoEvento::teS2200,
     {"<nmTrab>JOAO ANDRE DA CONCEICAO</nmTrab>", "<qtdHrsSem>43.50</qtdHrsSem>",
      "<vrSalFx>2500.50</vrSalFx>", "<clauAssec>S</clauAssec>", "<ideTrabSubstituido>",
      "<horario><dia>6</dia>",
      "<OC><nrOc>CRC12345</nrOc><orgaoEmissor>CRC</orgaoEmissor><dtExped>2013-02-03</dtExped>"
      "<dtValid>2023-02-03</dtValid></OC>"}},
    {"S2200-estatutario.ini",
     TTipoEvento::teS2200,
     {"<indRetif>2</indRetif><nrRecibo>", "<endereco><exterior><paisResid>249",
      "<contato><fonePrinc>3133335555</fonePrinc></contato>", "<infoDecJud>", "<localTrabDom>",
      "<desligamento>"}},
    {"S2205.ini",
     TTipoEvento::teS2205,
     {"<ideTrabalhador><cpfTrab>11144477735</cpfTrab></ideTrabalhador>",
      "<dadosTrabalhador><nisTrab>", "<exterior>", "<aposentadoria>"}},
    {"S2206-celetista.ini",
     TTipoEvento::teS2206,
     {"<trabTemp><justProrr>PRORROGACAO DA LICENCA DA TITULAR</justProrr></trabTemp>",
      "<qtdHrsSem>44.00</qtdHrsSem>", "<vinculo><tpRegPrev>1</tpRegPrev></vinculo>"}},
    {"S2206-estatutario.ini",
     TTipoEvento::teS2206,
     {"<infoEstatutario><tpPlanRP>2</tpPlanRP></infoEstatutario>",
      "<servPubl><mtvAlter>1</mtvAlter></servPubl>"}},
    {"S2210-reabertura.ini",
     TTipoEvento::teS2210,
     {"<ideRegistrador><tpRegistrador>1</tpRegistrador><tpInsc>1</tpInsc>"
      "<nrInsc>11222333000181</nrInsc></ideRegistrador>",
      "<observacao>COLISAO NO TRAJETO ENTRE FILIAIS</observacao>",
      "<codMunic>3106200</codMunic><uf>MG</uf>",
      "<parteAtingida><codParteAting>753030000</codParteAting><lateralidade>1</lateralidade>"
      "</parteAtingida><parteAtingida><codParteAting>753510200</codParteAting>"
      "<lateralidade>0</lateralidade></parteAtingida><agenteCausador>",
      "<durTrat>15</durTrat>", "<dscLesao>706050000</dscLesao>",
      "<emitente><nmEmit>CARLOS ALBERTO PEREIRA</nmEmit><ideOC>1</ideOC>",
      "<catOrigem><dtCatOrig>2018-05-02</dtCatOrig><nrCatOrig>2018000123456</nrCatOrig>"}},
    {"S2220.ini",
     TTipoEvento::teS2220,
     {"<tpAso>1</tpAso>",
      "<procRealizado>281</procRealizado><obsProc>AUDIOMETRIA TONAL LIMIAR</obsProc>"
      "<interprExm>1</interprExm><ordExame>2</ordExame>",
      "<indResult>3</indResult><respMonit><nisResp>10987654321</nisResp>",
      "<nmMed>HELENA CONCEICAO COSTA</nmMed><crm><nrCRM>45678</nrCRM><ufCRM>MG</ufCRM>"}},
    {"S2230-inicio.ini",
     TTipoEvento::teS2230,
     {"<codCateg>101</codCateg>",
      "<codMotAfast>01</codMotAfast><infoMesmoMtv>N</infoMesmoMtv>"
      "<tpAcidTransito>2</tpAcidTransito>",
      "<infoAtestado><codCID>S526</codCID><qtdDiasAfast>30</qtdDiasAfast><emitente>"
      "<nmEmit>JOAO PAULO ARAUJO</nmEmit><ideOC>2</ideOC>",
      "<infoCessao><cnpjCess>33444555000172</cnpjCess><infOnus>2</infOnus></infoCessao>",
      "<infoMandSind><cnpjSind>44555666000110</cnpjSind><infOnusRemun>3</infOnusRemun>"}},
    {"S2230-retificacao.ini",
     TTipoEvento::teS2230,
     {"<indRetif>2</indRetif><nrRecibo>1.2.0000000000000000001</nrRecibo>",
      "<infoRetif><origRetif>2</origRetif><tpProc>2</tpProc>",
      "<fimAfastamento><dtTermAfast>2018-10-02</dtTermAfast></fimAfastamento>"}},
    {"S2240.ini",
     TTipoEvento::teS2240,
     {"<iniExpRisco><dtIniCondicao>2018-07-01</dtIniCondicao><infoAmb><codAmb>PRENSAS</codAmb>"
      "<infoAtiv><dscAtivDes>OPERACAO DE PRENSA HIDRAULICA</dscAtivDes></infoAtiv>",
      "<epc><dscEpc>ENCLAUSURAMENTO ACUSTICO</dscEpc><eficEpc>S</eficEpc></epc><epi>"
      "<caEPI>12345</caEPI>",
      "<caEPI>23456</caEPI><eficEpi>N</eficEpi>",
      // The first EPI of the second factor of the first environment, from epi0100201.
      "<codFatRis>01018</codFatRis><intConc>2,5 mg/m3</intConc><tecMedicao>GRAVIMETRIA"
      "</tecMedicao><epcEpi><utilizEPC>0</utilizEPC><utilizEPI>2</utilizEPI><epi>"
      "<caEPI>34567</caEPI>",
      "<altExpRisco><dtAltCondicao>2018-08-01</dtAltCondicao><infoAmb><codAmb>PRENSAS",
      "<fimExpRisco><dtFimCondicao>2018-09-30</dtFimCondicao><infoAmb><codAmb>PRENSAS</codAmb>"
      "</infoAmb><infoAmb><codAmb>EXPEDICAO</codAmb></infoAmb></fimExpRisco>",
      "<respReg><dtIni>2019-01-01</dtIni><nisResp>10987654322</nisResp><nrOc>CREA5678</nrOc>"
      "<ufOC>SP</ufOC></respReg></infoExpRisco>"}},
    {"S2241.ini",
     TTipoEvento::teS2241,
     {"<insalPeric><iniInsalPeric><dtIniCondicao>2018-07-01</dtIniCondicao><infoAmb>"
      "<codAmb>PRENSAS</codAmb><fatRisco><codFatRis>02001</codFatRis></fatRisco><fatRisco>"
      "<codFatRis>01018</codFatRis></fatRisco></infoAmb><infoAmb><codAmb>FORNOS</codAmb>",
      "<altInsalPeric><dtAltCondicao>2018-08-01</dtAltCondicao><infoamb><codAmb>PRENSAS",
      "<aposentEsp><fimAposentEsp><dtFimCondicao>2018-09-30</dtFimCondicao><infoAmb>"
      "<codAmb>PRENSAS</codAmb></infoAmb><infoAmb><codAmb>FORNOS</codAmb></infoAmb>"
      "</fimAposentEsp></aposentEsp>"}},
    {"S2250-aviso.ini",
     TTipoEvento::teS2250,
     {"<detAvPrevio><dtAvPrv>2018-09-03</dtAvPrv><dtPrevDeslig>2018-10-03</dtPrevDeslig>"
      "<tpAvPrevio>4</tpAvPrevio><observacao>PEDIDO DE DEMISSAO DO EMPREGADO</observacao>"
      "</detAvPrevio></infoAvPrevio>"}},
    {"S2250-cancelamento.ini",
     TTipoEvento::teS2250,
     {"<infoAvPrevio><cancAvPrevio><dtCancAvPrv>2018-09-10</dtCancAvPrv>",
      "<mtvCancAvPrevio>9</mtvCancAvPrevio>"}},
    {"S2260.ini",
     TTipoEvento::teS2260,
     {"<codConv>CONV2018-07</codConv><dtInicio>2018-07-16</dtInicio>",
      "<dscJornada>DAS 8H AS 17H COM 1H DE INTERVALO</dscJornada>",
      "<localTrabInterm><tpLograd>R</tpLograd><dscLograd>RUA DA BAHIA</dscLograd>",
      "<complem>LOJA 2</complem>", "<codMunic>3106200</codMunic><uf>MG</uf>"}},
    {"S2298.ini",
     TTipoEvento::teS2298,
     {"<tpReint>1</tpReint><nrProcJud>00012345620195010001</nrProcJud><dtEfetRetorno>2019-03-04",
      "<indPagtoJuizo>N</indPagtoJuizo>"},
     {}},
    {"S2299.ini",
     TTipoEvento::teS2299,
     {"<mtvDeslig>11</mtvDeslig>", "<percAliment>15.50</percAliment>",
      "<sucessaoVinc><cnpjSucessora>44555666000110</cnpjSucessora></sucessaoVinc>",
      // The deepest nesting: a rubric of an establishment of a period of an agreement.
      "<idePeriodo><perRef>2019-01</perRef><ideEstabLot><tpInsc>1</tpInsc><nrInsc>"
      "11222333000181</nrInsc><codLotacao>LOT01</codLotacao><detVerbas><codRubr>1000</codRubr>",
      // The agreement read under the second establishment belongs to the same statement.
      "<dsc>ACORDO DA FILIAL</dsc><idePeriodo><perRef>2019-03</perRef>",
      "<detPlano><tpDep>03</tpDep><cpfDep>52998224725</cpfDep>",
      "<infoAgNocivo><grauExp>2</grauExp></infoAgNocivo><infoSimples><indSimples>1</indSimples>",
      "<infoTrabInterm><codConv>CONV-01</codConv></infoTrabInterm></dmDev><dmDev><ideDmDev>"
      "RESC-2019-05-C",
      "<procJudTrab><tpTrib>1</tpTrib>", "<remunOutrEmpr><tpInsc>1</tpInsc>",
      "<quarentena><dtFimQuar>2019-11-30</dtFimQuar></quarentena>", "<insConsig>00104</insConsig>"},
     {"<qtdDiasInterm>12</qtdDiasInterm>",
      "<observacoes><observacao>DEMISSAO POR ENCERRAMENTO DA FILIAL DE SAO JOAO DEL-REI",
      "<procCS><nrProcJud>00055555520195030003</nrProcJud></procCS>"}},
    {"S2299-obito.ini",
     TTipoEvento::teS2299,
     {"<nrCertObito>12345601552019100012345678901234</nrCertObito>"},
     {}},
    {"S2300.ini",
     TTipoEvento::teS2300,
     {"<nmTrab>BEATRIZ CONCEICAO LIMA</nmTrab>", "<codCateg>901</codCateg>",
      "<remuneracao><vrSalFx>1200.00</vrSalFx><undSalFixo>5</undSalFixo>",
      "<fgts><opcFGTS>1</opcFGTS>", "<nmRazao>ESCOLA TECNICA DE MINAS</nmRazao>",
      "<ageIntegracao><cnpjAgntInteg>44555666000110</cnpjAgntInteg>", "<supervisorEstagio>",
      "<afastamento><dtIniAfast>2019-06-01</dtIniAfast><codMotAfast>01</codMotAfast>",
      "<termino><dtTerm>2020-12-31</dtTerm></termino>"},
     {}},
    {"S2306.ini",
     TTipoEvento::teS2306,
     {"<ideTrabSemVinculo><cpfTrab>11144477735</cpfTrab>",
      "<cargoFuncao><codCargo>EST02</codCargo>", "<vrSalFx>1350.40</vrSalFx>",
      "<instEnsino><cnpjInstEnsino>33444555000172</cnpjInstEnsino>"},
     {}},
    {"S2399.ini",
     TTipoEvento::teS2399,
     {"<mtvDesligTSV>02</mtvDesligTSV>",
      // Both rubrics' operators land in the establishment's one health plan group.
      "<infoSaudeColet><detOper><cnpjOper>44555666000110</cnpjOper>",
      "</detOper><detOper><cnpjOper>55666777000145</cnpjOper>",
      "<detPlano><tpDep>03</tpDep><cpfDep>52998224725</cpfDep>",
      // The last rubric that gives the indicators wins.
      "<infoAgNocivo><grauExp>3</grauExp></infoAgNocivo><infoSimples><indSimples>2</indSimples>",
      "<infoMV><indMV>2</indMV>", "<quarentena><dtFimQuar>2021-03-31</dtFimQuar>"},
     {}},
    {"S2400.ini",
     TTipoEvento::teS2400,
     {"<nmBenefic>HELENA DE CASTRO ARAUJO</nmBenefic>", "<dadosNasc><dtNascto>1950-08-09",
      "<brasil><tpLograd>R</tpLograd>", "<tpPlanRP>2</tpPlanRP><iniBeneficio>",
      "<vrBenef>3250.80</vrBenef><infoPenMorte><idQuota>QUOTA-1</idQuota>"},
     {}},
    {"S3000.ini",
     TTipoEvento::teS3000,
     {"<tpEvento>S-1200</tpEvento><nrRecEvt>1.1.0000000000000000042</nrRecEvt><ideTrabalhador>"
      "<cpfTrab>11144477735</cpfTrab><nisTrab>12345678901</nisTrab></ideTrabalhador>"
      "<ideFolhaPagto><indApuracao>1</indApuracao><perApur>2019-05</perApur>"},
     {}},
};

// The fixture holds no state: each run builds its own components inside the test body, and the
// base class only supplies GetParam.
class ComponenteIniTrabalhadorTest : public ::testing::TestWithParam<IniVersao> {};

} // namespace

// Control goes from the INI file to the generated XML, and from that XML into a second component.
// The checks on the text are non-fatal, so one run can report several wrong fragments; only a
// failed load or a wrong number of generated events ends it early.
TEST_P(ComponenteIniTrabalhadorTest, TheFileIsReadSignedValidatedAndSaved) {
  const IniVersao& c = GetParam();
  testenv::ComponenteeSocial comp(c.versao);
  // Both macros are fatal, so an exception and a false return each end the test here. The inner
  // ASSERT_TRUE returns from the test body directly, and nothing below runs on an event that was
  // not loaded.
  ASSERT_NO_THROW(ASSERT_TRUE(comp.comp.Eventos().LoadFromIni(Arquivo(c.ini.arquivo))));
  // Non-fatal, unlike the next count, because nothing below indexes this group.
  EXPECT_EQ(comp.comp.Eventos().NaoPeriodicos().Count(), 1u);
  // This has to be fatal: item 0 is read right after it, and an empty list would make that access
  // invalid.
  ASSERT_EQ(comp.comp.Eventos().Gerados().Count(), 1u);
  const TGeradosCollectionItem& g = comp.comp.Eventos().Gerados()[0];
  // LoadFromIni receives only a path, so the type compared here is the one the component settled
  // on by itself.
  EXPECT_EQ(g.TipoEvento, c.ini.tipo);
  // The loop goes on after a miss, and each failure prints the fragment that was not found.
  for (const std::string& t : c.ini.trechos)
    EXPECT_NE(g.XML.find(t), std::string::npos) << t;
  // The registration change carries the birth group, and the intermittent call its expected
  // payment date, from 02_04_02 on.
  for (const std::string& t : c.ini.so02_04_02)
    EXPECT_EQ(g.XML.find(t) != std::string::npos, c.versao == TVersaoeSocial::ve02_04_02) << t;
  // The registration change carries the birth group from 02_04_02 on.
  if (c.ini.tipo == TTipoEvento::teS2205) {
    // Two booleans are compared, so the check works both ways. Under ve02_04_02 the tag must be
    // found (true == true); under ve02_04_01 it must be missing (false == false), and finding it
    // there fails the test.
    EXPECT_EQ(g.XML.find("<nascimento>") != std::string::npos,
              c.versao == TVersaoeSocial::ve02_04_02);
  }
  if (c.ini.tipo == TTipoEvento::teS2260) {
    // The same two-way comparison, but the fragment includes the date, so the newer layout has to
    // write this very value and not merely the tag.
    EXPECT_EQ(g.XML.find("<dtPrevPgto>2018-08-05</dtPrevPgto>") != std::string::npos,
              c.versao == TVersaoeSocial::ve02_04_02);
  }
  // This runs even when fragments above were not found, so a wrong text and a failed verification
  // can show up in the same run.
  comp.VerificaGerados();

  // The signed event loads back into the non-periodic group of another component.
  testenv::ComponenteeSocial outro(c.versao);
  // A fresh component is used so that the count below can come only from this load. It gets the
  // same version as the first one, since the XML was written in that layout.
  EXPECT_TRUE(outro.comp.Eventos().LoadFromString(g.XML));
  EXPECT_EQ(outro.comp.Eventos().NaoPeriodicos().Count(), 1u);
  outro.VerificaGerados();
}

// The first argument prefixes the test names, and the second must be the fixture class used by
// TEST_P. The 23 rows under two versions give 46 runs.
INSTANTIATE_TEST_SUITE_P(
    Arquivos, ComponenteIniTrabalhadorTest, ::testing::ValuesIn([] {
      // Built from the table, so a new row is run under both versions without a change here. The
      // two runs of a file stay next to each other, the older layout first.
      std::vector<IniVersao> v;
      for (const IniTrabalhador& ini : kIniTrabalhador)
        for (TVersaoeSocial ver : {TVersaoeSocial::ve02_04_01, TVersaoeSocial::ve02_04_02})
          v.push_back({ini, ver});
      return v;
    }()),
    [](const auto& info) {
      // googletest accepts only letters, digits and underscores in these names, so the hyphen and
      // the dot are replaced: "S2200-celetista.ini" becomes "S2200_celetista_ini". A file name
      // with another special character, such as a space, would need it added to the condition.
      std::string n = info.param.ini.arquivo;
      for (char& ch : n)
        if (ch == '-' || ch == '.')
          ch = '_';
      // The version keeps the names unique, as each file appears twice. It is appended after the
      // replacement loop, so its text must already consist of permitted characters.
      return n + "_" + TVersaoeSocialToStr(info.param.versao);
    });
