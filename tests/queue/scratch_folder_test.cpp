#include "queue/scratch_folder.h"
#include "tests/support/scratch_dir.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <vector>

namespace {

namespace fs = std::filesystem;
using fe::queue::ScratchFolder;

class ScratchFolderTest : public ::testing::Test {
 protected:
  fe::test::ScratchDir scratch_;
  const fs::path& out_ = scratch_.path();
};

TEST_F(ScratchFolderTest, TakingOverAJobSweepsOnlyWhatItsDeadWorkerLeft) {
  struct Entry {
    const char* name;
    bool folder;
    int ageSeconds;
    bool locked;  // held by a live writer
    bool swept;
  } entries[] = {
      {".fe-a1b2c3d4.tmp", false, 5, false, true},     // a saver's temporary file, its writer gone
      {".fe-e5f6g7h8.tmp", false, 5, true, false},     // one that another worker is writing
      {".fe-i9j0k1l2.tmp", false, 0, false, false},    // just made: its writer is about to lock it
      {".fe-17-0.host-42.tmp", true, 5, false, true},  // a scratch folder of this job
      {"DOC.XML", false, 5, false, false},             // finished documents stay
      {"DOC.PDF", false, 5, false, false},
      {".fe-a1b2c3d4.tmp.old", false, 5, false, false},  // not the savers' pattern
      {".fe-17-01.host-42.tmp", true, 5, false, false},  // another job's scratch folder
  };
  std::vector<int> locks;
  for (const auto& e : entries) {
    const fs::path path = out_ / e.name;
    if (e.folder) {
      fs::create_directories(path / "inner");
      continue;
    }
    std::ofstream(path) << "x";
    fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::seconds(e.ageSeconds));
    if (e.locked) {
      locks.push_back(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
      ASSERT_EQ(::flock(locks.back(), LOCK_EX), 0);
    }
  }
  ScratchFolder::sweep(out_.string(), "17-0");
  for (const auto& e : entries) EXPECT_EQ(fs::exists(out_ / e.name), !e.swept) << e.name;
  for (int fd : locks) ::close(fd);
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

// Whether a failed document is blamed on the folder: only when the folder itself no longer takes
// files, whatever the document's error was called.
TEST_F(ScratchFolderTest, TakesFilesUnlessTheFolderFails) {
  const struct {
    const char* what;
    void (*breakIt)(const fs::path& scratch);
    bool takes;
  } cases[] = {
      {"working", [](const fs::path&) {}, true},
      {"removed", [](const fs::path& scratch) { fs::remove_all(scratch); }, false},
      {"replaced by a file",
       [](const fs::path& scratch) {
         fs::remove_all(scratch);
         std::ofstream(scratch) << "x";
       },
       false},
  };
  for (const auto& c : cases) {
    ScratchFolder scratch(out_.string(), "9-0", "w");
    c.breakIt(scratch.path());
    EXPECT_EQ(scratch.takesFiles(), c.takes) << c.what;
    fs::remove_all(scratch.path());
  }
  EXPECT_TRUE(fs::is_empty(out_));  // the probe leaves nothing either
}

}  // namespace
