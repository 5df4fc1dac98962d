// The seal settings: absent means no seal; present, they must name all three files, and the
// value of password_file never shows (a password typed where its path belongs would).
#include "common/error.h"
#include "sealing/seal_error.h"
#include "common/library_settings.h"
#include "sealing/seal_settings.h"
#include "seal_test_support.h"
#include "tests/support/expect_error.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

using namespace fe::test;

TEST(SealSettings, AbsentFileMeansNoSeal) {
  ScratchDir folder;
  EXPECT_FALSE(fe::sealing::readSealSettings((folder / fe::kOlderSealSettingsName).string()));
}

TEST(SealSettings, NamesThreeFilesRelativeToItsFolder) {
  ScratchDir folder;
  const auto path = folder / fe::kOlderSealSettingsName;
  writeFile(path, "# seal of branch 1\n\ncertificate = csd/a.cer\r\nkey=/etc/fe/a.key\npassword_file = secret\n", 0644);
  auto files = fe::sealing::readSealSettings(path.string());
  ASSERT_TRUE(files);
  EXPECT_EQ(files->certificatePath, (folder / "csd/a.cer").string());
  EXPECT_EQ(files->keyPath, "/etc/fe/a.key");
  EXPECT_EQ(files->passwordPath, (folder / "secret").string());
}

TEST(SealSettings, RefusesAnIncompleteOrUnknownLine) {
  ScratchDir folder;
  const auto path = folder / fe::kOlderSealSettingsName;
  const struct {
    const char* text;
    const char* expected;
  } cases[] = {
      {"certificate=a.cer\nkey=a.key\n", "password_file="},
      {"certificate=a.cer\nkey=\npassword_file=p\n", "key="},
      {"certificate=a.cer\nkey=a.key\npassword_file=p\npassword=12345678a\n", "línea 4"},
  };
  for (const auto& c : cases) {
    writeFile(path, c.text, 0644);
    EXPECT_TRUE(fe::test::throwsErrorHiding(
        "12345678a", [&] { fe::sealing::readSealSettings(path.string()); }, fe::kind::ESealError, c.expected))
        << c.text;
  }
}

TEST(SealSettings, SealingSectionOfTheCurrentFile) {
  ScratchDir folder;
  const auto path = folder / fe::kLibrarySettingsName;
  writeFile(path, "[stamping]\nservice = x\n[sealing]\ncertificate = a.cer\nkey = a.key\npassword_file = p\n", 0600);
  auto files = fe::sealing::sealFilesFrom(fe::SettingsFile::read(path.string(), fe::kind::ESealError));
  ASSERT_TRUE(files);
  EXPECT_EQ(files->keyPath, (folder / "a.key").string());
  writeFile(path, "[stamping]\nservice = x\n", 0600);
  EXPECT_FALSE(fe::sealing::sealFilesFrom(fe::SettingsFile::read(path.string(), fe::kind::ESealError)));
}

// A password typed as password_file: every error about that file names the key and its line.
TEST(SealSettings, PasswordFileValueNeverShows) {
  ScratchDir folder;
  const auto path = folder / fe::kOlderSealSettingsName;
  writeFile(path, "certificate = a.cer\nkey = a.key\npassword_file = 12345678a\n", 0600);
  auto files = fe::sealing::readSealSettings(path.string());
  ASSERT_TRUE(files);
  EXPECT_TRUE(throwsErrorHiding(
      "12345678a", [&] { fe::sealing::passwordFor(*files); }, fe::kind::EFileError, "password_file en la línea 3"));
  writeFile(folder / "12345678a", "x\n", 0644);
  EXPECT_TRUE(throwsErrorHiding(
      "12345678a", [&] { fe::sealing::passwordFor(*files); }, fe::kind::ESealError, "password_file en la línea 3"));
}

// The settings file decides what every document is sealed with: one that others can change, a
// FIFO, a huge file or a key given twice is refused before anything is sealed.
TEST(SealSettings, RefusesFilesOthersCanChangeAndDuplicateKeys) {
  ScratchDir folder;
  const auto path = folder / fe::kOlderSealSettingsName;
  const std::string complete = "certificate = a.cer\nkey = a.key\npassword_file = p\n";
  const struct {
    std::string text;
    mode_t mode;
    const char* expected;
  } cases[] = {
      {complete, 0666, "chmod go-w"},
      {complete, 0620, "chmod go-w"},
      {complete + "key = b.key\n", 0600, "línea 4"},
      {complete + std::string(fe::kMaxSettingsFileBytes, '#'), 0600, "el máximo es"},
  };
  for (const auto& c : cases) {
    writeFile(path, c.text, 0600);
    ::chmod(path.c_str(), c.mode);
    EXPECT_TRUE(throwsError([&] { fe::sealing::readSealSettings(path.string()); }, fe::kind::ESealError, c.expected))
        << c.expected;
  }
  fs::remove(path);
  ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
  EXPECT_TRUE(throwsError([&] { fe::sealing::readSealSettings(path.string()); }, fe::kind::ESealError,
                          "no es un archivo regular"));
}

}  // namespace
