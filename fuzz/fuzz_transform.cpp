// Arbitrary XML through the three 3.3 transformations and the 4.0 one.
#include "common/error.h"
#include "report/data/transformation.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

const std::vector<fe::report::Transformation>& transformations() {
  static const std::vector<fe::report::Transformation> all = [] {
    std::vector<fe::report::Transformation> list;
    for (const char* name :
         {"CFDI33NimboInvoiceERP.xtr", "AdendaNimbosys.xtr", "CFDI33Complemento.xtr", "TraductorCFDI40.xtr"})
      list.push_back(
          fe::report::Transformation::fromFile(std::string(FE_SOURCE_DIR "/resources/transformations/") + name));
    return list;
  }();
  return all;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view xml(reinterpret_cast<const char*>(data), size);
  for (const auto& transformation : transformations()) {
    try {
      transformation.runOnText(xml, "fuzz.xml");
    } catch (const fe::Error&) {}
  }
  return 0;
}
