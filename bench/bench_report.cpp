// Report rendering speed: stamped one-page invoices from XML to PDF per second, the same page drawn
// by a bare cairo/pango program (the floor of any native renderer), and the layout of large
// invoices (time should grow linearly with the concepts). Resident memory growth across the run
// is reported as a counter: it must stay flat over many documents.
#include "common/exe_dir.h"
#include "report/modules/tdmod_xml_to_pdf33.h"
#include "report/render/qr_code.h"

#include <benchmark/benchmark.h>
#include <cairo-pdf.h>
#include <pango/pangocairo.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {
namespace fs = std::filesystem;

const std::string kSample = FE_SOURCE_DIR "/resources/samples/cfdi33_factura.xml";
const std::string kTemplate = FE_SOURCE_DIR "/resources/templates/factura33.xml";

// Benchmarks land in build/bench; the transformation files in build/bin.
std::string binDir() { return (fs::path(fe::executableDir()) / ".." / "bin").lexically_normal().string() + "/"; }

fs::path workDir() {
  const fs::path dir = fs::temp_directory_path() / "fe_bench_report";
  fs::create_directories(dir);
  return dir;
}

long residentKb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  return 0;
}

std::string readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void BM_GeneraPDF_StampedInvoice(benchmark::State& state) {
  const fs::path xml = workDir() / "factura.xml";
  fs::copy_file(kSample, xml, fs::copy_options::overwrite_existing);
  {  // warm-up: fonts and fontconfig caches are loaded once per process
    fe::report::TdmodXMLtoPDF33 module(binDir());
    module.GeneraPDF(xml.string(), xml.string(), kTemplate);
  }
  const long before = residentKb();
  for (auto _ : state) {
    fe::report::TdmodXMLtoPDF33 module(binDir());
    benchmark::DoNotOptimize(module.GeneraPDF(xml.string(), xml.string(), kTemplate));
  }
  state.counters["docs_per_s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["rss_growth_kb"] = static_cast<double>(residentKb() - before);
}
BENCHMARK(BM_GeneraPDF_StampedInvoice)->Unit(benchmark::kMillisecond);

// The same strings and QR at fixed positions with nothing but cairo and pango: no template, no
// datasets, no layout decisions.
void drawBarePage(const std::string& path, const std::vector<std::string>& texts, const fe::report::Bitmap32& qr) {
  cairo_surface_t* surface = cairo_pdf_surface_create(path.c_str(), 612, 792);
  cairo_t* cr = cairo_create(surface);
  PangoLayout* layout = pango_cairo_create_layout(cr);
  PangoFontDescription* font = pango_font_description_from_string("Arial 8");
  pango_layout_set_font_description(layout, font);
  pango_layout_set_width(layout, 550 * PANGO_SCALE);
  pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
  double y = 30;
  for (const auto& t : texts) {
    pango_layout_set_text(layout, t.c_str(), -1);
    cairo_move_to(cr, 30, y);
    pango_cairo_show_layout(cr, layout);
    int h = 0;
    pango_layout_get_pixel_size(layout, nullptr, &h);
    y += h + 2;
  }
  cairo_surface_t* image = cairo_image_surface_create_for_data(
      reinterpret_cast<unsigned char*>(const_cast<uint32_t*>(qr.pixels.data())), CAIRO_FORMAT_ARGB32, qr.width,
      qr.height, qr.width * 4);
  cairo_translate(cr, 30, 600);
  cairo_scale(cr, 100.0 / qr.width, 100.0 / qr.height);
  cairo_set_source_surface(cr, image, 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
  cairo_paint(cr);
  cairo_surface_destroy(image);
  pango_font_description_free(font);
  g_object_unref(layout);
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
}

void BM_BareCairoPango_SamePage(benchmark::State& state) {
  // The texts the invoice prints: the XML's attribute values stand in for them.
  const std::string xml = readAll(kSample);
  std::vector<std::string> texts;
  for (size_t at = xml.find("=\""); at != std::string::npos && texts.size() < 120; at = xml.find("=\"", at + 2)) {
    const size_t end = xml.find('"', at + 2);
    texts.push_back(xml.substr(at + 2, end - at - 2));
  }
  const auto qr = fe::report::TQRCode::ImagenQR(std::string(180, 'x'), 4, 3, 0);
  const std::string path = (workDir() / "bare.pdf").string();
  for (auto _ : state) drawBarePage(path, texts, *qr);
  state.counters["docs_per_s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_BareCairoPango_SamePage)->Unit(benchmark::kMillisecond);

// Layout only, over invoices of N concepts: the time per concept should not grow with N.
void BM_Layout_Concepts(benchmark::State& state) {
  std::string xml = readAll(kSample);
  const size_t start = xml.find("<cfdi:Concepto ");
  const size_t end = xml.find("</cfdi:Concepto>", start) + std::string("</cfdi:Concepto>").size();
  const std::string one = xml.substr(start, end - start);
  std::string many;
  for (int64_t i = 0; i < state.range(0); ++i) many += one + "\n";
  xml.replace(start, end - start, many);
  const fs::path path = workDir() / ("conceptos_" + std::to_string(state.range(0)) + ".xml");
  std::ofstream(path, std::ios::binary) << xml;
  fe::report::TdmodXMLtoPDF33 module(binDir());
  module.CargaPlantilla(kTemplate);
  module.cargaDatos(path.string(), path.string());
  size_t pages = 0;
  for (auto _ : state) pages = module.layout().pages.size();
  state.counters["pages"] = static_cast<double>(pages);
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_Layout_Concepts)->Arg(50)->Arg(100)->Arg(500)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

}  // namespace

BENCHMARK_MAIN();
