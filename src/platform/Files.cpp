#include "platform/Files.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

namespace fs = std::filesystem;

mode_t processUmask() {
  // Read without changing it (umask() itself can only be read by setting it).
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.starts_with("Umask:"))
      return static_cast<mode_t>(std::stoul(line.substr(6), nullptr, 8));
  return 022;
}

[[noreturn]] void throwWriteError(const std::string& path, int err) {
  throw std::runtime_error("Erro ao gravar o arquivo \"" + path + "\": " + std::strerror(err));
}

void writeAll(int fd, std::string_view data, const std::string& path) {
  while (!data.empty()) {
    ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0)
      throwWriteError(path, n == 0 ? EIO : errno);
    data.remove_prefix(static_cast<std::size_t>(n));
  }
}

// The mode of the file that replaces `path`. lstat: a link's target is none of our business.
mode_t targetMode(const std::string& path, TFileAccess access) {
  if (access == TFileAccess::OwnerOnly)
    return 0600;
  struct stat st {};
  if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode))
    return st.st_mode & 07777;
  return 0666 & ~processUmask();
}

// Names this process wrote through WriteRunFile (absolute), with a hash of what each holds.
struct RunFiles {
  std::mutex lock;
  std::map<std::string, std::size_t> written;
};

RunFiles& runFiles() {
  static RunFiles r;
  return r;
}

std::string withSuffix(const fs::path& p, int n) {
  fs::path out = p;
  out.replace_filename(p.stem().string() + "-" + std::to_string(n) + p.extension().string());
  return out.string();
}

} // namespace

std::optional<std::string> ReadFile(const std::string& path, std::string* reason) {
  auto fail = [&](std::string why) -> std::optional<std::string> {
    if (reason)
      *reason = std::move(why);
    return std::nullopt;
  };
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec))
    return fail("é uma pasta");
  std::ifstream in(path, std::ios::binary);
  if (!in)
    return fail(std::strerror(errno));
  std::ostringstream ss;
  ss << in.rdbuf();
  if (in.bad())
    return fail("erro de leitura");
  return ss.str();
}

void WriteFileAtomic(const std::string& path, std::string_view data, TFileAccess access) {
  const mode_t mode = targetMode(path, access);
  std::string tmp = path + ".XXXXXX";
  int fd = ::mkstemp(tmp.data()); // created 0600, never through a link
  if (fd < 0)
    throwWriteError(path, errno);
  try {
    writeAll(fd, data, path);
    if (::fchmod(fd, mode) != 0 || ::fsync(fd) != 0)
      throwWriteError(path, errno);
    int closed = ::close(fd);
    fd = -1; // closed even when close() reports an error
    if (closed != 0 || ::rename(tmp.c_str(), path.c_str()) != 0)
      throwWriteError(path, errno);
  } catch (...) {
    if (fd >= 0)
      ::close(fd);
    ::unlink(tmp.c_str());
    throw;
  }
}

std::string WriteRunFile(const std::string& path, std::string_view data) {
  RunFiles& r = runFiles();
  std::lock_guard<std::mutex> lock(r.lock);
  std::error_code ec;
  const fs::path base = fs::absolute(path, ec).lexically_normal();
  const std::size_t hash = std::hash<std::string_view>{}(data);
  // Saving the same content again is no loss; other content gets the next free name.
  std::string chosen = path, key = base.string();
  for (int n = 2;; ++n) {
    auto it = r.written.find(key);
    if (it == r.written.end() || it->second == hash)
      break;
    chosen = withSuffix(path, n);
    key = withSuffix(base, n);
  }
  WriteFileAtomic(chosen, data, TFileAccess::OwnerOnly);
  r.written[key] = hash;
  return chosen;
}

} // namespace platform
