#pragma once
// One call from a report and its data to a PDF file: lay out every page, then paint them.
#include "report/render/report_layout.h"

#include <string>

namespace fe::report {

// Lays out the report and writes the PDF at `pdfPath` (temporary file + rename). Returns the
// laid-out pages, which tests and the designer's preview can inspect.
LaidOutReport renderReportToPdf(Report& report, DataProvider& data, const PrintHandlers& handlers,
                                const LayoutOptions& options, const std::string& pdfPath);

}  // namespace fe::report
