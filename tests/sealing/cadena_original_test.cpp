// The cadena original against the one xsltproc makes from the shipped stylesheets, for every sample
// (invoices, payroll and payments in 3.3 and 4.0), and the refusal of versions without one.
#include "common/error.h"
#include "sealing/cadena_original.h"
#include "sealing/seal_error.h"
#include "seal_test_support.h"
#include "tests/support/expect_error.h"

#include <gtest/gtest.h>

namespace {

using namespace fe::test;

class CadenaOfSample : public ::testing::TestWithParam<const char*> {};

TEST_P(CadenaOfSample, IsWhatXsltprocMakesFromTheShippedStylesheet) {
  const fs::path sample = kSamples / GetParam();
  const std::string xml = readFile(sample);
  const std::string version = xml.find("Version=\"4.0\"") != std::string::npos ? "4.0" : "3.3";
  const auto stylesheet = kShippedSat / std::string(fe::sealing::cadenaStylesheetFor(version));
  auto expected = runShell("xsltproc --nonet " + quoted(stylesheet) + " " + quoted(sample) + " 2>/dev/null");
  ASSERT_EQ(expected.status, 0) << expected.out;
  const std::string cadena = fe::sealing::cadenaOriginalOfText(xml, sample.string());
  EXPECT_EQ(cadena, expected.out);
  EXPECT_EQ(cadena.rfind("||" + version + "|", 0), 0u) << cadena.substr(0, 40);
}

INSTANTIATE_TEST_SUITE_P(Samples, CadenaOfSample,
                         ::testing::Values("cfdi33_factura.xml", "cfdi33_nomina.xml", "cfdi33_pago.xml",
                                           "cfdi40_factura.xml", "cfdi40_nomina.xml", "cfdi40_pago.xml",
                                           "cfdi33_factura_conceptos.xml", "cfdi33_nomina_incapacidades.xml",
                                           "cfdi33_pago_dolares.xml", "cfdi40_factura_conceptos.xml",
                                           "cfdi40_nomina_incapacidades.xml", "cfdi40_pago_dolares.xml"));

TEST(CadenaOriginal, RefusesAVersionWithoutStylesheetAndTextThatIsNotXml) {
  EXPECT_TRUE(fe::test::throwsError(
      [] {
        fe::sealing::cadenaOriginalOfText(
            "<cfdi:Comprobante xmlns:cfdi=\"http://www.sat.gob.mx/cfd/3\" Version=\"3.2\"/>", "v32.xml");
      },
      fe::kind::ESealError, "\"3.2\""));
  EXPECT_TRUE(
      fe::test::throwsError([] { fe::sealing::cadenaOriginalOfText("<cfdi:Comprobante Version=\"4.0\">", "cut.xml"); },
                            fe::kind::EDOMParseError, "cut.xml"));
}

// XML that does not parse is worded as everywhere else (common/xml_position.h), with libxml2's
// own words after ours, marked as its.
TEST(CadenaOriginal, TextThatIsNotXmlIsWordedAsEverywhereElse) {
  struct Case {
    const char* text;
    const char* expected;
  };
  const Case cases[] = {
      {"<a>\n  <b></a>",
       "El XML \"x.xml\" no es XML válido (línea 2, columna 10): libxml2 dice: \"Premature end of data in tag a line 1\""},
      {"<a x=1/>", "El XML \"x.xml\" no es XML válido (línea 1, columna "},
      {"", "El XML \"x.xml\" no es XML válido (línea 1, columna 1): "},
  };
  for (const Case& c : cases)
    EXPECT_TRUE(fe::test::throwsError([&] { fe::sealing::cadenaOriginalOfText(c.text, "x.xml"); },
                                      fe::kind::EDOMParseError, c.expected))
        << c.text;
}

}  // namespace
