// The store is plain PFX files in a private folder: listing reads each with the given password (or
// the empty one), finding matches the serial, and adding writes a new owner-only file.

#include "platform/CertStore.h"

#include "platform/Files.h"
#include "platform/Pkcs11Token.h"
#include "platform/Pkcs12.h"
#include "platform/Utf8.h"

#include <algorithm>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace platform {

namespace {

bool IsPfxFile(const fs::directory_entry& e) {
  if (!e.is_regular_file())
    return false;
  std::string ext = AsciiLower(e.path().extension().string());
  return ext == ".pfx" || ext == ".p12";
}

std::string ReadAll(const fs::path& p) {
  std::optional<std::string> bytes = ReadFile(p.string());
  if (!bytes)
    throw CryptoError(CryptoError::Kind::General, "Arquivo: " + p.string() + " não pode ser lido");
  return *bytes;
}

// Certificates of one PFX file: with the password, else with the empty one.
std::vector<Certificate> ReadCertificates(const std::string& pfx, std::string_view password) {
  try {
    return ReadPfxCertificates(pfx, password);
  } catch (const CryptoError& e) {
    if (e.kind() != CryptoError::Kind::WrongPassword || password.empty())
      throw;
  }
  return ReadPfxCertificates(pfx, {});
}

// The certificate a PFX stands for: the one paired with its key (listed first).
Certificate MainCertificate(const std::string& pfx, std::string_view password) {
  std::vector<Certificate> certs = ReadCertificates(pfx, password);
  return certs.empty() ? Certificate() : certs.front();
}

// The PFX files of the folder, in name order.
std::vector<fs::path> PfxFiles(const fs::path& folder) {
  std::vector<fs::path> files;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(folder, ec))
    if (IsPfxFile(e))
      files.push_back(e.path());
  if (ec)
    throw CryptoError(CryptoError::Kind::StoreUnavailable,
                      "Pasta de certificados não pode ser lida: " + folder.string());
  std::sort(files.begin(), files.end());
  return files;
}

// The folder holds private keys: nobody but its owner may list or enter it. Best effort for a
// folder of another owner: the file itself is owner-only anyway.
void KeepFolderPrivate(const fs::path& folder) {
  struct stat st {};
  if (::stat(folder.c_str(), &st) == 0 && (st.st_mode & 077) != 0)
    ::chmod(folder.c_str(), st.st_mode & 0700);
}

} // namespace

CertStore::CertStore(fs::path folder, std::shared_ptr<Pkcs11Module> tokens)
    : folder_(std::move(folder)), tokens_(std::move(tokens)) {
  std::error_code ec;
  if (!fs::is_directory(folder_, ec))
    throw CryptoError(CryptoError::Kind::StoreUnavailable,
                      "Pasta de certificados não encontrada: " + folder_.string());
}

std::vector<StoreEntry> CertStore::List(std::string_view password) const {
  std::vector<StoreEntry> out;
  for (const fs::path& file : PfxFiles(folder_)) {
    StoreEntry entry;
    entry.file = file;
    try {
      entry.cert = MainCertificate(ReadAll(file), password);
      if (entry.cert.IsNull())
        entry.error = "Arquivo sem Certificado";
    } catch (const CryptoError& e) {
      entry.error = e.what();
    }
    out.push_back(std::move(entry));
  }
  if (tokens_)
    for (Certificate& c : tokens_->Certificates()) {
      StoreEntry entry;
      entry.cert = std::move(c);
      entry.onToken = true;
      out.push_back(std::move(entry));
    }
  return out;
}

std::optional<CertContext> CertStore::Find(std::string_view serial,
                                           std::string_view password) const {
  std::vector<fs::path> files = PfxFiles(folder_);
  // The file named after the serial first: its errors (a wrong password) are the user's.
  auto named = std::find_if(files.begin(), files.end(), [&](const fs::path& p) {
    return AsciiUpper(ReplaceAll(p.stem().string(), " ", "")) == serial;
  });
  if (named != files.end()) {
    CertContext ctx = ImportPfx(ReadAll(*named), password);
    if (ctx.cert.SerialNumber() == serial)
      return ctx;
    files.erase(named);
  }
  for (const fs::path& file : files) {
    std::string pfx;
    std::vector<Certificate> certs;
    try {
      pfx = ReadAll(file);
      certs = ReadCertificates(pfx, password);
    } catch (const CryptoError&) {
      continue; // another certificate's file that this password does not open
    }
    for (const Certificate& c : certs)
      if (c.SerialNumber() == serial) {
        CertContext ctx = ImportPfx(pfx, password);
        if (ctx.cert.SerialNumber() == serial)
          return ctx;
      }
  }
  if (tokens_)
    return tokens_->Find(serial);
  return std::nullopt;
}

fs::path CertStore::Add(std::string_view pfx, std::string_view password) const {
  CertContext ctx = ImportPfx(pfx, password);
  fs::path file = folder_ / (ctx.cert.SerialNumber() + ".pfx");
  KeepFolderPrivate(folder_);
  try {
    WriteFileAtomic(file.string(), pfx, TFileAccess::OwnerOnly);
  } catch (const std::runtime_error&) {
    throw CryptoError(CryptoError::Kind::General,
                      "Arquivo: " + file.string() + " não pode ser gravado");
  }
  return file;
}

} // namespace platform
