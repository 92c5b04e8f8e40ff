// Reading, checking and rewriting CDX files byte for byte as the payroll product lays them out:
// leaf compression, the bottom-up build of a tag's pages, and a refusal with the file's name for
// any page that does not add up.

#include "platform/CdxFile.h"

#include "platform/DbfChangeHook.h"
#include "platform/Files.h"
#include "platform/Utf8.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// Keeps sorted (key, record number) entries in trees of 512-byte pages, several tags to a file.
// The tag directory at offset 0 is itself such a tree, whose record numbers are the offsets of the
// other tags' headers, so opening a file reads it with the same code. Pages are decoded on demand
// into each tag's cache; insert and remove change cached nodes, note their offsets in dirty_, and
// flush encodes them again and writes them through the file. Creating a file instead builds the
// whole image in memory and writes it at once.
constexpr std::size_t kPage = 512;
constexpr std::size_t kHeader = 1024;
constexpr std::size_t kLeafHeader = 24;
constexpr std::size_t kInteriorHeader = 12;
// Stands for "no page" in sibling links and in the free-page field; allocatePage never hands out
// an offset this high.
constexpr std::uint32_t kNone = 0xFFFFFFFF;
// These are flags: a tree of one page carries both, 1 | 2 = 3.
constexpr std::uint16_t kRoot = 1, kLeaf = 2;
constexpr std::uint8_t kCompact = 0x20, kCompound = 0x40;
constexpr std::size_t kTagNameLength = 10;
constexpr int kMaxDepth = 32;

// Negative is off, 0 fails the next write. With 2, two writes pass while the counter falls to 0,
// and the third throws.
int g_writesBeforeFailure = -1;
bool g_keepFailing = false;

void simulatedFailure(const std::filesystem::path& path) {
  if (g_writesBeforeFailure > 0)
    --g_writesBeforeFailure;
  else if (g_writesBeforeFailure == 0) {
    // Without g_keepFailing the failure happens once, and later writes go through.
    if (!g_keepFailing)
      g_writesBeforeFailure = -1;
    throw CdxError("Falha simulada na gravação do índice " + path.filename().string());
  }
}

// The readers below do not check bounds: the caller must hold enough bytes from `at`. The unsigned
// char casts keep bytes of 0x80 and above from being sign-extended into the higher bits.
std::uint32_t le32(std::string_view b, std::size_t at) {
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i)
    v = (v << 8) | static_cast<unsigned char>(b[at + i]);
  return v;
}
std::uint16_t le16(std::string_view b, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(b[at]) |
                                    (static_cast<unsigned char>(b[at + 1]) << 8));
}
// Record numbers and child offsets in interior pages are stored high byte first, unlike the other
// numbers in a page.
std::uint32_t be32(std::string_view b, std::size_t at) {
  std::uint32_t v = 0;
  for (int i = 0; i < 4; ++i)
    v = (v << 8) | static_cast<unsigned char>(b[at + i]);
  return v;
}
// `width` bits of a packed leaf entry from bit `from`; the header check keeps both within 64.
std::uint64_t campoDaFolha(std::uint64_t packed, unsigned from, unsigned width) {
  // Shifting a 64-bit value by 64 or more is undefined in C++, so that case ends here; for the
  // same reason a width of 64 skips the mask below.
  if (width == 0 || from >= 64)
    return 0;
  const std::uint64_t v = packed >> from;
  return width >= 64 ? v : v & ((std::uint64_t{1} << width) - 1);
}
void putLe(std::string& b, std::size_t at, std::uint64_t v, int bytes) {
  for (int i = 0; i < bytes; ++i, v >>= 8)
    b[at + i] = static_cast<char>(v & 0xFF);
}
void putBe32(std::string& b, std::size_t at, std::uint32_t v) {
  for (int i = 3; i >= 0; --i, v >>= 8)
    b[at + i] = static_cast<char>(v & 0xFF);
}

// The smallest n for which 2^n - 1 reaches v: 0 gives 0, 10 gives 4, 240 gives 8.
int bitsFor(std::uint64_t v) {
  int n = 0;
  while (((std::uint64_t{1} << n) - 1) < v)
    ++n;
  return n;
}

// Leaf compression: how much of a key the previous one already gives, and how many pad bytes
// end it. The shared part never reaches into the previous key's pad bytes, because readers
// rebuild those with a filler of their own.
struct Compression {
  std::size_t dup = 0, trail = 0;
};

// With pad ' ', "ABC " after "AB  " has trail 1; the limit is min(4 - 1, 4 - 2) = 2, so dup is 2
// and only "C" is stored. The limit also keeps dup + trail within the key length, so the stored
// size cannot go below zero.
Compression compress(std::string_view prev, std::size_t prevTrail, std::string_view key, char pad) {
  Compression c;
  while (c.trail < key.size() && key[key.size() - 1 - c.trail] == pad)
    ++c.trail;
  // The first entry of a leaf has nothing to share, so its dup stays 0.
  if (prev.empty())
    return c;
  std::size_t limit = std::min(key.size() - c.trail, key.size() - prevTrail);
  while (c.dup < limit && prev[c.dup] == key[c.dup])
    ++c.dup;
  return c;
}

struct LeafLayout {
  int dupBits = 0, recnoBits = 0, entryBytes = 0;
};

// Picks whole bytes for an entry and gives the spare bits to the record number. For 10-byte keys
// and records up to 5000: 4 + 4 + 13 = 21 bits, so 3 bytes and 24 - 8 = 16 record bits. The widest
// case, 240-byte keys and a 32-bit record, takes 48 bits, so an entry fits the 64-bit packed
// value.
LeafLayout leafLayout(std::size_t keyLength, std::uint32_t maxRecno) {
  LeafLayout l;
  l.dupBits = bitsFor(keyLength);
  int need = bitsFor(std::max<std::uint32_t>(maxRecno, 1)) + 2 * l.dupBits;
  l.entryBytes = std::max(3, (need + 7) / 8);
  l.recnoBits = l.entryBytes * 8 - 2 * l.dupBits;
  return l;
}

// Adds entries one by one while they fit one leaf; serves both the bulk build and the checks.
class LeafPacker {
public:
  LeafPacker(std::size_t keyLength, char pad) : keyLength_(keyLength), pad_(pad) {}
  // Works out the new totals in locals and stores them only when the entry fits; a refusal leaves
  // the packer as it was. A larger record number can widen every entry of the leaf, so the space
  // for all of them is computed again each time.
  bool add(const CdxEntry& e) {
    Compression c = compress(prev_, prevTrail_, e.key, pad_);
    std::size_t keyBytes = keyBytes_ + keyLength_ - c.dup - c.trail;
    std::uint32_t maxRecno = std::max(maxRecno_, e.recno);
    LeafLayout l = leafLayout(keyLength_, maxRecno);
    // With 10-byte keys that share nothing and 3-byte entries, 37 fit (24 + 37 * 13 = 505) and the
    // 38th would need 518.
    if (kLeafHeader + (count_ + 1) * l.entryBytes + keyBytes > kPage)
      return false;
    keyBytes_ = keyBytes;
    maxRecno_ = maxRecno;
    prev_ = e.key;
    prevTrail_ = c.trail;
    ++count_;
    return true;
  }
  std::size_t count() const { return count_; }

private:
  std::size_t keyLength_;
  char pad_;
  std::size_t keyBytes_ = 0, count_ = 0, prevTrail_ = 0;
  std::uint32_t maxRecno_ = 0;
  std::string prev_;
};

// Both kinds of page start alike: type, entry count, and the pages left and right of it.
std::string emptyPage(std::uint16_t attributes, std::size_t count, std::uint32_t left,
                      std::uint32_t right) {
  std::string page(kPage, '\0');
  putLe(page, 0, attributes, 2);
  putLe(page, 2, count, 2);
  putLe(page, 4, left, 4);
  putLe(page, 8, right, 4);
  return page;
}

std::string encodeLeaf(std::uint16_t attributes, std::uint32_t left, std::uint32_t right,
                       const std::vector<CdxEntry>& entries, std::size_t keyLength, char pad) {
  std::uint32_t maxRecno = 0;
  for (const CdxEntry& e : entries)
    maxRecno = std::max(maxRecno, e.recno);
  LeafLayout l = leafLayout(keyLength, maxRecno);
  std::string page = emptyPage(attributes, entries.size(), left, right);
  // Packed entries grow upward from byte 24 while key bytes grow downward from the end of the
  // page, so the first key lies last.
  std::size_t keyEnd = kPage;
  std::string prev;
  std::size_t prevTrail = 0;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const CdxEntry& e = entries[i];
    Compression c = compress(prev, prevTrail, e.key, pad);
    std::size_t stored = keyLength - c.dup - c.trail;
    keyEnd -= stored;
    std::memcpy(page.data() + keyEnd, e.key.data() + c.dup, stored);
    // Record number in the low bits, then dup, then trail. With 16 record bits and 4 for each
    // count, record 7, dup 2, trail 1 packs to 0x120007.
    std::uint64_t packed = e.recno | (std::uint64_t{c.dup} << l.recnoBits) |
                           (std::uint64_t{c.trail} << (l.recnoBits + l.dupBits));
    putLe(page, kLeafHeader + i * l.entryBytes, packed, l.entryBytes);
    prev = e.key;
    prevTrail = c.trail;
  }
  std::size_t used = kLeafHeader + entries.size() * l.entryBytes;
  if (used > keyEnd)
    throw CdxError("Página de índice excedida");
  std::uint32_t dupMask = (1u << l.dupBits) - 1;
  // The free bytes between the packed entries and the key bytes.
  putLe(page, 12, keyEnd - used, 2);
  putLe(page, 14, (std::uint64_t{1} << l.recnoBits) - 1, 4);
  // The count masks have one byte each, which is enough because keys are limited to 240 bytes and
  // so need at most 8 bits.
  page[18] = static_cast<char>(dupMask);
  page[19] = static_cast<char>(dupMask);
  page[20] = static_cast<char>(l.recnoBits);
  page[21] = static_cast<char>(l.dupBits);
  page[22] = static_cast<char>(l.dupBits);
  page[23] = static_cast<char>(l.entryBytes);
  return page;
}

std::string encodeInterior(std::uint16_t attributes, std::uint32_t left, std::uint32_t right,
                           const std::vector<CdxEntry>& entries,
                           const std::vector<std::uint32_t>& children, std::size_t keyLength) {
  std::string page = emptyPage(attributes, entries.size(), left, right);
  std::size_t at = kInteriorHeader;
  // entries[i] is the last key under children[i]; the two lists must stay the same length and in
  // the same order.
  for (std::size_t i = 0; i < entries.size(); ++i, at += keyLength + 8) {
    if (at + keyLength + 8 > kPage)
      throw CdxError("Página de índice excedida");
    std::memcpy(page.data() + at, entries[i].key.data(), keyLength);
    putBe32(page, at + keyLength, entries[i].recno);
    putBe32(page, at + keyLength + 4, children[i]);
  }
  return page;
}

// 27 for 10-byte keys (500 / 18) and 2 for 240-byte ones (500 / 248). It must stay at 2 or more:
// with 1, the build would never get down to a single root.
std::size_t interiorCapacity(std::size_t keyLength) {
  return (kPage - kInteriorHeader) / (keyLength + 8);
}

[[noreturn]] void damaged(const std::filesystem::path& path, const std::string& what) {
  throw CdxError("Índice " + path.filename().string() + " danificado: " + what);
}

std::string headerBytes(std::uint32_t root, std::size_t keyLength, std::uint8_t options,
                        std::string_view expression) {
  std::string h(kHeader, '\0');
  putLe(h, 0, root, 4);
  putLe(h, 4, kNone, 4); // no free pages: pages are never given back
  putLe(h, 12, keyLength, 2);
  h[14] = static_cast<char>(options);
  h[15] = 1;
  // "COD_REG" has 7 characters: its length with the terminator is 8, and with the empty FOR
  // expression's terminator 9.
  std::size_t exprLen = expression.size() + 1;
  putLe(h, 504, exprLen + 1, 2); // key and FOR expressions with their terminators
  putLe(h, 506, 1, 2);           // empty FOR expression
  putLe(h, 510, exprLen, 2);
  // At most 510 of the 512 bytes are copied, so zero bytes remain for both terminators.
  std::memcpy(h.data() + 512, expression.data(), std::min<std::size_t>(expression.size(), 510));
  return h;
}

// Pages of one tag laid out bottom-up from sorted entries, leaves filled to the brim.
struct TreeBuilder {
  std::string& out; // the whole file so far; pages are appended
  std::size_t keyLength;
  char pad;

  // Returns the page's offset in the file. `out` has to be a multiple of 512 long, since node()
  // refuses unaligned pages; headers of 1024 bytes keep it so.
  std::uint32_t appendPage(const std::string& page) {
    auto at = static_cast<std::uint32_t>(out.size());
    out += page;
    return at;
  }

  // Returns the root's offset. The entries must be sorted already. With none, the single leaf made
  // at the start is written empty and serves as root.
  std::uint32_t build(const std::vector<CdxEntry>& sorted) {
    struct Level {
      std::vector<std::vector<CdxEntry>> groups;
    };
    std::vector<std::vector<CdxEntry>> leaves(1);
    LeafPacker packer(keyLength, pad);
    for (const CdxEntry& e : sorted) {
      if (!packer.add(e)) {
        leaves.emplace_back();
        packer = LeafPacker(keyLength, pad);
        // A fresh packer takes any valid key: at worst 24 + 6 + 240 = 270 bytes.
        packer.add(e);
      }
      leaves.back().push_back(e);
    }
    // Offsets are known before writing: pages of a level are consecutive.
    std::vector<CdxEntry> lastKeys;
    std::vector<std::uint32_t> offsets;
    auto first = static_cast<std::uint32_t>(out.size());
    bool root = leaves.size() == 1;
    for (std::size_t i = 0; i < leaves.size(); ++i) {
      std::uint32_t self = first + static_cast<std::uint32_t>(i * kPage);
      std::uint32_t left = i == 0 ? kNone : self - kPage;
      std::uint32_t right = i + 1 == leaves.size() ? kNone : self + kPage;
      appendPage(encodeLeaf(root ? kRoot | kLeaf : kLeaf, left, right, leaves[i], keyLength, pad));
      if (!leaves[i].empty())
        lastKeys.push_back(leaves[i].back());
      offsets.push_back(self);
    }
    std::size_t capacity = interiorCapacity(keyLength);
    // Each round writes one level of parents over the previous one until a single page is left.
    // With 10-byte keys, 100 leaves get 4 parents (27, 27, 27 and 19 children), and these get one
    // root.
    while (offsets.size() > 1) {
      std::size_t count = (offsets.size() + capacity - 1) / capacity;
      root = count == 1;
      std::vector<CdxEntry> upKeys;
      std::vector<std::uint32_t> upOffsets;
      first = static_cast<std::uint32_t>(out.size());
      for (std::size_t i = 0; i < count; ++i) {
        std::size_t from = i * capacity, to = std::min(offsets.size(), from + capacity);
        std::vector<CdxEntry> keys(lastKeys.begin() + from, lastKeys.begin() + to);
        std::vector<std::uint32_t> kids(offsets.begin() + from, offsets.begin() + to);
        std::uint32_t self = first + static_cast<std::uint32_t>(i * kPage);
        std::uint32_t left = i == 0 ? kNone : self - kPage;
        std::uint32_t right = i + 1 == count ? kNone : self + kPage;
        appendPage(encodeInterior(root ? kRoot : 0, left, right, keys, kids, keyLength));
        // A parent's key is the last key of its group, the same rule that walk checks and
        // fixLastKeys maintains.
        upKeys.push_back(keys.back());
        upOffsets.push_back(self);
      }
      lastKeys = std::move(upKeys);
      offsets = std::move(upOffsets);
    }
    return offsets.front();
  }
};

// Directory keys are exactly ten bytes: shorter names are padded with spaces and longer ones cut.
std::string paddedTagName(std::string_view name) {
  std::string n = AsciiUpper(name);
  n.resize(kTagNameLength, ' ');
  return n;
}

} // namespace

// ---- CdxTag ----

CdxTag::CdxTag(CdxFile& file, std::uint32_t headerOffset)
    : file_(file), headerOffset_(headerOffset) {
  std::string h = file.readPage(headerOffset, kHeader);
  root_ = le32(h, 0);
  keyLength_ = le16(h, 12);
  options_ = static_cast<std::uint8_t>(h[14]);
  descending_ = le16(h, 502) != 0;
  // Refused here because the page decoding divides up pages by this length and relies on it being
  // in range.
  if (keyLength_ == 0 || keyLength_ > 240)
    damaged(file.path(), "tamanho de chave " + std::to_string(keyLength_));
  std::string pool = h.substr(512);
  std::size_t end = pool.find('\0');
  expression_ = TrimRight(pool.substr(0, end));
  if (end != std::string::npos) {
    // The FOR expression follows the key expression's terminator. If it has no terminator of its
    // own, the rest of the block is taken.
    std::size_t forEnd = pool.find('\0', end + 1);
    forExpression_ = Trim(pool.substr(end + 1, forEnd - end - 1));
  }
}

void CdxTag::setCharacterKeys(bool characterKeys) {
  char pad = characterKeys ? ' ' : '\0';
  // Cached keys were rebuilt with the old pad byte, so they have to be decoded again.
  if (pad != pad_)
    cache_.clear();
  pad_ = pad;
}

CdxTag::Node& CdxTag::node(std::uint32_t offset) const {
  auto it = cache_.find(offset);
  if (it != cache_.end())
    return it->second;
  // Offsets come from the file itself, so they are checked before the read: on a page boundary,
  // past the first header and wholly inside the file.
  if (offset % kPage != 0 || offset < kHeader || offset + kPage > file_.size_)
    damaged(file_.path(), "página fora do arquivo (" + std::to_string(offset) + ")");
  std::string page = file_.readPage(offset);
  Node n;
  n.offset = offset;
  n.attributes = le16(page, 0);
  std::size_t count = le16(page, 2);
  n.left = le32(page, 4);
  n.right = le32(page, 8);
  if (n.leaf()) {
    std::uint32_t recnoMask = le32(page, 14);
    const unsigned recnoBits = static_cast<unsigned char>(page[20]);
    const unsigned dupBits = static_cast<unsigned char>(page[21]);
    const unsigned trailBits = static_cast<unsigned char>(page[22]);
    std::size_t entryBytes = static_cast<unsigned char>(page[23]);
    // Every field inside its entry: anything else is damage, and would shift past the width
    // of the packed value.
    if (entryBytes == 0 || entryBytes > 8 || recnoBits + dupBits + trailBits > entryBytes * 8 ||
        kLeafHeader + count * entryBytes > kPage)
      damaged(file_.path(), "folha com cabeçalho inválido");
    // Undoes encodeLeaf: entries are read in order, each key built from the one before it, so a
    // leaf cannot be decoded from the middle.
    std::size_t keyEnd = kPage;
    std::string prev;
    for (std::size_t i = 0; i < count; ++i) {
      std::uint64_t packed = 0;
      for (std::size_t b = entryBytes; b-- > 0;)
        packed = (packed << 8) | static_cast<unsigned char>(page[kLeafHeader + i * entryBytes + b]);
      CdxEntry e;
      e.recno = static_cast<std::uint32_t>(packed & recnoMask);
      const std::uint64_t dup = campoDaFolha(packed, recnoBits, dupBits);
      const std::uint64_t trail = campoDaFolha(packed, recnoBits + dupBits, trailBits);
      // prev is empty for the first entry, so a shared part there is refused too. The order of the
      // tests keeps the unsigned subtractions from wrapping.
      if (dup > keyLength_ || trail > keyLength_ - dup || dup > prev.size())
        damaged(file_.path(), "chave comprimida inválida");
      std::size_t stored = keyLength_ - dup - trail;
      if (keyEnd < kLeafHeader + count * entryBytes + stored)
        damaged(file_.path(), "chaves além do fim da folha");
      keyEnd -= stored;
      // After "AB  ", an entry with dup 2, stored "C" and trail 1 becomes "ABC " when the pad is a
      // space.
      e.key = prev.substr(0, dup) + page.substr(keyEnd, stored) + std::string(trail, pad_);
      prev = e.key;
      n.entries.push_back(std::move(e));
    }
  } else {
    // An interior page needs at least one entry: pathTo falls back on the last one.
    if (count == 0 || kInteriorHeader + count * (keyLength_ + 8) > kPage)
      damaged(file_.path(), "página interna com contagem inválida");
    for (std::size_t i = 0; i < count; ++i) {
      std::size_t at = kInteriorHeader + i * (keyLength_ + 8);
      n.entries.push_back({page.substr(at, keyLength_), be32(page, at + keyLength_)});
      n.children.push_back(be32(page, at + keyLength_ + 4));
    }
  }
  return cache_.emplace(offset, std::move(n)).first->second;
}

// Visits the subtree left to right and appends its entries to `out`. previousLeaf is shared by the
// whole walk, so sibling links are also checked where one parent ends and the next begins. A child
// that adds no entries counts as damage, as it has no last key to match.
void CdxTag::walk(std::uint32_t offset, int depth, std::uint32_t& previousLeaf,
                  std::vector<CdxEntry>& out) const {
  if (depth > kMaxDepth)
    damaged(file_.path(), "árvore em ciclo");
  const Node& n = node(offset);
  if (n.leaf()) {
    // The product walks leaves through their sibling links: they must match the tree.
    if (n.left != previousLeaf || (previousLeaf != kNone && node(previousLeaf).right != offset))
      damaged(file_.path(), "folhas mal encadeadas na tag " + name_);
    previousLeaf = offset;
    out.insert(out.end(), n.entries.begin(), n.entries.end());
    return;
  }
  for (std::size_t i = 0; i < n.children.size(); ++i) {
    std::size_t before = out.size();
    walk(n.children[i], depth + 1, previousLeaf, out);
    // Seeks descend by these keys: each must be its child's last one.
    if (out.size() == before || out.back() != n.entries[i])
      damaged(file_.path(), "chave de página interna errada na tag " + name_);
  }
}

// Follows the leftmost path with an empty entry and counts its interior pages plus the leaf; a
// lone root leaf gives 1.
int CdxTag::levels() const {
  std::uint32_t leaf = 0;
  return static_cast<int>(pathTo(CdxEntry{}, leaf).size()) + 1;
}

// Reads and checks the whole tree, throwing CdxError on the first inconsistency.
std::vector<CdxEntry> CdxTag::entries() const {
  std::vector<CdxEntry> out;
  std::uint32_t previousLeaf = kNone;
  walk(root_, 0, previousLeaf, out);
  if (previousLeaf != kNone && node(previousLeaf).right != kNone)
    damaged(file_.path(), "folhas mal encadeadas na tag " + name_);
  for (std::size_t i = 1; i < out.size(); ++i)
    if (out[i] < out[i - 1])
      damaged(file_.path(), "chaves fora de ordem na tag " + name_);
  // Pages are held in ascending order even for a descending tag; only this result is turned round,
  // while seek and contains use the stored order.
  if (descending_)
    std::reverse(out.begin(), out.end());
  return out;
}

// Finds the first entry, in stored order, whose key begins with the prefix. A shorter text sorts
// before longer ones that start with it, so "AB" lands just ahead of "AB  ". An empty prefix gives
// the first entry.
std::optional<CdxEntry> CdxTag::seek(std::string_view prefix) const {
  CdxEntry probe{std::string(prefix), 0};
  std::uint32_t leafOffset = 0;
  pathTo(probe, leafOffset);
  // The first candidate may sit at the start of the next leaf.
  for (std::uint32_t at = leafOffset; at != kNone; at = node(at).right) {
    const Node& leaf = node(at);
    auto it = std::lower_bound(leaf.entries.begin(), leaf.entries.end(), probe);
    if (it != leaf.entries.end()) {
      // If the first entry not below the probe lacks the prefix, no later one has it, so the
      // search ends here.
      if (it->key.compare(0, prefix.size(), prefix) == 0)
        return *it;
      return std::nullopt;
    }
  }
  return std::nullopt;
}

bool CdxTag::contains(const CdxEntry& entry) const {
  std::uint32_t leafOffset = 0;
  pathTo(entry, leafOffset);
  const Node& leaf = node(leafOffset);
  return std::binary_search(leaf.entries.begin(), leaf.entries.end(), entry);
}

// Returns the interior pages from the root down, each with the index of the child taken, and gives
// the leaf apart. insert and remove climb this path afterwards to correct the parents.
std::vector<CdxTag::Step> CdxTag::pathTo(const CdxEntry& entry, std::uint32_t& leaf) const {
  std::vector<Step> path;
  std::uint32_t at = root_;
  for (int depth = 0;; ++depth) {
    if (depth > kMaxDepth)
      damaged(file_.path(), "árvore em ciclo");
    const Node& n = node(at);
    if (n.leaf())
      break;
    auto it = std::lower_bound(n.entries.begin(), n.entries.end(), entry);
    // An entry beyond every key goes to the last child, so an append reaches the last leaf.
    std::size_t i = it == n.entries.end() ? n.entries.size() - 1 : it - n.entries.begin();
    path.push_back({at, i});
    at = n.children[i];
  }
  leaf = at;
  return path;
}

bool CdxTag::fits(const Node& n) const {
  if (!n.leaf())
    return n.entries.size() <= interiorCapacity(keyLength_);
  // A leaf is packed again from the start, because one new entry can change its neighbour's
  // compression and the width of all entries.
  LeafPacker packer(keyLength_, pad_);
  for (const CdxEntry& e : n.entries)
    if (!packer.add(e))
      return false;
  return true;
}

// An interior entry carries its child's last key: keep it so up the path after a change.
void CdxTag::fixLastKeys(const std::vector<Step>& path, std::uint32_t child) {
  for (std::size_t level = path.size(); level-- > 0;) {
    const Node& c = node(child);
    Node& parent = node(path[level].offset);
    CdxEntry& slot = parent.entries[path[level].index];
    // Once a parent already has the right key, the levels above it are right as well.
    if (c.entries.empty() || slot == c.entries.back())
      return;
    slot = c.entries.back();
    dirty_.push_back(parent.offset);
    child = parent.offset;
  }
}

void CdxTag::split(std::vector<Step> path, std::uint32_t offset, bool appending) {
  while (!fits(node(offset))) {
    // Each round moves the tail of an overfull page to a new page on its right, then looks at the
    // parent, which gained an entry and may now be overfull itself.
    std::uint32_t newOffset = file_.allocatePage();
    Node& full = node(offset);
    Node fresh;
    fresh.offset = newOffset;
    fresh.attributes = full.attributes & ~kRoot;
    // Appends arrive in key order: then leave the left page full and start the right one
    // with the new entry alone, as a sequential load would.
    std::size_t keep = appending ? full.entries.size() - 1 : full.entries.size() / 2;
    fresh.entries.assign(full.entries.begin() + keep, full.entries.end());
    full.entries.resize(keep);
    if (!full.leaf()) {
      fresh.children.assign(full.children.begin() + keep, full.children.end());
      full.children.resize(keep);
    }
    fresh.left = offset;
    fresh.right = full.right;
    full.right = newOffset;
    bool wasRoot = (full.attributes & kRoot) != 0;
    full.attributes &= ~kRoot;
    // Copied now, like oldRight, because `fresh` is moved into the cache just below.
    CdxEntry leftLast = full.entries.back(), rightLast = fresh.entries.back();
    std::uint32_t oldRight = fresh.right;
    cache_.emplace(newOffset, std::move(fresh));
    dirty_.push_back(newOffset);
    dirty_.push_back(offset);
    // The old right neighbour must point back to the new page, or walk reports broken leaf links.
    if (oldRight != kNone) {
      node(oldRight).left = newOffset;
      dirty_.push_back(oldRight);
    }
    // A split root gets a new page above both halves. root_ changes only in memory here; insert
    // writes it to the header.
    if (wasRoot) {
      Node root;
      root.offset = file_.allocatePage();
      root.attributes = kRoot;
      root.entries = {leftLast, rightLast};
      root.children = {offset, newOffset};
      std::uint32_t rootOffset = root.offset;
      cache_.emplace(rootOffset, std::move(root));
      dirty_.push_back(rootOffset);
      root_ = rootOffset;
      return;
    }
    Step up = path.back();
    path.pop_back();
    Node& parent = node(up.offset);
    // The slot held the last key of the undivided page; it now takes the left half's, and the
    // right half goes in just after it.
    parent.entries[up.index] = leftLast;
    parent.entries.insert(parent.entries.begin() + up.index + 1, rightLast);
    parent.children.insert(parent.children.begin() + up.index + 1, newOffset);
    dirty_.push_back(up.offset);
    offset = up.offset;
  }
}

// Adds the entry without looking for an equal one, so the same key and record given twice are
// stored twice.
void CdxTag::insert(const CdxEntry& entry) {
  if (entry.key.size() != keyLength_)
    throw CdxError("Chave de tamanho errado para a tag " + name_);
  std::uint32_t leafOffset = 0;
  std::vector<Step> path = pathTo(entry, leafOffset);
  Node& leaf = node(leafOffset);
  auto it = std::lower_bound(leaf.entries.begin(), leaf.entries.end(), entry);
  bool appending = it == leaf.entries.end() && leaf.right == kNone;
  leaf.entries.insert(it, entry);
  dirty_.push_back(leafOffset);
  // Has to come before split: the parents then already carry the highest key, and split only
  // divides an entry that is right.
  fixLastKeys(path, leafOffset);
  std::uint32_t oldRoot = root_;
  split(path, leafOffset, appending);
  flush();
  // The header is changed after flush, so it never names a root page that has not been written.
  if (root_ != oldRoot)
    writeRoot(root_);
}

// False does not always mean that the entry is absent: it is also returned, with the tree
// unchanged, when the entry is the last one in its leaf.
bool CdxTag::remove(const CdxEntry& entry) {
  std::uint32_t leafOffset = 0;
  std::vector<Step> path = pathTo(entry, leafOffset);
  Node& leaf = node(leafOffset);
  auto it = std::lower_bound(leaf.entries.begin(), leaf.entries.end(), entry);
  if (it == leaf.entries.end() || *it != entry)
    return false;
  // An emptied leaf below a parent would have no last key for that parent to hold. Only a leaf
  // that is the root may become empty.
  if (leaf.entries.size() == 1 && !path.empty())
    return false;
  leaf.entries.erase(it);
  dirty_.push_back(leafOffset);
  fixLastKeys(path, leafOffset);
  flush();
  return true;
}

void CdxTag::flush() {
  // One operation can mark a page several times, in insert, fixLastKeys and split; each is written
  // once.
  std::sort(dirty_.begin(), dirty_.end());
  dirty_.erase(std::unique(dirty_.begin(), dirty_.end()), dirty_.end());
  // New pages first (they sit at the end), so that pages already in the tree point only at
  // pages that exist.
  std::vector<std::uint32_t> order(dirty_.rbegin(), dirty_.rend());
  dirty_.clear();
  for (std::uint32_t offset : order) {
    const Node& n = node(offset);
    file_.writeAt(offset,
                  n.leaf() ? encodeLeaf(n.attributes, n.left, n.right, n.entries, keyLength_, pad_)
                           : encodeInterior(n.attributes, n.left, n.right, n.entries, n.children,
                                            keyLength_));
  }
}

// Replaces only the first four bytes of the tag's header, where the root offset is kept.
void CdxTag::writeRoot(std::uint32_t offset) {
  std::string b(4, '\0');
  putLe(b, 0, offset, 4);
  file_.writeAt(headerOffset_, b);
}

// ---- CdxFile ----

CdxFile::CdxFile(std::filesystem::path path) : path_(std::move(path)) {}

CdxFile::~CdxFile() {
  if (fd_ >= 0)
    ::close(fd_);
}

std::unique_ptr<CdxFile> CdxFile::open(const std::filesystem::path& path, bool writable) {
  std::unique_ptr<CdxFile> f(new CdxFile(path));
  f->fd_ = ::open(path.c_str(), (writable ? O_RDWR : O_RDONLY) | O_CLOEXEC);
  // A writable open can therefore end up read-only; the first writeAt then throws.
  if (f->fd_ < 0 && writable && (errno == EACCES || errno == EROFS || errno == EPERM))
    f->fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC); // still readable for ordering
  if (f->fd_ < 0)
    throw CdxError("Índice " + path.string() + " não pode ser aberto: " + std::strerror(errno));
  struct stat st {};
  ::fstat(f->fd_, &st);
  f->size_ = static_cast<std::uint64_t>(st.st_size);
  if (f->size_ < kHeader + kPage)
    damaged(path, "arquivo curto demais");
  // The directory is read as a tag: its keys are tag names and its record numbers the offsets of
  // their headers. Reading it also checks its tree.
  CdxTag directory(*f, 0);
  for (const CdxEntry& e : directory.entries()) {
    if (e.recno % kPage != 0 || e.recno + kHeader > f->size_)
      damaged(path, "diretório de tags inválido");
    std::unique_ptr<CdxTag> tag(new CdxTag(*f, e.recno));
    // Names are cut at a zero byte and trimmed of spaces, so either filler works.
    tag->name_ = Trim(std::string_view(e.key).substr(0, e.key.find('\0')));
    f->tags_.push_back(std::move(tag));
  }
  return f;
}

void CdxFile::create(const std::filesystem::path& path, std::vector<CdxNewTag> tags) {
  // The directory leaf is encoded in this order, and opening the file refuses keys out of order.
  std::sort(tags.begin(), tags.end(), [](const CdxNewTag& a, const CdxNewTag& b) {
    return paddedTagName(a.name) < paddedTagName(b.name);
  });
  // Room for the directory's header and its only leaf, filled in last, once the tags' offsets are
  // known. All tags must fit in that one leaf.
  std::string out(kHeader + kPage, '\0');
  std::vector<CdxEntry> directory;
  for (CdxNewTag& t : tags) {
    if (t.keyLength == 0 || t.keyLength > 240)
      throw CdxError("Tag " + t.name + ": tamanho de chave inválido");
    for (const CdxEntry& e : t.entries)
      if (e.key.size() != t.keyLength)
        throw CdxError("Tag " + t.name + ": chave de tamanho errado");
    std::sort(t.entries.begin(), t.entries.end());
    // The header's place is taken before the pages are built, as the root is known only
    // afterwards; the replacement has the same length, so no offset moves.
    auto headerAt = static_cast<std::uint32_t>(out.size());
    out.append(kHeader, '\0');
    TreeBuilder builder{out, t.keyLength, t.characterKeys ? ' ' : '\0'};
    std::uint32_t root = builder.build(t.entries);
    out.replace(headerAt, kHeader, headerBytes(root, t.keyLength, t.options, t.expression));
    directory.push_back({paddedTagName(t.name), headerAt});
  }
  out.replace(0, kHeader, headerBytes(kHeader, kTagNameLength, kCompact | kCompound | 0x80, ""));
  out.replace(kHeader, kPage,
              encodeLeaf(kRoot | kLeaf, kNone, kNone, directory, kTagNameLength, ' '));

  simulatedFailure(path);
  // A temporary name of its own: two processes rebuilding one index never share one.
  try {
    BeforeDbfChange();
    WriteFileAtomic(path.string(), out, TFileAccess::Shared); // a rebuilt file keeps its access
  } catch (const std::exception& e) {
    throw CdxError("Índice " + path.string() + " não pode ser gravado: " + e.what());
  }
}

// Picks up changes made to the file by others: the size and each root are read again and cached
// pages dropped. Key lengths, expressions and the list of tags stay as first read.
void CdxFile::reload() {
  struct stat st {};
  if (::fstat(fd_, &st) == 0)
    size_ = static_cast<std::uint64_t>(st.st_size);
  for (auto& t : tags_) {
    t->cache_.clear();
    t->root_ = le32(readPage(t->headerOffset_, 4), 0);
  }
}

// When another file takes over this name, fd_ still refers to the old one; comparing inode and
// device shows it. If either cannot be examined, the answer is false.
bool CdxFile::replaced() const {
  struct stat open {
  }, named{};
  if (::fstat(fd_, &open) != 0 || ::stat(path_.c_str(), &named) != 0)
    return false;
  return open.st_ino != named.st_ino || open.st_dev != named.st_dev;
}

// The pointers belong to this object and are valid only while it lives.
std::vector<CdxTag*> CdxFile::tags() const {
  std::vector<CdxTag*> out;
  for (const auto& t : tags_)
    out.push_back(t.get());
  return out;
}

CdxTag* CdxFile::findTag(std::string_view name) const {
  for (const auto& t : tags_)
    if (SameTextAscii(t->name(), name))
      return t.get();
  return nullptr;
}

// The setting is shared by all files in the process; a negative count turns it off.
void CdxFile::failAfterWrites(int writes, bool keepFailing) {
  g_writesBeforeFailure = writes;
  g_keepFailing = keepFailing;
}

std::string CdxFile::readPage(std::uint32_t offset, std::size_t size) const {
  std::string b(size, '\0');
  ssize_t got = ::pread(fd_, b.data(), size, offset);
  // A read error and a file shorter than expected are both reported as damage.
  if (got != static_cast<ssize_t>(size))
    damaged(path_, "leitura na posição " + std::to_string(offset));
  return b;
}

void CdxFile::writeAt(std::uint32_t offset, std::string_view bytes) {
  simulatedFailure(path_);
  BeforeDbfChange();
  if (::pwrite(fd_, bytes.data(), bytes.size(), offset) != static_cast<ssize_t>(bytes.size()))
    throw CdxError("Índice " + path_.string() + " não pode ser gravado: " + std::strerror(errno));
  size_ = std::max<std::uint64_t>(size_, offset + bytes.size());
}

std::uint32_t CdxFile::allocatePage() {
  // Rounds up to a page boundary: size 1537 gives offset 2048. size_ advances at once, so two
  // calls before a flush get different pages although neither is written yet.
  std::uint64_t at = (size_ + kPage - 1) / kPage * kPage;
  // Offsets are stored in 32 bits, so the whole page has to lie below that limit.
  if (at + kPage > 0xFFFFFFFFull)
    throw CdxError("Índice " + path_.string() + " atingiu o tamanho máximo");
  size_ = at + kPage;
  return static_cast<std::uint32_t>(at);
}

} // namespace platform
