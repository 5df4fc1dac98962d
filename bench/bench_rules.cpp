// The published rules in a long-running process: every CFDI 4.0 and payments rule over a typical
// invoice and a payment already parsed (schema and seal apart), with the catalogues read once
// before the loop, as a worker holds them.
#include "sealing/libxml_document.h"
#include "catalogs/catalog_database.h"
#include "catalogs/catalog_location.h"
#include "validation/rules.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>

namespace {

std::string sample(const char* name) {
  std::ifstream in(std::string(FE_SOURCE_DIR) + "/resources/samples/" + name, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void rulesOf(benchmark::State& state, const char* name) {
  const auto document = fe::sealing::parseXml(sample(name), name);
  const fe::validation::RuleOptions options{true, &fe::catalogs::sharedSatCatalogs()};
  for (auto _ : state) {
    fe::validation::Findings findings;
    fe::validation::checkRules(document.get(), findings, options);
    if (!findings.empty()) state.SkipWithError("the sample breaks a rule");
    benchmark::DoNotOptimize(findings);
  }
}

void invoiceWithTwoConcepts(benchmark::State& state) { rulesOf(state, "cfdi40_factura_conceptos.xml"); }
void paymentInTwoCurrencies(benchmark::State& state) { rulesOf(state, "cfdi40_pago_dolares.xml"); }

// The first use in a process: reading the shipped database into memory.
void readingTheCatalogues(benchmark::State& state) {
  const std::string path = fe::catalogs::catalogDatabasePath("");
  for (auto _ : state) benchmark::DoNotOptimize(fe::catalogs::readCatalogDatabase(path));
}

}  // namespace

BENCHMARK(invoiceWithTwoConcepts)->Unit(benchmark::kMicrosecond);
BENCHMARK(paymentInTwoCurrencies)->Unit(benchmark::kMicrosecond);
BENCHMARK(readingTheCatalogues)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
