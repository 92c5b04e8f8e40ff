// Holder name, number and authority read out of a certificate's subject and issuer, and the
// picker's list owning its items.

#include "dfe/ZEVeDFeCertificados.h"

#include <gtest/gtest.h>

// The holder's name is the part of CN before the colon and the number the part after it, wherever
// CN stands in the subject. A number whose check digits are wrong is dropped while the name stays:
// 11222333000182 gives none, since the right ending is 81.
TEST(TDadosCertificado, SubjectGivesNameAndNumber) {
  struct Case {
    const char* subject;
    const char* razao;
    const char* cnpj;
  } cases[] = {
      {"C=BR, O=ICP-Brasil, CN=EMPRESA TESTE:11222333000181", "EMPRESA TESTE", "11222333000181"},
      {"CN=FULANO DE TAL:52998224725, OU=RFB e-CPF A1, O=ICP-Brasil", "FULANO DE TAL",
       "52998224725"},
      {"CN=SEM NUMERO, O=ICP-Brasil, C=BR", "SEM NUMERO", ""},
      {"CN=NUMERO ERRADO:11222333000182, O=X", "NUMERO ERRADO", ""},
      {"O=ICP-Brasil, C=BR", "", ""},
      {"CN=ULTIMO", "ULTIMO", ""},
  };
  for (const auto& c : cases) {
    TDadosCertificado d;
    d.SetSubjectName(c.subject);
    EXPECT_EQ(d.RazaoSocial(), c.razao) << c.subject;
    EXPECT_EQ(d.CNPJ(), c.cnpj) << c.subject;
  }
}

// The authority comes from the issuer's CN, without surrounding spaces and without the "RFB v5"
// ending. An issuer with no CN gives an empty text.
TEST(TDadosCertificado, IssuerGivesAuthority) {
  struct Case {
    const char* issuer;
    const char* autoridade;
  } cases[] = {
      {"C=BR, O=ICP-Brasil, CN=AC SERASA RFB v5", "AC SERASA"},
      {"CN= AC TESTE , O=ICP-Brasil", "AC TESTE"},
      {"O=ICP-Brasil", ""},
  };
  for (const auto& c : cases) {
    TDadosCertificado d;
    d.SetIssuerName(c.issuer);
    EXPECT_EQ(d.Certificadora(), c.autoridade) << c.issuer;
  }
}

TEST(TDadosCertificado, SameSubjectKeepsNumberTakenFromExtension) {
  TDadosCertificado d;
  d.SetSubjectName("CN=SEM NUMERO, O=X");
  d.SetCNPJ("11222333000181");
  // Setting an equal subject again must not parse it anew, or the number set by SetCNPJ would be
  // replaced by the empty one of this subject.
  d.SetSubjectName("CN=SEM NUMERO, O=X");
  EXPECT_EQ(d.CNPJ(), "11222333000181");
  // A different subject does reset the number, so one holder's number is not left on another.
  d.SetSubjectName("CN=OUTRO, O=X");
  EXPECT_EQ(d.CNPJ(), "");
}

TEST(TDadosCertificado, ClearEmptiesEverything) {
  TDadosCertificado d;
  d.SetThumbPrint("AB");
  d.SetNumeroSerie("01");
  d.SetDataVenc(45000);
  d.SetTipo(TSSLTipoCertificado::tpcA1);
  d.SetSubjectName("CN=X:11222333000181");
  d.Clear();
  EXPECT_EQ(d.ThumbPrint(), "");
  EXPECT_EQ(d.NumeroSerie(), "");
  EXPECT_EQ(d.CNPJ(), "");
  EXPECT_EQ(d.DataVenc(), 0);
  EXPECT_EQ(d.Tipo(), TSSLTipoCertificado::tpcDesconhecido);
}

TEST(TListaCertificados, OwnsItsItems) {
  TListaCertificados l;
  TDadosCertificado& a = l.New();
  a.SetNumeroSerie("01");
  auto b = std::make_unique<TDadosCertificado>();
  b->SetNumeroSerie("02");
  // Ownership moves to the list and the return value is the new item's index, 1 after the item
  // made by New.
  EXPECT_EQ(l.Add(std::move(b)), 1u);
  EXPECT_EQ(l.Count(), 2u);
  EXPECT_EQ(l[0].NumeroSerie(), "01");
  EXPECT_EQ(l.GetObject(1).NumeroSerie(), "02");
  // The index equal to the count is the first invalid one, and it raises instead of reading past
  // the items.
  EXPECT_THROW(l.GetObject(2), std::out_of_range);
  l.Clear();
  EXPECT_EQ(l.Count(), 0u);
}
