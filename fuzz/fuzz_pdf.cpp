// Laying out and writing the PDF of arbitrary text: any bytes as a value (read as Windows-1252
// when they are not UTF-8), in a wrapped memo aligned left, a wrapped memo centred and a one-line
// label aligned right, at a width and font the first two bytes choose. The PDF must come out whole.
#include "common/error.h"
#include "report/render/pdf_writer.h"
#include "report/render/report_layout.h"
#include "report/render/text_shaper.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

struct NoData : fe::report::DataProvider {
  fe::report::DataPipeline* pipeline(std::string_view) override { return nullptr; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace fe::report;
  if (size < 2) return 0;
  static TextShaper shaper;
  Report report;
  Band& band = report.body.detail;
  band.dynamicHeight = true;
  band.height = 10;
  const std::string text(reinterpret_cast<const char*>(data) + 2, size - 2);
  const Align aligns[] = {Align::Left, Align::Center, Align::Right};
  for (int i = 0; i < 3; ++i) {
    Component c;
    c.kind = i < 2 ? ComponentKind::Memo : ComponentKind::Label;
    c.name = "c" + std::to_string(i);
    c.x = 5 + 65.0 * i, c.y = 0, c.width = 2 + data[0] % 62, c.height = 5;
    c.align = aligns[i];
    c.wordWrap = c.stretch = i < 2;
    c.font.size = 3 + data[1] % 24;
    c.font.bold = data[1] & 0x20;
    c.font.italic = data[1] & 0x40;
    c.text = text;
    band.components.push_back(std::move(c));
  }
  NoData noData;
  try {
    const std::string pdf = pdfBytes(layoutReport(report, noData, {}, {}, shaper), shaper);
    if (pdf.compare(0, 5, "%PDF-") != 0 || pdf.find("%%EOF") == std::string::npos) __builtin_trap();
  } catch (const fe::Error&) {}
  return 0;
}
