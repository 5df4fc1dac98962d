#pragma once
// Stored references ("golden files") that tests compare their output with. FE_UPDATE_GOLDEN=1,
// and nothing else, rewrites a reference from the output; the test then fails with "rewritten:
// review the diff", so that an update run is never taken for a passing one.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace fe::test {

inline bool updatingGoldens() {
  const char* update = std::getenv("FE_UPDATE_GOLDEN");
  return update && std::string(update) == "1";
}

// The reference's text; when updating, `actual` is written there first and the test is failed.
inline std::string goldenText(const std::filesystem::path& path, const std::string& actual) {
  if (updatingGoldens()) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << actual;
    ADD_FAILURE() << "rewritten: review the diff (" << path.string() << ")";
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    ADD_FAILURE() << "missing reference " << path.string() << " (FE_UPDATE_GOLDEN=1 writes it)";
    return {};
  }
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

inline void expectGolden(const std::filesystem::path& path, const std::string& actual) {
  EXPECT_EQ(goldenText(path, actual), actual) << "differs from " << path.string();
}

}  // namespace fe::test
