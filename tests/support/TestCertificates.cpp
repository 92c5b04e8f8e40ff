#include "support/TestCertificates.h"

#include <cstdlib>
#include <random>
#include <stdexcept>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace testenv {

namespace {

std::string Quote(const fs::path& p) {
  return "'" + p.string() + "'";
}

std::string RandomText(std::size_t n) {
  static const char* chars = "ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz23456789";
  std::random_device rd;
  std::string s;
  for (std::size_t i = 0; i < n; ++i)
    s += chars[rd() % 57];
  return s;
}

std::string RandomSerialHex() {
  std::random_device rd;
  std::string hex = "E"; // high bit set: the DER integer gets a leading 00 byte
  static const char* digits = "0123456789ABCDEF";
  for (int i = 0; i < 31; ++i)
    hex += digits[rd() % 16];
  return hex;
}

// The company's alternative names as ICP-Brasil e-CNPJ certificates carry them: responsible
// person's data (birth date, CPF, NIS, RG, issuer), name, CNPJ and CEI.
const char* kCompanySan =
    "otherName.1 = 2.16.76.1.3.4;OCTETSTRING:0101198012345678909000000000000000000000012345SSPSP\n"
    "otherName.2 = 2.16.76.1.3.2;OCTETSTRING:RESPONSAVEL TESTE\n"
    "otherName.3 = 2.16.76.1.3.3;OCTETSTRING:11222333000181\n"
    "otherName.4 = 2.16.76.1.3.7;OCTETSTRING:000000000000\n";

} // namespace

struct OpensslRunner {
  const fs::path& dir;
  void operator()(const std::string& args) const {
    fs::path log = dir / "openssl.log";
    std::string cmd = "cd " + Quote(dir) + " && openssl " + args + " >" + Quote(log) + " 2>&1";
    if (std::system(cmd.c_str()) != 0)
      throw std::runtime_error("openssl " + args.substr(0, args.find(' ')) +
                               " failed: " + readFile(log));
  }
};

TestCertificates::TestCertificates() {
  password = RandomText(20);
  wrongPassword = password + "x";
  fs::path pw = dir / "pass.txt";
  writeFile(pw, password);
  ::chmod(pw.c_str(), 0600);
  OpensslRunner run{dir.path()};

  caCertPem = dir / "ca.pem";
  caKeyPem = dir / "ca.key";
  run("req -x509 -newkey rsa:2048 -nodes -keyout ca.key -out ca.pem -days 3650 -sha256 "
      "-subj '/C=BR/O=ICP-Brasil/OU=Autoridade Certificadora de Teste/CN=AC TESTE RFB v5' "
      "-addext basicConstraints=critical,CA:TRUE -addext keyUsage=critical,keyCertSign,cRLSign");

  std::string serial = RandomSerialHex();
  companySerial = "00" + serial;
  companyPfx = MakePfx("empresa", "/C=BR/O=ICP-Brasil/OU=Teste/CN=EMPRESA TESTE:11222333000181",
                       kCompanySan, serial);
  companyCertPem = dir / "empresa.pem";
  companyKeyPem = dir / "empresa.key";
  companyPfxLegacy = dir / "empresa-legacy.pfx";
  run("pkcs12 -export -legacy -in empresa.pem -inkey empresa.key -certfile ca.pem "
      "-passout file:pass.txt -out empresa-legacy.pfx");

  serverCertPem = dir / "server.pem";
  serverKeyPem = dir / "server.key";
  writeFile(dir / "server.ext", "[ext]\nbasicConstraints=CA:FALSE\n"
                                "keyUsage=critical,digitalSignature,keyEncipherment\n"
                                "extendedKeyUsage=serverAuth\n"
                                "subjectAltName=DNS:localhost,IP:127.0.0.1\n");
  run("req -new -newkey rsa:2048 -nodes -keyout server.key -out server.csr -subj '/CN=localhost'");
  run("x509 -req -in server.csr -CA ca.pem -CAkey ca.key -set_serial 0x" + RandomSerialHex() +
      " -days 365 -sha256 -extfile server.ext -extensions ext -out server.pem");
}

fs::path TestCertificates::MakePfx(const std::string& name, const std::string& subject,
                                   const std::string& extraExtensions,
                                   const std::string& serialHex) const {
  OpensslRunner run{dir.path()};
  std::string ext = "[ext]\nbasicConstraints=CA:FALSE\n"
                    "keyUsage=critical,digitalSignature,nonRepudiation,keyEncipherment\n"
                    "extendedKeyUsage=clientAuth,emailProtection\n";
  if (!extraExtensions.empty())
    ext += "subjectAltName=@san\n[san]\n" + extraExtensions;
  writeFile(dir / (name + ".ext"), ext);
  std::string serial = serialHex.empty() ? RandomSerialHex() : serialHex;
  run("req -new -utf8 -multivalue-rdn -newkey rsa:2048 -nodes -keyout '" + name + ".key' -out '" +
      name + ".csr' -subj '" + subject + "'");
  run("x509 -req -in '" + name + ".csr' -CA ca.pem -CAkey ca.key -set_serial 0x" + serial +
      " -days 365 -sha256 -extfile '" + name + ".ext' -extensions ext -out '" + name + ".pem'");
  run("pkcs12 -export -in '" + name + ".pem' -inkey '" + name + ".key' -certfile ca.pem " +
      "-passout file:pass.txt -out '" + name + ".pfx'");
  return dir / (name + ".pfx");
}

namespace {

void Shell(const fs::path& dir, const std::string& cmd) {
  fs::path log = dir / "cmd.log";
  std::string full = "cd " + Quote(dir) + " && " + cmd + " >" + Quote(log) + " 2>&1";
  if (std::system(full.c_str()) != 0)
    throw std::runtime_error(cmd.substr(0, cmd.find(' ')) + " failed: " + readFile(log));
}

const char* kSoftHsmModule = "/usr/lib/softhsm/libsofthsm2.so";

} // namespace

bool TestSoftHsmToken::Available() {
  return fs::exists(kSoftHsmModule) &&
         std::system("command -v softhsm2-util >/dev/null && command -v pkcs11-tool >/dev/null") ==
             0;
}

TestSoftHsmToken::TestSoftHsmToken(const TestCertificates& certs) : modulePath(kSoftHsmModule) {
  pin = RandomText(8);
  std::string soPin = RandomText(8);
  fs::create_directories(dir / "tokens");
  writeFile(dir / "softhsm2.conf", "directories.tokendir = " + (dir / "tokens").string() +
                                       "\nobjectstore.backend = file\nlog.level = ERROR\n");
  ::setenv("SOFTHSM2_CONF", (dir / "softhsm2.conf").c_str(), 1);
  std::string label = std::string("'") + kLabel + "'";
  Shell(dir.path(), "softhsm2-util --init-token --free --label " + label + " --pin " + pin +
                        " --so-pin " + soPin);
  Shell(dir.path(), "softhsm2-util --import " + Quote(certs.companyKeyPem) + " --token " + label +
                        " --label empresa --id 01 --pin " + pin);
  Shell(dir.path(), "openssl x509 -in " + Quote(certs.companyCertPem) + " -outform DER -out c.der");
  Shell(dir.path(), "pkcs11-tool --module " + modulePath + " --token-label " + label +
                        " --login --pin " + pin +
                        " --write-object c.der --type cert --id 01 --label empresa");
}

const TestCertificates& TestCertificates::Shared() {
  static TestCertificates certs;
  return certs;
}

} // namespace testenv
