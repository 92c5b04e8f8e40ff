// Atomic replacement through a temporary file of the same folder (flushed, then renamed), the
// clean-up of such temporaries, the record of the run files this process wrote, and whole
// transfers at an offset of an open file.

#include "platform/Files.h"

#include <algorithm>
#include <cctype>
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

// The kernel prints the mask in octal after "Umask:", so the text from the sixth character on is
// parsed in base 8 (stoul skips the blank before it).
mode_t processUmask() {
  // Read without changing it (umask() itself can only be read by setting it).
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.starts_with("Umask:"))
      return static_cast<mode_t>(std::stoul(line.substr(6), nullptr, 8));
  // Reached when the status file cannot be opened or has no such line; a new shared file then gets
  // 0666 & ~022 = 0644.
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
    // A zero return sets no errno, so EIO stands in for it; treating it as progress would loop
    // without end.
    if (n <= 0)
      throwWriteError(path, n == 0 ? EIO : errno);
    // write() may take only part of the data; the rest goes out on the next turn.
    data.remove_prefix(static_cast<std::size_t>(n));
  }
}

// `io` is pread or pwrite.
template <class Byte, class Io>
bool transferAllAt(Io io, int fd, Byte* data, std::size_t n, std::int64_t at) {
  while (n > 0) {
    const ssize_t done = io(fd, data, n, at);
    if (done < 0 && errno == EINTR)
      continue;
    // pread gives 0 at the end of the file, so a range that runs past the end yields false even
    // though its first bytes were already copied into `data`.
    if (done <= 0)
      return false;
    data += done;
    n -= static_cast<std::size_t>(done);
    at += done;
  }
  return true;
}

// The mode of the file that replaces `path`. lstat: a link's target is none of our business.
mode_t targetMode(const std::string& path, TFileAccess access) {
  // The old file's mode is not looked at here, so rewriting a 0644 file as OwnerOnly narrows it to
  // 0600.
  if (access == TFileAccess::OwnerOnly)
    return 0600;
  struct stat st {};
  // A link or a missing file falls through to the mode of a new file.
  if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode))
    return st.st_mode & 07777;
  return 0666 & ~processUmask();
}

// Names this process wrote through WriteRunFile (absolute), with a hash of what each holds.
struct RunFiles {
  // Held by WriteRunFile from the choice of the name until it is recorded, so two threads cannot
  // pick the same one.
  std::mutex lock;
  std::map<std::string, std::size_t> written;
};

RunFiles& runFiles() {
  static RunFiles r;
  return r;
}

// IsAtomicWriteTemp and RemoveAtomicWriteTemps take the suffix length from here; a change of its
// form must keep them in step with mkstemp.
constexpr std::string_view kTempSuffix = ".XXXXXX"; // mkstemp's pattern

bool endsWithNoCase(std::string_view text, std::string_view end) {
  // The size test must come first, or the subtraction would step before the start of `text`. The
  // bytes are compared as unsigned char because tolower is undefined for negative values.
  return text.size() >= end.size() &&
         std::equal(
             end.begin(), end.end(), text.end() - static_cast<std::ptrdiff_t>(end.size()),
             [](unsigned char a, unsigned char b) { return std::tolower(a) == std::tolower(b); });
}

// "out/log.xml" with 2 gives "out/log-2.xml". Only the last extension counts as one: "a.tar.gz"
// becomes "a.tar-2.gz".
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
  // Opening a folder as a stream can succeed on Linux and fail only at the first read, so it is
  // ruled out beforehand.
  if (std::filesystem::is_directory(path, ec))
    return fail("é uma pasta");
  std::ifstream in(path, std::ios::binary);
  if (!in)
    return fail(std::strerror(errno));
  std::ostringstream ss;
  ss << in.rdbuf();
  // Only `in` is tested: an empty file sets the fail bit of `ss`, and the result is then an empty
  // string, not a failure.
  if (in.bad())
    return fail("erro de leitura");
  return ss.str();
}

std::optional<std::string> ReadFileNoFollow(const std::string& path, std::string* reason) {
  auto fail = [&](std::string why) -> std::optional<std::string> {
    if (reason)
      *reason = std::move(why);
    return std::nullopt;
  };
  // Non-blocking, so that a pipe put in the file's place cannot stall the open.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0)
    return fail(errno == ELOOP ? "é um link simbólico" : std::strerror(errno));
  // The type is asked of the open descriptor, not of the path, so the answer holds for the very
  // file read below even if the name is replaced meanwhile.
  struct stat st {};
  std::optional<std::string> data;
  if (::fstat(fd, &st) != 0)
    data = fail(std::strerror(errno));
  else if (!S_ISREG(st.st_mode))
    data = fail(S_ISDIR(st.st_mode) ? "é uma pasta" : "não é um arquivo comum");
  else
    data.emplace();
  char buffer[65536];
  // An empty `data` means failure, set either above or by a failed read, and ends the loop; each
  // of these ways out reaches the close below.
  while (data) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR)
      continue;
    if (n < 0)
      data = fail("erro de leitura");
    else if (n == 0)
      break;
    else
      data->append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return data;
}

void WriteFileAtomic(const std::string& path, std::string_view data, TFileAccess access) {
  const mode_t mode = targetMode(path, access);
  // mkstemp overwrites the X's in place, so from there on `tmp` holds the real name that rename
  // and unlink need.
  std::string tmp = path + std::string(kTempSuffix);
  int fd = ::mkstemp(tmp.data()); // created 0600, never through a link
  if (fd < 0)
    throwWriteError(path, errno);
  try {
    writeAll(fd, data, path);
    // The mode is set on the temporary, so the target name never shows a file with the wrong
    // permissions. The flush comes before the rename, or a power cut could leave the new name on
    // data that never reached the disk.
    if (::fchmod(fd, mode) != 0 || ::fsync(fd) != 0)
      throwWriteError(path, errno);
    int closed = ::close(fd);
    fd = -1; // closed even when close() reports an error
    if (closed != 0 || ::rename(tmp.c_str(), path.c_str()) != 0)
      throwWriteError(path, errno);
  } catch (...) {
    // Only an error before the close still has the descriptor open; the temporary is removed in
    // either case.
    if (fd >= 0)
      ::close(fd);
    ::unlink(tmp.c_str());
    throw;
  }
}

void SyncFolder(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0)
    throwWriteError(folder, errno);
  const int synced = ::fsync(fd);
  // Saved at once, since the close that follows may change errno.
  const int err = errno;
  ::close(fd);
  if (synced != 0 && err != EINVAL)
    throwWriteError(folder, err);
}

bool IsAtomicWriteTemp(std::string_view fileName) {
  const std::size_t n = kTempSuffix.size() - 1;
  // The name must be longer than the suffix, so that some target name is left. In "a.xml.aB3xY9"
  // (12 characters) the dot is looked for at index 12 - 6 - 1 = 5.
  if (fileName.size() <= kTempSuffix.size() || fileName[fileName.size() - n - 1] != '.')
    return false;
  return std::all_of(fileName.end() - static_cast<std::ptrdiff_t>(n), fileName.end(),
                     [](unsigned char c) { return std::isalnum(c) && c < 0x80; });
}

int RemoveAtomicWriteTemps(const std::string& folder, const std::vector<std::string>& extensions,
                           bool recursive, std::chrono::seconds minAge) {
  std::error_code ec;
  // The link itself is examined, so a link to a folder counts as no folder and nothing behind it
  // is touched.
  if (folder.empty() || !fs::is_directory(fs::symlink_status(folder, ec)))
    return 0;
  const auto limit = fs::file_time_type::clock::now() - minAge;
  int removed = 0;
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    const fs::file_status st = entry.symlink_status(ec);
    const std::string name = entry.path().filename().string();
    if (fs::is_directory(st)) {
      if (recursive)
        removed += RemoveAtomicWriteTemps(entry.path().string(), extensions, true, minAge);
      // A folder is not removed even when its own name looks like a temporary.
      continue;
    }
    if (!fs::is_regular_file(st) || !IsAtomicWriteTemp(name))
      continue;
    // "event.xml.aB3xY9" leaves "event.xml", which is what the extensions are tested against; an
    // empty list therefore removes nothing.
    const std::string_view target =
        std::string_view(name).substr(0, name.size() - kTempSuffix.size());
    if (std::none_of(extensions.begin(), extensions.end(),
                     [&](const std::string& e) { return endsWithNoCase(target, e); }))
      continue;
    const auto written = fs::last_write_time(entry.path(), ec);
    // A file whose age cannot be read, perhaps because its writer has just renamed it, is left
    // alone.
    if (ec || written > limit)
      continue;
    if (fs::remove(entry.path(), ec))
      ++removed;
  }
  return removed;
}

std::string WriteRunFile(const std::string& path, std::string_view data) {
  RunFiles& r = runFiles();
  std::lock_guard<std::mutex> lock(r.lock);
  std::error_code ec;
  const fs::path base = fs::absolute(path, ec).lexically_normal();
  const std::size_t hash = std::hash<std::string_view>{}(data);
  // Saving the same content again is no loss; other content gets the next free name.
  std::string chosen = path, key = base.string();
  // Each suffix is applied to the original name, giving "-2" then "-3" and not "-2-3". `chosen`
  // keeps the caller's form of the path while `key` is the absolute one, and both take the same
  // number. Only this process's record is consulted, so a file left by an earlier run is replaced.
  for (int n = 2;; ++n) {
    auto it = r.written.find(key);
    if (it == r.written.end() || it->second == hash)
      break;
    chosen = withSuffix(path, n);
    key = withSuffix(base, n);
  }
  WriteFileAtomic(chosen, data, TFileAccess::OwnerOnly);
  // Recorded only after the write succeeded; when it throws, the name stays free for the next
  // attempt.
  r.written[key] = hash;
  return chosen;
}

bool ReadAllAt(int fd, char* data, std::size_t n, std::int64_t at) {
  return transferAllAt(::pread, fd, data, n, at);
}

bool WriteAllAt(int fd, const char* data, std::size_t n, std::int64_t at) {
  return transferAllAt(::pwrite, fd, data, n, at);
}

} // namespace platform
