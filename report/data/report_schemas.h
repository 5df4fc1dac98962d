#pragma once
// The report schemas that templates bind to: CFDI 3.3 (FormatEngine's, and FormatStudio's copy with
// `Fecha1` as text) and CFDI 4.0 (FormatStudio's TdmodXMLtoPDF40).
#include "report/data/schema.h"

namespace fe::report {
const ReportSchema& schema33Engine();
const ReportSchema& schema33Studio();
const ReportSchema& schema40();
}  // namespace fe::report
