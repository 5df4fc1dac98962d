#include "report/render/report_renderer.h"

#include "report/render/pdf_writer.h"
#include "report/render/text_shaper.h"

namespace fe::report {

LaidOutReport renderReportToPdf(Report& report, DataProvider& data, const PrintHandlers& handlers,
                                const LayoutOptions& options, const std::string& pdfPath) {
  TextShaper shaper;
  LaidOutReport pages = layoutReport(report, data, handlers, options, shaper);
  writePdf(pages, pdfPath, shaper);
  return pages;
}

}  // namespace fe::report
