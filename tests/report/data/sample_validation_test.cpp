// Our sample documents must be valid CFDI, or the load tests prove little. Checked with xmllint
// against the shipped copies of the tax authority's schemas, our addenda included (the -addenda
// bundles check its position strictly and its content laxly).
#include "tests/support/run_shell.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct SampleCase {
  const char* file;
  const char* bundle;
};

TEST(Samples, ValidateAgainstThePublishedSchemas) {
  const std::string sat = std::string(FE_SOURCE_DIR) + "/resources/sat";
  const SampleCase cases[] = {
      {"cfdi33_factura.xml", "cfdi33-bundle-addenda.xsd"},
      {"cfdi33_nomina.xml", "cfdi33-bundle-addenda.xsd"},
      {"cfdi33_pago.xml", "cfdi33-bundle-addenda.xsd"},
      {"cfdi40_factura.xml", "cfdi40-bundle-addenda.xsd"},
      {"cfdi40_nomina.xml", "cfdi40-bundle-addenda.xsd"},
      {"cfdi40_pago.xml", "cfdi40-bundle-addenda.xsd"},
      {"cfdi33_factura_conceptos.xml", "cfdi33-bundle-addenda.xsd"},
      {"cfdi33_nomina_incapacidades.xml", "cfdi33-bundle-addenda.xsd"},
      {"cfdi33_pago_dolares.xml", "cfdi33-bundle-addenda.xsd"},
      {"cfdi40_factura_conceptos.xml", "cfdi40-bundle-addenda.xsd"},
      {"cfdi40_nomina_incapacidades.xml", "cfdi40-bundle-addenda.xsd"},
      {"cfdi40_pago_dolares.xml", "cfdi40-bundle-addenda.xsd"},
  };
  for (const auto& c : cases) {
    const std::string command = "cd '" + sat + "' && XML_CATALOG_FILES=catalog.xml xmllint --nonet --noout --schema " +
                                c.bundle + " '" FE_SOURCE_DIR "/resources/samples/" + c.file + "'";
    const fe::test::CommandResult check = fe::test::runShell(command);
    EXPECT_EQ(check.status, 0) << c.file << " does not validate: " << command << "\n" << check.out;
  }
}

}  // namespace
