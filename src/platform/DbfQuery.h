// Datasets over rows held in memory: a table read whole, in file order or in the order of a key,
// with a current row to walk and locate, and the filters, orders, group sums and the join the
// payroll queries need.

#pragma once

// Values compare numerically on numeric fields (N, F, I, Y, B) and as right-trimmed text
// otherwise, because callers pass untyped parameters ("007" for a number field).

#include "platform/DbfTable.h"

#include <string>
#include <vector>

namespace platform {

enum class DbfOp { Equal, NotEqual, Less, LessOrEqual, Greater, GreaterOrEqual };

struct DbfCondition {
  std::string field;
  DbfOp op = DbfOp::Equal;
  DbfValue value;
};

// One group of GroupBy: the key values, then one sum per summed field, and the row count.
struct DbfGroup {
  std::vector<DbfValue> keys;
  std::vector<double> sums;
  size_t rows = 0;
};

// <0, 0, >0 as the field of `row` compares with `value`.
int DbfCompare(const DbfRecord& row, size_t field, const DbfValue& value);

class DbfRowSet {
public:
  DbfRowSet() = default;
  explicit DbfRowSet(std::vector<DbfRecord> rows);

  // The table's rows that are not deleted, in file order.
  static DbfRowSet Read(const DbfTable& table);
  // The same, in the order of index tag `tag` when the table's index gives it, else sorted
  // in memory by `keyFields` (rows with equal keys keep their file order).
  static DbfRowSet InKeyOrder(const DbfTable& table, const std::string& tag,
                              const std::vector<std::string>& keyFields);

  size_t size() const { return rows_.size(); }
  bool empty() const { return rows_.empty(); }
  const std::vector<DbfRecord>& rows() const { return rows_; }

  // The current row, as a dataset has it. After the last row Eof() is true.
  bool First();
  bool Next();
  bool Last();
  bool Eof() const { return pos_ >= rows_.size(); }
  size_t position() const { return pos_; }
  // Throws EDbfError at Eof. The row may be changed and given to DbfTable::Update.
  DbfRecord& Current();
  const DbfRecord& Current() const;

  // Moves to the first row, from the first one, where every field equals its value; stays
  // put and returns false when none does.
  bool Locate(const std::vector<std::pair<std::string, DbfValue>>& fieldValues);

  // New sets; this one is unchanged.
  DbfRowSet Where(const std::vector<DbfCondition>& conditions) const;
  DbfRowSet OrderBy(const std::vector<std::string>& fields) const;
  // Groups ordered by their keys; sums are exact to the summed fields' decimals.
  std::vector<DbfGroup> GroupBy(const std::vector<std::string>& keys,
                                const std::vector<std::string>& sums = {}) const;

  // Every pair of a row of `left` and a row of `right` whose `leftKey` and `rightKey`
  // compare equal, as one row: the `leftFields` of the left row, then every field of the
  // right one. A name both sides have reads the left value.
  static DbfRowSet Join(const DbfRowSet& left, const std::vector<std::string>& leftFields,
                        const std::string& leftKey, const DbfRowSet& right,
                        const std::string& rightKey);

private:
  std::vector<DbfRecord> rows_;
  size_t pos_ = 0;
};

} // namespace platform
