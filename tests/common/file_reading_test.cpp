// The one way files are read whole: regular files only, sized first, and secrets into memory that
// is wiped.
#include "common/file_reading.h"

#include "common/error.h"
#include "tests/support/expect_error.h"
#include "tests/support/file_text.h"
#include "tests/support/scratch_dir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <thread>

namespace {

using fe::test::ScratchDir;
using fe::test::throwsError;
using fe::test::writeFile;

TEST(FileReading, ReadsRegularFilesAndRefusesTheRest) {
  ScratchDir dir;
  const std::string bytes("a\0b\r\n\xFF", 6);
  writeFile(dir / "data.bin", bytes);
  writeFile(dir / "empty", "");
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
  EXPECT_EQ(fe::readWholeFile((dir / "data.bin").string()), bytes);
  EXPECT_EQ(fe::readWholeFile((dir / "empty").string()), "");
  EXPECT_EQ(fe::readSecretFile((dir / "data.bin").string(), 6, "EKind", "La llave").view(), bytes);

  struct Case {
    std::filesystem::path path;
    size_t maxBytes;
    const char* kind;
    const char* mention;
  } refused[] = {
      {dir / "missing", 100, fe::kind::EFileError, "No se puede leer el archivo"},
      {dir.path(), 100, "EKind", "no es un archivo regular"},
      {dir / "fifo", 100, "EKind", "no es un archivo regular"},
      {dir / "data.bin", 5, "EKind", "mide 6 bytes; el máximo es 5"},
  };
  for (const Case& c : refused) {
    EXPECT_TRUE(throwsError([&] { fe::readSmallRegularFile(c.path.string(), c.maxBytes, "EKind", "El archivo"); },
                            c.kind, c.mention))
        << c.path;
    EXPECT_TRUE(
        throwsError([&] { fe::readSecretFile(c.path.string(), c.maxBytes, "EKind", "El archivo"); }, c.kind, c.mention))
        << c.path;
  }
  EXPECT_TRUE(throwsError([&] { fe::readWholeFile(dir.str()); }, fe::kind::EFileError, "es una carpeta"));
}

// What a user names on a command line may be a pipe (a shell's <(...)): read to its end.
TEST(FileReading, ReadsAPipeNamedOnACommandLine) {
  ScratchDir dir;
  const std::filesystem::path fifo = dir / "pipe";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::thread writer([&] { writeFile(fifo, "1|A\n2|B\n"); });
  EXPECT_EQ(fe::readWholeFile(fifo.string()), "1|A\n2|B\n");
  writer.join();
}

// A reader that looks at a file's start reads the rest where it stopped.
TEST(FileReading, ReadsTheStartThenTheRest) {
  ScratchDir dir;
  writeFile(dir / "f", "header|body");
  fe::RegularFileReader file((dir / "f").string(), 100);
  ASSERT_EQ(file.fault(), fe::RegularFileReader::Fault::none);
  std::string bytes;
  file.readUpTo(bytes, 7);
  EXPECT_EQ(bytes, "header|");
  file.readUpTo(bytes, 1000);
  EXPECT_EQ(bytes, "header|body");
  EXPECT_EQ(fe::RegularFileReader((dir / "f").string(), 3).fault(), fe::RegularFileReader::Fault::tooLarge);
  EXPECT_EQ(fe::RegularFileReader((dir / "none").string(), 3).fault(), fe::RegularFileReader::Fault::missing);
}

TEST(SecretText, KeepsWhatItWasGivenAndShrinks) {
  std::string source = "a password longer than the short-string buffer";
  fe::SecretText secret(std::move(source));
  EXPECT_EQ(secret.view(), "a password longer than the short-string buffer");
  fe::SecretText moved(std::move(secret));
  EXPECT_TRUE(secret.empty());
  moved.shrink(10);
  EXPECT_EQ(moved.view(), "a password");
  std::string text = "short";
  fe::wipeString(text);
  EXPECT_TRUE(text.empty());
}

}  // namespace
