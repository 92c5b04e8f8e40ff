// An INI file held in memory: event texts, the component's configuration, the services list and the
// settings file all go through it.

#pragma once

// Reading rules: every line is trimmed; empty lines and lines starting with ";" are skipped;
// "[name]" opens a section (lines before the first section are dropped); "key=value" splits at
// the first "=", both sides trimmed. Section and key names match without regard to ASCII case,
// the order of sections and keys is kept, and when a name occurs twice the first one counts.

#include "platform/Files.h"

#include <string>
#include <string_view>
#include <vector>

namespace platform {

// How the file is written: the product's settings files are cp1252 ("ANSI") on disk.
// Loading accepts either (a UTF-8 byte-order mark or well-formed UTF-8 is read as UTF-8).
enum class TIniEncoding { Ansi, Utf8 };

class TMemIniFile {
public:
  // No file: nothing is read, and UpdateFile fails.
  TMemIniFile() = default;
  // Reads the file at once when it exists; a missing file gives an empty INI.
  explicit TMemIniFile(std::string fileName, TIniEncoding encoding = TIniEncoding::Ansi);

  const std::string& FileName() const { return fileName_; }
  TIniEncoding Encoding() const { return encoding_; }

  void Clear() { sections_.clear(); }
  // Replace the whole content by these lines / this text (CR, LF or CR LF end a line).
  void SetStrings(const std::vector<std::string>& lines);
  void SetText(std::string_view text);
  // The content as lines: each section's header and "key=value" lines, then an empty line.
  std::vector<std::string> GetStrings() const;
  // GetStrings joined, every line ended by CR LF.
  std::string GetText() const;

  // Replaces the content by the lines of a file (the file name of the INI does not change).
  void LoadFromFile(const std::string& path);
  // Writes the content to FileName(), replacing the file in one step (a crash leaves the old
  // file or the new one, never half of it). In cp1252 unless a character does not fit that
  // page, or the cp1252 bytes would read back as UTF-8: then the file is written as UTF-8 with
  // a byte-order mark, so nothing is lost. Settings files hold passwords and the certificate:
  // owner-only unless the caller chooses to share the file.
  void UpdateFile(TFileAccess access = TFileAccess::OwnerOnly) const;

  // A section counts even when it has no keys.
  bool SectionExists(std::string_view section) const;
  bool ValueExists(std::string_view section, std::string_view key) const;
  // Section names in file order, each name once.
  std::vector<std::string> ReadSections() const;
  // Key names of the section in file order, each name once.
  std::vector<std::string> ReadSection(std::string_view section) const;
  // "key=value" for every key of the section (first occurrence of each name).
  std::vector<std::string> ReadSectionValues(std::string_view section) const;

  // A key present with an empty value reads as empty text, not as the default.
  std::string ReadString(std::string_view section, std::string_view key,
                         std::string_view def) const;
  // Decimal, or hexadecimal after "0x"; anything else (or a missing key) gives the default.
  int ReadInteger(std::string_view section, std::string_view key, int def) const;
  // An integer: 0 is false, any other number true; not a number gives the default.
  bool ReadBool(std::string_view section, std::string_view key, bool def) const;

  // Changes the first occurrence of the key, or appends the key to the section (and the
  // section to the INI). Names and value are stored trimmed, as the file would read back. Throws
  // std::invalid_argument for a line break in any argument, an empty key, a key with "=" or one
  // starting with ";" or "[": the file would not read back.
  void WriteString(std::string_view section, std::string_view key, std::string_view value);
  void WriteInteger(std::string_view section, std::string_view key, int value);
  // Written as "1" or "0".
  void WriteBool(std::string_view section, std::string_view key, bool value);

  // Remove every section of that name / every occurrence of the key in the section, so that
  // no hidden duplicate comes to light afterwards.
  void EraseSection(std::string_view section);
  void DeleteKey(std::string_view section, std::string_view key);

private:
  struct Entry {
    std::string key, value;
    bool hasValue = true; // a line without "=" is kept as it was but is no key
  };
  struct Section {
    std::string name;
    std::vector<Entry> entries;
  };

  const Section* findSection(std::string_view name) const;
  Section* findSection(std::string_view name);
  static const Entry* findEntry(const Section& s, std::string_view key);
  // The entries with a value, each key once (its first entry).
  static std::vector<const Entry*> distinctEntries(const Section& s);

  std::string fileName_;
  TIniEncoding encoding_ = TIniEncoding::Ansi;
  std::vector<Section> sections_;
};

} // namespace platform
