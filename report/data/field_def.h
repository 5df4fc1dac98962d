#pragma once
// Declared fields of a report dataset: name, type, width, calculated or not. Schemas are tables of
// these (see report_schemas.cpp); templates bind to them by name.

#include <string>

namespace fe::report {

enum class FieldType {
  String,    // text of `size` characters (UTF-8 in memory; the width is the designer's)
  Bcd,       // fixed point, 4 decimals (class Bcd)
  Date,      // calendar date
  Integer,   // 32-bit signed
  SmallInt,  // 16-bit signed
  Dataset,   // nested records of a repeated or optional child element
};

const char* fieldTypeName(FieldType type);  // "string", "bcd", "date", "integer", "smallint", "dataset"

struct FieldDef {
  std::string name;
  FieldType type = FieldType::String;
  int size = 0;             // String only: declared width
  bool calculated = false;  // filled per record by the dataset's calculated-fields event, never loaded
};

}  // namespace fe::report
