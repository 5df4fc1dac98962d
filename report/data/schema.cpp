#include "report/data/schema.h"

#include <string_view>

namespace fe::report {

const char* fieldTypeName(FieldType type) {
  switch (type) {
    case FieldType::String:
      return "string";
    case FieldType::Bcd:
      return "bcd";
    case FieldType::Date:
      return "date";
    case FieldType::Integer:
      return "integer";
    case FieldType::SmallInt:
      return "smallint";
    case FieldType::Dataset:
      return "dataset";
  }
  return "?";
}

std::vector<FieldDef> expandFieldRuns(std::span<const FieldRun> runs) {
  std::vector<FieldDef> defs;
  for (const FieldRun& run : runs) {
    std::string_view names = run.names;
    while (!names.empty()) {
      size_t space = names.find(' ');
      std::string_view name = names.substr(0, space);
      if (!name.empty()) defs.push_back({std::string(name), run.type, run.size, run.calculated});
      if (space == std::string_view::npos) break;
      names.remove_prefix(space + 1);
    }
  }
  return defs;
}

}  // namespace fe::report
