// The stamping envelope parser on arbitrary replies. The first byte picks the operation among all
// registered ones; the rest is the envelope.
#include "common/error.h"
#include "stamping/envelope.h"
#include "stamping/registry.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace {

const std::vector<const fe::stamping::OperationInfo*>& operations() {
  static const std::vector<const fe::stamping::OperationInfo*> all = [] {
    fe::stamping::RegisterAll();
    std::vector<const fe::stamping::OperationInfo*> list;
    for (const auto* service : fe::stamping::interfaces())
      for (const auto& operation : service->operations) list.push_back(&operation);
    return list;
  }();
  return all;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0 || operations().empty()) return 0;
  const auto& operation = *operations()[data[0] % operations().size()];
  try {
    fe::stamping::parseResponse(operation, std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1));
  } catch (const fe::Error&) {}
  return 0;
}
