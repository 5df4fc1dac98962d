// The command's own logic: argument parsing, layout file encodings, default templates.
#include "common/error.h"
#include "engine/cli_args.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <cstdio>
#include <fstream>
#include <sys/wait.h>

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

}  // namespace

namespace {

struct CommandResult {
  int status;
  std::string out;
};

// Runs a shell command; its standard error joins the output unless `stdoutOnly` (sanitizer
// builds print their reports there).
CommandResult runShell(const std::string& commandLine, bool stdoutOnly = false) {
  const std::string command = commandLine + (stdoutOnly ? " 2>/dev/null" : " 2>&1");
  CommandResult result{-1, ""};
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return result;
  char buffer[4096];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) result.out.append(buffer, n);
  int raw = ::pclose(pipe);
  result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return result;
}

CommandResult runCommand(const std::string& arguments, bool stdoutOnly = false) {
  return runShell(std::string(FE_BIN_DIR) + "/formatengine " + arguments, stdoutOnly);
}

class Commands : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("fe_cmd_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    fs::copy_file(fs::path(FE_SOURCE_DIR) / "resources/examples/factura.txt", dir / "a.txt");
    fs::copy_file(fs::path(FE_SOURCE_DIR) / "resources/examples/pagos.txt", dir / "b.txt");
    std::ofstream(dir / "bad.txt", std::ios::binary) << "100|x\r\n";
  }
  void TearDown() override { fs::remove_all(dir); }
  fs::path dir;
};

TEST_F(Commands, GeneratePrintsBothPaths) {
  auto r = runCommand("generate " + (dir / "a.txt").string() + " --out " + dir.string() + " --name FACTURA", true);
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(r.out, (dir / "FACTURA.XML").string() + "\n" + (dir / "FACTURA.PDF").string() + "\n");
  EXPECT_TRUE(fs::exists(dir / "FACTURA.PDF"));
}

// Without --template, the saved document picks the bundled template of its version and type.
TEST_F(Commands, GenerateWithoutTemplatePrintsWithTheBundledOneForTheDocument) {
  auto r = runCommand("generate " + (dir / "b.txt").string() + " --out " + dir.string() + " --name PAGO", true);
  ASSERT_EQ(r.status, 0) << r.out;
  auto text = runShell("pdftotext " + (dir / "PAGO.PDF").string() + " -");
  EXPECT_NE(text.out.find("RECIBO DE PAGO"), std::string::npos) << text.out;
}

// `pdf` prints either CFDI version and refuses, with what it found, a document of another kind.
TEST_F(Commands, PdfPrintsBothVersionsAndRefusesOtherDocuments) {
  for (const char* sample : {"cfdi33_nomina.xml", "cfdi40_pago.xml"}) {
    fs::copy_file(fs::path(FE_SOURCE_DIR) / "resources/samples" / sample, dir / sample);
    auto r = runCommand("pdf " + (dir / sample).string(), true);
    EXPECT_EQ(r.status, 0) << sample << ": " << r.out;
    EXPECT_EQ(r.out, fs::path(dir / sample).replace_extension(".PDF").string() + "\n");
  }
  std::ofstream(dir / "v32.xml") << "<cfdi:Comprobante xmlns:cfdi=\"http://www.sat.gob.mx/cfd/3\" version=\"3.2\"/>";
  auto r = runCommand("pdf " + (dir / "v32.xml").string());
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("es un CFDI versión 3.2"), std::string::npos) << r.out;
  EXPECT_FALSE(fs::exists(dir / "v32.PDF"));
}

TEST_F(Commands, GenerateFailureExitsOneWithTheErrorText) {
  auto r = runCommand("generate " + (dir / "bad.txt").string() + " --out " + dir.string());
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("Exception Mensaje del error: La linea 0 del codigo 100 debe contener 17 segmentos"), std::string::npos)
      << r.out;
}

TEST_F(Commands, BatchGoesOnPastAFailingLayoutAndListsIt) {
  auto r = runCommand("batch " + (dir / "a.txt").string() + " " + (dir / "bad.txt").string() + " " +
                      (dir / "b.txt").string() + " --jobs 2 --out " + dir.string());
  EXPECT_EQ(r.status, 1) << r.out;
  EXPECT_NE(r.out.find("3 documents, 2 ok, 1 failed"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("failed:\n  " + (dir / "bad.txt").string()), std::string::npos) << r.out;
  for (const char* file : {"a.XML", "a.PDF", "b.XML", "b.PDF"}) EXPECT_TRUE(fs::exists(dir / file)) << file;
}

TEST_F(Commands, EveryCommandExplainsItselfWithAnExample) {
  for (const char* command : {"generate", "batch", "xml", "pdf", "packet", "contracts"}) {
    auto r = runCommand(std::string(command) + " --help");
    EXPECT_EQ(r.status, 0) << command;
    EXPECT_NE(r.out.find("example: formatengine " + std::string(command)), std::string::npos) << r.out;
  }
}

}  // namespace
