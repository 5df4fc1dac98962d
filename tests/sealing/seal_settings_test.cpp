// The seal settings file: absent means no seal; present, it must name all three files.
#include "common/error.h"
#include "sealing/seal_settings.h"
#include "seal_test_support.h"

#include <gtest/gtest.h>

namespace {

using namespace fe::test;

TEST(SealSettings, AbsentFileMeansNoSeal) {
  TempFolder folder;
  EXPECT_FALSE(fe::sealing::readSealSettings((folder / fe::sealing::kSealSettingsName).string()));
}

TEST(SealSettings, NamesThreeFilesRelativeToItsFolder) {
  TempFolder folder;
  const auto path = folder / fe::sealing::kSealSettingsName;
  writeBytes(path, "# seal of branch 1\n\ncertificate = csd/a.cer\r\nkey=/etc/fe/a.key\npassword_file = secret\n", 0644);
  auto files = fe::sealing::readSealSettings(path.string());
  ASSERT_TRUE(files);
  EXPECT_EQ(files->certificatePath, (folder / "csd/a.cer").string());
  EXPECT_EQ(files->keyPath, "/etc/fe/a.key");
  EXPECT_EQ(files->passwordPath, (folder / "secret").string());
}

TEST(SealSettings, RefusesAnIncompleteOrUnknownLine) {
  TempFolder folder;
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
    writeBytes(path, c.text, 0644);
    try {
      fe::sealing::readSealSettings(path.string());
      ADD_FAILURE() << c.text;
    } catch (const fe::Error& e) {
      EXPECT_NE(e.message().find(c.expected), std::string::npos) << e.message();
      EXPECT_EQ(e.message().find("12345678a"), std::string::npos) << e.message();
    }
  }
}

}  // namespace
