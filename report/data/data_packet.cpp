#include "report/data/data_packet.h"

#include <string>

namespace fe::report {

const char* packetKindName(PacketKind kind) {
  switch (kind) {
    case PacketKind::Text:
      return "text";
    case PacketKind::Decimal:
      return "decimal";
    case PacketKind::Date:
      return "date";
    case PacketKind::DateTime:
      return "datetime";
    case PacketKind::Integer:
      return "integer";
    case PacketKind::SmallInt:
      return "smallint";
    case PacketKind::Nested:
      return "nested";
  }
  return "?";
}

int PacketLayout::indexOf(std::string_view name) const {
  for (size_t i = 0; i < columns.size(); ++i)
    if (columns[i].name == name) return static_cast<int>(i);
  return -1;
}

namespace {

std::string describeColumn(const PacketColumn& c) {
  std::string text = c.name + ": " + packetKindName(c.kind);
  if (c.kind == PacketKind::Text && c.width > 0) text += "(" + std::to_string(c.width) + ")";
  if (c.kind == PacketKind::Decimal) text += "(" + std::to_string(c.scale) + ")";
  return text;
}

std::string valueText(const PacketValue& v) {
  struct {
    std::string operator()(std::monostate) const { return "null"; }
    std::string operator()(const std::string& s) const { return "\"" + s + "\""; }
    std::string operator()(const Bcd& b) const { return b.toFixed(Bcd::kScale); }
    std::string operator()(const Date& d) const { return d.toIso(); }
    std::string operator()(const DateTime& d) const { return d.toIso(); }
    std::string operator()(std::int64_t i) const { return std::to_string(i); }
    std::string operator()(const PacketRows& r) const { return std::to_string(r.size()) + " rows"; }
  } visitor;
  return std::visit(visitor, v);
}

void printLayout(std::string& out, const PacketLayout& layout, const std::string& indent) {
  for (const auto& c : layout.columns) {
    out += indent + describeColumn(c) + "\n";
    if (c.nested) printLayout(out, *c.nested, indent + "  ");
  }
}

void printRows(std::string& out, const PacketLayout& layout, const PacketRows& rows, const std::string& indent) {
  for (size_t r = 0; r < rows.size(); ++r) {
    out += indent + "row " + std::to_string(r + 1) + "\n";
    for (size_t c = 0; c < layout.columns.size(); ++c) {
      const auto& column = layout.columns[c];
      const auto& value = rows[r].values[c];
      if (std::holds_alternative<std::monostate>(value)) continue;  // absent: keeps the dump readable
      out += indent + "  " + column.name + " = " + valueText(value) + "\n";
      if (column.nested) printRows(out, *column.nested, std::get<PacketRows>(value), indent + "    ");
    }
  }
}

}  // namespace

std::string packetToText(const DataPacket& packet) {
  std::string out = "dataset " + packet.datasetName + " (from " + packet.sourceName + ")\n";
  out += "fields\n";
  if (packet.layout) printLayout(out, *packet.layout, "  ");
  out += "records " + std::to_string(packet.rows.size()) + "\n";
  if (packet.layout) printRows(out, *packet.layout, packet.rows, "  ");
  return out;
}

}  // namespace fe::report
