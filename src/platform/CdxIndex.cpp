// Keeps one table's CDX tags in step with its rows: compiles each tag's expression, checks the
// files on opening and rebuilds what disagrees, and follows files another process rebuilt.

#include "platform/CdxIndex.h"

#include "platform/Utf8.h"

#include <algorithm>
#include <iostream>

namespace platform {

namespace {

std::function<void(const std::string&)>& logSink() {
  static std::function<void(const std::string&)> sink;
  return sink;
}

void log(const std::string& line) {
  if (logSink())
    logSink()(line);
  else
    std::cerr << line << '\n';
}

// The fields of a stored record, cut where the table's header says they lie.
class RecordRow : public KeyRow {
public:
  RecordRow(std::string_view record, const std::vector<KeyField>& fields,
            const std::vector<std::size_t>& offsets)
      : record_(record), fields_(fields), offsets_(offsets) {}
  std::string_view fieldBytes(std::size_t i) const override {
    std::size_t at = offsets_[i], width = static_cast<std::size_t>(fields_[i].width);
    if (at >= record_.size())
      return {};
    return record_.substr(at, width);
  }

private:
  std::string_view record_;
  const std::vector<KeyField>& fields_;
  const std::vector<std::size_t>& offsets_;
};

std::filesystem::path findNoCase(const std::filesystem::path& folder, const std::string& name) {
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
    if (SameTextAscii(entry.path().filename().string(), name))
      return entry.path();
  return {};
}

} // namespace

void CdxRecordSource::forEachRecord(
    std::uint32_t from, std::uint32_t to,
    const std::function<void(std::uint32_t, std::string_view)>& visit) const {
  for (std::uint32_t r = from; r <= to && r != 0; ++r)
    visit(r, record(r));
}

void SetCdxLog(std::function<void(const std::string&)> sink) {
  logSink() = std::move(sink);
}

struct CdxIndex::Tag {
  File* file = nullptr;
  std::string name;
  std::string expressionText;
  std::optional<KeyExpression> expression;
  std::string refusal; // why rows cannot be written, when they cannot
  std::size_t keyLength = 0;
  std::uint8_t options = CdxNewTag{}.options;
  bool characterKeys = true;
  CdxTag* cdx = nullptr; // null while the file is missing
};

struct CdxIndex::File {
  std::string name;
  std::filesystem::path path;
  std::unique_ptr<CdxFile> cdx;
  std::vector<std::unique_ptr<Tag>> tags;
  bool missingLogged = false;
};

CdxIndex::CdxIndex(std::filesystem::path folder, const std::vector<std::string>& files,
                   std::vector<KeyField> fields, const CdxRecordSource& table,
                   std::vector<CdxTagDefinition> known, TCodePage page, bool writable)
    : folder_(std::move(folder)), fields_(std::move(fields)), table_(table), page_(page),
      writable_(writable) {
  std::size_t at = 1; // after the deletion flag, when the fields do not say
  for (const KeyField& f : fields_) {
    offsets_.push_back(f.offset ? f.offset : at);
    at = offsets_.back() + static_cast<std::size_t>(f.width);
  }
  for (const std::string& name : files)
    files_.push_back(openFile(name, known));
  for (auto& f : files_)
    if (f->cdx)
      checkOnOpening(*f);
  indexedCount_ = table_.recordCount();
}

// A tag takes its expression from its file, or from what we know of it when the file is
// missing; either way, what cannot be evaluated here only refuses writes.
void CdxIndex::compile(Tag& t) const {
  try {
    t.expression.emplace(KeyExpression::compile(t.expressionText, fields_, page_));
    t.characterKeys = t.expression->type() == KeyType::Character;
    if (t.keyLength == 0)
      t.keyLength = t.expression->length();
    std::size_t numericLength = t.expression->type() == KeyType::Integer ? 4 : 8;
    if (!t.characterKeys && t.keyLength != numericLength)
      t.refusal = "Tag " + t.name + ": chave numérica de " + std::to_string(t.keyLength) +
                  " posições não suportada";
  } catch (const KeyExpressionError& e) {
    t.refusal = "Tag " + t.name + ": " + e.what();
  }
}

void CdxIndex::addTag(File& f, std::string name, std::string expression, CdxTag* cdx) {
  auto t = std::make_unique<Tag>();
  t->file = &f;
  t->name = std::move(name);
  t->expressionText = std::move(expression);
  if (cdx) {
    t->keyLength = cdx->keyLength();
    t->options = cdx->options();
    t->cdx = cdx;
  }
  compile(*t);
  if (cdx) {
    if (cdx->unique() || cdx->descending() || !cdx->forExpression().empty())
      t->refusal = "Tag " + t->name + ": índice único, descendente ou com FOR não suportado";
    cdx->setCharacterKeys(t->characterKeys);
  }
  f.tags.push_back(std::move(t));
}

std::unique_ptr<CdxIndex::File> CdxIndex::openFile(const std::string& name,
                                                   const std::vector<CdxTagDefinition>& known) {
  auto f = std::make_unique<File>();
  f->name = name;
  f->path = findNoCase(folder_, name);
  bool exists = !f->path.empty();
  if (!exists)
    f->path = folder_ / name; // where a rebuild puts it
  std::string damage;
  if (exists) {
    try {
      f->cdx = CdxFile::open(f->path, writable_);
    } catch (const CdxError& e) {
      damage = e.what();
    }
  }
  if (f->cdx) {
    for (CdxTag* ct : f->cdx->tags())
      addTag(*f, ct->name(), ct->expression(), ct);
    return f;
  }
  for (const CdxTagDefinition& d : known)
    if (SameTextAscii(d.file, name))
      addTag(*f, d.tag, d.expression, nullptr);
  if (!damage.empty()) {
    if (f->tags.empty())
      log(damage + "; sem as suas tags, não pode ser refeito");
    else
      tryRebuild(*f, damage);
  }
  return f;
}

CdxIndex::~CdxIndex() = default;

CdxIndex::Tag* CdxIndex::find(std::string_view tag) const {
  for (const auto& f : files_)
    for (const auto& t : f->tags)
      if (SameTextAscii(t->name, tag))
        return t.get();
  return nullptr;
}

bool CdxIndex::hasTag(std::string_view tag) const {
  return find(tag) != nullptr;
}

KeyType CdxIndex::keyType(std::string_view tag) const {
  const Tag* t = find(tag);
  if (!t)
    throw CdxError("Tag " + std::string(tag) + " não existe");
  if (!t->expression)
    throw KeyExpressionError(t->refusal);
  return t->expression->type();
}

std::string CdxIndex::keyOf(std::string_view tag, std::string_view record) const {
  const Tag* t = find(tag);
  if (!t)
    throw CdxError("Tag " + std::string(tag) + " não existe");
  return keyOf(*t, record);
}

std::string CdxIndex::keyOf(const Tag& t, std::string_view record) const {
  if (!t.expression)
    throw KeyExpressionError(t.refusal);
  std::string key = t.expression->key(RecordRow(record, fields_, offsets_));
  if (t.characterKeys)
    key.resize(t.keyLength, ' ');
  return key;
}

std::vector<CdxEntry> CdxIndex::expectedEntries(const Tag& t) const {
  std::vector<CdxEntry> out;
  std::uint32_t count = table_.recordCount();
  out.reserve(count);
  table_.forEachRecord(1, count, [&](std::uint32_t r, std::string_view record) {
    out.push_back({keyOf(t, record), r});
  });
  std::sort(out.begin(), out.end());
  return out;
}

// The fingerprints of rows 1 to the table's count, read once per opening and then kept by
// our own writes.
const CdxRowPrints& CdxIndex::rowPrints() {
  const std::uint32_t count = table_.recordCount();
  if (printsKnown_ && prints_.rows() > count)
    printsKnown_ = false; // rows gone from under us: start again
  if (!printsKnown_)
    prints_ = CdxRowPrints();
  printsKnown_ = true;
  if (prints_.rows() < count)
    table_.forEachRecord(prints_.rows() + 1, count, [&](std::uint32_t r, std::string_view record) {
      prints_.append(r, record);
    });
  return prints_;
}

// Whether every tag of the file holds the key each of rows `from` to `to` has now.
bool CdxIndex::rowsHeld(const File& f, std::uint32_t from, std::uint32_t to) const {
  bool held = true;
  table_.forEachRecord(from, to, [&](std::uint32_t r, std::string_view record) {
    for (const auto& t : f.tags)
      if (held && t->cdx && t->refusal.empty() && !t->cdx->contains({keyOf(*t, record), r}))
        held = false;
  });
  return held;
}

// The file is as it was when last stamped current: then only rows appended since, and blocks
// of rows whose bytes changed since (the payroll product rewrote them), need their keys looked
// up. Fewer rows than the stamp names means a pack: the index then points past the table.
bool CdxIndex::stampHolds(File& f) {
  std::optional<CdxStamp> s = ReadCdxStamp(f.path);
  if (!s)
    return false;
  const auto now = CdxFilePrint(f.path);
  const std::uint32_t count = table_.recordCount();
  if (!now || now->first != s->indexSize || now->second != s->indexPrint || count < s->rows)
    return false;
  try {
    const std::vector<std::uint64_t> prints = rowPrints().blocks();
    bool changed = count != s->rows;
    for (std::size_t b = 0; b < s->blocks.size(); ++b) {
      const auto from = static_cast<std::uint32_t>(b * kCdxStampBlock + 1);
      const std::uint32_t to = std::min<std::uint32_t>(from + kCdxStampBlock - 1, s->rows);
      std::uint64_t print = prints[b];
      if (to - from + 1 < kCdxStampBlock && count > to) { // the stamp's last block, since grown
        CdxRowPrints partial;
        table_.forEachRecord(
            from, to, [&](std::uint32_t r, std::string_view record) { partial.append(r, record); });
        print = partial.blocks().back();
      }
      if (print == s->blocks[b])
        continue;
      changed = true;
      if (!rowsHeld(f, from, to))
        return false;
    }
    if (count > s->rows && !rowsHeld(f, s->rows + 1, count))
      return false;
    if (changed && writable_)
      stamp(f, true);
    return true;
  } catch (const std::exception&) {
    return false; // the full check says what is wrong
  }
}

void CdxIndex::checkOnOpening(File& f) {
  if (stampHolds(f))
    return;
  if (verifyOrRebuild(f) && f.cdx && writable_)
    stamp(f, true);
}

// `rowsNow`: the file holds every row the table has now (just checked or rebuilt); otherwise
// it holds those our own writes gave it.
void CdxIndex::stamp(File& f, bool rowsNow) {
  const auto print = CdxFilePrint(f.path);
  if (!print) {
    RemoveCdxStamp(f.path);
    return;
  }
  CdxStamp s;
  s.indexSize = print->first;
  s.indexPrint = print->second;
  const CdxRowPrints& prints = rowsNow ? rowPrints() : prints_;
  s.rows = prints.rows();
  s.blocks = prints.blocks();
  if (!WriteCdxStamp(f.path, s))
    RemoveCdxStamp(f.path);
}

void CdxIndex::close() {
  if (!writable_ || !written_ || !printsKnown_ || unsure_)
    return;
  for (auto& f : files_)
    if (f->cdx)
      stamp(*f, false);
  written_ = false;
}

bool CdxIndex::verifyOrRebuild(File& f) {
  std::string problem;
  try {
    for (const auto& t : f.tags) {
      if (!t->refusal.empty())
        continue;
      if (t->cdx->entries() != expectedEntries(*t)) {
        problem = "a tag " + t->name + " não confere com a tabela";
        break;
      }
    }
  } catch (const CdxError& e) {
    problem = e.what();
  }
  if (problem.empty())
    return true;
  for (const auto& t : f.tags) {
    if (!t->refusal.empty()) {
      log("Índice " + f.name + ": " + problem + "; não pode ser refeito (" + t->refusal + ")");
      return false;
    }
  }
  tryRebuild(f, problem);
  return f.cdx != nullptr;
}

// A file that cannot be rewritten here (read-only folder, full disk) is left as it is, and
// its tags order the rows in memory until an opening that can rebuild it.
void CdxIndex::tryRebuild(File& f, const std::string& problem) {
  if (!writable_) {
    log("Índice " + f.name + ": " + problem +
        "; aberto só para leitura, a ordem das suas tags é feita em memória");
    f.missingLogged = true;
    detach(f);
    return;
  }
  log("Índice " + f.name + ": " + problem + "; o índice será refeito");
  try {
    rebuild(f);
  } catch (const std::exception& e) {
    log("Índice " + f.name + " não pode ser refeito (" + e.what() + ")");
    f.missingLogged = true;
    detach(f);
  }
}

void CdxIndex::detach(File& f) {
  f.cdx.reset();
  for (auto& t : f.tags)
    t->cdx = nullptr;
}

void CdxIndex::rebuild(File& f) {
  std::vector<CdxNewTag> newTags;
  for (const auto& t : f.tags) {
    if (!t->refusal.empty())
      throw KeyExpressionError(t->refusal);
    newTags.push_back({t->name, t->expressionText, t->keyLength, t->characterKeys,
                       expectedEntries(*t), t->options});
  }
  detach(f);
  RemoveCdxStamp(f.path);
  CdxFile::create(f.path, std::move(newTags));
  f.cdx = CdxFile::open(f.path);
  for (auto& t : f.tags) {
    t->cdx = f.cdx->findTag(t->name);
    if (!t->cdx)
      throw CdxError("Índice " + f.name + ": tag " + t->name + " sumiu ao refazer");
    t->cdx->setCharacterKeys(t->characterKeys);
  }
  stamp(f, true);
}

void CdxIndex::rebuild() {
  for (auto& f : files_)
    rebuild(*f);
}

void CdxIndex::checkRecord(std::string_view record) const {
  for (const auto& f : files_) {
    if (!f->cdx)
      continue;
    for (const auto& t : f->tags) {
      if (!t->refusal.empty())
        throw KeyExpressionError(t->refusal);
      keyOf(*t, record);
    }
  }
}

// A change that fails part-way leaves the file unlike the table: rebuild it at once. Should
// that fail too, the error goes on, and the check at the next opening rebuilds it.
void CdxIndex::applyToFile(File& f, const std::function<void()>& change) {
  try {
    change();
  } catch (const std::exception& e) {
    log("Índice " + f.name + ": " + e.what() + "; o índice será refeito");
    try {
      rebuild(f);
    } catch (...) {
      detach(f);
      throw;
    }
  }
}

void CdxIndex::reload() const {
  for (const auto& f : files_) {
    if (!f->cdx)
      continue;
    if (f->cdx->replaced())
      reopen(*f);
    else
      f->cdx->reload();
  }
}

// The file now at the path is what every process reads: the one open here is no longer seen.
void CdxIndex::reopen(File& f) const {
  std::unique_ptr<CdxFile> fresh = CdxFile::open(f.path, writable_);
  for (auto& t : f.tags) {
    t->cdx = fresh->findTag(t->name);
    if (!t->cdx)
      throw CdxError("Índice " + f.name + ": tag " + t->name + " sumiu ao ser refeito");
    t->cdx->setCharacterKeys(t->characterKeys);
  }
  f.cdx = std::move(fresh);
}

// Whether every tag holds the rows `from` to `to`: rows another process appended with their
// keys need no rebuild.
bool CdxIndex::holdsRows(std::uint32_t from, std::uint32_t to) const {
  try {
    for (const auto& f : files_)
      if (!rowsHeld(*f, from, to))
        return false;
    return true;
  } catch (const CdxError&) {
    return false; // the check that follows says what is wrong
  }
}

void CdxIndex::recordAppended(std::uint32_t recno, std::string_view record) {
  written_ = true;
  try {
    reload();
    bool gap = recno != indexedCount_ + 1 &&
               (recno <= indexedCount_ || !holdsRows(indexedCount_ + 1, recno - 1));
    indexedCount_ = recno;
    for (auto& f : files_) {
      if (!f->cdx)
        continue;
      if (gap) {
        verifyOrRebuild(*f);
        continue;
      }
      applyToFile(*f, [&] {
        for (const auto& t : f->tags)
          t->cdx->insert({keyOf(*t, record), recno});
      });
    }
  } catch (...) {
    unsure_ = true; // what the files hold is unknown now: close() stamps nothing
    throw;
  }
  if (printsKnown_ && prints_.rows() + 1 == recno)
    prints_.append(recno, record);
  else if (printsKnown_)
    rowPrints(); // rows others appended with their keys, or every row once rebuilt
}

void CdxIndex::recordUpdated(std::uint32_t recno, std::string_view oldRecord,
                             std::string_view newRecord) {
  written_ = true;
  try {
    reload();
    for (auto& f : files_) {
      if (!f->cdx)
        continue;
      bool needsRebuild = false;
      applyToFile(*f, [&] {
        for (const auto& t : f->tags) {
          std::string before = keyOf(*t, oldRecord), after = keyOf(*t, newRecord);
          if (before == after)
            continue;
          if (!t->cdx->remove({before, recno})) {
            needsRebuild = true;
            return;
          }
          t->cdx->insert({after, recno});
        }
      });
      if (needsRebuild)
        rebuild(*f);
    }
  } catch (...) {
    unsure_ = true;
    throw;
  }
  if (printsKnown_)
    prints_.replace(recno, oldRecord, newRecord);
}

// Said once per file, when its absence first changes how rows are found.
std::vector<CdxEntry> CdxIndex::inMemory(const Tag& t) const {
  if (!t.expression)
    throw KeyExpressionError(t.refusal);
  if (!t.file->missingLogged) {
    t.file->missingLogged = true;
    log("Índice " + t.file->name + " não encontrado em " + folder_.string() + ": a ordem da tag " +
        t.name + " é feita em memória");
  }
  return expectedEntries(t);
}

std::vector<std::uint32_t> CdxIndex::order(std::string_view tag) const {
  const Tag* t = find(tag);
  if (!t)
    throw CdxError("Tag " + std::string(tag) + " não existe");
  reload();
  std::vector<CdxEntry> entries = t->cdx ? t->cdx->entries() : inMemory(*t);
  std::vector<std::uint32_t> out;
  out.reserve(entries.size());
  for (const CdxEntry& e : entries)
    out.push_back(e.recno);
  return out;
}

std::optional<std::uint32_t> CdxIndex::seek(std::string_view tag, std::string_view key) const {
  const Tag* t = find(tag);
  if (!t)
    throw CdxError("Tag " + std::string(tag) + " não existe");
  if (t->cdx) {
    reload();
    auto e = t->cdx->seek(key);
    return e ? std::optional(e->recno) : std::nullopt;
  }
  for (const CdxEntry& e : inMemory(*t))
    if (e.key.compare(0, key.size(), key) >= 0)
      return e.key.compare(0, key.size(), key) == 0 ? std::optional(e.recno) : std::nullopt;
  return std::nullopt;
}

} // namespace platform
