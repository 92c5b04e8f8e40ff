// The tag-search reader: occurrences and nested levels, tags with attributes or prefixes, typed
// fields and their errors, file encodings, the reader's shape of a parsed document, and one pass
// over long texts.

#include "dfe/pcnLeitor.h"

#include "dfe/ZEVeDFeException.h"
#include "platform/FormatSettings.h"
#include "support/CpuClock.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <chrono>
#include <sstream>

using platform::EncodeDate;
using platform::EncodeDateTime;
using platform::EncodeTime;

namespace {

// The ids and the values pair up as A with 1, B with 2 and C with 3, so either the attribute or
// the field shows which event a search picked.
const char* kTresEventos = "<retorno><evento Id=\"A\"><n>1</n></evento>"
                           "<evento Id=\"B\"><n>2</n></evento>"
                           "<evento Id=\"C\"><n>3</n></evento></retorno>";

// Loads the text as the whole document only. A test must call rExtrai before it reads fields or
// attributes, unlike with grupo, which sets the current group itself.
TLeitor leitorCom(const std::string& texto) {
  TLeitor l;
  l.Arquivo(texto);
  return l;
}

// Type and text of a value, for comparison.
std::string D(const TValorCampo& v) {
  // The type's number comes first so that values with the same text still differ: the integer 0
  // and the text "0" do not compare equal.
  return std::to_string(static_cast<int>(v.Tipo())) + ":" + v.ComoTexto();
}

// A wrong type is reported without ending the test. The conversion's own result is not looked at,
// so the start value of -999 is what a failed comparison prints if nothing was written.
std::int64_t Int(const TValorCampo& v) {
  std::int64_t i = -999;
  EXPECT_EQ(v.Tipo(), TValorCampo::TTipo::vcInteiro);
  v.ComoInteiro(i);
  return i;
}

// Puts the text in place as the current group, so rCampo and rAtributo can be tested without a
// search before them.
TLeitor grupo(const std::string& texto) {
  TLeitor l;
  l.Grupo(texto);
  return l;
}

} // namespace

TEST(TLeitor, ExtractsTheRequestedOccurrenceWithItsTags) {
  TLeitor l = leitorCom(kTresEventos);
  // The last argument is the occurrence, counted from 1, and the result includes the element's own
  // start and end tags.
  EXPECT_EQ(l.rExtrai(1, "evento", "", 2), "<evento Id=\"B\"><n>2</n></evento>");
  EXPECT_EQ(l.Grupo(), "<evento Id=\"B\"><n>2</n></evento>");
  // Field and attribute reads take the group left by the last rExtrai, here event B. Had they
  // looked at the whole document, they would have met event A first.
  EXPECT_EQ(Int(l.rCampo(tcInt, "n")), 2);
  EXPECT_EQ(l.rAtributo("Id="), "B");

  // There are only three events, so the fourth is not found. The group is emptied as well, so
  // event B does not linger to be read by mistake, and a loop can stop on the empty result.
  EXPECT_EQ(l.rExtrai(1, "evento", "", 4), "");
  EXPECT_EQ(l.Grupo(), "");
  EXPECT_EQ(l.rExtrai(1, "evento", "", 7), "");
}

TEST(TLeitor, NestedLevelsSearchTheirParentGroup) {
  TLeitor l = leitorCom("<a><b><c>x</c></b><c>fora</c></a>");
  // Level 2 searches the text that level 1 found, so the next step makes sense only if this one
  // succeeded.
  ASSERT_EQ(l.rExtrai(1, "b"), "<b><c>x</c></b>");
  // Within the group of b there is a single c. The one holding "fora" lies outside that group and
  // is out of reach at level 2.
  EXPECT_EQ(l.rExtrai(2, "c"), "<c>x</c>");
  // Level 1 again starts from the whole document.
  EXPECT_EQ(l.rExtrai(1, "c", "", 2), "<c>fora</c>");
}

TEST(TLeitor, StartTagsWithAttributesOrPrefixAreFound) {
  TLeitor l = leitorCom("<x><retornoEvento Id=\"ID1\"><a>1</a></retornoEvento></x>");
  EXPECT_EQ(l.rExtrai(1, "retornoEvento"), "<retornoEvento Id=\"ID1\"><a>1</a></retornoEvento>");
  TLeitor s = leitorCom("<soap:Envelope><soap:Body>b</soap:Body></soap:Envelope>");
  // The third argument names the end tag when it differs from the start tag. "soap" matches as the
  // prefix of the Envelope tag, and the group runs up to the end tag of soap:Body, so the end tag
  // of the Envelope is left out.
  EXPECT_EQ(s.rExtrai(1, "soap", "soap:Body"), "<soap:Envelope><soap:Body>b</soap:Body>");
}

TEST(TLeitor, ElementWithoutEndTagGivesEmptyAndKeepsTheLevel) {
  TLeitor l = leitorCom("<a><b>1</b></a>");
  ASSERT_EQ(l.rExtrai(1, "b"), "<b>1</b>");
  // Here b opens and is never closed, so there is no end to cut at. The search must return nothing
  // rather than the rest of the document.
  l.Arquivo("<a><b>sem fim<c>2</c></a>");
  EXPECT_EQ(l.rExtrai(1, "b"), "");
  EXPECT_EQ(l.Grupo(), "");
  l.Arquivo("<a><b>1</b></a>");
  EXPECT_EQ(l.rExtrai(2, "zz"), ""); // level 1 still holds "<b>1</b>"
}

TEST(TLeitor, LevelOutsideOneToTenIsRejected) {
  TLeitor l = leitorCom(kTresEventos);
  // 0 and 11 lie just past the two ends of the range, and -1 stands for the negatives.
  for (int nivel : {0, -1, 11})
    EXPECT_THROW(l.rExtrai(nivel, "evento"), EZEVeDFeException) << nivel;
  // Level 10 is the last one allowed. Levels 1 to 9 were not extracted here, and only the absence
  // of an exception is checked, not the result.
  EXPECT_NO_THROW(l.rExtrai(10, "evento"));
}

TEST(TLeitor, FieldSearchIgnoresTagCaseAndKeepsContentCase) {
  EXPECT_EQ(Int(grupo("<r><cdResposta>201</cdResposta></r>").rCampo(tcInt, "cdResposta")), 201);
  EXPECT_EQ(Int(grupo("<r><cdresposta>201</cdresposta></r>").rCampo(tcInt, "cdResposta")), 201);
  // The blanks around the content are trimmed, while its capitals and accents stay as written.
  EXPECT_EQ(grupo("<r><desc> Ação Ok </desc></r>").rCampo(tcStr, "DESC").ComoTexto(), "Ação Ok");
  // A start tag with attributes, or broken over lines, still opens the field.
  EXPECT_EQ(Int(grupo("<r><n a=\"1\">5</n></r>").rCampo(tcInt, "n")), 5);
  EXPECT_EQ(Int(grupo("<r><n\r\n>6</n></r>").rCampo(tcInt, "n")), 6);
  // The element nn begins with the wanted name but is another tag, so its 1 must not be taken. A
  // tab ends the tag name just as a blank does.
  EXPECT_EQ(Int(grupo("<r><nn>1</nn><n\ta='x'>7</n></r>").rCampo(tcInt, "n")), 7);
  // The self-closing n comes first and counts as a field with empty text, so the search does not
  // go on to the 8.
  EXPECT_EQ(D(grupo("<r><n a=\"1\"/><n>8</n></r>").rCampo(tcStr, "n")),
            D(TValorCampo(std::string())));
}

TEST(TLeitor, FieldAfterTheStopTagCountsAsAbsent) {
  TLeitor l = grupo("<r><outro><nr>1</nr></outro><nr>2</nr></r>");
  // The stop tag stands before both nr elements, so neither counts. An absent integer field reads
  // as 0.
  EXPECT_EQ(Int(l.rCampo(tcInt, "nr", "outro")), 0);
  TLeitor m = grupo("<r><nr>2</nr><outro/></r>");
  EXPECT_EQ(Int(m.rCampo(tcInt, "nr", "outro")), 2);
  // A stop tag that does not occur sets no limit.
  EXPECT_EQ(Int(m.rCampo(tcInt, "nr", "ausente")), 2);
}

TEST(TLeitor, ConvertsByFieldType) {
  // tcStr decodes entities and tcEsp hands them over as written. Empty content gives the integer 0
  // even for tcDat, and the real types take either a point or a comma as decimal mark.
  struct Case {
    TpcnTipoCampo tipo;
    std::string conteudo;
    TValorCampo esperado;
  } cases[] = {
      {tcStr, "A &amp; B", TValorCampo(std::string("A & B"))},
      {tcEsp, "A &amp; B", TValorCampo(std::string("A &amp; B"))},
      {tcStr, "", TValorCampo(std::string(""))},
      {tcInt, " +1234 ", TValorCampo(std::int64_t(1234))},
      {tcInt, "-15", TValorCampo(std::int64_t(-15))},
      {tcInt, "", TValorCampo(std::int64_t(0))},
      {tcDat, "2018-07-01", TValorCampo::DataHora(EncodeDate(2018, 7, 1))},
      {tcDat, "", TValorCampo(std::int64_t(0))},
      {tcDatHor, "2018-07-01T09:05:00", TValorCampo::DataHora(EncodeDateTime(2018, 7, 1, 9, 5, 0))},
      {tcHor, "09:05:30", TValorCampo::DataHora(EncodeTime(9, 5, 30))},
      {tcDatCFe, "20180701", TValorCampo::DataHora(EncodeDate(2018, 7, 1))},
      {tcHorCFe, "090530", TValorCampo::DataHora(EncodeTime(9, 5, 30))},
      {tcDatVcto, "01/07/2018", TValorCampo::DataHora(EncodeDate(2018, 7, 1))},
      {tcDatHorCFe, "20180701090530", TValorCampo::DataHora(EncodeDateTime(2018, 7, 1, 9, 5, 30))},
      {tcDe2, "1234.56", TValorCampo(double(1234.56))},
      {tcDe4, "-0,5", TValorCampo(double(-0.5))},
  };
  for (const auto& c : cases) {
    TLeitor l = grupo("<r><v>" + c.conteudo + "</v></r>");
    // The comparison is by type and text, so two reals that print alike count as equal here.
    EXPECT_EQ(D(l.rCampo(c.tipo, "v")), D(c.esperado))
        << static_cast<int>(c.tipo) << " " << c.conteudo;
  }
}

TEST(TLeitor, MalformedDatesAndUnreadableTypesRaise) {
  // Month 13, letters in the year and hour 25 must each raise an error instead of giving some
  // other date or time.
  EXPECT_THROW(grupo("<v>2018-13-01</v>").rCampo(tcDat, "v"), platform::EConvertError);
  EXPECT_THROW(grupo("<v>20xx-01-01</v>").rCampo(tcDat, "v"), platform::EConvertError);
  EXPECT_THROW(grupo("<v>25:00:00</v>").rCampo(tcHor, "v"), platform::EConvertError);
  // A number that is not there is no zero.
  EXPECT_THROW(grupo("<v>abc</v>").rCampo(tcInt, "v"), platform::EConvertError);
  // Only a whole number is an integer: no digit is taken out of other text.
  for (const char* valor : {"2O1", "20-1", "12abc", "1.5", "1.234", "- 3", "--3", "+", "1 2"})
    EXPECT_THROW(grupo(std::string("<v>") + valor + "</v>").rCampo(tcInt, "v"),
                 platform::EConvertError)
        << valor;
  // "1.234,56" mixes a thousands point with a decimal comma, "1e999" is beyond the range of a
  // double, and "nan" and "inf" are words that C number parsing would accept.
  for (const char* valor : {"n/a", "1.234,56", "1e999", "nan", "inf"})
    EXPECT_THROW(grupo(std::string("<v>") + valor + "</v>").rCampo(tcDe2, "v"),
                 platform::EConvertError)
        << valor;
  // The catch is written out because the message matters too: it carries the tag name in capitals
  // and the refused content.
  try {
    grupo("<v>123</v>").rCampo(tcNumStr, "v");
    FAIL();
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Tag <V> com conteúdo inválido. 123");
  }
  EXPECT_THROW(grupo("<v>S</v>").rCampo(tcBoolStr, "v"), std::runtime_error);
  EXPECT_THROW(grupo("<v>S</v>").rCampo(tcStrOrig, "v"), std::runtime_error);
}

TEST(TLeitor, CnpjFallsBackToCpf) {
  EXPECT_EQ(grupo("<i><CNPJ>12345678000195</CNPJ></i>").rCampoCNPJCPF(), "12345678000195");
  // A CNPJ that holds only a blank counts as empty, so the CPF is read instead.
  EXPECT_EQ(grupo("<i><CNPJ> </CNPJ><CPF>12345678909</CPF></i>").rCampoCNPJCPF(), "12345678909");
}

TEST(TLeitor, AttributesInEitherQuoteAndAfterAGivenTag) {
  EXPECT_EQ(grupo("<evento Id='ID123'/>").rAtributo("Id="), "ID123");
  // Blanks between the equals sign and the quote are skipped, then the value is trimmed and its
  // entities are decoded.
  EXPECT_EQ(grupo("<e Id= \" A&amp;B \"/>").rAtributo("Id="), "A&B");
  TLeitor l = grupo("<a Id=\"um\"><b Id=\"dois\"/></a>");
  EXPECT_EQ(l.rAtributo("Id="), "um");
  // The second argument moves the start of the search to that tag, which passes over the "um" of
  // the outer element.
  EXPECT_EQ(l.rAtributo("Id=", "<b"), "dois");
  // A value without quotes reads as empty, the same result as for an empty or a missing attribute,
  // so a caller cannot tell the three apart.
  EXPECT_EQ(grupo("<e Id=sem/>").rAtributo("Id="), "");
  EXPECT_EQ(grupo("<e Id=\"\"/>").rAtributo("Id="), "");
  EXPECT_EQ(grupo("<e/>").rAtributo("Id="), "");
}

TEST(TLeitor, PosLastCountsOverlappingOccurrences) {
  // Positions count from 1, and 0 means not found. "aa" stands at 1 and at 2 in "aaa"; a search
  // that jumped over each match would stop at 1.
  EXPECT_EQ(TLeitor::PosLast("aa", "aaa"), 2u);
  EXPECT_EQ(TLeitor::PosLast("x", "abc"), 0u);
  EXPECT_EQ(TLeitor::PosLast("b", "abcb"), 4u);
}

TEST(TLeitor, LoadsFileLinesWithCrLfAndConvertsAnsi) {
  testenv::TempDir dir;
  testenv::writeFile(dir / "utf8.xml", "<a>ação</a>\n<b/>");
  // These two high bytes do not form valid UTF-8, so the file has to be read as single-byte ANSI
  // text.
  testenv::writeFile(dir / "ansi.xml", "<a>a\xe7\xe3o</a>\r\n");
  // The byte order mark must not reach the text, and a lone CR ends a line just as LF does.
  testenv::writeFile(dir / "bom.xml", "\xEF\xBB\xBF<a>é</a>\r<b/>\n");
  // The length is given because the text contains zero bytes, where a plain C string would end.
  // The units D83D and DE00 are a surrogate pair and must join into one character.
  testenv::writeFile(dir / "utf16le.xml",
                     std::string("\xFF\xFE<\0a\0>\0\xE9\0\x3D\xD8\x00\xDE\n\0", 16));
  testenv::writeFile(dir / "utf16be.xml", std::string("\xFE\xFF\0<\0a\0>\0\xE9", 10));
  TLeitor l;
  EXPECT_TRUE(l.CarregarArquivo((dir / "utf8.xml").string()));
  // Each line comes out ending in CR LF, including the last one, which had no line break in the
  // file.
  EXPECT_EQ(l.Arquivo(), "<a>ação</a>\r\n<b/>\r\n");
  l.CarregarArquivo((dir / "ansi.xml").string());
  EXPECT_EQ(l.Arquivo(), "<a>ação</a>\r\n");
  l.CarregarArquivo((dir / "bom.xml").string());
  EXPECT_EQ(l.Arquivo(), "<a>é</a>\r\n<b/>\r\n");
  l.CarregarArquivo((dir / "utf16le.xml").string());
  EXPECT_EQ(l.Arquivo(), "<a>é😀\r\n");
  l.CarregarArquivo((dir / "utf16be.xml").string());
  EXPECT_EQ(l.Arquivo(), "<a>é\r\n");
  // A missing file raises an exception; it is not reported through the boolean result.
  EXPECT_THROW(l.CarregarArquivo((dir / "falta.xml").string()), std::exception);

  std::istringstream in("<x>\n</x>");
  l.CarregarArquivo(in);
  // The stream overload keeps the text as it came: LF stays LF and no line break is added at the
  // end.
  EXPECT_EQ(l.Arquivo(), "<x>\n</x>");
}

TEST(TextoXmlParaLeitura, KeepsOnlyDataInTheReadersShape) {
  const std::string xml =
      "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<!-- <cdResposta>201</cdResposta> -->"
      "<ns2:r xmlns:ns2=\"urn:x\"><?pi <cdResposta>1</cdResposta>?><!-- <c>9</c> -->"
      "<ns2:c\n   a = 'x&apos;y'\n>301</ns2:c><d><![CDATA[<e>&amp;</e>]]></d>"
      "<f>&apos;&quot;&#65;&amp;lt;</f><vazio/><tot><ns2:x/></tot></ns2:r>";
  // With "tot" given, the names inside that element keep their prefix, while r and c lose theirs.
  // Attribute values move to double quotes, and the empty element gets an end tag. The entity
  // written inside CDATA is plain text there, so its ampersand is escaped once more.
  EXPECT_EQ(TextoXmlParaLeitura(xml, "tot"),
            "<r xmlns:ns2=\"urn:x\"><c a=\"x'y\">301</c><d>&lt;e&gt;&amp;amp;&lt;/e&gt;</d>"
            "<f>'\"A&amp;lt;</f><vazio></vazio><tot><ns2:x></ns2:x></tot></r>");

  TLeitor l;
  l.Arquivo(TextoXmlParaLeitura(xml));
  // This call also makes r the current group, which the field reads below depend on.
  EXPECT_EQ(l.rExtrai(1, "r").empty(), false);
  EXPECT_EQ(Int(l.rCampo(tcInt, "c")), 301) << "a tag in a comment or instruction is no field";
  EXPECT_EQ(l.rCampo(tcStr, "d").ComoTexto(), "<e>&amp;</e>") << "CDATA is text, decoded once";
  EXPECT_EQ(l.rCampo(tcStr, "f").ComoTexto(), "'\"A&lt;") << "every entity decoded once";
}

TEST(TextoXmlParaLeitura, RefusesWhatIsNoWellFormedDocument) {
  // The first four have crossed tags, two roots, no content and an undeclared entity. The last two
  // carry a document type and are refused as well, even where the entity is declared in it.
  for (const char* xml : {"<a><b></a>", "<a>1</a><b>2</b>", "", "<a>&naodeclarada;</a>",
                          "<!DOCTYPE a [<!ENTITY e \"x\">]><a>&e;</a>",
                          "<!DOCTYPE a SYSTEM \"http://127.0.0.1:9/a.dtd\"><a/>"})
    EXPECT_THROW(TextoXmlParaLeitura(xml), EZEVeDFeException) << xml;
}

// Reading every group of a long text in order is one pass over it.
TEST(TLeitor, ReadsTheItemsOfALongTextInOnePass) {
  std::string xml = "<lote>";
  const int n = 200000;
  for (int i = 1; i <= n; ++i)
    xml += "<evento Id=\"" + std::to_string(i) + "\"><n>" + std::to_string(i) + "</n></evento>";
  xml += "</lote>";
  TLeitor l;
  l.Arquivo(xml);
  // Processor time, not the wall clock: the bound is on the work, however busy the machine.
  const auto inicio = testenv::ThreadCpuTime();
  // The items are searched at level 2 inside this group, so nothing below can work without it.
  ASSERT_FALSE(l.rExtrai(1, "lote").empty());
  std::int64_t soma = 0;
  int k = 1;
  // The occurrence number goes up by one per call, which is the order a single pass can serve. The
  // loop ends at the first empty result, with k at 200001.
  for (; !l.rExtrai(2, "evento", "", k).empty(); ++k)
    soma += Int(l.rCampo(tcInt, "n"));
  const auto gasto = testenv::ThreadCpuTime() - inicio;
  EXPECT_EQ(k - 1, n);
  // The sum of 1 to 200000 is 20000100000, which does not fit in 32 bits. It comes out right only
  // if the occurrences together yield the expected values.
  EXPECT_EQ(soma, std::int64_t(n) * (n + 1) / 2);
  // Copying the rest of the text per item took minutes here; one pass takes well under a second.
  EXPECT_LT(gasto, std::chrono::seconds(20));
}
