// Layout text to returned XML text, in one process: a typical invoice (20 concepts, taxes, addenda)
// as documents per second, in CFDI 3.3 and 4.0, and invoices of 1k, 10k and 100k concepts to see
// how time grows.
#include "generator/generator_module.h"
#include "generator/segments.h"

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdlib>

#include <sys/resource.h>

#include <string>

namespace {

using fe::generator::TDataModuleGeneraCFDI33;

// The same invoice in either version: 4.0 adds Exportacion, the receiver's fiscal address and
// regime, ObjetoImp and the transfer's Base as trailing segments.
std::string invoiceLayout(int concepts, bool cfdi40 = false) {
  const std::string v40 = cfdi40 ? "|01" : "";
  std::string text;
  text += "0|FACTURA|A-1|1.0\r\n";
  text += std::string("100|") + (cfdi40 ? "4.0" : "") +
          "|A|1|2021-06-15T11:42:07|03|Contado||1000.00||MXN||1160.00|I|PUE|03230|" + v40 + "\r\n";
  text += std::string(cfdi40 ? "111" : "110") + "|04|5FB2822E-396D-4725-8521-CDC4BDD20CCF\r\n";
  text +=
      "120|FMU850101AB1|Ferreter\xED"
      "a y Materiales Mu\xF1"
      "oz SA de CV|601" +
      std::string(cfdi40 ? "|" : "") + "\r\n";
  text += "130|CON920315PX4|Construcciones del Norte SA de CV|||G01" + std::string(cfdi40 ? "|03230|601" : "") + "\r\n";
  for (int i = 0; i < concepts; ++i) {
    const std::string n = std::to_string(i + 1);
    text += "1000|27112700|ART-" + n +
            "|2|H87|Pieza|Martillo de u\xF1"
            "a 16 oz, mango de fibra, art\xED"
            "culo " +
            n + "|25.00|50.00|" + (cfdi40 ? "|02" : "") + "\r\n";
    text += "1010|50.00|002|Tasa|0.160000|8.00\r\n";
  }
  text += "2010|002|Tasa|0.160000|160.00" + std::string(cfdi40 ? "|1000.00" : "") + "\r\n2011|160.00\r\n";
  std::string addenda = "9999";
  for (int s = 1; s < 203; ++s) addenda += (s % 3 == 0) ? "|valor " + std::to_string(s) : "|";
  text += addenda + "\r\n";
  return text;
}

long peakRssKb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

void runLayout(benchmark::State& state, const std::string& layout) {
  size_t xmlBytes = 0;
  for (auto _ : state) {
    TDataModuleGeneraCFDI33 generator;
    const std::string xml = generator.ArmaXML(fe::generator::splitLines(layout), "");
    xmlBytes = xml.size();
    benchmark::DoNotOptimize(xml.data());
  }
  state.counters["docs/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["xml_MB"] = static_cast<double>(xmlBytes) / 1e6;
  // Peak resident size of the whole process so far (the largest layout runs last).
  state.counters["peak_rss_MB"] = static_cast<double>(peakRssKb()) / 1024.0;
}

void BM_TypicalInvoice(benchmark::State& state) {
  const std::string layout = invoiceLayout(20);
  runLayout(state, layout);
}
BENCHMARK(BM_TypicalInvoice);

void BM_TypicalInvoice40(benchmark::State& state) {
  const std::string layout = invoiceLayout(20, true);
  runLayout(state, layout);
}
BENCHMARK(BM_TypicalInvoice40);

void BM_InvoiceConcepts(benchmark::State& state) {
  const std::string layout = invoiceLayout(static_cast<int>(state.range(0)));
  runLayout(state, layout);
}
BENCHMARK(BM_InvoiceConcepts)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The same typical invoice, saved to a file too (the fsync of the atomic save dominates).
void BM_TypicalInvoiceSaved(benchmark::State& state) {
  const std::string layout = invoiceLayout(20);
  for (auto _ : state) {
    TDataModuleGeneraCFDI33 generator;
    benchmark::DoNotOptimize(generator.GeneraXMLyPDF(layout, "", "/tmp", "fe_bench_generator"));
  }
  state.counters["docs/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_TypicalInvoiceSaved);

}  // namespace

int main(int argc, char** argv) {
  // FE_BENCH_STEADY=1 measures the steady state of a long-running host: freed memory stays in the
  // process instead of going back to the kernel after every document, so the largest sizes are not
  // dominated by first-touch page faults. Without it, every run pays them, as a fresh process does.
  if (const char* steady = std::getenv("FE_BENCH_STEADY"); steady && *steady == '1') {
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    mallopt(M_MMAP_THRESHOLD, 1 << 30);
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
