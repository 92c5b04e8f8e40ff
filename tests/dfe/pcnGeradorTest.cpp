// The XML writer: each field type formatted and checked, decimals and escaping whatever the locale,
// libxml2 reading back what we wrote, tag paths in alerts, CNPJ and CPF writers, and the TXT
// layout.

#include "dfe/pcnGerador.h"

#include "support/TestEnv.h"

#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <clocale>
#include <filesystem>
#include <stdexcept>

using platform::EncodeDate;
using platform::EncodeDateTime;
using platform::EncodeTime;

namespace {

// The alert line of a field written outside any group, in the default format.
std::string alerta(const std::string& tag, const std::string& msg, const std::string& id = "",
                   const std::string& descricao = "") {
  // alerta("x", "m") gives "TAG: ID:/x() - m.", where nothing follows "TAG:" because no group is
  // open. Tests inside a group write the whole line out instead.
  return "TAG: ID:" + id + "/" + tag + "(" + descricao + ") - " + msg + ".";
}

// One row of the table below: the arguments for a wCampo call, then the element and the alert
// expected from it.
struct CasoCampo {
  const char* nome;
  TpcnTipoCampo tipo;
  // min and max limit the size in characters. With ocorrencias 0 the field may be left out when
  // its value is empty; with 1 it is written regardless.
  int min, max, ocorrencias;
  TValorCampo valor;
  std::string xml;
  std::string msg; // empty: no alert
};

// One character more than the limit of 60 used in its row.
const std::string k61(61, 'x');
// Midnight exactly, which the row "hor midnight optional" relies on: a time of zero counts as
// empty. These constants have to stay above the table, because objects in one source file are
// initialised in order of definition.
const double kData = EncodeDate(2018, 7, 1);
// Hour, minute and second have one digit each, so a format that forgets the leading zeros fails.
const double kDataHora = EncodeDateTime(2018, 7, 1, 9, 5, 3);

// Sizes count characters before folding: "ação" is 4, though it takes 6 bytes. Decimals round half
// away from zero on the number as written, so 1.005 gives 1.01 even though its binary value lies
// slightly below. A negative value that rounds to zero loses its sign. Zeros go after the sign
// and, for decimals, the limits grow by one for the separator: 1.5 with a minimum of 5 becomes
// 001.50, six characters. Unreadable numbers write zero and raise an alert, while a required but
// blank text writes an empty element.
const CasoCampo kCasos[] = {
    // text
    {"str trimmed", tcStr, 1, 10, 1, "  A B  ", "<x>A B</x>", ""},
    {"str blanks optional", tcStr, 1, 60, 0, "   ", "", ""},
    {"str blanks required", tcStr, 1, 60, 1, "   ", "<x/>", "Nenhum valor informado"},
    {"str empty required min 0", tcStr, 0, 60, 1, "", "<x/>", ""},
    {"str one char below min", tcStr, 2, 10, 1, "A", "<x>A</x>", ""},
    {"str below min", tcStr, 3, 10, 1, "AB", "<x>AB</x>",
     "Tamanho menor que o mínimo permitido [AB]"},
    {"str above max", tcStr, 1, 60, 1, k61, "<x>" + k61 + "</x>",
     "Tamanho maior que o máximo permitido [" + k61 + "]"},
    {"str counts characters", tcStr, 4, 4, 1, "ação", "<x>acao</x>", ""},
    {"str counts characters max", tcStr, 1, 4, 1, "ações", "<x>acoes</x>",
     "Tamanho maior que o máximo permitido [ações]"},
    {"str of integer", tcStr, 1, 5, 1, 42, "<x>42</x>", ""},
    {"str of float", tcStr, 1, 10, 1, 1234.5, "<x>1234,5</x>", ""},
    {"str of boolean", tcStr, 1, 5, 1, true, "<x>True</x>", ""},
    {"strorig counts blanks", tcStrOrig, 1, 2, 1, " a ", "<x>a</x>",
     "Tamanho maior que o máximo permitido [ a ]"},
    {"numstr padded", tcNumStr, 5, 5, 1, " 42 ", "<x>00042</x>", ""},
    {"numstr empty optional", tcNumStr, 5, 5, 0, "", "", ""},
    // integers
    {"int padded", tcInt, 3, 3, 1, 7, "<x>007</x>", ""},
    {"int zero optional", tcInt, 1, 1, 0, 0, "", ""},
    {"int zero required", tcInt, 1, 1, 1, 0, "<x>0</x>", ""},
    {"int negative padded after sign", tcInt, 3, 3, 1, -5, "<x>-05</x>", ""},
    {"int from text", tcInt, 1, 3, 1, " 12 ", "<x>12</x>", ""},
    {"int from float rounds half away", tcInt, 1, 3, 1, 2.5, "<x>3</x>", ""},
    {"int unreadable", tcInt, 1, 3, 1, "abc", "<x>0</x>", "Conteúdo inválido [abc]"},
    {"int outside 32 bits", tcInt, 1, 10, 1, 3000000000LL, "<x>0</x>",
     "Conteúdo inválido [3000000000]"},
    {"int blank optional", tcInt, 1, 3, 0, " ", "", ""},
    {"int blank required", tcInt, 1, 3, 1, "", "<x>0</x>", "Conteúdo inválido []"},
    // decimals
    {"de2", tcDe2, 1, 14, 1, 1234.5, "<x>1234.50</x>", ""},
    {"de2 zero optional", tcDe2, 1, 14, 0, 0.0, "", ""},
    {"de2 zero required", tcDe2, 1, 14, 1, 0.0, "<x>0.00</x>", ""},
    {"de2 half away exact", tcDe2, 1, 14, 1, 10.125, "<x>10.13</x>", ""},
    {"de2 half away shortest", tcDe2, 1, 14, 1, 1.005, "<x>1.01</x>", ""},
    {"de2 half away 2.675", tcDe2, 1, 14, 1, 2.675, "<x>2.68</x>", ""},
    {"de2 half away negative", tcDe2, 1, 14, 1, -10.125, "<x>-10.13</x>", ""},
    {"de2 carry", tcDe2, 1, 14, 1, 9.995, "<x>10.00</x>", ""},
    {"de2 below half", tcDe2, 1, 14, 1, 1.00499, "<x>1.00</x>", ""},
    {"de2 negative to zero", tcDe2, 1, 14, 1, -0.001, "<x>0.00</x>", ""},
    {"de2 padded to raised min", tcDe2, 5, 5, 1, 1.5, "<x>001.50</x>", ""},
    {"de2 negative padded after sign", tcDe2, 6, 6, 1, -1.5, "<x>-001.50</x>", ""},
    {"de2 from text", tcDe2, 1, 14, 1, "1234,5", "<x>1234.50</x>", ""},
    {"de2 unreadable", tcDe2, 1, 14, 1, "abc", "<x>0.00</x>", "Conteúdo inválido [abc]"},
    {"de2 too long", tcDe2, 1, 14, 1, 1e20, "<x>100000000000000000000.00</x>",
     "Tamanho maior que o máximo permitido [1E20]"},
    {"de3", tcDe3, 1, 14, 1, 1.0005, "<x>1.001</x>", ""},
    {"de4", tcDe4, 1, 14, 1, 2.5, "<x>2.5000</x>", ""},
    {"de6", tcDe6, 1, 14, 1, 0.1, "<x>0.100000</x>", ""},
    {"de10", tcDe10, 1, 14, 1, 1.0 / 3, "<x>0.3333333333</x>", ""},
    // dates and times
    {"dat", tcDat, 10, 10, 1, TValorCampo::DataHora(kData), "<x>2018-07-01</x>", ""},
    {"dat from float", tcDat, 10, 10, 1, kData, "<x>2018-07-01</x>", ""},
    {"dat from text", tcDat, 10, 10, 1, "01/07/2018", "<x>2018-07-01</x>", ""},
    {"dat zero optional", tcDat, 10, 10, 0, TValorCampo::DataHora(0), "", ""},
    {"dat zero required", tcDat, 10, 10, 1, TValorCampo::DataHora(0), "<x/>",
     "Nenhum valor informado"},
    {"datcfe", tcDatCFe, 8, 8, 1, kData, "<x>20180701</x>", ""},
    {"datvcto", tcDatVcto, 10, 10, 1, kData, "<x>01/07/2018</x>", ""},
    {"dathor", tcDatHor, 19, 19, 1, kDataHora, "<x>2018-07-01T09:05:03</x>", ""},
    {"dathor zero date with time", tcDatHor, 19, 19, 0, EncodeTime(9, 5, 0), "", ""},
    {"hor", tcHor, 8, 8, 1, kDataHora, "<x>09:05:03</x>", ""},
    {"hor midnight optional", tcHor, 8, 8, 0, kData, "", ""},
    {"horcfe", tcHorCFe, 6, 6, 1, kDataHora, "<x>090503</x>", ""},
    {"datsorcfe", tcDatHorCFe, 1, 10, 1, kDataHora, "<x></x>", ""},
    // others
    {"boolstr true", tcBoolStr, 4, 5, 1, true, "<x>true</x>", ""},
    {"boolstr false", tcBoolStr, 4, 5, 0, false, "<x>false</x>", ""},
    {"boolstr from text", tcBoolStr, 4, 5, 1, "TRUE", "<x>true</x>", ""},
    {"boolstr unreadable", tcBoolStr, 4, 5, 1, "sim", "<x>false</x>", "Conteúdo inválido [sim]"},
    {"esp digits", tcEsp, 1, 10, 1, " 00123 ", "<x>00123</x>", ""},
    {"esp not digits", tcEsp, 1, 10, 0, "12a", "<x>12a</x>", "Conteúdo inválido"},
};

// GoogleTest finds this function through the argument's namespace, so it must stay in the same one
// as CasoCampo. Failures then show the row's name and not a dump of its bytes.
void PrintTo(const CasoCampo& c, std::ostream* os) {
  *os << c.nome;
}

class CampoPorTipo : public ::testing::TestWithParam<CasoCampo> {};

} // namespace

TEST_P(CampoPorTipo, FormatsChecksAndWrites) {
  const CasoCampo& c = GetParam();
  TGerador g;
  g.wCampo(c.tipo, "", "x", c.min, c.max, c.ocorrencias, c.valor);
  EXPECT_EQ(g.ArquivoFormatoXML(), c.xml);
  // Stays empty when the row expects no alert, so an unexpected alert fails the comparison too.
  std::vector<std::string> esperado;
  if (!c.msg.empty())
    esperado.push_back(alerta("x", c.msg));
  EXPECT_EQ(g.ListaDeAlertas(), esperado);
}

// GoogleTest accepts just letters, digits and underscores in these names and needs them unique.
// "de2 half away 2.675" becomes "de2_half_away_2_675", so two rows must differ in more than
// punctuation. The cast is needed because isalnum is undefined for negative char values.
INSTANTIATE_TEST_SUITE_P(Tipos, CampoPorTipo, ::testing::ValuesIn(kCasos), [](const auto& info) {
  std::string n = info.param.nome;
  for (char& ch : n)
    if (!std::isalnum(static_cast<unsigned char>(ch)))
      ch = '_';
  return n;
});

TEST(Gerador, UnreadableDateRaisesTheConversionError) {
  TGerador g;
  // Dates differ from numbers and booleans here: those fall back to a default value with an alert,
  // whereas an unreadable date throws and reaches the caller.
  EXPECT_THROW(g.wCampo(tcDat, "", "dt", 10, 10, 1, "abc"), std::invalid_argument);
}

TEST(Gerador, DecimalOptions) {
  TGerador g;
  g.Opcoes().SetDecimalChar(',');
  g.wCampo(tcDe2, "", "v", 1, 14, 1, 1234.5);
  EXPECT_EQ(g.ArquivoFormatoXML(), "<v>1234,50</v>");

  TGerador s;
  s.Opcoes().SetSuprimirDecimais(true);
  s.wCampo(tcDe2, "", "a", 1, 4, 1, 1234.0); // sizes are not raised for the separator
  // The option drops decimals when they are zero; 12.5 still gets both places.
  s.wCampo(tcDe2, "", "b", 1, 14, 1, 12.5);
  EXPECT_EQ(s.ArquivoFormatoXML(), "<a>1234</a><b>12.50</b>");
  EXPECT_TRUE(s.ListaDeAlertas().empty());
}

TEST(Gerador, NumbersIgnoreTheMachineLocale) {
  // The same locale is spelled differently from system to system, so the first one installed is
  // used. Each of them has a comma as decimal separator, which would show in the output if the
  // writer used the C library's formatting.
  const char* locais[] = {"pt_BR.UTF-8", "pt_BR.utf8", "de_DE.UTF-8", "de_DE.utf8"};
  bool trocado = false;
  for (const char* l : locais)
    if (std::setlocale(LC_ALL, l)) {
      trocado = true;
      break;
    }
  if (!trocado)
    GTEST_SKIP() << "no locale with a decimal comma installed";
  TGerador g;
  g.wCampo(tcDe2, "", "v", 1, 14, 1, 1234.5);
  // Reading is tested as well as writing: under such a locale a C library parser would stop at the
  // point and see 1234.
  g.wCampo(tcDe2, "", "w", 1, 14, 1, "1234.5");
  g.wCampo(tcInt, "", "n", 1, 14, 1, 1234567);
  // Restored before the assertion because the locale is shared by the whole process and would
  // reach the following tests.
  std::setlocale(LC_ALL, "C");
  EXPECT_EQ(g.ArquivoFormatoXML(), "<v>1234.50</v><w>1234.50</w><n>1234567</n>");
}

TEST(Gerador, TextEscapingAndOptions) {
  TGerador g;
  // The accents are folded, the two blanks become one, the three markup characters are escaped and
  // the line break turns into ";". The last two semicolons are therefore different things: the end
  // of an entity, then the break.
  g.wCampo(tcStr, "", "t", 1, 60, 1, "Ação  <&>\nfim");
  EXPECT_EQ(g.ArquivoFormatoXML(), "<t>Acao &lt;&amp;&gt;;fim</t>");

  TGerador utf8;
  utf8.Opcoes().SetRetirarAcentos(false);
  utf8.Opcoes().SetRetirarEspacos(false);
  utf8.wCampo(tcStr, "", "t", 1, 60, 1, "São  João € 中");
  EXPECT_EQ(utf8.ArquivoFormatoXML(), "<t>São  João € 中</t>");

  TGerador cru;
  // With false as the last argument the value is written as it stands, neither escaped nor folded,
  // so it can carry ready-made markup.
  cru.wCampo(tcStr, "", "t", 1, 60, 1, "<b>ação</b>", "", false);
  EXPECT_EQ(cru.ArquivoFormatoXML(), "<t><b>ação</b></t>");
}

// libxml2 reads back what the writer escaped: the text arrives intact (accents kept, line
// breaks as ";").
TEST(Gerador, EscapedTextParsesBackWithLibxml2) {
  const std::string original = "Ação & <Cia> \"aspas\" 'apóstrofo' 中";
  TGerador g;
  // Folding would change the accents and blank out the Chinese character, and the text could no
  // longer be compared with the original.
  g.Opcoes().SetRetirarAcentos(false);
  g.wGrupo("?xml version=\"1.0\" encoding=\"UTF-8\"?", "", false);
  g.wGrupo("doc a=\"1\"");
  g.wCampo(tcStr, "", "t", 1, 100, 1, original + "\nfim", "", true, "b=\"2\"");
  g.wGrupo("/doc");
  const std::string& xml = g.ArquivoFormatoXML();
  xmlDocPtr doc = xmlReadMemory(xml.data(), static_cast<int>(xml.size()), "x.xml", "UTF-8",
                                XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
  // Stops the test here if parsing failed, since the lines below dereference doc.
  ASSERT_NE(doc, nullptr) << xml;
  // The first child is the field itself because the writer puts no blanks between tags by default.
  // With indentation on, a text node would come first.
  xmlNodePtr t = xmlDocGetRootElement(doc)->children;
  xmlChar* texto = xmlNodeGetContent(t);
  xmlChar* atributo = xmlGetProp(t, BAD_CAST "b");
  EXPECT_EQ(std::string(reinterpret_cast<char*>(texto)), original + ";fim");
  EXPECT_EQ(std::string(reinterpret_cast<char*>(atributo)), "2");
  // xmlNodeGetContent and xmlGetProp return copies that belong to the caller; the node tree is
  // released separately with the document.
  xmlFree(texto);
  xmlFree(atributo);
  xmlFreeDoc(doc);
}

TEST(Gerador, AttributeAndEmptyElementForms) {
  TGerador g;
  // Blanks around the attribute text are trimmed, and exactly one separates it from the tag name.
  g.wCampo(tcStr, "", "a", 1, 5, 1, "v", "", true, "  n=\"1\" ");
  g.wCampo(tcStr, "", "b", 0, 5, 1, "", "", true, "n=\"1\"");
  // Applies to the fields written from here on: b keeps the short empty form and c gets an opening
  // and a closing tag. The attribute appears in both.
  g.Opcoes().SetTagVaziaNoFormatoResumido(false);
  g.wCampo(tcStr, "", "c", 0, 5, 1, "", "", true, "n=\"1\"");
  EXPECT_EQ(g.ArquivoFormatoXML(), "<a n=\"1\">v</a><b n=\"1\"/><c n=\"1\"></c>");
}

TEST(Gerador, IndentedLayout) {
  TGerador g;
  // Each open group indents by three blanks and lines end in CR LF. The XML declaration opens no
  // level, so the root starts in the first column.
  g.Opcoes().SetIdentarXML(true);
  g.wGrupo("?xml version=\"1.0\" encoding=\"UTF-8\"?", "", false);
  g.wGrupo("a");
  g.wCampo(tcStr, "", "b", 1, 5, 1, "x", "", true, "n=\"1\"");
  g.wGrupo("c");
  g.wCampo(tcStr, "", "d", 0, 5, 1, "", "", true, "n=\"1\"");
  g.Opcoes().SetTagVaziaNoFormatoResumido(false);
  g.wCampo(tcStr, "", "e", 0, 5, 1, "");
  g.wGrupo("/c");
  g.wGrupo("/a");
  EXPECT_EQ(g.ArquivoFormatoXML(), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                                   "<a>\r\n"
                                   "   <b n=\"1\">x</b>\r\n"
                                   "   <c>\r\n"
                                   "      <d/>\r\n"
                                   "      <e></e>\r\n"
                                   "   </c>\r\n"
                                   "</a>\r\n");
}

TEST(Gerador, SomenteValidarCollectsAlertsAndWritesNothing) {
  TGerador g;
  g.wGrupo("ideEvento");
  // Switched on after the group was opened, so that opening tag is all the output holds. The
  // fields below are checked but not written, and the valid one adds no alert.
  g.Opcoes().SetSomenteValidar(true);
  g.wCampo(tcStr, "", "verProc", 1, 20, 1, "");
  g.wCampo(tcStr, "", "nrRecibo", 3, 40, 0, "AB");
  g.wCampo(tcInt, "", "n", 1, 3, 1, 5);
  EXPECT_EQ(g.ArquivoFormatoXML(), "<ideEvento>");
  EXPECT_EQ(g.ListaDeAlertas(),
            (std::vector<std::string>{
                "TAG:<ideEvento> ID:/verProc() - Nenhum valor informado.",
                "TAG:<ideEvento> ID:/nrRecibo() - Tamanho menor que o mínimo permitido [AB]."}));
}

TEST(Gerador, TagPathFollowsOpenGroups) {
  TGerador g;
  g.wGrupo("eSocial xmlns=\"http://www.esocial.gov.br/schema/evt/evtInfoEmpregador/v02_04_02\"");
  g.wGrupo("evtInfoEmpregador Id=\"ID1\"");
  g.wGrupo("ideEvento");
  // The blanks around the identifier and the tag name are there to be trimmed: the alert shows
  // "E1/tpAmb".
  g.wCampo(tcStr, " E1 ", " tpAmb ", 1, 1, 1, "", "Ambiente");
  // This group was opened without attributes, so its closing tag takes it out of the path, and the
  // next alert names ideEmpregador without it.
  g.wGrupo("/ideEvento");
  g.wGrupo("ideEmpregador");
  g.wCampo(tcStr, "", "nrInsc", 8, 15, 1, "");
  g.wGrupo("/ideEmpregador");
  g.wGrupo("/evtInfoEmpregador");
  g.wGrupo("/eSocial");
  g.wCampo(tcStr, "", "fim", 1, 1, 1, "");
  const std::string abertos =
      "<eSocial xmlns=\"http://www.esocial.gov.br/schema/evt/evtInfoEmpregador/v02_04_02\">"
      "<evtInfoEmpregador Id=\"ID1\">";
  EXPECT_EQ(g.ListaDeAlertas(),
            (std::vector<std::string>{
                "TAG:" + abertos + "<ideEvento> ID:E1/tpAmb(Ambiente) - Nenhum valor informado.",
                "TAG:" + abertos + "<ideEmpregador> ID:/nrInsc() - Nenhum valor informado.",
                // groups opened with attributes are not removed by their closing tags
                "TAG:" + abertos + " ID:/fim() - Nenhum valor informado."}));
}

TEST(Gerador, ClosingDetCutsThePathAtTheFirstDet) {
  TGerador g;
  g.wGrupo("infNFe");
  g.wGrupo("det nItem=\"1\"");
  g.wGrupo("prod");
  // Closing det cuts the path from the first level that starts with that name, attributes
  // included. The prod group, never closed, goes with it.
  g.wGrupo("/det");
  g.wCampo(tcStr, "", "x", 1, 1, 1, "");
  EXPECT_EQ(g.ListaDeAlertas().at(0), "TAG:<infNFe> ID:/x() - Nenhum valor informado.");
}

// The path as alerts show it, after each group tag in turn: a closing tag takes out the first
// level of its name, even an outer one; an opening tag takes out a level named as itself past
// its first letter; a tag with "<" or ">" of its own keeps the same rules.
TEST(Gerador, TagPathAfterRepeatedAndOddNames) {
  struct Caso {
    std::vector<std::string> grupos;
    std::string caminho;
  };
  // Traced by hand: a, b, a and then "/a" drop the first a, leaving b and the second a. Opening xb
  // drops an existing b, because b is what remains after the first letter. With detX, b and detY
  // open, "/det" cuts at detX, so just a is left. For "a>b", closing a takes the leading part of
  // that level and leaves "b>" behind. Empty names change nothing.
  const Caso casos[] = {
      {{"a", "b", "a", "/a"}, "<b><a>"},       {{"a", "b", "xb"}, "<a><xb>"},
      {{"a", "b", "", "c", "/"}, "<a><b><c>"}, {{"a", "detX", "b", "detY", "/det"}, "<a>"},
      {{"a", "b", "/det"}, "<a><b>"},          {{"a>b", "/a", "c"}, "b><c>"},
      {{"x<y", "<y", "/x<y"}, "<x<<y>"},       {{"a>b", "/a>b", "c", "d", "/c"}, "<d>"},
  };
  for (const Caso& c : casos) {
    TGerador g;
    // Reduces the alert to the path alone, so its text can be compared directly.
    g.Opcoes().SetFormatoAlerta("%TAGNIVEL%");
    for (const std::string& grupo : c.grupos)
      g.wGrupo(grupo);
    // The message has to be non-blank, since a blank one adds no alert.
    g.wAlerta("", "x", "", "!");
    EXPECT_EQ(g.ListaDeAlertas().at(0), c.caminho) << c.grupos.back();
  }
}

TEST(Gerador, AlertFormatAndListLimitMessage) {
  TGerador g;
  g.wAlerta("", "dependente", "Lista de Dependentes",
            "Número de ocorrências maior que o máximo permitido - Máximo 99");
  // A blank message is dropped: three calls to wAlerta leave two alerts.
  g.wAlerta("", "x", "", "   ");
  // Holds for later alerts, while the one already in the list keeps its form. The closing dot
  // belongs to the default format, so this one ends in "|".
  g.Opcoes().SetFormatoAlerta("%MSG% em %TAG% (%DESCRICAO%) %ID% %TAGNIVEL%|");
  g.wGrupo("grupo");
  g.wAlerta("I1", "campo", "  Descrição  ", "Falhou");
  EXPECT_EQ(g.ListaDeAlertas(),
            (std::vector<std::string>{"TAG: ID:/dependente(Lista de Dependentes) - Número de "
                                      "ocorrências maior que o máximo permitido - Máximo 99.",
                                      "Falhou em campo (Descrição) I1 <grupo>|"}));
}

TEST(Gerador, CnpjCpfWriter) {
  struct Caso {
    const char* numero;
    // obrigatorio decides whether an empty number is left out or written and reported. zeros pads
    // to full width: 191 becomes the valid CPF 00000000191, and without padding it stays at three
    // digits and is reported.
    bool obrigatorio, zeros;
    std::string xml;
    std::vector<std::string> alertas;
  } casos[] = {
      {"11.222.333/0001-81", true, true, "<CNPJ>11222333000181</CNPJ>", {}},
      {"529.982.247-25", true, true, "<CPF>52998224725</CPF>", {}},
      {"191", true, true, "<CPF>00000000191</CPF>", {}},
      {"", false, true, "", {}},
      {"",
       true,
       true,
       "<CNPJ>00000000000000</CNPJ>",
       {alerta("CNPJ", "Conteúdo inválido", "C1", "CNPJ")}},
      {"11222333000182",
       true,
       true,
       "<CNPJ>11222333000182</CNPJ>",
       {alerta("CNPJ", "Conteúdo inválido", "C1", "CNPJ")}},
      {"52998224726",
       true,
       true,
       "<CPF>52998224726</CPF>",
       {alerta("CPF", "Conteúdo inválido", "C2", "CPF")}},
      {"191",
       true,
       false,
       "<CPF>191</CPF>",
       {alerta("CPF", "Conteúdo inválido", "C2", "CPF"),
        alerta("CNPJ-CPF", "Conteúdo inválido", "C1-C2", "CNPJ/CPF")}},
      // a longer number is written whole and reported, never cut to another number
      {"112223330001810",
       true,
       true,
       "<CNPJ>112223330001810</CNPJ>",
       {alerta("CNPJ", "Tamanho maior que o máximo permitido [112223330001810]", "C1"),
        alerta("CNPJ", "Conteúdo inválido", "C1", "CNPJ"),
        alerta("CNPJ-CPF", "Conteúdo inválido", "C1-C2", "CNPJ/CPF")}},
  };
  // A new writer for each row, so output and alerts do not add up. The alerts are compared in
  // order: the size first, then the check digits, then the joint CNPJ/CPF alert.
  for (const auto& c : casos) {
    TGerador g;
    g.wCampoCNPJCPF("C1", "C2", c.numero, c.obrigatorio, c.zeros);
    EXPECT_EQ(g.ArquivoFormatoXML(), c.xml) << c.numero;
    EXPECT_EQ(g.ListaDeAlertas(), c.alertas) << c.numero;
  }
}

TEST(Gerador, CnpjAndCpfByCountry) {
  TGerador g;
  g.wCampoCNPJ("C1", "11.222.333/0001-81", 1058, true);
  g.wCampoCPF("C2", "529.982.247-25", 1058, true);
  g.wCampoCNPJ("C3", "123", 1058, true);
  // With country 249 the number is not written, although it is valid and required: an empty
  // element takes its place and no alert is raised. With 1058 the digits are written and checked,
  // and a short number such as 123 stays unpadded.
  g.wCampoCNPJ("C4", "11222333000181", 249, true);
  g.wCampoCPF("C5", "", 249, false);
  EXPECT_EQ(g.ArquivoFormatoXML(), "<CNPJ>11222333000181</CNPJ><CPF>52998224725</CPF>"
                                   "<CNPJ>123</CNPJ><CNPJ/><CPF/>");
  EXPECT_EQ(g.ListaDeAlertas(),
            (std::vector<std::string>{
                alerta("CNPJ", "Tamanho menor que o mínimo permitido [123]", "C3", "CNPJ(MF)"),
                alerta("CNPJ", "Conteúdo inválido", "C3", "CNPJ(MF)")}));
}

TEST(Gerador, TextIsAppendedUnchanged) {
  TGerador g;
  g.wGrupo("a");
  // The bare ampersand would come out changed if the text were escaped, so this shows that a
  // finished signature can be inserted as it is.
  g.wTexto("<Signature>&x</Signature>");
  EXPECT_EQ(g.ArquivoFormatoXML(), "<a><Signature>&x</Signature>");
}

TEST(Gerador, PrefixedVariants) {
  TGerador g;
  g.SetPrefixo("ns2:");
  g.wGrupoNFSe("Rps");
  g.wCampoNFSe(tcStr, "", "Numero", 1, 15, 1, "10");
  // The slash is recognised before the prefix is added, so the closing tag gets the prefix after
  // the slash.
  g.wGrupoNFSe("/Rps");
  EXPECT_EQ(g.ArquivoFormatoXML(), "<ns2:Rps><ns2:Numero>10</ns2:Numero></ns2:Rps>");
}

TEST(Gerador, TxtLayoutFillsRecordsAndDropsUnfilledOnes) {
  TGerador g;
  // Each line starts with the key that the second argument of wGrupo refers to, followed by the
  // record. The two bytes C2 A8 mark the end of a field name that is to be replaced by its value.
  g.LayoutArquivoTXT() = {"<A>A|versao\xC2\xA8|^ID^", "<B>B|cUF\xC2\xA8|cNF\xC2\xA8",
                          "<C>C02A|CNPJ\xC2\xA8", "<E>E|xNome\xC2\xA8"};
  // Fields of the record can come from attributes too: versao is filled from the group's own text.
  g.wGrupo("infNFe versao=\"3.10\"", "A");
  g.wGrupo("ide", "B");
  g.wCampo(tcStr, "", "cUF", 2, 2, 1, "35");
  // An optional field without a value leaves its place empty, so the separators of record B stay
  // in position.
  g.wCampo(tcStr, "", "cNF", 0, 8, 0, "");
  g.wGrupo("/ide");
  g.wGrupo("emit", "C");
  g.wCampo(tcStr, "", "CNPJ", 14, 14, 1, "11222333000181");
  g.wGrupo("/emit");
  // Nothing fills this record, so E is absent from the result.
  g.wGrupo("dest", "E");
  g.wGrupo("/dest");
  // Puts its argument in place of ^ID^. It comes after the groups are written, and the text is
  // read once it has returned.
  g.gtAjustarRegistros("NFe1");
  EXPECT_EQ(g.ArquivoFormatoTXT(), "A|3.10|NFe1\r\nB|35|\r\nC02a|11222333000181\r\n");
}

TEST(Gerador, SalvarArquivoWritesTheOutputAndALineBreak) {
  testenv::TempDir dir;
  TGerador g;
  g.wGrupo("a");
  g.wGrupo("/a");
  g.SetArquivoFormatoTXT("linha");
  EXPECT_TRUE(g.SalvarArquivo((dir / "doc.xml").string()));
  // The XML is saved unless the format says otherwise, so the text layout has to be asked for.
  EXPECT_TRUE(g.SalvarArquivo((dir / "doc.txt").string(), TpcnFormatoGravacao::fgTXT));
  EXPECT_EQ(testenv::readFile(dir / "doc.xml"), "<a></a>\r\n");
  EXPECT_EQ(testenv::readFile(dir / "doc.txt"), "linha\r\n");
  // A missing folder is not created and not reported through the return value: the call throws.
  EXPECT_THROW(g.SalvarArquivo((dir / "nao-existe" / "doc.xml").string()),
               std::filesystem::filesystem_error);
}
