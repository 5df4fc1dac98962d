// The tax authority's rules during generation: a CFDI 4.0 that breaks one is refused before
// anything is saved (ERuleError with the official code, the layout line and segment, and the
// message), or saved with the findings as warnings when the host chose `rules = warn`; a 3.3
// layout is untouched.
#include "common/encoding.h"
#include "seal_test_support.h"
#include "tests/support/installed_library.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

namespace {

namespace fs = std::filesystem;
using namespace fe::test;

const std::string kCommand = std::string(FE_BIN_DIR) + "/formatengine";
const fs::path kExamples = fs::path(FE_SOURCE_DIR) / "resources/examples";

// The 4.0 example with its second concept's unit changed to a key no catalogue has.
std::string brokenInvoice() {
  return std::regex_replace(readFile(kExamples / "factura40.txt"), std::regex("\\|LECHE-1\\|10\\|H87\\|"),
                            "|LECHE-1|10|ZZZ9|");
}

constexpr const char* kRefusal =
    "ERuleError Mensaje del error: El comprobante no cumple una regla de validación del SAT; no se guardó: "
    "[CFDI40165] La linea 6 del codigo 1000, segmento 4: ";

class GenerationRules : public ::testing::Test {
 protected:
  void SetUp() override {
    writeFile(folder / "broken.txt", brokenInvoice(), 0644);
    for (const char* out : {"xml", "generate", "warn"}) fs::create_directories(folder / out);
  }
  ScratchDir folder;
};

// xml and generate refuse the document with the same text, leaving no file; --rules warn saves it
// and tells on standard error; a wrong mode is refused at once.
TEST_F(GenerationRules, BrokenRuleRefusesOrWarns) {
  for (const char* command : {"xml", "generate"}) {
    SCOPED_TRACE(command);
    const auto refused = runShell(kCommand + " " + command + " " + quoted(folder / "broken.txt") + " --out " +
                                  quoted(folder / command) + " --name DOC");
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.out.find(kRefusal), 0u) << refused.out;
    EXPECT_NE(refused.out.find("ClaveUnidad"), std::string::npos) << refused.out;
    EXPECT_FALSE(fs::exists(folder / command / "DOC.XML"));
  }
  const auto warned = runShell(kCommand + " generate " + quoted(folder / "broken.txt") + " --out " +
                               quoted(folder / "warn") + " --name DOC --rules warn");
  EXPECT_EQ(warned.status, 0) << warned.out;
  EXPECT_NE(warned.out.find("[CFDI40165] La linea 6 del codigo 1000, segmento 4"), std::string::npos) << warned.out;
  EXPECT_TRUE(fs::exists(folder / "warn/DOC.XML"));
  EXPECT_TRUE(fs::exists(folder / "warn/DOC.PDF"));
  const auto wrong = runShell(kCommand + " xml " + quoted(folder / "broken.txt") + " --rules maybe");
  EXPECT_NE(wrong.status, 0);
  EXPECT_NE(wrong.out.find("refuse o warn"), std::string::npos) << wrong.out;
}

// A host that knows only the exports: refused by default, saved with `rules = warn` in the
// [validation] section beside the library and the finding in the log beside the document.
TEST_F(GenerationRules, HostChoosesToWarnInTheSettingsBesideTheLibrary) {
  const fs::path library = folder / "lib", out = folder / "out";
  installLibrary(library, FE_ENGINE_LIBRARY);
  fs::create_directories(out);
  const auto call = [&](const char* name) {
    return runShell(quoted(FE_HOST_ONE_CALL) + " " + quoted(library / "libFormatEngine.so") + " " +
                    quoted(folder / "broken.txt") + " " + quoted(fs::path(FE_BIN_DIR) / "templates/factura40.xml") +
                    " " + quoted(out) + " " + name);
  };
  const auto refused = call("REFUSED");
  EXPECT_EQ(refused.out.find(fe::utf8ToCp1252(kRefusal)), 0u) << refused.out.substr(0, 300);
  EXPECT_FALSE(fs::exists(out / "REFUSED.XML"));

  writeFile(library / "formatengine.conf", "[validation]\nrules = warn\n", 0600);
  const auto saved = call("SAVED");
  EXPECT_EQ(saved.out.find("<?xml"), 0u) << saved.out.substr(0, 300);
  EXPECT_TRUE(fs::exists(out / "SAVED.PDF"));
  const std::string log = readFile(out / "formatengine.log");
  EXPECT_NE(log.find("SAVED"), std::string::npos) << log;
  EXPECT_NE(log.find("[CFDI40165] La linea 6 del codigo 1000, segmento 4"), std::string::npos) << log;

  // A mode that does not exist stops a 4.0, naming the file and its line; a 3.3 never reads it.
  fs::remove(library / "formatengine.conf");
  writeFile(library / "formatengine.conf", "[validation]\nrules = maybe\n", 0600);
  const auto wrong = call("WRONG");
  EXPECT_NE(wrong.out.find("formatengine.conf, l\xEDnea 2: \"maybe\" no es un modo"), std::string::npos)
      << wrong.out.substr(0, 300);
  writeFile(folder / "broken.txt", readFile(kExamples / "factura.txt"), 0644);
  const auto old = call("OLD");  // the 4.0 template cannot print it, but its XML is saved first
  EXPECT_EQ(old.out.find("ERuleError"), std::string::npos) << old.out.substr(0, 300);
  EXPECT_TRUE(fs::exists(out / "OLD.XML"));
}

// Every bundled example makes a document that passes every rule (xml refuses any that does not).
TEST_F(GenerationRules, BundledExamplesPassEveryRule) {
  for (const auto& entry : fs::directory_iterator(kExamples)) {
    SCOPED_TRACE(entry.path().filename().string());
    const auto made = runShell(kCommand + " xml " + quoted(entry.path()) + " --out " + quoted(folder.path()));
    EXPECT_EQ(made.status, 0) << made.out.substr(0, 600);
  }
}

}  // namespace
