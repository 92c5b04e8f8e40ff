// Files read and written whole for settings, event files and secrets (a write replaces the file in
// one step, so a crash or a kill never leaves half a file, and a killed write's leftovers can be
// cleared), and whole transfers at an offset of an open file.

#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The whole file as bytes, or nothing when it cannot be opened or read (a folder included);
// `reason`, when given, then says why in words the operator can read.
std::optional<std::string> ReadFile(const std::string& path, std::string* reason = nullptr);
// As ReadFile, for files in folders where a link may have been planted: a symbolic link at
// `path` is not followed, and anything but a regular file (a link, a folder, a pipe) gives
// nothing, with the reason.
std::optional<std::string> ReadFileNoFollow(const std::string& path, std::string* reason = nullptr);

// OwnerOnly: the file is (re)written readable and writable by its owner only, for files that
// hold secrets or workers' data. Shared: a new file gets the usual permissions, an existing one
// keeps its own.
enum class TFileAccess { OwnerOnly, Shared };

// Replaces the file in one step: the bytes go to a temporary file of the same folder, are
// flushed to disk and renamed over the target, so a failed write leaves the old file whole. A
// symbolic link at the target is replaced, never followed. Throws std::runtime_error.
void WriteFileAtomic(const std::string& path, std::string_view data,
                     TFileAccess access = TFileAccess::OwnerOnly);

// Flushes the folder's own entries to disk, so that a file written (renamed) or removed in it
// stays so after a power cut. A file system that cannot sync folders is left as it is. Throws
// std::runtime_error.
void SyncFolder(const std::string& folder);

// Whether a file name is that of the temporary file WriteFileAtomic writes before its rename:
// the target's name, ".", and six letters or digits. A process killed between the two leaves
// it behind.
bool IsAtomicWriteTemp(std::string_view fileName);
// Removes the temporary files of atomic writes that a killed process left in `folder` (and in
// its sub-folders when `recursive`): only names whose target ends in one of `extensions`
// (".xml", without regard to case) and only files older than `minAge`, so that a write another
// process is making at this moment is left alone. Symbolic links are neither followed nor
// removed. Returns how many were removed; a folder that cannot be read is passed over.
int RemoveAtomicWriteTemps(const std::string& folder, const std::vector<std::string>& extensions,
                           bool recursive, std::chrono::seconds minAge);

// Like WriteFileAtomic (owner-only), for files this run produces one after another: when this
// process already wrote other content under the name, "-2", "-3"... goes before the extension
// instead of replacing the earlier file (the same content is simply written again). Returns
// the path written.
std::string WriteRunFile(const std::string& path, std::string_view data);

// All `n` bytes at offset `at` of an open file, going on after an interrupted or partial
// transfer. False when the file gives or takes no more; errno then says why.
bool ReadAllAt(int fd, char* data, std::size_t n, std::int64_t at);
bool WriteAllAt(int fd, const char* data, std::size_t n, std::int64_t at);

} // namespace platform
