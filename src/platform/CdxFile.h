// Reads, checks and writes the payroll product's compound index files (CDX), so that the product
// keeps finding through them the rows we append.

#pragma once

// The layout: a 1024-byte header whose tree lists the tags, and for each tag a 1024-byte header
// (key length, options, key expression) over a B-tree of 512-byte pages. Leaves are compact: each
// entry packs the record number with the counts of bytes shared with the previous key and of
// trailing pad bytes, and the rest of the key bytes fill the page from its end. Interior pages
// hold, for each child, the child's last key, its record number and the child's file offset.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class CdxError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// One key of a tag and the (1-based) record it points at. Keys of a tag sort as bytes, equal
// keys by record number.
struct CdxEntry {
  std::string key;
  std::uint32_t recno = 0;
  auto operator<=>(const CdxEntry&) const = default;
};

// What a new tag is made of: keys are given in any order and sorted when the file is written.
struct CdxNewTag {
  std::string name;
  std::string expression;
  std::size_t keyLength = 0;
  bool characterKeys = true; // pad byte: blank for characters, zero for numbers and dates
  std::vector<CdxEntry> entries;
  // The tag header's option byte; a rebuilt tag keeps the one it was found with, marks we do
  // not use included.
  std::uint8_t options = 0x60; // compact, compound
};

class CdxFile;

class CdxTag {
public:
  const std::string& name() const { return name_; }
  const std::string& expression() const { return expression_; }
  const std::string& forExpression() const { return forExpression_; }
  std::size_t keyLength() const { return keyLength_; }
  bool unique() const { return (options_ & 0x01) != 0; }
  std::uint8_t options() const { return options_; }
  bool descending() const { return descending_; }

  // Keys end in pad bytes the leaves do not store: blanks for characters (the default), zero
  // bytes for numbers and dates. Set it before reading keys of a numeric tag.
  void setCharacterKeys(bool characterKeys);
  bool characterKeys() const { return pad_ == ' '; }

  // Pages from the root down to a leaf (1: the root is a leaf).
  int levels() const;
  // Every entry in key order; throws CdxError when the tree is damaged.
  std::vector<CdxEntry> entries() const;
  // The first entry whose key begins with `prefix`, if any.
  std::optional<CdxEntry> seek(std::string_view prefix) const;
  bool contains(const CdxEntry& entry) const;

  // Adds one entry, splitting pages as they fill; written through at once.
  void insert(const CdxEntry& entry);
  // Removes one entry. False when it is not there, or when removing it would leave a page
  // empty: the caller then rebuilds the tag.
  bool remove(const CdxEntry& entry);

private:
  friend class CdxFile;
  struct Node {
    std::uint32_t offset = 0;
    std::uint16_t attributes = 0;
    std::uint32_t left = 0xFFFFFFFF, right = 0xFFFFFFFF;
    std::vector<CdxEntry> entries;
    std::vector<std::uint32_t> children; // interior pages only
    // Bits other than root and leaf are other writers' marks: kept, never read.
    bool leaf() const { return (attributes & 2) != 0; }
  };
  struct Step {
    std::uint32_t offset;
    std::size_t index;
  };

  CdxTag(CdxFile& file, std::uint32_t headerOffset);
  Node& node(std::uint32_t offset) const;
  std::vector<Step> pathTo(const CdxEntry& entry, std::uint32_t& leaf) const;
  void walk(std::uint32_t offset, int depth, std::uint32_t& previousLeaf,
            std::vector<CdxEntry>& out) const;
  void fixLastKeys(const std::vector<Step>& path, std::uint32_t child);
  void split(std::vector<Step> path, std::uint32_t offset, bool appending);
  bool fits(const Node& n) const;
  void writeRoot(std::uint32_t offset);
  void flush();

  CdxFile& file_;
  std::uint32_t headerOffset_;
  std::uint32_t root_ = 0;
  std::string name_, expression_, forExpression_;
  std::size_t keyLength_ = 0;
  std::uint8_t options_ = 0;
  bool descending_ = false;
  char pad_ = ' ';
  mutable std::map<std::uint32_t, Node> cache_;
  std::vector<std::uint32_t> dirty_;
};

class CdxFile {
public:
  // Reads the header and the tag list; throws CdxError when the file is missing or damaged.
  // Without `writable` the file is opened for reading only.
  static std::unique_ptr<CdxFile> open(const std::filesystem::path& path, bool writable = true);
  // Writes a new file with these tags, all at once (through a temporary file and a rename),
  // so that a failure leaves the old file as it was.
  static void create(const std::filesystem::path& path, std::vector<CdxNewTag> tags);

  ~CdxFile();
  CdxFile(const CdxFile&) = delete;
  CdxFile& operator=(const CdxFile&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // Forgets the pages read so far: another process may have changed the file since.
  void reload();
  // True when the path now names another file than the one open here: another process
  // rebuilt it, and this one must be opened again.
  bool replaced() const;
  std::vector<CdxTag*> tags() const;
  CdxTag* findTag(std::string_view name) const; // by name, ignoring case

  // Test seam: the next `writes` writes succeed and the one after throws, to show what a write
  // that stops part-way leaves behind; with `keepFailing`, every write after it throws too.
  // Negative switches it off.
  static void failAfterWrites(int writes, bool keepFailing = false);

private:
  friend class CdxTag;
  explicit CdxFile(std::filesystem::path path);
  std::string readPage(std::uint32_t offset, std::size_t size = 512) const;
  void writeAt(std::uint32_t offset, std::string_view bytes);
  std::uint32_t allocatePage();

  std::filesystem::path path_;
  int fd_ = -1;
  std::uint64_t size_ = 0;
  std::vector<std::unique_ptr<CdxTag>> tags_;
};

} // namespace platform
