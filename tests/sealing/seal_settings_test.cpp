// The seal settings file: absent means no seal; present, it must name all three files.
#include "common/error.h"
#include "sealing/seal_error.h"
#include "sealing/seal_settings.h"
#include "seal_test_support.h"
#include "tests/support/expect_error.h"

#include <gtest/gtest.h>

namespace {

using namespace fe::test;

TEST(SealSettings, AbsentFileMeansNoSeal) {
  ScratchDir folder;
  EXPECT_FALSE(fe::sealing::readSealSettings((folder / fe::sealing::kSealSettingsName).string()));
}

TEST(SealSettings, NamesThreeFilesRelativeToItsFolder) {
  ScratchDir folder;
  const auto path = folder / fe::sealing::kSealSettingsName;
  writeFile(path, "# seal of branch 1\n\ncertificate = csd/a.cer\r\nkey=/etc/fe/a.key\npassword_file = secret\n", 0644);
  auto files = fe::sealing::readSealSettings(path.string());
  ASSERT_TRUE(files);
  EXPECT_EQ(files->certificatePath, (folder / "csd/a.cer").string());
  EXPECT_EQ(files->keyPath, "/etc/fe/a.key");
  EXPECT_EQ(files->passwordPath, (folder / "secret").string());
}

TEST(SealSettings, RefusesAnIncompleteOrUnknownLine) {
  ScratchDir folder;
  const auto path = folder / fe::sealing::kSealSettingsName;
  const struct {
    const char* text;
    const char* expected;
  } cases[] = {
      {"certificate=a.cer\nkey=a.key\n", "password_file="},
      {"certificate=a.cer\nkey=\npassword_file=p\n", "key="},
      {"certificate=a.cer\nkey=a.key\npassword_file=p\npassword=12345678a\n", "linea 4"},
  };
  for (const auto& c : cases) {
    writeFile(path, c.text, 0644);
    EXPECT_TRUE(fe::test::throwsErrorHiding(
        "12345678a", [&] { fe::sealing::readSealSettings(path.string()); }, fe::kind::ESealError, c.expected))
        << c.text;
  }
}

}  // namespace
