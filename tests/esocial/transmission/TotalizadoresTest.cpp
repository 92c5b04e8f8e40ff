// Reading the totalizers eSocial returns with processed events. The full documents are signed
// with the test company's certificate and pass their official schema before they are read.

#include "dfe/ZEVeDFeSSL.h"
#include "esocial/transmission/pcesRetConsultaLote.h"
#include "esocial/transmission/pcesS5001.h"
#include "esocial/transmission/pcesS5002.h"
#include "esocial/transmission/pcesS5011.h"
#include "esocial/transmission/pcesS5012.h"
#include "support/ComponenteAssinador.h"
#include "support/TestEnv.h"
#include "support/XmlOracles.h"

#include <gtest/gtest.h>

namespace {

using testenv::TempDir;

// Checks how the four totalizer classes turn XML into fields, without any service. For the
// complete documents, AssinadoEValidado wraps, signs and validates the content and Ler passes it
// to the class chosen by CriarTotalizador, once per layout version. The later tests use short
// unsigned texts from Documento, several of them deliberately invalid, to fix the reading rules:
// which defaults remain, what is reported and what is still read after an error. The last tests
// cover repeated reading and the path through TRetConsultaLote, which creates the readers for the
// totalizers inside a processing result.
const char* const kVersoes[] = {"02_04_01", "02_04_02"};

// Wraps the content in the root and event elements. The namespace is put together from event and
// version, so the same content serves both layouts. The Id is fixed, and several tests compare it.
std::string Documento(const std::string& evento, const std::string& versao,
                      const std::string& conteudo) {
  return "<eSocial xmlns=\"http://www.esocial.gov.br/schema/evt/" + evento + "/v" + versao +
         "\"><" + evento + " Id=\"ID1123456780001952026020112000000001\">" + conteudo + "</" +
         evento + "></eSocial>";
}

// Signs the document as eSocial would and checks it against the official schema.
std::string AssinadoEValidado(const std::string& evento, const std::string& versao,
                              const std::string& conteudo) {
  // The signing component is created with one fixed version; the version under test enters through
  // the document's namespace and the schema name.
  testenv::ComponenteAssinador assinador(TVersaoeSocial::ve02_04_02);
  const std::string xml = assinador.ssl.Assinar(Documento(evento, versao, conteudo), "eSocial",
                                                evento, "", "", "", "ID");
  TempDir dir;
  const auto arquivo = dir / (evento + ".xml");
  testenv::writeFile(arquivo, xml);
  // The schema must be of the same version as the namespace in Documento, otherwise the root
  // element would not be recognized.
  const auto r =
      testenv::ValidarComXmllint(arquivo, testenv::schemasDir() + evento + "-v" + versao + ".xsd");
  EXPECT_TRUE(r.ok) << r.saida;
  // Returned even when the schema check failed, so the reading is still tried and the test shows
  // both results.
  return xml;
}

// Goes through the factory rather than building T directly, so the mapping from the name to the
// class is tested too. If the factory returns another class the cast gives null, which is why the
// callers begin with ASSERT_TRUE.
template <class T> std::shared_ptr<T> Ler(const std::string& tipo, const std::string& xml) {
  auto evento = CriarTotalizador(tipo);
  EXPECT_TRUE(evento);
  evento->SetXml(xml);
  return std::dynamic_pointer_cast<T>(evento);
}

// The parameter is the version text from kVersoes, used as it stands in the namespace and in the
// schema file name.
class Totalizador : public ::testing::TestWithParam<const char*> {};

// ------------------------------------------------------------------------------- S-5001

const char* const kBasesTrab =
    "<ideEvento><nrRecArqBase>1.2.0000000000000000042</nrRecArqBase><indApuracao>2</indApuracao>"
    "<perApur>2025</perApur></ideEvento>"
    "<ideEmpregador><tpInsc>1</tpInsc><nrInsc>12345678</nrInsc></ideEmpregador>"
    "<ideTrabalhador><cpfTrab>12345678909</cpfTrab>"
    "<procJudTrab><nrProcJud>00000000000000000011</nrProcJud><codSusp>7</codSusp></procJudTrab>"
    "<procJudTrab><nrProcJud>00000000000000000022</nrProcJud><codSusp>8</codSusp></procJudTrab>"
    "</ideTrabalhador>"
    "<infoCpCalc><tpCR>108201</tpCR><vrCpSeg>330.55</vrCpSeg><vrDescSeg>330.55</vrDescSeg>"
    "</infoCpCalc>"
    "<infoCpCalc><tpCR>108202</tpCR><vrCpSeg>12.5</vrCpSeg><vrDescSeg>0</vrDescSeg></infoCpCalc>"
    "<infoCp>"
    "<ideEstabLot><tpInsc>1</tpInsc><nrInsc>12345678000195</nrInsc><codLotacao>LOT1</codLotacao>"
    "<infoCategIncid><matricula>M-1</matricula><codCateg>101</codCateg>"
    "<indSimples>3</indSimples>"
    "<infoBaseCS><ind13>0</ind13><tpValor>11</tpValor><valor>3000.25</valor></infoBaseCS>"
    "<infoBaseCS><ind13>1</ind13><tpValor>21</tpValor><valor>1500.5</valor></infoBaseCS>"
    "<calcTerc><tpCR>121802</tpCR><vrCsSegTerc>45.1</vrCsSegTerc><vrDescTerc>45.1</vrDescTerc>"
    "</calcTerc></infoCategIncid>"
    "<infoCategIncid><codCateg>701</codCateg></infoCategIncid></ideEstabLot>"
    "<ideEstabLot><tpInsc>4</tpInsc><nrInsc>123456789012</nrInsc><codLotacao>OBRA</codLotacao>"
    "<infoCategIncid><matricula>M-2</matricula><codCateg>102</codCateg>"
    "<infoBaseCS><ind13>0</ind13><tpValor>12</tpValor><valor>99.99</valor></infoBaseCS>"
    "</infoCategIncid></ideEstabLot>"
    "</infoCp>";

// Repeated groups carry different values and mostly the second item is compared, so a reader that
// repeats the first item or mixes neighbours is caught.
TEST_P(Totalizador, S5001ReadsEveryField) {
  auto s = Ler<TS5001>("S5001", AssinadoEValidado("evtBasesTrab", GetParam(), kBasesTrab));
  ASSERT_TRUE(s);
  EXPECT_EQ(s->TipoEvento(), TTipoEvento::teS5001);
  const pcesS5001::TEvtBasesTrab& e = s->EvtBasesTrab();
  EXPECT_EQ(e.MsgErroLeitura(), "");
  EXPECT_EQ(e.Id(), "ID1123456780001952026020112000000001");
  EXPECT_EQ(e.IdeEvento.nrRecArqBase, "1.2.0000000000000000042");
  // Code 2 selects the annual value, and the period is then a bare year.
  EXPECT_EQ(e.IdeEvento.IndApuracao, tpIndApuracao::ipaAnual);
  EXPECT_EQ(e.IdeEvento.perApur, "2025");
  EXPECT_EQ(e.IdeEmpregador.TpInsc, tpTpInsc::tiCNPJ);
  EXPECT_EQ(e.IdeEmpregador.NrInsc, "12345678");
  EXPECT_EQ(e.IdeTrabalhador.cpfTrab, "12345678909");
  ASSERT_EQ(e.IdeTrabalhador.procJudTrab.Count(), 2u);
  EXPECT_EQ(e.IdeTrabalhador.procJudTrab[1].nrProcJud, "00000000000000000022");
  EXPECT_EQ(e.IdeTrabalhador.procJudTrab[1].codSusp, 8);
  ASSERT_EQ(e.InfoCpCalc.Count(), 2u);
  EXPECT_EQ(e.InfoCpCalc[0].tpCR, "108201");
  // The two amounts of this item are equal in the text, so they would not show a swap; the second
  // item, with 12.5 and 0, has different ones.
  EXPECT_DOUBLE_EQ(e.InfoCpCalc[0].vrCpSeg, 330.55);
  EXPECT_DOUBLE_EQ(e.InfoCpCalc[0].vrDescSeg, 330.55);
  EXPECT_EQ(e.InfoCpCalc[1].tpCR, "108202");
  // The text has a single decimal digit, which reads the same as 12.50.
  EXPECT_DOUBLE_EQ(e.InfoCpCalc[1].vrCpSeg, 12.5);

  const auto& estabs = e.InfoCp.IdeEstabLot;
  ASSERT_EQ(estabs.Count(), 2u);
  EXPECT_EQ(estabs[0].nrInsc, "12345678000195");
  EXPECT_EQ(estabs[0].codLotacao, "LOT1");
  ASSERT_EQ(estabs[0].InfoCategIncid.Count(), 2u);
  const auto& c = estabs[0].InfoCategIncid[0];
  EXPECT_EQ(c.matricula, "M-1");
  EXPECT_EQ(c.codCateg, 101);
  // The number 3 in the text is converted to an enumeration value, not kept as a number.
  EXPECT_EQ(c.indSimples, tpIndSimples::idsConcomitante);
  ASSERT_EQ(c.InfoBaseCS.Count(), 2u);
  EXPECT_EQ(c.InfoBaseCS[1].ind13, 1);
  EXPECT_EQ(c.InfoBaseCS[1].tpValor, 21);
  EXPECT_DOUBLE_EQ(c.InfoBaseCS[1].valor, 1500.5);
  ASSERT_EQ(c.CalcTerc.Count(), 1u);
  // A number here, whereas the tpCR of InfoCpCalc above is kept as text.
  EXPECT_EQ(c.CalcTerc[0].tpCR, 121802);
  EXPECT_DOUBLE_EQ(c.CalcTerc[0].vrCsSegTerc, 45.1);
  EXPECT_DOUBLE_EQ(c.CalcTerc[0].vrDescTerc, 45.1);
  // A category without bases keeps only its own values.
  EXPECT_EQ(estabs[0].InfoCategIncid[1].codCateg, 701);
  // The element is missing from this group; the empty string shows that M-1 from the group before
  // it was not carried over.
  EXPECT_EQ(estabs[0].InfoCategIncid[1].matricula, "");
  EXPECT_EQ(estabs[0].InfoCategIncid[1].InfoBaseCS.Count(), 0u);
  // Code 4 in the text; the first establishment has code 1.
  EXPECT_EQ(estabs[1].tpInsc, tpTpInsc::tiCNO);
  EXPECT_EQ(estabs[1].codLotacao, "OBRA");
  ASSERT_EQ(estabs[1].InfoCategIncid.Count(), 1u);
  EXPECT_DOUBLE_EQ(estabs[1].InfoCategIncid[0].InfoBaseCS[0].valor, 99.99);
}

// ------------------------------------------------------------------------------- S-5002

const char* const kIrrfBenef =
    "<ideEvento><nrRecArqBase>1.2.0000000000000000043</nrRecArqBase><perApur>2026-01</perApur>"
    "</ideEvento>"
    "<ideEmpregador><tpInsc>2</tpInsc><nrInsc>12345678909</nrInsc></ideEmpregador>"
    "<ideTrabalhador><cpfTrab>98765432100</cpfTrab></ideTrabalhador>"
    "<infoDep><vrDedDep>379.18</vrDedDep></infoDep>"
    "<infoIrrf><codCateg>101</codCateg><indResBr>S</indResBr>"
    "<basesIrrf><tpValor>11</tpValor><valor>5000.1</valor></basesIrrf>"
    "<basesIrrf><tpValor>41</tpValor><valor>550</valor></basesIrrf>"
    "<irrf><tpCR>056107</tpCR><vrIrrfDesc>410.33</vrIrrfDesc></irrf></infoIrrf>"
    "<infoIrrf><indResBr>N</indResBr>"
    "<basesIrrf><tpValor>79</tpValor><valor>1000</valor></basesIrrf>"
    "<idePgtoExt><idePais><codPais>105</codPais><indNIF>3</indNIF><nifBenef>X9</nifBenef>"
    "</idePais><endExt><dscLograd>Rua A &amp; B</dscLograd><nrLograd>10</nrLograd>"
    "<complem>ap 1</complem><bairro>Centro</bairro><nmCid>Lisboa</nmCid>"
    "<codPostal>1000-001</codPostal></endExt></idePgtoExt></infoIrrf>";

// The two infoIrrf groups are complementary: the first has a category and a withheld tax but no
// foreign payment, the second the reverse. What one group lacks must stay at its default and not
// leak in from the other.
TEST_P(Totalizador, S5002ReadsEveryField) {
  auto s = Ler<TS5002>("S5002", AssinadoEValidado("evtIrrfBenef", GetParam(), kIrrfBenef));
  ASSERT_TRUE(s);
  EXPECT_EQ(s->TipoEvento(), TTipoEvento::teS5002);
  const pcesS5002::TEvtIrrfBenef& e = s->EvtirrfBenef();
  EXPECT_EQ(e.MsgErroLeitura(), "");
  EXPECT_EQ(e.Id(), "ID1123456780001952026020112000000001");
  EXPECT_EQ(e.IdeEvento.nrRecArqBase, "1.2.0000000000000000043");
  EXPECT_EQ(e.IdeEvento.perApur, "2026-01");
  EXPECT_EQ(e.IdeEmpregador.TpInsc, tpTpInsc::tiCPF);
  EXPECT_EQ(e.IdeEmpregador.NrInsc, "12345678909");
  EXPECT_EQ(e.IdeTrabalhador.cpfTrab, "98765432100");
  EXPECT_DOUBLE_EQ(e.InfoDep.vrDedDep, 379.18);
  ASSERT_EQ(e.InfoIrrf.Count(), 2u);
  const auto& a = e.InfoIrrf[0];
  EXPECT_EQ(a.CodCateg, 101);
  EXPECT_EQ(a.indResBr, "S");
  ASSERT_EQ(a.basesIrrf.Count(), 2u);
  EXPECT_EQ(a.basesIrrf[1].tpValor, 41);
  EXPECT_DOUBLE_EQ(a.basesIrrf[1].valor, 550);
  ASSERT_EQ(a.irrf.Count(), 1u);
  // Kept as text, since a number would lose the leading zero.
  EXPECT_EQ(a.irrf[0].tpCR, "056107");
  EXPECT_DOUBLE_EQ(a.irrf[0].vrIrrfDesc, 410.33);
  // The first group has no idePgtoExt, so this is the value the field starts with and not one that
  // was read.
  EXPECT_EQ(a.idePgtoExt.idePais.indNIF, tpIndNIF::infBeneficiaNIF);
  EXPECT_EQ(a.idePgtoExt.endExt.nmCid, "");
  // Each category holds only its own group's items.
  const auto& b = e.InfoIrrf[1];
  // The group has no codCateg, and a missing number reads as 0 instead of the 101 of the group
  // before it.
  EXPECT_EQ(b.CodCateg, 0);
  ASSERT_EQ(b.basesIrrf.Count(), 1u);
  EXPECT_EQ(b.basesIrrf[0].tpValor, 79);
  EXPECT_EQ(b.irrf.Count(), 0u);
  EXPECT_EQ(b.idePgtoExt.idePais.codPais, "105");
  EXPECT_EQ(b.idePgtoExt.idePais.indNIF, tpIndNIF::infPaisnaoNIF);
  EXPECT_EQ(b.idePgtoExt.idePais.nifBenef, "X9");
  const TEndExt& end = b.idePgtoExt.endExt;
  // The text holds an escaped ampersand, and the field holds the decoded character.
  EXPECT_EQ(end.dscLograd, "Rua A & B");
  EXPECT_EQ(end.nrLograd, "10");
  EXPECT_EQ(end.complem, "ap 1");
  EXPECT_EQ(end.bairro, "Centro");
  EXPECT_EQ(end.nmCid, "Lisboa");
  EXPECT_EQ(end.codPostal, "1000-001");
}

// ------------------------------------------------------------------------------- S-5011

std::string BasesCp(int base) {
  // Gives each tag a value of its own, counted up from base: BasesCp(100) runs from 100.5 for
  // vrBcCp00 to 113.5 for vrSalMat. A field filled from the wrong tag therefore shows up as a
  // wrong number.
  std::string r = "<basesCp>";
  const char* const tags[] = {"vrBcCp00",     "vrBcCp15",     "vrBcCp20",     "vrBcCp25",
                              "vrSuspBcCp00", "vrSuspBcCp15", "vrSuspBcCp20", "vrSuspBcCp25",
                              "vrDescSest",   "vrCalcSest",   "vrDescSenat",  "vrCalcSenat",
                              "vrSalFam",     "vrSalMat"};
  int n = 0;
  // n is raised after use, so the first tag gets base itself. The order of the tags must match the
  // array lidos in the S5011 test.
  for (const char* t : tags)
    r += std::string("<") + t + ">" + std::to_string(base + n++) + ".5</" + t + ">";
  return r + "</basesCp>";
}

// A std::string instead of a literal, because the results of BasesCp are joined into it. Its bases
// use 100 and 200 as starting points, far enough apart for the 14 values of each not to overlap.
const std::string kCS =
    "<ideEvento><indApuracao>1</indApuracao><perApur>2026-01</perApur></ideEvento>"
    "<ideEmpregador><tpInsc>1</tpInsc><nrInsc>12345678</nrInsc></ideEmpregador>"
    "<infoCS><nrRecArqBase>1.2.0000000000000000044</nrRecArqBase><indExistInfo>1</indExistInfo>"
    "<infoCPSeg><vrDescCP>800.1</vrDescCP><vrCpSeg>810.2</vrCpSeg></infoCPSeg>"
    "<infoContrib><classTrib>99</classTrib><infoPJ><indCoop>1</indCoop><indConstr>1"
    "</indConstr><indSubstPatr>2</indSubstPatr><percRedContrib>10.5</percRedContrib>"
    "<infoAtConc><fatorMes>0.25</fatorMes><fator13>0.75</fator13></infoAtConc></infoPJ>"
    "</infoContrib>"
    // first establishment: everything, with two workplaces
    "<ideEstab><tpInsc>1</tpInsc><nrInsc>12345678000195</nrInsc>"
    "<infoEstab><cnaePrep>4120400</cnaePrep><aliqRat>3</aliqRat><fap>1.5</fap>"
    "<aliqRatAjust>4.5</aliqRatAjust><infoComplObra><indSubstPatrObra>1</indSubstPatrObra>"
    "</infoComplObra></infoEstab>"
    "<ideLotacao><codLotacao>LOT1</codLotacao><fpas>507</fpas><codTercs>0115</codTercs>"
    "<codTercsSusp>0003</codTercsSusp><infoTercSusp><codTerc>0001</codTerc></infoTercSusp>"
    "<infoTercSusp><codTerc>0002</codTerc></infoTercSusp>"
    "<infoEmprParcial><tpInscContrat>1</tpInscContrat><nrInscContrat>11222333000181"
    "</nrInscContrat><tpInscProp>2</tpInscProp><nrInscProp>12345678909</nrInscProp>"
    "</infoEmprParcial>"
    "<dadosOpPort><cnpjOpPortuario>11222333000181</cnpjOpPortuario><aliqRat>2</aliqRat>"
    "<fap>0.5</fap><aliqRatAjust>1</aliqRatAjust></dadosOpPort>"
    "<basesRemun><indIncid>1</indIncid><codCateg>101</codCateg>" +
    BasesCp(100) + "</basesRemun><basesRemun><indIncid>2</indIncid><codCateg>102</codCateg>" +
    BasesCp(200) +
    "</basesRemun>"
    "<basesAvNPort><vrBcCp00>1</vrBcCp00><vrBcCp15>2</vrBcCp15><vrBcCp20>3</vrBcCp20>"
    "<vrBcCp25>4</vrBcCp25><vrBcCp13>5</vrBcCp13><vrBcFgts>6</vrBcFgts><vrDescCP>7</vrDescCP>"
    "</basesAvNPort>"
    "<infoSubstPatrOpPort><cnpjOpPortuario>11222333000181</cnpjOpPortuario>"
    "</infoSubstPatrOpPort></ideLotacao>"
    "<ideLotacao><codLotacao>LOT2</codLotacao><fpas>515</fpas><codTercs>0079</codTercs>"
    "</ideLotacao>"
    "<basesAquis><indAquis>1</indAquis><vlrAquis>1</vlrAquis><vrCPDescPR>2</vrCPDescPR>"
    "<vrCPNRet>3</vrCPNRet><vrRatNRet>4</vrRatNRet><vrSenarNRet>5</vrSenarNRet>"
    "<vrCPCalcPR>6</vrCPCalcPR><vrRatDescPR>7</vrRatDescPR><vrRatCalcPR>8</vrRatCalcPR>"
    "<vrSenarDesc>9</vrSenarDesc><vrSenarCalc>10</vrSenarCalc></basesAquis>"
    "<basesComerc><indComerc>2</indComerc><vrBcComPR>11</vrBcComPR><vrCPSusp>12</vrCPSusp>"
    "<vrRatSusp>13</vrRatSusp><vrSenarSusp>14</vrSenarSusp></basesComerc>"
    "<infoCREstab><tpCR>108201</tpCR><vrCR>15</vrCR><vrSuspCR>16</vrSuspCR></infoCREstab>"
    "</ideEstab>"
    // second establishment: none of the lists
    "<ideEstab><tpInsc>3</tpInsc><nrInsc>12345678901234</nrInsc></ideEstab>"
    "<infoCRContrib><tpCR>108201</tpCR><vrCR>800.1</vrCR><vrCRSusp>0</vrCRSusp></infoCRContrib>"
    "<infoCRContrib><tpCR>109901</tpCR><vrCR>20</vrCR><vrCRSusp>1</vrCRSusp></infoCRContrib>"
    "</infoCS>";

// Checks lists nested three deep: establishments, their workplaces and the bases of each
// workplace. The second establishment and the second workplace are nearly empty, to show that
// items do not land in the wrong parent.
TEST_P(Totalizador, S5011ReadsEveryFieldOfItsNestedLists) {
  auto s = Ler<TS5011>("S5011", AssinadoEValidado("evtCS", GetParam(), kCS));
  ASSERT_TRUE(s);
  EXPECT_EQ(s->TipoEvento(), TTipoEvento::teS5011);
  const pcesS5011::TEvtCS& e = s->EvtCS();
  EXPECT_EQ(e.MsgErroLeitura(), "");
  EXPECT_EQ(e.IdeEvento.IndApuracao, tpIndApuracao::iapuMensal);
  EXPECT_EQ(e.IdeEvento.perApur, "2026-01");
  // This layout writes the receipt inside infoCS, so the field of the same name in IdeEvento stays
  // empty.
  EXPECT_EQ(e.IdeEvento.nrRecArqBase, "");
  EXPECT_EQ(e.IdeEmpregador.NrInsc, "12345678");
  const pcesS5011::TInfoCS& cs = e.InfoCS;
  EXPECT_EQ(cs.nrRecArqBase, "1.2.0000000000000000044");
  EXPECT_EQ(cs.indExistInfo, 1);
  EXPECT_DOUBLE_EQ(cs.InfoCpSeg.vrDescCP, 800.1);
  EXPECT_DOUBLE_EQ(cs.InfoCpSeg.vrCpSeg, 810.2);
  EXPECT_EQ(cs.InfoContrib.classTrib, "99");
  const auto& pj = cs.InfoContrib.infoPJ;
  EXPECT_EQ(pj.indCoop, 1);
  EXPECT_EQ(pj.indConstr, 1);
  // The field is spelled indSubstPart while the tag in the document is indSubstPatr; the field
  // names do not follow the tag here.
  EXPECT_EQ(pj.indSubstPart, 2);
  EXPECT_DOUBLE_EQ(pj.percRedContrib, 10.5);
  EXPECT_DOUBLE_EQ(pj.infoAtConc.fatorMes, 0.25);
  EXPECT_DOUBLE_EQ(pj.infoAtConc.fator13, 0.75);

  ASSERT_EQ(cs.ideEstab.Count(), 2u);
  const auto& es = cs.ideEstab[0];
  EXPECT_EQ(es.TpInsc, tpTpInsc::tiCNPJ);
  EXPECT_EQ(es.NrInsc, "12345678000195");
  EXPECT_EQ(es.infoEstab.cnaePrep, "4120400");
  // The rate 3 becomes an enumeration value, unlike the fap and the adjusted rate next to it,
  // which are read as decimals.
  EXPECT_EQ(es.infoEstab.AliqRat, tpAliqRat::arat3);
  EXPECT_DOUBLE_EQ(es.infoEstab.fap, 1.5);
  EXPECT_DOUBLE_EQ(es.infoEstab.aliqRatAjust, 4.5);
  EXPECT_EQ(es.infoEstab.infoComplObra.indSubstPartObra, 1);
  ASSERT_EQ(es.ideLotacao.Count(), 2u);
  const auto& l = es.ideLotacao[0];
  EXPECT_EQ(l.codLotacao, "LOT1");
  EXPECT_EQ(l.fpas, 507);
  EXPECT_EQ(l.codTercs, "0115");
  EXPECT_EQ(l.codTercsSusp, "0003");
  ASSERT_EQ(l.infoTercSusp.Count(), 2u);
  // The second item is compared, as it proves that the list was extended and not overwritten.
  EXPECT_EQ(l.infoTercSusp[1].codTerc, "0002");
  EXPECT_EQ(l.InfoEmprParcial.tpInscContrat, 1);
  EXPECT_EQ(l.InfoEmprParcial.nrInscContrat, "11222333000181");
  EXPECT_EQ(l.InfoEmprParcial.tpInscProp, 2);
  EXPECT_EQ(l.InfoEmprParcial.nrInscProp, "12345678909");
  EXPECT_EQ(l.dadosOpPort.cnpjOpPortuario, "11222333000181");
  EXPECT_EQ(l.dadosOpPort.AliqRat, tpAliqRat::arat2);
  EXPECT_DOUBLE_EQ(l.dadosOpPort.fap, 0.5);
  EXPECT_DOUBLE_EQ(l.dadosOpPort.aliqRatAjust, 1);
  ASSERT_EQ(l.basesremun.Count(), 2u);
  EXPECT_EQ(l.basesremun[1].indIncid, 2);
  EXPECT_EQ(l.basesremun[1].codCateg, 102);
  const pcesS5011::TbasesCp& cp = l.basesremun[1].basesCp;
  // Listed in the order of the tags in BasesCp, so the index in a failure message leads to the
  // tag.
  const double lidos[] = {cp.vrBcCp00,     cp.vrBcCp15,     cp.vrBcCp20,     cp.vrBcCp25,
                          cp.vrSuspBcCp00, cp.vrSuspBcCp15, cp.vrSuspBcCp20, cp.vrSuspBcCp25,
                          cp.vrDescSest,   cp.vrCalcSest,   cp.vrDescSenat,  cp.vrCalcSenat,
                          cp.vrSalFam,     cp.vrSalMat};
  // The second basesRemun was built with BasesCp(200), so entry i must be 200 + i + 0.5: entry 0
  // is 200.5 and entry 13 is 213.5.
  for (int i = 0; i < 14; ++i)
    EXPECT_DOUBLE_EQ(lidos[i], 200 + i + 0.5) << i;
  // The last value of the first item, 100 + 13 + 0.5. It shows that reading the second item left
  // the first one intact.
  EXPECT_DOUBLE_EQ(l.basesremun[0].basesCp.vrSalMat, 113.5);
  const auto& av = l.basesAvNPort;
  // Whole numbers from 1 to 7 are exact in a double, so plain equality is enough. The extra
  // parentheses keep the macro from splitting the braced lists at their commas.
  EXPECT_EQ((std::vector<double>{av.vrBcCp00, av.vrBcCp15, av.vrBcCp20, av.vrBcCp25, av.vrBcCp13,
                                 av.vrBcFgts, av.vrDescCP}),
            (std::vector<double>{1, 2, 3, 4, 5, 6, 7}));
  ASSERT_EQ(l.infoSubstPatrOpPort.Count(), 1u);
  EXPECT_EQ(l.infoSubstPatrOpPort[0].cnpjOpPortuario, "11222333000181");
  EXPECT_EQ(es.ideLotacao[1].codLotacao, "LOT2");
  // The second workplace has no bases or partial-contract data; values here would have come from
  // its neighbour.
  EXPECT_EQ(es.ideLotacao[1].basesremun.Count(), 0u);
  EXPECT_EQ(es.ideLotacao[1].InfoEmprParcial.nrInscContrat, "");

  ASSERT_EQ(es.basesAquis.Count(), 1u);
  const auto& aq = es.basesAquis[0];
  EXPECT_EQ(aq.indAquis, 1);
  // The fields stand in the order of their tags in kCS, where the values count from 1 to 10, so
  // two swapped fields break the comparison.
  EXPECT_EQ((std::vector<double>{aq.vlrAquis, aq.vrCPDescPR, aq.vrCPNRet, aq.vrRatNRet,
                                 aq.vrSenarNRet, aq.vrCPCalcPR, aq.vrRatDescPR, aq.vrRatCalcPR,
                                 aq.vrSenarDesc, aq.vrSenarCalc}),
            (std::vector<double>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
  ASSERT_EQ(es.basesComerc.Count(), 1u);
  const auto& co = es.basesComerc[0];
  EXPECT_EQ(co.indComerc, 2);
  // The count goes on from the group before it, so a value taken from basesAquis would be noticed
  // as well.
  EXPECT_EQ((std::vector<double>{co.vrBcComPr, co.vrCPSusp, co.vrRatSusp, co.vrSenarSusp}),
            (std::vector<double>{11, 12, 13, 14}));
  ASSERT_EQ(es.infoCREstab.Count(), 1u);
  // Numeric in this list, while infoCRContrib below keeps the same code as text. The test with the
  // code 1082-01 further down shows what that means for bad input.
  EXPECT_EQ(es.infoCREstab[0].tpCR, 108201);
  EXPECT_DOUBLE_EQ(es.infoCREstab[0].vrCR, 15);
  EXPECT_DOUBLE_EQ(es.infoCREstab[0].vrSuspCR, 16);

  const auto& es2 = cs.ideEstab[1];
  // Code 3 in the text, the third kind of registration read in these tests after 1 and 2, with 4
  // in the S5001 document.
  EXPECT_EQ(es2.TpInsc, tpTpInsc::tiCAEPF);
  EXPECT_EQ(es2.NrInsc, "12345678901234");
  // Counts cannot be negative, so a sum of zero means that all four lists are empty.
  EXPECT_EQ(es2.ideLotacao.Count() + es2.basesAquis.Count() + es2.basesComerc.Count() +
                es2.infoCREstab.Count(),
            0u);
  // The establishment has no infoEstab, so this is the field's starting value. A missing rate can
  // thus not be told from a rate of 1 by this field alone.
  EXPECT_EQ(es2.infoEstab.AliqRat, tpAliqRat::arat1);

  ASSERT_EQ(cs.infoCRContrib.Count(), 2u);
  EXPECT_EQ(cs.infoCRContrib[1].tpCR, "109901");
  EXPECT_DOUBLE_EQ(cs.infoCRContrib[1].vrCR, 20);
  EXPECT_DOUBLE_EQ(cs.infoCRContrib[1].vrCRSusp, 1);
}

// ------------------------------------------------------------------------------- S-5012

const char* const kIrrf =
    "<ideEvento><perApur>2026-01</perApur></ideEvento>"
    "<ideEmpregador><tpInsc>1</tpInsc><nrInsc>12345678</nrInsc></ideEmpregador>"
    "<infoIRRF><nrRecArqBase>1.2.0000000000000000045</nrRecArqBase><indExistInfo>2"
    "</indExistInfo>"
    "<infoCRContrib><tpCR>056107</tpCR><vrCR>410.33</vrCR></infoCRContrib>"
    "<infoCRContrib><tpCR>058806</tpCR><vrCR>1.1</vrCR></infoCRContrib>"
    "<infoCRContrib><tpCR>047301</tpCR><vrCR>0</vrCR></infoCRContrib></infoIRRF>";

// Three items with different codes; the middle and last ones are compared by code, which fixes
// both the count and the order.
TEST_P(Totalizador, S5012ReadsEveryField) {
  auto s = Ler<TS5012>("S5012", AssinadoEValidado("evtIrrf", GetParam(), kIrrf));
  ASSERT_TRUE(s);
  EXPECT_EQ(s->TipoEvento(), TTipoEvento::teS5012);
  const pcesS5012::TEvtIrrf& e = s->EvtIrrf();
  EXPECT_EQ(e.MsgErroLeitura(), "");
  EXPECT_EQ(e.Id(), "ID1123456780001952026020112000000001");
  EXPECT_EQ(e.IdeEvento.perApur, "2026-01");
  EXPECT_EQ(e.IdeEmpregador.NrInsc, "12345678");
  EXPECT_EQ(e.InfoIRRF.nrRecArqBase, "1.2.0000000000000000045");
  EXPECT_EQ(e.InfoIRRF.indExistInfo, 2);
  ASSERT_EQ(e.InfoIRRF.InfoCRContrib.Count(), 3u);
  // Text again, which keeps the leading zero.
  EXPECT_EQ(e.InfoIRRF.InfoCRContrib[1].tpCR, "058806");
  EXPECT_DOUBLE_EQ(e.InfoIRRF.InfoCRContrib[1].vrCR, 1.1);
  EXPECT_EQ(e.InfoIRRF.InfoCRContrib[2].tpCR, "047301");
}

// Gives names such as v02_04_01. The letter is added in front, and the underscores of the version
// are allowed in test names.
INSTANTIATE_TEST_SUITE_P(Versoes, Totalizador, ::testing::ValuesIn(kVersoes),
                         [](const auto& info) { return std::string("v") + info.param; });

// ------------------------------------------------------------------------------- reading rules

struct CasoS5001 {
  // Used as the test name as well, so it must be unique and made of letters, digits or
  // underscores.
  const char* nome;
  std::string conteudo; // inside evtBasesTrab
  bool lido;            // LerXML's result: false when a value was reported
  // Expected value of the worker's process. It is compared just when a process was read, so it has
  // no effect in the cases without one.
  int codSusp;
  double valor;
  int tpCRTerc;
  // The two enumerations expect iapuMensal and tiCNPJ where the text gives no usable code.
  tpIndApuracao apuracao;
  tpTpInsc tpInsc;
};
// Prints the name alone; the default output would spill the whole structure into the test listing.
void PrintTo(const CasoS5001& c, std::ostream* os) {
  *os << c.nome;
}

// Takes a complete element instead of a value, so a case can leave codSusp out by passing an empty
// string or leave it empty by passing the bare tags.
std::string Trabalhador(const std::string& codSusp) {
  return "<ideTrabalhador><cpfTrab>1</cpfTrab><procJudTrab><nrProcJud>9</nrProcJud>" + codSusp +
         "</procJudTrab></ideTrabalhador>";
}
// Holds the smallest path down to one base value and one tpCR. The default of 1000 serves the
// cases that are about another field.
std::string Bases(const std::string& valor, const std::string& tpCR = "1000") {
  return "<infoCp><ideEstabLot><tpInsc>1</tpInsc><infoCategIncid><infoBaseCS><valor>" + valor +
         "</valor></infoBaseCS><calcTerc><tpCR>" + tpCR +
         "</tpCR></calcTerc></infoCategIncid></ideEstabLot></infoCp>";
}

class LeituraS5001 : public ::testing::TestWithParam<CasoS5001> {};

// These texts are neither signed nor checked against the schema, since several of them hold values
// that a schema would refuse.
TEST_P(LeituraS5001, ReadsTheValueOrReportsIt) {
  const CasoS5001& c = GetParam();
  TS5001 s;
  const std::string xml = Documento("evtBasesTrab", "02_04_02", c.conteudo);
  // SetXml throws after reading when a value was reported. The object is declared outside the
  // branch, so what it did read can still be compared afterwards.
  if (c.lido)
    s.SetXml(xml);
  else
    EXPECT_THROW(s.SetXml(xml), std::exception);
  const auto& e = s.EvtBasesTrab();
  // The message is empty exactly when the reading is expected to succeed, so a throw without an
  // explanation fails the test too.
  EXPECT_EQ(e.MsgErroLeitura().empty(), c.lido) << e.MsgErroLeitura();
  EXPECT_EQ(e.IdeEvento.IndApuracao, c.apuracao);
  EXPECT_EQ(e.IdeEmpregador.TpInsc, c.tpInsc);
  // Most cases have no worker group. In ProcessoForaDoTrabalhador the process stands outside it
  // and its codSusp of x must not be reported: had it been read, SetXml would have thrown.
  if (e.IdeTrabalhador.procJudTrab.Count() > 0) {
    EXPECT_EQ(e.IdeTrabalhador.procJudTrab[0].nrProcJud, "9");
    EXPECT_EQ(e.IdeTrabalhador.procJudTrab[0].codSusp, c.codSusp);
  }
  // The bases come after the worker: nothing before them stops their reading.
  ASSERT_EQ(e.InfoCp.IdeEstabLot.Count(), 1u);
  const auto& cat = e.InfoCp.IdeEstabLot[0].InfoCategIncid[0];
  // For a refused decimal the expected value is 0, not the part that could be parsed.
  EXPECT_DOUBLE_EQ(cat.InfoBaseCS[0].valor, c.valor);
  EXPECT_EQ(cat.CalcTerc[0].tpCR, c.tpCRTerc);
}

// Code 2 gives tiCPF, which differs from the starting value tiCNPJ, so these cases also show that
// the employer was really read.
const std::string kEmp = "<ideEmpregador><tpInsc>2</tpInsc></ideEmpregador>";
// Taken together the cases fix these rules: an empty or missing number is 0 and no error; a comma
// is accepted as decimal separator, so 1500,25 is 1500.25; a thousands separator, as in 1.234,56,
// is refused. A number with stray characters is reported and becomes 0, so 1a00 does not become 1.
// A code outside the table, here 9, is reported and leaves the starting value. The tag of a field
// matches in any letter case, as IndApuracao shows.
INSTANTIATE_TEST_SUITE_P(
    Casos, LeituraS5001,
    ::testing::Values(
        CasoS5001{"CodSuspVazio", Trabalhador("<codSusp></codSusp>") + Bases("1500.25"), true, 0,
                  1500.25, 1000, tpIndApuracao::iapuMensal, tpTpInsc::tiCNPJ},
        CasoS5001{"CodSuspAusente", Trabalhador("") + Bases("1500.25"), true, 0, 1500.25, 1000,
                  tpIndApuracao::iapuMensal, tpTpInsc::tiCNPJ},
        CasoS5001{"CodSuspNaoNumerico", Trabalhador("<codSusp>12a</codSusp>") + Bases("1"), false,
                  0, 1, 1000, tpIndApuracao::iapuMensal, tpTpInsc::tiCNPJ},
        CasoS5001{"DecimalComVirgula", kEmp + Bases("1500,25"), true, 0, 1500.25, 1000,
                  tpIndApuracao::iapuMensal, tpTpInsc::tiCPF},
        CasoS5001{"DecimalNaoNumerico", kEmp + Bases("abc"), false, 0, 0, 1000,
                  tpIndApuracao::iapuMensal, tpTpInsc::tiCPF},
        CasoS5001{"DecimalComMilhar", kEmp + Bases("1.234,56"), false, 0, 0, 1000,
                  tpIndApuracao::iapuMensal, tpTpInsc::tiCPF},
        CasoS5001{"TpCRComLetra", Bases("1", "1a00"), false, 0, 1, 0, tpIndApuracao::iapuMensal,
                  tpTpInsc::tiCNPJ},
        CasoS5001{"TpCRComHifen", Bases("1", "1082-01"), false, 0, 1, 0, tpIndApuracao::iapuMensal,
                  tpTpInsc::tiCNPJ},
        CasoS5001{"ApuracaoAnualEmOutraCaixa",
                  "<ideEvento><IndApuracao>2</IndApuracao></ideEvento>" + Bases("1"), true, 0, 1,
                  1000, tpIndApuracao::ipaAnual, tpTpInsc::tiCNPJ},
        CasoS5001{"CodigoForaDaTabela",
                  "<ideEmpregador><tpInsc>9</tpInsc></ideEmpregador>" + Bases("1"), false, 0, 1,
                  1000, tpIndApuracao::iapuMensal, tpTpInsc::tiCNPJ},
        CasoS5001{"ProcessoForaDoTrabalhador",
                  "<procJudTrab><nrProcJud>9</nrProcJud><codSusp>x</codSusp></procJudTrab>" +
                      Bases("1"),
                  true, 0, 1, 1000, tpIndApuracao::iapuMensal, tpTpInsc::tiCNPJ}),
    [](const auto& info) { return std::string(info.param.nome); });

// Group tags match in the case the layout writes: each totalizer finds only its own spelling.
TEST(Totalizadores, GroupTagsMatchOnlyInTheirOwnLetterCase) {
  // esperados is the number of list items that the reader should find: 1 for its own spelling and
  // 0 for the other.
  struct Caso {
    const char* tipo;
    std::string xml;
    std::size_t esperados;
  };
  // Builds a minimal S5012 text with the group name as given, so the letter case of that name is
  // the one thing that varies.
  auto irrf = [](const char* grupo) {
    return Documento("evtIrrf", "02_04_02",
                     std::string("<") + grupo + "><infoCRContrib><tpCR>1</tpCR></infoCRContrib></" +
                         grupo + ">");
  };
  auto benef = [](const char* grupo) {
    return Documento("evtIrrfBenef", "02_04_02",
                     std::string("<") + grupo + "><codCateg>101</codCateg></" + grupo + ">");
  };
  // Each spelling is tried with both kinds: infoIRRF is right for S5012 and wrong for S5002,
  // infoIrrf the other way round. A wrong spelling is not an error: SetXml does not throw, and the
  // list stays empty.
  for (const Caso& c : {Caso{"S5012", irrf("infoIRRF"), 1}, Caso{"S5012", irrf("infoIrrf"), 0},
                        Caso{"S5002", benef("infoIrrf"), 1}, Caso{"S5002", benef("infoIRRF"), 0}}) {
    auto t = CriarTotalizador(c.tipo);
    t->SetXml(c.xml);
    // The comparison with a std::string compares the text; two char pointers would be compared by
    // address. The kind then decides which class, and which list, is counted.
    const std::size_t n = c.tipo == std::string("S5012")
                              ? dynamic_cast<TS5012&>(*t).EvtIrrf().InfoIRRF.InfoCRContrib.Count()
                              : dynamic_cast<TS5002&>(*t).EvtirrfBenef().InfoIrrf.Count();
    EXPECT_EQ(n, c.esperados) << c.xml;
  }
}

TEST(Totalizadores, S5011ReadsTheSubstitutionUnderTheLayoutsNameAndTheOlderOne) {
  // Both spellings must fill the same field. With Patr the tags are indSubstPatr and
  // indSubstPatrObra, with Part they are indSubstPart and indSubstPartObra.
  for (const char* sufixo : {"Patr", "Part"}) {
    const std::string s = sufixo;
    TS5011 t;
    // The rate "x" and the revenue codes "1082-01" are no values of their fields: reported, and
    // the reading goes on.
    EXPECT_THROW(
        t.SetXml(Documento("evtCS", "02_04_02",
                           "<infoCS><infoContrib><infoPJ><indSubst" + s + ">1</indSubst" + s +
                               "></infoPJ></infoContrib><ideEstab><infoEstab><aliqRat>x</aliqRat>"
                               "<infoComplObra><indSubst" +
                               s + "Obra>2</indSubst" + s +
                               "Obra></infoComplObra></infoEstab><infoCREstab><tpCR>1082-01</tpCR>"
                               "</infoCREstab></ideEstab><infoCRContrib><tpCR>1082-01</tpCR>"
                               "</infoCRContrib></infoCS>")),
        std::exception);
    // The reader is inspected after the exception: SetXml keeps the fields it filled before it
    // throws.
    const auto& cs = t.EvtCS().InfoCS;
    // The values 1 and 2 differ, so the company's field and that of the construction work cannot
    // be confused.
    EXPECT_EQ(cs.InfoContrib.infoPJ.indSubstPart, 1) << s;
    EXPECT_EQ(cs.ideEstab[0].infoEstab.infoComplObra.indSubstPartObra, 2) << s;
    // The refused rate x leaves the starting value.
    EXPECT_EQ(cs.ideEstab[0].infoEstab.AliqRat, tpAliqRat::arat1);
    // The same text, 1082-01, has two outcomes: this numeric field becomes 0 and the code is
    // reported, while the text field below takes it as it stands.
    EXPECT_EQ(cs.ideEstab[0].infoCREstab[0].tpCR, 0);
    EXPECT_EQ(cs.infoCRContrib[0].tpCR, "1082-01");
    const std::string& erros = t.EvtCS().MsgErroLeitura();
    // A message names the field, its group and the offending text. The field is written AliqRat
    // although the tag in the document is aliqRat.
    EXPECT_NE(erros.find("<AliqRat> em <infoEstab>: 'x'"), std::string::npos) << erros;
    EXPECT_NE(erros.find("<tpCR> em <infoCREstab>: '1082-01'"), std::string::npos) << erros;
  }
}

// ------------------------------------------------------------------------------- wrappers

TEST(Totalizadores, AWrapperReadsItsTextOnce) {
  const std::string xml = Documento("evtIrrf", "02_04_01", kIrrf);
  TS5012 t;
  // An empty text is accepted without an exception and leaves the fields empty.
  t.SetXml("");
  EXPECT_EQ(t.EvtIrrf().Id(), "");
  t.SetXml(xml);
  // Setting the same text again must not append to the lists: a second reading on top of the first
  // would give 6 items instead of 3.
  t.SetXml(xml);
  EXPECT_EQ(t.Xml(), xml);
  EXPECT_EQ(t.EvtIrrf().InfoIRRF.InfoCRContrib.Count(), 3u);
}

TEST(Totalizadores, ATextWithoutTheRootIsReportedAndReadsNothing) {
  TS5001 t;
  // A well-formed document of another event: evtIrrf is given to a class that looks for
  // evtBasesTrab.
  const std::string xml = Documento("evtIrrf", "02_04_01", kIrrf);
  EXPECT_THROW(t.SetXml(xml), std::exception);
  // The text is stored even though reading it failed, so a caller can still look at what was
  // received.
  EXPECT_EQ(t.Xml(), xml);
  EXPECT_EQ(t.EvtBasesTrab().Id(), "");
  EXPECT_EQ(t.EvtBasesTrab().IdeEmpregador.NrInsc, "");
  // Reading again gives the same answer as a result value, without an exception: LerXML returns
  // false and SetXml is what throws.
  EXPECT_FALSE(t.EvtBasesTrab().LerXML());
}

// Through the processing result: every known kind gets its reader, any other tipo none, and a
// totalizer is read from the text of its own "tot".
TEST(Totalizadores, TheProcessingResultCreatesAReaderOnlyForTheFourKinds) {
  // Unsigned texts are enough here, as reading a result does not check the signatures of its
  // totalizers.
  const std::string s5001 = Documento("evtBasesTrab", "02_04_02", kBasesTrab);
  const std::string s5011 = Documento("evtCS", "02_04_02", kCS);
  TRetConsultaLote r;
  // Loads the text into the result's reader; nothing is interpreted until LerXml runs. The four
  // totalizers are a known kind, the same name in lower case, another known kind and an unknown
  // one.
  r.Leitor().Arquivo(
      "<eSocial><retornoProcessamentoLoteEventos><retornoEventos><evento Id=\"ID1\">"
      "<tot tipo=\"S5001\">" +
      s5001 + "</tot><tot tipo=\"s5011\">" + s5011 + "</tot><tot tipo=\"S5011\">" + s5011 +
      "</tot><tot tipo=\"S9999\">" + s5011 +
      "</tot></evento></retornoEventos></retornoProcessamentoLoteEventos></eSocial>");
  // Kinds without a reader are no error: the result still reads as successful.
  EXPECT_TRUE(r.LerXml()) << r.MsgErroLeitura();
  ASSERT_EQ(r.RetEventos().Count(), 1u);
  const auto& tot = r.RetEventos()[0].tot;
  // All four entries are kept, with or without a reader.
  ASSERT_EQ(tot.Count(), 4u);
  ASSERT_TRUE(tot[0].Evento);
  EXPECT_EQ(dynamic_cast<TS5001&>(*tot[0].Evento).EvtBasesTrab().InfoCpCalc.Count(), 2u);
  // The kind is compared with its letter case, so s5011 gets no reader, although S5011 two lines
  // further on does.
  EXPECT_FALSE(tot[1].Evento);
  // Without a reader the text is still available, cut out exactly as it was embedded.
  EXPECT_EQ(tot[1].XML, s5011);
  ASSERT_TRUE(tot[2].Evento);
  EXPECT_EQ(tot[2].Evento->TipoEvento(), TTipoEvento::teS5011);
  EXPECT_EQ(dynamic_cast<TS5011&>(*tot[2].Evento).EvtCS().InfoCS.ideEstab.Count(), 2u);
  EXPECT_FALSE(tot[3].Evento);
}

// One unreadable totalizer is reported on its event; the totalizers after it are still read.
TEST(Totalizadores, AnUnreadableTotalizerDoesNotLoseTheNextOne) {
  const std::string s5011 = Documento("evtCS", "02_04_02", kCS);
  // A readable document with the wrong root for the S5001 entry it is placed in, so its reader
  // fails as in the test above.
  const std::string semRaiz = Documento("evtIrrf", "02_04_01", kIrrf);
  TRetConsultaLote r;
  r.Leitor().Arquivo(
      "<eSocial><retornoProcessamentoLoteEventos><retornoEventos><evento Id=\"ID1\">"
      "<tot tipo=\"S5001\">" +
      semRaiz + "</tot><tot tipo=\"S5011\">" + s5011 +
      "</tot></evento></retornoEventos></retornoProcessamentoLoteEventos></eSocial>");
  // The exception of the inner SetXml does not leave LerXml; it turns into a false result and a
  // message.
  EXPECT_FALSE(r.LerXml());
  // The message carries the Id of the event, which tells the caller where in the batch the problem
  // lies.
  EXPECT_NE(r.MsgErroLeitura().find("ID1"), std::string::npos) << r.MsgErroLeitura();
  ASSERT_EQ(r.RetEventos().Count(), 1u);
  const auto& evento = r.RetEventos()[0];
  // The error is also kept on the event itself, so the other events of a batch can be told apart
  // from it.
  EXPECT_FALSE(evento.ErroLeitura.empty());
  // The unreadable totalizer keeps its place in the list, so the S5011 after it is at index 1.
  ASSERT_EQ(evento.tot.Count(), 2u);
  ASSERT_TRUE(evento.tot[1].Evento);
  EXPECT_EQ(dynamic_cast<TS5011&>(*evento.tot[1].Evento).EvtCS().InfoCS.ideEstab.Count(), 2u);
}

} // namespace
