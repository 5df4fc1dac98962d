#pragma once
// Sample values and golden-file helpers shared by the stamping tests.

#include "stamping/stamping.h"

#include <string>

namespace fe::stamping::testing {

// The golden file's text (tests/stamping/golden/NAME). With FE_UPDATE_GOLDEN=1 in the
// environment, `actual` is written there first and the test fails until the diff is reviewed.
std::string golden(const std::string& name, const std::string& actual);

// A value of `type` whose every field is present, varied by `seed` (lists get two items).
Value sampleValue(const TypeInfo& type, int seed);

// The request of the RPC operation `op` (SIFEI) or the request record (Ecodex), filled.
Value sampleRequest(const OperationInfo& op, int seed);

DateTime sampleDateTime();

}  // namespace fe::stamping::testing
