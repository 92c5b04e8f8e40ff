// The DBF file itself: the header and field descriptors of each flavour we know, record reads and
// writes under the cross-process lock, memo text, and the index hooks around every change.

#include "platform/DbfTable.h"

#include "platform/DbfChangeHook.h"
#include "platform/Files.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <mutex>
#include <optional>
#include <set>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace fs = std::filesystem;

namespace platform {

namespace {

constexpr size_t kFileHeader = 32;
constexpr size_t kFieldDescriptor = 32;
constexpr size_t kVfpBacklink = 263;
constexpr char kHeaderEnd = 0x0D;
constexpr char kEndOfFile = 0x1A;

DbfIndexOpener& IndexOpener() {
  static DbfIndexOpener opener;
  return opener;
}

bool SameNoCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
           return std::toupper(x) == std::toupper(y);
         });
}

std::function<void(const std::string&)>& LogSink() {
  static std::function<void(const std::string&)> sink;
  return sink;
}

// The language-driver byte names the code page; an absent one means the OEM page the product
// writes. One we do not know is read so too, and said once per table file.
TCodePage PageOfDriver(uint8_t driver, const std::string& path) {
  if (auto page = CodePageOfLanguageDriver(driver))
    return *page;
  if (driver != 0) {
    static std::mutex mutex;
    static std::set<std::string> told;
    std::lock_guard lock(mutex);
    if (told.insert(path).second) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "0x%02X", driver);
      const std::string line = "Tabela " + path + ": driver de idioma " + hex +
                               " desconhecido; o texto é lido como cp850";
      if (LogSink())
        LogSink()(line);
      else
        std::fprintf(stderr, "%s\n", line.c_str());
    }
  }
  return TCodePage::cp850;
}

// Only the versions whose layout we know. dBase II (0x02), the dBase IV SQL tables (0x43,
// 0x63, 0xCB) and anything newer lay out their bytes otherwise, and reading them as dBase III
// would misread every value.
std::optional<DbfFlavor> FlavorOfVersion(uint8_t version) {
  switch (version) {
  case 0x30:
  case 0x31:
  case 0x32:
    return DbfFlavor::VisualFoxPro;
  case 0xF5:
  case 0xFB:
    return DbfFlavor::FoxPro;
  case 0x03:
  case 0x83:
  case 0x8B:
    return DbfFlavor::DBase3;
  default:
    return std::nullopt;
  }
}

uint32_t LE32(const std::string& s, size_t at) {
  auto b = [&](size_t i) { return uint32_t{static_cast<unsigned char>(s[at + i])}; };
  return b(0) | (b(1) << 8) | (b(2) << 16) | (b(3) << 24);
}

uint16_t LE16(const std::string& s, size_t at) {
  return static_cast<uint16_t>(static_cast<unsigned char>(s[at]) |
                               (static_cast<unsigned char>(s[at + 1]) << 8));
}

void PutLE(std::string& s, size_t at, uint32_t v, int n) {
  for (int i = 0; i < n; ++i, v >>= 8)
    s[at + i] = static_cast<char>(v & 0xFF);
}

// Year since 1900, month, day of today: the header's date of last update.
void PutToday(char* p) {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  p[0] = static_cast<char>(tm.tm_year % 256);
  p[1] = static_cast<char>(tm.tm_mon + 1);
  p[2] = static_cast<char>(tm.tm_mday);
}

uint8_t FixedLength(DbfType type, DbfFlavor flavor) {
  switch (type) {
  case DbfType::Date:
  case DbfType::Currency:
  case DbfType::DateTime:
  case DbfType::Double:
    return 8;
  case DbfType::Logical:
    return 1;
  case DbfType::Integer:
    return 4;
  case DbfType::Memo:
    return flavor == DbfFlavor::VisualFoxPro ? 4 : 10;
  default:
    return 0;
  }
}

// The widths the readers and writers of each type take for granted: a field declared otherwise
// would have them go past it (an I of two bytes at the record's end is read into what follows)
// or read only part of it. Memo pointers are four bytes binary or ten digits, as each flavour
// writes them; text, numbers and null flags take any width.
bool LengthFitsType(DbfType type, uint8_t length) {
  switch (type) {
  case DbfType::Memo:
    return length == 4 || length == 10;
  case DbfType::Character:
  case DbfType::Numeric:
  case DbfType::Float:
  case DbfType::NullFlags:
    return length > 0;
  default:
    return length == FixedLength(type, DbfFlavor::VisualFoxPro);
  }
}

std::string LengthsOfType(DbfType type) {
  if (type == DbfType::Memo)
    return "4 ou 10";
  return std::to_string(FixedLength(type, DbfFlavor::VisualFoxPro));
}

bool TypeAllowed(DbfType type, DbfFlavor flavor) {
  switch (type) {
  case DbfType::Character:
  case DbfType::Numeric:
  case DbfType::Date:
  case DbfType::Logical:
    return true;
  case DbfType::Float:
  case DbfType::Memo:
    return flavor != DbfFlavor::DBase3;
  case DbfType::NullFlags:
    return false;
  default:
    return flavor == DbfFlavor::VisualFoxPro;
  }
}

std::vector<DbfFieldDef> DefsOf(const std::vector<DbfFieldSpec>& specs, DbfFlavor flavor) {
  std::vector<DbfFieldDef> defs;
  for (const auto& s : specs) {
    DbfFieldDef d;
    d.name = s.name;
    std::transform(d.name.begin(), d.name.end(), d.name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    d.type = s.type;
    uint8_t fixed = FixedLength(s.type, flavor);
    d.length = fixed ? fixed : s.length;
    d.decimals = s.decimals;
    if (d.name.empty() || d.name.size() > 10)
      throw EDbfError("Nome de campo inválido: \"" + s.name + "\"");
    if (!TypeAllowed(s.type, flavor))
      throw EDbfError("O campo " + d.name + " é de um tipo que este formato de tabela não tem");
    if (d.length == 0 || (d.decimals > 0 && d.decimals + 2 > d.length))
      throw EDbfError("Tamanho inválido para o campo " + d.name);
    defs.push_back(d);
  }
  return defs;
}

std::string BuildHeader(const DbfLayout& layout, DbfFlavor flavor) {
  const auto& fields = layout.fileFields();
  size_t length = kFileHeader + kFieldDescriptor * fields.size() + 1 +
                  (flavor == DbfFlavor::VisualFoxPro ? kVfpBacklink : 0);
  std::string h(length, '\0');
  uint8_t version = flavor == DbfFlavor::VisualFoxPro ? 0x30 : layout.hasMemo() ? 0xF5 : 0x03;
  h[0] = static_cast<char>(version);
  PutToday(h.data() + 1);
  PutLE(h, 8, static_cast<uint32_t>(length), 2);
  PutLE(h, 10, layout.recordLength(), 2);
  if (flavor == DbfFlavor::VisualFoxPro && layout.hasMemo())
    h[28] = 0x02;
  h[29] = static_cast<char>(LanguageDriverOfCodePage(layout.codePage()));
  size_t at = kFileHeader;
  for (const auto& f : fields) {
    std::memcpy(h.data() + at, f.name.data(), f.name.size());
    h[at + 11] = static_cast<char>(f.type);
    PutLE(h, at + 12, f.offset, 4);
    h[at + 16] = static_cast<char>(f.length);
    h[at + 17] = static_cast<char>(f.decimals);
    h[at + 18] = static_cast<char>(f.flags);
    at += kFieldDescriptor;
  }
  h[at] = kHeaderEnd;
  return h;
}

std::string MemoPathFor(const std::string& tablePath) {
  return fs::path(tablePath).replace_extension(".fpt").string();
}

} // namespace

void SetDbfLog(std::function<void(const std::string&)> log) {
  LogSink() = std::move(log);
}

void DbfTable::SetIndexOpener(DbfIndexOpener opener) {
  IndexOpener() = std::move(opener);
}

std::optional<std::string> DbfTable::FindFile(const std::string& path) {
  std::error_code ec;
  if (fs::exists(path, ec))
    return path;
  fs::path p(path);
  if (!p.has_filename() || p.parent_path() == p)
    return std::nullopt;
  fs::path parent = p.parent_path().empty() ? fs::path(".") : p.parent_path();
  auto folder =
      p.parent_path().empty() ? std::optional<std::string>(".") : FindFile(parent.string());
  if (!folder)
    return std::nullopt;
  std::string want = p.filename().string();
  for (const auto& entry : fs::directory_iterator(*folder, ec)) {
    if (SameNoCase(entry.path().filename().string(), want))
      return p.parent_path().empty() ? entry.path().filename().string() : entry.path().string();
  }
  return std::nullopt;
}

std::unique_ptr<DbfTable> DbfTable::Open(const std::string& path, Mode mode,
                                         DbfOpeningVisitor openingPass) {
  auto found = FindFile(path);
  if (!found && !fs::path(path).has_extension())
    found = FindFile(path + ".dbf");
  if (!found)
    throw EDbfError("Tabela não encontrada: " + path);
  std::unique_ptr<DbfTable> t(new DbfTable());
  t->path_ = *found;
  t->name_ = fs::path(*found).stem().string();
  std::transform(t->name_.begin(), t->name_.end(), t->name_.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  t->writable_ = mode == Mode::ReadWrite;
  t->fd_ = open(found->c_str(), (t->writable_ ? O_RDWR : O_RDONLY) | O_CLOEXEC);
  if (t->fd_ < 0)
    throw EDbfError("A tabela " + *found + " não pode ser aberta: " + std::strerror(errno));
  t->ReadHeader();
  if (t->layout_->hasMemo()) {
    auto memo = FindFile(MemoPathFor(*found));
    if (!memo)
      throw EDbfError("Arquivo de memo da tabela " + *found + " não encontrado");
    t->memo_ = DbfMemoFile::Open(*memo, t->writable_);
  }
  if (IndexOpener()) {
    // The indexes are checked against the table between two writes, never during one.
    DbfWriteGuard guard(t->fd_, t->name_.c_str(), !t->writable_);
    t->Refresh();
    t->openingVisitor_ = std::move(openingPass);
    t->index_ = IndexOpener()(*t);
    t->openingVisitor_ = nullptr;
  }
  return t;
}

std::unique_ptr<DbfTable> DbfTable::Create(const std::string& path,
                                           const std::vector<DbfFieldSpec>& fields,
                                           DbfFlavor flavor, TCodePage page) {
  DbfLayout layout(DefsOf(fields, flavor), page, flavor);
  std::string bytes = BuildHeader(layout, flavor);
  bytes += kEndOfFile;
  // The memo file first: a table whose memo file is missing does not open. Each file is
  // written beside and renamed, so another process that finds the name finds it whole.
  if (layout.hasMemo())
    DbfMemoFile::Create(MemoPathFor(path));
  try {
    BeforeDbfChange();
    WriteFileAtomic(path, bytes, TFileAccess::Shared);
  } catch (const std::exception& e) {
    throw EDbfError("A tabela " + path + " não pode ser criada: " + e.what());
  }
  return Open(path);
}

DbfTable::~DbfTable() {
  if (index_ && fd_ >= 0) {
    // What the index keeps on closing is seen between two writes, as on opening. A table
    // another process keeps writing closes without it.
    try {
      DbfWriteGuard guard(fd_, name_.c_str(), true);
      index_->Closing(*this);
    } catch (const std::exception&) {
    }
  }
  if (fd_ >= 0)
    close(fd_);
}

void DbfTable::ReadHeader() {
  auto truncated = [&](const std::string& why) {
    return EDbfError("Arquivo truncado ou danificado: " + path_ + " (" + why + ")");
  };
  std::string head(kFileHeader, '\0');
  if (pread(fd_, head.data(), kFileHeader, 0) != static_cast<ssize_t>(kFileHeader))
    throw truncated("cabeçalho incompleto");
  // The size after the count: another process appends the rows before the count that shows
  // them, so a size taken first could be older than the count.
  struct stat st {};
  fstat(fd_, &st);
  version_ = static_cast<uint8_t>(head[0]);
  if (!FlavorOfVersion(version_)) {
    char hex[8];
    std::snprintf(hex, sizeof hex, "0x%02X", version_);
    throw EDbfError("Tabela " + path_ + ": formato de arquivo não suportado (versão " + hex + ")");
  }
  count_ = LE32(head, 4);
  headerLength_ = LE16(head, 8);
  uint16_t recordLength = LE16(head, 10);
  if (headerLength_ < kFileHeader + 1 || headerLength_ > st.st_size || recordLength < 1)
    throw truncated("cabeçalho incompleto");
  std::string header(headerLength_, '\0');
  if (pread(fd_, header.data(), headerLength_, 0) != headerLength_)
    throw truncated("cabeçalho incompleto");
  ReadFields(header);
  if (layout_->recordLength() != recordLength)
    throw EDbfError("Tabela danificada: " + path_ + " (tamanho de registro " +
                    std::to_string(recordLength) + " não confere com os campos)");
  uint64_t room = (static_cast<uint64_t>(st.st_size) - headerLength_) / recordLength;
  if (count_ > room)
    throw truncated("o cabeçalho indica " + std::to_string(count_) +
                    " registros, mas o arquivo só contém " + std::to_string(room));
}

void DbfTable::ReadFields(const std::string& header) {
  DbfFlavor flavor = *FlavorOfVersion(version_);
  std::vector<DbfFieldDef> defs;
  const uint16_t recordLength = LE16(header, 10);
  uint32_t end = 1; // the deletion mark
  size_t at = kFileHeader;
  for (; at + kFieldDescriptor <= header.size() && header[at] != kHeaderEnd;
       at += kFieldDescriptor) {
    DbfFieldDef d;
    d.name.assign(header.data() + at, strnlen(header.data() + at, 11));
    try {
      d.type = DbfTypeFromLetter(header[at + 11], d.name);
    } catch (const EDbfError& e) {
      throw EDbfError("Tabela " + path_ + ": " + e.what());
    }
    d.length = static_cast<uint8_t>(header[at + 16]);
    d.decimals = static_cast<uint8_t>(header[at + 17]);
    d.flags = static_cast<uint8_t>(header[at + 18]);
    if (d.length == 0)
      throw EDbfError("Tabela danificada: " + path_ + " (campo " + d.name + " sem tamanho)");
    if (!LengthFitsType(d.type, d.length))
      throw EDbfError("Tabela danificada: " + path_ + " (campo " + d.name + " do tipo " +
                      static_cast<char>(d.type) + " com " + std::to_string(d.length) +
                      " bytes em vez de " + LengthsOfType(d.type) + ")");
    // Summed here past 16 bits: a sum that wraps would match the header and place later
    // fields outside the record.
    end += d.length;
    if (end > recordLength)
      throw EDbfError("Tabela danificada: " + path_ + " (campo " + d.name + " termina no byte " +
                      std::to_string(end) + ", além do registro de " +
                      std::to_string(recordLength) + " bytes)");
    if (d.type == DbfType::Memo && flavor == DbfFlavor::DBase3)
      throw EDbfError("Tabela " + path_ + ": memo no formato dBase (DBT) não é suportado");
    defs.push_back(d);
  }
  // Without it the first record would be read from the backlink's zeros.
  if (flavor == DbfFlavor::VisualFoxPro && at + 1 + kVfpBacklink > header.size())
    throw EDbfError("Tabela danificada: " + path_ +
                    " (cabeçalho do Visual FoxPro sem a área de 263 bytes)");
  layout_ = std::make_shared<DbfLayout>(
      std::move(defs), PageOfDriver(static_cast<uint8_t>(header[29]), path_), flavor);
}

void DbfTable::Refresh() {
  std::string head(8, '\0');
  if (pread(fd_, head.data(), 8, 0) != 8)
    throw EDbfError("Falha na leitura de " + path_);
  uint32_t count = LE32(head, 4);
  struct stat st {};
  fstat(fd_, &st);
  if (headerLength_ + uint64_t{count} * layout_->recordLength() > static_cast<uint64_t>(st.st_size))
    throw EDbfError("Arquivo truncado ou danificado: " + path_);
  count_ = count;
}

int64_t DbfTable::RecordOffset(uint32_t recno) const {
  return headerLength_ + int64_t{recno - 1} * layout_->recordLength();
}

DbfRecord DbfTable::Read(uint32_t recno) const {
  if (recno < 1 || recno > count_)
    throw EDbfError("Registro " + std::to_string(recno) + " inexistente na tabela " + name_);
  std::string raw(layout_->recordLength(), '\0');
  if (pread(fd_, raw.data(), raw.size(), RecordOffset(recno)) != static_cast<ssize_t>(raw.size()))
    throw EDbfError("Falha na leitura de " + path_);
  CheckDeletionMark(raw[0], recno);
  DbfRecord record(layout_, std::move(raw), recno);
  LoadMemos(record);
  return record;
}

std::vector<DbfRecord> DbfTable::ReadMany(const std::vector<uint32_t>& recnos) const {
  // Rows this close are read with the rows between them: one read is cheaper than two.
  constexpr int64_t kGap = 64 * 1024;
  constexpr int64_t kSpan = 1 << 20;
  for (const uint32_t recno : recnos)
    if (recno < 1 || recno > count_)
      throw EDbfError("Registro " + std::to_string(recno) + " inexistente na tabela " + name_);
  const int64_t length = layout_->recordLength();
  std::vector<DbfRecord> rows;
  rows.reserve(recnos.size());
  std::string chunk;
  for (size_t i = 0; i < recnos.size();) {
    const int64_t start = RecordOffset(recnos[i]);
    size_t j = i + 1;
    for (; j < recnos.size() && recnos[j] > recnos[j - 1]; ++j) {
      const int64_t at = RecordOffset(recnos[j]);
      if (at - RecordOffset(recnos[j - 1]) - length > kGap || at + length - start > kSpan)
        break;
    }
    chunk.resize(static_cast<size_t>(RecordOffset(recnos[j - 1]) + length - start));
    if (pread(fd_, chunk.data(), chunk.size(), start) != static_cast<ssize_t>(chunk.size()))
      throw EDbfError("Falha na leitura de " + path_);
    for (; i < j; ++i) {
      const char* raw = chunk.data() + (RecordOffset(recnos[i]) - start);
      CheckDeletionMark(raw[0], recnos[i]);
      if (raw[0] == '*')
        continue;
      rows.emplace_back(layout_, std::string(raw, static_cast<size_t>(length)), recnos[i]);
      LoadMemos(rows.back());
    }
  }
  return rows;
}

namespace {

// The file's size and modification time in nanoseconds; false when it cannot be looked at.
bool SizeAndTime(int fd, int64_t& size, int64_t& mtime) {
  struct stat st {};
  if (::fstat(fd, &st) != 0)
    return false;
  size = st.st_size;
  mtime = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  return true;
}

} // namespace

void DbfTable::NoteLiveRecords(std::vector<uint32_t> recnos) {
  LiveNote note;
  note.recnos = std::move(recnos);
  note.count = count_;
  note.writes = writes_;
  if (!SizeAndTime(fd_, note.size, note.mtime)) {
    live_.reset();
    return;
  }
  live_ = std::move(note);
}

std::optional<std::vector<uint32_t>> DbfTable::TakeLiveRecords() const {
  std::optional<LiveNote> note = std::exchange(live_, std::nullopt);
  int64_t size = 0, mtime = 0;
  if (!note || note->count != count_ || note->writes != writes_ || !SizeAndTime(fd_, size, mtime) ||
      size != note->size || mtime != note->mtime)
    return std::nullopt;
  return std::move(note->recnos);
}

void DbfTable::Scan(const std::function<void(const DbfRecord&)>& visit) const {
  const size_t length = layout_->recordLength();
  const uint32_t perChunk = std::max<uint32_t>(1, static_cast<uint32_t>((1u << 20) / length));
  std::string chunk;
  DbfRecord record(layout_);
  for (uint32_t first = 1; first <= count_; first += perChunk) {
    uint32_t n = std::min(perChunk, count_ - first + 1);
    chunk.resize(n * length);
    if (pread(fd_, chunk.data(), chunk.size(), RecordOffset(first)) !=
        static_cast<ssize_t>(chunk.size()))
      throw EDbfError("Falha na leitura de " + path_);
    for (uint32_t i = 0; i < n; ++i) {
      std::string_view raw(chunk.data() + i * length, length);
      if (raw[0] != ' ') {
        CheckDeletionMark(raw[0], first + i);
        continue;
      }
      record.assignRaw(raw, first + i);
      visit(record);
    }
  }
}

std::vector<DbfRecord> DbfTable::ReadAll() const {
  std::vector<DbfRecord> rows;
  rows.reserve(count_);
  Scan([&](const DbfRecord& r) {
    rows.emplace_back(layout_, r.raw(), r.recno());
    LoadMemos(rows.back());
  });
  return rows;
}

void DbfTable::LoadMemos(DbfRecord& record) const {
  if (!memo_)
    return;
  const auto& fields = layout_->fields();
  for (size_t i = 0; i < fields.size(); ++i)
    if (fields[i].type == DbfType::Memo)
      record.loadMemo(i, CodePageToUtf8(memo_->Read(record.memoBlock(i)), codePage()));
}

void DbfTable::WriteMemos(DbfRecord& record, const DbfRecord* before) {
  if (!memo_)
    return;
  const auto& fields = layout_->fields();
  for (size_t i = 0; i < fields.size(); ++i) {
    if (fields[i].type != DbfType::Memo)
      continue;
    // An appended record gets blocks of its own even when it was copied from another row,
    // so rewriting one memo in place never changes the other.
    if (before && !record.memoDirty(i))
      continue;
    uint32_t old = before ? before->memoBlock(i) : 0;
    std::string text = record.memoText(i);
    record.setMemoBlock(i, memo_->Write(Utf8ToCodePage(text, codePage()), old));
    record.loadMemo(i, std::move(text));
  }
}

void DbfTable::WriteAt(const char* data, size_t n, int64_t at) {
  BeforeDbfChange();
  if (!WriteAllAt(fd_, data, n, at))
    throw EDbfError("Falha na gravação de " + path_ + ": " + std::strerror(errno));
}

void DbfTable::Flush() {
  if (fdatasync(fd_) != 0)
    throw EDbfError("Falha ao gravar " + path_ + " no disco: " + std::strerror(errno));
}

void DbfTable::WriteHeaderCountAndDate(uint32_t count, bool flush) {
  std::string h(7, '\0');
  PutToday(h.data());
  PutLE(h, 3, count, 4);
  WriteAt(h.data(), h.size(), 1);
  if (flush)
    Flush();
}

// Any other byte there means the record is not where the header says, or is damaged.
void DbfTable::CheckDeletionMark(char mark, uint32_t recno) const {
  if (mark != ' ' && mark != '*')
    throw EDbfError("Tabela danificada: " + path_ + " (registro " + std::to_string(recno) +
                    " sem marca de exclusão válida)");
}

DbfTable::AppendLock::AppendLock(DbfTable& table, std::chrono::milliseconds timeout)
    : table_(table) {
  table.RequireWritable();
  // Taken again inside itself, the lock is the one already held: the inner release must not
  // give it up before the outer one ends.
  if (table.appendLockDepth_ > 0) {
    ++table.appendLockDepth_;
    return;
  }
  if (!DbfLockWaiting(table.fd_, kDbfAppendLockOffset, timeout))
    throw EDbfLockError("A tabela " + table.name_ + " está recebendo registros de outro processo.");
  try {
    table.Refresh();
  } catch (...) {
    DbfUnlock(table.fd_, kDbfAppendLockOffset);
    throw;
  }
  ++table.appendLockDepth_;
  ++table.appendLocksTaken_;
}

DbfTable::AppendLock::~AppendLock() {
  if (--table_.appendLockDepth_ > 0)
    return;
  try {
    DbfUnlock(table_.fd_, kDbfAppendLockOffset);
  } catch (...) {
    // The lock goes with the file when it is closed.
  }
}

void DbfTable::RequireWritable() const {
  if (!writable_)
    throw EDbfError("A tabela " + name_ + " foi aberta somente para leitura");
}

uint32_t DbfTable::Append(DbfRecord& record) {
  RequireWritable();
  if (&record.layout() != layout_.get())
    throw EDbfError("O registro não pertence à tabela " + name_);
  DbfWriteGuard guard(fd_, name_.c_str());
  Refresh();
  if (index_)
    index_->CheckRow(*this, record);
  WriteMemos(record, nullptr);
  uint32_t recno = count_ + 1;
  ++writes_;
  // The record and the end mark after it are on disk before the count that shows them.
  std::string bytes = record.raw() + kEndOfFile;
  WriteAt(bytes.data(), bytes.size(), RecordOffset(recno));
  Flush();
  // The count shows the row to readers of the table, the keys to readers of its indexes. The
  // keys go in right after the count, before the count's flush: a process killed in between
  // leaves indexes that lack the row, which our next opening of the table (or our next append
  // to it) finds and rebuilds. The keys do not go in first: a key past the table's count is an
  // error to the product's engine, a missing key only leaves the row out of that order.
  WriteHeaderCountAndDate(recno, false);
  count_ = recno;
  record.setRecno(recno);
  if (index_) {
    try {
      index_->RowWritten(*this, recno, nullptr, record);
    } catch (...) {
      fdatasync(fd_);
      throw;
    }
  }
  Flush();
  return recno;
}

void DbfTable::Update(DbfRecord& record) {
  RequireWritable();
  uint32_t recno = record.recno();
  if (&record.layout() != layout_.get())
    throw EDbfError("O registro não pertence à tabela " + name_);
  DbfWriteGuard guard(fd_, name_.c_str());
  Refresh();
  bool ownLock = HoldsRecordLock(recno);
  if (!ownLock)
    LockRecord(recno);
  struct Release {
    DbfTable* t;
    uint32_t recno;
    bool keep;
    ~Release() {
      if (!keep)
        t->UnlockRecord(recno);
    }
  } release{this, recno, ownLock};
  DbfRecord before = Read(recno);
  if (index_)
    index_->CheckRow(*this, record);
  ++writes_;
  WriteMemos(record, &before);
  WriteAt(record.raw().data(), record.raw().size(), RecordOffset(recno));
  Flush();
  WriteHeaderCountAndDate(count_);
  if (index_)
    index_->RowWritten(*this, recno, &before, record);
}

bool DbfTable::TryLockRecord(uint32_t recno) {
  if (HoldsRecordLock(recno))
    return true;
  if (!DbfTryLock(fd_, kDbfRecordLockBase + recno))
    return false;
  locks_.insert(recno);
  return true;
}

void DbfTable::LockRecord(uint32_t recno) {
  if (!TryLockRecord(recno))
    throw EDbfLockError("O registro " + std::to_string(recno) + " da tabela " + name_ +
                        " está bloqueado por outro usuário.");
}

void DbfTable::UnlockRecord(uint32_t recno) {
  if (locks_.erase(recno))
    DbfUnlock(fd_, kDbfRecordLockBase + recno);
}

} // namespace platform
