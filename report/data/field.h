#pragma once
// Field: one declared field of a dataset as an object, read against the dataset's current record.
// Its object name is the dataset name plus the field name with letters outside ASCII dropped
// (`cdsXMLTotal`, `ClientDataSetComplementosAntigedad` for `Antigüedad`).

#include "report/data/bcd.h"
#include "report/data/date_value.h"
#include "report/data/field_def.h"

#include <cstdint>
#include <optional>
#include <string>

namespace fe::report {

class Dataset;

class Field {
 public:
  Field(Dataset& owner, FieldDef def, int index);

  Dataset& dataset() const { return *owner_; }
  const FieldDef& def() const { return def_; }
  const std::string& fieldName() const { return def_.name; }
  const std::string& objectName() const { return objectName_; }
  FieldType dataType() const { return def_.type; }
  bool calculated() const { return def_.calculated; }
  int index() const { return index_; }
  // Width shown for a String field: the declared width, or the narrower width the loaded
  // transformation declares. Values themselves are never cut.
  int size() const;

  // Reading (all against the current record; a closed or empty dataset reads as null).
  bool isNull() const;
  // Text form: strings as they are; bcd shortest ("1234.5"); dates day first ("15/03/2021",
  // no time of day); integers in decimal; null and nested fields give "".
  std::string asString() const;
  // Typed reads: throw EConvertError naming the field when the value is not of that kind;
  // null gives nullopt.
  std::optional<Bcd> asBcd() const;
  std::optional<Date> asDate() const;
  std::optional<DateTime> asDateTime() const;  // a date field's full value when the packet had a time
  std::optional<std::int64_t> asInteger() const;

  // Calculated fields only (the calculated-fields event writes them): the text is kept up to
  // the field's width in characters, as every calculated text field. Throws for loaded fields.
  void setAsString(const std::string& text);
  void clear();

 private:
  Dataset* owner_;
  FieldDef def_;
  int index_;
  std::string objectName_;
};

}  // namespace fe::report
