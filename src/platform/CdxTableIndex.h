// The DBF table's index upkeep through CDX files: the opener attaches to each table the
// index files the catalogue names for it (and a file of the table's own name, when there is
// one), and the table then keeps them current through the maintainer.

#pragma once

#include "platform/CdxCatalog.h"
#include "platform/CdxIndex.h"
#include "platform/DbfTable.h"

#include <memory>

namespace platform {

class CdxTableIndex : public DbfIndexMaintainer {
public:
  CdxTableIndex(DbfTable& table, const std::vector<std::string>& files,
                std::vector<CdxTagDefinition> known);
  ~CdxTableIndex() override;

  void CheckRow(const DbfTable& table, const DbfRecord& after) override;
  void RowWritten(const DbfTable& table, uint32_t recno, const DbfRecord* before,
                  const DbfRecord& after) override;
  std::optional<std::vector<uint32_t>> OrderOf(const std::string& tag) override;
  void Closing(const DbfTable& table) override;

  CdxIndex& index() { return *index_; }

private:
  class Records;
  std::unique_ptr<Records> records_;
  std::unique_ptr<CdxIndex> index_;
};

// Writes afresh, from the table's rows, the index files the catalogue names for it (tables
// of a new installation, the demo company). False for a table the catalogue does not know.
bool WriteProductIndexFiles(DbfTable& table);

// For DbfTable::SetIndexOpener.
DbfIndexOpener CdxIndexOpener(std::vector<CdxTableFiles> files = ProductIndexFiles(),
                              std::vector<CdxTagDefinition> known = ProductIndexTags());

} // namespace platform
