// Loading CFDI documents into the report datasets: the typical stamped invoice through all three
// 3.3 transformations, and the main transformation over invoices of growing size (linear?).
#include "report/data/cfdi_report_data.h"
#include "report/data/transformation.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>
#include <string>

namespace {

using namespace fe::report;

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

const std::string kXtrDir = std::string(FE_SOURCE_DIR) + "/resources/transformations";
const std::string kInvoice = std::string(FE_SOURCE_DIR) + "/resources/samples/cfdi33_factura.xml";

// Files are read and parsed each time, as GeneraPDF does for every document.
void BM_LoadTypicalInvoiceInto33Datasets(benchmark::State& state) {
  auto files = TransformationFiles33::inFolder(kXtrDir);
  CfdiReportData33 data;
  for (auto _ : state) {
    data.runTransformations(files, kInvoice, kInvoice);
    benchmark::DoNotOptimize(data.data().dataset("cdsXML").recordCount());
  }
}
BENCHMARK(BM_LoadTypicalInvoiceInto33Datasets)->Unit(benchmark::kMicrosecond);

// Only reading and checking the three transformation files.
void BM_ReadThe33TransformationFiles(benchmark::State& state) {
  auto files = TransformationFiles33::inFolder(kXtrDir);
  for (auto _ : state) {
    for (const auto& f : {files.main, files.addenda, files.complement})
      benchmark::DoNotOptimize(Transformation::fromFile(f).datasetName());
  }
}
BENCHMARK(BM_ReadThe33TransformationFiles)->Unit(benchmark::kMicrosecond);

// The document's part: the three transformations already read, the invoice read and loaded.
void BM_LoadTypicalInvoiceWithTransformationsRead(benchmark::State& state) {
  auto files = TransformationFiles33::inFolder(kXtrDir);
  auto main = Transformation::fromFile(files.main), addenda = Transformation::fromFile(files.addenda),
       complement = Transformation::fromFile(files.complement);
  CfdiReportData33 data;
  for (auto _ : state) {
    data.data().dataset("cdsXML").load(main.run(kInvoice));
    data.data().dataset("ClientDataSetNimboSys").load(addenda.run(kInvoice));
    data.data().dataset("ClientDataSetCFDI33").load(complement.run(kInvoice));
    benchmark::DoNotOptimize(data.data().dataset("cdsXML").recordCount());
  }
}
BENCHMARK(BM_LoadTypicalInvoiceWithTransformationsRead)->Unit(benchmark::kMicrosecond);

// The same invoice with `concepts` concepts (the second sample concept repeated).
std::string invoiceWithConcepts(int concepts) {
  std::string xml = readFile(kInvoice);
  size_t start = xml.find("<cfdi:Concepto ClaveProdServ=\"81111812\"");
  size_t end = xml.find("</cfdi:Concepto>", start) + 16;
  std::string one = xml.substr(start, end - start) + "\n    ";
  std::string many;
  many.reserve(one.size() * static_cast<size_t>(concepts));
  for (int i = 0; i < concepts; ++i) many += one;
  xml.replace(start, end - start, many);
  return xml;
}

void BM_MainTransformationByConcepts(benchmark::State& state) {
  const std::string xml = invoiceWithConcepts(static_cast<int>(state.range(0)));
  auto t = Transformation::fromFile(kXtrDir + "/" + kMainTransformation33);
  CfdiReportData33 data;
  for (auto _ : state) {
    data.data().dataset("cdsXML").load(t.runOnText(xml, "big.xml"));
    benchmark::DoNotOptimize(data.data().dataset("cdsConcepto").recordCount());
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_MainTransformationByConcepts)
    ->RangeMultiplier(10)
    ->Range(50, 5000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

}  // namespace

BENCHMARK_MAIN();
