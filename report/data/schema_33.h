#pragma once
// The CFDI 3.3 report schema (FormatEngine's, and FormatStudio's copy with `Fecha1` as text).
#include "report/data/schema.h"

namespace fe::report {
const SchemaSpec& schema33Engine();
const SchemaSpec& schema33Studio();
// Field runs of the 3.3 addenda dataset (the 4.0 one derives from them).
std::span<const FieldRun> nimboSysFields33();
}  // namespace fe::report
