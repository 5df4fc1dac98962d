// Template parsing on arbitrary text.
#include "common/error.h"
#include "report/render/template_loader.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  try {
    fe::report::parseTemplate(std::string_view(reinterpret_cast<const char*>(data), size), "/nonexistent/fuzz.xml");
  } catch (const fe::Error&) {}
  return 0;
}
