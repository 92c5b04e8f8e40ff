// Signature detection and templates, the Reference URI, CNPJ and CPF checks and the random helper.

#include "dfe/ZEVeDFeUtil.h"
#include "dfe/ZEVeDFeException.h"

#include <gtest/gtest.h>

// The third text has the word but no opening tag, so a plain search for "Signature" would wrongly
// accept it. The check has to look for the tag itself, in either case of letters.
TEST(XmlContemAssinatura, FindsTheSignatureTagInAnyCase) {
  EXPECT_TRUE(XmlContemAssinatura("<a><Signature xmlns=\"x\"/></a>"));
  EXPECT_TRUE(XmlContemAssinatura("<a><SIGNATURE xmlns=\"x\"/></a>"));
  EXPECT_FALSE(XmlContemAssinatura("<a>Signature</a>"));
}

TEST(MontarModeloAssinatura, Sha256TemplateWithEmptyUri) {
  // The second argument decides the KeyInfo content: true brings the X509Data block checked below,
  // while the next test passes false and gets an empty KeyInfo.
  const std::string t = MontarModeloAssinatura("", true, "", TSSLDgst::dgstSHA256);
  EXPECT_EQ(t.rfind("<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\"><SignedInfo>", 0), 0u);
  EXPECT_NE(t.find("<Reference URI=\"\">"), std::string::npos);
  EXPECT_NE(t.find("xmldsig-more#rsa-sha256\" />"), std::string::npos);
  EXPECT_NE(t.find("xmlenc#sha256\" />"), std::string::npos);
  EXPECT_NE(t.find("<KeyInfo><X509Data><X509Certificate></X509Certificate></X509Data></KeyInfo>"),
            std::string::npos);
  // Blanks and line breaks inside SignedInfo survive canonicalization and change the signed bytes,
  // so the template has to come out as one unbroken run of tags.
  EXPECT_EQ(t.find('\n'), std::string::npos);
  EXPECT_EQ(t.find("> <"), std::string::npos);
}

// MD5 gets the same pair of algorithms as SHA-1, and SHA-512 gets its own.
TEST(MontarModeloAssinatura, AlgorithmsFollowTheDigest) {
  struct Case {
    TSSLDgst dgst;
    const char* sig;
    const char* dig;
  } cases[] = {
      {TSSLDgst::dgstMD5, "xmldsig#rsa-sha1", "xmldsig#sha1"},
      {TSSLDgst::dgstSHA1, "xmldsig#rsa-sha1", "xmldsig#sha1"},
      {TSSLDgst::dgstSHA512, "xmldsig-more#rsa-sha512", "xmlenc#sha512"},
  };
  for (const auto& c : cases) {
    const std::string t = MontarModeloAssinatura("ID1", false, " Id=\"S1\"", c.dgst);
    EXPECT_NE(t.find(c.sig), std::string::npos) << c.sig;
    EXPECT_NE(t.find(c.dig), std::string::npos) << c.dig;
    // A filled URI gains the "#", so ID1 becomes #ID1; the empty one above stays empty.
    EXPECT_NE(t.find("<Reference URI=\"#ID1\">"), std::string::npos);
    EXPECT_NE(t.find("xmldsig#\" Id=\"S1\"><SignedInfo>"), std::string::npos);
    EXPECT_NE(t.find("<KeyInfo></KeyInfo>"), std::string::npos);
  }
}

TEST(ExtrairURI, CaseSensitiveAttributeSearch) {
  const std::string xml = "<eSocial><evt Id=\"ID1\"><a/></evt></eSocial>";
  EXPECT_EQ(ExtrairURI(xml, "Id"), "ID1");
  EXPECT_EQ(ExtrairURI(xml, "ID"), "");
  // An empty attribute name falls back to Id.
  EXPECT_EQ(ExtrairURI(xml, ""), "ID1");
  // An empty value between quotes is an answer, not an error; missing quotes raise, as the next
  // test shows.
  EXPECT_EQ(ExtrairURI("<a Id=\"\"/>", "Id"), "");
}

TEST(ExtrairURI, UnquotedValueRaises) {
  struct Case {
    const char* xml;
    const char* msg;
  } cases[] = {{"<a Id=ID1/>", "Não encontrei inicio do URI: aspas inicial"},
               {"<a Id=\"ID1/>", "Não encontrei inicio do URI: aspas final"}};
  for (const auto& c : cases) {
    try {
      ExtrairURI(c.xml, "Id");
      ADD_FAILURE() << c.xml;
    } catch (const EZEVeDFeException& e) {
      EXPECT_STREQ(e.what(), c.msg);
    }
  }
}

TEST(ValidarCNPJCPF, ChecksDigitsAndRejectsRepeats) {
  // An empty text means valid. For 112223330001 the weighted sum is 102, remainder 3 by 11, so the
  // first digit is 11 - 3 = 8; the second sum is 120, remainder 10, which gives 1.
  EXPECT_EQ(dfe::ValidarCNPJ("11222333000181"), "");
  EXPECT_EQ(dfe::ValidarCNPJ("11.222.333/0001-81"), "");
  EXPECT_NE(dfe::ValidarCNPJ("11222333000182"), "");
  // All zeros satisfy the check-digit arithmetic, as does the CPF of all ones below, so repeated
  // digits need a rejection of their own.
  EXPECT_NE(dfe::ValidarCNPJ("00000000000000"), "");
  EXPECT_NE(dfe::ValidarCNPJ("1122233300018"), "");
  EXPECT_EQ(dfe::ValidarCPF("52998224725"), "");
  EXPECT_NE(dfe::ValidarCPF("52998224724"), "");
  EXPECT_NE(dfe::ValidarCPF("11111111111"), "");
}

TEST(DFeRandom, StaysBelowTheLimit) {
  for (int i = 0; i < 1000; ++i) {
    const int n = DFeRandom(99999);
    ASSERT_GE(n, 0);
    ASSERT_LT(n, 99999);
  }
  // No number from 0 up lies below a limit of 0, so this limit needs its own answer.
  EXPECT_EQ(DFeRandom(0), 0);
}
