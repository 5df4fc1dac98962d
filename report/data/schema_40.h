#pragma once
// The CFDI 4.0 report schema (FormatStudio's TdmodXMLtoPDF40).
#include "report/data/schema.h"

namespace fe::report {
const SchemaSpec& schema40();
}  // namespace fe::report
