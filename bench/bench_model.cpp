// Building and serialising documents of N concepts (two taxes each) through the typed model.
// Reports time per concept: it must stay flat as N grows (the last item is reached without a scan).
#include "cfdi_model/document_root.h"

#include <benchmark/benchmark.h>
#include <malloc.h>

namespace {

void buildAndSerialise(benchmark::State& state) {
  const long concepts = state.range(0);
  size_t bytes = 0;
  for (auto _ : state) {
    cfdi::XMLDocument doc;
    doc.Open();
    auto root = cfdi::BindDocumentRoot(doc);
    root->Set_Version("3.3");
    for (long i = 0; i < concepts; ++i) {
      auto conceptos = root->Get_Conceptos();
      conceptos->Add()->Set_ClaveProdServ("01010101");
      // As the generator does: later records address the last concept by index.
      auto last = conceptos->Get_Item(conceptos->Count() - 1);
      last->Set_Cantidad("1");
      last->Set_Importe("100.00");
      for (const char* tax : {"002", "003"}) {
        auto traslado = last->Get_Impuestos()->Get_Traslados()->Add();
        traslado->Set_Base("100.00");
        traslado->Set_Impuesto(tax);
        traslado->Set_Importe("16.00");
      }
    }
    std::string text = doc.SaveToText();
    bytes = text.size();
    benchmark::DoNotOptimize(text);
  }
  state.counters["ns_per_concept"] = benchmark::Counter(
      static_cast<double>(concepts), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["xml_bytes"] = static_cast<double>(bytes);
}

BENCHMARK(buildAndSerialise)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
  // Measure the steady state of a long-running host: keep freed memory in the process instead of
  // handing it back to the kernel after every document (first-touch page faults otherwise dominate
  // the largest sizes and say more about the machine than about the model).
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
  mallopt(M_MMAP_THRESHOLD, 1 << 30);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
