#pragma once
// Where the load tests find the samples and the two sets of transformation files that the build
// copies beside the programs (engine: build/bin, FormatStudio: build/studio).
#include <string>

namespace fe::report::testing {

inline std::string samplePath(const std::string& name) {
  return std::string(FE_SOURCE_DIR) + "/resources/samples/" + name;
}
inline std::string engineXtrFolder() { return FE_BIN_DIR; }
inline std::string studioXtrFolder() { return std::string(FE_BIN_DIR) + "/../studio"; }

}  // namespace fe::report::testing
