// The exports as a host calls them: exact texts, result lifetimes, and calls from many threads.
#include "FormatEngine.h"
#include "engine_test_support.h"
#include "tests/support/scratch_dir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

using fe::test::readFile;

const fs::path& kExample = fe::test::kExampleLayout;
const fs::path& kTemplate = fe::test::kInvoiceTemplate;

class Exports : public ::testing::Test {
 protected:
  fe::test::ScratchDir scratch;
  const fs::path& dir = scratch.path();
};

TEST_F(Exports, EchoFunctions) {
  struct Case {
    const char* input;
    const char* expected;
  } cases[] = {{"hola", "La cadena que enviaste es hola"},
               {"", "La cadena que enviaste es "},
               {"\xF1o\xF1o \x80", "La cadena que enviaste es \xF1o\xF1o \x80"}};
  for (const auto& c : cases) {
    EXPECT_STREQ(Prueba2(c.input), c.expected);
    const char* variable = nullptr;
    Prueba(&variable, c.input);
    EXPECT_STREQ(variable, c.expected);
  }
  EXPECT_STREQ(Prueba2(nullptr), "La cadena que enviaste es ");
}

TEST_F(Exports, ResultStaysValidUntilTheSameExportIsCalledAgain) {
  const char* echo = Prueba2("primero");
  GeneraFormatoPDF("", kTemplate.c_str(), dir.c_str(), "X");
  const char* variable = nullptr;
  Prueba(&variable, "otro");
  EXPECT_STREQ(echo, "La cadena que enviaste es primero");
}

TEST_F(Exports, GeneratorErrorsUseTheGeneratorForm) {
  struct Case {
    const char* layout;
    const char* expected;
  } cases[] = {
      {"", "Exception Mensaje del error: El archivo se encuentra vacio. "},
      {"abc|1\r\n", "Exception Mensaje del error: La linea 0 del del archivo no tiene un codigo valido. "},
      {"100|1\r\n",
       "Exception Mensaje del error: La linea 0 del codigo 100 debe contener 17 segmentos, actualmente contiene 2. "},
  };
  for (const auto& c : cases) EXPECT_STREQ(GeneraFormatoPDF(c.layout, kTemplate.c_str(), dir.c_str(), "E"), c.expected);
}

TEST_F(Exports, GeneraFormatoPDFWritesXmlAndPdf) {
  const std::string layout = readFile(kExample);
  ASSERT_FALSE(layout.empty()) << kExample;
  std::string text = GeneraFormatoPDF(layout.c_str(), kTemplate.c_str(), dir.c_str(), "FACTURA");
  EXPECT_EQ(text.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?><cfdi:Comprobante", 0), 0u) << text.substr(0, 300);
  EXPECT_TRUE(fs::exists(dir / "FACTURA.XML"));
  EXPECT_GT(fs::file_size(dir / "FACTURA.PDF"), 1000u);
}

TEST_F(Exports, ReportFailureKeepsTheXmlAndAppendsItsText) {
  const std::string layout = readFile(kExample);
  std::string text = GeneraFormatoPDF(layout.c_str(), (dir / "missing.xml").c_str(), dir.c_str(), "F");
  ASSERT_NE(text.find(" Mensaje del error: "), std::string::npos) << text.substr(0, 300);
  EXPECT_NE(text.find(" <?xml version=\"1.0\" encoding=\"UTF-8\"?><cfdi:Comprobante"), std::string::npos);
  EXPECT_TRUE(fs::exists(dir / "F.XML"));
  EXPECT_FALSE(fs::exists(dir / "F.PDF"));
}

TEST_F(Exports, GeneraFormatoPDFdeXMLResults) {
  const std::string layout = readFile(kExample);
  GeneraFormatoPDF(layout.c_str(), kTemplate.c_str(), dir.c_str(), "A");
  fs::remove(dir / "A.PDF");
  const std::string xml = (dir / "A.XML").string();
  EXPECT_EQ(std::string(GeneraFormatoPDFdeXML(xml.c_str(), xml.c_str(), kTemplate.c_str())), (dir / "A.PDF").string());
  EXPECT_TRUE(fs::exists(dir / "A.PDF"));
  EXPECT_STREQ(GeneraFormatoPDFdeXML(xml.c_str(), (dir / "none.XML").c_str(), kTemplate.c_str()), "");
  std::string error = GeneraFormatoPDFdeXML(xml.c_str(), xml.c_str(), (dir / "none.xml").c_str());
  EXPECT_EQ(error.rfind("Clase de error: ", 0), 0u) << error;
  EXPECT_NE(error.find("\r\rMensaje del error: "), std::string::npos) << error;
  EXPECT_EQ(error.find('\n'), std::string::npos);
}

// The file decides which report module prints it: a CFDI 4.0 prints with the 4.0 one, and a
// document of another kind gets an error naming what it is, in the host's code page, and no PDF.
TEST_F(Exports, GeneraFormatoPDFdeXMLPrintsCfdi40AndRefusesOtherDocuments) {
  const fs::path templates = fs::path(FE_BIN_DIR) / "templates";
  fs::copy_file(fs::path(FE_SOURCE_DIR) / "resources/samples/cfdi40_nomina.xml", dir / "N40.xml");
  const std::string xml = (dir / "N40.xml").string();
  EXPECT_EQ(std::string(GeneraFormatoPDFdeXML(xml.c_str(), xml.c_str(), (templates / "nomina40.xml").c_str())),
            (dir / "N40.PDF").string());
  EXPECT_GT(fs::file_size(dir / "N40.PDF"), 1000u);

  std::ofstream(dir / "R.xml") << "<retenciones:Retenciones xmlns:retenciones="
                                  "\"http://www.sat.gob.mx/esquemas/retencionpago/2\" Version=\"2.0\"/>";
  const std::string other = (dir / "R.xml").string();
  EXPECT_EQ(std::string(GeneraFormatoPDFdeXML(other.c_str(), other.c_str(), (templates / "factura40.xml").c_str())),
            "Clase de error: EUnsupportedDocument\r\rMensaje del error: El archivo \"" + other +
                "\" es un comprobante de retenciones e informaci\xF3n de pagos versi\xF3n 2.0; solo se imprimen "
                "CFDI 3.3 y 4.0");
  EXPECT_FALSE(fs::exists(dir / "R.PDF"));
}

TEST_F(Exports, UnsafeDocumentNamesWriteNothing) {
  const std::string layout = readFile(kExample);
  for (const char* name : {"../escape", "a/b", "a\\b", "..", "."}) {
    std::string text = GeneraFormatoPDF(layout.c_str(), kTemplate.c_str(), dir.c_str(), name);
    EXPECT_EQ(text.rfind("Exception Mensaje del error: ", 0), 0u) << name << ": " << text.substr(0, 200);
  }
  EXPECT_TRUE(fs::is_empty(dir));
  EXPECT_FALSE(fs::exists(dir.parent_path() / "escape.XML"));
}

TEST_F(Exports, ManyThreadsGetTheirOwnCorrectResults) {
  const std::string layout = readFile(kExample);
  // The expected XML text of the example, produced once on this thread.
  const std::string expectedXml = GeneraFormatoPDF(layout.c_str(), kTemplate.c_str(), dir.c_str(), "REF");
  ASSERT_EQ(expectedXml.rfind("<?xml", 0), 0u);
  std::atomic<int> wrong{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 200; ++i) {
        const std::string tag = std::to_string(t) + "_" + std::to_string(i);
        switch (i % 4) {
          case 0:
            if (std::string(Prueba2(tag.c_str())) != "La cadena que enviaste es " + tag) ++wrong;
            break;
          case 1:
            if (std::string(GeneraFormatoPDF("", kTemplate.c_str(), dir.c_str(), "E")) !=
                "Exception Mensaje del error: El archivo se encuentra vacio. ")
              ++wrong;
            break;
          case 2: {
            // A full document only every 20 calls keeps the test quick; the others check errors.
            if (i % 20 != 2) {
              const char* r = GeneraFormatoPDFdeXML("", (dir / ("none" + tag)).c_str(), kTemplate.c_str());
              if (std::string(r) != "") ++wrong;
              break;
            }
            std::string name = "T" + tag;
            if (std::string(GeneraFormatoPDF(layout.c_str(), kTemplate.c_str(), dir.c_str(), name.c_str())) !=
                expectedXml)
              ++wrong;
            if (!fs::exists(dir / (name + ".PDF"))) ++wrong;
            break;
          }
          default: {
            const char* variable = nullptr;
            Prueba(&variable, tag.c_str());
            if (std::string(variable) != "La cadena que enviaste es " + tag) ++wrong;
          }
        }
      }
    });
  }
  for (auto& th : threads) th.join();
  EXPECT_EQ(wrong.load(), 0);
}

}  // namespace
