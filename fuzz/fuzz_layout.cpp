// ArmaXML on arbitrary bytes. The first byte picks the mode: the bytes as they are, or after a
// valid first record so the fuzzer reaches the records behind it. Nothing is saved to disk.
#include "common/error.h"
#include "generator/generator_module.h"
#include "generator/segments.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  std::string text;
  if (data[0] & 1) text = "0|FACTURA|A-1|1.0\r\n";
  text.append(reinterpret_cast<const char*>(data) + 1, size - 1);
  try {
    fe::generator::TDataModuleGeneraCFDI33 generator;
    generator.ArmaXML(fe::generator::splitLines(text), std::string());
  } catch (const fe::Error&) {}
  return 0;
}
