// Digests against known vectors and in blocks, MD2 refused, Base64 round trips, and the error code
// as eight hex digits.

#include "platform/Crypto.h"

#include <gtest/gtest.h>

using namespace platform;

// Exercises the digest, Base64 and hex helpers with fixed inputs whose results are written out, so
// a mistake shared by two functions cannot hide. The block test is the exception: it compares
// Hasher with the one-call Digest, which the vectors for "abc" have pinned down.
TEST(Digest, KnownVectors) {
  struct Case {
    DigestAlg alg;
    const char* hex;
  } cases[] = {
      {DigestAlg::MD5, "900150983CD24FB0D6963F7D28E17F72"},
      {DigestAlg::MD4, "A448017AAF21D8525FC10AE87AA6729D"},
      {DigestAlg::SHA1, "A9993E364706816ABA3E25717850C26C9CD0D89D"},
      {DigestAlg::SHA256, "BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD"},
      {DigestAlg::SHA512, "DDAF35A193617ABACC417349AE20413112E6FA4E89A97EA20A9EEEE64B55D39A"
                          "2192992A274FC1A836BA3C23A3FEEBBD454D4423643CE80E2A9AC94FA54CA49F"},
  };
  for (const Case& k : cases)
    EXPECT_EQ(HexUpper(Digest(k.alg, "abc")), k.hex) << DigestName(k.alg);
}

TEST(Digest, BlocksGiveTheSameDigestAsOneCall) {
  std::string data(100000, 'x');
  Hasher h(DigestAlg::SHA256);
  // 100000 bytes make three blocks of 32768 and a last one of 1696, since substr stops at the end
  // of the data. The sum must not depend on where the blocks are cut.
  for (std::size_t i = 0; i < data.size(); i += 32768)
    h.Update(std::string_view(data).substr(i, 32768));
  EXPECT_EQ(h.Final(), Digest(DigestAlg::SHA256, data));
}

TEST(Digest, Md2IsNotSupported) {
  try {
    // The constructor itself throws, before any data is given.
    Hasher h(DigestAlg::MD2);
    FAIL() << "MD2 digest made";
  } catch (const CryptoError& e) {
    EXPECT_EQ(e.kind(), CryptoError::Kind::UnsupportedDigest);
    EXPECT_STREQ(e.what(), "O Provedor de Criptografia não suporta o algoritmo: MD2");
  }
}

TEST(Base64, RoundTripAndSkipsForeignCharacters) {
  // The length is given because the first byte is zero and would otherwise end the string at once.
  std::string bytes("\x00\xFF\x10 binário", 11);
  std::string b64 = Base64Encode(bytes);
  EXPECT_EQ(b64.find('\n'), std::string::npos);
  EXPECT_EQ(Base64Decode(b64), bytes);
  EXPECT_EQ(Base64Encode("ab"), "YWI=");
  EXPECT_EQ(Base64Decode("YW\r\nI=\t"), "ab");
  // Works without the closing '=' too: three characters carry 18 bits, enough for two bytes, and
  // the two spare bits are dropped.
  EXPECT_EQ(Base64Decode("Y!W*I"), "ab");
}

TEST(HexCode, EightUpperDigits) {
  EXPECT_EQ(HexCode(0x8010006B), "8010006B");
  // Short codes are filled with zeros on the left, so 10 becomes 0000000A.
  EXPECT_EQ(HexCode(10), "0000000A");
}
