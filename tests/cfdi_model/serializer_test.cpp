// The serialised form the generator's text series depends on, byte for byte.
#include "cfdi_model/document_root.h"
#include "common/error.h"
#include "tests/support/expect_error.h"
#include "tests/support/file_text.h"
#include "tests/support/scratch_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

const std::string kDecl = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n";

TEST(Serializer, EmptyRootIsDeclarationCrLfRootCrLf) {
  cfdi::XMLDocument doc;
  doc.Open();
  cfdi::BindDocumentRoot(doc);
  const std::string text = doc.SaveToText();
  EXPECT_EQ(kDecl.size(), 40u);  // 38 characters of declaration, then CR LF
  EXPECT_EQ(text, kDecl + "<Comprobante xmlns=\"http://www.sat.gob.mx/cfd/3\"/>\r\n");
}

TEST(Serializer, NestedElementsOnOneLineWithEmptyElementsSelfClosed) {
  cfdi::XMLDocument doc;
  doc.Open();
  auto root = cfdi::BindDocumentRoot(doc);
  root->Set_Version("3.3");
  root->Get_Emisor()->Set_Rfc("AAA010101AAA");
  auto concepto = root->Get_Conceptos()->Add();
  concepto->Set_Cantidad("1");
  concepto->Get_Impuestos()->Get_Traslados()->Add()->Set_Impuesto("002");
  root->Get_Complemento();
  EXPECT_EQ(doc.SaveToText(),
            kDecl +
                "<Comprobante xmlns=\"http://www.sat.gob.mx/cfd/3\" Version=\"3.3\">"
                "<Emisor Rfc=\"AAA010101AAA\"/>"
                "<Conceptos><Concepto Cantidad=\"1\"><Impuestos><Traslados><Traslado Impuesto=\"002\"/>"
                "</Traslados></Impuestos></Concepto></Conceptos>"
                "<Complemento/></Comprobante>\r\n");
}

struct EscapeCase {
  const char* value;
  const char* written;
};

void PrintTo(const EscapeCase& c, std::ostream* os) { *os << '"' << c.written << '"'; }

class AttributeEscaping : public ::testing::TestWithParam<EscapeCase> {};

TEST_P(AttributeEscaping, WritesAndReloadsTheSameValue) {
  cfdi::XMLDocument doc;
  doc.Open();
  auto root = cfdi::BindDocumentRoot(doc);
  root->Set_Serie(GetParam().value);
  const std::string text = doc.SaveToText();
  EXPECT_NE(text.find(std::string("Serie=\"") + GetParam().written + "\""), std::string::npos) << text;

  cfdi::XMLDocument reloaded;
  reloaded.LoadFromText(text);
  EXPECT_EQ(std::string(reloaded.DocumentElement().attribute("Serie").value()), GetParam().value);
  EXPECT_EQ(reloaded.SaveToText(), text);
}

INSTANTIATE_TEST_SUITE_P(Values, AttributeEscaping,
                         ::testing::Values(EscapeCase{"A&B", "A&amp;B"}, EscapeCase{"a<b", "a&lt;b"},
                                           EscapeCase{"say \"hi\"", "say &quot;hi&quot;"}, EscapeCase{"a>b", "a>b"},
                                           EscapeCase{"it's", "it's"}, EscapeCase{"t\tab", "t&#9;ab"},
                                           EscapeCase{"l1\r\nl2", "l1&#13;&#10;l2"},
                                           EscapeCase{"\xC3\xB1o\xC3\xB1o", "\xC3\xB1o\xC3\xB1o"}, EscapeCase{"", ""}));

TEST(Serializer, ReloadDropsBlankTextBetweenElements) {
  cfdi::XMLDocument doc;
  doc.LoadFromText(kDecl + "<Comprobante xmlns=\"x\">      <Conceptos/>\n  </Comprobante>");
  EXPECT_EQ(doc.SaveToText(), kDecl + "<Comprobante xmlns=\"x\"><Conceptos/></Comprobante>\r\n");
}

TEST(Serializer, ReloadOfMalformedTextNamesLineAndColumn) {
  cfdi::XMLDocument doc;
  EXPECT_TRUE(fe::test::throwsError([&] { doc.LoadFromText("<?xml version=\"1.0\"?>\n<a>\n<b></a>"); },
                                    fe::kind::EDOMParseError, "(línea 3, columna 6)"));
}

TEST(Serializer, SaveToFileWritesTheSerialisedBytesAndLeavesNoTemporary) {
  namespace fs = std::filesystem;
  const fe::test::ScratchDir dir;
  cfdi::XMLDocument doc;
  doc.Open();
  cfdi::BindDocumentRoot(doc)->Set_Folio("7");
  doc.SaveToFile((dir / "A.XML").string());
  EXPECT_EQ(fe::test::readFile(dir / "A.XML"), doc.SaveToText());
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

TEST(Serializer, SaveToMissingFolderFailsAndKeepsNothing) {
  cfdi::XMLDocument doc;
  doc.Open();
  cfdi::BindDocumentRoot(doc);
  EXPECT_TRUE(fe::test::throwsError([&] { doc.SaveToFile("/nonexistent-folder-fe/A.XML"); }, fe::kind::EFileError,
                                    "/nonexistent-folder-fe/A.XML"))
      << "saved into a missing folder";
}

}  // namespace
