// The settings file beside the library: formatengine.conf, or the older formatengine-seal.conf read
// as its [sealing] section; never both, and a name that is there but unreadable is an error.
#include "common/error.h"
#include "common/library_settings.h"
#include "tests/support/expect_error.h"
#include "tests/support/file_text.h"
#include "tests/support/scratch_dir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using fe::test::ScratchDir;
using fe::test::throwsError;
constexpr const char* kKind = "ESettingsTest";

TEST(LibrarySettings, CurrentFileOrTheOlderOneAsItsSealingSection) {
  ScratchDir dir;
  EXPECT_FALSE(fe::settingsFileIn(dir.path().string(), kKind));

  fe::test::writeFile(dir / fe::kOlderSealSettingsName, "certificate = a.cer\n", 0600);
  auto older = fe::settingsFileIn(dir.path().string(), kKind);
  ASSERT_TRUE(older);
  EXPECT_EQ(older->value("sealing", "certificate"), "a.cer");

  fe::test::writeFile(dir / fe::kLibrarySettingsName, "[sealing]\ncertificate = b.cer\n[stamping]\n", 0600);
  EXPECT_TRUE(throwsError([&] { fe::settingsFileIn(dir.path().string(), kKind); }, kKind,
                          (dir / fe::kLibrarySettingsName).string(), (dir / fe::kOlderSealSettingsName).string()));

  std::filesystem::remove(dir / fe::kOlderSealSettingsName);
  auto current = fe::settingsFileIn(dir.path().string(), kKind);
  ASSERT_TRUE(current);
  EXPECT_EQ(current->value("sealing", "certificate"), "b.cer");
  EXPECT_TRUE(current->hasSection("stamping"));
}

// A command's --settings names the file it reads, which must then be there.
TEST(LibrarySettings, ChosenFileWinsAndMustExist) {
  ScratchDir dir;
  fe::test::writeFile(dir / "own.conf", "[stamping]\nservice = sifei\n", 0600);
  auto chosen = fe::chosenOrLibrarySettings((dir / "own.conf").string(), kKind);
  ASSERT_TRUE(chosen);
  EXPECT_EQ(chosen->value("stamping", "service"), "sifei");
  EXPECT_TRUE(throwsError([&] { fe::chosenOrLibrarySettings((dir / "none.conf").string(), kKind); },
                          fe::kind::EFileError, (dir / "none.conf").string()));
}

// Credentials: values kept until the file goes, and never copied on the way.
TEST(LibrarySettings, CredentialsFileGivesSecrets) {
  ScratchDir dir;
  fe::test::writeFile(dir / "credentials", "[sifei]\nusuario = u1\npassword =  p w \n", 0600);
  const fe::SettingsFile file = fe::SettingsFile::readSecret((dir / "credentials").string(), kKind);
  EXPECT_EQ(file.secretValue("sifei", "password").view(), "p w");
  EXPECT_EQ(file.secretValue("sifei", "usuario").view(), "u1");
  EXPECT_TRUE(file.secretValue("ecodex", "integrador").empty());
}

// A dangling link (a file being replaced through a link, a mistyped target) is not "no settings".
TEST(LibrarySettings, NameThatIsThereButCannotBeReadIsAnError) {
  for (const char* name : {fe::kLibrarySettingsName, fe::kOlderSealSettingsName}) {
    ScratchDir dir;
    std::filesystem::create_symlink(dir / "gone.conf", dir / name);
    EXPECT_TRUE(throwsError([&] { fe::settingsFileIn(dir.path().string(), kKind); }, fe::kind::EFileError, name))
        << name;
  }
}

}  // namespace
