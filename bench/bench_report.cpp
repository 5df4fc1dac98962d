// Report rendering speed: stamped one-page invoices from XML to PDF per second and the layout of
// large invoices (time should grow linearly with the concepts). Resident memory growth across the
// run is reported as a counter: it must stay flat over many documents. The comparison with a bare
// cairo/pango program, pdfmake and WeasyPrint is bench/compare_renderers.sh.
#include "common/exe_dir.h"
#include "report/modules/cfdi_document_kind.h"
#include "report/modules/cfdi_pdf.h"
#include "report/modules/tdmod_xml_to_pdf33.h"
#include "report/render/report_layout.h"
#include "report/render/text_shaper.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {
namespace fs = std::filesystem;

const std::string kSample = FE_SOURCE_DIR "/resources/samples/cfdi33_factura.xml";
const std::string kTemplate = FE_SOURCE_DIR "/resources/templates/factura33.xml";
const std::string kSample40 = FE_SOURCE_DIR "/resources/samples/cfdi40_factura.xml";
const std::string kTemplate40 = FE_SOURCE_DIR "/resources/templates/factura40.xml";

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

// What the engine runs per document: the file says its CFDI version, then the module of that
// version renders it. Argument: 33 or 40.
void BM_GeneraPDF_StampedInvoice(benchmark::State& state) {
  const bool v40 = state.range(0) == 40;
  const fs::path xml = workDir() / (v40 ? "factura40.xml" : "factura.xml");
  fs::copy_file(v40 ? kSample40 : kSample, xml, fs::copy_options::overwrite_existing);
  const std::string& templatePath = v40 ? kTemplate40 : kTemplate;
  // warm-up: fonts and fontconfig caches are loaded once per process
  fe::report::renderCfdiPdf(xml.string(), xml.string(), templatePath, binDir());
  const long before = residentKb();
  for (auto _ : state)
    benchmark::DoNotOptimize(fe::report::renderCfdiPdf(xml.string(), xml.string(), templatePath, binDir()));
  state.counters["docs_per_s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["rss_growth_kb"] = static_cast<double>(residentKb() - before);
}
BENCHMARK(BM_GeneraPDF_StampedInvoice)->Arg(33)->Arg(40)->Unit(benchmark::kMillisecond);

// Reading which CFDI a file holds, the step the engine adds before each rendering.
void BM_IdentifyCfdi(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(fe::report::identifyCfdi(kSample40));
}
BENCHMARK(BM_IdentifyCfdi)->Unit(benchmark::kMicrosecond);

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
  module.loadData(path.string(), path.string());
  size_t pages = 0;
  for (auto _ : state) pages = module.layout().pages.size();
  state.counters["pages"] = static_cast<double>(pages);
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_Layout_Concepts)->Arg(50)->Arg(100)->Arg(500)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

// One band of N components (a grid of short labels, every tenth a memo that grows): how each
// component's move down is found must not grow with the square of N.
void BM_BandLayout_Components(benchmark::State& state) {
  struct NoData : fe::report::DataProvider {
    fe::report::DataPipeline* pipeline(std::string_view) override { return nullptr; }
  } noData;
  fe::report::Report report;
  fe::report::Band& band = report.body.detail;
  band.dynamicHeight = true;
  const int64_t count = state.range(0);
  for (int64_t i = 0; i < count; ++i) {
    fe::report::Component c;
    c.kind = i % 10 == 0 ? fe::report::ComponentKind::Memo : fe::report::ComponentKind::Label;
    c.name = "c" + std::to_string(i);
    c.text = i % 10 == 0 ? "texto que ocupa dos renglones en su caja" : "x";
    c.stretch = c.kind == fe::report::ComponentKind::Memo;
    c.x = static_cast<double>(i % 20) * 9.5, c.y = static_cast<double>(i / 20) * 5;
    c.width = 9, c.height = 4;
    band.components.push_back(std::move(c));
  }
  band.height = static_cast<double>(count / 20) * 5 + 5;
  fe::report::TextShaper shaper;
  size_t pages = 0;
  for (auto _ : state) {
    fe::report::Report copy = fe::report::cloneReport(report);
    pages = fe::report::layoutReport(copy, noData, {}, {}, shaper).pages.size();
  }
  state.counters["pages"] = static_cast<double>(pages);
  state.SetComplexityN(count);
}
BENCHMARK(BM_BandLayout_Components)->Arg(5000)->Arg(20000)->Arg(40000)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace

BENCHMARK_MAIN();
