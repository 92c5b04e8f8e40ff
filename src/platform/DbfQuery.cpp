// The in-memory datasets the payroll queries run on: comparison by field type, sums in exact units
// of the last decimal, and joins whose rows carry the chosen left fields, then the right row's.

#include "platform/DbfQuery.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace platform {

namespace {

bool IsNumeric(DbfType t) {
  return t == DbfType::Numeric || t == DbfType::Float || t == DbfType::Integer ||
         t == DbfType::Currency || t == DbfType::Double;
}

std::string RightTrimmed(std::string s) {
  while (!s.empty() && s.back() == ' ')
    s.pop_back();
  return s;
}

// The field's type alone picks the comparison, whatever the value holds. Text compares byte by
// byte, so upper case sorts before lower case; dates and logicals compare by their asText form.
int CompareValues(DbfType type, const DbfValue& a, const DbfValue& b) {
  if (IsNumeric(type)) {
    double x = a.asNumber(), y = b.asNumber();
    return x < y ? -1 : x > y ? 1 : 0;
  }
  return RightTrimmed(a.asText()).compare(RightTrimmed(b.asText()));
}

// Looks only at the sign of c, because a text comparison may return any positive or negative
// number.
bool Holds(DbfOp op, int c) {
  switch (op) {
  case DbfOp::Equal:
    return c == 0;
  case DbfOp::NotEqual:
    return c != 0;
  case DbfOp::Less:
    return c < 0;
  case DbfOp::LessOrEqual:
    return c <= 0;
  case DbfOp::Greater:
    return c > 0;
  case DbfOp::GreaterOrEqual:
    return c >= 0;
  }
  return false;
}

// Resolves names once, so loops over rows work with positions. The layout comes from the first
// row, so an empty set gives no positions and its names go unchecked.
std::vector<size_t> Indexes(const DbfRowSet& set, const std::vector<std::string>& names) {
  std::vector<size_t> out;
  if (set.empty())
    return out;
  for (const auto& n : names)
    out.push_back(set.rows().front().layout().RequireField(n));
  return out;
}

// The first field that differs decides. Both rows need the same layout, since positions and types
// are taken from `a` and used for both.
int CompareRows(const DbfRecord& a, const DbfRecord& b, const std::vector<size_t>& fields) {
  for (size_t f : fields) {
    int c = CompareValues(a.fields()[f].type, a.Get(f), b.Get(f));
    if (c != 0)
      return c;
  }
  return 0;
}

// Sums in whole units of the field's last decimal, so money adds up exactly.
int64_t ScaledUnits(const DbfRecord& row, size_t field) {
  int decimals = row.fields()[field].type == DbfType::Currency ? 4 : row.fields()[field].decimals;
  // Rounding repairs the binary fraction: 1.15 * 100 comes out just under 115, and cutting it off
  // would lose a cent.
  return std::llround(row.Get(field).asNumber() * std::pow(10.0, decimals));
}

// The copied definitions still carry their old offsets; the DbfLayout constructor assigns new ones
// in this order. The left side's code page will decode the right side's bytes too, so both sides
// should use the same one.
std::shared_ptr<const DbfLayout>
JoinedLayout(const DbfRecord& left, const std::vector<size_t>& leftFields, const DbfRecord& right) {
  std::vector<DbfFieldDef> defs;
  for (size_t f : leftFields)
    defs.push_back(left.fields()[f]);
  for (const auto& f : right.fields())
    defs.push_back(f);
  return std::make_shared<DbfLayout>(std::move(defs), left.layout().codePage(),
                                     left.layout().flavor());
}

} // namespace

int DbfCompare(const DbfRecord& row, size_t field, const DbfValue& value) {
  return CompareValues(row.fields().at(field).type, row.Get(field), value);
}

DbfRowSet::DbfRowSet(std::vector<DbfRecord> rows) : rows_(std::move(rows)) {}

DbfRowSet DbfRowSet::Read(const DbfTable& table) {
  return DbfRowSet(table.ReadAll());
}

// Reads the rows first, then arranges them by the record numbers the index gives. Without a
// maintainer, or when it has no order for the tag, the sort by `keyFields` stands in. With records
// 1 and 3 read and an index order of 3, 2, 1, the result is 3, 1.
DbfRowSet DbfRowSet::InKeyOrder(const DbfTable& table, const std::string& tag,
                                const std::vector<std::string>& keyFields) {
  DbfRowSet all = Read(table);
  std::optional<std::vector<uint32_t>> order;
  if (table.indexMaintainer())
    order = table.indexMaintainer()->OrderOf(tag);
  if (!order)
    return all.OrderBy(keyFields);
  std::map<uint32_t, size_t> byRecno;
  for (size_t i = 0; i < all.rows_.size(); ++i)
    byRecno.emplace(all.rows_[i].recno(), i);
  std::vector<DbfRecord> rows;
  rows.reserve(all.rows_.size());
  for (uint32_t recno : *order) {
    auto it = byRecno.find(recno);
    if (it == byRecno.end())
      continue; // a deleted row the index still lists
    rows.push_back(std::move(all.rows_[it->second]));
    // The row has been moved out, so its entry must go: a number listed twice would otherwise add
    // an emptied record.
    byRecno.erase(it);
  }
  return DbfRowSet(std::move(rows));
}

bool DbfRowSet::First() {
  pos_ = 0;
  return !Eof();
}

// From the last row this steps to Eof and returns false; further calls stay there.
bool DbfRowSet::Next() {
  if (pos_ < rows_.size())
    ++pos_;
  return !Eof();
}

bool DbfRowSet::Last() {
  pos_ = rows_.empty() ? 0 : rows_.size() - 1;
  return !Eof();
}

DbfRecord& DbfRowSet::Current() {
  if (Eof())
    throw EDbfError("Não há registro corrente");
  return rows_[pos_];
}

const DbfRecord& DbfRowSet::Current() const {
  return const_cast<DbfRowSet*>(this)->Current();
}

// Every name is resolved before the search, and `wanted` points at the caller's values, which only
// need to live for this call. pos_ is written only on a match. An empty list matches the first
// row.
bool DbfRowSet::Locate(const std::vector<std::pair<std::string, DbfValue>>& fieldValues) {
  if (rows_.empty())
    return false;
  std::vector<std::pair<size_t, const DbfValue*>> wanted;
  for (const auto& [name, value] : fieldValues)
    wanted.emplace_back(rows_.front().layout().RequireField(name), &value);
  for (size_t i = 0; i < rows_.size(); ++i) {
    bool all = std::all_of(wanted.begin(), wanted.end(), [&](const auto& w) {
      return DbfCompare(rows_[i], w.first, *w.second) == 0;
    });
    if (all) {
      pos_ = i;
      return true;
    }
  }
  return false;
}

// A row stays only if all conditions hold, and the first that fails ends its check. No conditions
// keep every row. The result holds copies, with their record numbers, and starts at its first row.
DbfRowSet DbfRowSet::Where(const std::vector<DbfCondition>& conditions) const {
  std::vector<DbfRecord> out;
  if (rows_.empty())
    return DbfRowSet();
  std::vector<size_t> fields;
  for (const auto& c : conditions)
    fields.push_back(rows_.front().layout().RequireField(c.field));
  for (const auto& row : rows_) {
    bool keep = true;
    for (size_t i = 0; i < conditions.size() && keep; ++i)
      keep = Holds(conditions[i].op, DbfCompare(row, fields[i], conditions[i].value));
    if (keep)
      out.push_back(row);
  }
  return DbfRowSet(std::move(out));
}

DbfRowSet DbfRowSet::OrderBy(const std::vector<std::string>& fields) const {
  std::vector<size_t> idx = Indexes(*this, fields);
  std::vector<DbfRecord> out = rows_;
  // The sort must be stable: InKeyOrder promises file order among equal keys, and GroupBy takes a
  // group's key values from its first row.
  std::stable_sort(out.begin(), out.end(), [&](const DbfRecord& a, const DbfRecord& b) {
    return CompareRows(a, b, idx) < 0;
  });
  return DbfRowSet(std::move(out));
}

// Sorts a copy by the keys so that equal ones lie side by side, then opens a group wherever the
// key changes: keys A, B, A become A, A, B, giving groups of 2 and 1 rows. With no keys, all rows
// form one group.
std::vector<DbfGroup> DbfRowSet::GroupBy(const std::vector<std::string>& keys,
                                         const std::vector<std::string>& sums) const {
  std::vector<DbfGroup> groups;
  if (rows_.empty())
    return groups;
  std::vector<size_t> keyIdx = Indexes(*this, keys), sumIdx = Indexes(*this, sums);
  DbfRowSet ordered = OrderBy(keys);
  // Runs parallel to `groups`: one list of whole-unit totals per group, turned into numbers only
  // at the end.
  std::vector<std::vector<int64_t>> units;
  const DbfRecord* previous = nullptr;
  for (const auto& row : ordered.rows_) {
    if (!previous || CompareRows(*previous, row, keyIdx) != 0) {
      DbfGroup g;
      for (size_t k : keyIdx)
        g.keys.push_back(row.Get(k));
      groups.push_back(std::move(g));
      units.emplace_back(sumIdx.size(), 0);
    }
    ++groups.back().rows;
    for (size_t i = 0; i < sumIdx.size(); ++i)
      units.back()[i] += ScaledUnits(row, sumIdx[i]);
    previous = &row;
  }
  const DbfRecord& sample = rows_.front();
  for (size_t g = 0; g < groups.size(); ++g)
    for (size_t i = 0; i < sumIdx.size(); ++i) {
      const auto& f = sample.fields()[sumIdx[i]];
      // Must match the scale in ScaledUnits. For two decimals, 0.10 + 0.20 is summed as 10 + 20 =
      // 30 units and divided once, giving 0.30 without the error of adding doubles.
      int decimals = f.type == DbfType::Currency ? 4 : f.decimals;
      groups[g].sums.push_back(static_cast<double>(units[g][i]) / std::pow(10.0, decimals));
    }
  return groups;
}

// Compares every left row with every right row, so the cost is the product of the sizes: 1000 by
// 500 rows take 500,000 comparisons. Results follow the left order, then the right order within
// it.
DbfRowSet DbfRowSet::Join(const DbfRowSet& left, const std::vector<std::string>& leftFields,
                          const std::string& leftKey, const DbfRowSet& right,
                          const std::string& rightKey) {
  if (left.empty() || right.empty())
    return DbfRowSet();
  std::vector<size_t> keep = Indexes(left, leftFields);
  size_t lk = left.rows_.front().layout().RequireField(leftKey);
  size_t rk = right.rows_.front().layout().RequireField(rightKey);
  auto layout = JoinedLayout(left.rows_.front(), keep, right.rows_.front());
  std::vector<DbfRecord> out;
  for (const auto& l : left.rows_) {
    DbfValue key = l.Get(lk);
    for (const auto& r : right.rows_) {
      // The right key's type decides how keys compare: against a numeric right key, a left text
      // "007" matches 7.
      if (DbfCompare(r, rk, key) != 0)
        continue;
      // The leading space is the deletion flag. The field bytes must follow in JoinedLayout's
      // order, because its offsets count from byte 1.
      std::string raw(1, ' ');
      for (size_t f : keep)
        raw.append(l.FieldBytes(f));
      for (size_t f = 0; f < r.fields().size(); ++f)
        raw.append(r.FieldBytes(f));
      // Record number 0, because a joined row belongs to no table.
      DbfRecord row(layout, std::move(raw), 0);
      // The copied memo bytes are only block numbers, so the text is carried over separately.
      // Positions past the kept left fields belong to the right row: with 2 kept, field 3 is the
      // right row's field 1.
      for (size_t f = 0; f < layout->fields().size(); ++f)
        if (layout->fields()[f].type == DbfType::Memo)
          row.loadMemo(f,
                       f < keep.size() ? l.Get(keep[f]).asText() : r.Get(f - keep.size()).asText());
      out.push_back(std::move(row));
    }
  }
  return DbfRowSet(std::move(out));
}

} // namespace platform
