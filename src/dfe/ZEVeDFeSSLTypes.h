// Choices of the signing and transport facade. Ordinals are stored in settings files, so the
// order of the values is part of the interface.

#pragma once

#include <string>

enum class TSSLLib {
  libNone,
  libOpenSSL,
  libCapicom,
  libCapicomNorvakSoap,
  libWinCrypt,
  libCustom
};
enum class TSSLCryptLib { cryNone, cryOpenSSL, cryCapicom, cryWinCrypt };
enum class TSSLHttpLib { httpNone, httpWinINet, httpWinHttp, httpOpenSSL, httpIndy };
enum class TSSLXmlSignLib { xsNone, xsXmlSec, xsMsXml, xsMsXmlCapicom, xsLibXml2 };
enum class TSSLType { LT_all, LT_SSLv2, LT_SSLv3, LT_TLSv1, LT_TLSv1_1, LT_TLSv1_2, LT_SSHv2 };
enum class TSSLStoreLocation {
  slMemory,
  slLocalMachine,
  slCurrentUser,
  slActiveDirectory,
  slSmartCard
};
enum class TSSLDgst {
  dgstMD2,
  dgstMD4,
  dgstMD5,
  dgstRMD160,
  dgstSHA,
  dgstSHA1,
  dgstSHA256,
  dgstSHA512
};
enum class TSSLHashOutput { outHexa, outBase64, outBinary };
enum class TSSLTipoCertificado { tpcDesconhecido, tpcA1, tpcA3 };

// A signed document and the schema's verdict on it.
struct TDFeXMLAssinadoValidado {
  std::string XML;
  bool Valido = false;
  std::string MsgErro; // the validator's message when not valid
};
