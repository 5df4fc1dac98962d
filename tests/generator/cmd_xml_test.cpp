// The formatengine xml command: encodings of the layout file, where the XML lands, exit status.
#include "common/encoding.h"
#include "tests/support/file_text.h"
#include "tests/support/run_shell.h"
#include "tests/support/scratch_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

const std::string kCommand = std::string(FE_BIN_DIR) + "/formatengine";

using fe::test::readFile;

struct CommandResult {
  int status;
  std::string out;
  std::string err;
};

class CmdXmlTest : public ::testing::Test {
 protected:
  fs::path write(const std::string& name, const std::string& bytes) {
    fe::test::writeFile(dir_ / name, bytes);
    return dir_ / name;
  }

  // The command's exit status, standard output and standard error, each on its own.
  CommandResult run(const std::string& args) {
    const fe::test::CommandResult r =
        fe::test::runShell("'" + kCommand + "' xml " + args + " 2>'" + (dir_ / "stderr").string() + "'", true);
    return {r.status, r.out, readFile(dir_ / "stderr")};
  }

  fe::test::ScratchDir scratch_;
  const fs::path& dir_ = scratch_.path();
};

const std::string kLayoutUtf8 =
    "100||A|1|2021-05-03T10:20:30|01|||100.00||MXN||116.00|I|PUE|06000|\r\n"
    "120|AAA010101AAA|Ferretería Muñoz €|601\r\n";

TEST_F(CmdXmlTest, Utf8AndWindows1252FilesGiveTheSameDocument) {
  const auto utf8 = write("utf8.txt", kLayoutUtf8);
  const auto cp1252 = write("cp.txt", fe::utf8ToCp1252(kLayoutUtf8));
  const CommandResult a = run("'" + utf8.string() + "' --out '" + dir_.string() + "' --name A");
  const CommandResult b = run("'" + cp1252.string() + "' --out '" + dir_.string() + "' --name B");
  ASSERT_EQ(a.status, 0) << a.err;
  ASSERT_EQ(b.status, 0) << b.err;
  EXPECT_EQ(a.out, b.out);
  EXPECT_NE(a.out.find("Nombre=\"Ferretería Muñoz €\""), std::string::npos) << a.out;
  EXPECT_EQ(readFile(dir_ / "A.XML"), readFile(dir_ / "B.XML"));
  // Forcing the wrong reading shows the override is honoured.
  const CommandResult forced = run("'" + utf8.string() + "' --out '" + dir_.string() + "' --name C --encoding cp1252");
  ASSERT_EQ(forced.status, 0);
  EXPECT_NE(forced.out.find("FerreterÃ­a"), std::string::npos) << forced.out;
}

TEST_F(CmdXmlTest, DefaultNameIsTheFileStem) {
  const auto file = write("factura-77.txt", kLayoutUtf8);
  ASSERT_EQ(run("'" + file.string() + "' --out '" + dir_.string() + "'").status, 0);
  EXPECT_TRUE(fs::exists(dir_ / "factura-77.XML"));
}

TEST_F(CmdXmlTest, CharacterOutsideWindows1252IsRefusedWithItsPlace) {
  const auto file = write("bad.txt", "100||A|1|2021-05-03||||||||||||\r\n120|AAA010101AAA|Ω|601\r\n");
  const CommandResult r = run("'" + file.string() + "' --out '" + dir_.string() + "'");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find(":2:18:"), std::string::npos) << r.err;
  EXPECT_FALSE(fs::exists(dir_ / "bad.XML"));
}

TEST_F(CmdXmlTest, GeneratorErrorsGoToStandardError) {
  const auto file = write("short.txt", "100|3.3\r\n");
  const CommandResult r = run("'" + file.string() + "' --out '" + dir_.string() + "'");
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(r.out.empty());
  EXPECT_NE(
      r.err.find(
          "Exception Mensaje del error: La linea 0 del codigo 100 debe contener 17 segmentos, actualmente contiene 2."),
      std::string::npos)
      << r.err;
  const CommandResult badName = run("'" + file.string() + "' --out '" + dir_.string() + "' --name ..");
  EXPECT_EQ(badName.status, 1);
  EXPECT_NE(badName.err.find("El nombre del documento"), std::string::npos);
}

}  // namespace
