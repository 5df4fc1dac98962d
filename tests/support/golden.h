#pragma once
// Stored references ("golden files") that tests compare their output with. FE_UPDATE_GOLDEN=1,
// and nothing else, rewrites a reference from the output; the test then fails with "rewritten:
// review the diff", so that an update run is never taken for a passing one.
#include "tests/support/file_text.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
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
    writeFile(path, actual);
    ADD_FAILURE() << "rewritten: review the diff (" << path.string() << ")";
  }
  if (!std::filesystem::is_regular_file(path)) {
    ADD_FAILURE() << "missing reference " << path.string() << " (FE_UPDATE_GOLDEN=1 writes it)";
    return {};
  }
  return readFile(path);
}

inline void expectGolden(const std::filesystem::path& path, const std::string& actual) {
  EXPECT_EQ(goldenText(path, actual), actual) << "differs from " << path.string();
}

}  // namespace fe::test
