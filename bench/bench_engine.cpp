// One GeneraFormatoPDF call in-process: the bundled invoice layout to its XML and PDF, unsealed and
// sealed with the test CSD (the layout's date and issuer moved to the certificate's); and the 4.0
// example with the published rules checked before saving, against the same generation without them.
#include "engine/format_engine_calls.h"
#include "engine/render_library.h"
#include "generator/generator_module.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

namespace {

void generate(benchmark::State& state, bool sealed) {
  namespace fs = std::filesystem;
  std::ifstream in(std::string(FE_SOURCE_DIR) + "/resources/examples/factura.txt", std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  const std::string layout =
      std::regex_replace(std::regex_replace(text.str(), std::regex("2021-06-15T"), "2024-06-15T"),
                         std::regex("\n120\\|FMU850101AB1\\|"), "\n120|EKU9003173C9|");
  std::optional<fe::sealing::CsdFiles> seal;
  if (sealed) {
    const std::string fixtures = std::string(FE_SOURCE_DIR) + "/tests/sealing/fixtures/";
    seal = fe::sealing::CsdFiles{fixtures + "EKU9003173C9.cer", fixtures + "EKU9003173C9.key", ""};
    ::setenv(fe::sealing::kPasswordVariable, "12345678a", 1);
  }
  const std::string templatePath = std::string(FE_BIN_DIR) + "/templates/factura33.xml";
  const fs::path dir = fs::temp_directory_path() / "fe_bench_engine";
  fs::create_directories(dir);
  bool ok = true;
  for (auto _ : state) {
    std::string xml = fe::engine::generateXmlAndPdf(layout, templatePath, dir.string(), "FACTURA", &ok, seal);
    if (!ok) {
      state.SkipWithError(xml.substr(0, 200).c_str());
      break;
    }
    benchmark::DoNotOptimize(xml);
  }
  fs::remove_all(dir);
}

// The 4.0 example through generateXmlAndPdf (rules on), or through the bare generator with only
// the PDF step, as generation ran before the rules joined it.
void generate40(benchmark::State& state, bool rules) {
  namespace fs = std::filesystem;
  std::ifstream in(std::string(FE_SOURCE_DIR) + "/resources/examples/factura40.txt", std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  const std::string layout = text.str();
  const std::string templatePath = std::string(FE_BIN_DIR) + "/templates/factura40.xml";
  const fs::path dir = fs::temp_directory_path() / "fe_bench_engine40";
  fs::create_directories(dir);
  bool ok = true;
  for (auto _ : state) {
    std::string xml;
    if (rules) {
      xml = fe::engine::generateXmlAndPdf(layout, templatePath, dir.string(), "FACTURA", &ok);
    } else {
      fe::generator::TDataModuleGeneraCFDI33 generator;
      generator.SetPdfStep([](const std::string& addenda, const std::string& xmlPath, const std::string& templateFile) {
        fe::engine::renderCfdiPdf(addenda, xmlPath, templateFile);
      });
      xml = generator.GeneraXMLyPDF(layout, templatePath, dir.string(), "FACTURA", &ok);
    }
    if (!ok) {
      state.SkipWithError(xml.substr(0, 200).c_str());
      break;
    }
    benchmark::DoNotOptimize(xml);
  }
  fs::remove_all(dir);
}

void generate40WithoutRules(benchmark::State& state) { generate40(state, false); }
void generate40WithRules(benchmark::State& state) { generate40(state, true); }
BENCHMARK(generate40WithoutRules)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(generate40WithRules)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void generaFormatoPDF(benchmark::State& state) { generate(state, false); }
void generaFormatoPDFSealed(benchmark::State& state) { generate(state, true); }

BENCHMARK(generaFormatoPDF)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true)->UseRealTime();
BENCHMARK(generaFormatoPDFSealed)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
