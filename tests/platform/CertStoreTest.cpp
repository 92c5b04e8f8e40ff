// The folder store: added PFX files are named by serial and kept private, a failed re-add leaves
// the old file whole, listing and finding by serial, and a password that opens nothing is reported.

#include "platform/CertStore.h"
#include "platform/Pkcs12.h"
#include "support/TestCertificates.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

using namespace platform;
using testenv::Certs;
namespace fs = std::filesystem;

namespace {

// A store folder holding the company's PFX under an arbitrary name and a second certificate
// added through the store.
struct StoreFixture : testing::Test {
  // GoogleTest builds a fresh fixture for each test, so a test may replace, remove or
  // re-permission files here without disturbing the others.
  testenv::TempDir dir;
  // Taken from the file name that Add returned, so comparing it with the serial read out of a
  // certificate checks the naming rule.
  std::string otherSerial;
  void SetUp() override {
    // Copied in directly, not through Add, so this file's name says nothing about its serial. The
    // list order, the search by content and the passed-over wrong password all depend on that
    // difference.
    fs::copy_file(Certs().companyPfxLegacy, dir / "b-empresa.pfx");
    auto other = Certs().MakePfx("outra", "/C=BR/CN=OUTRA EMPRESA:11444777000161");
    // Add returns the path of the stored file; its stem, the name without ".pfx", is the serial.
    otherSerial =
        CertStore(dir.path()).Add(testenv::readFile(other), Certs().password).stem().string();
    // Must not show up in List, which is expected to hold two entries, but does count among the
    // three files of the folder.
    testenv::writeFile(dir / "notas.txt", "not a certificate");
  }
};

} // namespace

TEST_F(StoreFixture, AddNamesTheFileBySerialAndKeepsItPrivate) {
  fs::path f = dir / (otherSerial + ".pfx");
  ASSERT_TRUE(fs::exists(f));
  struct stat st {};
  ASSERT_EQ(::stat(f.c_str(), &st), 0);
  // st_mode also carries the file type bits, so the mask keeps just the permissions: 0600 is read
  // and write for the owner and nothing for group or others.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(ImportPfx(testenv::readFile(f), Certs().password).cert.SerialNumber(), otherSerial);
}

TEST_F(StoreFixture, ReAddThatCannotBeWrittenLeavesTheStoredPfxWhole) {
  const fs::path f = dir / (otherSerial + ".pfx");
  const std::string before = testenv::readFile(f);
  // A full disk or a file-size limit: every write beyond 100 bytes fails.
  struct rlimit old {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
  // Exceeding RLIMIT_FSIZE raises SIGXFSZ, which ends the process by default. With the signal
  // ignored the write fails with an error instead, which Add can report as a CryptoError.
  auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  // Starts from the old values so that the hard limit stays as it was; with only the soft limit
  // lowered, the process may raise it again without privileges.
  struct rlimit small = old;
  small.rlim_cur = 100;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  EXPECT_THROW(CertStore(dir.path()).Add(before, Certs().password), CryptoError);
  ::setrlimit(RLIMIT_FSIZE, &old);
  // The limit holds for the whole process, so it is lifted before anything else runs. The handler
  // comes back after it, so no write can meet the small limit with the default action in force.
  std::signal(SIGXFSZ, oldHandler);

  EXPECT_EQ(testenv::readFile(f), before);
  EXPECT_EQ(ImportPfx(testenv::readFile(f), Certs().password).cert.SerialNumber(), otherSerial);
  // Expected are the two PFX files and notas.txt; a fourth entry would be a leftover of the failed
  // write.
  std::size_t files = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir.path()))
    ++files;
  EXPECT_EQ(files, 3u) << "no temporary file is left behind";
}

TEST_F(StoreFixture, AddReplacesALinkWithoutWritingThroughItAndClosesTheFolder) {
  testenv::TempDir elsewhere;
  const fs::path victim = elsewhere / "victim.txt";
  testenv::writeFile(victim, "keep me");
  const fs::path f = dir / (otherSerial + ".pfx");
  const std::string pfx = testenv::readFile(f);
  fs::remove(f);
  // The link takes the very name Add will choose, because the PFX added below carries the same
  // serial. Writing through it would overwrite victim.txt.
  fs::create_symlink(victim, f);
  // Opened up on purpose, so that the 0700 found at the end must come from using the store.
  fs::permissions(dir.path(), fs::perms(0755));

  CertStore(dir.path()).Add(pfx, Certs().password);
  EXPECT_EQ(testenv::readFile(victim), "keep me");
  EXPECT_FALSE(fs::is_symlink(f));
  EXPECT_EQ(testenv::readFile(f), pfx);
  EXPECT_EQ(static_cast<unsigned>(fs::status(dir.path()).permissions()) & 0777, 0700u);
}

TEST_F(StoreFixture, ListsEveryPfxInNameOrder) {
  auto list = CertStore(dir.path()).List(Certs().password);
  ASSERT_EQ(list.size(), 2u);
  // "00..." sorts before "b-empresa.pfx".
  EXPECT_EQ(list[0].cert.SerialNumber(), otherSerial);
  EXPECT_EQ(list[1].cert.SerialNumber(), Certs().companySerial);
  EXPECT_EQ(list[1].file, dir / "b-empresa.pfx");
  EXPECT_TRUE(list[1].error.empty());
}

TEST_F(StoreFixture, FileThePasswordDoesNotOpenIsListedWithItsError) {
  auto list = CertStore(dir.path()).List(Certs().wrongPassword);
  ASSERT_EQ(list.size(), 2u);
  // A file that does not open still yields an entry, with a null certificate and the reason in
  // error, so one bad file does not hide the others.
  for (const StoreEntry& e : list) {
    EXPECT_TRUE(e.cert.IsNull());
    EXPECT_EQ(e.error, "PFXDataToCertContextWinApi: Senha informada está errada");
  }
}

TEST_F(StoreFixture, FindsBySerialWithKey) {
  CertStore store(dir.path());
  // One serial is also its file's name, the other sits in b-empresa.pfx, so both ways of finding a
  // certificate are covered.
  for (const std::string& serial : {Certs().companySerial, otherSerial}) {
    auto ctx = store.Find(serial, Certs().password);
    ASSERT_TRUE(ctx) << serial;
    EXPECT_EQ(ctx->cert.SerialNumber(), serial);
    EXPECT_FALSE(ctx->key.IsNull());
  }
  // A serial that no file holds gives an empty result, not an exception.
  EXPECT_FALSE(store.Find("0123ABCD", Certs().password));
}

TEST_F(StoreFixture, WrongPasswordForTheSerialsOwnFileIsReported) {
  CertStore store(dir.path());
  try {
    // The file is named after this serial, so a failure to open it concerns the certificate asked
    // for and is thrown, unlike the company's file below, whose name gives no such hint.
    store.Find(otherSerial, Certs().wrongPassword);
    FAIL() << "found with a wrong password";
  } catch (const CryptoError& e) {
    EXPECT_EQ(e.kind(), CryptoError::Kind::WrongPassword);
  }
  // A file under another name that the password does not open is passed over.
  EXPECT_FALSE(store.Find(Certs().companySerial, Certs().wrongPassword));
}

TEST(CertStore, MissingFolderIsUnavailable) {
  testenv::TempDir dir;
  try {
    // The folder is checked when the store is constructed, so no List or Find call is needed to
    // see the error.
    CertStore store(dir / "nao-existe");
    FAIL() << "opened a missing folder";
  } catch (const CryptoError& e) {
    EXPECT_EQ(e.kind(), CryptoError::Kind::StoreUnavailable);
  }
}
