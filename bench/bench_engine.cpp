// One GeneraFormatoPDF call in-process: the bundled invoice layout to its XML and PDF.
#include "engine/format_engine_calls.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

void generaFormatoPDF(benchmark::State& state) {
  namespace fs = std::filesystem;
  std::ifstream in(std::string(FE_SOURCE_DIR) + "/resources/examples/factura.txt", std::ios::binary);
  std::stringstream layout;
  layout << in.rdbuf();
  const std::string templatePath = std::string(FE_BIN_DIR) + "/templates/factura33.xml";
  const fs::path dir = fs::temp_directory_path() / "fe_bench_engine";
  fs::create_directories(dir);
  bool ok = true;
  for (auto _ : state) {
    std::string xml = fe::engine::generaFormatoPDF(layout.str(), templatePath, dir.string(), "FACTURA", &ok);
    if (!ok) {
      state.SkipWithError(xml.substr(0, 200).c_str());
      break;
    }
    benchmark::DoNotOptimize(xml);
  }
  fs::remove_all(dir);
}

BENCHMARK(generaFormatoPDF)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
