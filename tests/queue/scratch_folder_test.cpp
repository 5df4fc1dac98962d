#include "queue/scratch_folder.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;
using fe::queue::ScratchFolder;

class ScratchFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "fe-scratch-XXXXXX").string();
    out_ = ::mkdtemp(pattern.data());
  }
  void TearDown() override { fs::remove_all(out_); }
  fs::path out_;
};

TEST_F(ScratchFolderTest, TakingOverAJobSweepsOnlyWhatItsDeadWorkerLeft) {
  struct Entry {
    const char* name;
    bool swept;
  } entries[] = {
      {".DOC.XML.a1B2c3", true},         // the XML saver's temporary file
      {".DOC.PDF.Zz9yX8", true},         // the PDF saver's
      {".fe-17-0.host-42.tmp", true},    // a scratch folder of this job
      {"DOC.XML", false},                // finished documents stay
      {"DOC.PDF", false},
      {".DOC2.XML.a1B2c3", false},       // another document's save in progress
      {".DOC.XML.a1B2c3.old", false},    // not the savers' pattern
      {".fe-17-01.host-42.tmp", false},  // another job's scratch folder
  };
  for (const auto& e : entries) {
    if (std::string(e.name).rfind(".fe-", 0) == 0)
      fs::create_directories(out_ / e.name / "inner");
    else
      std::ofstream(out_ / e.name) << "x";
  }
  ScratchFolder::sweep(out_.string(), "17-0", "DOC");
  for (const auto& e : entries) EXPECT_EQ(fs::exists(out_ / e.name), !e.swept) << e.name;
}

TEST_F(ScratchFolderTest, PublishesWholeFilesAndLeavesNothingBehind) {
  std::string scratchPath;
  {
    ScratchFolder scratch(out_.string(), "5-0", "w/1");
    scratchPath = scratch.path();
    EXPECT_EQ(fs::path(scratchPath).parent_path(), out_);
    EXPECT_EQ(fs::path(scratchPath).filename(), ".fe-5-0.w_1.tmp");
    std::ofstream(fs::path(scratchPath) / "F.PDF") << "%PDF-";
    std::ofstream(fs::path(scratchPath) / "stray") << "x";
    scratch.publish({"F.PDF"});
  }
  EXPECT_TRUE(fs::exists(out_ / "F.PDF"));
  EXPECT_FALSE(fs::exists(scratchPath));
}

TEST(ScratchFolderNames, OnlyPlainNamesReachTheOutputFolder) {
  for (const char* good : {"F-001", "NOMINA 2026 0001", "a.b"}) EXPECT_TRUE(ScratchFolder::isPlainFileName(good)) << good;
  for (const char* bad : {"", ".", "..", "../x", "a/b", "a\\b", ".hidden"})
    EXPECT_FALSE(ScratchFolder::isPlainFileName(bad)) << bad;
}

}  // namespace
