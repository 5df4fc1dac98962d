// The export invoice with foreign trade 2.0 (resources/examples/exportacion40.txt): generated and
// sealed with the test CSD, its Sello verified by xsltproc and openssl, and valid for `validate`
// (the published schemas with the addenda kept, the seal, the arithmetic and the 4.0 rules); and
// `validate` holds the complement to its own schema.
#include "sealed_layout.h"
#include "validation/validate_document.h"

#include <gtest/gtest.h>

#include <regex>

namespace {

using namespace fe::test;

std::string exportInvoice() {
  return sealedLayout(readFile(std::filesystem::path(FE_SOURCE_DIR) / "resources/examples/exportacion40.txt"));
}

std::string schemaFindings(const fe::validation::Findings& findings) {
  std::string out;
  for (const auto& f : findings)
    if (f.code == "schema") out += f.place + ": " + f.message + "\n";
  return out;
}

TEST(ExportExample, SealsVerifiesIndependentlyAndValidates) {
  const std::string sealed = exportInvoice();
  ASSERT_NE(sealed.find("<cce20:ComercioExterior "), std::string::npos) << sealed;
  EXPECT_EQ(independentVerification(sealed), "Verified OK");
  std::string findings;
  for (const auto& f : fe::validation::validateCfdi(sealed, "exportacion40.XML"))
    findings += f.code + " @ " + f.place + ": " + f.message + "\n";
  EXPECT_EQ(findings, "");
}

TEST(ExportExample, TheForeignTradeSchemaIsChecked) {
  const std::string sealed = exportInvoice();
  const struct {
    const char* what;
    std::string xml;
    const char* finding;  // part of the schema finding
  } cases[] = {
      {"required ClaveDePedimento left out", std::regex_replace(sealed, std::regex(" ClaveDePedimento=\"A1\""), ""),
       "ClaveDePedimento"},
      {"a good without ValorDolares", std::regex_replace(sealed, std::regex(" ValorDolares=\"5000.00\""), ""),
       "ValorDolares"},
      {"Version other than 2.0",
       std::regex_replace(sealed, std::regex("ComercioExterior Version=\"2.0\""), "ComercioExterior Version=\"1.1\""),
       "Version"},
  };
  for (const auto& c : cases) {
    ASSERT_NE(c.xml, sealed) << c.what;
    const std::string found = schemaFindings(fe::validation::validateCfdi(c.xml, "exportacion40.XML"));
    EXPECT_NE(found.find(c.finding), std::string::npos) << c.what << ":\n" << found;
  }
}

}  // namespace
