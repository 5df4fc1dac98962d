#include "common/error.h"
#include "common/settings_file.h"
#include "tests/support/expect_error.h"
#include "tests/support/file_text.h"
#include "tests/support/scratch_dir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

using fe::test::ScratchDir;
using fe::test::throwsError;
constexpr const char* kKind = "ESettingsTest";

TEST(SettingsFile, ReadsSectionsValuesLinesAndRelativePaths) {
  ScratchDir dir;
  fe::test::writeFile(dir / "f.conf",
                      "# comment\ncertificate = a.cer\n\n[stamping]\nservice = ecodex  \r\n"
                      "ca_file = /etc/ca.pem\n[delivery]\n");
  auto file = fe::SettingsFile::read((dir / "f.conf").string(), kKind);
  EXPECT_EQ(file.value("", "certificate"), "a.cer");
  EXPECT_EQ(file.pathValue("", "certificate"), (dir / "a.cer").string());
  EXPECT_EQ(file.value("stamping", "service"), "ecodex");
  EXPECT_EQ(file.pathValue("stamping", "ca_file"), "/etc/ca.pem");
  EXPECT_EQ(file.lineOf("stamping", "service"), 5);
  EXPECT_EQ(file.value("stamping", "certificate"), std::nullopt);
  EXPECT_EQ(file.keys("stamping"), (std::vector<std::string>{"service", "ca_file"}));
  EXPECT_TRUE(file.hasSection("delivery"));
  EXPECT_FALSE(file.hasSection("validation"));
  EXPECT_EQ(file.sections(), (std::vector<std::string>{"", "delivery", "stamping"}));
}

TEST(SettingsFile, RefusesMalformedLinesWithTheirNumber) {
  struct Case {
    const char* text;
    const char* mention;
  } cases[] = {
      {"a = 1\nb = 2\na = 3\n", "línea 3"},
      {"[s]\na = 1\n[s]\nb = 2\n", "repite la sección [s]"},
      {"[s\n", "línea 1"},
      {"just text\n", "nombre = valor"},
      {" = value\n", "no tiene nombre"},
  };
  for (const Case& c : cases) {
    ScratchDir dir;
    fe::test::writeFile(dir / "f.conf", c.text);
    EXPECT_TRUE(throwsError([&] { fe::SettingsFile::read((dir / "f.conf").string(), kKind); }, kKind, c.mention))
        << c.text;
  }
  ScratchDir dir;  // the same key in two sections is two settings
  fe::test::writeFile(dir / "f.conf", "[a]\nx = 1\n[b]\nx = 2\n");
  EXPECT_EQ(fe::SettingsFile::read((dir / "f.conf").string(), kKind).value("b", "x"), "2");
}

TEST(SettingsFile, TrustsOnlyRegularSmallFilesThatOnlyTheOwnerCanChange) {
  ScratchDir dir;
  fe::test::writeFile(dir / "group.conf", "a = 1\n", 0664);
  fe::test::writeFile(dir / "big.conf", std::string(fe::kMaxSettingsFileBytes + 1, '#'));
  ASSERT_EQ(::mkfifo((dir / "fifo.conf").c_str(), 0600), 0);
  std::filesystem::create_directory(dir / "open");
  std::filesystem::create_directory(dir / "sticky");
  ::chmod((dir / "open").c_str(), 0777);
  ::chmod((dir / "sticky").c_str(), 01777);
  fe::test::writeFile(dir / "open" / "f.conf", "a = 1\n", 0600);
  fe::test::writeFile(dir / "sticky" / "f.conf", "a = 1\n", 0600);
  struct Case {
    std::filesystem::path path;
    const char* kind;
    const char* mention;
  } refused[] = {
      {dir / "group.conf", kKind, "chmod go-w"},
      {dir / "big.conf", kKind, "el máximo es"},
      {dir / "fifo.conf", kKind, "no es un archivo regular"},
      {dir.path(), kKind, "no es un archivo regular"},
      {dir / "open" / "f.conf", kKind, "chmod o-w"},
      {dir / "missing.conf", fe::kind::EFileError, "No se puede leer"},
  };
  for (const Case& c : refused)
    EXPECT_TRUE(throwsError([&] { fe::SettingsFile::read(c.path.string(), kKind); }, c.kind, c.mention)) << c.path;
  EXPECT_EQ(fe::SettingsFile::read((dir / "sticky" / "f.conf").string(), kKind).value("", "a"), "1");
}

}  // namespace
