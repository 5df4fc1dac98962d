// The command's own logic: argument parsing, layout file encodings, default templates.
#include "common/error.h"
#include "engine/cli_args.h"
#include "tests/support/expect_error.h"
#include "tests/support/file_text.h"
#include "tests/support/run_shell.h"
#include "tests/support/scratch_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <cstdio>
#include <fstream>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

namespace {

namespace fs = std::filesystem;
using fe::test::errorText;
using fe::test::throwsError;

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
    fe::test::writeFile(dir / "layout.txt", bytes);
    return (dir / "layout.txt").string();
  }
  fe::test::ScratchDir dir;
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
  EXPECT_TRUE(throwsError([&] { fe::cli::readLayoutFile(file, ""); }, fe::kind::EConvertError, file + ":2:7"));
}

// A byte-order mark says UTF-8 and is no part of the text; a NUL or a folder is refused, naming
// where, instead of being read as a cut field or an empty file.
TEST_F(LayoutFile, MarkNulAndFolder) {
  struct Case {
    const char* what;
    std::string bytes;
    const char* encoding;
    std::string text;   // what is read, or
    std::string error;  // the error's end, after the file's name
  };
  const Case cases[] = {
      {"mark, then UTF-8",
       "\xEF\xBB\xBF"
       "0|a\xC3\xB1o\n",
       "", "0|a\xF1o\n", ""},
      {"mark before plain ASCII",
       "\xEF\xBB\xBF"
       "0|FACTURA\n",
       "", "0|FACTURA\n", ""},
      {"mark with utf-8 forced",
       "\xEF\xBB\xBF"
       "0|x\n",
       "utf-8", "0|x\n", ""},
      {"NUL in the second line", std::string("0|a\n100|ab\0c\n", 13), "", "",
       ":2:7: carácter nulo (0x00) en el archivo"},
      {"NUL after a mark",
       std::string("\xEF\xBB\xBF"
                   "0|\xC3\xB1\0",
                   8),
       "", "", ":1:4: carácter nulo (0x00) en el archivo"},
      {"NUL in Windows-1252", std::string("0|\xF1\xF1\0", 5), "", "", ":1:5: carácter nulo (0x00) en el archivo"},
  };
  for (const Case& c : cases) {
    const std::string file = write(c.bytes);
    if (c.error.empty()) {
      EXPECT_EQ(fe::cli::readLayoutFile(file, c.encoding), c.text) << c.what;
    } else {
      EXPECT_EQ(errorText([&] { fe::cli::readLayoutFile(file, c.encoding); }), "EConvertError: " + file + c.error)
          << c.what;
    }
  }
  const fs::path folder = dir / "carpeta";
  fs::create_directories(folder);
  EXPECT_EQ(errorText([&] { fe::cli::readLayoutFile(folder.string(), ""); }),
            "EFileError: No se puede leer el archivo \"" + folder.string() + "\": es una carpeta");
}

}  // namespace

namespace {

using fe::test::CommandResult;
using fe::test::runShell;

CommandResult runCommand(const std::string& arguments, bool stdoutOnly = false) {
  return runShell(std::string(FE_BIN_DIR) + "/formatengine " + arguments, stdoutOnly);
}

class Commands : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::copy_file(fs::path(FE_SOURCE_DIR) / "resources/examples/factura.txt", dir / "a.txt");
    fs::copy_file(fs::path(FE_SOURCE_DIR) / "resources/examples/pagos.txt", dir / "b.txt");
    fe::test::writeFile(dir / "bad.txt", "100|x\r\n");
  }
  fe::test::ScratchDir scratch;
  const fs::path& dir = scratch.path();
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
  EXPECT_NE(r.out.find("Exception Mensaje del error: La linea 0 del codigo 100 debe contener 17 segmentos"),
            std::string::npos)
      << r.out;
}

TEST_F(Commands, BatchGoesOnPastAFailingLayoutAndListsIt) {
  auto r = runCommand("batch " + (dir / "a.txt").string() + " " + (dir / "bad.txt").string() + " " +
                      (dir / "b.txt").string() + " --jobs 2 --out " + dir.string());
  EXPECT_EQ(r.status, 1) << r.out;
  EXPECT_NE(r.out.find("3 documentos, 2 hechos, 1 fallidos"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("fallidos:\n  " + (dir / "bad.txt").string()), std::string::npos) << r.out;
  for (const char* file : {"a.XML", "a.PDF", "b.XML", "b.PDF"}) EXPECT_TRUE(fs::exists(dir / file)) << file;
}

// Two layouts whose files would share a name would leave one invoice: the batch is refused before
// anything is written, each pair named.
TEST_F(Commands, BatchRefusesLayoutsWhoseFilesWouldShareAName) {
  for (const char* folder : {"x", "y", "out"}) fs::create_directories(dir / folder);
  fs::copy_file(dir / "a.txt", dir / "x/doc.txt");
  fs::copy_file(dir / "b.txt", dir / "y/doc.txt");
  const std::string x = (dir / "x/doc.txt").string(), y = (dir / "y/doc.txt").string(), out = (dir / "out").string();
  auto r = runCommand("batch " + x + " " + (dir / "a.txt").string() + " " + y + " " + x + " --out " + out);
  EXPECT_EQ(r.status, 2) << r.out;
  for (const std::string& second : {y, x})
    EXPECT_NE(r.out.find("\"" + x + "\" y \"" + second + "\" darían el mismo archivo \"" + out + "/doc.XML\""),
              std::string::npos)
        << r.out;
  EXPECT_NE(r.out.find("no se generó ningún documento"), std::string::npos) << r.out;
  EXPECT_TRUE(fs::is_empty(dir / "out"));
}

// The command keeps the file system's names as they are: names that Windows-1252 cannot hold, or
// that differ only in how an accent is written, are files of their own.
TEST_F(Commands, NamesAreTheFileSystemsOwn) {
  const std::string decomposed = "Jose\xCC\x81", composed = "Jos\xC3\xAB";  // José (e + accent), Josë
  const fs::path out = dir / "out\xD0\xB6";                                 // outж
  fs::create_directories(out);
  fs::create_directories(dir / "out?");
  fs::copy_file(dir / "a.txt", dir / (decomposed + ".txt"));
  fs::copy_file(dir / "b.txt", dir / (composed + ".txt"));
  auto r = runCommand("batch '" + (dir / (decomposed + ".txt")).string() + "' '" +
                      (dir / (composed + ".txt")).string() + "' --out '" + out.string() + "'");
  EXPECT_EQ(r.status, 0) << r.out;
  for (const std::string& name : {decomposed, composed}) {
    EXPECT_NE(r.out.find("hecho " + (dir / (name + ".txt")).string() + ": " + (out / (name + ".XML")).string() + "\n"),
              std::string::npos)
        << r.out;
    for (const char* extension : {".XML", ".PDF"})
      EXPECT_TRUE(fs::exists(out / (name + extension))) << name << extension;
  }
  r = runCommand("generate " + (dir / "a.txt").string() + " --out '" + out.string() + "' --name '\xCE\xA9mega'", true);
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(r.out, (out / "\xCE\xA9mega.XML").string() + "\n" + (out / "\xCE\xA9mega.PDF").string() + "\n");
  EXPECT_TRUE(fs::exists(out / "\xCE\xA9mega.PDF"));
  EXPECT_TRUE(fs::is_empty(dir / "out?"));
}

// The process that has `path` open, other than this one; 0 when none.
pid_t processWithOpenFile(const fs::path& path) {
  std::error_code ec;
  for (const auto& process : fs::directory_iterator("/proc", ec)) {
    const std::string pid = process.path().filename().string();
    if (pid.find_first_not_of("0123456789") != std::string::npos || std::stoi(pid) == ::getpid()) continue;
    for (const auto& fd : fs::directory_iterator(process.path() / "fd", ec))
      if (fs::read_symlink(fd.path(), ec) == path) return std::stoi(pid);
  }
  return 0;
}

// A worker that dies fails the layout it was on, naming the signal, and a new worker does the
// layouts it had left. The worker is held on a FIFO given as a layout and killed there.
TEST_F(Commands, BatchRetriesTheLayoutsOfAWorkerThatDied) {
  const fs::path fifo = dir / "held.txt";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  fs::copy_file(dir / "a.txt", dir / "c.txt");
  const std::string command = std::string(FE_BIN_DIR) + "/formatengine batch " + (dir / "a.txt").string() + " " +
                              fifo.string() + " " + (dir / "b.txt").string() + " " + (dir / "c.txt").string() +
                              " --jobs 2 --out " + dir.string() + " 2>&1";
  FILE* pipe = ::popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  // Opening the FIFO for writing succeeds once a worker has it open for reading.
  int writer = -1;
  for (int tries = 0; writer < 0 && tries < 3000; ++tries) {
    writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
    if (writer < 0) ::usleep(10000);
  }
  ASSERT_GE(writer, 0) << "no worker opened the FIFO";
  pid_t worker = 0;
  for (int tries = 0; worker == 0 && tries < 500; ++tries, ::usleep(10000)) worker = processWithOpenFile(fifo);
  ASSERT_NE(worker, 0);
  ::kill(worker, SIGKILL);
  ::close(writer);
  std::string out;
  char buffer[4096];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
  const int raw = ::pclose(pipe);
  EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 1) << out;
  EXPECT_NE(out.find("4 documentos, 3 hechos, 1 fallidos"), std::string::npos) << out;
  EXPECT_NE(out.find("FALLIDO " + fifo.string() +
                     ": el proceso de trabajo terminó por la señal 9 (Killed) con este "
                     "documento"),
            std::string::npos)
      << out;
  for (const char* file : {"a.XML", "b.PDF", "c.XML", "c.PDF"}) EXPECT_TRUE(fs::exists(dir / file)) << file;
}

// The texts of `xml` and `pdf` say what they do: `xml` builds either version, and a missing XML is
// reported as missing whatever template is named.
TEST_F(Commands, XmlAndPdfTextsSayWhatHappened) {
  const struct {
    std::string arguments;
    int status;
    const char* shown;
    const char* notShown;
  } cases[] = {
      {"xml --help", 0, "si no 3.3", "CFDI 3.3 XML"},
      {"help", 0, "construye el XML del CFDI 3.3 o 4.0 de un archivo de layout", "CFDI 3.3 XML"},
      {"pdf " + (dir / "no_esta.xml").string() + " --template ticket80", 1, "no existe el archivo XML", "plantilla"},
      {"pdf " + (dir / "no_esta.xml").string(), 1, "no existe el archivo XML", "plantilla"},
  };
  for (const auto& c : cases) {
    auto r = runCommand(c.arguments);
    EXPECT_EQ(r.status, c.status) << c.arguments << ": " << r.out;
    EXPECT_NE(r.out.find(c.shown), std::string::npos) << c.arguments << ": " << r.out;
    EXPECT_EQ(r.out.find(c.notShown), std::string::npos) << c.arguments << ": " << r.out;
  }
}

TEST_F(Commands, EveryCommandExplainsItselfWithAnExample) {
  for (const char* command : {"generate", "batch", "xml", "pdf", "packet", "contracts"}) {
    auto r = runCommand(std::string(command) + " --help");
    EXPECT_EQ(r.status, 0) << command;
    EXPECT_NE(r.out.find("ejemplo: formatengine " + std::string(command)), std::string::npos) << r.out;
  }
}

}  // namespace
