// GeneraXMLyPDF and ArmaXML as a whole: the text form, encodings, the output path and document
// name, what is (not) written after a failure, and the PDF step seam.
#include "generator/namespace_check.h"
#include "generator_test_support.h"

namespace fe::generator::test {
namespace {

namespace fs = std::filesystem;

const std::string kSmall = layout({kHeader100, "120|AAA010101AAA|Ferretería Muñoz|601",
                                   "1000|01010101||1|H87||Martillo ç ° € ¿Útil? ¡Sí!|100.00|100.00|"});

TEST(AssemblyTest, ReturnedTextIsOneLineAfterTheDeclaration) {
  const std::string text = buildXml(kSmall);
  EXPECT_EQ(
      text.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?><cfdi:Comprobante xmlns=\"http://www.sat.gob.mx/cfd/3\" ",
                 0),
      0u)
      << text;
  EXPECT_EQ(text.find_first_of("\r\n"), std::string::npos);
  EXPECT_EQ(text.substr(text.size() - 19), "</cfdi:Comprobante>");
}

TEST(AssemblyTest, CharactersSurviveInBothEncodings) {
  const fe::test::ScratchDir scratch;
  const fs::path& dir = scratch.path();
  TDataModuleGeneraCFDI33 generator;
  bool ok = false;
  const std::string text = generator.GeneraXMLyPDF(kSmall, "", dir.string(), "doc", &ok);
  ASSERT_TRUE(ok) << text;
  // Returned text: Windows-1252 throughout, one byte per character.
  EXPECT_NE(text.find(cp("Ferretería Muñoz")), std::string::npos);
  EXPECT_NE(text.find(cp("Martillo ç ° € ¿Útil? ¡Sí!")), std::string::npos);
  EXPECT_EQ(text.find("\xC3"), std::string::npos) << "UTF-8 left in the returned text";
  // Saved file: UTF-8, each character encoded once.
  const std::string saved = readFile(dir / "doc.XML");
  ASSERT_TRUE(isValidUtf8(saved));
  EXPECT_EQ(saved.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<cfdi:Comprobante ", 0), 0u);
  EXPECT_NE(saved.find("Nombre=\"Ferretería Muñoz\""), std::string::npos);
  EXPECT_NE(saved.find("Descripcion=\"Martillo ç ° € ¿Útil? ¡Sí!\""), std::string::npos);
  EXPECT_EQ(saved, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n" + cp1252ToUtf8(text.substr(38)) + "\r\n");
}

TEST(AssemblyTest, MarkupCharactersInValuesStayEscaped) {
  const std::string text = buildXml(layout({kHeader100, "130|XAXX010101000|A & B <C> \"D\"|||G01"}));
  EXPECT_NE(text.find("Nombre=\"A &amp; B &lt;C> &quot;D&quot;\""), std::string::npos) << text;
}

TEST(AssemblyTest, OutputPathCutsTheDirectoryAt255Characters) {
  const std::string dir300(300, 'd');
  EXPECT_EQ(buildOutputPath(dir300, "F1"), std::string(255, 'd') + "/F1.XML");
  EXPECT_EQ(buildOutputPath("/tmp/out", "A-10234"), "/tmp/out/A-10234.XML");
  // Characters, not bytes: a two-byte letter at the cut is kept whole.
  const std::string accented = std::string(254, 'd') + "ñz";
  EXPECT_EQ(buildOutputPath(accented, "F"), std::string(254, 'd') + "ñ/F.XML");
}

TEST(AssemblyTest, UnsafeDocumentNamesWriteNothing) {
  const fe::test::ScratchDir scratch;
  const fs::path& dir = scratch.path();
  for (const char* name : {"../escape", "sub/doc", "sub\\doc", ".", ".."}) {
    TDataModuleGeneraCFDI33 generator;
    bool ok = true;
    const std::string text = generator.GeneraXMLyPDF(kSmall, "", (dir / "out").string(), name, &ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(text.rfind("Exception Mensaje del error: El nombre del documento", 0), 0u) << text;
    EXPECT_EQ(text.back(), ' ');
  }
  EXPECT_TRUE(fs::is_empty(dir)) << "something was written";
}

TEST(AssemblyTest, AFailedRunLeavesAnEarlierFileAlone) {
  const fe::test::ScratchDir scratch;
  const fs::path& dir = scratch.path();
  fe::test::writeFile(dir / "doc.XML", "earlier");
  TDataModuleGeneraCFDI33 generator;
  const std::string text =
      generator.GeneraXMLyPDF(layout({kHeader100, "1010|1|002|Tasa|0.16|0.16"}), "", dir.string(), "doc");
  EXPECT_EQ(text.rfind("EListError Mensaje del error: ", 0), 0u) << text;
  EXPECT_EQ(readFile(dir / "doc.XML"), "earlier");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1) << "temporary file left behind";
}

TEST(AssemblyTest, UnwritableFolderIsAFileError) {
  TDataModuleGeneraCFDI33 generator;
  const std::string text = generator.GeneraXMLyPDF(kSmall, "", "/nonexistent/folder", "doc");
  EXPECT_EQ(text.rfind("EFileError Mensaje del error: ", 0), 0u) << text;
}

TEST(AssemblyTest, PdfStepGetsTheSavedFileAndItsErrorKeepsTheXml) {
  const fe::test::ScratchDir scratch;
  const fs::path& dir = scratch.path();
  const std::string xmlPath = (dir / "doc.XML").string();
  TDataModuleGeneraCFDI33 generator;
  std::vector<std::string> calls;
  generator.SetPdfStep([&](const std::string& addenda, const std::string& xml, const std::string& tmpl) {
    EXPECT_TRUE(fs::exists(xml)) << "the XML file must be saved before the PDF step";
    calls = {addenda, xml, tmpl};
  });
  bool ok = false;
  const std::string xml = generator.GeneraXMLyPDF(kSmall, "plantilla.rtm", dir.string(), "doc", &ok);
  EXPECT_TRUE(ok);
  EXPECT_EQ(calls, (std::vector<std::string>{xmlPath, xmlPath, "plantilla.rtm"}));

  generator.SetPdfStep([](const std::string&, const std::string&, const std::string&) {
    raise("ETemplateError", "No se puede cargar la plantilla");
  });
  const std::string text = generator.GeneraXMLyPDF(kSmall, "x.rtm", dir.string(), "doc", &ok);
  EXPECT_FALSE(ok);
  EXPECT_EQ(text, "ETemplateError Mensaje del error: No se puede cargar la plantilla " + xml);
  EXPECT_TRUE(fs::exists(xmlPath));
}

TEST(AssemblyTest, ErrorMessagesComeBackInWindows1252) {
  TDataModuleGeneraCFDI33 generator;
  const std::string text = generator.GeneraXMLyPDF(layout({"100||||2021-13-01||||||||||||"}), "", "/tmp", "x");
  EXPECT_NE(text.find(cp("año-mes-día")), std::string::npos) << text;
}

// The last check before saving: a prefix that no declaration on the element or above binds.
TEST(AssemblyTest, UndeclaredPrefixesAreRefused) {
  const struct {
    const char* xml;
    const char* error;  // "" when the document passes
  } cases[] = {
      {"<a xmlns:n=\"u\"><n:b n:c=\"1\"/></a>", ""},
      {"<a xml:lang=\"es\"><b/></a>", ""},
      {"<a><n:b/></a>", "El elemento \"n:b\" usa el prefijo \"n\", que el documento no declara."},
      {"<a><b n:c=\"1\"/></a>", "El elemento \"n:c\" usa el prefijo \"n\", que el documento no declara."},
      // A declaration reaches its descendants only.
      {"<a><b xmlns:n=\"u\"/><n:c/></a>", "El elemento \"n:c\" usa el prefijo \"n\", que el documento no declara."},
  };
  for (const auto& c : cases) {
    pugi::xml_document document;
    ASSERT_TRUE(document.load_string(c.xml));
    std::string error;
    try {
      requireDeclaredPrefixes(document.document_element());
    } catch (const Error& e) {
      error = e.message();
    }
    EXPECT_EQ(error, c.error) << c.xml;
  }
}

}  // namespace
}  // namespace fe::generator::test
