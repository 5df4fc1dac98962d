#pragma once
// Schema tables: the datasets of a report module, their fields, and how they hang together.
// Field lists are written as runs, the way the designer documentation lists them: a run is a
// space-separated list of names sharing one type ("SubTotal Descuento", bcd).

#include "report/data/field_def.h"

#include <span>
#include <string>
#include <vector>

namespace fe::report {

struct FieldRun {
  const char* names;  // space-separated field names, UTF-8
  FieldType type;
  int size = 0;  // String width
  bool calculated = false;
};

// A dataset as one schema declares it.
struct DatasetShape {
  const char* name;
  std::vector<FieldRun> fields;  // empty: the dataset accepts whatever its packet brings
};

// One row of a schema's dataset tree. `master` empty: filled directly by a transformation.
// `pipeline` empty: no data source and no pipeline. `dataSource` empty with a pipeline is not
// allowed. `nestedField` empty with a master is not allowed.
struct DatasetLink {
  const char* dataset;
  const char* master;       // "" for a directly filled dataset or one bound to nothing
  const char* nestedField;  // field of the master whose records it shows
  const char* dataSource;
  const char* pipeline;
  const char* userName;
};

// The datasets of one report module and how they hang together.
struct ReportSchema {
  const char* name;                    // "CFDI 3.3", for messages
  std::vector<DatasetShape> datasets;  // in declaration order
  std::vector<DatasetLink> links;
};

// Expands a run table into field definitions, in order.
std::vector<FieldDef> expandFieldRuns(std::span<const FieldRun> runs);

}  // namespace fe::report
