#pragma once
// A fresh folder per test for the report module tests, with the sample documents copied in on
// demand and a listing of what the rendering left there.
#include "tests/support/scratch_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace fe::report {

inline const std::string kSamples = FE_SOURCE_DIR "/resources/samples/";
inline const std::string kTemplates = FE_SOURCE_DIR "/resources/templates/";

class ModuleTestFolder : public ::testing::Test {
 protected:
  void SetUp() override { unsetenv("FORMATENGINE_VERIFICACION_URL"); }

  std::string copySample(const std::string& name, const std::string& as) {
    std::filesystem::copy_file(kSamples + name, dir / as);
    return (dir / as).string();
  }
  std::vector<std::string> files() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  fe::test::ScratchDir scratch;
  const std::filesystem::path& dir = scratch.path();
};

}  // namespace fe::report
