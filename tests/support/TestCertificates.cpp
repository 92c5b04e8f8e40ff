// Makes the certificate set with the openssl tool once per build folder, under a file lock so that
// test processes started together make it once, and again when its layout changed or it nears
// expiry.

#include "support/TestCertificates.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <optional>
#include <random>
#include <sstream>
#include <stdexcept>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace testenv {

namespace {

// Bump when the files of the set or the way they are made change, so that build folders
// holding an older set make it again.
constexpr int kLayout = 1;
// A set whose certificates expire sooner than this is made again.
constexpr std::time_t kMinLifetime = 24 * 60 * 60;

const char* const kSetFiles[] = {"pass.txt",           "ca.pem",      "ca.key",
                                 "empresa.pem",        "empresa.key", "empresa.pfx",
                                 "empresa-legacy.pfx", "server.pem",  "server.key"};
// Written last: the layout, the earliest expiry of the set and the company serial.
const char* const kManifest = "set.txt";

fs::path SetFolder() {
  return fs::path(VARNELO_BINARY_DIR) / "testcerts";
}

// Beside the set, not in it: the set folder is replaced as a whole.
fs::path LockFile(const fs::path& set) {
  return set.parent_path() / (set.filename().string() + ".lock");
}

// FNV-1a: a stable short name for a text, the same in every process and build.
std::string HashHex(const std::string& text) {
  std::uint64_t h = 14695981039346656037ull;
  for (unsigned char c : text)
    h = (h ^ c) * 1099511628211ull;
  char buf[17];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h));
  return buf;
}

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

// Created with its final mode, so the secret is never readable by others, not even briefly.
void WriteSecret(const fs::path& p, const std::string& secret) {
  int fd = ::open(p.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0)
    throw std::runtime_error("cannot create " + p.string());
  bool ok = ::write(fd, secret.data(), secret.size()) == static_cast<ssize_t>(secret.size());
  ok = ::close(fd) == 0 && ok;
  if (!ok)
    throw std::runtime_error("cannot write " + p.string());
}

// An exclusive flock held while alive. The kernel drops it when the holder dies, so a
// crashed generation never blocks the next run.
class FileLock {
public:
  explicit FileLock(const fs::path& p)
      : fd_(::open(p.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600)) {
    if (fd_ < 0)
      throw std::runtime_error("cannot open " + p.string());
    while (::flock(fd_, LOCK_EX) != 0) {
      if (errno != EINTR) {
        ::close(fd_);
        throw std::runtime_error("cannot lock " + p.string());
      }
    }
  }
  ~FileLock() { ::close(fd_); }
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

private:
  int fd_;
};

struct Manifest {
  int layout = 0;
  long long notAfter = 0; // seconds since the epoch, UTC
  std::string companySerial;
};

std::string ToText(const Manifest& m) {
  return "layout=" + std::to_string(m.layout) + "\nnotAfter=" + std::to_string(m.notAfter) +
         "\ncompanySerial=" + m.companySerial + "\n";
}

std::optional<Manifest> ReadManifest(const fs::path& p) {
  std::error_code ec;
  if (!fs::is_regular_file(p, ec))
    return std::nullopt;
  Manifest m;
  std::istringstream in(readFile(p));
  try {
    for (std::string line; std::getline(in, line);) {
      auto eq = line.find('=');
      std::string key = line.substr(0, eq),
                  value = eq == std::string::npos ? "" : line.substr(eq + 1);
      if (key == "layout")
        m.layout = std::stoi(value);
      else if (key == "notAfter")
        m.notAfter = std::stoll(value);
      else if (key == "companySerial")
        m.companySerial = value;
    }
  } catch (const std::logic_error&) { // stoi/stoll on a damaged file
    return std::nullopt;
  }
  return m;
}

// The set's manifest when the folder holds a complete set of the current layout that stays
// valid long enough; nothing otherwise.
std::optional<Manifest> ReadySet(const fs::path& dir) {
  for (const char* name : kSetFiles) {
    std::error_code ec;
    auto size = fs::file_size(dir / name, ec);
    if (ec || size == 0)
      return std::nullopt;
  }
  auto m = ReadManifest(dir / kManifest);
  if (!m || m->layout != kLayout || m->companySerial.empty() ||
      m->notAfter - static_cast<long long>(std::time(nullptr)) < kMinLifetime)
    return std::nullopt;
  return m;
}

long long NotAfter(const fs::path& cert) {
  int status = -1;
  std::string out = shellOutput("openssl x509 -noout -enddate -dateopt iso_8601 -in " +
                                    Quote(cert) + " 2>/dev/null",
                                &status);
  std::tm tm{};
  if (status != 0 || std::sscanf(out.c_str(), "notAfter=%d-%d-%d %d:%d:%d", &tm.tm_year, &tm.tm_mon,
                                 &tm.tm_mday, &tm.tm_hour, &tm.tm_min, &tm.tm_sec) != 6)
    throw std::runtime_error("cannot read the expiry of " + cert.string() + ": " + out);
  tm.tm_year -= 1900;
  tm.tm_mon -= 1;
  return static_cast<long long>(::timegm(&tm));
}

// A certificate for `subject` signed by the CA in `caDir`, made in `work`; its PFX.
fs::path Issue(const fs::path& work, const fs::path& caDir, const std::string& name,
               const std::string& subject, const std::string& extraExtensions,
               const std::string& serialHex) {
  OpensslRunner run{work};
  std::string ext = "[ext]\nbasicConstraints=CA:FALSE\n"
                    "keyUsage=critical,digitalSignature,nonRepudiation,keyEncipherment\n"
                    "extendedKeyUsage=clientAuth,emailProtection\n";
  if (!extraExtensions.empty())
    ext += "subjectAltName=@san\n[san]\n" + extraExtensions;
  writeFile(work / (name + ".ext"), ext);
  const std::string ca = Quote(caDir / "ca.pem");
  run("req -new -utf8 -multivalue-rdn -newkey rsa:2048 -nodes -keyout '" + name + ".key' -out '" +
      name + ".csr' -subj '" + subject + "'");
  run("x509 -req -in '" + name + ".csr' -CA " + ca + " -CAkey " + Quote(caDir / "ca.key") +
      " -set_serial 0x" + serialHex + " -days 365 -sha256 -extfile '" + name +
      ".ext' -extensions ext -out '" + name + ".pem'");
  run("pkcs12 -export -in '" + name + ".pem' -inkey '" + name + ".key' -certfile " + ca +
      " -passout file:" + Quote(caDir / "pass.txt") + " -out '" + name + ".pfx'");
  return work / (name + ".pfx");
}

// Makes the whole set in the empty folder `d`, the manifest last.
Manifest Generate(const fs::path& d) {
  WriteSecret(d / "pass.txt", RandomText(20));
  OpensslRunner run{d};
  run("req -x509 -newkey rsa:2048 -nodes -keyout ca.key -out ca.pem -days 3650 -sha256 "
      "-subj '/C=BR/O=ICP-Brasil/OU=Autoridade Certificadora de Teste/CN=AC TESTE RFB v5' "
      "-addext basicConstraints=critical,CA:TRUE -addext keyUsage=critical,keyCertSign,cRLSign");

  std::string serial = RandomSerialHex();
  Issue(d, d, "empresa", "/C=BR/O=ICP-Brasil/OU=Teste/CN=EMPRESA TESTE:11222333000181", kCompanySan,
        serial);
  run("pkcs12 -export -legacy -in empresa.pem -inkey empresa.key -certfile ca.pem "
      "-passout file:pass.txt -out empresa-legacy.pfx");

  writeFile(d / "server.ext", "[ext]\nbasicConstraints=CA:FALSE\n"
                              "keyUsage=critical,digitalSignature,keyEncipherment\n"
                              "extendedKeyUsage=serverAuth\n"
                              "subjectAltName=DNS:localhost,IP:127.0.0.1\n");
  run("req -new -newkey rsa:2048 -nodes -keyout server.key -out server.csr -subj '/CN=localhost'");
  run("x509 -req -in server.csr -CA ca.pem -CAkey ca.key -set_serial 0x" + RandomSerialHex() +
      " -days 365 -sha256 -extfile server.ext -extensions ext -out server.pem");

  Manifest m;
  m.layout = kLayout;
  m.notAfter =
      std::min({NotAfter(d / "ca.pem"), NotAfter(d / "empresa.pem"), NotAfter(d / "server.pem")});
  m.companySerial = "00" + serial;
  writeFile(d / kManifest, ToText(m));
  return m;
}

// Makes the set in a private sibling folder and renames it into place only when complete,
// so no process ever reads half a set. The caller holds the lock.
Manifest Regenerate(const fs::path& set) {
  const fs::path parent = set.parent_path();
  const std::string prefix = set.filename().string() + ".";
  for (const auto& e : fs::directory_iterator(parent)) // left by a generation that died
    if (e.path().filename().string().rfind(prefix, 0) == 0 && e.is_directory())
      fs::remove_all(e.path());

  const std::string pid = std::to_string(::getpid());
  const fs::path tmp = parent / (prefix + "tmp-" + pid);
  if (::mkdir(tmp.c_str(), 0700) != 0)
    throw std::runtime_error("cannot create " + tmp.string());
  Manifest m;
  try {
    m = Generate(tmp);
  } catch (...) {
    std::error_code ec;
    fs::remove_all(tmp, ec);
    throw;
  }
  if (fs::exists(set)) { // stale or damaged: a directory cannot be renamed over a full one
    const fs::path old = parent / (prefix + "old-" + pid);
    fs::rename(set, old);
    fs::remove_all(old);
  }
  fs::rename(tmp, set);
  return m;
}

} // namespace

TestCertificates::TestCertificates() : dir(SetFolder()) {
  fs::create_directories(dir.path().parent_path());
  FileLock lock(LockFile(dir.path()));
  std::optional<Manifest> m = ReadySet(dir.path());
  if (!m)
    m = Regenerate(dir.path());

  password = readFile(dir / "pass.txt");
  wrongPassword = password + "x";
  companySerial = m->companySerial;
  caCertPem = dir / "ca.pem";
  caKeyPem = dir / "ca.key";
  companyCertPem = dir / "empresa.pem";
  companyKeyPem = dir / "empresa.key";
  companyPfx = dir / "empresa.pfx";
  companyPfxLegacy = dir / "empresa-legacy.pfx";
  serverCertPem = dir / "server.pem";
  serverKeyPem = dir / "server.key";
}

// Cached in the set like the rest, keyed by the arguments: a fresh RSA key per call would cost
// every test process about as much as the whole set.
fs::path TestCertificates::MakePfx(const std::string& name, const std::string& subject,
                                   const std::string& extraExtensions,
                                   const std::string& serialHex) const {
  const fs::path extra = dir / "extra";
  const fs::path done =
      extra / (name + "-" + HashHex(subject + '\0' + extraExtensions + '\0' + serialHex));
  const fs::path pfx = done / (name + ".pfx");
  FileLock lock(LockFile(dir.path()));
  std::error_code ec;
  if (fs::is_regular_file(pfx, ec))
    return pfx;
  fs::create_directories(extra);
  for (const auto& e : fs::directory_iterator(extra)) // left by a process that died
    if (e.path().filename().string().rfind(".tmp-", 0) == 0)
      fs::remove_all(e.path());
  const fs::path tmp = extra / (".tmp-" + std::to_string(::getpid()));
  fs::create_directory(tmp);
  try {
    Issue(tmp, dir.path(), name, subject, extraExtensions,
          serialHex.empty() ? RandomSerialHex() : serialHex);
  } catch (...) {
    fs::remove_all(tmp, ec);
    throw;
  }
  fs::rename(tmp, done);
  return pfx;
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

std::filesystem::path MakeCertificateStore(const std::filesystem::path& folder) {
  const auto& certs = Certs();
  const auto store = folder / "loja";
  std::filesystem::create_directories(store);
  const auto run = [](const std::string& command) {
    int status = 0;
    const std::string out = shellOutput(command + " 2>&1", &status);
    if (status != 0)
      throw std::runtime_error(command + ": " + out);
  };
  const auto exportPfx = [&](const std::string& cert, const std::string& key,
                             const std::string& name) {
    run("openssl pkcs12 -export -in " + cert + " -inkey " + key + " -passout pass: -out " +
        (store / name).string());
  };
  exportPfx(certs.companyCertPem.string(), certs.companyKeyPem.string(), "a_empresa.pfx");
  for (const auto& [name, cn] :
       {std::pair{"b_semcnpj", "SEM CNPJ"}, std::pair{"c_outra", "OUTRA EMPRESA:99888777000100"}}) {
    const std::string base = (folder / name).string();
    run("openssl req -x509 -newkey rsa:2048 -nodes -days 30 -subj '/CN=" + std::string(cn) +
        "' -keyout " + base + ".key -out " + base + ".pem");
    exportPfx(base + ".pem", base + ".key", std::string(name) + ".pfx");
  }
  return store;
}

} // namespace testenv
