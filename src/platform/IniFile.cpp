// Parsing and writing of the in-memory INI file. A name or value that would read back otherwise (a
// line break, "=" in a key, a key that looks like a comment or section) is refused on write.

#include "platform/IniFile.h"

#include "platform/Files.h"

#include "platform/CodePage.h"
#include "platform/FormatSettings.h"
#include "platform/Utf8.h"

#include <filesystem>
#include <stdexcept>
#include <unordered_set>
#include <utility>

namespace platform {

namespace {

namespace fs = std::filesystem;

std::string readFileBytes(const std::string& path) {
  std::string why;
  std::optional<std::string> bytes = ReadFile(path, &why);
  // A missing or unreadable file becomes an exception carrying the reason ReadFile left in `why`,
  // so a caller cannot mistake it for an empty file.
  if (!bytes)
    throw std::runtime_error("Não foi possível ler o arquivo \"" + path + "\": " + why);
  return *bytes;
}

bool hasLineBreak(std::string_view s) {
  return s.find_first_of("\r\n") != std::string_view::npos;
}

// The first rule broken names the problem in the exception. The reader explains the rules: it cuts
// a line at its first "=", skips one starting with ";", and takes "[a=b]" for a section header,
// which is what key "[a" with value "b]" would become. The key is trimmed before its first
// character is tested, because the reader trims too.
void checkWritable(std::string_view section, std::string_view key, std::string_view value) {
  const char* problem = nullptr;
  if (hasLineBreak(section) || hasLineBreak(key) || hasLineBreak(value))
    problem = "quebra de linha";
  else if (Trim(key).empty())
    problem = "chave vazia";
  else if (key.find('=') != std::string_view::npos)
    problem = "\"=\" no nome da chave";
  else if (Trim(key).starts_with(';') || Trim(key).starts_with('['))
    problem = "nome de chave iniciado por \";\" ou \"[\"";
  if (problem)
    throw std::invalid_argument(std::string("Valor inválido para o arquivo INI (") + problem +
                                "): [" + std::string(section) + "] " + std::string(key));
}

} // namespace

TMemIniFile::TMemIniFile(std::string fileName, TIniEncoding encoding)
    : fileName_(std::move(fileName)), encoding_(encoding) {
  std::error_code ec;
  // With `ec` passed, a failed existence check counts as no file instead of throwing, and the
  // object starts empty. A file that exists but cannot be read does throw, out of the constructor.
  if (!fileName_.empty() && fs::exists(fileName_, ec))
    LoadFromFile(fileName_);
}

// Replaces the whole content. Blank lines, ";" comments and anything before the first section
// header are dropped, so a later GetStrings does not give them back.
void TMemIniFile::SetStrings(const std::vector<std::string>& lines) {
  sections_.clear();
  Section* current = nullptr;
  for (const std::string& raw : lines) {
    std::string line = Trim(raw);
    if (line.empty() || line[0] == ';')
      continue;
    if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
      sections_.push_back({Trim(std::string_view(line).substr(1, line.size() - 2)), {}});
      // Taken anew after each push_back, which may move the sections and leave an older pointer
      // dangling.
      current = &sections_.back();
      continue;
    }
    if (!current)
      continue;
    // Only the first "=" splits: "a=b=c" gives key "a" and value "b=c". A line with no "=" is kept
    // with hasValue false, so it is written back as it stood though lookups pass over it.
    std::size_t eq = line.find('=');
    if (eq == std::string::npos)
      current->entries.push_back({line, {}, false});
    else
      current->entries.push_back({Trim(std::string_view(line).substr(0, eq)),
                                  Trim(std::string_view(line).substr(eq + 1))});
  }
}

void TMemIniFile::SetText(std::string_view text) {
  SetStrings(SplitLines(text));
}

std::vector<std::string> TMemIniFile::GetStrings() const {
  std::vector<std::string> lines;
  for (const Section& s : sections_) {
    lines.push_back("[" + s.name + "]");
    for (const Entry& e : s.entries)
      lines.push_back(e.hasValue ? e.key + "=" + e.value : e.key);
    lines.emplace_back();
  }
  return lines;
}

std::string TMemIniFile::GetText() const {
  return JoinLines(GetStrings());
}

void TMemIniFile::LoadFromFile(const std::string& path) {
  SetText(AnsiOrUtf8ToUtf8(readFileBytes(path)));
}

// Edits stay in memory until this call, which writes the whole text to the file named at
// construction.
void TMemIniFile::UpdateFile(TFileAccess access) const {
  if (fileName_.empty())
    throw std::runtime_error("Nome de arquivo INI não informado");
  std::string text = GetText();
  std::string bytes;
  if (encoding_ == TIniEncoding::Ansi) {
    // Checked with the loader's own decoding: cp1252 bytes that happen to form UTF-8 ("Ã©")
    // would read back as other text.
    bytes = Utf8ToCp1252(text);
    // Any difference after the round trip switches the file to UTF-8, with the byte order mark in
    // front.
    if (AnsiOrUtf8ToUtf8(bytes) != text)
      bytes = "\xEF\xBB\xBF" + text;
  } else {
    bytes = std::move(text);
  }
  WriteFileAtomic(fileName_, bytes, access);
}

// The first section of that name wins, whatever its case. The pointer leads into sections_, so
// adding or erasing sections invalidates it.
const TMemIniFile::Section* TMemIniFile::findSection(std::string_view name) const {
  for (const Section& s : sections_)
    if (SameTextAscii(s.name, name))
      return &s;
  return nullptr;
}

// Casting const away is sound here because this overload runs only on a non-const object.
TMemIniFile::Section* TMemIniFile::findSection(std::string_view name) {
  return const_cast<Section*>(std::as_const(*this).findSection(name));
}

const TMemIniFile::Entry* TMemIniFile::findEntry(const Section& s, std::string_view key) {
  for (const Entry& e : s.entries)
    if (e.hasValue && SameTextAscii(e.key, key))
      return &e;
  return nullptr;
}

bool TMemIniFile::SectionExists(std::string_view section) const {
  return findSection(section) != nullptr;
}

bool TMemIniFile::ValueExists(std::string_view section, std::string_view key) const {
  const Section* s = findSection(section);
  return s && findEntry(*s, key);
}

// A name repeated (in any case) lists once, where it first stands, as lookups find it there.
// The names seen are kept in a set: a file of many sections lists in linear time.
std::vector<std::string> TMemIniFile::ReadSections() const {
  std::vector<std::string> names;
  std::unordered_set<std::string> seen;
  for (const Section& s : sections_)
    if (seen.insert(AsciiUpper(s.name)).second)
      names.push_back(s.name);
  return names;
}

// Keeps the first of each repeated key, the one findEntry would return. The pointers lead into `s`
// and hold only while its entries are unchanged.
std::vector<const TMemIniFile::Entry*> TMemIniFile::distinctEntries(const Section& s) {
  std::vector<const Entry*> entries;
  std::unordered_set<std::string> seen;
  for (const Entry& e : s.entries)
    if (e.hasValue && seen.insert(AsciiUpper(e.key)).second)
      entries.push_back(&e);
  return entries;
}

std::vector<std::string> TMemIniFile::ReadSection(std::string_view section) const {
  std::vector<std::string> keys;
  if (const Section* s = findSection(section))
    for (const Entry* e : distinctEntries(*s))
      keys.push_back(e->key);
  return keys;
}

std::vector<std::string> TMemIniFile::ReadSectionValues(std::string_view section) const {
  std::vector<std::string> lines;
  if (const Section* s = findSection(section))
    for (const Entry* e : distinctEntries(*s))
      lines.push_back(e->key + "=" + e->value);
  return lines;
}

// `def` stands in only for a missing entry: a line "key=" yields an empty string.
std::string TMemIniFile::ReadString(std::string_view section, std::string_view key,
                                    std::string_view def) const {
  const Section* s = findSection(section);
  const Entry* e = s ? findEntry(*s, key) : nullptr;
  return e ? e->value : std::string(def);
}

int TMemIniFile::ReadInteger(std::string_view section, std::string_view key, int def) const {
  int v;
  // `v` is read only after a successful conversion. Text that is no 32-bit integer gives `def`,
  // while "0x1F" gives 31.
  return TryStrToInt(ReadString(section, key, ""), v) ? v : def;
}

bool TMemIniFile::ReadBool(std::string_view section, std::string_view key, bool def) const {
  // Any non-zero number is true, and a word such as "true" is no number, so it yields `def`.
  return ReadInteger(section, key, def ? 1 : 0) != 0;
}

void TMemIniFile::WriteString(std::string_view section, std::string_view key,
                              std::string_view value) {
  checkWritable(section, key, value);
  // Stored as a reload of the file would read them.
  std::string name = Trim(section), k = Trim(key), v = Trim(value);
  Section* s = findSection(name);
  if (!s) {
    sections_.push_back({name, {}});
    s = &sections_.back();
  }
  for (Entry& e : s->entries)
    if (e.hasValue && SameTextAscii(e.key, k)) {
      // Only the first match changes, being the one lookups read. Without the return, a second
      // entry with the same key would be appended.
      e.value = std::move(v);
      return;
    }
  s->entries.push_back({std::move(k), std::move(v)});
}

void TMemIniFile::WriteInteger(std::string_view section, std::string_view key, int value) {
  WriteString(section, key, std::to_string(value));
}

void TMemIniFile::WriteBool(std::string_view section, std::string_view key, bool value) {
  // Written as digits because ReadBool reads through ReadInteger.
  WriteString(section, key, value ? "1" : "0");
}

void TMemIniFile::EraseSection(std::string_view section) {
  // Every section of that name goes; were only the first erased, a later duplicate would start
  // answering lookups.
  std::erase_if(sections_, [&](const Section& s) { return SameTextAscii(s.name, section); });
}

void TMemIniFile::DeleteKey(std::string_view section, std::string_view key) {
  // Within the section found, all repeats of the key go, for the same reason; lines without "="
  // stay.
  if (Section* s = findSection(section))
    std::erase_if(s->entries,
                  [&](const Entry& e) { return e.hasValue && SameTextAscii(e.key, key); });
}

} // namespace platform
