// The JSON text of a record in the form the python3-dbf dump gives, so both can be compared line by
// line.

#include "platform/DbfJson.h"

#include <charconv>
#include <cstdio>

namespace platform {

namespace {

void AppendString(std::string& out, const std::string& s) {
  out += '"';
  // Unsigned, because where char is signed the bytes of UTF-8 sequences would be negative and fall
  // into the control character branch.
  for (unsigned char c : s) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", c);
      out += buf;
    } else {
      out += static_cast<char>(c);
    }
  }
  out += '"';
}

// With no format given, to_chars picks the fewest digits that read back as the same double, in
// exponent form when that is shorter: 0.1 stays 0.1, 1e30 gives 1e+30.
std::string Shortest(double v) {
  char buf[64];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, ec == std::errc() ? end : buf);
}

void AppendValue(std::string& out, const DbfFieldDef& def, const DbfValue& v) {
  char buf[40];
  switch (v.kind()) {
  case DbfValue::Kind::Null:
    out += "null";
    return;
  case DbfValue::Kind::Text:
    AppendString(out, v.asText());
    return;
  case DbfValue::Kind::Number:
    // Only a Double field ignores its decimals; the others are padded or rounded to them, so 2.5
    // with two decimals gives 2.50.
    out += def.type == DbfType::Double ? Shortest(v.asNumber())
                                       : FormatNumber(v.asNumber(), def.decimals);
    return;
  case DbfValue::Kind::Integer:
    out += std::to_string(v.asInteger());
    return;
  case DbfValue::Kind::Currency:
    // Already plain decimal with four places, so 12.5 goes out unquoted as 12.5000.
    out += v.asText();
    return;
  case DbfValue::Kind::Logical:
    out += v.asBool() ? "true" : "false";
    return;
  case DbfValue::Kind::Date: {
    DateParts d = DecodeDate(v.asDate());
    std::snprintf(buf, sizeof buf, "\"%04d-%02d-%02d\"", d.year, d.month, d.day);
    out += buf;
    return;
  }
  case DbfValue::Kind::DateTime: {
    DateParts d = DecodeDate(v.asDate());
    TimeParts t = DecodeTime(v.asDate());
    std::snprintf(buf, sizeof buf, "\"%04d-%02d-%02dT%02d:%02d:%02d.%03d\"", d.year, d.month, d.day,
                  t.hour, t.minute, t.second, t.msec);
    out += buf;
    return;
  }
  }
}

} // namespace

std::string DbfRecordToJson(const DbfRecord& record) {
  std::string out = "{\"_deleted\": ";
  out += record.isDeleted() ? "true" : "false";
  const auto& fields = record.fields();
  for (size_t i = 0; i < fields.size(); ++i) {
    // The deletion flag is already written, so even the first field needs a comma.
    out += ", ";
    AppendString(out, fields[i].name);
    out += ": ";
    AppendValue(out, fields[i], record.Get(i));
  }
  return out + "}";
}

} // namespace platform
