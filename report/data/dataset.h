#pragma once
// Dataset: a named in-memory table with declared, typed fields and a current-record cursor.
//
// A dataset is either filled directly (load(packet), as cdsXML is) or is a detail dataset bound
// to a nested field of its master (setMaster), in which case it always shows the nested records
// of the master's current record and returns to its first record whenever the master moves.
//
// Loading follows one contract: the packet must carry every declared, non-calculated field of the
// dataset and, for each nested field bound to a detail dataset, every declared field of that
// detail, each of a fitting kind (text for string, decimal with exactly 4 decimals for bcd, date
// or date-time for date, any integer for integer/smallint, nested rows for dataset). Otherwise
// load() throws ETransformError naming the field and the dataset, and the dataset stays closed.
// Extra packet columns are ignored, except in a dataset declared without fields (accepting any
// fields), which shows every column the packet gives.
//
// Calculated fields are never stored: onCalcFields runs once each time a record becomes current
// and one of its fields is read, and writes them with Field::setAsString.

#include "report/data/data_packet.h"
#include "report/data/field.h"
#include "report/data/field_def.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace fe::report {

class Dataset {
 public:
  // `fields` empty means the dataset accepts whatever fields its packet brings.
  Dataset(std::string name, std::vector<FieldDef> fields);
  Dataset(const Dataset&) = delete;
  Dataset& operator=(const Dataset&) = delete;

  const std::string& name() const { return name_; }

  // --- fields ---------------------------------------------------------------------------
  int fieldCount() const { return static_cast<int>(fields_.size()); }
  Field& field(int index) const { return *fields_.at(static_cast<size_t>(index)); }
  Field* findField(std::string_view fieldName) const;
  // Throws fe::Error (kind "Exception") naming the field and the dataset when there is none.
  Field& fieldByName(std::string_view fieldName) const;
  bool acceptsAnyFields() const { return acceptsAnyFields_; }

  // --- filling ----------------------------------------------------------------------------
  // Replaces the data with the packet and opens the dataset on its first record (its details
  // with it). On a contract violation throws and leaves this dataset and its details closed.
  // Only for datasets without a master. A dataset declared without fields rebuilds its field
  // objects here, so pointers to its old fields do not survive a load.
  void load(std::shared_ptr<const DataPacket> packet);
  void close();
  // Binds this dataset to the nested field `nestedField` of `master`. Done once, when the
  // schema is built; the master must declare that field as a dataset field.
  void setMaster(Dataset& master, const std::string& nestedField);
  Dataset* master() const { return master_; }
  const std::string& masterField() const { return masterField_; }
  const std::vector<Dataset*>& details() const { return details_; }

  // Open: loaded (directly filled) or master open (detail).
  bool active() const;

  // --- cursor (0-based record numbers) -------------------------------------------------------
  int recordCount() const;
  int recNo() const;  // -1 when there is no current record
  bool eof() const;   // true after next() past the last record, or when empty
  bool bof() const;
  void first();
  void next();
  void prior();
  void last();
  // Moves to record `index`; throws fe::Error (EListError) when out of range.
  void moveTo(int index);

  // --- calculated fields ----------------------------------------------------------------------
  // Runs for the current record before a field of it is read; may read any field and write the
  // calculated ones. An exception thrown here propagates to whoever read the field.
  std::function<void(Dataset&)> onCalcFields;

  // --- used by Field ----------------------------------------------------------------------------
  // Value of the current record for the field at `fieldIndex`; nullptr when null or no record.
  const PacketValue* currentValue(int fieldIndex) const;
  const PacketColumn* loadedColumn(int fieldIndex) const;
  std::string* calcSlot(int fieldIndex);
  const std::string* calcValue(int fieldIndex) const;  // runs onCalcFields when due

 private:
  void bindLevel(std::shared_ptr<const PacketLayout> layout, std::shared_ptr<const DataPacket> keepAlive);
  void unbind();
  void sync() const;               // follow the master's current record
  const PacketRows* rows() const;  // records now shown
  void landed();                   // cursor changed: new stamp, calc due
  void ensureCalculated() const;

  std::string name_;
  bool acceptsAnyFields_ = false;
  std::vector<std::unique_ptr<Field>> fields_;
  Dataset* master_ = nullptr;
  std::string masterField_;
  int masterFieldIndex_ = -1;
  std::vector<Dataset*> details_;

  std::shared_ptr<const DataPacket> packet_;  // keeps the data alive
  std::shared_ptr<const PacketLayout> layout_;
  std::vector<int> columnOf_;  // per field: packet column, -1 for calculated fields
  bool open_ = false;

  // Cursor: `stamp_` changes on every move, so details and calculated values know they are stale.
  mutable int cursor_ = -1;
  mutable bool eof_ = true, bof_ = true;
  mutable std::uint64_t stamp_ = 0;
  mutable std::uint64_t masterStampSeen_ = 0;
  mutable std::vector<std::string> calc_;
  mutable std::uint64_t calcStamp_ = 0;
  mutable bool calculating_ = false;
};

}  // namespace fe::report
