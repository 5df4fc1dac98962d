// Sealing in a long-running process: the cadena original alone, the RSA-2048 signature alone, and
// a whole seal of a typical invoice (parse, cadena with the compiled stylesheet, signature,
// attributes written); and the check of a stamped invoice.
#include "sealing/cadena_original.h"
#include "sealing/csd.h"
#include "sealing/root_attributes.h"
#include "sealing/seal_document.h"
#include "validation/validate_document.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>

namespace {

std::string readBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

const std::string kFixtures = std::string(FE_SOURCE_DIR) + "/tests/sealing/fixtures/";

const fe::sealing::Csd& testCsd() {
  static auto csd = fe::sealing::Csd::fromFiles(readBytes(kFixtures + "EKU9003173C9.cer"),
                                                readBytes(kFixtures + "EKU9003173C9.key"), "12345678a", "cer", "key");
  return *csd;
}

// The 4.0 sample invoice, dated inside the test certificate's validity.
const std::string& invoice() {
  static const std::string xml =
      fe::sealing::setRootAttribute(readBytes(std::string(FE_SOURCE_DIR) + "/resources/samples/cfdi40_factura.xml"),
                                    "Fecha", "2024-06-15T10:00:00", {});
  return xml;
}

void cadenaOriginal(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(fe::sealing::cadenaOriginalOfText(invoice(), "bench"));
  state.SetItemsProcessed(state.iterations());
}

void rsaSignature(benchmark::State& state) {
  const std::string cadena = fe::sealing::cadenaOriginalOfText(invoice(), "bench");
  for (auto _ : state) benchmark::DoNotOptimize(testCsd().sign(cadena));
  state.SetItemsProcessed(state.iterations());
}

void sealInvoice(benchmark::State& state) {
  const auto& csd = testCsd();
  for (auto _ : state) benchmark::DoNotOptimize(fe::sealing::sealXmlText(invoice(), csd, "bench"));
  state.SetItemsProcessed(state.iterations());
}

void validateStampedInvoice(benchmark::State& state) {
  const std::string xml = readBytes(std::string(FE_SOURCE_DIR) + "/resources/samples/cfdi40_factura.xml");
  for (auto _ : state) benchmark::DoNotOptimize(fe::validation::validateCfdi(xml, "bench"));
  state.SetItemsProcessed(state.iterations());
}

BENCHMARK(cadenaOriginal)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(rsaSignature)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(sealInvoice)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(validateStampedInvoice)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
