#pragma once
// DataPacket: what a transformation yields and a dataset loads. A packet is a table of typed
// columns (its layout) and rows; a nested column holds, per row, the rows of a child table with
// a layout of its own. The packet is immutable once built and shared by the datasets that show
// it (a master and its detail datasets all read one packet, nothing is copied on load).

#include "report/data/bcd.h"
#include "report/data/date_value.h"

#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace fe::report {

// Kinds of packet columns. A dataset compares them with its declared field types by family
// (Date and DateTime both fit a date field; any integer fits integer and smallint).
enum class PacketKind { Text, Decimal, Date, DateTime, Integer, SmallInt, Nested };

const char* packetKindName(PacketKind kind);  // "text", "decimal", ... as transformation files spell them

struct PacketLayout;

struct PacketColumn {
  std::string name;
  PacketKind kind = PacketKind::Text;
  int width = 0;  // Text: declared width, 0 when the transformation declares none
  int scale = 0;  // Decimal: decimal places the transformation delivers (a bcd field needs 4)
  std::shared_ptr<const PacketLayout> nested;  // Nested: layout of the child rows
};

struct PacketLayout {
  std::vector<PacketColumn> columns;
  // Index of the column with exactly this name, or -1.
  int indexOf(std::string_view name) const;
};

struct PacketRow;
using PacketRows = std::vector<PacketRow>;

// One value: null (absent attribute), text (UTF-8), decimal, date, date-time, integer, or the
// child rows of a nested column (an absent element gives an empty list, never null).
using PacketValue = std::variant<std::monostate, std::string, Bcd, Date, DateTime, std::int64_t, PacketRows>;

struct PacketRow {
  std::vector<PacketValue> values;  // one per column of the layout, in column order
};

struct DataPacket {
  std::string datasetName;  // the dataset the transformation file says it fills
  std::string sourceName;   // file the packet was read from, for error messages
  std::shared_ptr<const PacketLayout> layout;
  PacketRows rows;
};

// The packet as indented text: the layout, then every row with its nested rows; what
// `formatengine packet` prints for anyone debugging a transformation.
std::string packetToText(const DataPacket& packet);

}  // namespace fe::report
