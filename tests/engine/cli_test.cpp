// The command's own logic: argument parsing, layout file encodings, default templates.
#include "common/error.h"
#include "engine/cli_args.h"
#include "engine/generate_job.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

TEST(ParseArgs, SplitsPositionalAndValueOptions) {
  auto parsed = fe::cli::parseArgs({"a.txt", "--out", "dir", "b.txt"}, {"--out"});
  EXPECT_EQ(parsed.positional, (std::vector<std::string>{"a.txt", "b.txt"}));
  EXPECT_EQ(parsed.option("--out"), "dir");
  EXPECT_EQ(parsed.option("--name", "x"), "x");
}

TEST(ParseArgs, RefusesUnknownOptionsAndMissingValues) {
  EXPECT_THROW(fe::cli::parseArgs({"--bogus", "1"}, {"--out"}), fe::Error);
  EXPECT_THROW(fe::cli::parseArgs({"a", "--out"}, {"--out"}), fe::Error);
}

class LayoutFile : public ::testing::Test {
 protected:
  std::string write(const std::string& bytes) {
    path = fs::temp_directory_path() / ("fe_layout_" + std::to_string(::getpid()) + ".txt");
    std::ofstream(path, std::ios::binary) << bytes;
    return path.string();
  }
  void TearDown() override { fs::remove(path); }
  fs::path path;
};

TEST_F(LayoutFile, Utf8IsConvertedToWindows1252) {
  EXPECT_EQ(fe::cli::readLayoutFile(write("0|a\xC3\xB1o|\xE2\x82\xAC\n"), ""), "0|a\xF1o|\x80\n");
}

TEST_F(LayoutFile, AnythingElseIsTakenAsWindows1252) {
  EXPECT_EQ(fe::cli::readLayoutFile(write("0|a\xF1o\n"), ""), "0|a\xF1o\n");
  // Forcing cp1252 keeps valid UTF-8 bytes as they are.
  EXPECT_EQ(fe::cli::readLayoutFile(write("0|\xC3\xB1\n"), "cp1252"), "0|\xC3\xB1\n");
}

TEST_F(LayoutFile, UnrepresentableCharacterIsRefusedWithLineAndColumn) {
  const std::string file = write("0|ok\n100|\xC3\xA1 \xE4\xB8\xAD\n");
  try {
    fe::cli::readLayoutFile(file, "");
    FAIL() << "accepted a character outside Windows-1252";
  } catch (const fe::Error& e) {
    EXPECT_NE(e.message().find(file + ":2:7"), std::string::npos) << e.message();
  }
}

TEST(DefaultTemplate, FollowsTheDocumentType) {
  EXPECT_NE(fe::cli::defaultTemplateFor("0|x\r\n100|a\r\n").find("factura33"), std::string::npos);
  EXPECT_NE(fe::cli::defaultTemplateFor("0|x\r\n3000|a\r\n").find("nomina33"), std::string::npos);
  EXPECT_NE(fe::cli::defaultTemplateFor("0|x\n3301|1.0\n").find("pago33"), std::string::npos);
  // A code inside a field is not a record.
  EXPECT_NE(fe::cli::defaultTemplateFor("0|3000|\n").find("factura33"), std::string::npos);
}

}  // namespace
