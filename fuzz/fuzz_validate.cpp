// `validate` on whole documents: any bytes as a CFDI through every check (schema, seal, arithmetic,
// stamp). Findings are the expected answer; only fe::Error may escape, and nothing may crash (a
// stamp's 40,000-character seal once overflowed the stack in a regular expression).
#include "common/error.h"
#include "validation/validate_document.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  try {
    fe::validation::validateCfdi(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.xml");
  } catch (const fe::Error&) {}
  return 0;
}
